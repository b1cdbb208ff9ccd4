/*
 * Edits a recipe as one flat list of draft rows, each tagged with a size label, and works out the
 * sections, costs and margins from it on every read. Row edits copy rows_, alter the copy and pass
 * it to set_rows(), which announces it and, in live form, queues a report to the host. In save
 * form, save() keeps a snapshot and waits for finishSave(), which makes that snapshot the new
 * baseline. The ingredient catalogue arrives separately through reload(), so the rows can be
 * edited before it is there.
 */
#include "recipe_builder_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "shared/menu_controls.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/words.h"

#include <algorithm>

namespace palvo::app::menu {

RecipeBuilderModel::RecipeBuilderModel(QObject* parent) : MenuScreenModel(parent) {}

QVariantList RecipeBuilderModel::lines_to_variant(const std::vector<RecipeLine>& lines) {
  QVariantList out;
  for (const auto& l : lines) {
    QVariantMap m;
    m["sizeLabel"] = QString::fromStdString(l.size_label);
    // A line without an ingredient id carries an invalid variant, which lines_from_variant() reads
    // as empty text and turns back into no id.
    m["ingredientId"] = l.ingredient_id ? QVariant(QString::fromStdString(*l.ingredient_id)) : QVariant();
    m["ingredientName"] = QString::fromStdString(l.ingredient_name);
    m["unit"] = QString::fromStdString(l.ingredient_unit);
    m["quantity"] = l.quantity_used;
    out.push_back(m);
  }
  return out;
}

std::vector<RecipeLine> RecipeBuilderModel::lines_from_variant(const QVariantList& rows) {
  std::vector<RecipeLine> out;
  for (const QVariant& v : rows) {
    const QVariantMap m = v.toMap();
    RecipeLine l;
    l.size_label = m.value("sizeLabel").toString().toStdString();
    const QString id = m.value("ingredientId").toString();
    if (!id.isEmpty()) l.ingredient_id = id.toStdString();
    l.ingredient_name = m.value("ingredientName").toString().toStdString();
    l.ingredient_unit = m.value("unit").toString().toStdString();
    // A missing key or text that is no number reads as 0 here, without an error.
    l.quantity_used = m.value("quantity").toDouble();
    out.push_back(std::move(l));
  }
  return out;
}

QStringList RecipeBuilderModel::sizes() const {
  QStringList out;
  for (const auto& s : sizes_) out.push_back(QString::fromStdString(s));
  return out;
}

void RecipeBuilderModel::setSizes(const QStringList& sizes) {
  std::vector<std::string> next;
  for (const QString& s : sizes) next.push_back(s.toStdString());
  // An equal list set again stops here. Rows of a size that leaves the list stay in rows_, out of
  // sections(), and show again if the size returns.
  if (next == sizes_) return;
  sizes_ = std::move(next);
  emit rowsChanged();
}

void RecipeBuilderModel::setInitialRows(const QVariantList& rows) {
  initial_rows_ = rows;
  emit initialRowsChanged();
  std::vector<RecipeLine> lines = lines_from_variant(rows);
  const std::string key = recipe_seed_key(lines);
  // The same lines in another order, or with other ids or units, are no new recipe.
  if (seeded_ && key == seed_key_) return;
  // From here the new recipe replaces the draft, unsaved edits included. seeded_ lets the very
  // first list through even if its key equals the empty seed_key_.
  initial_ = std::move(lines);
  seed_key_ = key;
  seed();
}

void RecipeBuilderModel::seed() {
  seeded_ = true;
  std::vector<RecipeDraftRow> rows;
  for (const auto& l : initial_) {
    // Every seeding draws new ids and none is used twice, so a late call with a row id from before
    // a restart matches no row.
    rows.push_back({next_id_++, l.size_label, l.ingredient_id, l.ingredient_name, l.ingredient_unit,
                    js_number_text(l.quantity_used)});
  }
  // Copied before the move below empties rows; dirty() compares the draft against this.
  baseline_ = rows;
  set_rows(std::move(rows));
}

void RecipeBuilderModel::restart() {
  // While a save is out, finishSave() may still put its snapshot into rows_, which would overwrite
  // the reseeded rows.
  if (saving_) return;
  seed();
}

void RecipeBuilderModel::setLive(bool on) {
  if (on == live_) return;
  live_ = on;
  emit liveChanged();
  // Turning live on reports the rows as they stand, without waiting for an edit. Turning it off
  // also silences a report still in the queue, which checks live_ again when it runs.
  emit_live();
}

void RecipeBuilderModel::setPrices(const QVariantMap& prices) {
  if (prices == prices_) return;
  prices_ = prices;
  emit rowsChanged();
}

void RecipeBuilderModel::setScaling(bool on) {
  if (on == scaling_) return;
  scaling_ = on;
  emit rowsChanged();
}

void RecipeBuilderModel::reload() {
  if (org().empty()) return;
  // The picker shows its own loading and failure: the editor stays usable meanwhile.
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    // Both flags need the value to be absent: a refresh that fails while an earlier catalogue is
    // held counts as neither loading nor failed, and the picker keeps its options.
    catalog_loading_ = !v.has_value() && !v.has_error();
    catalog_failed_ = v.has_error() && !v.has_value();
    catalog_retrying_ = v.retrying;
    catalog_error_ = catalog_failed_ ? error_text(v.error) : QString();
    if (v.has_value()) {
      set_ingredients(*v.value);
    } else {
      emit_once_read(&RecipeBuilderModel::catalogChanged);
    }
  });
}

