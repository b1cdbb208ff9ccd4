/*
 * Drives the pricing page: it watches the catalogue and override reads for the shown tab, builds
 * display rows from them and keeps the user's unsaved edits. Reads land in members such as items_,
 * studios_ and the add-on maps, and each arrival calls rebuild, which remakes the rows and
 * refreshes the targets that cell keys point to. Setters find a cell through locate and change
 * drafts_, cleared_ and failed_, all held by cell key. save gathers the changed cells of all rows
 * seen so far, refuses the lot if one price is invalid, and then settles each cell by its own
 * outcome. A change of branch drops drafts and loaded targets, while a change of tab, page or
 * search keeps them.
 */
#include "pricing/pricing_page_model.h"

#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"
#include "palvo/app/scaffold/notices.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/kit/kit_forms.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/query_cache.h"
#include "shared/menu_controls.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace palvo::app::menu {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

Json args_of(std::initializer_list<std::pair<const char*, Json>> items) {
  Json a = Json::object();
  for (const auto& [k, v] : items) a.add(k, v);
  return a;
}

}  // namespace

PricingPageModel::PricingPageModel(QObject* parent) : MenuScreenModel(parent) {
  // Rows hold finished text in the user's language, so a change of language has to build them
  // again.
  connect(this, &ScreenModel::languageChanged, this, &PricingPageModel::rebuild);
}

void PricingPageModel::attached_once(Container& c) {
  // The tab, each tab's page and search outlive the page for the session;
  // another organisation starts from the defaults.
  remembered_ = std::make_unique<RememberedState>(
      "menu.pricing",
      [this] {
        // The names here must match those read back below; a name that differs would silently
        // restore the default.
        return MemoValues{{"tab", tab_},
                          {"itemsPage", int64_t{items_page_}},
                          {"itemsSearch", items_search_},
                          {"addonsPage", int64_t{addons_page_}},
                          {"addonsSearch", addons_search_}};
      },
      [this](const DashMemo& m) {
        // Anything but "addons" falls back to the items tab, so a missing or unknown value still
        // gives a valid tab.
        tab_ = m.get_or<std::string>("tab", "") == "addons" ? "addons" : "items";
        const auto page_of = [&](const char* key) {
          // The bounds keep the value within int and never negative: a stored -5 becomes 0.
          return static_cast<int>(std::clamp<int64_t>(m.get_or<int64_t>(key, 0), 0, 100000));
        };
        items_page_ = page_of("itemsPage");
        addons_page_ = page_of("addonsPage");
        items_search_ = m.get_or<std::string>("itemsSearch", "");
        addons_search_ = m.get_or<std::string>("addonsSearch", "");
        emit queryChanged();
      });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no list memory in this container: the page starts from its defaults
  }
}

// The single way to change tab, page or search. The change is applied first, then announced, then
// the reads are refreshed, because the queries are built from the new values.
void PricingPageModel::change(const std::function<void()>& apply) {
  if (remembered_) {
    // The change runs inside the memory's own setter; without a memory it is applied directly.
    remembered_->set_state(apply);
  } else {
    apply();
  }
  emit queryChanged();
  refresh_reads();
}

// Unknown names select the items tab. Open items are closed by the move, but drafts stay, since
// they are held by cell key and not by tab.
void PricingPageModel::setTab(const QString& t) {
  const std::string next = t == "addons" ? "addons" : "items";
  if (next == tab_) return;
  change([this, next] {
    tab_ = next;
    open_.clear();
  });
}

void PricingPageModel::setSearch(const QString& s) {
  // Refers to the member of the shown tab, not to a local, so the lambda below can capture it by
  // reference. Each tab keeps its own search and page.
  std::string& current = tab_ == "addons" ? addons_search_ : items_search_;
  if (current == s.toStdString()) return;
  change([this, &current, s] {
    // A new search has its own pages, so the tab goes back to the first one; the old page number
    // might lie past the end of the results.
    current = s.toStdString();
    (tab_ == "addons" ? addons_page_ : items_page_) = 0;
  });
}

// Pages count from 0 here. A negative or unchanged page is ignored and starts no reads.
void PricingPageModel::setPage(int p) {
  int& current = tab_ == "addons" ? addons_page_ : items_page_;
  if (p < 0 || p == current) return;
  change([&current, p] { current = p; });
}

