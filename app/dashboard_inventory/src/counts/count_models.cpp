/*
 * Backs the stock count screens: the history, the start dialog, the count editor and the variance
 * report. Each model's reload() subscribes to cached reads and turns what arrives into rows or
 * lists. The editor holds the typed texts by ingredient id and the touched ids in changed_; after
 * a pause payload() picks what can be sent and flush() saves it, while take() refills only
 * untouched rows from the service. Finalizing waits for that save. When the editor goes away,
 * leave() sends the remainder and keeps it as a draft until the service has answered.
 */
#include "counts/count_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/query_cache.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace palvo::app::inventory {

namespace {

// fromStdString reads the bytes as UTF-8, which the dashes written below as escaped bytes depend
// on.
QString cq(const std::string& s) { return QString::fromStdString(s); }

// A count as the editor uses it: a count below zero is held back like an
// unreadable one (the service refuses it), so it has no value here and is
// neither counted, flagged nor sent, and it never clears a saved count.
CountText count_of(std::string_view text) {
  CountText c = read_count(text);
  // The negative flag stays set, so a text such as "-3" has no value but row_of() can still tell
  // it from an unreadable one.
  if (c.negative) c.value.reset();
  return c;
}

// The order here is the order of the reason list in the editor. Each code is also the end of a
// translation key in reason_label(), so a new code needs its text as well.
const std::vector<std::string>& variance_reasons() {
  static const std::vector<std::string> r = {"theft",          "spoilage",       "breakage", "miscount",
                                             "supplier_short", "transfer_error", "other"};
  return r;
}

std::string lowered(std::string s) {
  // tolower is undefined for negative char values, hence the cast to unsigned char first. It works
  // byte by byte: in the C locale only A to Z change, and the bytes of an Arabic name pass through
  // as they are.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string blank_trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // All-blank text has to leave here, because substr would throw on npos. Otherwise "  rice \n"
  // has its first letter at 2 and its last at 5, so 5 - 2 + 1 = 4 characters are kept.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Counts typed in an editor that went away before they reached the service
// (its last save failed or was still on its way): the next editor of the same
// stocktake in this session starts from them. Keyed by stocktake id.
struct Drafts {
  std::map<std::string, std::string> texts, reasons;
};
using DraftStore = std::map<std::string, Drafts>;
// Handed out as a shared pointer so that the callback in leave() can hold the store and tidy it
// after the editor itself is gone.
Provider<std::shared_ptr<DraftStore>> countDraftsProvider("countDraftsProvider",
                                                          [](Ref&) { return std::make_shared<DraftStore>(); });

// A reason's label; a code without a translation shows itself.
QString reason_label(const ScreenModel& m, const std::string& code) {
  const std::string key = "inventory.varianceReasons." + code;
  const std::string t = m.text(key);
  return QString::fromStdString(t == key ? code : t);
}

// The tolerance absorbs float noise: 0.1 + 0.2 against 0.3 differs by far less than 1e-9 and does
// not count as stock having moved.
bool moved_since_start(double book, double opening) { return std::fabs(book - opening) > 1e-9; }

}  // namespace

// ---- stocktakes --------------------------------------------------------------------------------------

StocktakesModel::StocktakesModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "branch", "started", "by", "scope", "scopeLabel", "scopeSpoken", "status", "statusTone", "progress", "open", "finalized",
             "finalizedAt"},
            "id") {}

void StocktakesModel::reload() {
  list_.clear();
  categories_.clear();
  loaded_ = false;
  // Draws the emptied list at once, so the rows of the previous branch do not stay on screen until
  // the new read arrives.
  rebuild();
  watch(stocktakesProvider, list_key(), [this](const AsyncValue<std::vector<api::Stocktake>>& v) {
    // A state without a value, such as loading or a failure, leaves the list in hand as it is.
    // loaded_ turns true only with real data, which firstRun() relies on.
    if (!v.has_value()) return;
    list_ = *v.value;
    loaded_ = true;
    rebuild();
  });
  if (!org().empty()) {
    follow(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
      if (!v.has_value()) return;
      categories_.clear();
      for (const auto& c : *v.value) {
        // A category without ingredients is left out, as a count of it would have no rows. The
        // start dialog below lists those too, with their number beside the name.
        if (c.ingredient_count > 0) categories_.push_back(QVariantMap{{"value", cq(c.id)}, {"label", cq(c.name)}});
      }
      emit_once_read(&StocktakesModel::rowsChanged);
    });
  }
}

// Without a branch the page shows every branch's history: the service takes
// the all-zero identifier for "every branch the user may see".
std::string StocktakesModel::list_key() const {
  return branch().empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch();
}

void StocktakesModel::retry() {
  // The key must be the one reload() watched with, so both take it from list_key(); another key
  // would refresh a read this page does not show.
  if (attached()) container()->invalidate(stocktakesProvider, list_key());
}

// Fetches ahead the two reads that StartCountModel::reload() follows, under the same organisation
// key, so the dialog can find them already cached.
void StocktakesModel::warmStart() {
  if (!attached() || org().empty()) return;
  prefetch(*container(), inventoryCategoriesProvider, org());
  prefetch(*container(), inventoryCatalogProvider, org());
}

void StocktakesModel::warmReport(const QString& stocktakeId) {
  if (attached() && !stocktakeId.isEmpty()) prefetch(*container(), varianceReportProvider, stocktakeId.toStdString());
}

// Counts in list_ rather than in the rows, since without a branch the rows include open stocktakes
// as well.
int StocktakesModel::closedCount() const {
  return static_cast<int>(
      std::count_if(list_.begin(), list_.end(), [](const api::Stocktake& s) { return !is_open_stocktake(s.status); }));
}

