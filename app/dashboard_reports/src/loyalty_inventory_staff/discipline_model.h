#pragma once
// The staff discipline report: for the scope's period (as business dates) and
// branch (or the whole organisation), every employee by department with days
// late and absent, minutes late, covers given and received, and their rank in
// the department. It reloads on return to the application when its last load
// is at least 30 seconds old; a refresh that fails keeps what is shown.

#include "palvo/api/staff_api.h"
#include "shared/report_page_model.h"

#include <QVariantList>

#include <exception>
#include <map>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// The notice kinds of a failed refresh.
std::string refresh_failure_kind(const std::exception_ptr& error);

// Keyed "from\nbranch id (empty for the organisation)\nto", the dates "YYYY-MM-DD".
extern FutureProvider<api::DisciplineReport> disciplineProvider;

struct DepartmentGroup {
  std::optional<std::string> id;
  std::string name;
  std::vector<const api::DisciplineRow*> rows;
};
// Rows grouped by department in the order departments first appear; rows keep their order.
std::vector<DepartmentGroup> group_by_department(const std::vector<api::DisciplineRow>& rows);

class StaffDisciplineModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  // {key, title, rows: [{id, rank, name, summary, covers, covered, reading (the row
  // to a screen reader)}]} per department.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY reportChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY reportChanged)
  Q_PROPERTY(bool failedFirst READ failedFirst NOTIFY reportChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY reportChanged)

 public:
  explicit StaffDisciplineModel(QObject* parent = nullptr);
  QVariantList groups() const { return groups_; }
  bool awaitingFirst() const { return awaiting_; }
  bool failedFirst() const { return failed_first_; }
  bool reloading() const { return refetching_; }
  std::string key() const;

  Q_INVOKABLE void retry();
  // Every staff read on screen loads again.
  Q_INVOKABLE void refresh();
  // The application came back to the front.
  Q_INVOKABLE void resumed();

  static constexpr int64_t kResumeMs = 30'000;

 signals:
  void reportChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void take(const AsyncValue<api::DisciplineReport>& v);
  // A refresh of the shown report failed: one error notice per kind (a
  // service answering 429, any other failure); a new failure of a kind
  // replaces that kind's notice on screen.
  void refresh_failed(const std::exception_ptr& error);
  QVariantList groups_;
  bool awaiting_ = true, failed_first_ = false, refetching_ = false;
  // The failure last seen, so that the same one reported again says nothing.
  std::exception_ptr last_error_;
  std::map<std::string, int> failure_notices_;
  std::optional<int64_t> loaded_at_;
};

}  // namespace palvo::app::reports