// Turns the page number counted from 0 into the service's, counted from 1: page 0 asks for page 1.
// An empty search is left unset. Reading, retrying and warming all build the query here, so their
// cache keys agree.
CatalogQuery PricingPageModel::items_query(int page) const {
  CatalogQuery query{.org_id = org(), .page = page + 1};
  if (!items_search_.empty()) query.search = items_search_;
  return query;
}

// Same rules as items_query. The key must come out the same in reload and retry, or the retry
// would refresh an entry nobody watches.
AddonCatalogKey PricingPageModel::addons_key(int page) const {
  AddonCatalogKey key{.org_id = org(), .page = page + 1};
  if (!addons_search_.empty()) key.search = addons_search_;
  return key;
}

void PricingPageModel::retry() {
  if (org().empty() || branch().empty() || !container()) return;
  // The other tab's reads too, when one of them is what failed.
  retry_failed_reads();
  if (tab_ == "items") {
    container()->invalidate(menuCatalogProvider, items_query(items_page_).key_text());
    // An open item whose sizes failed to read tries again too.
    // A copy: a read answered at once changes the set.
    const std::set<std::string> failed = studio_failed_;
    for (const auto& id : failed) container()->invalidate(menuStudioProvider, id);
    return;
  }
  // An add-on row is put together from the list, the branch overrides and one read per channel, so
  // all of them are asked for again.
  container()->invalidate(addonCatalogProvider, addons_key(addons_page_).key_text());
  container()->invalidate(branchAddonOverridesProvider, branch());
  for (const auto& channel : pricing_channels()) {
    container()->invalidate(channelAddonOverridesProvider,
                            ChannelAddonKey{.branch_id = branch(), .channel = channel}.key_text());
  }
}

// Loads a page ahead of a likely move to it. page_count_ is 0 until the list has arrived, so
// nothing is warmed before then.
void PricingPageModel::warmPage(int index) {
  if (index < 0 || index >= page_count_ || org().empty() || !container()) return;
  if (tab_ == "items") {
    prefetch(*container(), menuCatalogProvider, items_query(index));
  } else {
    prefetch(*container(), addonCatalogProvider, addons_key(index));
  }
}

void PricingPageModel::warmStudio(const QString& itemId) {
  const std::string id = itemId.toStdString();
  // An open item is already being read by reload, so only closed ones are worth fetching ahead.
  if (id.empty() || open_.contains(id) || !container()) return;
  prefetch(*container(), menuStudioProvider, id);
}

// The catalogue heading comes first, then one heading per pricing column in the same order as each
// row's cells. The catalogue price is a separate field of the row, not a cell.
QStringList PricingPageModel::columns() const {
  QStringList out{qtext("menu.pricing.catalog")};
  for (const auto& c : pricing_columns()) out.push_back(qtext(pricing_col_key(c)));
  return out;
}

void PricingPageModel::scope_changed(bool organisation) {
  // Drafts belong to the branch they were typed for: a move of the header's
  // branch drops them without asking.
  drafts_.clear();
  cleared_.clear();
  failed_.clear();
  // A change of branch alone keeps tab, searches, pages and open items, since the catalogue is the
  // organisation's. Another organisation has other items, so all of it is reset.
  if (organisation) {
    const auto reset = [this] {
      tab_ = "items";
      items_search_.clear();
      addons_search_.clear();
      items_page_ = addons_page_ = 0;
      open_.clear();
    };
    if (remembered_) {
      // Goes through the memory so that it holds the defaults too, not the last organisation's
      // search and page.
      remembered_->set_state(reset);
    } else {
      reset();
    }
    emit queryChanged();
  }
  // Everything built for the old branch goes as well. Until rebuild fills targets_ again, locate
  // finds no cell, so a late edit from the old table is ignored.
  studio_failed_.clear();
  studios_.clear();
  item_order_.clear();
  item_targets_.clear();
  addon_order_.clear();
  addons_.clear();
  targets_.clear();
  emit draftsChanged();
}

