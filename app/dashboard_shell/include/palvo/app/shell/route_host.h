#pragma once
// One route's page inside the shell (`DashRouteHost` of Palvo.Shell): the
// page behind the route's capability gate, the route's title in the current
// language, the page's scratch storage (the list memory's bucket of the
// normalised path, kept while the organisation stays), and a generation that
// rises when the organisation changes, so the host builds the page afresh.

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/words.h"
#include "palvo/app/shell/routes.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace palvo::app::shell {

// The route's title: its key's translation, else its default title.
std::string route_title(const DashRoute& route, const Words& words);

class DashRouteHost : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
  Q_PROPERTY(QString pageKey READ pageKey NOTIFY locationChanged)
  Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY locationChanged)
  Q_PROPERTY(bool known READ known NOTIFY locationChanged)
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)
  Q_PROPERTY(Gate gate READ gate NOTIFY gateChanged)
  Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

 public:
  enum class Gate { Open, Loading, LoadError, Restricted };
  Q_ENUM(Gate)

  explicit DashRouteHost(QObject* parent = nullptr);
  ~DashRouteHost() override;

  QString location() const { return location_; }
  void setLocation(const QString& location);
  QString pageKey() const { return QString::fromStdString(page_key_); }
  QString pageUrl() const;
  bool known() const { return route_ != nullptr; }
  QString title() const { return title_; }
  Gate gate() const { return gate_; }
  int generation() const { return generation_; }

  // The page's scratch storage (scroll offsets, open sections and the like).
  Q_INVOKABLE QVariant bucketValue(const QString& key, const QVariant& fallback = QVariant()) const;
  Q_INVOKABLE void setBucketValue(const QString& key, const QVariant& value);

 signals:
  void locationChanged();
  void titleChanged();
  void gateChanged();
  void generationChanged();

 protected:
  void onAttached(Container& container) override;

 private:
  void resolve();
  void update_title();
  void update_gate();
  std::shared_ptr<PageBucket> bucket() const;

  QString location_;
  std::string page_key_;
  std::vector<DashArea> areas_;
  const DashRoute* route_ = nullptr;
  QString title_;
  Gate gate_ = Gate::Loading;
  // The page the rights last let in. It stays while they are read again and
  // when that read fails (the service ended the session: the dialog open on
  // it keeps what was typed for the next sign-in); the service still refuses
  // what the person may not do, and an answer that refuses the page closes it.
  std::string open_key_;
  int generation_ = 0;
  std::optional<std::string> org_;
  bool org_known_ = false;
};

}  // namespace palvo::app::shell
