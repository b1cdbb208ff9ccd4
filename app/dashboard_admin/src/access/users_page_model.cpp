/*
 * Shows the organisation's accounts as a searchable list, decides which actions and dialogs each
 * one allows, exports them, and switches one account's branches on and off. The list read fills
 * users_, from which rebuild() derives the filtered rows, while counts, dialogs, action slots and
 * the export use users_ itself, untouched by the search. Writes don't edit the lists they affect:
 * they invalidate the users prefix, and the next read brings the result. A branch switch therefore
 * stays busy until its write and the read after it have ended. The warm-up calls fetch ahead what
 * a dialog will read.
 */
#include "access/users_page_model.h"
#include "access/person_access_model.h"
#include "shared/admin_helpers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

#include <QRegularExpression>

#include <map>

namespace palvo::app::admin {

namespace {
QString qstr(const std::string& s) { return QString::fromStdString(s); }

// Takes the first two words, not the first and last: "mary ann lee" gives "MA", a single word
// gives one letter and a blank name gives "".
std::string initials(const std::string& name) {
  const QStringList words = qstr(name).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  QString out;
  for (int i = 0; i < words.size() && i < 2; ++i) out += first_character(words[i]).toUpper();
  return out.toStdString();
}

// Goes through QString so that letters beyond ASCII are lowered too, just as setSearch() lowers
// the search text; the two must agree for a match.
std::string lower(std::string s) { return qstr(s).toLower().toStdString(); }
}  // namespace

// Picks one role for a person who may hold several, by rank and not by position: platform, then
// owner, then branch manager, and otherwise the first kind listed. The kinds "teller" and
// "branch_manager" therefore give "branch_manager". No container or no kinds gives "". The user
// dialog passes the result to role_options_for() to learn which roles may be given.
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

// The field names listed here are the keys rebuild() puts in each row, so a new one belongs in
// both places.
UsersPageModel::UsersPageModel(QObject* parent)
    : AdminListPage(parent),
      rows_({"id", "name", "initials", "email", "phone", "role", "roleLabel", "roleText", "status", "active", "assignable",
             "linkable"},
            "id") {
  attach_as_made();
  // The actions a row shows follow the list and what the signed-in person may do.
  connect(this, &UsersPageModel::listChanged, this, &UsersPageModel::actionSlotsChanged);
  connect(this, &UsersPageModel::permissionsChanged, this, &UsersPageModel::actionSlotsChanged);
}

// Filters what has already been read, without a new request. Text made of blanks becomes "" and
// shows the whole list.
void UsersPageModel::setSearch(const QString& text) {
  search_ = text.trimmed().toLower().toStdString();
  rebuild();
}

// Counts over the whole list by wire name, so neither the search nor the language changes the
// result.
int UsersPageModel::count(const std::string& role) const {
  return static_cast<int>(std::count_if(users_.begin(), users_.end(),
                                        [&](const api::UserPublic& u) { return u.role.wire() == role; }));
}

void UsersPageModel::reload() {
  if (org().empty()) return;
  watch(usersListProvider, org(), [this](const AsyncValue<std::vector<api::UserPublic>>& v) {
    if (!take_read(v)) return;
    users_ = *v.value;
    rebuild();
  });
  // Emptied before the right is checked, so a person who has lost it keeps no marks from an
  // earlier read.
  linkable_.clear();
  if (!canMakeEmployee()) return;
  follow(staffLinkableUsersProvider, std::string(), [this](const AsyncValue<std::vector<api::LinkableUser>>& v) {
    linkable_.clear();
    // A failed read leaves the set empty, so no row offers the action; after a good one the
    // rebuild puts the marks on the rows.
    if (v.has_value() && !v.has_error()) {
      for (const auto& u : *v.value) linkable_.insert(u.user_id);
    }
    rebuild();
  });
}

void UsersPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  for (const auto& u : users_) {
    const std::string role = u.role.wire();
    const std::string label = code_text("roles.", role);
    // Joins the fields with blanks into one lowered text, so part of a name, an e-mail or a role
    // finds the account. The phone is matched as stored, not in the form the row displays.
    const std::string haystack = lower(u.name + " " + u.email.value_or("") + " " + u.phone.value_or("") + " " + role +
                                       " " + label);
    if (!search_.empty() && haystack.find(search_) == std::string::npos) continue;
    rows.push_back({{"id", qstr(u.id)},
                    {"name", qstr(u.name)},
                    {"initials", qstr(initials(u.name))},
                    {"email", qstr(u.email.value_or(""))},
                    // In the one display form the employees and customers
                    // lists show, left to right whatever the language.
                    {"phone", qstr(u.phone && !u.phone->empty() ? ltr(sell::format_phone_display(u.phone)) : "")},
                    {"role", qstr(role)},
                    {"roleLabel", qstr(label)},
                    // Found by its wire text too, whatever the language.
                    {"roleText", qstr(role + " " + label)},
                    {"status", qtext(u.is_active ? "common.active" : "common.inactive")},
                    {"active", u.is_active},
                    {"assignable", assignable_role(role)},
                    {"linkable", linkable_.count(u.id) > 0}});
  }
  rows_.setRows(std::move(rows));
  emit_once_read(&UsersPageModel::listChanged);
}

