#include <memory>
#include "bases/bases_model.h"
#include "shared/menu_controls.h"

#include "palvo/app/catalog_menu/menu_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/json.h"

#include <set>

namespace palvo::app::menu {

FutureProvider<api::RecipeBaseUsage> baseUsageProvider("baseUsageProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::base_usage(ref.key()));
  return ref.read(apiProvider)->menu().get_base_usage(ref.key());
});

namespace {
std::string base_trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
QString bq(const std::string& s) {
  return QString::fromStdString(s);
}
// The bases, then everything priced or costed from them.
Invalidates bases_changed() {
  Invalidates out = MenuInvalidator::catalog_prefixes();
  out.push_back(api::menu_paths::list_bases);
  return out;
}
}  // namespace

std::string base_lines_sig(const std::vector<LabelLineOut>& lines) {
  Json out = Json::array();
  for (const auto& l : lines) {
    Json a = Json::array();
    a.push(l.size_label ? Json(*l.size_label) : Json());
    a.push(l.ingredient_id);
    a.push(l.quantity);
    a.push(l.unit);
    out.push(std::move(a));
  }
  return json::write(out);
}

std::vector<api::RecipeBaseLineInput> base_line_inputs(const std::vector<LabelLineOut>& lines) {
  std::vector<api::RecipeBaseLineInput> out;
  int64_t sort = 0;
  for (const auto& l : lines) {
    api::RecipeBaseLineInput in{.ingredient_id = l.ingredient_id,
                                .quantity = l.quantity,
                                .size_label = l.size_label,
                                .sort = sort++,
                                .unit = l.unit};
    in.explicit_nulls = {"size_label"};
    out.push_back(std::move(in));
  }
  return out;
}

// ---- The page ---------------------------------------------------------------------------------

QString BasesPageModel::state() const {
  if (bases_) return bases_->empty() ? "empty" : "ready";
  return failed_ ? "failed" : "loading";
}

void BasesPageModel::reload() {
  bases_.reset();
  failed_ = false;
  emit_once_read(&BasesPageModel::rowsChanged);
  if (org().empty()) return;
  // The editor opens with the ingredients.
  follow(ingredientCatalogProvider, org(), [](const AsyncValue<std::vector<api::OrgIngredient>>&) {});
  watch(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
    if (v.has_value()) {
      bases_ = *v.value;
      failed_ = false;
    } else if (v.has_error() && !bases_) {
      failed_ = true;
      load_error_ = error_text(v.error);
    }
    rebuild();
  });
}

void BasesPageModel::rebuild() {
  rows_.clear();
  if (bases_) {
    for (const auto& b : *bases_) {
      Json counts = Json::object();
      counts.add("items", b.item_count);
      counts.add("sizes", b.size_count);
      Json lines = Json::object();
      lines.add("count", static_cast<int64_t>(b.lines.size()));
      const std::string shown = lang() == "ar" && b.name_ar && !b.name_ar->empty() ? *b.name_ar : b.name;
      rows_.push_back(QVariantMap{{"id", bq(b.id)},
                                  {"name", bq(shown)},
                                  {"inactive", !b.is_active},
                                  {"subtitle", qtext("modeling.bases.affects", counts) + QStringLiteral(" · ") +
                                                   qtext("modeling.bases.lineCount", lines)}});
    }
  }
  emit_once_read(&BasesPageModel::rowsChanged);
}

QString BasesPageModel::nameOf(const QString& id) const {
  for (const auto& r : rows_) {
    if (r.toMap().value("id") == id) return r.toMap().value("name").toString();
  }
  return {};
}

void BasesPageModel::remove(const QString& id) {
  if (!canEdit()) return;
  write<Done>([&](api::DashboardApi& a) { return a.menu().delete_base(id.toStdString()); }, bases_changed(), {},
              WriteNotice{"modeling.bases.deleted"});
}

void BasesPageModel::retry() {
  invalidate({api::menu_paths::list_bases});
}

