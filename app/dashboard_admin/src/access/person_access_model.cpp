/*
 * Drives the screen where one person's access is explained and changed, for the whole organisation
 * or one branch. The setters fix the person and scope, reload() watches the access read for that
 * pair, and rebuild() joins the answer with the capability catalogue into rows for display. An
 * override write locks its row through in_flight_, and the row is released when the next read ends
 * or the write fails. Role changes are made on a working copy and reach the service only through
 * saveRoles().
 */
#include "access/person_access_model.h"
#include "shared/admin_helpers.h"

#include "palvo/app/format/text_cut.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

namespace palvo::app::admin {

namespace {
QString qx(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The key is the user and the branch with a bar between them: "u1|b2" reads u1 at b2, while "u1|"
// or plain "u1" passes no scope and reads the whole organisation. Watching the realtime epoch
// under this user's prefix ties the read to changes announced for that person.
FutureProvider<api::UserAccess> userAccessProvider("userAccessProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string& key = ref.key();
  const size_t bar = key.find('|');
  const std::string user = key.substr(0, bar);
  const std::string branch = bar == std::string::npos ? std::string() : key.substr(bar + 1);
  ref.watch(realtimeEpochProvider, std::string(api::authz_prefixes::authz_users) + "/" + user);
  std::optional<std::string> scope;
  if (!branch.empty()) scope = branch;
  return ref.read(apiProvider)->authz().user_access(user, scope);
});

PersonAccessModel::PersonAccessModel(QObject* parent) : ScreenModel(parent) { use_failure_words(&org_error_words); }

// The same person opened again keeps the access already read, and is read again only if a branch
// or reason had to be cleared. A different person drops everything held about the last one.
void PersonAccessModel::setUserId(const QString& id) {
  advanced_open_ = false;
  // Every opening starts at the whole organisation with no reason typed: a
  // branch and a reason chosen for the last person must not go with this
  // one's overrides.
  const bool fresh = !scope_.empty() || !reason_.empty();
  scope_.clear();
  reason_.clear();
  if (user_ == id.toStdString()) {
    if (fresh) {
      emit subjectChanged();
      refresh_reads();
    }
    return;
  }
  user_ = id.toStdString();
  // Cleared before the signal goes out, so that name(), assignments() and lockedText() give
  // nothing instead of the last person's details under the new id.
  access_.reset();
  editing_ = false;
  explanation_.clear();
  emit subjectChanged();
  refresh_reads();
}

// Chooses the organisation whose branches and roles are listed. While it is empty, reload() uses
// the model's own organisation.
void PersonAccessModel::setUserOrg(const QString& id) {
  if (user_org_ == id.toStdString()) return;
  user_org_ = id.toStdString();
  emit subjectChanged();
  refresh_reads();
}

void PersonAccessModel::setScope(const QString& branch) {
  // The screen's word "all" is kept as an empty scope, which means the whole organisation
  // everywhere else in this class.
  const std::string scope = branch == "all" ? std::string() : branch.toStdString();
  if (scope_ == scope) return;
  scope_ = scope;
  emit subjectChanged();
  refresh_reads();
}

void PersonAccessModel::setReason(const QString& text) {
  // Limited to 200 characters. Nothing is read again, since the reason only travels with the next
  // override.
  reason_ = cut_chars(text, 200).toStdString();
  emit subjectChanged();
}

// Sets up the reads behind the screen: the person's access first, then the branches and, where
// permitted, the roles of the organisation. Without a person there is nothing to read.
void PersonAccessModel::reload() {
  if (user_.empty()) return;
  watch(userAccessProvider, key(), [this](const AsyncValue<api::UserAccess>& v) {
    // Waiting means that no value has come yet and a read is still running; an error counts as
    // waiting only while it is being retried. The error text below is set only when there is
    // neither a value nor a retry to hope for.
    awaiting_ = !v.has_value() && (!v.has_error() || v.retrying) && v.is_loading();
    refreshing_ = v.is_loading();
    read_error_ = v.has_error() && !v.has_value() && !v.retrying ? error_text(v.error) : QString();
    emit_once_read(&PersonAccessModel::readChanged);
    // The read after a write has ended, with the new access or with a failure:
    // the control that waited for it may move again.
    const bool released = !v.is_loading() && !in_flight_.empty();
    // The flag for a released control is worked out above because this line wipes what it depends
    // on. If the read failed, the rows are still rebuilt, or the control would stay locked.
    if (!v.is_loading()) in_flight_.clear();
    // A failed refresh may still carry an older value; access_ is then left as it was.
    if (!v.has_value() || v.has_error()) {
      if (released) rebuild();
      return;
    }
    access_ = *v.value;
    rebuild();
  });
  const std::string org = user_org_.empty() ? this->org() : user_org_;
  if (!org.empty()) {
    follow(adminBranchesProvider, org, [this](const AsyncValue<std::vector<api::Branch>>& v) {
      // A list that fails to load leaves the last known branches in place.
      if (!v.has_value() || v.has_error()) return;
      branches_ = *v.value;
      rebuild();
    });
    // The roles only for those the service lets read them.
    if (can_any({"staff.permissions.read", "staff.roles.manage"})) {
      follow(accessRolesProvider, org, [this](const AsyncValue<std::vector<api::RoleView>>& v) {
        if (!v.has_value() || v.has_error()) return;
        roles_ = *v.value;
        // Roles play no part in the capability rows, so only the role signal is sent and nothing
        // is rebuilt.
        emit_once_read(&PersonAccessModel::rolesChanged);
      });
    }
  }
}

void PersonAccessModel::retry() {
  if (container() && !user_.empty()) container()->invalidate(userAccessProvider, key());
}

void PersonAccessModel::warmScope(const QString& value) {
  if (!container() || user_.empty()) return;
  // The key must have the same user-and-branch shape that userAccessProvider takes apart, with
  // "all" turned into an empty branch as in setScope().
  prefetch(*container(), userAccessProvider, user_ + "|" + (value == "all" ? std::string() : value.toStdString()));
}

QString PersonAccessModel::name() const { return access_ ? qx(access_->name) : QString(); }

QString PersonAccessModel::lockedText() const {
  if (!access_ || access_->can_edit) return {};
  // Only these reasons have a text of their own. Any other, or none, falls back to the general
  // locked text, so an unknown reason never becomes a lookup of a missing key.
  static const std::set<std::string> known = {"self", "owner", "not_dominant", "not_above", "missing_authority"};
  const std::string reason = access_->locked_reason.value_or("");
  return qtext(known.count(reason) ? "access.lockedReasons." + reason : std::string("access.locked"));
}

// A dash stands in for a branch that is not in the list, which is also the case before the
// branches have arrived.
std::string PersonAccessModel::branch_name(const std::string& id) const {
  for (const auto& b : branches_) {
    if (b.id == id) return b.name;
  }
  return "—";
}

QVariantList PersonAccessModel::assignments() const {
  QVariantList out;
  if (!access_) return out;
  for (const auto& a : access_->assignments) {
    std::string where;
    if (a.all_branches) {
      where = text("access.allBranches");
    } else {
      // The Arabic comma joins the names in either language. No separator goes before the first
      // name, and a role with no branches gives an empty text.
      for (size_t i = 0; i < a.branch_ids.size(); ++i) where += (i ? "، " : "") + branch_name(a.branch_ids[i]);
    }
    out.push_back(QVariantMap{{"role", qx(name_in(a.role_name_en, a.role_name_ar, lang()))}, {"where", qx(where)}});
  }
  return out;
}

QVariantList PersonAccessModel::scopeOptions() const {
  QVariantList out{QVariantMap{{"value", "all"}, {"label", qtext("access.allBranches")}}};
  for (const auto& b : branches_) out.push_back(QVariantMap{{"value", qx(b.id)}, {"label", qx(b.name)}});
  return out;
}

// Follows the signed-in user's own rights. Rows are rebuilt only when their loaded state flips,
// because rebuild() shows none until they are known.
void PersonAccessModel::attached_once(Container& c) {
  keep(c.listen(
      authzProvider,
      [this](const Authz& a) {
        if (own_known_ == a.loaded()) return;
        own_known_ = a.loaded();
        rebuild();
      },
      true));
}

// Makes the rows afresh from access_, scope_, in_flight_ and the language. The lists are emptied
// first, so they stay empty while the access or the user's own rights are unknown; the signal is
// sent either way.
void PersonAccessModel::rebuild() {
  groups_.clear();
  advanced_groups_.clear();
  advanced_count_ = 0;
  if (access_ && own_known_) {
    // The pointers lead into access_, so the map must not outlive this call or a change of
    // access_.
    std::map<std::string, const api::CapabilityAccess*> by_key;
    for (const auto& c : access_->capabilities) by_key[c.capability] = &c;
    auto row = [&](const CapabilityMeta& meta) -> QVariantMap {
      QVariantMap r{{"key", qx(meta.key)}, {"label", qx(meta.label(lang()))}, {"hint", qx(meta.hint(lang()))}};
      const auto it = by_key.find(meta.key);
      // A capability the service did not mention keeps its label and hint but gets no "known"
      // entry and no state.
      if (it == by_key.end()) return r;
      const auto& c = *it->second;
      std::string effect = "inherit";
      for (const auto& o : c.overrides) {
        // Only an override at exactly the chosen scope sets the effect, with a missing branch read
        // as the whole organisation. With branch b2 chosen, an organisation-wide deny leaves the
        // effect at "inherit", and its result shows only through "effective".
        if (o.branch_id.value_or("") == scope_) {
          effect = o.effect;
          break;
        }
      }
      r.insert("known", true);
      r.insert("source", qx(c.source));
      r.insert("effective", c.effective);
      r.insert("effect", qx(effect));
      r.insert("inheritLabel", qtext(c.from_roles.empty() ? "access.inheritOff" : "access.inheritOn"));
      // Locked unless both the person and this capability are editable, and also while this key's
      // own write is under way.
      r.insert("locked", !(access_->can_edit && c.editable) || in_flight_ == meta.key);
      // Limits are offered only where the catalogue row allows some kind of limit and the person
      // actually has the capability.
      r.insert("limitable", !meta.limit_kinds.empty() && c.effective);
      r.insert("limited", has_limits(c.limits));
      return r;
    };
    for (const auto& g : catalog_groups()) {
      QVariantList rows, advanced;
      for (const auto* m : g.main) rows.push_back(row(*m));
      for (const auto* m : g.advanced) advanced.push_back(row(*m));
      const QString label = qx(g.group->label(lang()));
      if (!rows.isEmpty()) groups_.push_back(QVariantMap{{"area", g.group->area}, {"label", label}, {"rows", rows}});
      if (!advanced.isEmpty()) {
        advanced_groups_.push_back(QVariantMap{{"area", g.group->area}, {"label", label}, {"rows", advanced}});
        advanced_count_ += static_cast<int>(advanced.size());
      }
    }
  }
  emit_once_read(&PersonAccessModel::accessChanged);
}

// Common path of setEffect() and saveLimits(). It marks the key as in flight, redraws the row as
// locked and sends the override for the chosen scope. Success does not unlock the row here: the
// access watcher in reload() does that once a read has ended.
void PersonAccessModel::write_override(const std::string& key, const std::string& effect,
                                       std::optional<api::LimitsView> limits) {
  // Another capability may be written meanwhile; the same one waits for its last write.
  if (!access_ || !access_->can_edit || in_flight_ == key) return;
  in_flight_ = key;
  rebuild();
  api::SetOverrideRequest body;
  // Left unset for the whole organisation, matching how rebuild() reads an override without a
  // branch.
  if (!scope_.empty()) body.branch_id = scope_;
  body.capability = key;
  body.effect = effect;
  body.limits = std::move(limits);
  QString reason = qx(reason_).trimmed();
  if (!reason.isEmpty()) body.reason = reason.toStdString();
  body.explicit_nulls = {"branch_id", "limits", "reason"};
  // The request works on copies, so choosing another person while it runs cannot redirect it.
  const std::string user = user_;
  write<api::UserAccess>(
      [body, user](api::DashboardApi& a) { return a.authz().set_override(body, user); },
      {std::string(api::authz_prefixes::authz_users) + "/" + user}, {}, WriteNotice::none(), [this](std::exception_ptr) {
        // A failed write cannot count on a new read to release the row, so it is released here.
        in_flight_.clear();
        rebuild();
      });
}

void PersonAccessModel::setEffect(const QString& key, const QString& effect) {
  // Any other word is dropped before it can reach the service. No limits go with an effect set
  // this way.
  if (effect != "inherit" && effect != "allow" && effect != "deny") return;
  write_override(key.toStdString(), effect.toStdString(), std::nullopt);
}

// An empty map means there is no objection to what was typed; saveLimits() relies on that. An
// unknown key also gives an empty map.
QVariantMap PersonAccessModel::limitsWords(const QString& key, const QVariantMap& typed) const {
  const auto* meta = capability_meta(key.toStdString());
  return meta ? limits_words(*meta, typed, language()) : QVariantMap();
}

void PersonAccessModel::saveLimits(const QString& key, const QVariantMap& typed) {
  const auto* meta = capability_meta(key.toStdString());
  // The typed limits are checked again at saving, so a caller that skipped limitsWords() still
  // cannot send refused ones.
  if (!meta || !limits_words(*meta, typed, language()).isEmpty()) return;
  // Limits are always written as an allow at the chosen scope.
  write_override(key.toStdString(), "allow", limits_from_typed(*meta, typed));
}

QVariantMap PersonAccessModel::limitsDraft(const QString& key) const {
  const auto* meta = capability_meta(key.toStdString());
  if (!meta || !access_) return {};
  // Stays empty when the person's access does not list the capability, and the draft is then made
  // without any current limits.
  std::optional<api::LimitsView> limits;
  for (const auto& c : access_->capabilities) {
    if (c.capability == meta->key) limits = c.limits;
  }
  return limits_draft(*meta, limits, [this](const std::string& k) { return qtext(k); });
}

// Asks the service why a capability is or is not held at the chosen scope, and turns its steps
// into sentences. A loading entry is shown at once and replaced by the answer or by the earlier
// explanation.
void PersonAccessModel::explain(const QString& key) {
  if (user_.empty()) return;
  // A failed ask shows this capability's last answer again, if there was one.
  QVariantMap previous = explanation_.value("key").toString() == key ? explanation_ : QVariantMap();
  // The earlier answer may itself have been a loading entry, if the same key was asked twice in a
  // row. Putting it back unchanged would leave the screen loading for good.
  previous.insert("loading", false);
  explanation_ = QVariantMap{{"loading", true}, {"key", key}};
  emit explanationChanged();
  const std::optional<std::string> branch = scope_.empty() ? std::nullopt : std::optional<std::string>(scope_);
  const std::string user = user_;
  const std::string cap = key.toStdString();
  // Nothing is changed by this call, so the list of prefixes that the real writes fill in is
  // empty.
  write<api::Explanation>(
      [user, cap, branch](api::DashboardApi& a) { return a.authz().explain(user, cap, branch); }, {},
      [this](const api::Explanation& e) {
        QStringList steps;
        for (const auto& s : e.steps) {
          const std::string role = s.role_name ? name_in(*s.role_name, s.role_name_ar, lang()) : std::string();
          Json args = Json::object();
          args.add("role", role);
          std::string words;
          // The order matters for assignments: one that does not apply here is reported as such
          // even if its role grants the capability, and only then are granting and not granting
          // told apart. A kind without a sentence is shown by its raw name.
          if (s.kind == "owner") words = text("access.whyOwner");
          else if (s.kind == "inactive") words = text("access.whyInactive");
          else if (s.kind == "core") words = text("access.whyCore", args);
          else if (s.kind == "assignment" && s.applies_here == false) words = text("access.whyNotHere", args);
          else if (s.kind == "assignment" && s.grants == true) words = text("access.whyRoleGrants", args);
          else if (s.kind == "assignment") words = text("access.whyRoleNot", args);
          else if (s.kind == "override_allow") words = text("access.whyAllow");
          else if (s.kind == "override_deny") words = text("access.whyDeny");
          else if (s.kind == "protected") words = text("access.whyProtected");
          else if (s.kind == "limit") words = text("access.whyLimit");
          else if (s.kind == "ask_manager") words = text("access.whyAsk");
          else if (s.kind == "not_held") words = text("access.whyNotHeld");
          else words = s.kind;
          steps.push_back(qx(words));
        }
        explanation_ = QVariantMap{{"loading", false},
                                   {"key", qx(e.capability)},
                                   {"label", qx(bilingual(e.label_en, e.label_ar, lang()))},
                                   {"effective", e.effective},
                                   {"verdict", qtext(e.effective ? "access.resultAllowed" : "access.resultNotAllowed")},
                                   {"steps", steps}};
        emit explanationChanged();
      },
      WriteNotice::none(),
      [this, previous](std::exception_ptr) {
        explanation_ = previous;
        emit explanationChanged();
      });
}

void PersonAccessModel::editRoles() {
  if (!access_ || !access_->can_edit) return;
  working_.clear();
  // Edits are made on this copy, so access_ keeps the saved assignments until the service confirms
  // new ones.
  for (const auto& a : access_->assignments) working_.push_back({a.role_id, Choice{a.all_branches, a.branch_ids}});
  editing_ = true;
  emit rolesChanged();
}

void PersonAccessModel::cancelRoles() {
  // The working copy may stay as it is, because editRoles() clears it before the next edit.
  editing_ = false;
  emit rolesChanged();
}

QVariantList PersonAccessModel::roleChoices() const {
  QVariantList out;
  for (const auto& r : roles_) {
    // These roles are not offered as a choice. One the person already holds still sits in working_
    // and is sent along by saveRoles().
    if (r.kind == "org_admin") continue;
    const auto it = std::find_if(working_.begin(), working_.end(), [&](const auto& w) { return w.first == r.id; });
    const bool held = it != working_.end();
    QVariantList branches;
    for (const auto& b : branches_) {
      // Ticks are worked out even while all branches is on, so the individual choice behind it
      // remains visible in the data.
      const bool on = held && std::find(it->second.branches.begin(), it->second.branches.end(), b.id) != it->second.branches.end();
      branches.push_back(QVariantMap{{"id", qx(b.id)}, {"name", qx(b.name)}, {"on", on}});
    }
    out.push_back(QVariantMap{{"roleId", qx(r.id)},
                              {"name", qx(role_name(r, lang()))},
                              {"held", held},
                              {"allBranches", held && it->second.all},
                              {"branches", branches}});
  }
  return out;
}

void PersonAccessModel::toggleRole(const QString& roleId) {
  const std::string id = roleId.toStdString();
  const auto it = std::find_if(working_.begin(), working_.end(), [&](const auto& w) { return w.first == id; });
  // Taking a role away also forgets its branches; adding it again starts from an empty choice.
  if (it != working_.end()) working_.erase(it);
  else working_.push_back({id, Choice{}});
  emit rolesChanged();
}

void PersonAccessModel::toggleRoleBranch(const QString& roleId, const QString& branch) {
  const std::string id = roleId.toStdString();
  const auto it = std::find_if(working_.begin(), working_.end(), [&](const auto& w) { return w.first == id; });
  if (it == working_.end()) return;
  if (branch == "all") {
    // The separate branch list is left alone, so switching all branches on and off again brings
    // back the earlier ticks.
    it->second.all = !it->second.all;
  } else {
    auto& list = it->second.branches;
    const auto b = std::find(list.begin(), list.end(), branch.toStdString());
    if (b != list.end()) list.erase(b);
    else list.push_back(branch.toStdString());
  }
  emit rolesChanged();
}

// Sends every role in the working copy as one complete set, not just the differences. Nothing is
// sent outside editing or while the model is busy.
void PersonAccessModel::saveRoles() {
  if (!editing_ || busy()) return;
  api::SetAssignmentsRequest body;
  for (const auto& [role, choice] : working_) {
    api::AssignmentInput in;
    in.role_id = role;
    in.all_branches = choice.all;
    // Branches remembered behind the all-branches switch are held back, so a request never carries
    // both.
    in.branch_ids = choice.all ? std::vector<std::string>{} : choice.branches;
    body.assignments.push_back(std::move(in));
  }
  const std::string user = user_;
  write<api::UserAccess>(
      [body, user](api::DashboardApi& a) { return a.authz().set_assignments(body, user); },
      {std::string(api::authz_prefixes::authz_users) + "/" + user, api::authz_prefixes::authz_roles},
      [this](const api::UserAccess&) {
        // Editing ends only on success. After a failure the working copy is still there to be
        // changed or sent again.
        editing_ = false;
        emit rolesChanged();
      },
      WriteNotice::none());
}

}  // namespace palvo::app::admin
