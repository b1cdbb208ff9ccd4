#pragma once
// The operations report page's own actions: the export of the open tab's rows
// as a workbook or a CSV file, read anew for the scope's branch (or
// organisation) and period; and the warming of a tab's reads when the user
// shows intent to open it.

#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::reports {

class OpsExportModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit OpsExportModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  bool exporting() const { return exporting_; }
  // The branches tab compares an organisation's branches: nothing to export without one.
  Q_INVOKABLE bool canExport(const QString& tab) const { return tab != "branches" || !org().empty(); }
  Q_INVOKABLE void exportTab(const QString& tab, bool csv);
  // Starts the tab's reads (held until the next warming), so that opening it finds them under way.
  Q_INVOKABLE void warmTab(const QString& tab);

 signals:
  void exportingChanged();

 private:
  bool exporting_ = false;
  std::vector<Subscription> warm_;
};

}  // namespace palvo::app::reports