void RecipeBuilderModel::set_ingredients(std::vector<api::OrgIngredient> ingredients) {
  ingredients_ = std::move(ingredients);
  by_id_ = ingredients_by_id(ingredients_);
  ingredient_options_ = ingredient_options(ingredients_, [this](const std::string& unit) {
    // A unit without a text of its own, whether the lookup gives nothing or the key itself, is
    // shown as its plain code.
    const std::string key = "units." + unit;
    const std::string shown = text(key);
    return QString::fromStdString(shown.empty() || shown == key ? unit : shown);
  });
  emit_once_read(&RecipeBuilderModel::catalogChanged);
  emit_once_read(&RecipeBuilderModel::rowsChanged);
}

void RecipeBuilderModel::retryCatalog() {
  if (!org().empty()) container()->invalidate(ingredientCatalogProvider, org());
}

// Name and unit come from the caller because the catalogue may not list a newly made ingredient
// yet.
void RecipeBuilderModel::appendIngredient(const QString& id, const QString& name, const QString& unit) {
  auto rows = rows_;
  RecipeDraftRow r;
  r.id = next_id_++;
  r.size_label = base_size();
  r.ingredient_id = id.toStdString();
  r.ingredient_name = name.toStdString();
  r.ingredient_unit = unit.toStdString();
  rows.push_back(std::move(r));
  set_rows(std::move(rows));
}

void RecipeBuilderModel::warmCategories() {
  if (!org().empty()) prefetch(*container(), ingredientCategoriesProvider, org());
}

QString RecipeBuilderModel::pickerEmptyText() const {
  if (catalog_failed_)
    return QString::fromStdString(text("recipes.builder.catalogFailed"));
  if (catalog_loading_) return QString::fromStdString(text("common.loading"));
  return QString::fromStdString(text("common.noResults"));
}

std::string RecipeBuilderModel::base_size() const {
  // With no sizes set, a new line still gets a label; sections() shows it once sizes_ holds that
  // label.
  return sizes_.empty() ? std::string("one_size") : sizes_.front();
}

QString RecipeBuilderModel::size_text(const std::string& label) const {
  if (label == "one_size") return QString::fromStdString(text("recipes.oneSize"));
  return QString::fromStdString(label);
}

QString RecipeBuilderModel::baseSizeText() const {
  return size_text(base_size());
}

QVariantList RecipeBuilderModel::factorFields() const {
  QVariantList out;
  // Starts at 1 because the base size is what the others are scaled from: sizes S, M and L give
  // fields for M and L. A factor not typed yet shows as empty text.
  for (size_t i = 1; i < sizes_.size(); ++i) {
    QVariantMap m;
    m["label"] = QString::fromStdString(sizes_[i]);
    m["labelText"] = size_text(sizes_[i]);
    const auto it = factors_.find(sizes_[i]);
    m["factor"] = QString::fromStdString(it == factors_.end() ? "" : it->second);
    out.push_back(m);
  }
  return out;
}