// Sets up the reads for the current scope, tab and page. The old page data is dropped first so
// that it can't be shown as the result of the new query.
void PricingPageModel::reload() {
  items_.reset();
  addon_page_.reset();
  // Without an organisation and a branch there is nothing to ask for; the rebuild empties the
  // table.
  if (org().empty() || branch().empty()) {
    rebuild();
    return;
  }
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    std::string name;
    if (v.has_value() && *v.value) {
      for (const auto& b : **v.value) {
        if (b.id == branch()) name = b.name;
      }
    }
    // The name stays empty while the list is missing or doesn't contain the branch. The signal is
    // sent only when the name really changes.
    if (name == branch_name_) return;
    branch_name_ = name;
    emit_once_read(&PricingPageModel::rowsChanged);
  });
  // Both tabs' lists and the branch's add-on overrides are watched whichever
  // tab is shown, so that switching tabs finds them loaded, and a read of
  // them that failed is told (and read again by the retry).
  const auto keep_loaded = [](const auto&) {};
  if (tab_ == "items") {
    watch(addonCatalogProvider, addons_key(addons_page_), keep_loaded);
    watch(branchAddonOverridesProvider, branch(), keep_loaded);
    for (const auto& channel : pricing_channels())
      watch(channelAddonOverridesProvider, ChannelAddonKey{.branch_id = branch(), .channel = channel}, keep_loaded);
  } else {
    watch(menuCatalogProvider, items_query(items_page_), keep_loaded);
  }
  if (tab_ == "items") {
    watch(menuCatalogProvider, items_query(items_page_), [this](const AsyncValue<api::PaginatedMenuItems>& v) {
      // A state without a value, such as loading or an error, leaves the data at hand untouched.
      if (!v.has_value()) return;
      items_ = *v.value;
      rebuild();
    });
    for (const auto& id : open_) {
      // One item's sizes failing shows inside that item, not over the whole page.
      follow(menuStudioProvider, id, [this, id](const AsyncValue<api::StudioAggregate>& v) {
        // Counts as failed only with nothing to show and no read under way. If a refresh fails
        // while earlier sizes are present, those stay on screen.
        const bool failed = v.has_error() && !v.has_value() && !v.is_loading();
        // insert and erase both tell whether the set changed, so the table is rebuilt only when
        // the item enters or leaves the failed state, not on each repeated report.
        if (failed ? studio_failed_.insert(id).second : studio_failed_.erase(id) > 0) rebuild();
        if (!v.has_value()) return;
        studios_.insert_or_assign(id, *v.value);
        rebuild();
      });
    }
    return;
  }
  watch(addonCatalogProvider, addons_key(addons_page_), [this](const AsyncValue<api::PaginatedAddonItems>& v) {
    if (!v.has_value()) return;
    addon_page_ = *v.value;
    rebuild();
  });
  watch(branchAddonOverridesProvider, branch(), [this](const AsyncValue<std::vector<api::BranchAddonOverride>>& v) {
    if (!v.has_value()) return;
    // Emptied first, so an override that was removed at the service also disappears here and its
    // cell inherits again.
    branch_addon_.clear();
    for (const auto& o : *v.value) branch_addon_.insert_or_assign(o.addon_item_id, o);
    rebuild();
  });
  for (const auto& channel : pricing_channels()) {
    watch(channelAddonOverridesProvider, ChannelAddonKey{.branch_id = branch(), .channel = channel},
          [this, channel](const AsyncValue<std::vector<api::ChannelAddonOverride>>& v) {
            if (!v.has_value()) return;
            // Each channel's answer replaces only its own map, so the channels may answer in any
            // order.
            auto& map = channel_addon_[channel];
            map.clear();
            for (const auto& o : *v.value) map.insert_or_assign(o.addon_item_id, o);
            rebuild();
          });
  }
}

void PricingPageModel::toggle(const QString& itemId) {
  const std::string id = itemId.toStdString();
  // erase returns 0 when the item was closed, and it is opened then. The reads follow open_, so
  // they must be refreshed after the change.
  if (!open_.erase(id)) open_.insert(id);
  refresh_reads();
}

std::string PricingPageModel::addon_name(const api::AddonItem& a) const {
  return translated_name(a.name, &a.name_translations, lang());
}