void StocktakesModel::rebuild() {
  std::vector<QVariantMap> out;
  open_id_.clear();
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    // With a branch its open count is the editor, not a row of the history;
    // without one nothing can be counted and every stocktake is history.
    const bool with_branch = !branch().empty();
    for (const auto& s : list_) {
      const bool open = is_open_stocktake(s.status);
      if (open && with_branch) {
        // The first open stocktake in the service's order becomes the one to edit. Any further
        // open one is skipped too, so with a branch no open count shows up as history.
        if (open_id_.empty()) open_id_ = s.id;
        continue;
      }
      // The scope is free-form JSON, so its type is checked before it is read. A scope that is no
      // object, has no text kind or names an unknown kind is labelled as a full count.
      const Json* k = s.scope.is_object() ? s.scope.find("kind") : nullptr;
      const std::string kind = k && k->is_string() ? k->text() : "full";
      const std::string scope = kind == "category" ? "inventory.stocktakes.scopeCategoryShort"
                                : kind == "items"  ? "inventory.stocktakes.scopeItemsShort"
                                                   : "inventory.stocktakes.scopeFullShort";
      const std::string tone = s.status == "in_progress" ? "accent"
                               : s.status == "finalized"  ? "success"
                               : s.status == "cancelled"  ? "danger"
                                                          : "neutral";
      // Kept left to right in an Arabic row too (counted, then total).
      const QString progress =
          s.total_items ? QString("\u202D%1 / %2\u202C").arg(s.counted_items.value_or(0)).arg(*s.total_items) : QString();
      const QString scope_label = qtext(scope);
      // What a reader hears of the cell: the scope in full words, then the
      // figures as words ("Full count, 9 of 25 counted").
      QString scope_spoken = qtext(kind == "category" ? "inventory.stocktakes.scopeCategory"
                                   : kind == "items"  ? "inventory.stocktakes.scopeItems"
                                                      : "inventory.stocktakes.scopeFull");
      // Without a total there is no progress to speak of and the scope stands alone. With a total,
      // a missing counted figure is read as 0, so a count just begun says 0 of 25.
      if (s.total_items) {
        Json figures = Json::object();
        figures.add("done", std::to_string(s.counted_items.value_or(0)));
        figures.add("total", std::to_string(*s.total_items));
        Json parts = Json::object();
        parts.add("scope", scope_spoken.toStdString());
        parts.add("progress", text("inventory.stocktakes.progress", figures));
        scope_spoken = qtext("inventory.stocktakes.scopeSpoken", parts);
      }
      out.push_back({{"id", cq(s.id)},
                     {"branch", cq(s.branch_name.value_or("\xe2\x80\x94"))},
                     {"started", cq(f.fmt_date_time(s.started_at))},
                     {"by", s.started_by_name ? cq(*s.started_by_name) : QString("\xe2\x80\x94")},
                     // The whole cell as text (phone cards, the row's label); the grid draws the figures muted.
                     {"scope", progress.isEmpty() ? scope_label : scope_label + QString(" \u00B7 ") + progress},
                     {"scopeLabel", scope_label},
                     {"scopeSpoken", scope_spoken},
                     {"status", qcode_text("inventory.stocktakes.st_", s.status)},
                     {"statusTone", cq(tone)},
                     {"progress", progress},
                     {"open", open},
                     {"finalized", s.status == "finalized"},
                     {"finalizedAt", s.finalized_at ? cq(f.fmt_date_time(*s.finalized_at)) : QString("\xe2\x80\x94")}});
    }
  }
  rows_.setRows(std::move(out));
  emit_once_read(&StocktakesModel::rowsChanged);
}

bool StocktakesModel::firstRun() const {
  // Until the list has loaded nothing is known about the history, so the answer is no; otherwise a
  // branch with a long history would look new for a moment. A history of cancelled counts alone
  // still qualifies, because only a finalized one ends the first run.
  if (branch().empty() || !loaded_ || !open_id_.empty()) return false;
  return std::none_of(list_.begin(), list_.end(), [](const api::Stocktake& s) { return s.status == "finalized"; });
}

ExcelConfig StocktakesModel::workbook() const {
  using S = api::Stocktake;
  // Reads the scope with the same fallback as rebuild(), so the sheet and the page name a
  // stocktake alike. A new kind has to be added in both places.
  const auto scope_label = [this](const S& s) {
    const Json* k = s.scope.is_object() ? s.scope.find("kind") : nullptr;
    const std::string kind = k && k->is_string() ? k->text() : "full";
    return text(kind == "category" ? "inventory.stocktakes.scopeCategoryShort"
                : kind == "items"  ? "inventory.stocktakes.scopeItemsShort"
                                   : "inventory.stocktakes.scopeFullShort");
  };
  // Times are passed as instants and not as formatted text, so the cells hold dates. A stocktake
  // that was not finalized gives an empty cell there, not the dash the page shows.
  const std::vector<ExcelColumn<S>> columns = {
      {text("inventory.stocktakes.started"), [](const S& s) { return LooseValue(Instant(s.started_at)); },
       ExcelColumnType::DateTime, 20},
      {text("inventory.transfers.by"),
       [](const S& s) { return LooseValue(s.started_by_name.value_or("\xe2\x80\x94")); }, ExcelColumnType::Text, 20},
      {text("inventory.stocktakes.scope"), [scope_label](const S& s) { return LooseValue(scope_label(s)); },
       ExcelColumnType::Text, 16},
      {text("inventory.stocktakes.status"),
       [this](const S& s) { return LooseValue(code_text("inventory.stocktakes.st_", s.status)); }, ExcelColumnType::Text,
       14},
      {text("inventory.stocktakes.finalized"),
       [](const S& s) { return s.finalized_at ? LooseValue(Instant(*s.finalized_at)) : LooseValue(); },
       ExcelColumnType::DateTime, 20},
      {text("inventory.transfers.note"), [](const S& s) { return LooseValue(s.note.value_or("")); },
       ExcelColumnType::Text, 30}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Stocktakes";
  const std::string title = text("inventory.stocktakes.title");
  // The history as listed: the open count is the editor's, not a row of it.
  std::vector<api::Stocktake> closed;
  for (const auto& st : list_)
    if (!is_open_stocktake(st.status)) closed.push_back(st);
  config.sheets.push_back(ExcelSheet::of(title, title, columns, closed));
  return config;
}

void StocktakesModel::exportExcel() {
  if (exporting_ || !attached()) return;
  // Set before the export begins, so a second request returns at the top until the closing
  // callback clears it. The alive check passed along lets the export find out that this model has
  // gone.
  exporting_ = true;
  emit exportingChanged();
  run_stock_export(
      *container(), org(), workbook(), [g = guard()] { return g.alive(); },
      this,
      [this] {
        exporting_ = false;
        emit exportingChanged();
      });
}

// ---- start dialog ------------------------------------------------------------------------------------

StartCountModel::StartCountModel(QObject* parent) : ScreenModel(parent) {}

void StartCountModel::reload() {
  categories_.clear();
  catalog_.clear();
  // The catalogue is empty at this point but the chosen items are kept, so they show as ids until
  // the catalogue arrives and refresh_picks() runs again with names.
  refresh_picks();
  emit_once_read(&StartCountModel::listsChanged);
  emit_once_read(&StartCountModel::formChanged);
  if (org().empty()) return;
  follow(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    categories_.clear();
    for (const auto& c : *v.value)
      categories_.push_back(
          QVariantMap{{"value", cq(c.id)}, {"label", cq(c.name + " (" + std::to_string(c.ingredient_count) + ")")}});
    emit_once_read(&StartCountModel::listsChanged);
  });
  follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    catalog_ = *v.value;
    refresh_picks();
    emit_once_read(&StartCountModel::formChanged);
  });
}

