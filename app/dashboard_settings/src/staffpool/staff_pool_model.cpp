/*
 * Loads, edits and saves the staff pool settings of the branch in scope, or of the organisation
 * when no branch is set. reload() watches the settings and the menu; arriving settings fill both
 * form_ and baseline_, and a difference between the two marks unsaved edits. The setters and
 * toggle() change form_ alone, save() sends it through to_wire() and refills both from the answer,
 * and revert() deletes the branch's own settings. Nothing is read until the permissions allow it
 * and an organisation is set.
 */
#include "staffpool/staff_pool_model.h"
#include "shared/settings_text.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QString>

#include <algorithm>
#include <set>

namespace palvo::app::settings {

namespace {
const char* kSettingsPath = "/staff-pool/settings";
// The allowance's digits as a number (Arabic-Indic digits read too); none for anything else.
std::optional<int64_t> allowance_value(const std::string& text) {
  const QString t = QString::fromStdString(text).trimmed();
  // The length is taken after trimming, so blanks do not count. Nine digits give at most
  // 999999999, which keeps the sum below from overflowing.
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  int64_t n = 0;
  for (const QChar c : t) {
    const int d = c.digitValue();
    // A sign, a decimal point or an inner blank has no digit value, so "-1" and "2.5" are refused
    // whole rather than read in part.
    if (d < 0) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}
}  // namespace

FutureProvider<api::StaffPoolSettings> staffPoolSettingsProvider("staffPoolSettingsProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kSettingsPath));
  // The empty key stands for the organisation and is passed on as no branch at all, not as a
  // branch with an empty id.
  return ref.read(apiProvider)->staff_pool().get_staff_pool_settings(branch.empty() ? std::nullopt
                                                                                  : std::optional<std::string>(branch));
});

FutureProvider<std::vector<api::MenuItem>> staffPoolMenuProvider("staffPoolMenuProvider", [](Ref& ref) {
  const std::string org = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_items));
  return ref.read(apiProvider)->menu().list_menu_items(org);
});

StaffPoolForm StaffPoolForm::from(const api::StaffPoolSettings& s) {
  return {s.enabled.value_or(false), std::to_string(s.daily_allowance.value_or(0)),
          s.eligible_item_ids.value_or(std::vector<std::string>{})};
}

api::StaffPoolSettings StaffPoolForm::to_wire(const std::optional<std::string>& branch, const std::string& org) const {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& id : item_ids) {
    // The set only tells whether an id was seen; the vector keeps the order. From a, b, a, c, b
    // the ids sent are a, b, c.
    if (seen.insert(id).second) ids.push_back(id);
  }
  api::StaffPoolSettings out{.branch_id = branch,
                             .daily_allowance = allowance_value(allowance).value_or(0),
                             .eligible_item_ids = ids,
                             .enabled = enabled,
                             .org_id = org};
  // Has an unset branch_id written as null, which marks the organisation's settings; an unset
  // field not named here, such as inherited, is left out of the body.
  out.explicit_nulls.insert("branch_id");
  return out;
}

bool allowance_ok(const std::string& text) {
  const auto n = allowance_value(text);
  // No lower bound is needed, since allowance_value cannot give a negative number. "1000" passes
  // and "1001" does not.
  return n && *n <= 1000;
}

bool pool_is_off(bool enabled, const std::vector<std::string>& item_ids) { return !enabled || item_ids.empty(); }

StaffPoolSettingsModel::StaffPoolSettingsModel(QObject* parent) : FormModel(parent) {
  // Nothing is read before the permissions say the user may see the settings.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // Once settings have arrived, later permission changes start no new read from here.
    if (!settings_ && mayRead()) refresh_reads();
  });
}

void StaffPoolSettingsModel::reload() {
  // A change of language keeps the form and its edits; another scope starts afresh.
  const std::string scope = org() + "|" + branch();
  // scope_ starts as "-", which no "org|branch" text equals, so the first call also comes through
  // here. Without the reset, save() could send one branch's values for another.
  if (scope != scope_) {
    settings_.reset();
    form_ = baseline_ = StaffPoolForm{};
    attempted_ = false;
    scope_ = scope;
  }
  menu_.clear();
  emit_once_read(&StaffPoolSettingsModel::formChanged);
  emit_once_read(&StaffPoolSettingsModel::menuChanged);
  if (!mayRead() || org().empty()) return;
  watch(staffPoolSettingsProvider, branch(), [this](const AsyncValue<api::StaffPoolSettings>& v) {
    if (!v.has_value() || v.has_error()) return;
    // Compared before anything is assigned. settings_ is replaced even when edits are kept, so
    // inheritedHere() and canRevert() follow the service while form_ and baseline_ stay as they
    // were.
    const bool dirty = form_ != baseline_;
    settings_ = *v.value;
    // The user's edits win over refetched settings.
    if (!dirty) form_ = baseline_ = StaffPoolForm::from(*settings_);
    emit_once_read(&StaffPoolSettingsModel::formChanged);
  });
  follow(staffPoolMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value() || v.has_error()) return;
    menu_ = *v.value;
    emit_once_read(&StaffPoolSettingsModel::menuChanged);
    // chosen() takes its names from menu_ but is announced by formChanged, so without this the
    // chips would go on showing ids.
    emit_once_read(&StaffPoolSettingsModel::formChanged);
  });
}

