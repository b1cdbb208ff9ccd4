/*
 * Loads the deals, sorts them and turns one page of them into rows of ready text, and decides
 * which deal dialog is open. reload() subscribes to four sources: the names of branches,
 * categories and items, and the deals themselves. They may arrive in any order, so each one stores
 * its part and has the rows built again from what is there. sync_edit() compares the address with
 * the permissions and the loaded list, and so runs again when either changes. deal_rule_text()
 * also works apart from the page, on plain figures.
 */
#include "deals_page_model.h"
#include "palvo/numbers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/number.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::offers {

namespace {

constexpr size_t kDealsPageSize = 10;

Json deal_args(std::initializer_list<std::pair<const char*, Json>> list) {
  Json a = Json::object();
  for (const auto& [k, v] : list) a.add(k, v);
  return a;
}

}  // namespace

// Watching the epoch of the list path makes the provider fetch again when that epoch moves.
// retry() invalidates the same path.
FutureProvider<std::vector<api::DealRule>> dealsProvider("dealsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::menu_paths::list_deals);
  return ref.read(apiProvider)->menu().list_deals();
});

std::string deal_rule_text(const std::function<std::string(const std::string&, const Json&)>& text,
                           const DashFormat& format, const DealRuleFigures& rule) {
  if (rule.kind == "n_for_price") {
    // The count as a whole number when it is one, so the plural form follows it.
    const double q = rule.count;
    // Below 2^53 a double holds each whole number exactly, so 2.0 is passed as the integer 2,
    // while 2.5, NaN or a larger figure stays a double. The finite and size tests also guard the
    // conversion to int64_t.
    const Json count = std::isfinite(q) && std::trunc(q) == q && std::fabs(q) < 9007199254740992.0
                           ? Json(palvo::numbers::whole_number<int64_t>(q, palvo::numbers::Round::TowardZero))
                           : Json(q);
    return text("deals.rule.nForPrice",
                deal_args({{"price", Json(format.fmt_money(rule.price.value_or(0)))}, {"count", count}}));
  }
  // Missing figures fall back to one unit given at 100 percent off, the same defaults the draft of
  // a stored deal uses.
  const std::string get = js_number_text(rule.given.value_or(1));
  const std::string buy = js_number_text(rule.count);
  const double percent = rule.percent_off.value_or(100);
  // Buy 2, get 1 with no percent or with 100 reads as free; with 50 it takes the text that names
  // the percent.
  if (percent >= 100) return text("deals.rule.buyGetFree", deal_args({{"buy", Json(buy)}, {"get", Json(get)}}));
  return text("deals.rule.buyGetOff",
              deal_args({{"buy", Json(buy)}, {"get", Json(get)}, {"percent", Json(js_number_text(percent))}}));
}

std::string deal_rule_text(const std::function<std::string(const std::string&, const Json&)>& text,
                           const DashFormat& format, const api::DealRule& deal) {
  const auto real = [](const std::optional<int64_t>& v) {
    return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
  };
  // The values follow the order of the fields in DealRuleFigures. Three of them share one type, so
  // a swap would still compile and show wrong figures.
  return deal_rule_text(text, format,
                        DealRuleFigures{deal.kind, real(deal.get_percent), real(deal.get_qty), real(deal.price),
                                        static_cast<double>(deal.qty)});
}

DealsPageModel::DealsPageModel(QObject* parent)
    : EditListScreenModel("/menu/deals", "menu.deals", {}, {"id", "name", "arName", "rule", "pool", "when", "statusText", "exceptionsText", "active", "exceptions"},
                      "id", parent) {
  use_failure_words(deal_error_text);
  // "new" waits for the permissions as an id waits for the list.
  connect(this, &DealsPageModel::permissionsChanged, this, [this] { sync_edit(); });
}

void DealsPageModel::reload() {
  // Without an organisation there is nothing to ask for, and the rows of the previous one must not
  // stay on screen.
  if (org().empty()) {
    deals_.clear();
    rebuild();
    return;
  }
  // A deal with one sale window names its branch.
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // An answer can come without a list inside it; the names already known are then kept.
    if (!v.has_value() || !*v.value) return;
    branch_names_.clear();
    for (const auto& b : **v.value) branch_names_[b.id] = b.name;
    rebuild();
  });
  follow(offersCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    category_names_.clear();
    // Names are translated when they are stored, so they stay in the language that was current
    // when the list arrived.
    for (const auto& c : *v.value) category_names_[c.id] = translated_name(c.name, c.name_translations, lang());
    rebuild();
  });
  follow(offersMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItemFull>>& v) {
    if (!v.has_value()) return;
    item_names_.clear();
    for (const auto& i : *v.value) item_names_[i.id] = translated_name(i.name, i.name_translations, lang());
    rebuild();
  });
  watch(dealsProvider, std::string(), [this](const AsyncValue<std::vector<api::DealRule>>& v) {
    // While a refresh is loading, the deals already shown stay in place.
    if (!v.has_value() || v.is_loading()) return;
    auto sorted = *v.value;
    // Deals with the same sort number are ordered by name, and the stable sort leaves full ties in
    // the order they were received.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      if (a.sort != b.sort) return a.sort < b.sort;
      return a.name < b.name;
    });
    // Has to come before the move below, which leaves the sorted list without its contents.
    const bool changed = records_changed(sorted);
    deals_ = std::move(sorted);
    if (!loaded_) {
      loaded_ = true;
      emit_once_read(&DealsPageModel::loadedChanged);
    }
    // A changed list goes back to the first page, since the deals on a later page may have shifted
    // or gone.
    if (changed && page() != 0) {
      setPage(0);
    } else {
      rebuild();
    }
    // Runs after the new list is stored, because an id in the address is looked up in it. If the
    // edited deal is no longer listed, the dialog closes here.
    sync_edit();
  });
}

