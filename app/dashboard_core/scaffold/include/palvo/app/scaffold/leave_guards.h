#pragma once
// The questions pages with unsaved edits ask before the router leaves them,
// and `DashLeaveGuard` (QML, Palvo.Scaffold), the element a page places to
// register its question. UI thread only.

#include "palvo/app/state/container.h"
#include "palvo/app/state/future.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

// The questions pages with unsaved edits ask before they are left: one per
// page key, the latest registration replacing any other.
class DashLeaveGuards {
 public:
  // `dirty` tells whether there is anything to lose; `ask` asks the user
  // (true: leave). Returns an id for remove().
  uint64_t add(const std::string& page_key, std::function<bool()> dirty, std::function<Future<bool>()> ask);
  // Removes the guard only while it is still the one under its key.
  void remove(uint64_t id);
  // True at once when the page has no guard or nothing to lose; otherwise the
  // guard's answer (false when asking fails: unsaved edits are kept).
  Future<bool> leave(const std::string& page_key);

 private:
  struct Guard {
    uint64_t id = 0;
    std::function<bool()> dirty;
    std::function<Future<bool>()> ask;
  };
  std::map<std::string, Guard> guards_;
  uint64_t next_ = 1;
};

// The container's one set of leave guards.
extern Provider<std::shared_ptr<DashLeaveGuards>> dashLeaveGuardsProvider;

// Placed in a page with unsaved edits, it registers under the page's key so
// that the router asks before leaving it (sidebar, back, any navigation). The
// page owns the question: while `dirty`, leaving emits `confirmRequested()`,
// and the page answers with answer(true) to leave or answer(false) to stay (a
// dialog dismissed counts as false).
class LeaveGuard : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(DashLeaveGuard)
  Q_PROPERTY(bool dirty READ dirty WRITE setDirty NOTIFY dirtyChanged)
  Q_PROPERTY(QString pageKey READ pageKey NOTIFY pageKeyChanged)

 public:
  explicit LeaveGuard(QObject* parent = nullptr);
  ~LeaveGuard() override;

  bool dirty() const { return dirty_; }
  void setDirty(bool dirty);
  QString pageKey() const { return page_key_; }

  // Registers under `page_key` with `guards` (what componentComplete does with
  // the engine's container and the shown path).
  void attach(std::shared_ptr<DashLeaveGuards> guards, const QString& page_key);
  Q_INVOKABLE void answer(bool leave);

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void dirtyChanged();
  void pageKeyChanged();
  void confirmRequested();

 private:
  void unregister();
  bool dirty_ = false;
  QString page_key_;
  std::weak_ptr<DashLeaveGuards> guards_;
  uint64_t id_ = 0;
  std::optional<Promise<bool>> question_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvo::app