void BasesPageModel::warmUsage(const QString& id) {
  if (attached() && !id.isEmpty()) prefetch(*container(), baseUsageProvider, id.toStdString());
}

// ---- The editor -------------------------------------------------------------------------------

void BaseEditorModel::start(const QString& id) {
  base_id_ = id.toStdString();
  base_.reset();
  usage_.reset();
  touched_ = submitted_ = saving_ = false;
  seed();
  if (attached()) refresh_reads();
}

void BaseEditorModel::reload() {
  if (!org().empty()) {
    follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      ingredients_ = *v.value;
      ingredients_by_id_ = ingredients_by_id(ingredients_);
      ingredient_options_ = ingredient_options(ingredients_, [this](const std::string& u) { return unit_text(u); });
      emit_once_read(&BaseEditorModel::draftChanged);
    });
  }
  if (base_id_.empty()) return;
  // A fresher copy of the base re-seeds the editor until the user changes something.
  if (!org().empty()) {
    follow(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
      if (!v.has_value() || touched_) return;
      for (const auto& b : *v.value) {
        if (b.id == base_id_) {
          base_ = b;
          seed();
        }
      }
    });
  }
  follow(baseUsageProvider, base_id_, [this](const AsyncValue<api::RecipeBaseUsage>& v) {
    if (!v.has_value()) return;
    usage_ = *v.value;
    emit_once_read(&BaseEditorModel::draftChanged);
  });
}

void BaseEditorModel::seed() {
  name_ = base_ ? base_->name : "";
  name_ar_ = base_ ? base_->name_ar.value_or("") : "";
  active_ = base_ ? base_->is_active : true;
  std::vector<LabelLine> lines;
  if (base_) {
    for (const auto& l : base_->lines) {
      lines.push_back(LabelLine{l.ingredient_id, l.usable_quantity, l.size_label, l.unit});
    }
  }
  blocks_ = to_label_blocks(lines, {}, text("modeling.grid.allSizes"));
  pristine_ = base_lines_sig(from_label_blocks(blocks_));
  emit_once_read(&BaseEditorModel::draftChanged);
}

void BaseEditorModel::touch() {
  touched_ = true;
  emit draftChanged();
}

void BaseEditorModel::setName(const QString& v) {
  name_ = v.toStdString();
  touch();
}
void BaseEditorModel::setNameAr(const QString& v) {
  name_ar_ = v.toStdString();
  touch();
}
void BaseEditorModel::setActive(bool v) {
  active_ = v;
  touch();
}

QString BaseEditorModel::nameError() const {
  return submitted_ && base_trim(name_).empty() ? qtext("common.requiredField") : QString();
}

QString BaseEditorModel::unit_text(const std::string& unit) const {
  const std::string key = "units." + unit;
  const std::string shown = text(key);
  return bq(shown.empty() || shown == key ? unit : shown);
}

QVariantMap BaseEditorModel::grid() const {
  return recipe_grid_view(blocks_, ingredients_by_id_, ingredient_options_,
                          [this](const std::string& u) { return unit_text(u); }, qtext("modeling.grid.unknownIngredient"),
                          true);
}

QString BaseEditorModel::usageText() const {
  if (!usage_) return qtext("modeling.bases.editorDesc");
  Json counts = Json::object();
  counts.add("items", usage_->item_count);
  counts.add("sizes", usage_->size_count);
  return qtext("modeling.bases.affects", counts);
}

QVariantList BaseEditorModel::usedBy() const {
  QVariantList out;
  if (!usage_) return out;
  for (const auto& s : usage_->sizes) {
    out.push_back(QVariantMap{{"key", bq("usage-" + s.size_id)},
                              {"name", bq(s.menu_item_name)},
                              {"size", s.size_label == "one_size" ? qtext("recipes.oneSize") : bq(s.size_label)}});
  }
  return out;
}