void StartCountModel::setScope(const QString& v) {
  const std::string s = v.toStdString();
  // An unknown scope becomes "full". The category and items chosen under another scope are left
  // alone, so switching back finds them again; request() leaves out what does not belong to the
  // scope.
  scope_ = s == "category" || s == "items" ? s : "full";
  emit formChanged();
}

void StartCountModel::setCategoryId(const QString& v) {
  category_ = v.toStdString();
  emit formChanged();
}

// Splits the catalogue into what can still be added, in catalogue order, and what was picked, in
// the order of picking. Both lists are derived, so this has to run after each change to catalog_
// or items_. The pointers in by_id point into catalog_ and are valid only within this call.
void StartCountModel::refresh_picks() {
  const std::unordered_set<std::string> picked(items_.begin(), items_.end());
  std::unordered_map<std::string, const api::OrgIngredient*> by_id;
  addable_.clear();
  for (const auto& i : catalog_) {
    by_id.emplace(i.id, &i);
    if (picked.contains(i.id)) continue;
    addable_.push_back(QVariantMap{{"value", cq(i.id)}, {"label", cq(i.name)}, {"description", cq(i.category_name)}});
  }
  items_list_.clear();
  for (const auto& id : items_) {
    const auto at = by_id.find(id);
    // An ingredient no longer in the catalogue shows its id.
    items_list_.push_back(QVariantMap{{"id", cq(id)}, {"name", cq(at == by_id.end() ? id : at->second->name)}});
  }
}

// Only the field the current scope uses is checked, so an items count with no items is not ready
// even if a category was chosen earlier.
bool StartCountModel::ready() const {
  if (scope_ == "category") return !category_.empty();
  if (scope_ == "items") return !items_.empty();
  return true;
}

void StartCountModel::addItem(const QString& id) {
  const std::string i = id.toStdString();
  // An ingredient picked twice is ignored, so the request carries each id once.
  if (i.empty() || std::find(items_.begin(), items_.end(), i) != items_.end()) return;
  items_.push_back(i);
  refresh_picks();
  emit formChanged();
}

void StartCountModel::removeItem(const QString& id) {
  const std::string i = id.toStdString();
  items_.erase(std::remove(items_.begin(), items_.end(), i), items_.end());
  refresh_picks();
  emit formChanged();
}

void StartCountModel::reset() {
  scope_ = "full";
  category_.clear();
  items_.clear();
  refresh_picks();
  emit formChanged();
}

api::CreateStocktakeRequest StartCountModel::request() const {
  api::CreateStocktakeRequest body;
  // Every key is sent: the scope not chosen is an explicit null.
  if (scope_ == "category" && !category_.empty()) body.category_id = category_;
  else body.explicit_nulls.insert("category_id");
  body.explicit_nulls.insert("note");
  if (scope_ == "items" && !items_.empty()) body.org_ingredient_ids = items_;
  else body.explicit_nulls.insert("org_ingredient_ids");
  return body;
}

void StartCountModel::start() {
  if (branch().empty() || !ready() || busy()) return;
  // Body and branch are copied before the write, so the call does not depend on the form or the
  // branch staying as they are while it is under way.
  const api::CreateStocktakeRequest body = request();
  const std::string branch_id = branch();
  write<api::StocktakeFull>(
      [body, branch_id](api::DashboardApi& a) { return a.stocktakes().create_stocktake(body, branch_id); },
      stock_prefixes(), [this](const api::StocktakeFull&) { emit started(); },
      WriteNotice{"inventory.stocktakes.started"});
}

void StocktakesModel::start(const QString& categoryId) {
  if (branch().empty() || !canStart()) return;
  api::CreateStocktakeRequest body;
  // An empty category id asks for a full count. The signal then carries the new stocktake's id,
  // which the start dialog's own signal does not.
  if (!categoryId.isEmpty()) body.category_id = categoryId.toStdString();
  const std::string branch_id = branch();
  write<api::StocktakeFull>(
      [body, branch_id](api::DashboardApi& a) { return a.stocktakes().create_stocktake(body, branch_id); },
      stock_prefixes(), [this](const api::StocktakeFull& s) { emit started(cq(s.id)); },
      WriteNotice{"inventory.stocktakes.started"});
}

