#pragma once
// A branch's staffing needs as a grid of weekdays by hours, edited cell by
// cell and saved whole. The service keeps needs as bands; the grid shows
// whole hours. A band the grid cannot show exactly (one running past
// midnight, or starting or ending inside an hour) goes back to the service
// as it came unless one of its hours was edited, and nothing is sent before
// the user changed a cell.

#include "palvo/api/staff_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::team {

struct CoverageKey {
  std::string branch_id;
  std::string key_text() const { return branch_id; }
  friend bool operator==(const CoverageKey&, const CoverageKey&) = default;
};
extern FutureFamily<CoverageKey, api::CoverageView> scheduleCoverageProvider;

using CoverageGrid = std::map<std::string, int64_t>;
// "6|9" for Saturday 09:00.
std::string coverage_key(int weekday, int hour);
// The end hour of a band, taken up to the next whole hour ("10:15:00" -> 11).
int coverage_end_hour(const std::string& band_end);
// Whole-branch needs as cells; a later band wins a cell; an overnight band fills none.
CoverageGrid coverage_to_grid(const std::vector<api::CoverageNeed>& needs);
// Runs of equal counts per weekday as bands of whole hours (a run to 23:00 ends "23:59:59").
std::vector<api::CoverageNeed> coverage_from_grid(const CoverageGrid& grid);
// The rows: from the lower of 6 and the lowest hour found, to 23.
std::vector<int> coverage_hours(const CoverageGrid& a, const CoverageGrid& b);
// Whether the grid shows a whole-branch band exactly (whole hours, not past midnight).
bool coverage_band_whole(const api::CoverageNeed& need);
// The needs to send: department needs and untouched bands the grid cannot show
// as they came, then the grid's bands for every other cell.
std::vector<api::CoverageNeed> coverage_to_save(const std::vector<api::CoverageNeed>& seeded, const CoverageGrid& grid,
                                                const std::set<std::string>& edited);

class CoverageCardModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "loading", "error" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY coverageChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY coverageChanged)
  Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY coverageChanged)
  Q_PROPERTY(QVariantList columns READ columns NOTIFY coverageChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY coverageChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY coverageChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY coverageChanged)
  // Why a typed cell is no count of people (the first such cell), in words; a
  // save waits until there is none.
  Q_PROPERTY(QString cellsError READ cellsError NOTIFY coverageChanged)

 public:
  explicit CoverageCardModel(QObject* parent = nullptr);
  QString state() const;
  QString loadError() const { return load_error_; }
  QString sourceLine() const;
  QVariantList columns() const;
  QVariantList rows() const;
  bool dirty() const { return !edited_.empty(); }
  bool saving() const { return saving_; }
  QString cellsError() const;

  // One cell as typed; the stored value comes back through rows.
  Q_INVOKABLE void setCell(int weekday, int hour, const QString& text);
  Q_INVOKABLE void save();
  Q_INVOKABLE void retry();

  const CoverageGrid& grid() const { return grid_; }

 signals:
  void coverageChanged();

 protected:
  void reload() override;

 private:
  std::optional<api::CoverageView> view_;
  CoverageGrid grid_;
  // Cells whose text reads as no number at all, as typed, by key.
  std::map<std::string, std::string> refused_;
  // Cells whose text reads as just the count they hold, as typed ("1e1" for
  // 10): the box keeps it; any other reading shows the count it gave.
  std::map<std::string, std::string> typed_;
  std::set<std::string> edited_;
  QString load_error_;
  bool saving_ = false;
};

}  // namespace palvo::app::team
