/*
 * Lists packaging rules with a one-line summary, has the service apply them, and edits one rule as
 * a draft. The page combines three reads, rules, items and categories, and rebuilds its rows when
 * one of them brings data, because the rules hold only the ids of what they match. The editor
 * keeps its conditions as plain strings, with "" for any, and turns "" into null when saving. Its
 * grid has a single block, which seed() creates and save() reads back. Changing or deleting a rule
 * has the rule list read again, which is how the rows catch up.
 */
#include "bases/packaging_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/menu_trim.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"

#include <cmath>

namespace palvo::app::menu {

// The request does not use the key; it only gives each organisation its own read.
FutureProvider<std::vector<api::PackagingRuleOut>> packagingRulesProvider("packagingRulesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::menu_paths::list_rules);
  return ref.read(apiProvider)->menu().list_rules();
});

FutureProvider<api::PaginatedMenuItems> packagingItemOptionsProvider("packagingItemOptionsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::menu_paths::list_menu_catalog);
  return ref.read(apiProvider)->menu().list_menu_catalog(ref.key(), 500);
});

namespace {
QString pq(const std::string& s) {
  return QString::fromStdString(s);
}
// A stored decimal text as a number's text; empty reads as 0.
std::string quantity_of(const std::string& text) {
  // "1.50" becomes "1.5", and a text that gives no finite number becomes 0, so neither a summary
  // nor a grid cell shows a not-a-number text.
  const std::string t = menu_trimmed(text);
  const double n = js_number(t);
  return js_number_text(std::isfinite(n) ? n : 0.0);
}
std::string isolated(const std::string& s) {
  // These are Unicode's first strong isolate and pop directional isolate. They let a Latin name
  // with digits sit inside an Arabic line, or the reverse, without reordering the text around it.
  return "\u2068" + s + "\u2069";
}
std::string category_label(const api::Category& c, const std::string& language) {
  // Only the start is compared, so a regional code such as "ar-EG" counts as Arabic too. A
  // category without an Arabic text falls back to its plain name.
  if (language.rfind("ar", 0) == 0 && c.name_translations.is_object()) {
    if (const Json* ar = c.name_translations.find("ar"); ar && ar->is_string()) return ar->text();
  }
  return c.name;
}
const Invalidates& rules_path() {
  // Built on the first call and kept, so the returned reference stays valid for callers.
  static const Invalidates paths = {api::menu_paths::list_rules};
  return paths;
}
}  // namespace

std::string packaging_rule_line(const std::string& match_all, bool rtl, const api::PackagingRuleOut& rule,
                                const std::optional<std::string>& item_label,
                                const std::optional<std::string>& category_label) {
  std::string match;
  // The order is item, category, size, and a missing or empty condition is skipped. Item "Latte",
  // no category, size "large" and one line of "Cup" with "1.00" read as "Latte · large → Cup 1".
  for (const auto& label : {item_label, category_label, rule.match_size_label}) {
    if (!label || label->empty()) continue;
    if (!match.empty()) match += " · ";
    match += isolated(*label);
  }
  if (match.empty()) match = match_all;
  std::string lines;
  for (const auto& l : rule.lines) {
    if (!lines.empty()) lines += ", ";
    lines += isolated(l.ingredient_name + " " + quantity_of(l.quantity));
  }
  if (lines.empty()) lines = "—";
  return match + (rtl ? " ← " : " → ") + lines;
}

// ---- The page ---------------------------------------------------------------------------------

void PackagingPageModel::reload() {
  rules_.reset();
  if (!restart()) return;
  // The three reads may answer in any order. Names that come before the rules are kept for later,
  // and names that come after them replace the dashes in the rows.
  follow(packagingItemOptionsProvider, org(), [this](const AsyncValue<api::PaginatedMenuItems>& v) {
    if (!v.has_value()) return;
    items_ = v.value->data;
    rebuild();
  });
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    categories_ = *v.value;
    rebuild();
  });
  watch(packagingRulesProvider, org(), [this](const AsyncValue<std::vector<api::PackagingRuleOut>>& v) {
    take(v, rules_);
    rebuild();
  });
}

