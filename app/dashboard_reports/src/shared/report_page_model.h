#pragma once
// The base of a report page's view-model: the page's one capability, tested
// before the page reads anything. `gate` is "waiting" while the signed-in
// user's permissions load (the page stays blank), "error" when they failed to
// load (with `gateError` and retryPermissions()), "restricted" without the
// capability (the page's title over the refusal) and "open" with it. A page's
// reads are made only while allowed(); they are made again when the
// permissions change.

#include "palvo/app/scaffold/screen_model.h"

#include <string>

namespace palvo::app::reports {

class ReportPageModel : public ScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ReportPageModel)
  QML_UNCREATABLE("a base of the report pages' view-models")
  Q_PROPERTY(QString gate READ gate NOTIFY permissionsChanged)
  Q_PROPERTY(QString gateError READ gateError NOTIFY permissionsChanged)
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)

 public:
  ReportPageModel(std::string capability, QObject* parent);

  bool allowed() const { return can(capability_); }
  // Neither loaded nor failed yet: what the page needs is not known.
  bool permissions_pending() const { return authz() == nullptr || (!authz()->loaded() && !authz()->error()); }
  QString gate() const;
  QString gateError() const;
  // Reads the permissions again after they failed to load.
  Q_INVOKABLE void retryPermissions();

 private:
  std::string capability_;
};

}  // namespace palvo::app::reports
