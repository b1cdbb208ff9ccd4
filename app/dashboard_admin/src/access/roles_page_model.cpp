#include "access/roles_page_model.h"
#include "shared/admin_helpers.h"

namespace palvo::app::admin {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// One write of `key` fewer under way.
void settle_grant(std::map<std::string, int>& in_flight, const std::string& key, int n) {
  auto it = in_flight.find(key);
  if (it == in_flight.end()) return;
  it->second -= n;
  if (it->second <= 0) in_flight.erase(it);
}

// The catalogue's groups and rows as the page shows them in one language.
// Their texts are the catalogue's own, so they are made once per language for
// every visit of the page, not for each role each time the roles are read.
struct ShownCapability {
  const CapabilityMeta* meta;
  QString key, label, hint;
};
struct ShownGroup {
  QString area, label;
  std::vector<ShownCapability> main, advanced;
};
const std::vector<ShownGroup>& shown_catalog(bool arabic) {
  static std::vector<ShownGroup> made[2];
  static bool done[2] = {false, false};
  std::vector<ShownGroup>& out = made[arabic ? 1 : 0];
  if (done[arabic ? 1 : 0]) return out;
  done[arabic ? 1 : 0] = true;
  const std::string_view lang = arabic ? "ar" : "en";
  const auto row = [lang](const CapabilityMeta* m) {
    return ShownCapability{m, q(m->key), q(m->label(lang)), q(m->hint(lang))};
  };
  for (const auto& g : catalog_groups()) {
    ShownGroup shown{q(g.group->area), q(g.group->label(lang)), {}, {}};
    for (const auto* m : g.main) shown.main.push_back(row(m));
    for (const auto* m : g.advanced) shown.advanced.push_back(row(m));
    out.push_back(std::move(shown));
  }
  return out;
}

// What one capability row shows beside its texts, a bit each.
enum RowMark : uint8_t { kCore = 1, kGranted = 2, kLocked = 4, kLimitable = 8, kLimited = 16 };
}  // namespace

RolesPageModel::RolesPageModel(QObject* parent)
    : ScreenModel(parent), roles_({"id", "title", "subtitle", "selected"}, "id") {
  attach_as_made();
  use_failure_words(&org_error_words);
  connect(this, &ScreenModel::permissionsChanged, this, [this] { build_after_reads(&RolesPageModel::rebuild); });
}

bool RolesPageModel::canSee() const { return can_any({"staff.permissions.read", "staff.roles.manage"}); }
bool RolesPageModel::canManage() const { return can("staff.roles.manage"); }

const api::RoleView* RolesPageModel::current() const { return selected_role(list_, selected_); }

void RolesPageModel::setSelectedId(const QString& id) {
  if (selected_ == id.toStdString()) return;
  selected_ = id.toStdString();
  // A new subject starts with the advanced rows closed (told again even when
  // the role shown stays the same).
  if (std::exchange(advanced_open_, false)) caps_shown_.clear();
  emit selectionChanged();
  rebuild();
}

void RolesPageModel::setAdvancedOpen(bool open) {
  if (advanced_open_ == open) return;
  advanced_open_ = open;
  emit capabilitiesChanged();
}

QString RolesPageModel::roleName() const { return current() ? q(role_name(*current(), lang())) : QString(); }

QString RolesPageModel::roleSummary() const {
  const auto* role = current();
  if (!role) return {};
  if (!role->editable) return qtext("access.ownerHoldsAll");
  Json args = Json::object();
  args.add("kind", kind_label(role->kind, lang()));
  return qtext("access.behavesLike", args);
}

QVariantMap RolesPageModel::roleRecord() const {
  const auto* role = current();
  if (!role) return {};
  return {{"id", q(role->id)}, {"nameEn", q(role->name_en)}, {"nameAr", q(role->name_ar)}, {"kind", q(role->kind)}};
}

void RolesPageModel::reload() {
  if (org().empty() || !canSee()) return;
  watch(accessRolesProvider, org(), [this](const AsyncValue<std::vector<api::RoleView>>& v) {
    if (retrying_ && !v.is_loading()) {
      retrying_ = false;
      emit retryingChanged();
    }
    if (!v.has_value() || v.has_error()) return;
    list_ = *v.value;
    roles_refreshing_ = v.is_loading();
    // Once the roles were read again the service's answer is shown.
    if (!v.is_loading()) {
      for (const auto& [key, n] : written_) settle_grant(in_flight_, key, n);
      written_.clear();
    }
    build_after_reads(&RolesPageModel::rebuild);
  });
  if (canManage()) {
    follow(rolesPolicyProvider, org(), [this](const AsyncValue<std::vector<api::PolicyEntry>>& v) {
      policy_awaiting_ = !v.has_value() && (!v.has_error() || v.retrying) && v.is_loading();
      policy_refreshing_ = v.is_loading();
      policy_error_ = v.has_error() && !v.has_value() && !v.retrying ? error_text(v.error) : QString();
      // A written change is done once the policy was read again (a failed read too).
      if (!v.is_loading()) ++policy_answers_;
      if (policy_written_ && !v.is_loading()) {
        policy_written_ = false;
        policy_busy_.clear();
      }
      if (v.has_value() && !v.has_error()) policy_entries_ = *v.value;
      build_after_reads(&RolesPageModel::rebuild_policy);
    });
  }
}

void RolesPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  const auto* shown = current();
  for (const auto& r : list_) {
    Json args = Json::object();
    args.add("count", r.members);
    rows.push_back({{"id", q(r.id)},
                    {"title", q(role_name(r, lang()))},
                    {"subtitle", q(kind_label(r.kind, lang()) + " · " + text("access.members", args))},
                    {"selected", shown && shown->id == r.id}});
  }
  roles_.setRows(std::move(rows));
  // The header and the capability rows are told only when what they show
  // changed: the roles read again with the same answer (as they are on the
  // way into the page, and after every write) leave them as they are.
  const QVariantList header{shown != nullptr, roleName(), roleSummary(), roleBuiltIn(), roleEditable(),
                            canDelete(),      roleRecord()};
  if (header != header_) {
    header_ = header;
    emit_once_read(&RolesPageModel::roleChanged);
  }
  rebuild_capabilities(shown);
  rebuild_policy();
}

void RolesPageModel::rebuild_capabilities(const api::RoleView* shown) {
  const bool arabic = is_arabic(lang());
  const std::vector<ShownGroup>& catalog = shown_catalog(arabic);
  std::vector<uint8_t> marks;
  if (shown && shown->editable) {
    // What the role holds and the limits of its grants, worked out once for all its rows.
    std::vector<std::string> granted;
    std::map<std::string_view, const api::LimitsView*> limits;
    for (const auto& g : shown->grants) {
      granted.push_back(g.capability);
      limits[g.capability] = &g.limits;  // the last grant of a key wins
    }
    const std::vector<std::string> holds = role_holds(granted, shown->kind);
    const bool may_change = canManage() && shown->editable;
    const auto mark = [&](const ShownCapability& c) {
      const CapabilityMeta& meta = *c.meta;
      const bool held = std::binary_search(holds.begin(), holds.end(), meta.key);
      const auto it = limits.find(meta.key);
      uint8_t m = 0;
      if (is_core_for(meta, shown->kind)) m |= kCore;
      if (held) m |= kGranted;
      if (!may_change || in_flight_.contains(meta.key)) m |= kLocked;
      if (held && !meta.limit_kinds.empty()) m |= kLimitable;
      if (it != limits.end() && has_limits(*it->second)) m |= kLimited;
      return m;
    };
    for (const auto& g : catalog) {
      for (const auto& c : g.main) marks.push_back(mark(c));
      for (const auto& c : g.advanced) marks.push_back(mark(c));
    }
  }
  const std::string key = (shown ? shown->id : std::string()) + (arabic ? "\nar" : "\nen");
  if (key == caps_shown_ && marks == caps_marks_) return;
  caps_shown_ = key;
  caps_marks_ = marks;
  groups_.clear();
  advanced_groups_.clear();
  advanced_count_ = 0;
  size_t at = 0;
  const auto row = [&](const ShownCapability& c) {
    const uint8_t m = marks[at++];
    return QVariantMap{{"key", c.key},
                       {"label", c.label},
                       {"hint", c.hint},
                       {"core", (m & kCore) != 0},
                       {"granted", (m & kGranted) != 0},
                       {"locked", (m & kLocked) != 0},
                       {"limitable", (m & kLimitable) != 0},
                       {"limited", (m & kLimited) != 0}};
  };
  if (!marks.empty()) {
    for (const auto& g : catalog) {
      QVariantList main, advanced;
      for (const auto& c : g.main) main.push_back(row(c));
      for (const auto& c : g.advanced) advanced.push_back(row(c));
      advanced_count_ += static_cast<int>(advanced.size());
      if (!main.isEmpty()) groups_.push_back(QVariantMap{{"area", g.area}, {"label", g.label}, {"rows", main}});
      if (!advanced.isEmpty()) {
        advanced_groups_.push_back(QVariantMap{{"area", g.area}, {"label", g.label}, {"rows", advanced}});
      }
    }
  }
  emit_once_read(&RolesPageModel::capabilitiesChanged);
}

void RolesPageModel::rebuild_policy() {
  QVariantList policy;
  for (const auto* meta : approval_capabilities()) {
    bool ask = false;
    for (const auto& e : policy_entries_) {
      if (e.capability == meta->key) ask = e.ask_manager;
    }
    policy.push_back(QVariantMap{{"key", q(meta->key)}, {"label", q(meta->label(lang()))}, {"askManager", ask}});
  }
  policy_ = std::move(policy);
  tell_policy();
}

