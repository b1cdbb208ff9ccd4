/*
 * Holds the filtered, paged list of menu items behind the items tab and carries out the actions on
 * it. The filters and the page number become a CatalogQuery in query(); reload() subscribes to the
 * reads, whose answers fill shown_, categories_, addons_ and overrides_. rebuild_rows() then
 * merges shown_, overrides_ and switching_ into the rows on display, so a change to one of these
 * needs another rebuild. Export, paste, duplicate and the availability switch end in late
 * callbacks, which test a guard before they change the model's own state.
 */
#include "items_tab_model.h"

#include "items_bulk.h"
#include "items_export.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/export_run.h"

#include <QByteArray>
#include <QUrl>

#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace palvo::app::menu {

// The list of keys names what rebuild_rows() writes into each row; a key added in one place is
// needed in the other.
ItemsTabModel::ItemsTabModel(QObject* parent)
    : MenuListModel(kMemoryKey, {{"category", ""}, {"recipe", "all", {"all", "has", "missing"}}},
                    {"id", "name", "shownName", "basePrice", "priceText", "categoryId", "isActive", "isCombo",
                     "imageUrl", "cost", "costMissing", "marginPct", "skus", "available", "switchBusy"},
                    "id", parent) {
  remember_as("itemsSearch", "itemsPage", {{"category", "category"}, {"recipe", "recipe"}});
  // Its reads follow nothing the page sets on it: a page opened over reads
  // at hand is made once with them, without placeholder cards first.
  attach_as_made();
  // The empty state is worded from the filters, the category's name and the language, so a change
  // in one of them announces it again.
  connect(this, &ListScreenModel::queryChanged, this, &ItemsTabModel::emptyStateChanged);
  connect(this, &ItemsTabModel::categoriesChanged, this, &ItemsTabModel::emptyStateChanged);
  connect(this, &ListScreenModel::languageChanged, this, &ItemsTabModel::emptyStateChanged);
}

QVariantMap ItemsTabModel::emptyState() const {
  const std::string search = search_text();
  const auto category = filter_value("category");
  // The recipe filter counts only with the capability to read recipes, the same test query()
  // makes. A value that is not sent must not be said to narrow the list.
  const bool recipe = can(caps::kRecipesRead) && filter_value("recipe").value_or("all") != "all";
  if (search.empty() && !category && !recipe)
    return {{"narrowed", false}, {"title", qtext("menu.noItems")}, {"message", QString()}};
  // Stays empty while the categories are unread or the id is not among them; the message then
  // leaves the category out.
  std::string in;
  if (category) {
    const auto c = std::find_if(categories_.begin(), categories_.end(), [&](const api::Category& x) { return x.id == *category; });
    if (c != categories_.end()) in = translated_name(c->name, &c->name_translations, lang());
  }
  // The search reads as typed, in its own direction, inside the sentence.
  const std::string typed = "\u2068" + search + "\u2069";
  // A search for "tea" within a category names both, and either one alone names itself. The
  // general text is for the recipe filter alone or a category whose name is not known.
  std::string message;
  if (!search.empty() && !in.empty())
    message = text("menu.noMatchSearchIn", Json::object().add("search", typed).add("category", "\u2068" + in + "\u2069"));
  else if (!search.empty())
    message = text("menu.noMatchSearch", Json::object().add("search", typed));
  else if (!in.empty())
    message = text("menu.noMatchIn", Json::object().add("category", "\u2068" + in + "\u2069"));
  else
    message = text("menu.noMatchFilters");
  return {{"narrowed", true}, {"title", qtext("menu.noMatchTitle")}, {"message", QString::fromStdString(message)}};
}

// Resets the three inputs that emptyState() counts as narrowing.
void ItemsTabModel::clearNarrowing() {
  setSearch(QString());
  setCategory(QString());
  setRecipe(QStringLiteral("all"));
}

CatalogQuery ItemsTabModel::query() const {
  CatalogQuery q;
  q.org_id = org();
  q.category_id = filter_value("category");
  const std::string recipe = filter_value("recipe").value_or("all");
  // has_recipe has three states: unset for "all" or without the capability, true for "has" and
  // false for "missing".
  if (can(caps::kRecipesRead) && recipe != "all") q.has_recipe = recipe == "has";
  // page() counts from 0, the catalog query from 1.
  q.page = page() + 1;
  if (!search_text().empty()) q.search = search_text();
  return q;
}

