#include "stock/ingredient_dialog_model.h"

#include "shared/inventory_providers.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/app/services/scope.h"

#include <cmath>
#include <limits>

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

// A number field: blank is "no value"; otherwise a plain decimal, with its
// sign. What it holds is the service's to judge (a yield above 100 % for rice
// that swells, a pack size of 0): only text that is no number is refused,
// which would clear the stored value, and a figure past the largest any field
// takes. What is wrong with it is told apart, so the field can say which.
struct Field {
  enum Problem { None, NotANumber, OutOfRange };
  std::optional<double> value;
  Problem problem = None;
  bool invalid() const { return problem != None; }
};
Field number_field(const std::string& text) {
  if (blank(text)) return {};
  const auto v = parse_decimal(text, true, std::numeric_limits<double>::infinity());
  if (!v) return {std::nullopt, Field::NotANumber};
  if (std::fabs(*v) > kMaxQuantity) return {std::nullopt, Field::OutOfRange};
  return {v, Field::None};
}

}  // namespace

IngredientDialogModel::IngredientDialogModel(QObject* parent) : ScreenModel(parent) {}

void IngredientDialogModel::setIngredientId(const QString& id) {
  wanted_id_ = id.toStdString();
  touched_ = false;
  advanced_ = false;
  saving_ = false;
  pars_.clear();
  new_category_.clear();
  created_category_.reset();
  created_.reset();
  item_.reset();
  seed(std::nullopt);
  refresh_reads();
}

void IngredientDialogModel::setAdvanced(bool on) {
  advanced_ = on;  // not an edit: opening the advanced fields changes nothing
  emit formChanged();
}

QString IngredientDialogModel::shownCategoryId() const { return s(effective_category().value_or(category_)); }

std::optional<std::string> IngredientDialogModel::effective_category() const {
  if (!category_.empty()) {
    if (category_ == kNewCategory) return std::nullopt;
    return category_;
  }
  if (item_) return std::nullopt;  // an uncategorised ingredient stays so
  for (const auto& c : category_rows_)
    if (c.slug == "general") return c.id;
  if (!category_rows_.empty()) return category_rows_.front().id;
  return std::nullopt;
}

QVariantList IngredientDialogModel::branchPars() const {
  QVariantList out;
  if (item_) return out;
  for (const auto& [id, name] : branches_) {
    const auto it = pars_.find(id);
    const QString problem = pars_checked_ && it != pars_.end() ? par_problem(it->second) : QString();
    out.push_back(QVariantMap{{"id", dq(id)},
                              {"name", dq(name)},
                              {"min", dq(it == pars_.end() ? "" : it->second.first)},
                              {"max", dq(it == pars_.end() ? "" : it->second.second)},
                              {"error", problem}});
  }
  return out;
}

void IngredientDialogModel::setPar(const QString& branchId, const QString& which, const QString& text) {
  touched_ = true;
  auto& p = pars_[branchId.toStdString()];
  (which == "max" ? p.second : p.first) = text.toStdString();
  emit formChanged();
}

