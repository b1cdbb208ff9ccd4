// The combo editor's slots editor: the cards it shows and the changes it makes
// to the draft. Every change hands the whole new draft to the editor, which
// refreshes the price check.
#include "combos/combo_editor_model.h"
#include "palvo/numbers.h"
#include "palvo/app/kit/kit_inputs.h"
#include "combos/window_rows.h"
#include "deals/deals_page_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::offers {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Indexes reach the edit methods as plain ints, and one that is negative or past the end makes the
// edit change nothing.
bool valid_index(size_t size, int i) {
  return i >= 0 && static_cast<size_t>(i) < size;
}

}  // namespace

ComboEditorModel::ComboEditorModel(QObject* parent) : FormModel(parent) {
  use_failure_words(combo_save_error_text);
  // Draft, errors and options all lead to slotsChanged, so the cards are rebuilt through one
  // signal whichever of them moved.
  connect(this, &ComboEditorModel::draftChanged, this, &ComboEditorModel::slotsChanged);
  connect(this, &ComboEditorModel::errorsShown, this, &ComboEditorModel::slotsChanged);
  connect(this, &ComboEditorModel::optionsChanged, this, &ComboEditorModel::slotsChanged);
  // Must exist before slotsChanged is connected to refresh_slot_models, which uses it without a
  // null check.
  slot_model_ = new KeyedCards(this);
  connect(this, &ComboEditorModel::slotsChanged, this, &ComboEditorModel::refresh_slot_models);
  connect(this, &ScreenModel::languageChanged, this, &ComboEditorModel::refresh_slot_models);
  // The price check's rows are worded when the answer comes: another
  // language words the answer shown again (the draft, and so the question,
  // may not have changed).
  connect(this, &ScreenModel::languageChanged, this, [this] {
    // Both tests matter: there must be an answer to word again, and it must be the state on show,
    // so that a language change does not bring an old answer back over another state.
    if (econ_shown_ && econ_state_ == "ready") show_economics(*econ_shown_);
  });
}

// Follows the three sources behind the pickers. Categories and items arrive separately and in no
// fixed order, so each stores its part and runs rebuild with whatever the other holds at that
// moment. Branches do not enter menu_ and only announce new options.
void ComboEditorModel::follow_options() {
  if (org().empty()) return;
  // The callbacks below capture this lambda by value because they can run after follow_options has
  // returned, when a reference to it would be dangling.
  auto rebuild = [this] {
    menu_ = MenuOptions::build(items_, categories_, lang());
    const DashFormat format = container()->read(formatProvider);
    // rebuild runs again with each new value, so the lists are emptied first or their rows would
    // double.
    item_options_.clear();
    category_options_.clear();
    for (const auto& [id, name] : menu_.categories)
      category_options_.push_back(QVariantMap{{"value", qs(id)}, {"label", qs(name)}});
    for (const auto& i : menu_.items) {
      const SizeOption* cheapest = i.cheapest();
      item_options_.push_back(QVariantMap{
          {"value", qs(i.id)},
          {"label", qs(i.name)},
          {"hint", cheapest ? qs(format.fmt_money(static_cast<double>(cheapest->price))) : QStringLiteral("—")},
          {"description", qs(i.category_id ? menu_.category_name(*i.category_id).value_or("") : std::string())}});
    }
    emit optionsChanged();
  };
  follow(offersCategoriesProvider, org(), [this, rebuild](const AsyncValue<std::vector<api::Category>>& v) {
    // An update without a value, such as one still loading, leaves the options already on screen
    // in place.
    if (!v.has_value()) return;
    categories_ = *v.value;
    rebuild();
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Two layers are checked: whether the provider has a value, and whether that value holds a
    // list.
    if (!v.has_value() || !*v.value) return;
    branch_options_.clear();
    for (const auto& b : **v.value)
      if (b.selling()) branch_options_.push_back(QVariantMap{{"value", qs(b.id)}, {"label", qs(b.name)}});
    emit optionsChanged();
  });
  follow(offersMenuItemsProvider, org(), [this, rebuild](const AsyncValue<std::vector<api::MenuItemFull>>& v) {
    if (!v.has_value()) return;
    items_ = *v.value;
    rebuild();
  });
}

// Only the shown name is translated. Drafts and option values keep the raw label, which is what
// sizes are matched by.
QString ComboEditorModel::sizeName(const std::string& label) const {
  return label == "one_size" ? qtext("combos.oneSize") : qs(label);
}