// ---- count editor ----------------------------------------------------------------------------------------

CountEditorModel::CountEditorModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "name", "category", "unit", "book", "opening", "moved", "count", "invalid", "negative", "counted", "flagged",
             "variance", "varianceSign", "value", "reason", "isNew", "shape"},
            "id") {}

// Runs while the texts and changes still exist, because the last save and the drafts are built
// from them.
CountEditorModel::~CountEditorModel() { leave(); }

void CountEditorModel::setStocktakeId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == id_) return;
  // Has to come before id_ changes: leave() sends and stores the pending counts under the current
  // id, and after the switch they would be filed under the wrong stocktake.
  leave();
  id_ = next;
  lines_.clear();
  found_.clear();
  started_.clear();
  scope_kind_ = "full";
  texts_.clear();
  reasons_.clear();
  saved_.clear();
  changed_.clear();
  // Until take() has run once for the new stocktake, setCount() and setReason() ignore input and
  // its drafts have not been read.
  hydrated_ = touched_ = false;
  refresh_addable();
  emit stocktakeChanged();
  subject_changed();  // another stocktake: the last one's rows no longer stand in while it loads or fails
}

QVariantList CountEditorModel::reasonOptions() const {
  QVariantList out;
  for (const auto& r : variance_reasons())
    out.push_back(QVariantMap{{"value", cq(r)}, {"label", reason_label(*this, r)}});
  return out;
}

void CountEditorModel::reload() {
  // reload() can run again for the same stocktake, so the earlier timer is dropped before a new
  // one is set below; otherwise the refreshes would pile up.
  refresh_timer_.cancel();
  if (id_.empty()) return;
  // Kept for leave(), which sends the last counts through it directly.
  api_ = api_ptr();
  // Reached only on a change of stocktake. A later reload of the same one skips this block, so it
  // does not take away the search or filter in use.
  if (remembered_for_ != id_) {
    // Each stocktake keeps its own search, category and filter.
    remembered_.reset();
    remembered_for_ = id_;
    search_.clear();
    category_.clear();
    filter_ = "all";
    remembered_ = std::make_unique<RememberedState>(
        "inventory.count." + id_,
        [this] { return MemoValues{{"search", search_}, {"category", category_}, {"filter", filter_}}; },
        [this](const DashMemo& m) {
          search_ = m.get_or<std::string>("search", "");
          category_ = m.get_or<std::string>("category", "");
          const std::string f = m.get_or<std::string>("filter", "all");
          // A remembered filter is accepted only if it is one of the known names; anything else
          // falls back to "all", so rebuild() gets no filter name from the memory that it does not
          // handle.
          filter_ = "all";
          for (const char* known : {"all", "uncounted", "counted", "flagged", "invalid"})
            if (f == known) filter_ = f;
          rebuild();
          emit_once_read(&CountEditorModel::viewChanged);
        });
    try {
      remembered_->init(*container());
    } catch (const std::exception&) {
      remembered_.reset();  // no page memory in this container: the defaults stand
    }
  }
  catalog_.clear();
  refresh_addable();
  if (!org().empty()) {
    // Ingredients found on the shelf are offered from the catalogue (counts of a category or of chosen items).
    follow(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      catalog_ = *v.value;
      refresh_addable();
    });
  }
  watch(stocktakeProvider, id_, [this](const AsyncValue<api::StocktakeFull>& v) {
    if (v.has_value()) take(*v.value);
  });
  // Counts typed on another device come in every 30 s for the rows this user has not changed.
  auto weak = guard();
  refresh_timer_ = container()->clock().schedule(kRefreshMs, [this, weak] {
    if (!weak.alive()) return;
    container()->invalidate(stocktakeProvider, id_);
    refresh_reads();
  });
}

// Merges an answer from the service into the editor. The order matters: rows first, then the saved
// counts, then the texts of untouched rows, and the drafts last, so that they end up on top of the
// service's figures.
void CountEditorModel::take(const api::StocktakeFull& s) {
  threshold_ = s.variance_threshold_pct;
  started_ = container()->read(formatProvider).fmt_time(s.started_at);
  const Json* kind = s.scope.is_object() ? s.scope.find("kind") : nullptr;
  scope_kind_ = kind && kind->is_string() ? kind->text() : "full";
  lines_.clear();
  std::map<std::string, Saved> saved;
  for (const auto& i : s.items) {
    // An ingredient without a category has an empty one: it shows under every
    // category filter's "all" only.
    lines_.push_back(Line{i.org_ingredient_id, i.ingredient_name, i.unit, i.category_id.value_or(""),
                          i.category_name.value_or(""), i.book_qty,
                          i.opening_qty,
                          i.unit_cost ? std::optional<double>(static_cast<double>(*i.unit_cost)) : std::nullopt,
                          i.is_new});
    // A saved count of 0 is still a count. A row without one has no entry in the map, and
    // payload() uses that to tell whether there is anything to clear.
    if (i.counted_qty) saved[i.org_ingredient_id] = Saved{*i.counted_qty, i.variance_reason.value_or("")};
  }
  // Rows found on the shelf follow the stocktake's own, until the service lists them itself.
  for (const auto& f : found_) {
    if (std::none_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.id == f.id; })) lines_.push_back(f);
  }
  // Compared with the service's items and not with lines_, which by now holds the found rows
  // themselves and would empty found_ straight away.
  std::erase_if(found_, [&](const Line& f) {
    return std::any_of(s.items.begin(), s.items.end(), [&](const api::StocktakeItem& i) { return i.org_ingredient_id == f.id; });
  });
  saved_ = std::move(saved);
  // The service's counts fill every row the user has not changed and not yet saved.
  for (const auto& l : lines_) {
    // If the user typed 12 and the service reports 10, the field keeps 12 until it is saved, while
    // saved_ already says 10.
    if (changed_.contains(l.id)) continue;
    const auto sv = saved_.find(l.id);
    if (sv != saved_.end()) {
      texts_[l.id] = number_text(sv->second.qty);
      if (!sv->second.reason.empty()) reasons_[l.id] = sv->second.reason;
      else reasons_.erase(l.id);
    } else {
      // A row with no count on the service goes blank again, so a count removed on another device
      // disappears here too.
      texts_.erase(l.id);
      reasons_.erase(l.id);
    }
  }
  // Done once per stocktake, on its first answer; the later refreshes must not bring old drafts
  // back over newer typing.
  if (!hydrated_) {
    hydrated_ = true;
    // Counts that did not reach the service last time come back as changes.
    auto store = container()->read(countDraftsProvider);
    if (auto d = store->find(id_); d != store->end()) {
      for (const auto& [k, t] : d->second.texts) texts_[k] = t, changed_.insert(k);
      for (const auto& [k, r] : d->second.reasons) reasons_[k] = r, changed_.insert(k);
      // The editor holds these counts from here on. If they are still unsent when it goes away,
      // leave() stores them anew.
      store->erase(d);
      if (!changed_.empty()) {
        touched_ = true;
        // The drafts go out by themselves after the usual delay, without waiting for the user to
        // type.
        schedule_save();
      }
    }
  }
  // A remembered category that no row has any more is dropped.
  if (!category_.empty()) {
    const auto cats = category_list();
    if (std::none_of(cats.begin(), cats.end(), [&](const auto& c) { return c.first == category_; })) {
      category_.clear();
      remember();
      emit_once_read(&CountEditorModel::viewChanged);
    }
  }
  rebuild();
  refresh_addable();
}