void ItemsTabModel::scope_changed(bool organisation) {
  MenuListModel::scope_changed(organisation);
  // The next list of categories then counts as new even if its ids equal the old ones, so the
  // category filter is checked against it.
  if (organisation) categories_seen_ = false;
}

// Sets up the reads for the current organisation, branch and query. Each callback ignores a state
// without a value, so a read that is loading or has failed leaves the last data in place.
void ItemsTabModel::reload() {
  // Overrides belong to one branch. Left in place, they would show the former branch's
  // availability until new ones arrive, or for as long as no branch is chosen.
  overrides_.clear();
  if (org().empty()) {
    // Without an organisation there is nothing to read, and the former one's items must not stay
    // on display.
    shown_.reset();
    build_after_reads(&ItemsTabModel::rebuild_rows);
    return;
  }
  follow(addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
    if (v.has_value()) addons_ = *v.value;
  });
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    std::vector<std::string> ids;
    for (const auto& c : *v.value) ids.push_back(c.id);
    // Only a new list of categories can make the filter's category gone.
    const bool same_list = categories_seen_ && ids == category_ids_;
    categories_seen_ = true;
    category_ids_ = std::move(ids);
    categories_ = *v.value;
    category_options_ = category_options_of(categories_, lang());
    emit_once_read(&ItemsTabModel::categoriesChanged);
    // A filter on a category that was deleted is dropped; the list starts again.
    const auto category = filter_value("category");
    if (!same_list && category && std::none_of(categories_.begin(), categories_.end(),
                                 [&](const api::Category& c) { return c.id == *category; })) {
      drop_filter("category");
    }
  });
  if (!branch().empty()) {
    follow(branchMenuOverridesProvider, branch(), [this](const AsyncValue<std::vector<api::BranchMenuOverride>>& v) {
      if (!v.has_value()) return;
      overrides_.clear();
      // Keyed by item id for the lookup in rebuild_rows(); a later record for the same item
      // replaces the earlier one.
      for (const auto& o : *v.value) overrides_.insert_or_assign(o.menu_item_id, o);
      build_after_reads(&ItemsTabModel::rebuild_rows);
    });
  }
  // The last page stays shown until the new query's answer arrives.
  watch(menuCatalogProvider, query(), [this](const AsyncValue<api::PaginatedMenuItems>& v) {
    if (!v.has_value()) return;
    shown_ = *v.value;
    build_after_reads(&ItemsTabModel::rebuild_rows);
  });
}

void ItemsTabModel::retry() {
  // The key covers the filters and the page, so it is the read now on display that is asked for
  // again.
  if (!org().empty()) container()->invalidate(menuCatalogProvider, query().key_text());
}

void ItemsTabModel::exportMenu() {
  if (exporting_ || org().empty()) return;
  // Blocks a second export until finish() runs. Each way out with the model still alive has to
  // lead to finish(), or exporting stays locked.
  exporting_ = true;
  emit exportingChanged();
  auto export_api = api_with_headers(container()->read(transportProvider));
  // Copied at the start, so categories or add-ons that change while the item pages are fetched do
  // not alter this workbook.
  const auto categories = categories_;
  const auto addons = addons_;
  const auto finish = [this]() {
    exporting_ = false;
    emit exportingChanged();
  };
  fetch_menu_items(export_api, query())
      .on_complete([this, g = guard(), categories, addons,
                    finish](const Future<std::vector<api::MenuItemWithCosts>>& f) {
        // Comes first because finish and the notices below work on this model.
        if (!g.alive()) return;
        // The callback given here both reports the error and calls finish(), which is why the test
        // for missing tools below simply returns.
        const auto tools = export_tools(*container(), [this, finish](const std::exception_ptr& e) {
          notify_error(e);
          finish();
        });
        if (!tools) return;
        if (f.has_error()) {
          notify_export_failure(f.error(), tools->t);
          finish();
          return;
        }
        const auto& items = f.get();
        // Filters may match no items while there are categories or add-ons; the workbook is still
        // made then, with no records in its items sheet.
        if (items.empty() && categories.empty() && addons.empty()) {
          notify(NoticeKind::Error, qtext("excel.nothingToExport"));
          finish();
          return;
        }
        // Drops the English fallback that menu_workbook() passes and looks the key up in the app's
        // own translations.
        const auto words = [this](const std::string& key, const std::string&) { return text(key); };
        ExcelConfig config = menu_workbook(items, categories, addons, words, language().toStdString());
        // The organisation's logo when its brand has been read; the exporter
        // puts the product's own in its place otherwise.
        const auto& brand = container()->read(publicBrandProvider, org());
        if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
        emit exportGenerating();
        // finish is handed on instead of being called here, so exporting_ stays set until the
        // exporter has ended.
        ExportEnd end = export_end(finish);
        end.nothing = NoticeKind::Success;
        when_export_ends(tools->exporter->export_to_excel(config), tools->t, std::move(end));
      });
}