void PackagingPageModel::rebuild() {
  QVariantList rows;
  if (rules_) {
    const std::string match_all = text("modeling.packaging.matchAll");
    for (const auto& r : *rules_) {
      std::optional<std::string> item, category;
      if (r.match_item_id) {
        // The dash stays when the item is not among those read. Without it the condition would
        // drop out of the summary, and a rule for one item could read as a rule for everything.
        item = "—";
        for (const auto& i : items_) {
          if (i.id == *r.match_item_id) item = i.name;
        }
      }
      if (r.match_category_id) {
        category = "—";
        for (const auto& c : categories_) {
          if (c.id == *r.match_category_id) category = category_label(c, lang());
        }
      }
      rows.push_back(QVariantMap{{"id", pq(r.id)},
                                 {"name", pq(r.name)},
                                 {"inactive", !r.is_active},
                                 {"subtitle", pq(packaging_rule_line(match_all, rightToLeft(), r, item, category))}});
    }
  }
  show_rows(std::move(rows));
}

QString PackagingPageModel::appliedText() const {
  if (!applied_) return {};
  Json args = Json::object();
  args.add("seen", applied_->sizes_seen);
  args.add("withRule", applied_->sizes_with_rule);
  args.add("changed", applied_->sizes_changed);
  args.add("manual", applied_->sizes_with_manual_packaging);
  return qtext("modeling.packaging.appliedBody", args);
}

void PackagingPageModel::apply() {
  if (!canApply() || applying_) return;
  // Set before the write starts, so a second call returns at the check above until one of the two
  // callbacks clears it.
  applying_ = true;
  emit appliedChanged();
  write<api::ApplyPackagingRulesResult>(
      [](api::DashboardApi& a) { return a.menu().apply_rules(); }, catalog(),
      [this](const api::ApplyPackagingRulesResult& r) {
        // Only a success replaces the counts; after a failed apply the text still shows those of
        // the last one that worked.
        applied_ = r;
        applying_ = false;
        emit appliedChanged();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        applying_ = false;
        emit appliedChanged();
      });
}

void PackagingPageModel::remove(const QString& id) {
  if (!canEdit()) return;
  write<Done>([&](api::DashboardApi& a) { return a.menu().delete_rule(id.toStdString()); }, rules_path(), {},
              WriteNotice::none());
}

void PackagingPageModel::retry() {
  invalidate(rules_path());
}

// ---- The rule editor --------------------------------------------------------------------------

void RuleEditorModel::start(const QString& id) {
  rule_id_ = id.toStdString();
  rule_.reset();
  // Clears edited_ before the reads start again; otherwise the list callback would skip seeding
  // and the form would stay blank.
  restart_draft();
  seed();
  if (attached()) refresh_reads();
}

void RuleEditorModel::reload() {
  if (org().empty()) return;
  follow_ingredients();
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    // The first choice has the value "", the same as an unset category_, so it is the one shown
    // for a rule without that condition. Choosing it later is saved as null.
    category_options_ = {QVariantMap{{"value", QString()}, {"label", qtext("modeling.packaging.any")}}};
    for (const auto& c : *v.value) category_options_.push_back(QVariantMap{{"value", pq(c.id)}, {"label", pq(category_label(c, lang()))}});
    emit_once_read(&RuleEditorModel::readsChanged);
  });
  follow(packagingItemOptionsProvider, org(), [this](const AsyncValue<api::PaginatedMenuItems>& v) {
    if (!v.has_value()) return;
    item_options_ = {QVariantMap{{"value", QString()}, {"label", qtext("modeling.packaging.any")}}};
    for (const auto& i : v.value->data) item_options_.push_back(QVariantMap{{"value", pq(i.id)}, {"label", pq(i.name)}});
    emit_once_read(&RuleEditorModel::readsChanged);
  });
  // A new rule needs the choices above but has no record to seed from.
  if (rule_id_.empty()) return;
  // A fresher copy of the rule re-seeds the editor until the user changes something.
  follow(packagingRulesProvider, org(), [this](const AsyncValue<std::vector<api::PackagingRuleOut>>& v) {
    if (!v.has_value() || edited_) return;
    for (const auto& r : *v.value) {
      if (r.id == rule_id_) {
        rule_ = r;
        seed();
      }
    }
  });
}