// An empty map means that no dialog opens: the id isn't in the list, the key is unknown or the
// right is lacking. A new account instead gets a "subject" holding an empty map, which is what
// UserDialogModel::start() takes as a new account.
QVariantMap UsersPageModel::dialogFor(const QString& key, const QString& value) const {
  if (value.isEmpty()) return {};
  // A dialog opens for those whose save the service takes: a new account
  // for one who may add accounts, an account for one who may change them.
  if (key == "edit" && value == "new") return canCreate() ? QVariantMap{{"subject", QVariantMap()}} : QVariantMap();
  const auto at = std::find_if(users_.begin(), users_.end(), [&](const api::UserPublic& u) { return qstr(u.id) == value; });
  if (at == users_.end()) return {};
  bool allowed = false;
  if (key == "edit") allowed = canEdit();
  else if (key == "branches") allowed = canAssignBranches() && assignable_role(at->role.wire());
  else if (key == "access") allowed = canSeeAccess();
  if (!allowed) return {};
  return {{"subject", user(value)}};
}

// Uses the keys UserDialogModel::start() reads, with absent values as "". The phone goes as
// stored, because the form compares and saves it, and the display form would end up in the
// account.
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

// The right is checked again at the call itself. The row stays until the invalidated list has been
// read again.
void UsersPageModel::deleteUser(const QString& id) {
  if (!canDelete()) return;
  const std::string user = id.toStdString();
  write<Done>([user](api::DashboardApi& a) { return a.users().delete_user(user); }, {api::users_prefixes::users}, {},
              WriteNotice{"users.deletedToast"});
}

void UsersPageModel::retry() { invalidate({api::users_prefixes::users}); }

// Also guards the callers that dereference add_employee: it is true only when that opener exists
// and the person may create staff.
bool UsersPageModel::canMakeEmployee() const {
  return container() && container()->read(areaOpenersProvider).add_employee.has_value() && can("hr.staff.create");
}

void UsersPageModel::makeEmployee(const QString& id) {
  // The list of linkable accounts may have changed since the row was drawn, so the id is looked up
  // once more.
  if (!canMakeEmployee() || !linkable_.count(id.toStdString())) return;
  emit makeEmployeeAsked(QString::fromStdString(container()->read(areaOpenersProvider).add_employee->dialog), id);
}

void UsersPageModel::warmNew() {
  // Only the platform picks the new account's organisation, from the organisations list.
  if (container() && container()->read(authzProvider).platform()) prefetch(*container(), orgsProvider, std::string());
}