namespace {
// Takes the four known columns and leaves an absent one out of the row; the checks read a missing
// column as empty text. A numeric cell becomes text here, so 12.5 is judged as "12.5".
PasteRow paste_row_of(const QVariantMap& m) {
  PasteRow row;
  for (const char* key : {"name", "base_price", "category", "description"}) {
    if (m.contains(key)) row[key] = m.value(key).toString().trimmed().toStdString();
  }
  return row;
}
}  // namespace

// An empty string means the row can be created. The check uses the categories read so far, so
// until they arrive a row with a good name and price is reported for its category.
QString ItemsTabModel::pasteRowProblem(const QVariantMap& row) const {
  const auto problem = paste_row_error(paste_row_of(row), categories_);
  if (!problem) return {};
  return qtext(*problem);
}

void ItemsTabModel::createFromPaste(const QVariantList& rows) {
  if (!can(caps::kItemsCreate) || org().empty()) return;
  std::vector<PasteRow> list;
  for (const QVariant& v : rows) {
    PasteRow row = paste_row_of(v.toMap());
    // The same test as in pasteRowProblem(), so a row with a problem there is left out here.
    if (!paste_row_error(row, categories_)) list.push_back(std::move(row));  // invalid rows never reach the service
  }
  run_paste(std::move(list));
}

void ItemsTabModel::retryFailedPaste() {
  if (failed_paste_.empty()) return;
  // Emptied before the run starts, so a second call finds nothing and does not send the same rows
  // twice. run_paste() stores the rows that fail again.
  run_paste(std::exchange(failed_paste_, {}));
}

void ItemsTabModel::run_paste(std::vector<PasteRow> rows) {
  // The task holds its own copies and not this model. The rows go on being created in the
  // organisation they were pasted into, even if the scope changes or the tab is closed.
  auto facade = api_ptr();
  const std::string org_id = org();
  const auto categories = categories_;
  auto bus = invalidator();
  run_bulk(std::move(rows), [facade, org_id, categories](const PasteRow& row) {
    return create_pasted_item(*facade, org_id, categories, row);
  }).on_complete([this, g = guard(), bus](const Future<BulkOutcome>& f) {
    // Stands before the guard because items may have been created even when this model is gone,
    // and other users of the catalog need to read them.
    bus.catalog();  // whatever the outcome
    if (!g.alive()) return;
    emit pasteFinished();
    if (f.has_error()) return;
    const BulkOutcome& out = f.get();
    if (!out.failed.empty()) {
      // Kept for retryFailedPaste(). If 3 of 10 rows fail, the message gets ok 7 and failed 3.
      failed_paste_ = out.failed;
      Json args = Json::object();
      args.add("ok", static_cast<int64_t>(out.ok.size()));
      args.add("failed", static_cast<int64_t>(out.failed.size()));
      emit pasteFailed(qtext("menu.grid.bulkCreateFailed", args));
      return;
    }
    Json args = Json::object();
    args.add("count", static_cast<int64_t>(out.ok.size()));
    notify_success("menu.grid.bulkCreated", args);
  });
}

void ItemsTabModel::warmPage(int index) {
  if (index < 0 || index >= pageCount() || org().empty()) return;
  CatalogQuery q = query();
  // index counts from 0, so index 2 asks for page 3. The rest of the query is unchanged, to match
  // the one reload() watches on that page.
  q.page = index + 1;
  prefetch(*container(), menuCatalogProvider, q);
}

void ItemsTabModel::warmCategory(const QString& id) {
  if (org().empty() || !container()) return;
  CatalogQuery q = query();
  q.category_id = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  // The current page number belongs to the present filter; the list under another category is read
  // from its start.
  q.page = 1;
  prefetch(*container(), menuCatalogProvider, q);
}

void ItemsTabModel::warmRecipe(const QString& value) {
  if (org().empty() || !container()) return;
  CatalogQuery q = query();
  // query() already carries the present recipe filter, so it is cleared before the given value is
  // applied; "all" then leaves it unset.
  q.has_recipe = std::nullopt;
  if (can(caps::kRecipesRead) && (value == "has" || value == "missing")) q.has_recipe = value == "has";
  q.page = 1;
  prefetch(*container(), menuCatalogProvider, q);
}