// Builds one cell from the stored values and the draft, if there is one. The stored state comes
// from the target passed in, so a cell shows fresh data even while its draft stays unchanged.
QVariantMap PricingPageModel::cell_view(const PricingTarget& t, const PricingColumn& c, const std::string& what) const {
  const std::string key = pricing_cell_key(c, t.target_id);
  const ResolvedCell r = t.resolve(c);
  const auto d = drafts_.find(key);
  const CellDraft draft = d == drafts_.end() ? pristine_draft(r) : d->second;
  const auto f = failed_.find(key);
  const bool dirty = is_dirty_cell(draft, r);
  // True for a stored price as well as a typed one, because the pristine draft already carries the
  // stored price as text.
  const bool typed = !QString::fromStdString(draft.price).trimmed().isEmpty();
  Json spoken = Json::object();
  spoken.add("what", what);
  spoken.add("column", text(pricing_col_key(c)));
  // What the box stands for, said after its name: its own price, or the price
  // it inherits while empty and where that comes from, or why a save failed.
  std::string described;
  // Why a typed price is no price, in the user's language ("4a2" is no
  // number): said at the cell, not only to a reader.
  const QString reason = price_words(draft.price);
  // The first case that applies wins: a failed save, then an unreadable price, then an own price,
  // then the inherited one. A failure stays until the cell is edited, cleared, discarded or saved.
  if (f != failed_.end()) {
    described = f->second.toStdString();
  } else if (!reason.isEmpty()) {
    described = reason.toStdString();
  } else if (typed) {
    described = text("menu.pricing.explicit");
  } else {
    Json inherited = Json::object();
    inherited.add("source", text(r.from_branch ? "menu.pricing.branchPrice" : "menu.pricing.catalogPrice"));
    inherited.add("price", price_placeholder(r.price));
    described = text("menu.pricing.inheritedAria", inherited);
  }
  // "edited" and "dirty" can differ: if a fresh read brings the very value that was typed, the
  // draft still exists but no longer changes anything. "canClear" asks for a stored price and no
  // pending edit, and "muted" marks availability that is inherited and untouched.
  return QVariantMap{{"key", q(key)},
                     {"described", q(described)},
                     {"spoken", q(text("menu.pricing.cellWhat", spoken))},
                     {"dirty", dirty},
                     {"explicit", typed},
                     {"muted", !r.availability_set && !dirty},
                     {"price", q(draft.price)},
                     {"placeholder", q(price_placeholder(r.price))},
                     {"available", draft.available},
                     {"priceSet", r.price_set},
                     {"fromBranch", r.from_branch},
                     {"overridden", r.overridden},
                     {"edited", d != drafts_.end()},
                     {"canClear", !dirty && r.price_set},
                     {"invalid", !reason.isEmpty()},
                     {"reason", reason},
                     {"error", f == failed_.end() ? QString() : f->second}};
}

// Returns an empty string for a valid price, which cell_view takes as no fault. It asks
// typed_price, the same test that save uses, so a cell marked invalid is also one that save
// refuses.
QString PricingPageModel::price_words(const std::string& text) const {
  if (typed_price(text).valid) return {};
  const QString typed = QString::fromStdString(text);
  const QString words = ::palvo::kit::figureWords(typed, true, q(lang()), ::palvo::kit::NumberReader::JsParseFloat);
  // The shared wording may have nothing to say about a text that typed_price refuses. The general
  // message then makes sure the reason is not empty, or the cell would pass as valid.
  return words.isEmpty()
             ? QString::fromStdString(::palvo::kit::kitText(lang(), "inputs.notANumber", {{"text", menu_trimmed(text)}}))
             : words;
}