void RolesPageModel::tell_policy() {
  // Told only when the card would show something else: a read again of the
  // same policy, or of the roles, leaves its rows as they are.
  QVariantList told{policy_, policy_awaiting_, policy_refreshing_, policy_error_, policyBusy()};
  if (told == policy_told_) return;
  policy_told_ = std::move(told);
  emit_once_read(&RolesPageModel::policyChanged);
}

void RolesPageModel::write_grant(const std::string& key, bool granted, std::optional<api::LimitsView> limits) {
  const auto* role = current();
  if (!role || !canManage() || !role->editable) return;
  ++in_flight_[key];
  rebuild();
  const std::string id = role->id;
  api::SetGrantRequest body{.capability = key, .granted = granted, .limits = std::move(limits), .explicit_nulls = {}};
  // Grants of different capabilities go out side by side; a second change of
  // the same one waits for the first to come back.
  write_in_turn<api::RoleView>(
      id + "|" + key, [body, id](api::DashboardApi& a) { return a.authz().set_role_grant(body, id); },
      {api::authz_prefixes::authz_roles},
      [this, key](const api::RoleView&) {
        // Unlocked once the roles were read again: now, when that read came
        // back already, else with its answer.
        if (roles_refreshing_) {
          ++written_[key];
        } else {
          settle_grant(in_flight_, key, 1);
          rebuild();
        }
      },
      WriteNotice::none(),
      [this, key](std::exception_ptr) {
        settle_grant(in_flight_, key, 1);
        rebuild();
      });
}

void RolesPageModel::setGrant(const QString& key, bool granted) {
  const auto* meta = capability_meta(key.toStdString());
  if (!meta || (current() && is_core_for(*meta, current()->kind))) return;
  write_grant(key.toStdString(), granted, std::nullopt);
}

QVariantMap RolesPageModel::limitsDraft(const QString& key) const {
  const auto* role = current();
  const auto* meta = capability_meta(key.toStdString());
  if (!role || !meta) return {};
  std::optional<api::LimitsView> limits;
  for (const auto& g : role->grants) {
    if (g.capability == meta->key) limits = g.limits;
  }
  return limits_draft(*meta, limits, [this](const std::string& k) { return qtext(k); });
}

QVariantMap RolesPageModel::limitsWords(const QString& key, const QVariantMap& typed) const {
  const auto* meta = capability_meta(key.toStdString());
  return meta ? limits_words(*meta, typed, language()) : QVariantMap();
}

void RolesPageModel::saveLimits(const QString& key, const QVariantMap& typed) {
  const auto* meta = capability_meta(key.toStdString());
  if (!meta || !limits_words(*meta, typed, language()).isEmpty()) return;
  write_grant(key.toStdString(), true, limits_from_typed(*meta, typed));
}

void RolesPageModel::deleteRole() {
  const auto* role = current();
  if (!role || !canDelete()) return;
  const std::string id = role->id;
  write<Done>([id](api::DashboardApi& a) { return a.authz().delete_role(id); }, {api::authz_prefixes::authz_roles},
              [this](const Done&) {
                setSelectedId(QString());
                emit roleDeleted();
              },
              WriteNotice::none());
}

void RolesPageModel::setAskManager(const QString& key, bool ask) {
  if (!canManage() || policy_busy_ == key.toStdString()) return;
  policy_busy_ = key.toStdString();
  policy_written_ = false;
  tell_policy();
  api::PolicyEntry body{.ask_manager = ask, .capability = key.toStdString()};
  write<std::vector<api::PolicyEntry>>(
      [body](api::DashboardApi& a) { return a.authz().set_policy(body); }, {api::authz_prefixes::authz_policy},
      [this, answers = policy_answers_](const std::vector<api::PolicyEntry>&) {
        // The control shows the service's value once the policy is back: it
        // may have come back already, or the read again is still to come.
        if (!policy_refreshing_ && policy_answers_ > answers) {
          policy_busy_.clear();
          tell_policy();
        } else {
          policy_written_ = true;
        }
      },
      WriteNotice::none(), [this](std::exception_ptr) {
        policy_busy_.clear();
        // The control goes back to the loaded value.
        rebuild_policy();
      });
}

void RolesPageModel::retryPolicy() {
  if (container() && !org().empty()) container()->invalidate(rolesPolicyProvider, org());
}

void RolesPageModel::retry() {
  if (retrying_) return;
  if (status() == Status::Error) {
    retrying_ = true;
    emit retryingChanged();
  }
  invalidate({api::authz_prefixes::authz_roles});
}

void RolesPageModel::warm() {
  if (container()) prefetch_roles(*container(), org());
}

}  // namespace palvo::app::admin