void ItemsTabModel::warm() {
  if (org().empty() || !container()) return;
  warm_menu_tab(*container(), "items", org(), branch(), query());
}

// Combos and other items have editors under different routes. The kind is known only for rows of
// the page on display; an id that is not among them gets the items route.
std::string ItemsTabModel::editor_location(const std::string& id) const {
  const auto* row = row_by_id(id);
  const bool combo = row && row->kind.value_or("") == "combo";
  // Keeps an id with a slash in one path segment: "a/b" becomes "a%2Fb".
  const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(id));
  return std::string(combo ? "/menu/combos/" : "/menu/items/") + escaped.toStdString();
}

void ItemsTabModel::openEditor(const QString& id) {
  if (id.isEmpty() || !container()) return;
  const std::string location = editor_location(id.toStdString());
  dash_opened_from(*container(), location);
  container()->notifier(routerLocationProvider).go(location);
}

void ItemsTabModel::warmEditor(const QString& id) {
  if (id.isEmpty() || !container()) return;
  const std::string location = editor_location(id.toStdString());
  warm_route(*container(), location);
  // The studio opens with the item's studio record.
  if (location.rfind("/menu/items/", 0) == 0) prefetch(*container(), menuStudioProvider, id.toStdString());
}

void ItemsTabModel::warmDialog() {
  if (org().empty() || !container()) return;
  prefetch(*container(), menuCategoriesProvider, org());
  prefetch(*container(), ingredientCatalogProvider, org());
  prefetch(*container(), addonItemsProvider, org());
  prefetch(*container(), modifierGroupsProvider, GroupListKey{.org_id = org()});
}

void ItemsTabModel::openCostFix(const QString& id) {
  // An item's costs come from its sizes' recipes, which its editor holds.
  openEditor(id);
}

// Builds the rows from shown_ and lays the branch's overrides and the switches under way over
// them. It replaces the rows as a whole, so it can be called after a change to just one of these.
void ItemsTabModel::rebuild_rows() {
  std::vector<QVariantMap> rows;
  if (shown_) {
    for (const auto& item : shown_->data) {
      QVariantMap m;
      m["id"] = QString::fromStdString(item.id);
      m["name"] = QString::fromStdString(item.name);
      m["shownName"] = QString::fromStdString(translated_name(item.name, &item.name_translations, lang()));
      m["basePrice"] = QVariant::fromValue<qlonglong>(item.base_price);
      m["priceText"] = QString::fromStdString(egp_text(item.base_price));
      m["categoryId"] = QString::fromStdString(item.category_id.value_or(""));
      m["isActive"] = item.is_active;
      m["isCombo"] = item.kind.value_or("") == "combo";
      m["imageUrl"] = QString::fromStdString(menu_image_url(item.image, item.image_url).value_or(""));
      if (!item.sku_costs.empty()) {
        // The row's own cost and margin are those of the first size; the skus list below gives the
        // cost of each size.
        const auto& c = item.sku_costs.front();
        // An unknown cost is an invalid QVariant and not 0, so the page can tell it from a cost of
        // zero.
        m["cost"] = c.cost ? QVariant::fromValue<qlonglong>(*c.cost) : QVariant();
        m["costMissing"] = c.cost_missing;
        m["marginPct"] = c.margin_pct ? QVariant(*c.margin_pct) : QVariant();
      } else {
        m["cost"] = QVariant();
        m["costMissing"] = false;
        m["marginPct"] = QVariant();
      }
      // The cost footer: one line per size, in the service's order.
      QVariantList skus;
      for (const auto& c : item.sku_costs) {
        QVariantMap sku;
        sku["label"] = QString::fromStdString(c.size_label == "one_size" ? text("recipes.oneSize")
                                                                          : c.size_label);
        sku["cost"] = c.cost ? QVariant::fromValue<qlonglong>(*c.cost) : QVariant();
        sku["price"] = QVariant::fromValue<qlonglong>(c.price);
        sku["costMissing"] = c.cost_missing;
        skus.push_back(sku);
      }
      m["skus"] = skus;
      const auto o = overrides_.find(item.id);
      // An item without an override is available. With no branch chosen overrides_ is empty, so
      // each row reads as available.
      m["available"] = o == overrides_.end() ? true : o->second.is_available;
      m["switchBusy"] = switching_.count(item.id) != 0;
      rows.push_back(std::move(m));
    }
  }
  // The totals come from the service's answer because the rows are one page only: 20 rows may
  // stand for a total of 130. Before the first answer both are 0.
  show_page(std::move(rows), shown_ ? shown_->total : 0, shown_ ? shown_->total_pages : 0);
  emit_once_read(&ItemsTabModel::rowsChanged);
}