// The size part of a choice: the labels it may be sold in, the included one
// (the cheapest unless chosen) and an extra box for each other size, whose
// placeholder tells what a blank extra charges (the price difference).
QVariantMap ComboEditorModel::choice_sizes(const ChoiceDraft& ch, const ChoiceErrors& ce, const DashFormat* format) const {
  // item stays null for a category, for an empty id and for an item the menu does not know, and
  // each later use allows for that.
  const ItemOption* item = ch.target == ChoiceTarget::Item ? menu_.item(ch.menu_item_id) : nullptr;
  std::vector<std::string> labels;
  if (item) {
    for (const auto& s : item->sizes) labels.push_back(s.label);
  } else if (ch.target == ChoiceTarget::Category && !ch.category_id.empty()) {
    labels = menu_.category_size_labels(ch.category_id);
  }
  std::string included = ch.included_size_label;
  // Resolves a blank to the cheapest size, for items only. A category has no single cheapest size,
  // so its included label stays blank and each of its sizes gets an extra box.
  if (included.empty() && item && item->cheapest()) included = item->cheapest()->label;
  QVariantList included_options{QVariantMap{{"value", QString()}, {"label", qtext("combos.choice.cheapest")}}};
  for (const auto& l : labels) included_options.push_back(QVariantMap{{"value", qs(l)}, {"label", sizeName(l)}});
  // May be null even for a known item, when the stored label is no longer among its sizes; the
  // placeholder then stays the general one.
  const SizeOption* included_size = item ? item->size(included) : nullptr;
  QVariantList extras;
  for (const auto& l : labels) {
    if (l == included) continue;
    // Extras are looked up by label because their order in the draft changes as they are retyped.
    std::string typed;
    for (const auto& [label, text] : ch.size_surcharges)
      if (label == l) typed = text;
    const SizeOption* size = item ? item->size(l) : nullptr;
    QString placeholder = qtext("combos.choice.difference");
    if (size && included_size && format) {
      // A size cheaper than the included one earns no refund: with prices 4000 and 5500, including
      // the smaller gives 1500 for the larger, and including the larger gives 0 for the smaller.
      const double diff = static_cast<double>(std::max<int64_t>(0, size->price - included_size->price));
      placeholder = qtext("combos.choice.differenceAmount",
                          Json::object().add("amount", format->fmt_money(diff, no_currency())));
    }
    // Unreadable text is marked while it is being typed. A negative amount reads as a finite
    // number, so it is marked only through bad_sizes, once errors are shown.
    const auto read = money_in(typed);
    extras.push_back(QVariantMap{{"label", qs(l)},
                                 {"display", sizeName(l)},
                                 {"text", qs(typed)},
                                 {"placeholder", placeholder},
                                 {"invalid", ce.bad_sizes.count(l) > 0 || (read && !std::isfinite(*read))}});
  }
  // "included" carries the draft's own label and not the resolved one, so a blank selects the
  // "cheapest" entry. A categoryCount of -1 means that no category is chosen, which differs from
  // 0, a category without items.
  return QVariantMap{{"sizeLabels", static_cast<int>(labels.size())},
                     {"included", qs(ch.included_size_label)},
                     {"includedOptions", included_options},
                     {"extras", extras},
                     {"inactive", item != nullptr && !item->active},
                     {"categoryCount", ch.target == ChoiceTarget::Category && !ch.category_id.empty()
                                           ? static_cast<int>(menu_.items_of_category(ch.category_id).size())
                                           : -1}};
}

