#pragma once
// What the administration's list pages (accounts, branches, organisations)
// share: the read of the page's list as its table shows it (waiting,
// refreshing, the words of a failure) and the whole list as a workbook.

#include "shared/admin_helpers.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace palvo::app::admin {

class AdminListPage : public ScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(AdminListPage)
  QML_UNCREATABLE("a base of the administration's list pages")
  // The list's read as the table shows it.
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY readChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY readChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY readChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit AdminListPage(QObject* parent = nullptr);
  bool awaiting() const { return awaiting_; }
  bool refreshing() const { return refreshing_; }
  QString listError() const { return list_error_; }
  bool exporting() const { return exporting_; }

 signals:
  void readChanged();
  void exportingChanged();

 protected:
  // Takes the state of the list's read and tells the table; true when the read
  // brought a list without a failure.
  template <typename T>
  bool take_read(const AsyncValue<T>& v) {
    awaiting_ = !v.has_value() && (!v.has_error() || v.retrying) && v.is_loading();
    refreshing_ = v.is_loading();
    list_error_ = v.has_error() && !v.has_value() && !v.retrying ? error_text(v.error) : QString();
    emit_once_read(&AdminListPage::readChanged);
    return v.has_value() && !v.has_error();
  }
  // Writes the workbook `build` makes, with the logo of the brand of `org_id`
  // (see run_admin_export); the workbook being made is announced when
  // `announce`. Nothing starts while a workbook is being written.
  void export_workbook(const std::string& org_id, bool announce,
                       std::function<ExcelConfig(const std::optional<std::string>& logo)> build);

 private:
  bool awaiting_ = true, refreshing_ = false, exporting_ = false;
  QString list_error_;
};

}  // namespace palvo::app::admin