// The pointer leads into shown_, so it holds only until the next answer replaces the page. Callers
// take what they need from it at once.
const api::MenuItemWithCosts* ItemsTabModel::row_by_id(const std::string& id) const {
  if (!shown_) return nullptr;
  for (const auto& r : shown_->data) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Saves one edited cell. The request carries only the changed field, and a field name other than
// the three handled here is ignored.
void ItemsTabModel::commit(const QString& id, const QString& field, const QVariant& value) {
  if (!can(caps::kItemsEdit)) return;
  api::UpdateMenuItemRequest body;
  if (field == "name") {
    const std::string name = value.toString().trimmed().toStdString();
    // A name of nothing but white space is not sent, so the item keeps the one it has.
    if (name.empty()) return;
    body.name = name;
  } else if (field == "category_id") {
    const std::string c = value.toString().toStdString();
    if (c.empty()) {
      // An empty value means no category. An unset category_id alone would look like a field that
      // was not edited, so it is named as a null.
      body.explicit_nulls = {"category_id"};
    } else {
      body.category_id = c;
    }
  } else if (field == "is_active") {
    body.is_active = value.toBool();
  } else {
    return;
  }
  const std::string item_id = id.toStdString();
  write<api::MenuItem>([body, item_id](api::DashboardApi& a) { return a.menu().update_menu_item(body, item_id); },
                       catalog());
}

void ItemsTabModel::remove(const QString& id) {
  if (!can(caps::kItemsDelete)) return;
  const std::string item_id = id.toStdString();
  write<Done>([item_id](api::DashboardApi& a) { return a.menu().delete_menu_item(item_id); }, catalog());
}

void ItemsTabModel::duplicate(const QString& id) {
  if (!can(caps::kItemsEdit)) return;
  const std::string source_id = id.toStdString();
  const auto* row = row_by_id(source_id);
  // Taken now because the row may have left the page when the answer comes. The id stands in for
  // an item that is not on display.
  const std::string shown = row ? translated_name(row->name, &row->name_translations, lang()) : source_id;
  auto bus = invalidator();
  auto facade = api_ptr();
  Json done_args = Json::object();
  done_args.add("name", shown);
  auto report = write_done({}, WriteNotice{"menu.grid.duplicated", done_args});
  // Makes the copy first and switches it off in a second call. The callback captures facade too,
  // since that call is made after this method has returned.
  facade->menu().duplicate_item(source_id).on_complete(
      [this, g = guard(), bus, shown, facade, report](const Future<api::StudioAggregate>& made) {
        if (made.has_error()) {
          // No copy was reported, so the lists are not invalidated and the second call is not
          // made.
          report(made.error());
          return;
        }
        const std::string copy_id = made.get().id;
        // The copy starts inactive, so it does not reach the tills before it is checked.
        facade->menu()
            .update_menu_item({.is_active = false}, copy_id)
            .on_complete([this, g, bus, shown, report](const Future<api::MenuItem>& off) {
              // The copy exists either way: the lists must show it.
              bus.catalog();
              if (!off.has_error()) {
                report(nullptr);
                return;
              }
              if (!g.alive()) return;
              // The copy was made but could not be switched off, so the user is told that it is
              // still active, along with the error.
              Json args = Json::object();
              args.add("name", shown);
              args.add("error", error_text(off.error()).toStdString());
              notify(NoticeKind::Error, qtext("menu.grid.duplicateStillActive", args));
            });
      });
}

void ItemsTabModel::setAvailable(const QString& id, bool available) {
  if (!can(caps::kItemsEdit) || branch().empty()) return;
  const std::string item_id = id.toStdString();
  // One change at a time for each item: a second would be worked out from overrides that the first
  // is still writing. Other items can be switched meanwhile.
  if (switching_.count(item_id)) return;
  switching_.insert(item_id);
  // Shows the row as busy at once, before the service has answered.
  rebuild_rows();
  run_switch(item_id, available);
}

namespace {

// The per-size writes of one switch change, sent one after another.
struct SwitchRun {
  // Held here so that menu, which points into it, stays valid for as long as a callback holds the
  // run.
  std::shared_ptr<api::DashboardApi> facade;
  api::MenuApi* menu = nullptr;  // facade's
  std::string branch;
  std::vector<api::PriceOverrideRequest> puts;  // in size order, with the deletes marked
  // Parallel to puts: is_delete[i] decides whether puts[i] is sent as a delete or as a put, so
  // both grow together.
  std::vector<bool> is_delete;
  size_t next = 0;
  // Counts the writes that succeeded, while next counts those started. If the third of four fails,
  // next is 3 and done is 2.
  size_t done = 0;
  Promise<Done> finished;
};

// Sends one write and is called again from its callback for the next. The first failure ends the
// run: later sizes are not sent, and earlier ones stay written.
void step(const std::shared_ptr<SwitchRun>& run) {
  // This is also the way out when there is nothing to write, with next at 0 and puts empty.
  if (run->next == run->puts.size()) {
    run->finished.complete(Done{});
    return;
  }
  const size_t i = run->next++;
  auto after = [run](bool failed, std::exception_ptr error) {
    if (failed) {
      run->finished.fail(error);
      return;
    }
    ++run->done;
    step(run);
  };
  if (run->is_delete[i]) {
    run->menu->delete_price_override(run->puts[i]).on_complete([after](const Future<Done>& f) {
      after(f.has_error(), f.has_error() ? f.error() : nullptr);
    });
  } else {
    run->menu->put_price_override(run->puts[i]).on_complete([after](const Future<api::PriceOverrideOut>& f) {
      after(f.has_error(), f.has_error() ? f.error() : nullptr);
    });
  }
}

}  // namespace

// Overrides are held for each size, so the item's studio record is read first for its sizes and
// the branch's present overrides. The writes are worked out from these and step() sends them in
// order; finish runs once, whichever call ended the run.
void ItemsTabModel::run_switch(const std::string& item_id, bool available) {
  auto bus = invalidator();
  auto run = std::make_shared<SwitchRun>();
  run->facade = api_ptr();
  run->menu = &run->facade->menu();
  // Fixed here, so choosing another branch while the studio record is read does not redirect the
  // writes.
  run->branch = branch();
  auto report = write_done({}, WriteNotice());
  const auto finish = [this, g = guard(), bus, run, item_id, report](const Future<Done>& f) {
    // A change that wrote anything before failing still invalidates what it changed.
    if (!f.has_error() || run->done > 0) bus.catalog();
    report(f.has_error() ? f.error() : nullptr);
    if (!g.alive()) return;
    // Done after success and failure alike, or the item would stay busy and setAvailable() would
    // refuse it from then on.
    switching_.erase(item_id);
    rebuild_rows();
  };
  run->finished.future().on_complete(finish);
  run->menu->get_studio(item_id).on_complete([run, available](const Future<api::StudioAggregate>& got) {
    if (got.has_error()) {
      run->finished.fail(got.error());
      return;
    }
    const auto& studio = got.get();
    std::map<std::string, api::SizeOverrideOut> by_size;
    for (const auto& b : studio.availability.branches) {
      // Only this branch's overrides count; a size with no entry in by_size has none here.
      if (b.branch_id != run->branch) continue;
      for (const auto& s : b.sizes) by_size.insert_or_assign(s.size_id, s);
    }
    for (const auto& size : studio.sizes) {
      const auto o = by_size.find(size.id);
      api::PriceOverrideRequest r{
          .branch_id = run->branch, .scope = "branch", .target_id = size.id, .target_type = "menu_item_size"};
      if (!available) {
        // Switching off must not lose the branch's own price: a size overridden at 4500 is sent
        // with 4500 and is_available false. Without such a price the field stays unset and is
        // named among the nulls.
        if (o != by_size.end()) r.price = o->second.price;
        r.is_available = false;
        r.explicit_nulls = {"price", "is_available"};
        run->puts.push_back(r);
        run->is_delete.push_back(false);
      } else if (o != by_size.end() && o->second.price) {
        // Switching on with a branch price keeps that price and leaves is_available unset as a
        // null, so 4500 stays and the switch-off is lifted.
        r.price = o->second.price;
        r.explicit_nulls = {"price", "is_available"};
        run->puts.push_back(r);
        run->is_delete.push_back(false);
      } else if (o != by_size.end()) {
        // This override has no price, so once the switch-off is lifted it has nothing to keep and
        // is deleted. A size without an override is already available and gets no write.
        run->puts.push_back(r);
        run->is_delete.push_back(true);
      }
    }
    step(run);
  });
}

}  // namespace palvo::app::menu
