#pragma once
// The operations report page's own actions: the access check (the sales
// read; the tables tab asks the reports' right of its own), the export of the
// open tab's rows as a workbook or a CSV file, read
// anew for the scope's branch (or organisation) and period; and the warming
// of a tab's reads when the user shows intent to open it.

#include "palvo/app/scaffold/screen_model.h"

#include <set>
#include <string>

namespace palvo::app::reports {

class OpsExportModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // The signed-in user's access list: "loading", "error" (with its text) or "ready".
  Q_PROPERTY(QString access READ access NOTIFY accessChanged)
  Q_PROPERTY(QString accessError READ accessError NOTIFY accessChanged)
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)

 public:
  explicit OpsExportModel(QObject* parent = nullptr);
  // A workbook of some tab is being made.
  bool exporting() const { return !busy_tabs_.empty(); }
  // A workbook of this tab is being made: each tab's button is busy on its own.
  Q_INVOKABLE bool busyFor(const QString& tab) const { return busy_tabs_.count(tab.toStdString()) > 0; }
  QString access() const { return access_; }
  QString accessError() const { return access_error_; }
  bool allowed() const { return can("orders.read"); }
  Q_INVOKABLE void retryAccess();
  // The branches tab compares an organisation's branches: nothing to export without one.
  Q_INVOKABLE bool canExport(const QString& tab) const { return tab != "branches" || !org().empty(); }
  Q_INVOKABLE void exportTab(const QString& tab, bool csv);
  // Starts the tab's reads (held until the next warming), so that opening it finds them under way.
  Q_INVOKABLE void warmTab(const QString& tab);

 signals:
  void exportingChanged();
  void accessChanged();

 protected:
  void attached_once(Container& container) override;

 private:
  std::set<std::string> busy_tabs_;
  QString access_ = "loading", access_error_;
  std::vector<Subscription> warm_;
};

}  // namespace palvo::app::reports
