#include "coverage_card_model.h"
#include "shared/team_strings.h"

#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace palvo::app::team {

FutureFamily<CoverageKey, api::CoverageView> scheduleCoverageProvider("scheduleCoverageProvider", [](Ref& ref, const CoverageKey& k) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/roster/coverage");
  return ref.read(apiProvider)->staff().get_coverage(k.branch_id);
});

namespace {


int part(const std::string& text, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find(':', start);
    if (start == std::string::npos) return 0;
    ++start;
  }
  try {
    return std::stoi(text.substr(start));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string hour_text(int h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:00:00", h);
  return buf;
}

const int kCoverageWeekFromSaturday[] = {6, 0, 1, 2, 3, 4, 5};
const char* const kCoverageDayKeys[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"};

std::vector<int> covered_hours(const api::CoverageNeed& n) {
  std::vector<int> out;
  const int first = part(n.band_start, 0);
  for (int h = first; h < coverage_end_hour(n.band_end) && h < 24; ++h) out.push_back(h);
  return out;
}

}  // namespace

std::string coverage_key(int weekday, int hour) { return std::to_string(weekday) + "|" + std::to_string(hour); }

int coverage_end_hour(const std::string& band_end) {
  return part(band_end, 0) + ((part(band_end, 1) != 0 || part(band_end, 2) != 0) ? 1 : 0);
}

CoverageGrid coverage_to_grid(const std::vector<api::CoverageNeed>& needs) {
  CoverageGrid grid;
  for (const auto& n : needs) {
    if (n.department_id) continue;
    for (int h : covered_hours(n)) grid[coverage_key(static_cast<int>(n.day_of_week), h)] = n.staff;
  }
  return grid;
}

std::vector<api::CoverageNeed> coverage_from_grid(const CoverageGrid& grid) {
  std::vector<api::CoverageNeed> out;
  for (int d = 0; d < 7; ++d) {
    int h = 0;
    while (h < 24) {
      const auto it = grid.find(coverage_key(d, h));
      if (it == grid.end() || it->second == 0) {
        ++h;
        continue;
      }
      int end = h + 1;
      while (end < 24) {
        const auto next = grid.find(coverage_key(d, end));
        if (next == grid.end() || next->second != it->second) break;
        ++end;
      }
      api::CoverageNeed n;
      n.day_of_week = d;
      n.band_start = hour_text(h);
      n.band_end = end >= 24 ? "23:59:59" : hour_text(end);
      n.staff = it->second;
      n.explicit_nulls = {"department_id"};
      out.push_back(std::move(n));
      h = end;
    }
  }
  return out;
}

std::vector<int> coverage_hours(const CoverageGrid& a, const CoverageGrid& b) {
  int low = 6;
  for (const auto* g : {&a, &b})
    for (const auto& [k, v] : *g) low = std::min(low, std::stoi(k.substr(k.find('|') + 1)));
  std::vector<int> out;
  for (int h = low; h <= 23; ++h) out.push_back(h);
  return out;
}

bool coverage_band_whole(const api::CoverageNeed& n) {
  const bool start_whole = part(n.band_start, 1) == 0 && part(n.band_start, 2) == 0;
  const bool end_whole = (part(n.band_end, 1) == 0 && part(n.band_end, 2) == 0) || n.band_end == "23:59:59";
  return start_whole && end_whole && coverage_end_hour(n.band_end) > part(n.band_start, 0);
}

std::vector<api::CoverageNeed> coverage_to_save(const std::vector<api::CoverageNeed>& seeded, const CoverageGrid& grid,
                                                const std::set<std::string>& edited) {
  std::vector<api::CoverageNeed> out;
  CoverageGrid rest = grid;
  for (const auto& n : seeded) {
    if (n.department_id) {
      out.push_back(n);
      continue;
    }
    if (coverage_band_whole(n)) continue;
    const auto hours = covered_hours(n);
    const int d = static_cast<int>(n.day_of_week);
    const bool touched = std::any_of(hours.begin(), hours.end(), [&](int h) { return edited.count(coverage_key(d, h)) > 0; });
    if (touched) continue;
    // Kept as it came; its hours are not sent again as whole-hour bands.
    out.push_back(n);
    for (int h : hours) {
      const auto it = rest.find(coverage_key(d, h));
      if (it != rest.end() && it->second == n.staff) rest.erase(it);
    }
  }
  for (auto& n : coverage_from_grid(rest)) out.push_back(std::move(n));
  return out;
}

CoverageCardModel::CoverageCardModel(QObject* parent) : ScreenModel(parent) { use_failure_words_of(team_failure_words); }

void CoverageCardModel::reload() {
  view_.reset();
  grid_.clear();
  refused_.clear();
  typed_.clear();
  edited_.clear();
  load_error_.clear();
  if (container() == nullptr || branch().empty()) {
    emit_once_read(&CoverageCardModel::coverageChanged);
    return;
  }
  watch(scheduleCoverageProvider, CoverageKey{branch()}, [this](const AsyncValue<api::CoverageView>& v) {
    const bool had = view_.has_value();
    // A new answer fills the grid unless the user has unsaved edits.
    if (v.has_value() && edited_.empty()) {
      view_ = *v.value;
      grid_ = coverage_to_grid(view_->needs);
      typed_.clear();
    }
    load_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) load_error_ = q(team_error_text(v.error, container()));
    if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, q(team_error_text(v.error, container())));
    emit_once_read(&CoverageCardModel::coverageChanged);
  });
}

