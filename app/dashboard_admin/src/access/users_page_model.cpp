#include "access/users_page_model.h"
#include "shared/admin_helpers.h"

#include "palvo/app/services/permissions.h"

#include <QRegularExpression>

namespace palvo::app::admin {

namespace {
QString qstr(const std::string& s) { return QString::fromStdString(s); }

std::string initials(const std::string& name) {
  const QStringList words = qstr(name).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  QString out;
  for (int i = 0; i < words.size() && i < 2; ++i) out += words[i].left(1).toUpper();
  return out.toStdString();
}

std::string lower(std::string s) { return qstr(s).toLower().toStdString(); }
}  // namespace

std::string signed_in_role(const ScreenModel& screen, Container* container) {
  if (!container) return {};
  const Authz authz = container->read(authzProvider);
  if (authz.platform()) return "super_admin";
  if (authz.owner()) return "org_admin";
  const auto& kinds = authz.role_kinds();
  if (std::find(kinds.begin(), kinds.end(), "branch_manager") != kinds.end()) return "branch_manager";
  (void)screen;
  return kinds.empty() ? std::string() : kinds.front();
}

UsersPageModel::UsersPageModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "name", "initials", "email", "phone", "role", "roleLabel", "active", "assignable"}, "id") {
  use_failure_words(&org_error_words);
}

void UsersPageModel::setSearch(const QString& text) {
  search_ = text.trimmed().toLower().toStdString();
  rebuild();
}

int UsersPageModel::count(const std::string& role) const {
  return static_cast<int>(std::count_if(users_.begin(), users_.end(),
                                        [&](const api::UserPublic& u) { return u.role.wire() == role; }));
}

void UsersPageModel::reload() {
  if (org().empty()) return;
  watch(usersListProvider, org(), [this](const AsyncValue<std::vector<api::UserPublic>>& v) {
    if (!v.has_value() || v.has_error()) return;
    users_ = *v.value;
    rebuild();
  });
}

void UsersPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  for (const auto& u : users_) {
    const std::string role = u.role.wire();
    const std::string label = text("roles." + role);
    const std::string haystack = lower(u.name + " " + u.email.value_or("") + " " + u.phone.value_or("") + " " + role +
                                       " " + label);
    if (!search_.empty() && haystack.find(search_) == std::string::npos) continue;
    rows.push_back({{"id", qstr(u.id)},
                    {"name", qstr(u.name)},
                    {"initials", qstr(initials(u.name))},
                    {"email", qstr(u.email.value_or(""))},
                    {"phone", qstr(u.phone.value_or(""))},
                    {"role", qstr(role)},
                    {"roleLabel", qstr(label)},
                    {"active", u.is_active},
                    {"assignable", assignable_role(role)}});
  }
  rows_.setRows(std::move(rows));
  emit listChanged();
}

QVariantMap UsersPageModel::dialogFor(const QString& key, const QString& value) const {
  if (value.isEmpty()) return {};
  if (key == "edit" && value == "new") return can("staff.users.create") ? QVariantMap{{"subject", QVariantMap()}} : QVariantMap();
  const auto at = std::find_if(users_.begin(), users_.end(), [&](const api::UserPublic& u) { return qstr(u.id) == value; });
  if (at == users_.end()) return {};
  bool allowed = false;
  if (key == "edit") allowed = canEdit();
  else if (key == "branches") allowed = assignable_role(at->role.wire());
  else if (key == "access") allowed = canSeeAccess();
  if (!allowed) return {};
  return {{"subject", user(value)}};
}

QVariantMap UsersPageModel::user(const QString& id) const {
  for (const auto& u : users_) {
    if (qstr(u.id) == id) {
      return {{"id", qstr(u.id)},       {"name", qstr(u.name)},    {"email", qstr(u.email.value_or(""))},
              {"phone", qstr(u.phone.value_or(""))}, {"role", qstr(u.role.wire())}, {"orgId", qstr(u.org_id.value_or(""))},
              {"active", u.is_active}};
    }
  }
  return {};
}

void UsersPageModel::deleteUser(const QString& id) {
  if (!canDelete()) return;
  const std::string user = id.toStdString();
  write<Done>([user](api::DashboardApi& a) { return a.users().delete_user(user); }, {api::users_prefixes::users}, {},
              WriteNotice{"users.deletedToast"});
}

void UsersPageModel::retry() { invalidate({api::users_prefixes::users}); }

// ---- Branch access ----

void BranchAccessModel::setUserId(const QString& id) {
  if (user_ == id.toStdString()) return;
  user_ = id.toStdString();
  assigned_.clear();
  busy_.clear();
  assignments_read_ = false;
  emit subjectChanged();
  refresh_reads();
}

void BranchAccessModel::setUserOrg(const QString& id) {
  if (user_org_ == id.toStdString()) return;
  user_org_ = id.toStdString();
  emit subjectChanged();
  refresh_reads();
}

void BranchAccessModel::reload() {
  if (user_.empty()) return;
  const std::string org = user_org_.empty() ? this->org() : user_org_;
  if (!org.empty()) {
    watch(adminBranchesProvider, org, [this](const AsyncValue<std::vector<api::Branch>>& v) {
      if (!v.has_value() || v.has_error()) return;
      all_ = *v.value;
      emit branchesChanged();
    });
  }
  watch(userBranchesProvider, user_, [this](const AsyncValue<std::vector<api::UserBranch>>& v) {
    if (!v.has_value() || v.has_error()) return;
    assigned_.clear();
    for (const auto& b : *v.value) assigned_.insert(b.branch_id);
    // The service's new list is in: the switches written before it may move again.
    if (!v.is_loading()) busy_.clear();
    assignments_read_ = true;
    emit branchesChanged();
  });
}

QVariantList BranchAccessModel::branches() const {
  QVariantList out;
  for (const auto& b : all_) {
    out.push_back(QVariantMap{{"id", qstr(b.id)},
                              {"name", qstr(b.name)},
                              {"address", qstr(b.address.value_or(""))},
                              {"assigned", assigned_.count(b.id) > 0},
                              {"busy", busy_.count(b.id) > 0}});
  }
  return out;
}

void BranchAccessModel::toggle(const QString& branchId) {
  const std::string branch = branchId.toStdString();
  if (user_.empty() || busy_.count(branch)) return;
  busy_.insert(branch);
  emit branchesChanged();
  const std::string user = user_;
  auto failed = [this, branch](std::exception_ptr) {
    busy_.erase(branch);
    emit branchesChanged();
  };
  if (assigned_.count(branch)) {
    write<Done>([user, branch](api::DashboardApi& a) { return a.users().unassign_branch(branch, user); },
                {api::users_prefixes::users}, {}, WriteNotice::none(), failed);
  } else {
    api::AssignBranchRequest body{.branch_id = branch};
    write<Done>([user, body](api::DashboardApi& a) { return a.users().assign_branch(body, user); },
                {api::users_prefixes::users}, {}, WriteNotice::none(), failed);
  }
}

}  // namespace palvo::app::admin