void CountEditorModel::remember() {
  if (remembered_) remembered_->remember_now();
}

// Built from the rows, so only categories that occur in this stocktake are offered, in the order
// they first appear. If one id comes with two names, the later name wins.
std::vector<std::pair<std::string, std::string>> CountEditorModel::category_list() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& l : lines_) {
    if (l.category_id.empty()) continue;
    auto at = std::find_if(out.begin(), out.end(), [&](const auto& c) { return c.first == l.category_id; });
    if (at == out.end()) out.emplace_back(l.category_id, l.category);
    else at->second = l.category;
  }
  return out;
}

void CountEditorModel::refresh_addable() {
  addable_.clear();
  // Offers the catalogue less the rows already present, so it has to be called after either
  // changes. When nothing can be added the list is still emptied and announced, so no old choices
  // remain.
  if (canAdd()) {
    std::unordered_set<std::string> rows;
    for (const auto& l : lines_) rows.insert(l.id);
    for (const auto& i : catalog_) {
      if (rows.contains(i.id)) continue;
      addable_.push_back(QVariantMap{{"value", cq(i.id)}, {"label", cq(i.name)}, {"description", cq(i.category_name)}});
    }
  }
  emit_once_read(&CountEditorModel::addableChanged);
}

void CountEditorModel::addItem(const QString& ingredientId) {
  if (!canAdd() || !canEdit()) return;
  const std::string id = ingredientId.toStdString();
  if (std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.id == id; })) return;
  const auto it = std::find_if(catalog_.begin(), catalog_.end(), [&](const api::OrgIngredient& i) { return i.id == id; });
  if (it == catalog_.end()) return;
  // Nothing is expected of a found row: book and opening stock are 0.
  Line found{it->id, it->name, it->unit, it->category_id, it->category_name, 0, 0, it->cost_per_unit, true};
  // Kept in two places: lines_ shows the row now, and found_ lets take() put it back, as each
  // answer rebuilds lines_ from the service. The row is not marked as changed, so nothing is sent
  // for it before a count or reason is entered.
  found_.push_back(found);
  lines_.push_back(std::move(found));
  rebuild();
  refresh_addable();
}

void CountEditorModel::setSearch(const QString& text) {
  if (text.toStdString() == search_) return;
  search_ = text.toStdString();
  remember();
  rebuild();
  emit viewChanged();
}

void CountEditorModel::setCategory(const QString& v) {
  if (v.toStdString() == category_) return;
  category_ = v.toStdString();
  remember();
  rebuild();
  emit viewChanged();
}

QVariantList CountEditorModel::categories() const {
  QVariantList out;
  for (const auto& [id, name] : category_list()) out.push_back(QVariantMap{{"value", cq(id)}, {"label", cq(name)}});
  return out;
}

void CountEditorModel::setFilter(const QString& value) {
  if (value.toStdString() == filter_) return;
  filter_ = value.toStdString();
  remember();
  rebuild();
  emit viewChanged();
}

void CountEditorModel::setCount(const QString& ingredientId, const QString& text) {
  if (!hydrated_ || !canEdit()) return;
  const std::string id = ingredientId.toStdString();
  // The text is kept exactly as typed, even when it is no valid count, so the field can show it as
  // invalid and payload() can hold it back.
  texts_[id] = text.toStdString();
  changed(id);
}

void CountEditorModel::setReason(const QString& ingredientId, const QString& code) {
  if (!hydrated_ || !canEdit()) return;
  const std::string id = ingredientId.toStdString();
  // No reason is stored as no entry, never as an empty text, because missingReasons() only looks
  // whether an entry exists.
  if (code.isEmpty()) reasons_.erase(id);
  else reasons_[id] = code.toStdString();
  changed(id);
}

void CountEditorModel::changed(const std::string& id) {
  touched_ = true;
  changed_.insert(id);
  schedule_save();
  // One row changed: only its row (and the totals) are redrawn.
  const int at = rows_.indexOfId(cq(id));
  if (at >= 0) {
    for (const auto& l : lines_) {
      if (l.id != id) continue;
      std::vector<QVariantMap> rows;
      rows.reserve(static_cast<size_t>(rows_.count()));
      // The other rows are copied as they stand and the filter is not applied again, so under
      // "uncounted" a row does not vanish at its first digit; it goes with the next rebuild(). A
      // row the current filter hides has no index, and only the totals are announced.
      for (int i = 0; i < rows_.count(); ++i) rows.push_back(i == at ? row_of(l) : rows_.get(i));
      rows_.setRows(std::move(rows));
      break;
    }
  }
  emit countsChanged();
}

