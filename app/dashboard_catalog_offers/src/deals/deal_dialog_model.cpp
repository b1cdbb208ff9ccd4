/*
 * Holds the draft of one deal and carries it from the stored copy through the form's edits to the
 * server. setDealId() starts from an empty draft, the deals read in reload() fills it, and the
 * setters change it through edit(), which also tells the view. The view's lists are computed from
 * the draft together with the menu and branch reads. save() validates, then sends the deal first
 * and its branch overrides after it, as they need the deal's id.
 */
#include "deal_dialog_model.h"

#include "combos/window_rows.h"
#include "deals_page_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"

#include <cmath>

namespace palvo::app::offers {

namespace {

// What a saved deal changes: its lists, the combos' settings and the reports that read deals.
const Invalidates kDealPrefixes = {"/combos", "/deals", "/settings/combos", "/reports/bundles", "/menu-items", "/costing"};

// The same words setBranch() reads back from the view.
const char* state_name(BranchState s) {
  return s == BranchState::On ? "on" : s == BranchState::Off ? "off" : "inherit";
}

}  // namespace

// The id is set before the reads are asked for again, because the deals callback uses it to find
// its copy. The empty draft clears the previous deal's values at once; a stored deal fills the
// form when its read arrives.
void DealDialogModel::setDealId(const QString& id) {
  id_ = id.toStdString();
  forget_copy();
  show_errors_ = false;
  sort_ = 0;
  clear_edited();
  restart_steps();
  fill(nullptr);
  refresh_reads();
}

void DealDialogModel::setKind(const QString& s) {
  // The other kind's fields stay as typed, so switching back restores them.
  edit([&](DealDraft& d) { d.kind = s == QLatin1String("buy_get") ? "buy_get" : "n_for_price"; });
}

// The setters' way into the draft: it checks the edit right once for them all, marks the form as
// edited so typed changes are known, and emits the signal that makes the view read its lists
// again.
void DealDialogModel::edit(const std::function<void(DealDraft&)>& change) {
  if (!canEdit()) return;
  change(v_);
  mark_edited();
  emit formChanged();
}

// Changes one entry in the reward pool or the main pool. The index comes from the view and may be
// out of date, so one outside the list changes no entry.
void DealDialogModel::edit_entry(bool reward, int index, const std::function<void(PoolEntryDraft&)>& change) {
  edit([&](DealDraft& d) {
    auto& list = reward ? d.reward_pool : d.pool;
    if (index >= 0 && static_cast<size_t>(index) < list.size()) change(list[static_cast<size_t>(index)]);
  });
}

void DealDialogModel::addEntry(bool reward, const QString& target) {
  const PoolTarget t = target == QLatin1String("category") ? PoolTarget::Category : PoolTarget::Item;
  edit([&](DealDraft& d) { (reward ? d.reward_pool : d.pool).push_back(PoolEntryDraft::empty(t)); });
}

void DealDialogModel::removeEntry(bool reward, int index) {
  edit([&](DealDraft& d) {
    auto& list = reward ? d.reward_pool : d.pool;
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list.erase(list.begin() + index);
  });
}

void DealDialogModel::setEntryTarget(bool reward, int index, const QString& target) {
  edit_entry(reward, index, [&](PoolEntryDraft& e) {
    e.target = target == QLatin1String("category") ? PoolTarget::Category : PoolTarget::Item;
    // An item id means nothing as a category id, nor a size label under a new target, so the entry
    // starts blank after a switch.
    e.menu_item_id.clear();
    e.category_id.clear();
    e.size_label.clear();
  });
}

void DealDialogModel::setEntryId(bool reward, int index, const QString& id) {
  edit_entry(reward, index, [&](PoolEntryDraft& e) {
    (e.target == PoolTarget::Item ? e.menu_item_id : e.category_id) = id.toStdString();
    // The size was picked from the former target's labels, which the new one may not have.
    e.size_label.clear();
  });
}

void DealDialogModel::setEntrySize(bool reward, int index, const QString& label) {
  edit_entry(reward, index, [&](PoolEntryDraft& e) { e.size_label = label.toStdString(); });
}

void DealDialogModel::setBranch(const QString& branchId, const QString& state) {
  // Any word other than "on" or "off" counts as inherit, which means no override for that branch.
  const BranchState s = state == QLatin1String("on")    ? BranchState::On
                        : state == QLatin1String("off") ? BranchState::Off
                                                        : BranchState::Inherit;
  edit([&](DealDraft& d) { d.set_branch(branchId.toStdString(), s); });
}

// Builds one card per pool entry. The errors are matched by position and may be fewer than the
// entries, in which case the rest show none.
QVariantList DealDialogModel::entries(const std::vector<PoolEntryDraft>& list, const std::vector<std::string>& errors) const {
  QVariantList out;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    // An entry may be held to one size when its item or category comes in two or more.
    std::vector<std::string> labels;
    if (e.target == PoolTarget::Category) {
      if (!e.category_id.empty()) labels = menu_.category_size_labels(e.category_id);
    } else if (const ItemOption* item = menu_.item(e.menu_item_id)) {
      for (const auto& sz : item->sizes) labels.push_back(sz.label);
    }
    QVariantList sizes;
    // An item with the single size "one_size" gets no options at all, while one with small and
    // large gets three: any size, small, large. The empty value stands for any size, matching the
    // cleared size_label of a fresh choice.
    if (labels.size() >= 2) {
      sizes.push_back(QVariantMap{{"value", QString()}, {"label", qtext("deals.pool.anySize")}});
      for (const auto& l : labels)
        sizes.push_back(QVariantMap{{"value", q(l)}, {"label", l == "one_size" ? qtext("combos.oneSize") : q(l)}});
    }
    out.push_back(QVariantMap{{"key", q(e.local_key)},
                              {"target", QString::fromLatin1(e.target == PoolTarget::Item ? "item" : "category")},
                              {"targetId", q(e.target_id())},
                              {"sizeLabel", q(e.size_label)},
                              {"sizeOptions", sizes},
                              {"error", i < errors.size() ? err(errors[i]) : QString()}});
  }
  return out;
}

