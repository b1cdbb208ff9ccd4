/*
 * Lists recipe bases as rows and edits one of them as a draft. The page keeps the last list it
 * read and builds its rows from that; the editor copies one base into a name, a switch and grid
 * blocks, and later compares the draft with that copy. Saving creates the base in one request, or
 * patches its fields and then puts its lines, each only if changed. Seeding has to come first,
 * because it sets the line signature that the save compares against.
 */
#include "bases/bases_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_trim.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/json.h"

#include <memory>

namespace palvo::app::menu {

// The key is the base id and becomes part of the request. Neither user here passes an empty one:
// warmUsage() checks the id and the editor's reload() returns before following it.
FutureProvider<api::RecipeBaseUsage> baseUsageProvider("baseUsageProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, MenuPaths::base_usage(ref.key()));
  return ref.read(apiProvider)->menu().get_base_usage(ref.key());
});

namespace {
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

// Order counts: lines A, B and lines B, A give different texts, so a reordering reads as a change.
// A line without a size label is written with null, which keeps it apart from one with an empty
// label.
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
    // The position in the list becomes the sort value, starting at 0, so three lines are sent as
    // 0, 1 and 2 whatever sort they had before.
    api::RecipeBaseLineInput in{.ingredient_id = l.ingredient_id,
                                .quantity = l.quantity,
                                .size_label = l.size_label,
                                .sort = sort++,
                                .unit = l.unit};
    // A line for all sizes has no label, and is sent with an explicit null instead of leaving the
    // field out.
    in.explicit_nulls = {"size_label"};
    out.push_back(std::move(in));
  }
  return out;
}

// ---- The page ---------------------------------------------------------------------------------

void BasesPageModel::reload() {
  // The old list goes first: take() reports a failed read only while no list is held, so a list
  // left here would hide the failure.
  bases_.reset();
  if (!restart()) return;
  watch(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
    take(v, bases_);
    rebuild();
  });
}

void BasesPageModel::rebuild() {
  QVariantList rows;
  // Without a list the rows are empty, but the page does not count as empty: state() goes by what
  // take() recorded, not by the number of rows.
  if (bases_) {
    for (const auto& b : *bases_) {
      Json counts = Json::object();
      counts.add("items", b.item_count);
      counts.add("sizes", b.size_count);
      Json lines = Json::object();
      lines.add("count", static_cast<int64_t>(b.lines.size()));
      const std::string shown = base_name(b, lang());
      rows.push_back(QVariantMap{{"id", bq(b.id)},
                                 {"name", bq(shown)},
                                 {"inactive", !b.is_active},
                                 {"subtitle", qtext("modeling.bases.affects", counts) + QStringLiteral(" · ") +
                                                  qtext("modeling.bases.lineCount", lines)}});
    }
  }
  show_rows(std::move(rows));
}

void BasesPageModel::remove(const QString& id) {
  if (!canEdit()) return;
  // No row is taken out here. The base leaves the page when the invalidated list is read again.
  write<Done>([&](api::DashboardApi& a) { return a.menu().delete_base(id.toStdString()); }, bases_changed(), {},
              WriteNotice{"modeling.bases.deleted"});
}

void BasesPageModel::retry() {
  invalidate({api::menu_paths::list_bases});
}

void BasesPageModel::warmUsage(const QString& id) {
  // Uses the same provider and key as the editor's reload(), so the answer may already be there
  // when the editor opens. container() is dereferenced, hence the check that the model is
  // attached.
  if (attached() && !id.isEmpty()) prefetch(*container(), baseUsageProvider, id.toStdString());
}

// ---- The editor -------------------------------------------------------------------------------

void BaseEditorModel::start(const QString& id) {
  base_id_ = id.toStdString();
  base_.reset();
  usage_.reset();
  // Has to run before the reads start again: the list callback skips seeding while edited_ is set,
  // so a flag left from the last draft would keep the form blank.
  restart_draft();
  seed();
  if (attached()) refresh_reads();
}