// Builds the cards from scratch out of the draft, the menu and the errors, and changes none of
// them. Typed texts go out as they are, so a box shows what the user wrote even when it does not
// read as a number.
QVariantList ComboEditorModel::slotCards() const {
  std::optional<DashFormat> format;
  // Before the model is attached there is no container to read a format from, and choice_sizes
  // then leaves amounts out of its placeholders.
  if (attached()) format = container()->read(formatProvider);
  // Until errors are to be shown this stays an empty result. Its lists are then shorter than the
  // draft's, which is why each lookup by index below has a fallback.
  const ComboErrors errors = show_errors_ ? validate_combo(draft_) : ComboErrors{};
  // An empty key means no error and must not be looked up as a text.
  auto err = [this](const std::string& key) { return key.empty() ? QString() : qtext(key); };
  QVariantList out;
  const auto& list = draft_.slots_;
  for (size_t i = 0; i < list.size(); ++i) {
    const SlotDraft& s = list[i];
    const SlotErrors se = i < errors.slot_errors.size() ? errors.slot_errors[i] : SlotErrors{};
    // The title and the picks as the customer will be asked.
    std::string trimmed = s.name;
    // A name of blanks alone is emptied here, as erase runs to the end when nothing else is found.
    // The next line then computes npos + 1, which is 0, and erases nothing.
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    const QString title = trimmed.empty()
                              ? qtext("combos.slots.slotN", Json::object().add("n", static_cast<int64_t>(i + 1)))
                              : qs(trimmed);
    const double lo = typed_number(s.min), hi = typed_number(s.max);
    QString picks;
    // Counts that differ or do not read are shown as a range in the user's own text, with 0 for an
    // empty box: min "1" and max "3" fill the range wording with 1 and 3.
    if (std::isnan(lo) || std::isnan(hi) || lo != hi) {
      picks = qtext("combos.slots.pickRange", Json::object()
                                                  .add("min", s.min.empty() ? std::string("0") : s.min)
                                                  .add("max", s.max.empty() ? std::string("0") : s.max));
    } else {
      // A count with a fraction is shown as typed in value ("Pick 2.5"), never
      // cut to a whole one; the field itself says that it must be whole.
      const Json count = std::isinf(lo)            ? Json(0)
                         : lo == std::trunc(lo) ? Json(palvo::numbers::whole_number<int64_t>(lo, palvo::numbers::Round::TowardZero))
                                                : Json(lo);
      picks = qtext("combos.slots.pickExactly", Json::object().add("count", count));
    }
    // The default may be any item the choices offer, each once, first place kept.
    QVariantList defaults{QVariantMap{{"value", QString()}, {"label", qtext("combos.slots.defaultFirst")}}};
    std::set<std::string> seen;
    // Skips items the menu does not know and those already listed. A cola chosen directly and
    // again through its category appears once, where it came first.
    auto offer = [&](const ItemOption* item) {
      if (!item || !seen.insert(item->id).second) return;
      defaults.push_back(QVariantMap{{"value", qs(item->id)}, {"label", qs(item->name)}});
    };
    QVariantList choices;
    for (size_t c = 0; c < s.choices.size(); ++c) {
      const ChoiceDraft& ch = s.choices[c];
      // The errors were collected in the order of the choices, so the same index belongs to the
      // same choice.
      const ChoiceErrors ce = c < se.choice_errors.size() ? se.choice_errors[c] : ChoiceErrors{};
      if (ch.target == ChoiceTarget::Item) {
        offer(menu_.item(ch.menu_item_id));
      } else if (!ch.category_id.empty()) {
        for (const auto* item : menu_.items_of_category(ch.category_id)) offer(item);
      }
      QVariantMap row = choice_sizes(ch, ce, format ? &*format : nullptr);
      // The row joins the size part to the choice's own fields. "missing" waits until item options
      // are there; otherwise every chosen item would be flagged while the menu is still loading.
      row.insert({{"key", qs(ch.local_key)},
                  {"target", QString::fromLatin1(ch.target == ChoiceTarget::Item ? "item" : "category")},
                  {"targetId", qs(ch.target_id())},
                  {"surcharge", qs(ch.surcharge)},
                  {"targetError", err(ce.target)},
                  {"surchargeError", err(ce.surcharge)},
                  // An item that is no longer offered keeps its id but is flagged.
                  {"missing", ch.target == ChoiceTarget::Item && !ch.menu_item_id.empty() && !item_options_.isEmpty() &&
                                  menu_.item(ch.menu_item_id) == nullptr}});
      choices.push_back(row);
    }
    // The default's size, offered when the default item comes in two sizes or more.
    QVariantList default_sizes;
    // With a single size there is nothing to pick, so the list stays empty. The blank entry placed
    // first stands for the included size.
    if (const ItemOption* d = menu_.item(s.default_item_id); d && d->sizes.size() >= 2) {
      default_sizes.push_back(QVariantMap{{"value", QString()}, {"label", qtext("combos.slots.includedSize")}});
      for (const auto& sz : d->sizes) default_sizes.push_back(QVariantMap{{"value", qs(sz.label)}, {"label", sizeName(sz.label)}});
    }
    // min and max share one message line, where the message for min comes first, but each box has
    // its own invalid flag, so both can be marked at once.
    out.push_back(QVariantMap{{"key", qs(s.local_key)},
                              {"title", title},
                              {"picks", picks},
                              {"name", qs(s.name)},
                              {"nameAr", qs(s.name_ar)},
                              {"min", qs(s.min)},
                              {"max", qs(s.max)},
                              {"optional", typed_number(s.min) == 0},
                              {"nameError", err(se.name)},
                              {"countError", err(se.min.empty() ? se.max : se.min)},
                              {"minInvalid", !se.min.empty()},
                              {"maxInvalid", !se.max.empty()},
                              {"choicesError", err(se.choices)},
                              {"defaultError", err(se.default_item)},
                              {"defaultItemId", qs(s.default_item_id)},
                              {"defaultOptions", defaults},
                              {"defaultSizeLabel", qs(s.default_size_label)},
                              {"defaultSizeOptions", default_sizes},
                              {"choices", choices}});
  }
  return out;
}