void BaseEditorModel::gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text) {
  const std::string id = ingredientId.toStdString();
  const auto ing = ingredients_by_id_.find(id);
  blocks_ = set_grid_cell(blocks_, blockKey.toStdString(), id, clean_decimal(text.toStdString()),
                          ing == ingredients_by_id_.end() ? "g" : ing->second.unit);
  touch();
}

void BaseEditorModel::gridAddRow(const QString& ingredientId) {
  const std::string id = ingredientId.toStdString();
  const auto ing = ingredients_by_id_.find(id);
  blocks_ = add_grid_row(blocks_, id, ing == ingredients_by_id_.end() ? "g" : ing->second.unit);
  touch();
}

void BaseEditorModel::gridRemoveRow(const QString& ingredientId) {
  blocks_ = remove_grid_row(blocks_, ingredientId.toStdString());
  touch();
}

void BaseEditorModel::gridAddLabel(const QString& label) {
  const std::string l = base_trim(label.toStdString());
  if (l.empty()) return;
  blocks_ = add_label_column(blocks_, l);
  touch();
}

void BaseEditorModel::gridRemoveLabel(const QString& key) {
  blocks_ = remove_label_column(blocks_, key.toStdString());
  touch();
}

void BaseEditorModel::save() {
  if (saving_ || !attached()) return;
  submitted_ = true;
  const std::string name = base_trim(name_);
  if (name.empty()) {
    emit draftChanged();
    return;
  }
  // Written only with the capability: the route's gate is not enough.
  if (!can(caps::kItemsEdit)) return;
  const auto lines = from_label_blocks(blocks_);
  const std::string name_ar = base_trim(name_ar_);
  saving_ = true;
  emit draftChanged();
  auto api = api_ptr();
  // Set once the name write went through: a line write failing after it still
  // leaves the base renamed on the service, so the lists read it again.
  auto patched = std::make_shared<bool>(false);
  const auto finish = [this, g = guard(), inv = menu_invalidate(*container()), patched](const Future<int64_t>& f) {
    // The lists of bases, items, prices and costs are read again, even when the dialog has closed.
    if (!f.has_error() || *patched) inv.paths(bases_changed());
    if (!g.alive()) return;
    saving_ = false;
    emit draftChanged();
    if (f.has_error()) {
      notify_error(f.error());
      return;
    }
    if (base_) {
      Json args = Json::object();
      args.add("count", f.get());
      notify_success("modeling.bases.saved", args);
    } else {
      notify_success("modeling.bases.created");
    }
    emit saved();
  };
  if (!base_) {
    api::CreateRecipeBaseRequest body{.is_active = active_,
                                      .lines = base_line_inputs(lines),
                                      .name = name,
                                      .name_ar = name_ar.empty() ? std::nullopt : std::optional<std::string>(name_ar)};
    body.explicit_nulls = {"name_ar"};
    api->menu().create_base(body).then([](const api::RecipeBaseOut&) { return int64_t{0}; }).on_complete(finish);
    return;
  }
  const std::string id = base_->id;
  const bool patch = name != base_->name ||
                     (name_ar.empty() ? std::nullopt : std::optional<std::string>(name_ar)) != base_->name_ar ||
                     active_ != base_->is_active;
  const bool put_lines = base_lines_sig(lines) != pristine_;
  Future<int64_t> first = Future<int64_t>::ready(0);
  if (patch) {
    api::PatchRecipeBaseRequest body{.is_active = active_, .name = name, .name_ar = name_ar};
    body.explicit_nulls = {"name_ar"};
    first = api->menu().patch_base(body, id).then([patched](const api::RecipeBaseSaveResult& r) {
      *patched = true;
      return r.sizes_changed;
    });
  }
  first
      .then([=](int64_t changed) {
        if (!put_lines) return Future<int64_t>::ready(changed);
        return api->menu()
            .put_base_lines(api::PutRecipeBaseLinesRequest{.lines = base_line_inputs(lines)}, id)
            .then([changed](const api::RecipeBaseSaveResult& r) { return changed + r.sizes_changed; });
      })
      .on_complete(finish);
}

}  // namespace palvo::app::menu