// Makes the rows of the shown tab from scratch. targets_, item_targets_ and addons_ are only added
// to or updated here, so drafts made on another page or tab can still be found and saved.
void PricingPageModel::rebuild() {
  rows_.clear();
  page_count_ = 0;
  if (tab_ == "items" && items_) {
    page_count_ = static_cast<int>(items_->total_pages);
    for (const auto& item : items_->data) {
      const std::string name = translated_name(item.name, &item.name_translations, lang());
      const bool open = open_.contains(item.id);
      const auto studio = studios_.find(item.id);
      if (open && studio != studios_.end()) {
        std::vector<PricingTarget> targets;
        for (const auto& [size, target] : size_targets(studio->second, branch())) {
          targets.push_back(target);
          targets_.insert_or_assign(target.target_id, target);
        }
        // Records the id just once, on first sight, which later fixes the order in which save
        // walks the items.
        if (!item_targets_.contains(item.id)) item_order_.push_back(item.id);
        item_targets_.insert_or_assign(item.id, std::pair{name, targets});
      }
      // Looks through the remembered targets, not the open sizes, so a closed item still shows
      // that it holds unsaved edits.
      bool dirty = false;
      if (auto it = item_targets_.find(item.id); it != item_targets_.end()) {
        for (const auto& t : it->second.second) {
          for (const auto& c : pricing_columns()) dirty = dirty || drafts_.contains(pricing_cell_key(c, t.target_id));
        }
      }
      const bool failed = open && studio_failed_.contains(item.id);
      // Open with sizes at hand and no failure. An open item that is neither loaded nor failed
      // shows as loading.
      const bool loaded = open && !failed && studio != studios_.end();
      std::vector<std::pair<api::SizeOut, PricingTarget>> sizes;
      if (loaded) sizes = size_targets(studio->second, branch());
      rows_.push_back(QVariantMap{{"kind", "item"},
                                  {"id", q(item.id)},
                                  {"name", q(name)},
                                  {"imageUrl", q(menu_image_url(item.image, item.image_url).value_or(""))},
                                  {"open", open},
                                  {"loading", open && !failed && studio == studios_.end()},
                                  {"failed", failed},
                                  {"noSizes", loaded && sizes.empty()},
                                  {"dirty", dirty}});
      // Closed, loading and failed items have just their heading row. Size rows follow their item
      // directly in one flat list.
      if (!loaded) continue;
      for (const auto& [size, target] : sizes) {
        // "one_size" is a stored code, not a label for people, so it is replaced by translated
        // text.
        const std::string size_name = size.label == "one_size" ? text("recipes.oneSize") : size.label;
        Json what = Json::object();
        what.add("item", name);
        what.add("size", size_name);
        const std::string spoken = text("menu.pricing.sizeWhat", what);
        QVariantList cells;
        for (const auto& c : pricing_columns()) cells.push_back(cell_view(target, c, spoken));
        rows_.push_back(QVariantMap{{"kind", "size"},
                                    {"id", q(size.id)},
                                    {"name", q(size_name)},
                                    {"active", size.is_active},
                                    {"catalog", q(egp_text(target.catalog_price))},
                                    {"catalogPiastres", static_cast<double>(target.catalog_price)},
                                    {"cells", cells}});
      }
    }
  }
  if (tab_ == "addons" && addon_page_) {
    page_count_ = static_cast<int>(addon_page_->total_pages);
    for (const auto& a : addon_page_->data) {
      // As with items, the order of first sight is kept for save, while the data itself is
      // replaced by the newest read.
      if (!addons_.contains(a.id)) addon_order_.push_back(a.id);
      addons_.insert_or_assign(a.id, a);
      // The list may arrive before the overrides. The cells then resolve from what is at hand, and
      // each later answer rebuilds them.
      const PricingTarget target = addon_target(a, branch_addon_, channel_addon_);
      targets_.insert_or_assign(target.target_id, target);
      QVariantList cells;
      bool dirty = false;
      for (const auto& c : pricing_columns()) {
        cells.push_back(cell_view(target, c, addon_name(a)));
        dirty = dirty || drafts_.contains(pricing_cell_key(c, target.target_id));
      }
      rows_.push_back(QVariantMap{{"kind", "addon"},
                                  {"dirty", dirty},
                                  {"id", q(a.id)},
                                  {"name", q(addon_name(a))},
                                  {"catalog", q(egp_text(target.catalog_price))},
                                  {"catalogPiastres", static_cast<double>(target.catalog_price)},
                                  {"cells", cells}});
    }
  }
  emit_once_read(&PricingPageModel::rowsChanged);
}

// Takes a cell key apart again: "a1|channel:pickup" gives target "a1" and the pickup column. It is
// empty for a malformed key, an unknown column or a target not yet built for this branch, and the
// setters then do nothing.
std::optional<PricingPageModel::Located> PricingPageModel::locate(const std::string& key) const {
  // Searched from the end, so a bar inside the target id would do no harm.
  const auto bar = key.rfind('|');
  if (bar == std::string::npos) return std::nullopt;
  const auto t = targets_.find(key.substr(0, bar));
  if (t == targets_.end()) return std::nullopt;
  for (const auto& c : pricing_columns()) {
    if (pricing_col_id(c) == key.substr(bar + 1)) return Located{t->second, c};
  }
  return std::nullopt;
}