void CountEditorModel::schedule_save() {
  // Each change restarts the delay, so a burst of typing ends in one save after the last change
  // and not in one per key.
  save_timer_.cancel();
  if (!attached()) return;
  save_timer_ = container()->clock().schedule(kSaveDelayMs, guarded([this] { flush(); }));
}

// Picks what can be sent from the changed rows, in row order. "12" gives an entry with quantity 12
// and its reason; "abc" gives none; an emptied field gives an entry without a quantity, but only
// if the service holds a count to clear. The raw text travels along so that flush() can later tell
// whether the field has changed since.
std::vector<CountEditorModel::Entry> CountEditorModel::payload() const {
  std::vector<Entry> out;
  for (const auto& l : lines_) {
    if (!changed_.contains(l.id)) continue;
    const auto t = texts_.find(l.id);
    const std::string text = t == texts_.end() ? std::string() : t->second;
    const CountText c = count_of(text);
    if (!c.usable()) continue;  // shown as invalid; the saved count stays as it is
    const auto r = reasons_.find(l.id);
    const std::string reason = r == reasons_.end() ? std::string() : r->second;
    if (c.blank) {
      if (saved_.contains(l.id)) out.push_back(Entry{l.id, std::nullopt, "", text});
      continue;
    }
    out.push_back(Entry{l.id, c.value, reason, text});
  }
  return out;
}

std::vector<std::string> CountEditorModel::pending_ids() const {
  std::vector<std::string> ids;
  for (const auto& e : payload()) ids.push_back(e.id);
  return ids;
}

api::UpsertItemsRequest CountEditorModel::request_of(const std::vector<Entry>& entries) {
  api::UpsertItemsRequest body;
  for (const auto& e : entries) {
    api::ItemCountInput in{.counted_qty = e.qty, .org_ingredient_id = e.id};
    // A count without a reason states that with an explicit null instead of leaving the key out.
    // An entry that clears a count says nothing about a reason.
    if (e.qty) {
      if (e.reason.empty()) in.explicit_nulls.insert("variance_reason");
      else in.variance_reason = e.reason;
    }
    body.items.push_back(std::move(in));
  }
  return body;
}

void CountEditorModel::flush() {
  save_timer_.cancel();
  if (!attached() || id_.empty()) return;
  // One save at a time: two under way could be answered in either order, and an older count could
  // end up as the last one.
  if (in_flight_) {
    again_ = true;  // the newer state goes out once this save has answered
    return;
  }
  const auto entries = payload();
  if (entries.empty()) {
    // With nothing left to send, a finalize that was waiting for the counts can go ahead.
    if (finalize_after_) finalize();
    return;
  }
  in_flight_ = true;
  emit savingChanged();
  const std::string id = id_;
  // The request and the entries are fixed here. Typing goes on while the save is under way, and
  // the answer has to be compared with what was really sent.
  const auto body = request_of(entries);
  write<api::StocktakeFull>(
      [body, id](api::DashboardApi& a) { return a.stocktakes().upsert_items(body, id); },
      {"/stocktakes/branches"},
      [this, entries](const api::StocktakeFull& s) {
        in_flight_ = false;
        // A row is done when what was sent is still what the editor holds.
        for (const auto& e : entries) {
          const auto r = reasons_.find(e.id);
          const std::string reason = r == reasons_.end() ? std::string() : r->second;
          // If "12" was sent and the field says "125" by now, the row stays changed and goes out
          // in the next round. Clearing it regardless would let the next refresh put 12 back over
          // the newer text.
          if (texts_[e.id] == e.text && reason == e.reason) changed_.erase(e.id);
        }
        // Only the record of what the service holds is updated here and the fields are not
        // touched. payload() needs it to know that a count just saved can now be cleared.
        for (const auto& i : s.items) {
          if (i.counted_qty) saved_[i.org_ingredient_id] = Saved{*i.counted_qty, i.variance_reason.value_or("")};
          else saved_.erase(i.org_ingredient_id);
        }
        emit savingChanged();
        emit countsChanged();
        if (again_ || !payload().empty()) {
          again_ = false;
          // Newer changes are saved before a waiting finalize gets its turn. again_ alone is not
          // enough to send: a change that was undone meanwhile may leave nothing to save.
          if (!payload().empty()) {
            flush();
            return;
          }
        }
        if (finalize_after_) finalize();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        // Reported by the write; the rows stay changed and go out with the next change or a finalize.
        in_flight_ = false;
        again_ = false;
        // A finalize waiting for this save is given up with it, so the stocktake is not closed
        // without the counts that failed to arrive.
        finalize_after_ = false;
        finalizing_ = false;
        emit savingChanged();
      });
}

// May pass through here twice. With counts still to be saved, the first pass only notes the wish
// and starts the save; flush() calls this again once nothing is left to send, and that pass makes
// the request. The checks run each time, so a count typed during the save is checked as well.
void CountEditorModel::finalize() {
  if (!canEdit() || id_.empty()) return;
  if (!missingReasons().isEmpty()) {
    notify(NoticeKind::Error, qtext("inventory.stocktakes.finalizeBlocked"));
    return;
  }
  if (invalidCount() > 0) {
    notify(NoticeKind::Error, qtext("inventory.stocktakes.fixInvalid"));
    return;
  }
  finalizing_ = true;
  emit savingChanged();
  if (in_flight_ || !payload().empty()) {
    finalize_after_ = true;  // the counts first, then the finalize
    // If a save is already under way its answer picks up the noted finalize, so no second one is
    // started.
    if (!in_flight_) flush();
    return;
  }
  finalize_after_ = false;
  const std::string id = id_;
  write<api::StocktakeFull>(
      [id](api::DashboardApi& a) { return a.stocktakes().finalize_stocktake(id); }, stock_prefixes(),
      [this, id](const api::StocktakeFull&) {
        finalizing_ = false;
        emit savingChanged();
        emit finalized(cq(id));
      },
      // The variance report opening is the word that it went through.
      WriteNotice::none(),
      [this](std::exception_ptr) {
        finalizing_ = false;
        emit savingChanged();
      });
}