void IngredientDialogModel::reload() {
  if (org().empty()) return;
  follow(inventoryCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (!v.has_value()) return;
    categories_.clear();
    category_rows_ = *v.value;
    for (const auto& c : *v.value) categories_.push_back(QVariantMap{{"value", dq(c.id)}, {"label", dq(c.name)}});
    categories_.push_back(QVariantMap{
        {"value", kNewCategory}, {"label", qtext("inventory.catalog.newCategory")}, {"icon", "plus"}});
    emit_once_read(&IngredientDialogModel::listsChanged);
    emit_once_read(&IngredientDialogModel::formChanged);
  });
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    suppliers_.clear();
    for (const auto& sp : *v.value)
      if (sp.is_active) suppliers_.push_back(QVariantMap{{"value", dq(sp.id)}, {"label", dq(sp.name)}});
    emit_once_read(&IngredientDialogModel::listsChanged);
  });
  // A new ingredient may take reorder levels at each active branch.
  follow(activeBranchesProvider, std::string(), [this](const std::optional<std::vector<BranchRecord>>& list) {
    branches_.clear();
    for (const auto& b : list.value_or(std::vector<BranchRecord>{}))
      if (b.is_active) branches_.emplace_back(b.id, b.name);
    emit_once_read(&IngredientDialogModel::formChanged);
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
  description_ = item ? item->description.value_or("") : "";
  emit_once_read(&IngredientDialogModel::formChanged);
}

void IngredientDialogModel::edit(std::string& field, const QString& v) {
  touched_ = true;
  field = v.toStdString();
  emit formChanged();
}

QVariantList IngredientDialogModel::units() const {
  std::vector<std::string> list = {"g", "kg", "ml", "l", "pcs"};
  // An ingredient changes unit only within its dimension, as the native rules
  // give it (a unit they do not know stands alone).
  if (item_) {
    list = rules::units_of(item_->unit);
    if (list.empty()) list = {item_->unit};
  }
  QVariantList out;
  for (const auto& u : list) out.push_back(QVariantMap{{"value", dq(u)}, {"label", dq(unit_label_of(u))}});
  return out;
}

// A unit's own word where the tables hold one, else its short form ("L" for litres).
std::string IngredientDialogModel::unit_label_of(const std::string& unit) const {
  return attached() ? container()->read(formatProvider).unit_label(unit) : fmt_unit(unit);
}

QString IngredientDialogModel::unitLabel() const { return dq(unit_label_of(unit_)); }

std::optional<double> IngredientDialogModel::cost_value() const {
  if (item_ && cost_ == seeded_cost_) return item_->cost_per_unit;  // unchanged text: the stored cost exactly
  if (blank(cost_)) return std::nullopt;
  return pounds_to_piastres(cost_);
}

QVariantMap IngredientDialogModel::fieldErrors() const {
  QVariantMap out;
  // What is no number is said in its reader's words (why "1.234,5" is none,
  // which number "7,5" could be), the words its box gives a screen reader.
  const auto not_a_number = [this](const std::string& text, kit::NumberReader reader) {
    const QString words = kit::readerWords(QString::fromStdString(text), reader, QString::fromStdString(lang()));
    return words.isEmpty() ? qtext("inventory.catalog.notANumber") : words;
  };
  if (!(item_ && cost_ == seeded_cost_) && !blank(cost_) && !pounds_to_piastres(cost_)) {
    const bool number = parse_decimal(cost_, true, std::numeric_limits<double>::infinity()).has_value();
    out["cost"] = number ? qtext("inventory.catalog.costRange") : not_a_number(cost_, kit::NumberReader::CostInputToPiastres);
  }
  const struct {
    const char* field;
    const std::string& text;
  } checks[] = {{"packSize", pack_size_}, {"yieldPct", yield_}, {"density", density_}};
  for (const auto& c : checks) {
    const Field f = number_field(c.text);
    if (f.problem == Field::NotANumber) out[c.field] = not_a_number(c.text, kit::NumberReader::ParseNumberInput);
    else if (f.problem == Field::OutOfRange) out[c.field] = qtext("inventory.catalog.numberRange");
  }
  return out;
}

QStringList IngredientDialogModel::invalidFields() const { return fieldErrors().keys(); }

QString IngredientDialogModel::saveBlockedReason() const {
  if (blank(name_)) return qtext("inventory.catalog.nameToSave");
  if (category_ == kNewCategory && blank(new_category_)) return qtext("inventory.catalog.newCategoryToSave");
  return {};
}

bool IngredientDialogModel::canSave() const {
  if (category_ == kNewCategory && blank(new_category_)) return false;
  // The service decides who may create or change an ingredient; its refusal shows as a toast.
  return !blank(name_) && invalidFields().isEmpty() && !busy() && !saving_;
}

api::UpdateCatalogItemRequest IngredientDialogModel::update_request() const {
  if (item_) return update_for(*item_, effective_category());
  if (created_) return update_for(*created_, effective_category());
  return update_for(api::OrgIngredient{}, effective_category());
}

api::UpdateCatalogItemRequest IngredientDialogModel::update_for(const api::OrgIngredient& x,
                                                              const std::optional<std::string>& category) const {
  api::UpdateCatalogItemRequest body;
  body.name = trimmed_text(name_);
  if (category) body.category_id = category;
  else body.explicit_nulls.insert("category_id");
  body.unit = unit_;
  if (!supplier_.empty()) body.supplier_id = supplier_;
  // With a unit change the cost goes in a request of its own, after the
  // service converted the stored cost to the new unit.
  const bool unit_changed = unit_ != x.unit;
  if (!unit_changed) {
    if (const auto c = cost_value()) body.cost_per_unit = c;
    else body.explicit_nulls.insert("cost_per_unit");
  }
  const std::string desc = trimmed_text(description_);
  if (desc.empty()) body.explicit_nulls.insert("description");
  else body.description = desc;
  const std::string pu = trimmed_text(pack_unit_);
  if (pu.empty()) body.explicit_nulls.insert("pack_unit");
  else body.pack_unit = pu;
  auto number = [&body](const std::string& text, std::optional<double>& out, const char* key) {
    const Field f = number_field(text);
    if (f.value) out = f.value;
    else body.explicit_nulls.insert(key);  // only ever blank here: an invalid field blocks the save
  };
  number(pack_size_, body.pack_size, "pack_size");
  number(yield_, body.yield_pct, "yield_pct");
  number(density_, body.density_g_per_ml, "density_g_per_ml");
  return body;
}

// A level that is no number would be sent as none and lost; any number is the
// service's to judge.
QString IngredientDialogModel::par_problem(const std::pair<std::string, std::string>& typed) const {
  for (const std::string* text : {&typed.first, &typed.second}) {
    const Field f = number_field(*text);
    if (f.problem == Field::NotANumber)
      return s(kit::kitText(lang(), "inputs.notANumber", {{"text", trimmed_text(*text)}}));
    if (f.problem == Field::OutOfRange) return qtext("inventory.catalog.numberRange");
  }
  return {};
}

// Saving runs in steps: a new category, the ingredient, a new ingredient's
// reorder levels branch by branch. A failure stops the run and keeps what was
// created, so the next press goes on from there without duplicates.
void IngredientDialogModel::save() {
  if (!canSave()) return;
  // Levels that are no number are said under their branch before anything is
  // created: the ingredient is not made without the levels typed for it.
  if (!item_) {
    for (const auto& [branch, typed] : pars_) {
      if (par_problem(typed).isEmpty()) continue;
      pars_checked_ = true;
      emit formChanged();
      return;
    }
  }
  saving_ = true;
  emit formChanged();
  run_category();
}

void IngredientDialogModel::run_category() {
  if (category_ != kNewCategory) return run_item(effective_category());
  const std::string name = trimmed_text(new_category_);
  if (created_category_ && created_category_->second == name) return run_item(created_category_->first);
  const std::string org_id = org();
  api::CreateIngredientCategoryRequest body;
  body.name = name;
  write<api::IngredientCategory>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().create_ingredient_category(body, org_id); },
      stock_prefixes(),
      [this, name](const api::IngredientCategory& c) {
        created_category_ = std::make_pair(c.id, name);
        run_item(c.id);
      },
      WriteNotice::none(), [this](std::exception_ptr e) { failed(e); });
}