QVariantList RecipeBuilderModel::sections() const {
  QVariantList out;
  int index = 0;
  for (const auto& label : sizes_) {
    std::vector<RecipeDraftRow> section;
    QVariantList rows;
    for (const auto& r : rows_) {
      if (r.size_label != label) continue;
      section.push_back(r);
      // Stays null when the row has no ingredient or the catalogue doesn't hold its id. A cost
      // that can't be worked out reaches QML as an invalid variant, so it can't be taken for a
      // cost of 0.
      const api::OrgIngredient* ingredient = nullptr;
      if (r.ingredient_id) {
        const auto it = by_id_.find(*r.ingredient_id);
        if (it != by_id_.end()) ingredient = &it->second;
      }
      const auto cost = recipe_line_cost(ingredient, r.quantity, r.ingredient_unit);
      QVariantMap m;
      m["id"] = r.id;
      m["ingredientId"] = QString::fromStdString(r.ingredient_id.value_or(""));
      m["name"] = QString::fromStdString(r.ingredient_name);
      m["unit"] = QString::fromStdString(r.ingredient_unit);
      m["quantity"] = QString::fromStdString(r.quantity);
      m["cost"] = cost ? QVariant::fromValue<qlonglong>(*cost) : QVariant();
      rows.push_back(m);
    }
    const auto estimate = recipe_size_estimate(section, by_id_);
    const QVariant price = prices_.value(QString::fromStdString(label));
    QVariantMap s;
    s["label"] = QString::fromStdString(label);
    s["labelText"] = size_text(label);
    s["index"] = index++;
    s["rows"] = rows;
    s["estimate"] = estimate ? QVariant::fromValue<qlonglong>(estimate->total_piastres) : QVariant();
    s["incomplete"] = estimate && estimate->incomplete;
    QVariant margin;
    QString tone;
    // An incomplete estimate leaves out part of the cost and would make the margin look better
    // than it is, so margin and tone stay empty until the estimate is complete and the size has a
    // price.
    if (estimate && !estimate->incomplete && price.isValid() && !price.isNull()) {
      const int64_t p = price.toLongLong();
      if (const auto m = rules::margin(p, estimate->total_piastres)) {
        margin = *m;
        // Mind the argument order: rules::margin() takes the price first, recipe_margin_tone() the
        // cost first.
        tone = QString::fromStdString(recipe_margin_tone(estimate->total_piastres, p).value_or(""));
      }
    }
    s["margin"] = margin;
    s["tone"] = tone;
    out.push_back(s);
  }
  return out;
}

void RecipeBuilderModel::set_rows(std::vector<RecipeDraftRow> rows) {
  rows_ = std::move(rows);
  emit rowsChanged();
  emit_live();
}

void RecipeBuilderModel::emit_live() {
  if (!live_) return;
  // Row ids are left out, so reseeding the same content reports nothing. The separators keep
  // neighbouring fields apart: "ab" with "c" and "a" with "bc" would otherwise read the same.
  std::string signature;
  for (const auto& r : rows_) {
    signature += r.size_label + '\0' + r.ingredient_id.value_or("") + '\0' + r.ingredient_name + '\0' +
                 r.ingredient_unit + '\0' + r.quantity + '\1';
  }
  // last_signature_ starts as nullopt, not "", so an empty recipe, whose signature is "", is still
  // reported the first time.
  if (last_signature_ == signature) return;
  last_signature_ = signature;
  QVariantList lines = lines_to_variant(clean());
  // A row whose quantity reads as no number is no line: its host is told,
  // so that its save holds rather than go without it.
  if (const auto unread = unread_recipe_row(rows_))
    lines.push_back(QVariantMap{{"unreadName", QString::fromStdString(*unread)}});
  // The lines are captured by value, so each report carries the rows of its own change even if
  // more edits follow before it runs. With this as the context, Qt drops the call if the model is
  // destroyed first.
  QMetaObject::invokeMethod(
      this, [this, lines] { if (live_) emit changed(lines); }, Qt::QueuedConnection);
}