void CountEditorModel::cancelCount() {
  if (!canEdit() || id_.empty()) return;
  const std::string id = id_;
  write<api::Stocktake>(
      [id](api::DashboardApi& a) { return a.stocktakes().cancel_stocktake(id); }, stock_prefixes(),
      [this, id](const api::Stocktake&) {
        // Has to happen before the signal: once the editor is closed in response, leave() would
        // otherwise send the pending counts to a cancelled stocktake or keep them as drafts. If
        // the cancelling fails, none of this runs and the changes stay.
        save_timer_.cancel();
        changed_.clear();
        emit cancelled(cq(id));
      },
      // The editor giving way to the history, the count listed as cancelled, says it.
      WriteNotice::none());
}

void CountEditorModel::retry() {
  if (!id_.empty() && attached()) container()->invalidate(stocktakeProvider, id_);
}

// The last step for a stocktake, used when switching to another and on destruction. It can be
// called with no stocktake or before attaching, and then only stops the timers.
void CountEditorModel::leave() {
  refresh_timer_.cancel();
  save_timer_.cancel();
  if (id_.empty() || !attached()) return;
  const auto entries = payload();
  // Invalid texts and changes not yet sent are kept for the next editor of this stocktake.
  Drafts d;
  for (const auto& id : changed_) {
    if (auto t = texts_.find(id); t != texts_.end()) d.texts[id] = t->second;
    if (auto r = reasons_.find(id); r != reasons_.end()) d.reasons[id] = r->second;
  }
  auto store = container()->read(countDraftsProvider);
  // Stored before anything is sent, so a failed save loses nothing and an editor opened meanwhile
  // already finds the counts. The drafts hold all changed rows, the unsendable ones included,
  // while entries holds only what can go out.
  if (!d.texts.empty() || !d.reasons.empty()) (*store)[id_] = d;
  if (entries.empty() || !api_) return;
  const std::string id = id_;
  auto done = write_done(stock_prefixes(), WriteNotice::none());
  auto call = api_->stocktakes().upsert_items(request_of(entries), id);
  // The answer may come after the editor is gone, so the callback holds copies and the shared
  // store and does not capture this.
  call.on_complete([done, id, entries, store](const Future<api::StocktakeFull>& f) {
    if (!f.has_error()) {
      // Sent: only invalid texts (never part of a save) stay as drafts.
      auto it = store->find(id);
      // The drafts may be gone by now, because an editor reopened for this stocktake has taken
      // them over in take().
      if (it != store->end()) {
        for (const auto& e : entries) {
          // The draft may also be newer than what was sent: if "12" went out and the stocktake was
          // since reopened and left with "15", the "15" has to stay.
          if (it->second.texts[e.id] == e.text) it->second.texts.erase(e.id);
          it->second.reasons.erase(e.id);
        }
        if (it->second.texts.empty() && it->second.reasons.empty()) store->erase(it);
      }
    }
    done(f.has_error() ? f.error() : nullptr);
  });
}

bool CountEditorModel::flagged(const Line& l, double counted) const {
  return variance_flagged(l.book, counted, threshold_);
}

QVariantMap CountEditorModel::row_of(const Line& l) const {
  const auto t = texts_.find(l.id);
  const std::string text = t == texts_.end() ? std::string() : t->second;
  const CountText c = count_of(text);
  const auto r = reasons_.find(l.id);
  // Without a usable count a row is not flagged, however far its book quantity is from zero.
  const bool is_flagged = c.value && flagged(l, *c.value);
  QString variance;
  int sign = 0;
  QVariant value;  // piastres; none without a count or a unit cost
  const DashFormat f = container()->read(formatProvider);
  if (c.value) {
    // In whole thousandths, as the difference rule reads quantities: no sign from float noise.
    const double d = std::round((*c.value - l.book) * 1000) / 1000;
    sign = d > 0 ? 1 : d < 0 ? -1 : 0;
    variance = cq(signed_qty_with_unit(f, d, l.unit));
    // Uses the rounded difference, so value and quantity in a row agree: 0.3 at a unit cost of 500
    // gives 150. Without a unit cost the value stays unset, which is not the same as 0.
    if (l.unit_cost) value = d * *l.unit_cost;
  }
  const bool moved = moved_since_start(l.book, l.opening);
  // What can make a row taller than another: a category line, the quantity at
  // the start, and badges beside the name, which wrap by the name's width.
  // Rows of one shape have one height, so the table measures each shape once.
  QString shape = QStringLiteral("%1%2%3%4").arg(l.category.empty() ? 0 : 1).arg(moved ? 1 : 0).arg(l.is_new ? 1 : 0).arg(is_flagged ? 1 : 0);
  // The digits stand for category, moved, new and flagged. An uncategorised row that moved and is
  // flagged gives "0101:" and its name, while plain rows with a category share "1000" whatever
  // their names.
  if (l.is_new || is_flagged) shape += QLatin1Char(':') + cq(l.name);
  return {{"id", cq(l.id)},
          {"name", cq(l.name)},
          {"category", cq(l.category)},
          {"unit", cq(l.unit)},
          {"book", cq(qty_with_unit(f, l.book, l.unit))},
          {"opening", moved ? cq(f.fmt_number(l.opening)) : QString()},
          {"moved", moved},
          {"count", cq(text)},
          {"invalid", !c.usable()},
          {"negative", c.negative},
          {"counted", c.value.has_value()},
          {"flagged", is_flagged},
          {"variance", variance},
          {"varianceSign", sign},
          {"value", value},
          {"reason", r == reasons_.end() ? QString() : cq(r->second)},
          {"isNew", l.is_new},
          {"shape", shape}};
}