// The largest number of actions one account needs, and at least 1. Access, edit and delete count
// alike for each account, while the other two depend on it: with every right held, an assignable
// account that isn't linkable gives 1 + 1 + 0 + 1 + 1 = 4. It looks at the whole list, so
// searching doesn't change it.
int UsersPageModel::actionSlots() const {
  const bool access = canSeeAccess(), edit = canEdit(), remove = canDelete(), employee = canMakeEmployee();
  const bool assign = canAssignBranches();
  int most = 1;
  for (const auto& u : users_) {
    const int shown = int(access) + int(assign && assignable_role(u.role.wire())) + int(employee && linkable_.count(u.id) > 0) +
                      int(edit) + int(remove);
    most = std::max(most, shown);
  }
  return most;
}

void UsersPageModel::warmAccess(const QString& id) {
  if (!container()) return;
  const auto at = std::find_if(users_.begin(), users_.end(), [&](const api::UserPublic& u) { return qstr(u.id) == id; });
  if (at == users_.end()) return;
  // The sheet's first read: the account's access over every branch.
  prefetch(*container(), userAccessProvider, at->id + "|");
  // The roles only for those the service lets read them: one let into the
  // list by another right would have the warm-up read what is refused.
  if (can_any({"staff.permissions.read", "staff.roles.manage"})) prefetch(*container(), accessRolesProvider, org());
  // Keyed by the account's own organisation, which may differ from the one in scope; without one
  // nothing is fetched.
  if (at->org_id && !at->org_id->empty()) prefetch(*container(), adminBranchesProvider, *at->org_id);
}

// Starts the two reads BranchAccessModel::reload() makes, keyed as there by the account's id and
// its organisation. With other keys the dialog would have to read again.
void UsersPageModel::warmBranches(const QString& id) {
  if (!container()) return;
  const auto at = std::find_if(users_.begin(), users_.end(), [&](const api::UserPublic& u) { return qstr(u.id) == id; });
  if (at == users_.end()) return;
  prefetch(*container(), userBranchesProvider, at->id);
  if (at->org_id && !at->org_id->empty()) prefetch(*container(), adminBranchesProvider, *at->org_id);
}

void UsersPageModel::warmMakeEmployee() {
  if (canMakeEmployee()) container()->read(areaOpenersProvider).add_employee->warm(*container());
}