void BaseEditorModel::reload() {
  follow_ingredients();
  // A new base needs the ingredients for its grid, but has no record to seed from and no usage to
  // ask for.
  if (base_id_.empty()) return;
  // A fresher copy of the base re-seeds the editor until the user changes something.
  if (!org().empty()) {
    follow(recipeBasesProvider, org(), [this](const AsyncValue<std::vector<api::RecipeBaseOut>>& v) {
      if (!v.has_value() || edited_) return;
      for (const auto& b : *v.value) {
        if (b.id == base_id_) {
          base_ = b;
          seed();
        }
      }
    });
  }
  // Usage is not part of the draft, so it is taken even after the user has edited.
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
  // The signature is taken from the blocks, not from the base's own lines, so that both sides of
  // the later comparison went through the same conversion. Anything the conversion reshapes is
  // then not mistaken for an edit.
  pristine_ = base_lines_sig(from_label_blocks(blocks_));
  emit_once_read(&BaseEditorModel::draftChanged);
}

void BaseEditorModel::setNameAr(const QString& v) {
  // Kept as typed and trimmed only on saving, so a space typed between two words is not taken
  // away.
  name_ar_ = v.toStdString();
  edited();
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

void BaseEditorModel::gridAddLabel(const QString& label) {
  const std::string l = menu_trimmed(label.toStdString());
  // A blank label adds no column and does not mark the draft as edited.
  if (l.empty()) return;
  blocks_ = add_label_column(blocks_, l);
  edited();
}

void BaseEditorModel::gridRemoveLabel(const QString& key) {
  blocks_ = remove_label_column(blocks_, key.toStdString());
  edited();
}

void BaseEditorModel::save() {
  const std::optional<std::string> checked = checked_name();
  if (!checked) return;
  const std::string name = *checked;
  const auto lines = from_label_blocks(blocks_);
  const std::string name_ar = menu_trimmed(name_ar_);
  // Set before any request goes out: checked_name() turns away a second save while it is true. The
  // finish callback clears it on success and on failure.
  saving_ = true;
  emit draftChanged();
  auto api = api_ptr();
  // Set once the name write went through: a line write failing after it still
  // leaves the base renamed on the service, so the lists read it again.
  auto patched = std::make_shared<bool>(false);
  // The invalidator is made now and captured by value, so it works without the model. Members are
  // touched only after the guard says that the model still lives.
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
    // The new base is mapped to 0 so that creating and changing can end in the same callback,
    // which ignores the count for a new base.
    api->menu().create_base(body).then([](const api::RecipeBaseOut&) { return int64_t{0}; }).on_complete(finish);
    return;
  }
  const std::string id = base_->id;
  // An empty Arabic name is compared as null. A draft of "" against a stored null is no change;
  // against a stored name it is one, and the patch goes out.
  const bool patch = name != base_->name ||
                     (name_ar.empty() ? std::nullopt : std::optional<std::string>(name_ar)) != base_->name_ar ||
                     active_ != base_->is_active;
  // Compares content and does not rely on edited_, so changing only the name does not send the
  // lines again.
  const bool put_lines = base_lines_sig(lines) != pristine_;
  // Stands in for the patch when none is needed. With nothing changed at all, the chain still ends
  // in the callback with 0, and the dialog closes without a request.
  Future<int64_t> first = Future<int64_t>::ready(0);
  if (patch) {
    api::PatchRecipeBaseRequest body{.is_active = active_, .name = name, .name_ar = name_ar};
    body.explicit_nulls = {"name_ar"};
    first = api->menu().patch_base(body, id).then([patched](const api::RecipeBaseSaveResult& r) {
      *patched = true;
      return r.sizes_changed;
    });
  }
  // The lines go out only after the patch has answered, and the two counts are added: 4 sizes
  // changed by the patch and 6 by the lines are reported as 10.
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
