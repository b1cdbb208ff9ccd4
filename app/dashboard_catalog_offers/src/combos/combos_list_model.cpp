/*
 * Shows one page of combos as list rows and keeps the request for it in step with organisation,
 * search, filters and page number. reload() follows the categories and watches the combos under
 * the key query() builds; each settled answer goes to show(), which makes the rows or first steps
 * back from a page past the end. The category names gathered by the first read label the rows and
 * check the remembered filter. The warm methods build the same kind of key ahead of time, so a
 * later visit can find its answer in the cache.
 */
#include "combos_list_model.h"

#include "combo_editor_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/query_cache.h"

#include <QTimer>

namespace palvo::app::offers {

namespace {

Json count_args(int64_t n) {
  Json args = Json::object();
  args.add("count", n);
  return args;
}

}  // namespace

CombosListModel::CombosListModel(QObject* parent)
    : ListScreenModel("menu.combos",
                      {{.name = "category", .default_value = ""}, {.name = "active", .default_value = "", .allowed = {"true", "false"}}},
                      {"id", "name", "arName", "image", "category", "price", "slots", "margin", "warnings",
                       "warningText", "status", "statusTone", "fixed"},
                      "id", parent) {}

void CombosListModel::attached_once(Container& c) {
  ListScreenModel::attached_once(c);
  // The gate text and its error are set together before the one signal both properties share. An
  // error that has gone clears its text, so a successful retry leaves no old message behind.
  keep(c.listen(
      authzProvider,
      [this](const Authz& a) {
        gate_ = offers_gate(a.loaded(), a.error() != nullptr, a.can("menu.items.read"));
        gate_error_ = a.error() ? error_text(a.error()) : QString();
        emit gateChanged();
      },
      true));
}

void CombosListModel::retryPermissions() {
  // The result is dropped here: the new permissions, or the new failure, come back through the
  // listener set up in attached_once().
  if (attached()) (void)container()->notifier(authzProvider).refresh();
}

bool CombosListModel::filtered() const {
  // The presence of a filter counts, not its value, so active set to "false" makes the list
  // filtered just as "true" does.
  return !search_text().empty() || filter_value("category") || filter_value("active");
}

CombosQuery CombosListModel::query() const {
  // The model counts pages from 0 and the request from 1: page() 2 asks for page 3. A filter or
  // search that is not set stays nullopt, which keeps "no active filter" apart from "inactive
  // only".
  CombosQuery q{.org_id = org(), .category_id = filter_value("category"), .is_active = std::nullopt, .page = page() + 1,
                .q = std::nullopt};
  if (const auto a = filter_value("active")) q.is_active = *a == "true";
  if (!search_text().empty()) q.q = search_text();
  return q;
}

void CombosListModel::reload() {
  // Until the categories arrive the list offers just the "all" entry, so options of an earlier
  // organisation are not left on show.
  category_options_ = {QVariantMap{{"value", QString()}, {"label", qtext("combos.allCategories")}}};
  emit_once_read(&CombosListModel::optionsChanged);
  if (org().empty()) {
    // With no organisation there is nothing to ask for; an empty page replaces rows shown before.
    show_page({}, 0, 0);
    return;
  }
  follow(offersCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    // Filled again in full before the remembered category is looked up below; checked against an
    // empty map, a valid choice would be dropped.
    category_names_.clear();
    QVariantList options{QVariantMap{{"value", QString()}, {"label", qtext("combos.allCategories")}}};
    for (const auto& c : *v.value) {
      const std::string name = translated_name(c.name, c.name_translations, lang());
      category_names_[c.id] = name;
      options.push_back(QVariantMap{{"value", QString::fromStdString(c.id)}, {"label", QString::fromStdString(name)}});
    }
    category_options_ = options;
    emit_once_read(&CombosListModel::optionsChanged);
    // A remembered category that has since gone is dropped (back to the first page).
    if (const auto chosen = filter_value("category"); chosen && !category_names_.count(*chosen)) drop_filter("category");
  });
  watch(combosListProvider, query(), [this](const AsyncValue<api::PaginatedCombos>& v) {
    // Rows already shown stay while a read is running or has failed; just a settled answer
    // replaces them.
    if (v.has_value() && !v.is_loading() && !v.has_error()) show(*v.value);
  });
}