QVariantList DealDialogModel::branches() const {
  QVariantList out;
  for (const auto& b : branch_list_) {
    // Branches that are not selling are left out of the view, but an override the draft holds for
    // one stays in the draft.
    if (!b.selling()) continue;
    out.push_back(QVariantMap{{"id", q(b.id)}, {"name", q(b.name)}, {"state", QString::fromLatin1(state_name(v_.branch(b.id)))}});
  }
  return out;
}

QVariantList DealDialogModel::windowRows() const {
  // The window errors come as text keys and are translated here, and appear just after a refused
  // save.
  return window_rows(v_.windows, show_errors_, [this](const std::string& key) { return qtext(key); });
}

QVariantList DealDialogModel::branchOptions() const {
  QVariantList out;
  for (const auto& b : branch_list_)
    if (b.selling()) out.push_back(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  return out;
}

void DealDialogModel::removeWindow(int index) {
  edit([index](DealDraft& d) {
    if (index >= 0 && static_cast<size_t>(index) < d.windows.size()) d.windows.erase(d.windows.begin() + index);
  });
}

void DealDialogModel::setWindowField(int index, const QString& field, const QVariant& value) {
  // The index and field are checked in change_window(), so nothing is checked here.
  edit([&](DealDraft& d) { change_window(d.windows, index, field, value); });
}

QString DealDialogModel::fieldError(const QString& field) const {
  const DealErrors e = shown_errors();
  const std::string f = field.toStdString();
  if (f == "name") return err(e.name);
  if (f == "qty") return err(e.qty);
  if (f == "price") return err(e.price);
  if (f == "getQty") return err(e.get_qty);
  if (f == "getPercent") return err(e.get_percent);
  if (f == "maxPerOrder") return err(e.max_per_order);
  return {};
}

QVariantMap DealDialogModel::fieldErrors() const {
  QVariantMap out;
  // Just the fields with an error get a key, so an empty map means that no field has one to show.
  for (const char* f : {"name", "qty", "price", "getQty", "getPercent", "maxPerOrder"}) {
    if (const QString e = fieldError(f); !e.isEmpty()) out.insert(f, e);
  }
  return out;
}

QString DealDialogModel::rulePreview() const {
  if (!attached()) return {};
  // As typed: a fraction reads as itself, a blank or 0 count falls back, and a
  // price the field refuses (not a number, below nothing) shows as missing
  // rather than as 0 or as the refused figure.
  const auto number_or = [](const std::string& t, double fallback) {
    const double x = typed_number(t);
    return std::isfinite(x) && x != 0 ? x : fallback;
  };
  DealRuleFigures r;
  r.kind = v_.kind;
  // A blank count reads as 0, a blank number given as 1 and a blank percentage as 100, which makes
  // the given items free. A typed 1.5 stays 1.5.
  r.count = number_or(v_.qty, 0);
  const auto price = money_in(v_.price);
  // A negative amount becomes NaN, which the rule text can tell from a real figure; no amount at
  // all becomes 0.
  r.price = price && *price < 0 ? std::nan("") : price.value_or(0);
  r.given = number_or(v_.get_qty, 1);
  r.percent_off = number_or(v_.get_percent, 100);
  const DashFormat format = container()->read(formatProvider);
  return q(deal_rule_text([this](const std::string& key, const Json& args) { return text(key, args); }, format, r));
}

void DealDialogModel::fill(const api::DealRule* deal) {
  v_ = deal ? DealDraft::from_wire(*deal) : DealDraft::empty();
  // The baseline for save(): overrides are sent as the difference between this copy and the draft,
  // so it must be taken whenever the draft is replaced.
  initial_branches_ = v_.branches;
  emit_once_read(&DealDialogModel::formChanged);
}

// Runs when either the categories or the items arrive, in any order, with whatever the other has
// given so far. The form is signalled too, because the size choices of the pool entries come from
// the menu built here.
void DealDialogModel::rebuild_options() {
  menu_ = MenuOptions::build(items_, categories_, lang());
  const DashFormat format = container()->read(formatProvider);
  item_options_.clear();
  category_options_.clear();
  for (const auto& [id, name] : menu_.categories) category_options_.push_back(QVariantMap{{"value", q(id)}, {"label", q(name)}});
  for (const auto& i : menu_.items) {
    // The hint is the price of the cheapest size; an item without one shows a dash.
    const SizeOption* first = i.cheapest();
    item_options_.push_back(QVariantMap{
        {"value", q(i.id)},
        {"label", q(i.name)},
        {"hint", first ? q(format.fmt_money(static_cast<double>(first->price))) : QStringLiteral("—")},
        {"description", q(i.category_id ? menu_.category_name(*i.category_id).value_or("") : std::string())}});
  }
  emit_once_read(&DealDialogModel::optionsChanged);
  emit_once_read(&DealDialogModel::formChanged);
}

void DealDialogModel::reload() {
  if (org().empty()) return;
  follow(offersCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    categories_ = *v.value;
    rebuild_options();
  });
  follow(offersMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItemFull>>& v) {
    if (!v.has_value()) return;
    items_ = *v.value;
    rebuild_options();
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // A read may succeed and still hold no list; the branches known before are then kept.
    if (!v.has_value() || !*v.value) return;
    branch_list_ = **v.value;
    emit_once_read(&DealDialogModel::formChanged);
  });
  // A newer stored copy of the deal replaces the form, typed changes included.
  follow(dealsProvider, std::string(), [this](const AsyncValue<std::vector<api::DealRule>>& v) {
    // A value that is still being refreshed may be the old copy, so the form waits for the settled
    // one.
    if (!v.has_value() || v.is_loading()) return;
    // Counted before the return for new deals, since save() needs the number to place a new deal.
    deal_count_ = v.value->size();
    if (isNew()) return;
    // Without a fresher copy the form is left alone, typed changes included. With one, sort_ is
    // taken from it as well, so that an update keeps the deal's place.
    if (const auto* d = fresher_copy(*v.value, id_)) {
      sort_ = d->sort;
      show_errors_ = false;
      clear_edited();
      restart_steps();
      fill(d);
    }
  });
}