// Makes the model at the first request for a key and returns the same one afterwards, so it does
// not matter whether a card or refresh_slot_models asks first. The reference into choice_models_
// is what stores the new model.
KeyedCards* ComboEditorModel::choiceModel(const QString& slotKey) {
  KeyedCards*& model = choice_models_[slotKey];
  if (model == nullptr) model = new KeyedCards(this);
  return model;
}

// Both levels are filled from one slotCards result, so the cards and their choices describe the
// same draft. The slot's local key joins them.
void ComboEditorModel::refresh_slot_models() {
  const QVariantList cards = slotCards();
  // The choices first: a card made for a new slot finds its choices there.
  for (const QVariant& card : cards) {
    const QVariantMap c = card.toMap();
    choiceModel(c.value(QStringLiteral("key")).toString())->setEntries(c.value(QStringLiteral("choices")).toList());
  }
  slot_model_->setEntries(cards);
}

// Gives just the error about the list as a whole, that a combo needs at least one slot. Errors
// inside a slot are on its card.
QString ComboEditorModel::slotListError() const {
  if (!show_errors_) return {};
  const std::string key = validate_combo(draft_).slots_;
  return key.empty() ? QString() : qtext(key);
}

// The common path of the slot and choice edits: check the right to edit, copy the draft, change
// the copy and hand it to set_draft. The change runs before this returns, so callers may capture
// their arguments by reference. The copy keeps the local keys, so untouched slots still match
// their cards.
void ComboEditorModel::edit_slots(const std::function<void(std::vector<SlotDraft>&)>& change) {
  if (!canEdit()) return;
  ComboDraft next = draft_;
  change(next.slots_);
  set_draft(std::move(next));
}

void ComboEditorModel::addSlot() {
  // The new slot asks for exactly one pick and already has one blank item choice, so the user has
  // a row to fill in.
  edit_slots([](std::vector<SlotDraft>& list) { list.push_back(SlotDraft::empty()); });
}

void ComboEditorModel::removeSlot(int slot) {
  edit_slots([slot](std::vector<SlotDraft>& list) {
    if (valid_index(list.size(), slot)) list.erase(list.begin() + slot);
  });
}

void ComboEditorModel::moveSlot(int slot, int to) {
  edit_slots([slot, to](std::vector<SlotDraft>& list) {
    // to must be an existing place, and it is the place the slot has after the move.
    if (!valid_index(list.size(), slot) || !valid_index(list.size(), to) || slot == to) return;
    SlotDraft moved = std::move(list[static_cast<size_t>(slot)]);
    list.erase(list.begin() + slot);
    // The insertion comes after the removal, so to needs no adjustment: moving 0 to 2 in A, B, C
    // leaves B, C, then gives B, C, A. The last place equals the shortened list's end, which
    // insert accepts.
    list.insert(list.begin() + to, std::move(moved));
  });
}

// Writes one text field, chosen by name. A field name not listed here leaves the slot as it was.
void ComboEditorModel::setSlotField(int slot, const QString& field, const QString& text) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    if (!valid_index(list.size(), slot)) return;
    SlotDraft& s = list[static_cast<size_t>(slot)];
    const std::string v = text.toStdString();
    if (field == QLatin1String("name")) s.name = v;
    else if (field == QLatin1String("nameAr")) s.name_ar = v;
    // Counts typed in Arabic-Indic digits are kept in Latin ones, as the box shows them.
    else if (field == QLatin1String("min")) s.min = ::palvo::kit::latinDigits(text).toStdString();
    else if (field == QLatin1String("max")) s.max = ::palvo::kit::latinDigits(text).toStdString();
    else if (field == QLatin1String("defaultSizeLabel")) s.default_size_label = v;
    else if (field == QLatin1String("defaultItemId")) {
      s.default_item_id = v;
      // The size label belonged to the former default item and may not exist on the new one.
      s.default_size_label.clear();
    }
  });
}