// Common end of both setters. A new edit lifts an earlier clear and removes the old save error,
// since neither describes the cell any more.
void PricingPageModel::store(const std::string& key, const Located& at, CellDraft draft) {
  cleared_.erase(key);
  failed_.erase(key);
  // Only real differences are kept as drafts. With a stored "45", typing "46" adds a draft and
  // typing "45" again removes it.
  if (is_dirty_cell(draft, at.target.resolve(at.column))) {
    drafts_.insert_or_assign(key, std::move(draft));
  } else {
    drafts_.erase(key);  // typed back to the stored value
  }
  emit draftsChanged();
  rebuild();
}

void PricingPageModel::setPrice(const QString& key, const QString& text) {
  const auto at = locate(key.toStdString());
  if (!at) return;
  const auto d = drafts_.find(key.toStdString());
  // Starts from the existing draft, so a changed availability survives while the price is typed.
  // Without a draft it starts from the stored values.
  CellDraft draft = d == drafts_.end() ? pristine_draft(at->target.resolve(at->column)) : d->second;
  draft.price = text.toStdString();
  store(key.toStdString(), *at, std::move(draft));
}

void PricingPageModel::setAvailable(const QString& key, bool available) {
  const auto at = locate(key.toStdString());
  if (!at) return;
  const auto d = drafts_.find(key.toStdString());
  // The mirror of setPrice: a price typed earlier stays in the draft when availability is
  // switched.
  CellDraft draft = d == drafts_.end() ? pristine_draft(at->target.resolve(at->column)) : d->second;
  draft.available = available;
  store(key.toStdString(), *at, std::move(draft));
}

// Marks the cell to go back to inheriting. It doesn't go through store, which would take the
// cleared mark off again.
void PricingPageModel::clear(const QString& key) {
  const auto at = locate(key.toStdString());
  if (!at) return;
  const ResolvedCell r = at->target.resolve(at->column);
  // Shows what the cell falls back to: a channel switched off under an available branch gets a
  // draft that is available with an empty price. The cleared mark makes plan_cell ignore these
  // values and leave both fields empty.
  drafts_.insert_or_assign(key.toStdString(), CellDraft{r.parent_available, ""});
  cleared_.insert(key.toStdString());
  failed_.erase(key.toStdString());
  emit_once_read(&PricingPageModel::draftsChanged);
  rebuild();
}

void PricingPageModel::discard() {
  // Refused during a save, because the answers still have to be matched against the drafts that
  // were sent.
  if (saving_) return;
  drafts_.clear();
  cleared_.clear();
  failed_.clear();
  emit draftsChanged();
  rebuild();
}