void RecipeBuilderModel::pickIngredient(int rowId, const QString& ingredientId) {
  auto rows = rows_;
  for (auto& r : rows) {
    if (r.id != rowId) continue;
    r.ingredient_id = ingredientId.toStdString();
    if (const auto it = by_id_.find(*r.ingredient_id); it != by_id_.end()) {
      r.ingredient_name = it->second.name;
      r.ingredient_unit = it->second.unit;
    }
  }
  set_rows(std::move(rows));
}

void RecipeBuilderModel::setQuantity(int rowId, const QString& text) {
  auto rows = rows_;
  for (auto& r : rows) {
    if (r.id == rowId) r.quantity = recipe_decimal(text.toStdString());
  }
  // An id that matches no row leaves the content as it was: rowsChanged still goes out, but the
  // unchanged signature stops a live report.
  set_rows(std::move(rows));
}

void RecipeBuilderModel::removeRow(int rowId) {
  auto rows = rows_;
  std::erase_if(rows, [rowId](const RecipeDraftRow& r) { return r.id == rowId; });
  set_rows(std::move(rows));
}

void RecipeBuilderModel::addRow(const QString& sizeLabel) {
  auto rows = rows_;
  RecipeDraftRow r;
  r.id = next_id_++;
  r.size_label = sizeLabel.toStdString();
  rows.push_back(std::move(r));
  set_rows(std::move(rows));
}

void RecipeBuilderModel::setFactor(const QString& sizeLabel, const QString& text) {
  // Only the factor is kept here; the rows change when applyScaling() runs. Factors are stored by
  // size label, so they survive a reordering of the sizes.
  factors_[sizeLabel.toStdString()] = recipe_decimal(text.toStdString());
  emit rowsChanged();
}

void RecipeBuilderModel::applyScaling() {
  // Ids for the rows made here come from the same counter as all others, so none clashes with a
  // row already on screen.
  set_rows(scale_recipe_rows(rows_, sizes_, factors_, [this] { return next_id_++; }));
}

void RecipeBuilderModel::save() {
  if (saving_) return;
  // One unreadable quantity stops the whole save before anything is sent, and the notice names the
  // row.
  if (const auto unread = unread_recipe_row(rows_)) {
    Json args = Json::object();
    args.add("name", *unread);
    notify(NoticeKind::Error, qtext("recipes.quantityUnread", args));
    return;
  }
  snapshot_ = rows_;
  // Removals are measured against initial_, the recipe last taken from the host, by ingredient
  // name and size label: with Milk given for S and M and the M row deleted, the host gets Milk
  // with M.
  std::vector<RemovedLine> previous;
  for (const auto& l : initial_) previous.push_back({l.ingredient_name, l.size_label});
  const auto kept = clean();
  QVariantList removed;
  for (const auto& r : removed_recipe_rows(previous, kept)) {
    QVariantMap m;
    m["ingredientName"] = QString::fromStdString(r.ingredient_name);
    m["sizeLabel"] = QString::fromStdString(r.size_label);
    removed.push_back(m);
  }
  // Set before the request goes out: a directly connected host may call finishSave() within the
  // emit, and that returns at once while saving_ is false.
  saving_ = true;
  emit savingChanged();
  emit saveRequested(lines_to_variant(kept), removed);
}

// An answer with no save pending is ignored. After a failure the rows and the baseline stay as
// they are, so the edits are kept and can be saved again.
void RecipeBuilderModel::finishSave(bool ok) {
  if (!saving_) return;
  if (ok) {
    // Edits typed while the save ran give way to what was saved.
    baseline_ = snapshot_;
    // Assigned directly, not through set_rows(), so the saved lines are not sent back to the host
    // as a live change.
    rows_ = snapshot_;
    emit rowsChanged();
  }
  saving_ = false;
  emit savingChanged();
}

}  // namespace palvo::app::menu