void IngredientDialogModel::run_item(const std::optional<std::string>& category) {
  if (item_) return run_update(*item_, category, [this] { finish(); });
  if (created_) return run_update(*created_, category, [this] { run_pars(0); });
  api::CreateCatalogItemRequest body{.name = trimmed_text(name_), .unit = unit_};
  if (category) body.category_id = category;
  else body.explicit_nulls.insert("category_id");
  body.cost_per_unit = cost_value();
  if (!body.cost_per_unit) body.explicit_nulls.insert("cost_per_unit");
  if (!supplier_.empty()) body.supplier_id = supplier_;
  const std::string desc = trimmed_text(description_);
  if (!desc.empty()) body.description = desc;
  else body.explicit_nulls.insert("description");
  const std::string pu = trimmed_text(pack_unit_);
  if (!pu.empty()) body.pack_unit = pu;
  else body.explicit_nulls.insert("pack_unit");
  body.pack_size = number_field(pack_size_).value;
  body.yield_pct = number_field(yield_).value;
  body.density_g_per_ml = number_field(density_).value;
  if (!body.pack_size) body.explicit_nulls.insert("pack_size");
  if (!body.yield_pct) body.explicit_nulls.insert("yield_pct");
  if (!body.density_g_per_ml) body.explicit_nulls.insert("density_g_per_ml");
  const std::string org_id = org();
  write<api::OrgIngredient>(
      [body, org_id](api::DashboardApi& a) { return a.inventory().create_catalog_item(body, org_id); },
      stock_prefixes(),
      [this](const api::OrgIngredient& i) {
        created_ = i;
        run_pars(0);
      },
      WriteNotice::none(), [this](std::exception_ptr e) { failed(e); });
}