void CombosListModel::show(const api::PaginatedCombos& answer) {
  // A page past the end (rows deleted elsewhere): move to the last page that has rows.
  if (answer.data.empty() && answer.total >= 1 && page() >= 1) {
    // With 51 combos at 25 a page, page() 2 holds the last one. Once it is deleted, the answer for
    // that page is empty with a total of 50 and 2 pages, so last is 1 and the model moves there.
    // The flag tells the view that this empty page is a passing state.
    correcting_ = true;
    set_paging(answer.total, 0);
    const int last = static_cast<int>(std::max<int64_t>(answer.total_pages - 1, 0));
    // Put off to the next turn of the event loop, so the page does not change inside the callback
    // that delivered the answer. The page may have changed by then, hence the second look at
    // page().
    QTimer::singleShot(0, this, [this, g = guard(), last] {
      if (!g.alive()) return;
      correcting_ = false;
      if (last < page()) setPage(last);
    });
    return;
  }
  correcting_ = false;
  const DashFormat format = container()->read(formatProvider);
  std::vector<QVariantMap> rows;
  // Holds the names of the current page alone, in the reader's language, while the row's "name"
  // carries the untranslated one.
  shown_names_.clear();
  for (const auto& c : answer.data) {
    shown_names_[c.id] = translated_name(c.name, c.name_translations, lang());
    // The dash stays for a combo without a category and for one whose category is not among the
    // names read.
    std::string category = "—";
    if (c.category_id) {
      if (auto it = category_names_.find(*c.category_id); it != category_names_.end()) category = it->second;
    }
    // The tones as the theme numbers them: neutral, accent, success.
    std::string status = "common.inactive";
    int tone = 0;
    // Availability matters for active combos alone: active and on sale now gives tone 2, active
    // but outside its sale time gives 1, and an inactive one keeps 0 whatever available_now says.
    if (c.is_active) {
      status = c.available_now ? "combos.availableNow" : "combos.notNow";
      tone = c.available_now ? 2 : 1;
    }
    rows.push_back({{"id", QString::fromStdString(c.id)},
                    {"name", QString::fromStdString(c.name)},
                    {"arName", QString::fromStdString(arabic_of(c.name_translations))},
                    {"image", QString::fromStdString(c.image_url.value_or(""))},
                    {"category", QString::fromStdString(category)},
                    {"price", QString::fromStdString(format.fmt_money(static_cast<double>(c.price)))},
                    {"slots", QString::number(c.slot_count)},
                    {"margin", QString::fromStdString(fmt_rate(format, c.margin_default))},
                    {"warnings", static_cast<int>(c.warning_count)},
                    {"warningText", c.warning_count > 0 ? qtext("combos.warningCount", count_args(c.warning_count))
                                                        : QString()},
                    {"status", qtext(status)},
                    {"statusTone", tone},
                    {"fixed", c.is_fixed}});
  }
  show_page(std::move(rows), answer.total, answer.total_pages);
}

QString CombosListModel::shownName(const QString& id) const {
  // An id that is not on the page last shown gives an empty string.
  auto it = shown_names_.find(id.toStdString());
  return it == shown_names_.end() ? QString() : QString::fromStdString(it->second);
}

void CombosListModel::open(const QString& id) {
  if (!attached()) return;
  const std::string target = "/menu/combos/" + id.toStdString();
  // The origin is noted before the location changes. For the id "new" the target is
  // /menu/combos/new.
  dash_opened_from(*container(), target);
  container()->notifier(routerLocationProvider).go(target);
}

void CombosListModel::remove(const QString& id) {
  if (!attached() || !canEdit()) return;
  const std::string combo = id.toStdString();
  // A combo is deleted through the menu item call, with its own id as the item's. The prefixes
  // name the cached reads that the delete makes stale.
  write<Done>([combo](api::DashboardApi& a) { return a.menu().delete_menu_item(combo); }, combo_delete_prefixes(), {},
              WriteNotice{"combos.deleted"});
}

void CombosListModel::go(const QString& location) {
  if (attached()) container()->notifier(routerLocationProvider).go(location.toStdString());
}

void CombosListModel::retry() {
  // Marks the cached list reads stale rather than calling reload(), so filters, page and
  // subscriptions stay as they are.
  invalidate({api::menu_paths::list_combos});
}

void CombosListModel::warmPage(int page_index) {
  if (!attached() || org().empty()) return;
  // Starts from query() so that the key matches the one reload() will watch on that page; a key
  // that differs in any field would warm an answer nobody asks for.
  CombosQuery q = query();
  q.page = page_index + 1;
  prefetch(*container(), combosListProvider, q);
}

// The editor's reads, fetched while the pointer rests on what opens it.
void CombosListModel::warmEditor(const QString& id) {
  if (!attached() || org().empty()) return;
  // A new combo has nothing stored to read, so just the shared items and categories are fetched
  // for it.
  if (!id.isEmpty() && id != QLatin1String("new")) prefetch(*container(), comboProvider, id.toStdString());
  prefetch(*container(), offersMenuItemsProvider, org());
  prefetch(*container(), offersCategoriesProvider, org());
}

// The first page a filter option would show, with the other filter and the search kept.
void CombosListModel::warmFilter(const QString& key, const QString& value) {
  if (!attached() || org().empty()) return;
  CombosQuery q = query();
  q.page = 1;
  if (key == QLatin1String("category")) {
    // An empty value unsets the field instead of asking for a category whose id is "".
    q.category_id = value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString());
  } else if (key == QLatin1String("active")) {
    q.is_active = value.isEmpty() ? std::nullopt : std::optional<bool>(value == QLatin1String("true"));
  }
  prefetch(*container(), combosListProvider, q);
}

}  // namespace palvo::app::offers