void CountEditorModel::rebuild() {
  // A search of blanks alone trims to nothing and matches every row. Both sides are lowered, so
  // "RICE" finds "Rice".
  const std::string needle = lowered(blank_trimmed(search_));
  std::vector<QVariantMap> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) {
    if (!needle.empty() && lowered(l.name).find(needle) == std::string::npos) continue;
    if (!category_.empty() && l.category_id != category_) continue;
    const auto t = texts_.find(l.id);
    const CountText c = count_of(t == texts_.end() ? std::string() : t->second);
    // An unreadable or negative count has no value, so such a row appears under "uncounted" as
    // well as under "invalid". An empty field is only uncounted.
    if (filter_ == "uncounted" && c.value) continue;
    if (filter_ == "counted" && !c.value) continue;
    if (filter_ == "flagged" && !(c.value && flagged(l, *c.value))) continue;
    if (filter_ == "invalid" && c.usable()) continue;
    out.push_back(row_of(l));
  }
  rows_.setRows(std::move(out));
  emit_once_read(&CountEditorModel::countsChanged);
}

// Goes over all rows and not just those the filter shows, so the total does not move with the
// search. A count of 0 has a value and is included; an invalid one is not.
int CountEditorModel::countedCount() const {
  int n = 0;
  for (const auto& l : lines_) {
    const auto t = texts_.find(l.id);
    n += t != texts_.end() && count_of(t->second).value ? 1 : 0;
  }
  return n;
}

int CountEditorModel::invalidCount() const {
  // Only the rows the stocktake still lists: a count typed for an ingredient
  // the service has since taken off the list is not sent, and no row is left
  // to correct it in, so it must not hold the count back from finalizing.
  int n = 0;
  for (const auto& l : lines_) {
    const auto t = texts_.find(l.id);
    n += t != texts_.end() && !count_of(t->second).usable() ? 1 : 0;
  }
  return n;
}

double CountEditorModel::netValue() const {
  double v = 0;
  for (const auto& l : lines_) {
    const auto t = texts_.find(l.id);
    if (t == texts_.end() || !l.unit_cost) continue;
    // Shortages and surpluses offset each other: 2 missing at 500 and 1 too many at 300 give -1000
    // + 300 = -700. Rows without a count or a unit cost add nothing, so 0 can also mean that
    // nothing could be valued yet.
    if (const auto c = count_of(t->second).value) v += (*c - l.book) * *l.unit_cost;
  }
  return v;
}

QStringList CountEditorModel::missingReasons() const {
  QStringList out;
  for (const auto& l : lines_) {
    const auto t = texts_.find(l.id);
    if (t == texts_.end()) continue;
    const auto c = count_of(t->second).value;
    // Returns names for display, and finalize() stops while there are any. A row with an invalid
    // count has no value to flag and is not listed here; invalidCount() holds it back instead.
    if (c && flagged(l, *c) && !reasons_.contains(l.id)) out.push_back(cq(l.name));
  }
  return out;
}

// ---- variance report -------------------------------------------------------------------------------------

VarianceModel::VarianceModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "name", "category", "book", "opening", "moved", "counted", "variance", "varianceTone", "value", "reason",
             "flagged", "negative"},
            "id") {}

void VarianceModel::setStocktakeId(const QString& id) {
  if (id.toStdString() == id_) return;
  id_ = id.toStdString();
  // Dropped and announced before the new read starts, so the figures of one stocktake are not
  // shown under another's id.
  report_.reset();
  emit reportChanged();
  subject_changed();  // another report: the last one no longer stands in while it loads or fails
}

void VarianceModel::retry() {
  if (attached() && !id_.empty()) container()->invalidate(varianceReportProvider, id_);
}

void VarianceModel::reload() {
  if (id_.empty()) return;
  watch(varianceReportProvider, id_, [this](const AsyncValue<api::VarianceReport>& v) {
    if (!v.has_value()) return;
    // Differences, values and flags are taken from the report as the service gives them and not
    // worked out again as in the editor, so a finalized count keeps its own figures.
    report_ = *v.value;
    const DashFormat f = container()->read(formatProvider);
    const std::string dash = "\xe2\x80\x94";
    std::vector<QVariantMap> out;
    // Every row in the service's order; one not counted shows dashes.
    for (const auto& r : report_->rows) {
      // The 0 only stands in for the comparison in the tone below, where a missing variance is
      // tested first. A variance of -2 is shown as danger, 3 as success, and 0 gets no tone.
      const double diff = r.variance.value_or(0);
      out.push_back({{"id", cq(r.org_ingredient_id)},
                     {"name", cq(r.ingredient_name)},
                     {"category", cq(r.category_name)},
                     {"book", cq(qty_with_unit(f, r.book_qty, r.unit))},
                     {"moved", moved_since_start(r.book_qty, r.opening_qty)},
                     {"opening", cq(f.fmt_number(r.opening_qty))},
                     {"counted", r.counted_qty ? cq(f.fmt_number(*r.counted_qty)) : cq(dash)},
                     {"variance", r.variance ? cq(signed_qty_with_unit(f, *r.variance, r.unit)) : cq(dash)},
                     {"varianceTone", !r.variance || diff == 0 ? QString() : diff < 0 ? QString("danger") : QString("success")},
                     {"value", cq(r.variance_value ? f.fmt_money(static_cast<double>(*r.variance_value)) : dash)},
                     {"reason", r.variance_reason ? reason_label(*this, *r.variance_reason) : cq(dash)},
                     {"flagged", r.is_flagged},
                     {"negative", r.variance_value.value_or(0) < 0}});
    }
    rows_.setRows(std::move(out));
    emit_once_read(&VarianceModel::reportChanged);
  });
}

}  // namespace palvo::app::inventory