void StaffPoolSettingsModel::setEnabled(bool on) {
  form_.enabled = on;
  emit formChanged();
}

void StaffPoolSettingsModel::setAllowance(const QString& text) {
  form_.allowance = text.toStdString();
  emit formChanged();
}

QString StaffPoolSettingsModel::allowanceError() const {
  // No error shows before the first save in a scope; after that it follows each change of the
  // text.
  return attempted_ && !allowance_ok(form_.allowance) ? qtext("staffPool.errors.allowance") : QString();
}

QStringList StaffPoolSettingsModel::itemIds() const {
  QStringList out;
  for (const auto& id : form_.item_ids) out << qs(id);
  return out;
}

std::string StaffPoolSettingsModel::name_of(const std::string& id) const {
  for (const auto& m : menu_) {
    if (m.id != id) continue;
    // A prefix test, so a tag such as "ar-EG" counts as Arabic too. An item without an Arabic text
    // falls back to its plain name.
    if (lang().rfind("ar", 0) == 0 && m.name_translations.is_object()) {
      if (const Json* ar = m.name_translations.find("ar"); ar && ar->is_string()) return ar->text();
    }
    return m.name;
  }
  return id;
}

QVariantList StaffPoolSettingsModel::chosen() const {
  QVariantList out;
  for (const auto& id : form_.item_ids) out.push_back(QVariantMap{{"id", qs(id)}, {"name", qs(name_of(id))}});
  return out;
}

QVariantList StaffPoolSettingsModel::menu() const {
  QVariantList out;
  for (const auto& m : menu_) out.push_back(QVariantMap{{"value", qs(m.id)}, {"label", qs(name_of(m.id))}});
  return out;
}

QString StaffPoolSettingsModel::summary() const {
  if (form_.item_ids.empty()) return qtext("staffPool.itemsNoneChosen");
  Json args = Json::object();
  args.add("count", static_cast<int64_t>(form_.item_ids.size()));
  return qtext("staffPool.itemsChosen", args);
}

bool StaffPoolSettingsModel::inheritedHere() const {
  // Makes canSave() true for an unchanged form, which is how a branch can take the inherited
  // values as its own.
  return hasBranch() && settings_ && settings_->inherited.value_or(false);
}

QString StaffPoolSettingsModel::offKey() const {
  if (!pool_is_off(form_.enabled, form_.item_ids)) return {};
  // An empty list is named first: a pool both switched off and without items gives offNoItems, and
  // offDisabled needs at least one item.
  return form_.item_ids.empty() ? QStringLiteral("staffPool.offNoItems") : QStringLiteral("staffPool.offDisabled");
}

void StaffPoolSettingsModel::toggle(const QString& qid) {
  if (!editable()) return;
  const std::string id = qid.toStdString();
  auto& ids = form_.item_ids;
  if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) {
    ids.erase(it);
  } else {
    // Order counts when forms are compared: removing a from a, b and adding it again gives b, a,
    // which still differs from baseline_.
    ids.push_back(id);
  }
  emit formChanged();
}

void StaffPoolSettingsModel::clearItems() {
  if (!editable()) return;
  form_.item_ids.clear();
  emit formChanged();
}

void StaffPoolSettingsModel::save() {
  if (saving() || !editable() || org().empty()) return;
  attempted_ = true;
  // Sent before the check so that allowanceError(), which depends on attempted_, shows even when
  // the save stops on the next line.
  emit formChanged();
  if (!allowance_ok(form_.allowance)) return;
  const std::optional<std::string> b = branch().empty() ? std::nullopt : std::optional<std::string>(branch());
  const api::StaffPoolSettings body = form_.to_wire(b, org());
  // Carries the answer from the request's step to the closing callback. Both hold a share, as they
  // may run after save() has returned.
  auto answered = std::make_shared<std::optional<api::StaffPoolSettings>>();
  run_steps({{"save",
              [this, body, answered] {
                return api().staff_pool().put_staff_pool_settings(body).then([answered](const api::StaffPoolSettings& s) {
                  *answered = s;
                  return Done{};
                });
              },
              {kSettingsPath}}},
            [this, answered] {
              if (*answered) {
                settings_ = **answered;
                // Filling from the answer shows the stored values, so a typed " 6 " becomes "6",
                // and equal forms leave nothing unsaved.
                form_ = baseline_ = StaffPoolForm::from(**answered);
              }
              emit formChanged();
            },
            WriteNotice{"staffPool.saved"});
}

void StaffPoolSettingsModel::revert() {
  // The organisation's own settings have nothing to fall back to, so only a branch can be
  // reverted.
  if (branch().empty() || !editable()) return;
  const std::string b = branch();
  // Setting form_ back to baseline_ also clears the unsaved state; otherwise the watch in reload()
  // would keep the old edits over the refetched settings.
  write<Done>([b](api::DashboardApi& a) { return a.staff_pool().delete_staff_pool_settings(b); }, {kSettingsPath},
              [this](const Done&) {
                // Unsaved edits go; the refetched, inherited settings then fill the form.
                form_ = baseline_;
                emit formChanged();
              },
              WriteNotice{"staffPool.reverted"});
}

void StaffPoolSettingsModel::retry() { invalidate({kSettingsPath}); }

}  // namespace palvo::app::settings
