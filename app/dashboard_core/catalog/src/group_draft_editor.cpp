/*
 * Holds the draft of an option group behind a form and saves it. The setters funnel into edit,
 * which refuses without a draft or while locked, and otherwise changes the draft, checks it again
 * and emits draftChanged. Changes to an option's size grid take its blocks, pass them through the
 * pure grid functions and store the result back. The views are built afresh from the draft, the
 * ingredients last taken in and the current errors. Errors appear only once submit has been
 * called; send then saves a copy of the draft and brings newly created option ids back into it.
 */
#include "palvo/app/catalog/group_draft_editor.h"

#include "palvo/app/catalog/ingredient_grid.h"
#include "palvo/app/catalog/menu_trim.h"

#include "palvo/app/catalog/label_model.h"
#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"

#include <set>

namespace palvo::app::menu {

namespace {

// Unknown text falls to adds, the same word that effect() gives without a draft.
GroupEffect effect_from(const QString& v) {
  if (v == "none") return GroupEffect::none;
  if (v == "swaps") return GroupEffect::swaps;
  return GroupEffect::adds;
}

// Reads back the words that pick_word writes, so the two must change together; anything else is
// any.
PickKind pick_from(const QString& v) {
  if (v == "exactlyOne") return PickKind::exactlyOne;
  if (v == "upTo") return PickKind::upTo;
  return PickKind::any;
}

const char* pick_word(PickKind k) {
  switch (k) {
    case PickKind::exactlyOne:
      return "exactlyOne";
    case PickKind::upTo:
      return "upTo";
    case PickKind::any:
      break;
  }
  return "any";
}

QString draft_text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// next_key_ reads settings_, as the parameter has been moved from by then. This needs settings_ to
// be declared before next_key_, because members are initialised in declaration order.
GroupDraftEditor::GroupDraftEditor(GroupEditorSettings settings, QObject* parent)
    : FormModel(parent), settings_(std::move(settings)), next_key_(settings_.first_key) {}

template <typename F>
void GroupDraftEditor::edit(F change) {
  // A refused edit leaves no trace: nothing is marked, checked or signalled.
  if (!draft_ || locked()) return;
  mark_edited();
  change(*draft_);
  // The check runs before the signal, so a view that reads the options on draftChanged finds
  // errors that match the new draft.
  recheck();
  emit draftChanged();
}

// An index outside the options changes none of them, but the pass through edit still marks the
// form as edited and signals.
template <typename F>
void GroupDraftEditor::edit_option(int index, F change) {
  edit([&](GroupDraft& d) {
    if (index >= 0 && static_cast<size_t>(index) < d.options.size()) change(d.options[static_cast<size_t>(index)]);
  });
}

// The change gets the option's current blocks and returns the full new set, which replaces them.
// Sizes and the all-sizes label are fetched once, ahead of the edit.
template <typename F>
void GroupDraftEditor::edit_grid(int option, F change) {
  const std::vector<std::string> sizes = item_sizes();
  const std::string all = all_sizes_text();
  edit_option(option, [&](OptionDraft& o) { o.set_blocks(change(o.current_blocks(sizes, all))); });
}

QString GroupDraftEditor::name() const {
  return draft_ ? draft_text(draft_->name) : QString();
}
void GroupDraftEditor::setName(const QString& v) {
  edit([&](GroupDraft& d) { d.name = v.toStdString(); });
}
QString GroupDraftEditor::nameAr() const {
  return draft_ ? draft_text(draft_->name_ar) : QString();
}
void GroupDraftEditor::setNameAr(const QString& v) {
  edit([&](GroupDraft& d) { d.name_ar = v.toStdString(); });
}
QString GroupDraftEditor::effect() const {
  return draft_ ? effect_name(draft_->effect) : "adds";
}
void GroupDraftEditor::setEffect(const QString& v) {
  edit([&](GroupDraft& d) { d.effect = effect_from(v); });
}
QString GroupDraftEditor::pick() const {
  return draft_ ? pick_word(draft_->pick) : "any";
}
void GroupDraftEditor::setPick(const QString& v) {
  edit([&](GroupDraft& d) { d.pick = pick_from(v); });
}
QString GroupDraftEditor::upTo() const {
  return draft_ ? draft_text(draft_->up_to) : QString();
}
void GroupDraftEditor::setUpTo(const QString& v) {
  std::string digits;
  for (QChar c : v) {
    // Only the digits 0 to 9 pass, so "-3" becomes "3" and "abc" an empty text. The test also
    // guarantees that the code unit fits a char.
    if (c >= '0' && c <= '9') digits += static_cast<char>(c.unicode());
  }
  edit([&](GroupDraft& d) { d.up_to = digits; });
}
QString GroupDraftEditor::swapCategoryId() const {
  return draft_ ? draft_text(draft_->swap_category_id) : QString();
}
void GroupDraftEditor::setSwapCategoryId(const QString& v) {
  edit([&](GroupDraft& d) {
    d.swap_category_id = v.toStdString();
    // Choosing a category makes the group a swap group, whatever its effect was before.
    d.effect = GroupEffect::swaps;
  });
}

// ---- Options ------------------------------------------------------------------------------------

void GroupDraftEditor::addOption() {
  edit([&](GroupDraft& d) {
    // With the prefix "n" and a counter at 3 the key is "n3" and the next one "n4". Removing an
    // option does not lower the counter, so its key is not handed out again; send relies on this
    // when it matches created ids by key. Counting inside the edit means a refused one uses up no
    // number.
    d.options.push_back(OptionDraft::with_lines(settings_.key_prefix + std::to_string(next_key_), {}));
    ++next_key_;
  });
}

void GroupDraftEditor::removeOption(int index) {
  edit([&](GroupDraft& d) {
    // The options behind the removed one move up by one index. Their errors are keyed by index, so
    // they fit again only through the check that edit runs afterwards.
    if (index >= 0 && static_cast<size_t>(index) < d.options.size()) d.options.erase(d.options.begin() + index);
  });
}

void GroupDraftEditor::setOptionField(int index, const QString& field, const QVariant& value) {
  // The field is picked by its name; an unknown name leaves the option as it was.
  edit_option(index, [&](OptionDraft& o) {
    const std::string text = value.toString().toStdString();
    if (field == "name") o.name = text;
    if (field == "nameAr") o.name_ar = text;
    // A price stays as typed (digits in Latin forms), so the save refuses at
    // its field what is no price; cleaned, "-5abc" would have been saved as
    // what was left of it.
    if (field == "price") o.price = clean_decimal(text);
    if (field == "isActive") o.is_active = value.toBool();
    if (field == "swapIngredientId") o.swap_ingredient_id = text;
  });
}

void GroupDraftEditor::setOptionDefault(int index, bool flag) {
  edit([&](GroupDraft& d) {
    // A negative index must stop here, since the cast to size_t would turn it into a huge one.
    if (index >= 0) d.set_default(static_cast<size_t>(index), flag);
  });
}

void GroupDraftEditor::addLine(int option) {
  edit_option(option, [](OptionDraft& o) { o.lines.push_back(OptionLineDraft{}); });
}

void GroupDraftEditor::setLineIngredient(int option, int line, const QString& ingredientId) {
  // Only the ingredient and its unit change. The quantity is not converted: 18 on a line in g
  // stays 18 when the new ingredient is measured in ml.
  edit_option(option, [&](OptionDraft& o) {
    if (line < 0 || static_cast<size_t>(line) >= o.lines.size()) return;
    OptionLineDraft& l = o.lines[static_cast<size_t>(line)];
    l.ingredient_id = ingredientId.toStdString();
    // An ingredient the catalogue does not know keeps the line's unit.
    if (const auto u = unit_of(l.ingredient_id)) l.unit = *u;
  });
}

void GroupDraftEditor::setLineQuantity(int option, int line, const QString& text) {
  edit_option(option, [&](OptionDraft& o) {
    if (line < 0 || static_cast<size_t>(line) >= o.lines.size()) return;
    auto& l = o.lines[static_cast<size_t>(line)];
    // The text is cleaned before it is stored, so "20 g" is kept as "20".
    l = l.copy_with(clean_decimal(text.toStdString()));
  });
}

void GroupDraftEditor::removeLine(int option, int line) {
  edit_option(option, [&](OptionDraft& o) {
    if (line >= 0 && static_cast<size_t>(line) < o.lines.size()) o.lines.erase(o.lines.begin() + line);
  });
}

void GroupDraftEditor::setPerSize(int option, bool on) {
  // The sizes the item has now are the ones the toggle works with.
  const std::vector<std::string> sizes = item_sizes();
  const std::string all = all_sizes_text();
  edit_option(option, [&](OptionDraft& o) { o.toggle_per_size(on, sizes, all); });
}

void GroupDraftEditor::gridSetCell(int option, const QString& blockKey, const QString& ingredientId,
                                   const QString& text) {
  const std::string id = ingredientId.toStdString();
  edit_grid(option, [&](const GridBlocks& blocks) {
    // The unit counts only when the cell has no own line yet, as set_grid_cell leaves the unit of
    // an existing one alone. An ingredient that is not in the list gets "g".
    return set_grid_cell(blocks, blockKey.toStdString(), id, clean_decimal(text.toStdString()),
                         unit_of(id).value_or("g"));
  });
}

void GroupDraftEditor::gridAddRow(int option, const QString& ingredientId) {
  // Nothing picked adds nothing.
  if (ingredientId.isEmpty()) return;
  const std::string id = ingredientId.toStdString();
  // Puts a blank cell in each column that lacks the ingredient, so adding it a second time alters
  // no block.
  edit_grid(option, [&](const GridBlocks& blocks) { return add_grid_row(blocks, id, unit_of(id).value_or("g")); });
}

void GroupDraftEditor::gridRemoveRow(int option, const QString& ingredientId) {
  // The ingredient's own line goes from all columns at once, not from a single one.
  edit_grid(option, [&](const GridBlocks& blocks) { return remove_grid_row(blocks, ingredientId.toStdString()); });
}

void GroupDraftEditor::gridAddLabel(int option, const QString& label) {
  // " Large " becomes "Large". A label of blanks alone returns before the edit, so it does not
  // mark the form as edited.
  const std::string trimmed = menu_trimmed(label.toStdString());
  if (trimmed.empty()) return;
  edit_grid(option, [&](const GridBlocks& blocks) { return add_label_column(blocks, trimmed); });
}

void GroupDraftEditor::gridRemoveLabel(int option, const QString& key) {
  edit_grid(option, [&](const GridBlocks& blocks) { return remove_label_column(blocks, key.toStdString()); });
}

// ---- Views --------------------------------------------------------------------------------------

QString GroupDraftEditor::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  // An empty text or the key itself means there is no translation, and the bare unit is shown: for
  // "g", a result of "units.g" shows "g".
  return draft_text(shown.empty() || shown == key ? unit : shown);
}

std::string GroupDraftEditor::all_sizes_text() const {
  return text("modeling.grid.allSizes");
}

// None for an ingredient not in the list, and the caller decides what that means: a plain line
// keeps its unit, a grid cell takes "g".
std::optional<std::string> GroupDraftEditor::unit_of(const std::string& ingredient_id) const {
  const auto it = ingredients_by_id_.find(ingredient_id);
  if (it == ingredients_by_id_.end()) return std::nullopt;
  return it->second.unit;
}

QVariantMap GroupDraftEditor::grid_view(const OptionDraft& o) const {
  // Errors are not part of this view; option_view adds the grid's error beside it. The last
  // callback holds for each column except the one keyed kAllLabelsKey.
  return ingredient_grid_view(
      o.current_blocks(item_sizes(), all_sizes_text()), ingredients_by_id_, ingredient_options_,
      qtext("modeling.grid.unknownIngredient"), [this](const std::string& u) { return unit_text(u); },
      [](const GridBlock& b) { return b.key != kAllLabelsKey; });
}

// Needs a draft and an index within its options, which options() sees to.
QVariantMap GroupDraftEditor::option_view(size_t i) const {
  const OptionDraft& o = draft_->options[i];
  const std::string at = "options." + std::to_string(i);
  QVariantList lines;
  for (size_t j = 0; j < o.lines.size(); ++j) {
    const auto& l = o.lines[j];
    // For option 2 and its first line this gives "options.2.lines.0", with the field name added
    // below. An error shows only if validate_group reports it under exactly the same key.
    const std::string lk = at + ".lines." + std::to_string(j);
    lines.push_back(QVariantMap{{"ingredientId", draft_text(l.ingredient_id)},
                                {"quantity", draft_text(l.quantity)},
                                {"unitWord", unit_text(l.unit)},
                                {"unit", draft_text(l.unit)},
                                {"ingredientError", errorOf(draft_text(lk + ".ingredient_id"))},
                                {"quantityError", errorOf(draft_text(lk + ".quantity"))}});
  }
  // The cost of plain lines; a per-size option has no one cost.
  QString cost;
  if (draft_->effect == GroupEffect::adds && !o.labelled) {
    const auto total = option_lines_cost(o.lines, [this](const std::string& id) {
      // There are two levels of none: the outer one for an ingredient missing from the list, the
      // inner one for a known ingredient without a cost per unit.
      std::optional<std::pair<std::optional<double>, std::string>> out;
      const auto it = ingredients_by_id_.find(id);
      if (it != ingredients_by_id_.end()) out = std::pair{it->second.cost_per_unit, it->second.unit};
      return out;
    });
    // Formatting needs the container, so the cost stays empty until the form is attached, as it
    // does when there is no total.
    if (total && attached()) cost = draft_text(container()->read(formatProvider).fmt_money(*total));
  }
  // The grid of an option without sizes is an invalid QVariant rather than an empty map.
  return QVariantMap{{"key", draft_text(o.key)},
                     {"name", draft_text(o.name)},
                     {"nameAr", draft_text(o.name_ar)},
                     {"price", draft_text(o.price)},
                     {"isActive", o.is_active},
                     {"isDefault", o.is_default},
                     {"swapIngredientId", draft_text(o.swap_ingredient_id)},
                     {"labelled", o.labelled},
                     {"lines", lines},
                     {"grid", o.labelled ? QVariant(grid_view(o)) : QVariant()},
                     {"cost", cost},
                     {"nameError", errorOf(draft_text(GroupField::option_name(i)))},
                     {"priceError", errorOf(draft_text(GroupField::option_price(i)))},
                     {"swapError", errorOf(draft_text(GroupField::option_swap(i)))},
                     {"gridError", errorOf(draft_text(GroupField::option_grid(i)))}};
}

QVariantList GroupDraftEditor::options() const {
  QVariantList out;
  if (!draft_) return out;
  for (size_t i = 0; i < draft_->options.size(); ++i) out.push_back(option_view(i));
  return out;
}

QVariantList GroupDraftEditor::swapIngredientOptions() const {
  QVariantList out;
  // Nothing is offered before a category is picked.
  if (!draft_ || !ingredients_ || draft_->swap_category_id.empty()) return out;
  for (const auto& i : *ingredients_) {
    // An inactive ingredient is left out even when an option already has it as its swap.
    if (!i.is_active || i.category_id != draft_->swap_category_id) continue;
    out.push_back(QVariantMap{{"value", draft_text(i.id)}, {"label", draft_text(i.name)}, {"description", unit_text(i.unit)}});
  }
  return out;
}

QString GroupDraftEditor::swapOptionsNote() const {
  // No note before the ingredients are in, so that a list still to come is not shown as a category
  // without ingredients.
  if (!draft_ || draft_->effect != GroupEffect::swaps || !ingredients_) return {};
  if (!swapIngredientOptions().isEmpty()) return {};
  return qtext(draft_->swap_category_id.empty() ? "menu.groups.editor.swapPickCategory"
                                                : "menu.groups.editor.noSwapIngredients");
}

// ---- Reads --------------------------------------------------------------------------------------

void GroupDraftEditor::take_ingredients(const std::vector<api::OrgIngredient>& ingredients) {
  // The list, its index by id and the picker options are replaced together, so they always
  // describe the same read. Nothing is signalled here.
  ingredients_ = ingredients;
  ingredients_by_id_ = menu::ingredients_by_id(*ingredients_);
  ingredient_options_ = ingredient_options(*ingredients_, [this](const std::string& u) { return unit_text(u); });
}

void GroupDraftEditor::take_categories(const std::vector<api::IngredientCategory>& categories) {
  // Emptied first, so a repeated read replaces the choices instead of doubling them.
  category_options_.clear();
  for (const auto& c : categories) category_options_.push_back(QVariantMap{{"value", draft_text(c.id)}, {"label", draft_text(c.name)}});
}

// ---- Checks and save ----------------------------------------------------------------------------

void GroupDraftEditor::recheck() {
  // Old errors go even when no check follows, which is the case until the first submit.
  clear_errors();
  if (!submitted_ || !draft_) return;
  for (const auto& [key, message] : validate_group(*draft_, settings_.messages)) {
    // The first message for a key stands; later ones for the same key are passed over.
    if (errorKey(key).isEmpty()) set_error(key, message);
  }
}

// Needs a draft, which it dereferences without a test. The flag must be set before recheck, which
// otherwise returns early. The result is the full outcome of validate_group, whereas the form
// keeps one message per key.
GroupErrors GroupDraftEditor::submit() {
  submitted_ = true;
  recheck();
  emit draftChanged();
  return validate_group(*draft_, settings_.messages);
}

void GroupDraftEditor::send(const std::string& step, std::vector<api::GroupOut> active_groups, Invalidates changed) {
  // The save works on this copy: edits made while it runs wait for the next save.
  GroupSaveContext context{.org_id = org(),
                           .active_groups = std::move(active_groups),
                           .unit_of = [units = ingredients_by_id_](const std::string& id) -> std::optional<std::string> {
                             const auto it = units.find(id);
                             if (it == units.end()) return std::nullopt;
                             return it->second.unit;
                           }};
  // Shared between the step and the final callback, because the step itself yields only Done and
  // cannot pass the id on.
  auto saved_id = std::make_shared<std::string>();
  run_steps({{step,
              [this, snapshot = *draft_, context, saved_id] {
                // Read when the step runs, not when send is called. The completion below compares
                // against it to see whether the editor still holds the same baseline.
                auto base = baseline_;
                auto f = save_group(api_ptr(), base, snapshot, context);
                f.on_complete([this, g = guard(), base](const Future<api::GroupOut>&) {
                  // The guard is tested first because the other two tests read members of an
                  // editor that may be gone. With another baseline in place the draft is a
                  // different one, and these ids are not for it.
                  if (!g.alive() || base != baseline_ || !draft_) return;
                  // What an earlier attempt created is the draft's own from now on.
                  for (auto& o : draft_->options) {
                    // Matching by key rather than index keeps this right when options were added
                    // or removed during the save. An option that already has an id keeps it.
                    if (auto it = base->created_ids.find(o.key); !o.id && it != base->created_ids.end()) o.id = it->second;
                  }
                });
                return f.then([saved_id](const api::GroupOut& g) {
                  *saved_id = g.id;
                  return Done{};
                });
              },
              std::move(changed)}},
            [this, saved_id] { emit saved(draft_text(*saved_id)); });
}

}  // namespace palvo::app::menu