ExcelConfig users_workbook(const std::function<std::string(const std::string&)>& text,
                           const std::function<std::string(const std::string&)>& role_text,
                           const std::vector<api::UserPublic>& users, const std::optional<std::string>& logo) {
  using U = api::UserPublic;
  // The words are taken now: the workbook may be written after the page is gone.
  std::map<std::string, std::string> roles;
  // Holds each role that occurs in users, and the sheet is built from the same users, so
  // roles.at() in the role column finds its key.
  for (const auto& u : users) roles[u.role.wire()] = role_text(u.role.wire());
  const std::string active = text("common.active"), inactive = text("common.inactive");
  // Missing and empty values both print as a dash.
  const auto dash = [](const std::optional<std::string>& v) { return v && !v->empty() ? *v : std::string("—"); };
  const std::vector<ExcelColumn<U>> columns = {
      {text("common.name"), [](const U& u) { return LooseValue(u.name); }, ExcelColumnType::Text, 28.0, false},
      {text("auth.email"), [dash](const U& u) { return LooseValue(dash(u.email)); }, ExcelColumnType::Text, 30.0, false},
      {text("users.phone"), [dash](const U& u) { return LooseValue(dash(u.phone)); }, ExcelColumnType::Text, 18.0, false},
      {text("users.role"), [roles](const U& u) { return LooseValue(roles.at(u.role.wire())); }, ExcelColumnType::Text, 18.0,
       false},
      {text("common.status"), [active, inactive](const U& u) { return LooseValue(u.is_active ? active : inactive); },
       ExcelColumnType::Text, 12.0, false}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Users";
  config.logo_url = logo;
  const std::string title = text("users.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, users));
  return config;
}

void UsersPageModel::exportAll() {
  // The whole list is exported whatever the search shows; an empty one starts no export.
  if (users_.empty()) return;
  export_workbook(org(), false, [this](const std::optional<std::string>& logo) {
    return users_workbook([this](const std::string& key) { return text(key); },
                          [this](const std::string& role) { return code_text("roles.", role); }, users_, logo);
  });
}

// ---- Branch access ----

void BranchAccessModel::setUserId(const QString& id) {
  // The same id again must reset nothing, or running writes would lose their busy marks. For
  // another account the old assignments and marks go before the page is told, so it can't show
  // them under the new one.
  if (user_ == id.toStdString()) return;
  user_ = id.toStdString();
  assigned_.clear();
  busy_.clear();
  written_.clear();
  assignments_read_ = false;
  emit subjectChanged();
  refresh_reads();
}

void BranchAccessModel::setUserOrg(const QString& id) {
  // The assignments stay, since they are keyed by the account; only the list of branches depends
  // on the organisation.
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
      // A failed or unfinished read keeps the branches shown before.
      if (!v.has_value() || v.has_error()) return;
      all_ = *v.value;
      emit_once_read(&BranchAccessModel::branchesChanged);
    });
  }
  watch(userBranchesProvider, user_, [this](const AsyncValue<std::vector<api::UserBranch>>& v) {
    // Recorded on loading and failed states too, because toggle() looks at it when a write ends to
    // decide whether the switch must go on waiting.
    assignments_loading_ = v.is_loading();
    if (v.has_value() && !v.has_error()) {
      assigned_.clear();
      for (const auto& b : *v.value) assigned_.insert(b.branch_id);
      assignments_read_ = true;
    }
    // The read again has ended, with the service's new list or with a failure
    // (the dialog then says so, with a retry): the switches whose writes ended
    // before it may move again; one whose request still runs stays disabled.
    if (!v.is_loading()) {
      for (const auto& b : written_) busy_.erase(b);
      written_.clear();
    }
    emit_once_read(&BranchAccessModel::branchesChanged);
  });
}

void BranchAccessModel::retry() {
  if (!attached() || user_.empty()) return;
  // Chosen as in reload(), since the key invalidated must be the one being watched.
  const std::string org = user_org_.empty() ? this->org() : user_org_;
  if (!org.empty()) container()->invalidate(adminBranchesProvider, org);
  container()->invalidate(userBranchesProvider, user_);
}

QVariantList BranchAccessModel::branches() const {
  QVariantList out;
  for (const auto& b : all_) {
    // An archived branch takes nobody new; one the account still holds stays, so it can be taken away.
    if (!b.is_active && assigned_.count(b.id) == 0) continue;
    out.push_back(QVariantMap{{"id", qstr(b.id)},
                              {"name", qstr(b.name)},
                              {"address", qstr(b.address.value_or(""))},
                              {"assigned", assigned_.count(b.id) > 0},
                              {"busy", busy_.count(b.id) > 0}});
  }
  return out;
}

// A branch takes one write at a time, while different branches may be written side by side.
// assigned_ picks the direction and isn't touched here, so a failure has nothing to undo but the
// busy mark. Switching "b1" on: busy_ gains it, the write ends while the list is being read,
// written_ gains it, and the end of that read puts "b1" in assigned_ and clears both marks.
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
  // Written: the switch waits for the account's list to be read again (the
  // write's invalidation started that read), unless that read is already in.
  auto written = [this, branch](const Done&) {
    if (assignments_loading_) {
      written_.insert(branch);
      return;
    }
    busy_.erase(branch);
    emit branchesChanged();
  };
  if (assigned_.count(branch)) {
    write<Done>([user, branch](api::DashboardApi& a) { return a.users().unassign_branch(branch, user); },
                {api::users_prefixes::users}, written, WriteNotice::none(), failed);
  } else {
    api::AssignBranchRequest body{.branch_id = branch};
    write<Done>([user, body](api::DashboardApi& a) { return a.users().assign_branch(body, user); },
                {api::users_prefixes::users}, written, WriteNotice::none(), failed);
  }
}

}  // namespace palvo::app::admin
