/*
 * Holds the capability and area tables as function-local statics and answers questions about them
 * by scanning in table order. Rows are handed out as plain pointers into those tables, so the
 * tables must stay unchanged once built. Grouping, approval and template queries all leave legacy
 * rows out, while lookup by key and role_holds still see them.
 */
#include "palvo/app/admin/capability_catalog.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace palvo::app::admin {

namespace {
bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

const std::vector<CapabilityMeta>& capability_catalog() {
  // Built once, on the first call. The included file supplies the initialisers, so it has to stay
  // a plain list of rows that fits between these braces.
  static const std::vector<CapabilityMeta> rows = {
#include "admin_capabilities.inc"
  };
  return rows;
}

const std::vector<CapabilityGroup>& capability_groups() {
  static const std::vector<CapabilityGroup> rows = {
      {"customers", "Customers and loyalty", "العملاء والولاء"},
      {"delivery", "Delivery", "التوصيل"},
      {"floor", "Tables and bills", "الطاولات والفواتير"},
      {"hr", "Schedules and payroll", "الجداول والرواتب"},
      {"inventory", "Inventory", "المخزون"},
      {"kitchen", "Kitchen", "المطبخ"},
      {"menu", "Menu", "القائمة"},
      {"purchasing", "Purchasing", "المشتريات"},
      {"reports", "Reports", "التقارير"},
      {"selling", "Selling", "البيع"},
      {"settings", "Business settings", "إعدادات النشاط"},
      {"staff", "Team and access", "الفريق والصلاحيات"},
      {"till", "Till and cash", "الدرج والنقدية"},
  };
  return rows;
}

// Only the prefix counts and case matters: "ar-EG" is Arabic, "AR" falls to English.
bool is_arabic(std::string_view language) { return language.starts_with("ar"); }

std::string bilingual(std::string_view en, std::string_view ar, std::string_view language) {
  return std::string(is_arabic(language) ? ar : en);
}

bool CapabilityMeta::legacy() const { return std::string_view(tier) == "legacy"; }

std::string CapabilityMeta::label(std::string_view language) const { return bilingual(label_en, label_ar, language); }

std::string CapabilityMeta::hint(std::string_view language) const {
  // The pointer is tested before a string is made of it, as a row may have no hint. A missing
  // Arabic hint gives an empty text, not the English one.
  const char* h = is_arabic(language) ? hint_ar : hint_en;
  return h ? std::string(h) : std::string();
}

std::string CapabilityGroup::label(std::string_view language) const {
  return bilingual(label_en, label_ar, language);
}

const CapabilityMeta* capability_meta(std::string_view key) {
  // The index is built on first use and keeps addresses of catalogue rows, which works because
  // that vector never grows afterwards.
  static const auto by_key = [] {
    std::unordered_map<std::string, const CapabilityMeta*> m;
    for (const auto& row : capability_catalog()) m.emplace(row.key, &row);  // the first row of a key wins
    return m;
  }();
  const auto it = by_key.find(std::string(key));
  return it == by_key.end() ? nullptr : it->second;
}

std::vector<const CapabilityMeta*> approval_capabilities() {
  std::vector<const CapabilityMeta*> out;
  for (const auto& row : capability_catalog()) {
    if (row.approval && !row.legacy()) out.push_back(&row);
  }
  return out;
}

bool is_core_for(const CapabilityMeta& meta, std::string_view role_kind) {
  return !role_kind.empty() && contains(meta.branch_role_kinds, role_kind);
}

std::vector<std::string> role_holds(const std::vector<std::string>& granted, std::string_view role_kind) {
  // The set drops duplicates and sorts, so the result comes in key order and not in catalogue
  // order: grants b, a, b come back as a, b.
  std::set<std::string> keys(granted.begin(), granted.end());
  if (!role_kind.empty()) {
    for (const auto& row : capability_catalog()) {
      if (is_core_for(row, role_kind)) keys.insert(row.key);
    }
  }
  return {keys.begin(), keys.end()};
}

std::vector<CatalogGroup> catalog_groups() {
  std::vector<CatalogGroup> out;
  for (const auto& group : capability_groups()) {
    CatalogGroup g{&group, {}, {}};
    for (const auto& row : capability_catalog()) {
      // The view makes this a comparison of text; two plain char pointers would be compared by
      // address. Of the rows left, those with any tier other than advanced go to the main list.
      if (std::string_view(row.area) != group.area || row.legacy()) continue;
      (std::string_view(row.tier) == "advanced" ? g.advanced : g.main).push_back(&row);
    }
    if (!g.empty()) out.push_back(std::move(g));
  }
  return out;
}

std::vector<const CapabilityMeta*> role_template(std::string_view role_kind) {
  std::vector<const CapabilityMeta*> out;
  for (const auto& row : capability_catalog()) {
    if (row.legacy() || std::string_view(row.key).starts_with("platform.")) continue;
    // Capabilities that are always on for the kind are left out because role_holds adds them
    // whatever the grants say.
    if (!contains(row.default_role_kinds, role_kind) || is_core_for(row, role_kind)) continue;
    out.push_back(&row);
  }
  return out;
}

}  // namespace palvo::app::admin
