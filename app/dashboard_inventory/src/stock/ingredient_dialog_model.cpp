#include "stock/ingredient_dialog_model.h"

#include "shared/inventory_providers.h"

namespace palvo::app::inventory {

namespace {

QString dq(const std::string& v) { return QString::fromStdString(v); }

std::string text_of_number(const std::optional<double>& v) { return v ? number_text(*v) : std::string(); }

bool blank(const std::string& v) { return v.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string trimmed_text(const std::string& v) {
  const auto a = v.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return v.substr(a, v.find_last_not_of(" \t\r\n") - a + 1);
}

// A number field: blank is "no value"; otherwise a plain decimal within (min, max].
struct Field {
  std::optional<double> value;
  bool invalid = false;
};
Field number_field(const std::string& text, double above, double at_most) {
  if (blank(text)) return {};
  const auto v = parse_decimal(text);
  if (!v || *v <= above || *v > at_most) return {std::nullopt, true};
  return {v, false};
}

}  // namespace

IngredientDialogModel::IngredientDialogModel(QObject* parent) : ScreenModel(parent) {}

void IngredientDialogModel::setIngredientId(const QString& id) {
  wanted_id_ = id.toStdString();
  touched_ = false;
  item_.reset();
  seed(std::nullopt);
  refresh_reads();
}

void IngredientDialogModel::reload() {
  if (org().empty()) return;
  follow(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    categories_.clear();
    for (const auto& c : *v.value) categories_.push_back(QVariantMap{{"value", dq(c.id)}, {"label", dq(c.name)}});
    emit listsChanged();
  });
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_.clear();
    for (const auto& sp : *v.value)
      if (sp.is_active) suppliers_.push_back(QVariantMap{{"value", dq(sp.id)}, {"label", dq(sp.name)}});
    emit listsChanged();
  });
  if (wanted_id_.empty()) return;
  watch(inventoryCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value() || touched_) return;  // once the user changed anything the form is theirs
    for (const auto& i : *v.value) {
      if (i.id == wanted_id_) seed(i);
    }
  });
}

void IngredientDialogModel::seed(const std::optional<api::OrgIngredient>& item) {
  item_ = item;
  name_ = item ? item->name : "";
  category_ = item ? item->category_id : "";
  unit_ = item ? item->unit : "g";
  cost_ = seeded_cost_ = item ? cost_text(item->cost_per_unit) : "";
  supplier_ = item ? item->supplier_id.value_or("") : "";
  pack_unit_ = item ? item->pack_unit.value_or("") : "";
  pack_size_ = item ? text_of_number(item->pack_size) : "";
  yield_ = item ? text_of_number(item->yield_pct) : "";
  density_ = item ? text_of_number(item->density_g_per_ml) : "";
  emit formChanged();
}

void IngredientDialogModel::edit(std::string& field, const QString& v) {
  touched_ = true;
  field = v.toStdString();
  emit formChanged();
}

QVariantList IngredientDialogModel::units() const {
  std::vector<std::string> list = {"g", "kg", "ml", "l", "pcs"};
  if (item_) {
    const std::string& u = item_->unit;
    if (u == "g" || u == "kg") list = {"g", "kg"};
    else if (u == "ml" || u == "l") list = {"ml", "l"};
    else list = {u};
  }
  QVariantList out;
  for (const auto& u : list) out.push_back(QVariantMap{{"value", dq(u)}, {"label", dq(u)}});
  return out;
}

std::optional<double> IngredientDialogModel::cost_value() const {
  if (item_ && cost_ == seeded_cost_) return item_->cost_per_unit;  // unchanged text: the stored cost exactly
  if (blank(cost_)) return std::nullopt;
  return pounds_to_piastres(cost_);
}

QStringList IngredientDialogModel::invalidFields() const {
  QStringList out;
  if (!(item_ && cost_ == seeded_cost_) && !blank(cost_) && !pounds_to_piastres(cost_)) out << "cost";
  if (number_field(pack_size_, 0, kMaxQuantity).invalid) out << "packSize";
  if (number_field(yield_, 0, 100).invalid) out << "yieldPct";
  if (number_field(density_, 0, 100).invalid) out << "density";
  return out;
}

bool IngredientDialogModel::canSave() const {
  return !blank(name_) && invalidFields().isEmpty() && !busy() &&
         can(editing() ? "inventory.adjust" : "inventory.items.create");
}

api::UpdateCatalogItemRequest IngredientDialogModel::update_request() const {
  api::UpdateCatalogItemRequest body;
  body.name = trimmed_text(name_);
  if (!category_.empty()) body.category_id = category_;
  if (!item_ || unit_ != item_->unit) body.unit = unit_;
  if (!supplier_.empty()) body.supplier_id = supplier_;
  // The cost goes only when it changed, and never together with a unit change
  // (the service converts the cost itself when the unit changes).
  if (!(item_ && cost_ == seeded_cost_) && !body.unit) {
    if (const auto c = cost_value()) body.cost_per_unit = c;
    else body.explicit_nulls.insert("cost_per_unit");
  }
  const std::string pu = trimmed_text(pack_unit_);
  if (pu.empty()) body.explicit_nulls.insert("pack_unit");
  else body.pack_unit = pu;
  auto number = [&body](const std::string& text, double at_most, std::optional<double>& out, const char* key) {
    const Field f = number_field(text, 0, at_most);
    if (f.value) out = f.value;
    else body.explicit_nulls.insert(key);  // only ever blank here: an invalid field blocks the save
  };
  number(pack_size_, kMaxQuantity, body.pack_size, "pack_size");
  number(yield_, 100, body.yield_pct, "yield_pct");
  number(density_, 100, body.density_g_per_ml, "density_g_per_ml");
  return body;
}

void IngredientDialogModel::save() {
  if (!canSave()) return;
  if (item_) {
    const auto body = update_request();
    const std::string org_id = org(), id = item_->id;
    write<api::OrgIngredient>(
        [body, org_id, id](api::DashboardApi& a) { return a.inventory().update_catalog_item(body, org_id, id); },
        stock_prefixes(), [this](const api::OrgIngredient& i) { emit saved(dq(i.id)); });
    return;
  }
  api::CreateCatalogItemRequest body{.name = trimmed_text(name_), .unit = unit_};
  if (!category_.empty()) body.category_id = category_;
  body.cost_per_unit = cost_value();
  if (!supplier_.empty()) body.supplier_id = supplier_;
  const std::string pu = trimmed_text(pack_unit_);
  if (!pu.empty()) body.pack_unit = pu;
  body.pack_size = number_field(pack_size_, 0, kMaxQuantity).value;
  body.yield_pct = number_field(yield_, 0, 100).value;
  body.density_g_per_ml = number_field(density_, 0, 100).value;
  const std::string org_id = org();
  write<api::OrgIngredient>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().create_catalog_item(body, org_id); },
      stock_prefixes(), [this](const api::OrgIngredient& i) { emit saved(dq(i.id)); });
}

}  // namespace palvo::app::inventory