QString CoverageCardModel::state() const {
  if (view_) return QStringLiteral("ready");
  return load_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
}

QString CoverageCardModel::sourceLine() const {
  if (!view_) return {};
  if (view_->source == "pos") return qtext("kelmo.coveragePos", Json::object().add("n", view_->orders_per_staff));
  if (view_->source == "pattern") return qtext("kelmo.coveragePattern");
  return qtext("kelmo.coverageGrid");
}

QVariantList CoverageCardModel::columns() const {
  QVariantList out;
  for (int d : kCoverageWeekFromSaturday) out.append(QVariantMap{{"day", d}, {"name", qtext(kCoverageDayKeys[d])}});
  return out;
}

QVariantList CoverageCardModel::rows() const {
  QVariantList out;
  if (!view_) return out;
  const CoverageGrid suggested = view_->source == "pos" ? coverage_to_grid(view_->derived) : CoverageGrid{};
  for (int h : coverage_hours(grid_, suggested)) {
    char label[8];
    std::snprintf(label, sizeof label, "%02d:00", h);
    QVariantList cells;
    for (int d : kCoverageWeekFromSaturday) {
      const std::string key = coverage_key(d, h);
      const auto it = grid_.find(key);
      const auto hint = suggested.find(key);
      cells.append(QVariantMap{{"day", d},
                               {"hour", h},
                               {"text", refused_.count(key) != 0 ? q(refused_.at(key))
                                        : typed_.count(key) != 0  ? q(typed_.at(key))
                                        : it == grid_.end()      ? QString()
                                                                 : QString::number(it->second)},
                               {"invalid", refused_.count(key) != 0},
                               {"hint", hint == suggested.end() ? QString() : QString::number(hint->second)},
                               {"label", qtext(kCoverageDayKeys[d]) + " " + label}});
    }
    out.append(QVariantMap{{"hour", h}, {"label", q(ltr(label))}, {"cells", cells}});
  }
  return out;
}

void CoverageCardModel::setCell(int weekday, int hour, const QString& text) {
  using ::palvo::kit::NumberReader;
  const std::string key = coverage_key(weekday, hour);
  // The count the cell reads: truncated and held to 200, none for 0 and
  // below; the box shows that count (250 is 200). What is no number at all
  // stays as typed and holds the save: a dropped letter once made "4a2" 42.
  const auto value = ::palvo::kit::read_coverage_cell(text);
  const auto reading = ::palvo::kit::readNumberAs(text, NumberReader::ReadCoverageCell);
  edited_.insert(key);
  refused_.erase(key);
  typed_.erase(key);
  if (!reading.blank && !reading.read()) refused_[key] = text.toStdString();
  else if (value && reading.value == static_cast<double>(*value)) typed_[key] = text.toStdString();
  if (value) grid_[key] = *value;
  else grid_.erase(key);
  emit coverageChanged();
}

QString CoverageCardModel::cellsError() const {
  if (refused_.empty()) return {};
  return ::palvo::kit::readerWords(QString::fromStdString(refused_.begin()->second),
                                   ::palvo::kit::NumberReader::ReadCoverageCell, language());
}

void CoverageCardModel::save() {
  // Nothing edited: nothing to send (a save would only re-form the stored bands).
  if (!view_ || edited_.empty() || saving_ || container() == nullptr || !refused_.empty()) return;
  api::PutCoverage body;
  body.branch_id = branch();
  body.needs = coverage_to_save(view_->needs, grid_, edited_);
  saving_ = true;
  emit coverageChanged();
  write<Done>(worded(api().staff().put_coverage(body), team_words(container())), {kStaffPath},
              [this](const Done&) {
                saving_ = false;
                edited_.clear();
                emit coverageChanged();
              },
              WriteNotice{"kelmo.coverageSaved"}, [this](std::exception_ptr) {
                saving_ = false;
                emit coverageChanged();
              });
}

void CoverageCardModel::retry() {
  if (container() != nullptr && !branch().empty()) container()->invalidate(scheduleCoverageProvider, branch());
}

}  // namespace palvo::app::team
