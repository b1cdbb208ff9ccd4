/*
 * Backs a searchable list of menu items that can be left out of the sales figures. Two sources
 * feed it, the menu read for the organisation and the stored list of left-out ids, and items()
 * joins them afresh on each call. User changes go to the provider's notifier and return through
 * the subscription made in reload(), so reload() has to run before the model follows anything. The
 * warm methods fetch ahead the sales that a change would ask for, without making the change.
 */
#include "operations/exclude_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/query_cache.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::reports {

namespace {
// std::tolower is defined only for unsigned char values and EOF, so the bytes of UTF-8 names must
// not reach it as negative chars.
std::string exclude_lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
// Blank text returns early, since substr would throw on a start of npos. For "  tea " the first
// kept index is 2 and the last 4, giving length 3.
std::string exclude_trimmed(const std::string& text) {
  const auto a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

// The search is matched against the name as shown, so in Arabic it looks through the translated
// name. Menu order is kept, and a blank search keeps every item.
std::vector<OpsExcludeChoice> ops_exclude_choices(const std::vector<api::MenuItem>& items, const std::string& language,
                                                  const std::string& search) {
  // Arabic letters have no case: lower-casing the ASCII letters is enough.
  const std::string filter = exclude_lowered(exclude_trimmed(search));
  std::vector<OpsExcludeChoice> out;
  for (const auto& item : items) {
    std::string name = item.name;
    if (language == "ar") name = ops_name(name, item.name_translations, "ar");
    if (!filter.empty() && exclude_lowered(name).find(filter) == std::string::npos) continue;
    out.push_back({item.id, std::move(name)});
  }
  return out;
}

void OpsExcludeModel::setSearch(const QString& search) {
  const std::string s = search.toStdString();
  if (s == search_) return;
  search_ = s;
  emit listChanged();
}

QVariantList OpsExcludeModel::items() const {
  QVariantList out;
  for (const auto& c : ops_exclude_choices(menu_, lang(), search_)) {
    const bool excluded = std::find(excluded_.begin(), excluded_.end(), c.id) != excluded_.end();
    out.push_back(QVariantMap{{"id", QString::fromStdString(c.id)},
                              {"name", QString::fromStdString(c.name)},
                              {"excluded", excluded}});
  }
  return out;
}

// The old menu is dropped first, so one organisation's items do not show under the next while its
// own are being read.
void OpsExcludeModel::reload() {
  if (!container()) return;
  menu_.clear();
  loading_ = false;
  // Without an organisation the list lives in memory only (the "" key).
  excluded_ = container()->read(excludedItemsProvider, org());
  follow(excludedItemsProvider, org(), [this](const std::vector<std::string>& ids) {
    excluded_ = ids;
    emit_once_read(&OpsExcludeModel::listChanged);
  });
  if (!org().empty()) {
    loading_ = true;
    // A failed read leaves the list empty; the left-out ids stay and can still be cleared.
    watch(opsMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
      // Only a first load counts as loading; a refresh that still holds a value keeps the list on
      // show.
      loading_ = v.is_loading() && !v.has_value();
      if (v.has_value()) menu_ = *v.value;
      emit_once_read(&OpsExcludeModel::listChanged);
    });
  }
  emit_once_read(&OpsExcludeModel::listChanged);
}

// excluded_ is left alone here: the callback set in reload() brings the new list back.
void OpsExcludeModel::toggle(const QString& id) {
  if (!container() || id.isEmpty()) return;
  container()->notifier(excludedItemsProvider, org()).toggle(id.toStdString());
}

void OpsExcludeModel::clear() {
  if (!container()) return;
  container()->notifier(excludedItemsProvider, org()).set({});
}

void OpsExcludeModel::warm_sales(const std::vector<std::string>& ids) {
  if (!container() || org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  // The left-out ids are part of the key along with branch and period, so each selection is warmed
  // as a separate read.
  dash_warm(*container(), opsSalesProvider,
            ops_sales_key(range.from, branch().empty() ? std::string(kAllBranches) : branch(), range.to, ids));
}

// Works from the list as it would be after the toggle, while excluded_ itself stays as it is.
void OpsExcludeModel::warmToggle(const QString& id) {
  if (!id.isEmpty()) warm_sales(toggled_ids(excluded_, id.toStdString()));
}

void OpsExcludeModel::warmClear() { warm_sales({}); }

}  // namespace palvo::app::reports
