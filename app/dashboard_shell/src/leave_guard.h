#pragma once
// `DashLeaveGuard` of Palvo.Shell: placed in a page with unsaved edits, it
// registers under the page's key so that the router asks before leaving it
// (sidebar, back, any navigation). The page owns the question: while `dirty`,
// leaving emits `confirmRequested()`, and the page answers with answer(true)
// to leave or answer(false) to stay (a dialog dismissed counts as false).

#include "palvo/app/state/future.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

#include <memory>
#include <optional>

namespace palvo::app::shell {

class DashLeaveGuards;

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

}  // namespace palvo::app::shell