// "new" opens for an editor at once; an id opens once the list holds that
// deal (read-only for a reader); anything else shows the list alone.
void DealsPageModel::sync_edit() {
  const auto edit = edit_param().value_or("");
  std::string next;
  if (edit == "new") {
    // Without the edit permission "new" opens nothing, until a change of permissions runs this
    // check again.
    if (canEdit()) next = edit;
  } else if (!edit.empty() && record_by_id(deals_, edit)) {
    next = edit;
  }
  // Many events lead here, so the signal goes out only when the answer differs.
  if (next == editing_) return;
  editing_ = next;
  emit_once_read(&DealsPageModel::editingChanged);
}

// Joins the entries with the translated separator; an item Latte held to the size Large reads
// "Latte (Large)". A dash stands for an empty pool and also for a name that is not known, as
// before the name lists have arrived.
std::string DealsPageModel::pool_text(const std::vector<api::DealPoolEntry>& entries) const {
  if (entries.empty()) return "—";
  std::string out;
  for (const auto& e : entries) {
    std::string part;
    if (e.category_id && !e.category_id->empty()) {
      auto it = category_names_.find(*e.category_id);
      part = text("deals.pool.categoryNamed", deal_args({{"name", Json(it == category_names_.end() ? "—" : it->second)}}));
    } else {
      // An entry without an item id takes the same path as an id that is not found.
      auto it = e.menu_item_id ? item_names_.find(*e.menu_item_id) : item_names_.end();
      part = it == item_names_.end() ? "—" : it->second;
    }
    if (e.size_label && !e.size_label->empty()) part += " (" + *e.size_label + ")";
    out += (out.empty() ? "" : text("combos.listSeparator")) + part;
  }
  return out;
}

// No window means the deal is always on sale, a single one is described in full, and two or more
// are only counted.
std::string DealsPageModel::when_text(const api::DealRule& deal) const {
  if (deal.windows.empty()) return text("combos.windows.always");
  if (deal.windows.size() == 1) {
    return window_summary([this](const std::string& key, const Json& args) { return text(key, args); }, deal.windows.front(),
                          [this](const std::string& id) -> std::optional<std::string> {
                            const auto b = branch_names_.find(id);
                            // An unknown branch is passed on as none, which leaves the wording to
                            // window_summary().
                            return b == branch_names_.end() ? std::nullopt : std::optional(b->second);
                          });
  }
  return text("deals.windowsCount", deal_args({{"count", Json(static_cast<int64_t>(deal.windows.size()))}}));
}

void DealsPageModel::rebuild() {
  // The format is read from the container, so nothing can be built before the model is attached.
  if (!attached()) return;
  const DashFormat format = container()->read(formatProvider);
  auto tr = [this](const std::string& key, const Json& args) { return text(key, args); };
  const PageSpan span = page_span(deals_.size(), kDealsPageSize);
  std::vector<QVariantMap> rows;
  for (size_t i = span.first; i < span.last; ++i) {
    const auto& d = deals_[i];
    std::string pool = pool_text(d.pool);
    // The arrow leads from what is bought to what is given, and appears only for a deal with a
    // reward pool.
    if (!d.reward_pool.empty()) pool += " → " + pool_text(d.reward_pool);
    const std::string status = text(d.is_active ? "common.active" : "common.inactive");
    const std::string exceptions =
        d.branch_overrides.empty()
            ? std::string()
            : text("deals.branchExceptions", deal_args({{"count", Json(static_cast<int64_t>(d.branch_overrides.size()))}}));
    // The keys have to match the column names given to the base class in the constructor.
    rows.push_back({{"id", QString::fromStdString(d.id)},
                    {"name", QString::fromStdString(d.name)},
                    {"arName", QString::fromStdString(arabic_of(d.name_translations))},
                    {"rule", QString::fromStdString(deal_rule_text(tr, format, d))},
                    {"pool", QString::fromStdString(pool)},
                    {"when", QString::fromStdString(when_text(d))},
                    {"statusText", QString::fromStdString(status)},
                    {"exceptionsText", QString::fromStdString(exceptions)},
                    {"active", d.is_active},
                    {"exceptions", static_cast<int>(d.branch_overrides.size())}});
  }
  // The total covers all deals, not just the rows of this page.
  show_page(std::move(rows), static_cast<int64_t>(deals_.size()), span.pages);
}

QString DealsPageModel::shownName(const QString& id) const {
  const auto* d = record_by_id(deals_, id.toStdString());
  // Gives an empty string for an id that is not in the loaded list.
  return d ? QString::fromStdString(translated_name(d->name, d->name_translations, lang())) : QString();
}

void DealsPageModel::remove(const QString& qid) {
  const std::string id = qid.toStdString();
  // The permission is checked here as well, since QML can call this method directly.
  if (!canEdit()) return;
  write<Done>([id](api::DashboardApi& a) { return a.menu().delete_deal(id); }, combo_delete_prefixes(), {},
              WriteNotice{"deals.deleted"});
}

}  // namespace palvo::app::offers