void RuleEditorModel::seed() {
  name_ = rule_ ? rule_->name : "";
  // A condition the rule does not have becomes "", which the fields treat as any.
  category_ = rule_ ? rule_->match_category_id.value_or("") : "";
  size_label_ = rule_ ? rule_->match_size_label.value_or("") : "";
  item_ = rule_ ? rule_->match_item_id.value_or("") : "";
  active_ = rule_ ? rule_->is_active : true;
  // A rule has one quantity per ingredient and none per size label, so the grid gets one block
  // even for a new rule; without it there would be no column to fill in.
  GridBlock block{.key = "qty", .label = text("common.quantity")};
  if (rule_) {
    for (const auto& l : rule_->lines) {
      // Brings the stored text into its short form, so "2.00" appears in the cell as "2".
      block.lines.push_back(GridLine{l.ingredient_id, quantity_of(l.usable_quantity), l.unit, LineSource::own});
    }
  }
  blocks_ = {block};
  emit_once_read(&RuleEditorModel::draftChanged);
}

void RuleEditorModel::setCategory(const QString& v) {
  category_ = v.toStdString();
  edited();
}
void RuleEditorModel::setSizeLabel(const QString& v) {
  size_label_ = v.toStdString();
  edited();
}
void RuleEditorModel::setItem(const QString& v) {
  item_ = v.toStdString();
  edited();
}

void RuleEditorModel::save() {
  const std::optional<std::string> checked = checked_name();
  if (!checked) return;
  const std::string name = *checked;
  const auto none_if_empty = [](const std::string& s) {
    return s.empty() ? std::nullopt : std::optional<std::string>(s);
  };
  std::vector<api::PackagingRuleLineInput> lines;
  // front() on an empty vector is undefined, and blocks_ is empty until seed() has run.
  if (!blocks_.empty()) {
    for (const auto& l : own_payload(blocks_.front().lines)) {
      lines.push_back(api::PackagingRuleLineInput{.ingredient_id = l.ingredient_id, .quantity = l.quantity, .unit = l.unit});
    }
  }
  // A new rule and a changed one carry the same fields; a condition left empty is sent as null.
  const auto filled = [&](auto body) {
    body.is_active = active_;
    body.lines = lines;
    body.match_category_id = none_if_empty(category_);
    body.match_item_id = none_if_empty(item_);
    body.match_size_label = none_if_empty(menu_trimmed(size_label_));
    body.name = name;
    // In a patch, a field that is left out cannot be told from one that was not touched. Going
    // from one category to any has to send null for the old condition to be removed.
    body.explicit_nulls = {"match_category_id", "match_size_label", "match_item_id"};
    return body;
  };
  saving_ = true;
  emit draftChanged();
  const auto done = [this](const Done&) {
    saving_ = false;
    emit saved();
  };
  // The draft is left as it is, so the user can try again; saved() is not emitted and the dialog
  // stays open.
  const auto failed = [this](std::exception_ptr) {
    saving_ = false;
    emit draftChanged();
  };
  if (!rule_) {
    const auto body = filled(api::CreatePackagingRuleRequest{});
    // The returned rule is dropped and replaced by Done, so creating and changing can share the
    // same two callbacks. The request is captured by copy and does not depend on this call's
    // locals.
    write<Done>([body](api::DashboardApi& a) { return a.menu().create_rule(body).then([](const auto&) { return Done{}; }); },
                rules_path(), done, WriteNotice{"modeling.packaging.saved"}, failed);
    return;
  }
  const auto body = filled(api::PatchPackagingRuleRequest{});
  write<Done>(
      [body, id = rule_->id](api::DashboardApi& a) {
        return a.menu().patch_rule(body, id).then([](const auto&) { return Done{}; });
      },
      rules_path(), done, WriteNotice{"modeling.packaging.saved"}, failed);
}

}  // namespace palvo::app::menu