// A second press while a save is running does nothing, which keeps a new deal from being created
// twice.
void DealDialogModel::save() {
  if (saving() || !attached() || !canEdit()) return;
  if (!validate_deal(v_).empty()) {
    // From here on the errors show in the form as it is edited, until a deal is set or a fresher
    // copy fills it.
    show_errors_ = true;
    emit formChanged();
    return;
  }
  // After a failed save the deal is sent again, as an update once it was
  // created (its id is kept), with every override change from the branches as
  // they were when the form was filled: what was typed since is not skipped.
  restart_steps();
  // Fixed before the steps run: the first step sets id_, after which isNew() could no longer tell
  // which notice to show.
  const bool created = isNew();
  // With four deals stored, a new one gets sort 4; an existing deal keeps its own.
  const int64_t sort = created ? static_cast<int64_t>(deal_count_) : sort_;
  const auto body = api::DealWrite::from_json(v_.to_wire(sort));
  std::vector<Step> steps;
  steps.push_back({"deal",
                   [this, body] {
                     auto& menu = api().menu();
                     // Asked when the step runs, not when it is built, so the id kept from an
                     // earlier attempt turns the create into an update.
                     auto call = isNew() ? menu.create_deal(body) : menu.update_deal(body, id_);
                     // The answer may come after the dialog closed.
                     return call.then([this, g = guard()](const api::DealRule& saved) {
                       if (g.alive()) {
                         id_ = saved.id;
                         sort_ = saved.sort;
                       }
                       return Done{};
                     });
                   },
                   kDealPrefixes});
  // One step per changed branch. The steps read id_ when they run, so they must come after the
  // deal's step, which sets it for a new deal.
  for (const auto& change : branch_changes(initial_branches_, v_.branches)) {
    steps.push_back({"branch:" + change.branch_id,
                     [this, change] {
                       // A change with a value writes the override, on or off; one without a value
                       // deletes it, and the branch inherits again.
                       if (change.is_active) {
                         return api().menu().put_deal_branch({.is_active = *change.is_active}, id_, change.branch_id);
                       }
                       return api().menu().delete_deal_branch(id_, change.branch_id);
                     },
                     kDealPrefixes});
  }
  run_steps(
      std::move(steps),
      [this] {
        // Moved forward just when all steps are through. After a failure partway the old baseline
        // stays, so the next save sends every override change again, those that had succeeded too.
        initial_branches_ = v_.branches;
        emit saved();
      },
      WriteNotice{created ? "deals.created" : "common.savedChanges"});
}

}  // namespace palvo::app::offers