void ComboEditorModel::addChoice(int slot, const QString& target) {
  // Any word other than "category" means an item.
  const ChoiceTarget t = target == QLatin1String("category") ? ChoiceTarget::Category : ChoiceTarget::Item;
  edit_slots([&](std::vector<SlotDraft>& list) {
    if (valid_index(list.size(), slot)) list[static_cast<size_t>(slot)].choices.push_back(ChoiceDraft::empty(t));
  });
}

void ComboEditorModel::removeChoice(int slot, int choice) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    if (!valid_index(list.size(), slot)) return;
    auto& choices = list[static_cast<size_t>(slot)].choices;
    // The last choice may be removed too; validation then reports noChoices for the slot.
    if (valid_index(choices.size(), choice)) choices.erase(choices.begin() + choice);
  });
}

namespace {
// Runs f on the one choice meant, and only if both indexes exist. The slot is checked first
// because the second check needs its list of choices.
template <typename F>
void with_choice(std::vector<SlotDraft>& list, int slot, int choice, F f) {
  if (!valid_index(list.size(), slot)) return;
  auto& choices = list[static_cast<size_t>(slot)].choices;
  if (valid_index(choices.size(), choice)) f(choices[static_cast<size_t>(choice)]);
}
}  // namespace

void ComboEditorModel::setChoiceTarget(int slot, int choice, const QString& target) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    with_choice(list, slot, choice, [&](ChoiceDraft& c) {
      c.target = target == QLatin1String("category") ? ChoiceTarget::Category : ChoiceTarget::Item;
      // The ids and size labels belong to the former target and mean nothing for the new one. The
      // choice's own surcharge does not depend on the target and stays.
      c.menu_item_id.clear();
      c.category_id.clear();
      c.included_size_label.clear();
      c.size_surcharges.clear();
    });
  });
}

void ComboEditorModel::setChoiceId(int slot, int choice, const QString& id) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    // The current target decides which id is written, so setChoiceTarget has to come before this
    // when the kind changes as well.
    with_choice(list, slot, choice, [&](ChoiceDraft& c) {
      (c.target == ChoiceTarget::Item ? c.menu_item_id : c.category_id) = id.toStdString();
      // Another item or category may have other sizes, so the included one and the extras start
      // again from blank.
      c.included_size_label.clear();
      c.size_surcharges.clear();
    });
  });
}

void ComboEditorModel::setChoiceIncludedSize(int slot, int choice, const QString& label) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    with_choice(list, slot, choice, [&](ChoiceDraft& c) {
      c.included_size_label = label.toStdString();
      // The included size has no extra box, so an amount typed for it earlier is taken out;
      // otherwise it would still be sent without being visible.
      c = c.with_size_surcharge(c.included_size_label, "");
    });
  });
}

void ComboEditorModel::setChoiceSizeExtra(int slot, int choice, const QString& label, const QString& text) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    // Blank text removes the entry, and the size goes back to charging the price difference.
    with_choice(list, slot, choice,
                [&](ChoiceDraft& c) { c = c.with_size_surcharge(label.toStdString(), text.toStdString()); });
  });
}

void ComboEditorModel::setChoiceSurcharge(int slot, int choice, const QString& text) {
  edit_slots([&](std::vector<SlotDraft>& list) {
    // Kept as typed, even if unreadable, so that the box does not change under the user; money_in
    // reads it when the draft is checked or sent.
    with_choice(list, slot, choice, [&](ChoiceDraft& c) { c.surcharge = text.toStdString(); });
  });
}

QVariantList ComboEditorModel::windowRows() const {
  return window_rows(draft_.windows, show_errors_, [this](const std::string& key) { return qtext(key); });
}

void ComboEditorModel::addWindow() {
  if (!canEdit()) return;
  ComboDraft next = draft_;
  // A new window covers all seven days with no branch, hours or dates, which passes
  // validate_window as it stands.
  next.windows.push_back(WindowDraft{});
  set_draft(std::move(next));
}

void ComboEditorModel::removeWindow(int index) {
  // The index is checked before the draft is copied, so a wrong one does not reach set_draft at
  // all.
  if (!canEdit() || index < 0 || static_cast<size_t>(index) >= draft_.windows.size()) return;
  ComboDraft next = draft_;
  next.windows.erase(next.windows.begin() + index);
  set_draft(std::move(next));
}

void ComboEditorModel::setWindowField(int index, const QString& field, const QVariant& value) {
  if (!canEdit()) return;
  ComboDraft next = draft_;
  // change_window works on the copy and its result decides whether that copy is taken over; on
  // false the copy is dropped and the draft stays as it was.
  if (change_window(next.windows, index, field, value)) set_draft(std::move(next));
}

}  // namespace palvo::app::offers