// Runs in fixed steps: collect, drop drafts without effect, refuse invalid prices, plan, send,
// settle. A second call during a running save does nothing.
void PricingPageModel::save() {
  if (saving_ || branch().empty() || !attached()) return;
  std::vector<PendingCell> pending;
  // Walks all items seen in this branch, not just the shown page, so edits made before paging on
  // or searching are saved too.
  for (const auto& id : item_order_) {
    const auto& [name, targets] = item_targets_.at(id);
    for (auto& p : collect_pending(targets, name, drafts_, cleared_)) pending.push_back(std::move(p));
  }
  for (const auto& id : addon_order_) {
    const auto& a = addons_.at(id);
    // The target is built anew from the current overrides, so the comparison doesn't rest on an
    // older copy in targets_.
    for (auto& p : collect_pending({addon_target(a, branch_addon_, channel_addon_)}, addon_name(a), drafts_, cleared_)) {
      pending.push_back(std::move(p));
    }
  }
  // Drafts that no longer differ from the service's data go away.
  std::set<std::string> keys;
  for (const auto& p : pending) keys.insert(p.key);
  // The pending keys all come from drafts_, so equal sizes mean that no draft was left out.
  if (keys.size() != drafts_.size()) {
    std::erase_if(drafts_, [&](const auto& e) { return !keys.contains(e.first); });
    // Has to come after the drafts are pruned, since a cleared mark is kept only while its draft
    // exists.
    std::erase_if(cleared_, [&](const std::string& k) { return !drafts_.contains(k); });
    emit draftsChanged();
    rebuild();
  }
  if (pending.empty()) return;
  // A refused save names the row it stops at, and the keyboard goes to the
  // cell at fault, whose own line says the column and why: the message
  // shows away from the table.
  if (const auto label = first_invalid_label(pending)) {
    notify(NoticeKind::Error, qtext("menu.pricing.invalidPriceFor", args_of({{"name", *label}})));
    // Walks the same list in the same order as first_invalid_label, so the cell that gets the
    // focus belongs to the row named in the message. Nothing has been sent at this point.
    for (const auto& p : pending) {
      if (typed_price(p.draft.price).valid) continue;
      emit cellRefused(q(p.key));
      break;
    }
    return;
  }
  std::vector<std::optional<CellPlan>> plans;
  // Cells that need no request stay in the list as empty plans, so outcome i later belongs to
  // pending cell i.
  for (const auto& p : pending) plans.push_back(plan_cell(p, branch()));
  // Set before anything is sent, so save and discard are already blocked if an answer comes at
  // once.
  saving_ = true;
  begin_write();
  emit draftsChanged();
  // The prices are stored whether or not the page is still shown when the
  // answers come, so the reads are refreshed and the closing message shows
  // either way: both are taken now.
  const MenuInvalidator inv = menu_invalidate(*container());
  const std::shared_ptr<NoticeSink> sink = notice_sink_for(this, container());
  std::shared_ptr<Words> words;
  // The wording is optional here. Without it the save still runs, and only the message after the
  // page has gone is left out.
  try {
    words = container()->read(wordsProvider);
  } catch (const std::exception&) {
  }
  auto run = send_price_plans(api_ptr(), std::move(plans));
  // Holds its own copies of the pending cells, the sink and the words. Members may be touched only
  // after the guard has confirmed that the page still exists.
  run.on_complete([this, g = guard(), pending, inv, sink, words](const Future<std::vector<CellOutcome>>& f) {
    // Comes before the check on the page, because other readers of these overrides need the new
    // values even if the page is gone.
    inv.pricing_overrides();
    const std::vector<CellOutcome> outcomes = f.has_value() ? f.get() : std::vector<CellOutcome>(pending.size());
    size_t failures = 0;
    std::exception_ptr first;
    for (const auto& o : outcomes) {
      // Only the first error is put into words; the message gives the others as a count.
      if (o && !first) first = *o;
      failures += o ? 1 : 0;
    }
    if (!g.alive()) {
      if (!sink || !words) return;
      const auto count = [](size_t n) { return Json(static_cast<int64_t>(n)); };
      if (failures > 0) {
        // With 5 pending cells and 2 failures this reports 3 saved and 2 failed. Cells that needed
        // no request count among the saved.
        sink->notice(NoticeKind::Error,
                     q(words->text("menu.pricing.savedPartial", "menu.pricing.savedPartial",
                                   args_of({{"ok", count(pending.size() - failures)}, {"failed", count(failures)}})) +
                       " " + error_message(first, *words)));
      } else {
        sink->notice(NoticeKind::Success, q(words->text("menu.pricing.savedN", "menu.pricing.savedN",
                                                        args_of({{"count", count(pending.size())}}))));
      }
      return;
    }
    // From here on the page is known to exist. The write is closed and saving_ lifted before the
    // signals go out, so listeners see a finished save.
    end_write();
    saving_ = false;
    for (size_t i = 0; i < pending.size(); ++i) {
      const PendingCell& p = pending[i];
      if (outcomes[i]) {
        // The cell keeps its typed value and shows why it was not saved.
        failed_[p.key] = error_text(*outcomes[i]);
        continue;
      }
      const auto d = drafts_.find(p.key);
      // A cell edited again during the save keeps its new draft.
      if (d != drafts_.end() && d->second == p.draft && cleared_.contains(p.key) == p.cleared) {
        drafts_.erase(d);
        cleared_.erase(p.key);
      }
    }
    // Sent after all cells are settled, so listeners see the final set of drafts; the rebuild then
    // puts the new errors into the rows.
    emit draftsChanged();
    rebuild();
    if (failures > 0) {
      const auto ok = static_cast<int64_t>(pending.size() - failures);
      // The failed cells keep their drafts, so pressing save again sends just those and whatever
      // was edited in the meantime.
      notify(NoticeKind::Error,
             qtext("menu.pricing.savedPartial", args_of({{"ok", ok}, {"failed", static_cast<int64_t>(failures)}})) +
                 " " + error_text(first));
    } else {
      notify_success("menu.pricing.savedN", args_of({{"count", static_cast<int64_t>(pending.size())}}));
    }
  });
}

}  // namespace palvo::app::menu