void IngredientDialogModel::run_update(const api::OrgIngredient& x, const std::optional<std::string>& category,
                                       std::function<void()> next) {
  const auto body = update_for(x, category);
  const std::string org_id = org(), id = x.id;
  const bool unit_changed = unit_ != x.unit;
  const std::optional<double> cost = cost_value();
  const bool cost_differs = cost != x.cost_per_unit;
  write<api::OrgIngredient>(
      [body, org_id, id](api::DashboardApi& a) { return a.inventory().update_catalog_item(body, org_id, id); },
      stock_prefixes(),
      [this, unit_changed, cost_differs, cost, org_id, id, next](const api::OrgIngredient& saved) {
        if (created_ && created_->id == saved.id) created_ = saved;
        if (!unit_changed || !cost_differs) return next();
        api::UpdateCatalogItemRequest only_cost;
        if (cost) only_cost.cost_per_unit = cost;
        else only_cost.explicit_nulls.insert("cost_per_unit");
        write<api::OrgIngredient>(
            [only_cost, org_id, id](api::DashboardApi& a) {
              return a.inventory().update_catalog_item(only_cost, org_id, id);
            },
            stock_prefixes(), [next](const api::OrgIngredient&) { next(); }, WriteNotice::none(),
            [this](std::exception_ptr e) { failed(e); });
      },
      WriteNotice::none(), [this](std::exception_ptr e) { failed(e); });
}

void IngredientDialogModel::run_pars(size_t from) {
  for (size_t i = from; i < branches_.size(); ++i) {
    const auto it = pars_.find(branches_[i].first);
    if (it == pars_.end()) continue;
    const auto level = [](const std::string& t) { return blank(t) ? std::nullopt : parse_decimal(t, true); };
    api::SetParRequest body;
    body.par_min = level(it->second.first);
    body.par_max = level(it->second.second);
    if (!body.par_min && !body.par_max) continue;
    if (!body.par_min) body.explicit_nulls.insert("par_min");
    if (!body.par_max) body.explicit_nulls.insert("par_max");
    const std::string branch_id = branches_[i].first, ingredient = created_->id;
    write<api::BranchStockRow>(
        [body, branch_id, ingredient](api::DashboardApi& a) {
          return a.inventory().set_par_levels(body, branch_id, ingredient);
        },
        stock_prefixes(), [this, i](const api::BranchStockRow&) { run_pars(i + 1); }, WriteNotice::none(),
        [this](std::exception_ptr e) { failed(e); });
    return;
  }
  finish();
}

void IngredientDialogModel::finish() {
  saving_ = false;
  emit formChanged();
  notify_success("common.savedChanges");
  emit saved(dq(item_ ? item_->id : created_ ? created_->id : std::string()));
}

void IngredientDialogModel::failed(std::exception_ptr) {
  // The write already reported the failure; what was created stays for the next press.
  saving_ = false;
  emit formChanged();
}

}  // namespace palvo::app::inventory
