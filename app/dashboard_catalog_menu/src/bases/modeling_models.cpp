/*
 * Holds what the modelling pages and editors share: the load state and rows of a list, and a draft
 * with the checks made before it is saved. A page goes back to loading with restart(), passes its
 * reads through take() and hands its rows to show_rows(). In the editor, the setters and grid
 * calls replace name_, active_ or blocks_ and end in edited(), after which a fresh read should no
 * longer overwrite the draft. A derived editor starts its save with checked_name().
 */
#include "bases/modeling_models.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_trim.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/format/dash_format.h"

namespace palvo::app::menu {

namespace {
QString mq(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

// ---- The page ---------------------------------------------------------------------------------

QString ModelingPageModel::state() const {
  // A list once read decides the state alone, so a later failed read does not replace rows already
  // shown. failed_ matters only while empty_ is unset.
  if (empty_) return *empty_ ? "empty" : "ready";
  return failed_ ? "failed" : "loading";
}

bool ModelingPageModel::restart() {
  empty_.reset();
  failed_ = false;
  emit_once_read(&ModelingPageModel::rowsChanged);
  if (org().empty()) return false;
  // The callback is empty because the page shows no ingredients itself; following them only gets
  // the read started.
  follow(ingredientCatalogProvider, org(), [](const AsyncValue<std::vector<api::OrgIngredient>>&) {});
  return true;
}

void ModelingPageModel::show_rows(QVariantList rows) {
  // Each row as a screen reader reads it: its name, whether it is out of use,
  // and its line, in words.
  const std::string inactive = text("common.inactive");
  for (QVariant& row : rows) {
    // toMap() gives a copy, so the map has to be assigned back to the row below or the spoken text
    // would be lost.
    QVariantMap m = row.toMap();
    m.insert("spoken", mq(spoken_line({m.value("name").toString().toStdString(),
                                       m.value("inactive").toBool() ? inactive : std::string(),
                                       m.value("subtitle").toString().toStdString()},
                                      rightToLeft())));
    row = m;
  }
  rows_ = std::move(rows);
  emit_once_read(&ModelingPageModel::rowsChanged);
}

QString ModelingPageModel::nameOf(const QString& id) const {
  for (const auto& r : rows_) {
    if (r.toMap().value("id") == id) return r.toMap().value("name").toString();
  }
  return {};
}

// ---- The editor -------------------------------------------------------------------------------

void ModelingEditorModel::follow_ingredients() {
  if (org().empty()) return;
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    // The map and the options come from the same read, so the units looked up by id match the
    // choices on offer. A read without a value leaves both as they were.
    ingredients_by_id_ = ingredients_by_id(*v.value);
    ingredient_options_ = ingredient_options(*v.value, [this](const std::string& u) { return unit_text(u); });
    emit_once_read(&ModelingEditorModel::draftChanged);
  });
}

void ModelingEditorModel::edited() {
  edited_ = true;
  emit draftChanged();
}

void ModelingEditorModel::setName(const QString& v) {
  name_ = v.toStdString();
  edited();
}

void ModelingEditorModel::setActive(bool v) {
  active_ = v;
  edited();
}

QString ModelingEditorModel::nameError() const {
  // A blank name is no error until a save was tried, so a new draft does not open with one.
  return tried_ && menu_trimmed(name_).empty() ? qtext("common.requiredField") : QString();
}

std::optional<std::string> ModelingEditorModel::checked_name() {
  if (saving_ || !attached()) return std::nullopt;
  tried_ = true;
  std::string name = menu_trimmed(name_);
  if (name.empty()) {
    // tried_ has just changed, and nameError() depends on it, so the view must be told even though
    // the draft is the same.
    emit draftChanged();
    return std::nullopt;
  }
  if (!can(caps::kItemsEdit)) return std::nullopt;
  // A quantity that reads as no number would leave its line out of what is
  // sent: the save holds, naming the column; the cell is marked.
  if (const auto key = block_with_unread_quantity(blocks_)) {
    // The key stands in for the label if no block matches it.
    std::string label = *key;
    for (const auto& b : blocks_)
      if (b.key == *key) label = b.label;
    Json args = Json::object();
    args.add("size", label);
    notify(NoticeKind::Error, qtext("menu.studio.validate.quantityFor", args));
    return std::nullopt;
  }
  return name;
}

QString ModelingEditorModel::unit_text(const std::string& unit) const {
  return mq(code_text("units.", unit));
}

QVariantMap ModelingEditorModel::grid() const {
  return ingredient_grid_view(
      blocks_, ingredients_by_id_, ingredient_options_, qtext("modeling.grid.unknownIngredient"),
      [this](const std::string& u) { return unit_text(u); }, [this](const GridBlock& b) { return removable(b); });
}

void ModelingEditorModel::gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text) {
  const std::string id = ingredientId.toStdString();
  const auto ing = ingredients_by_id_.find(id);
  blocks_ = set_grid_cell(blocks_, blockKey.toStdString(), id, clean_decimal(text.toStdString()),
                          ing == ingredients_by_id_.end() ? "g" : ing->second.unit);
  edited();
}

void ModelingEditorModel::gridAddRow(const QString& ingredientId) {
  const std::string id = ingredientId.toStdString();
  const auto ing = ingredients_by_id_.find(id);
  blocks_ = add_grid_row(blocks_, id, ing == ingredients_by_id_.end() ? "g" : ing->second.unit);
  edited();
}

void ModelingEditorModel::gridRemoveRow(const QString& ingredientId) {
  blocks_ = remove_grid_row(blocks_, ingredientId.toStdString());
  edited();
}

}  // namespace palvo::app::menu
