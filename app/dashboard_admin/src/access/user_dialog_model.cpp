/*
 * Fills, checks and saves the form that creates or edits one account. start() copies the account
 * into the fields and, for an edit, records them in basis_; the setters mark the form edited and
 * emit formChanged, and save() runs check() before it sends anything. A new account goes out
 * whole, while an edit is compared with basis_ and sends only the differences. When the service
 * turns out to hold other values by then, changed_meanwhile() merges them into the form and leaves
 * the next save to the person. An empty user_id_ is what marks a new account.
 */
#include "access/user_dialog_model.h"
#include "palvo/text.h"

#include "access/users_page_model.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"

namespace palvo::app::admin {

namespace {
// Keys and spellings have to match shown(), since the two are compared field by field: a missing
// phone or e-mail becomes "", as an empty input does, and the active flag becomes "1" or "0". A
// field spelled differently here would look changed on an untouched form.
FormFields account_fields(const api::UserPublic& u) {
  return {{"name", u.name},
          {"role", u.role.wire()},
          {"phone", u.phone.value_or("")},
          {"email", u.email.value_or("")},
          {"active", u.is_active ? "1" : "0"}};
}

// Pairs the keys of account_fields() with the text keys that name them to the person.
const std::vector<NamedField> kAccountFields = {{"name", "users.fullName"},
                                                {"role", "users.role"},
                                                {"phone", "users.phone"},
                                                {"email", "auth.email"},
                                                {"active", "users.activeAccount"}};
}  // namespace

void UserDialogModel::start(const QVariantMap& user) {
  user_id_ = user.value("id").toString().toStdString();
  name_ = user.value("name").toString().toStdString();
  phone_ = user.value("phone").toString().toStdString();
  email_ = user.value("email").toString().toStdString();
  pin_.clear();
  password_.clear();
  // Without the key the account counts as active; toBool() on a missing value would give false.
  active_ = user.contains("active") ? user.value("active").toBool() : true;
  chosen_org_ = user.value("orgId").toString().isEmpty() ? org() : user.value("orgId").toString().toStdString();
  const std::string role = user.value("role").toString().toStdString();
  const auto offered = offered_roles();
  if (user_id_.empty()) {
    role_ = "teller";
  } else {
    // A role the signed-in person may not give shows no choice; the account keeps
    // it, and it is sent unchanged unless an offered one is picked.
    role_ = std::find(offered.begin(), offered.end(), role) != offered.end() ? role : std::string();
  }
  // Set before the basis is filled, because shown() falls back on it while role_ is empty. For an
  // account whose role "org_admin" isn't offered, role_ is "" yet both the basis and later shown()
  // calls say "org_admin", so a save finds no role change.
  account_role_ = user_id_.empty() ? std::string() : role;
  basis_.clear();
  if (!user_id_.empty()) basis_.fill(shown());
  changed_elsewhere_.clear();
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

bool UserDialogModel::orgChoice() const {
  return !editing() && container() && container()->read(authzProvider).platform();
}

void UserDialogModel::setChosenOrg(const QString& id) {
  chosen_org_ = id.toStdString();
  mark_edited();
  emit formChanged();
}

void UserDialogModel::reload() {
  if (!container() || !container()->read(authzProvider).platform()) return;
  // The organisations a platform user may create the account in (none while they load):
  // the list the shell's organisation picker reads too.
  follow(orgsProvider, std::string(), [this](const AsyncValue<std::vector<OrgRecord>>& v) {
    // Emptied first, so an answer without a value leaves no stale choices.
    org_options_.clear();
    if (v.value) {
      for (const auto& o : *v.value) {
        org_options_.push_back(QVariantMap{{"value", QString::fromStdString(o.id)}, {"label", QString::fromStdString(o.name)}});
      }
    }
    emit_once_read(&UserDialogModel::formChanged);
  });
}

std::vector<std::string> UserDialogModel::offered_roles() const {
  return role_options_for(signed_in_role(*this, container()));
}

QVariantList UserDialogModel::roleOptions() const {
  QVariantList out;
  for (const auto& r : offered_roles()) {
    out.push_back(QVariantMap{{"value", QString::fromStdString(r)}, {"label", qtext("roles." + r)}});
  }
  return out;
}

// An error already on show is judged again with each change, so it goes away or changes as the
// text does; a field without one stays quiet until check() runs.
void UserDialogModel::set_text(std::string& field, const QString& v, const std::string& error_field) {
  field = v.toStdString();
  mark_edited();
  if (!error_field.empty() && !errorKey(error_field).isEmpty()) set_error(error_field, problem(error_field));
  emit formChanged();
}

void UserDialogModel::setRole(const QString& v) {
  const auto offered = offered_roles();
  // A refused role leaves the form as it was, with no signal.
  if (std::find(offered.begin(), offered.end(), v.toStdString()) == offered.end()) return;
  role_ = v.toStdString();
  mark_edited();
  emit formChanged();
}

void UserDialogModel::setPin(const QString& v) {
  // Kept as typed (digits in Latin forms): the check says what is no PIN.
  set_text(pin_, ::palvo::kit::latinDigits(v), "pin");
}

void UserDialogModel::setActive(bool on) {
  active_ = on;
  mark_edited();
  emit formChanged();
}

// Returns the text key of the field's first problem, or "" when it has none; a field without a
// rule, such as the phone, reaches the last return.
std::string UserDialogModel::problem(const std::string& field) const {
  const bool till = tillRole();
  if (field == "name") return name_.empty() ? "common.requiredField" : "";
  if (field == "role") return role_.empty() && !editing() ? "common.requiredField" : "";
  if (field == "pin") {
    // A typed PIN is judged on edits too: "12345" gives the shape error. An empty one is a problem
    // only for a new till account, since on an edit it means that no new PIN is sent.
    if (!pin_.empty() && !palvo::text::matches_shape(pin_, "999999")) return "users.pinError6";
    if (pin_.empty() && till && !editing()) return "users.pinRequired";
    return "";
  }
  if (field == "email") {
    if (!email_.empty() && !palvo::text::is_email_shape(email_)) return "common.invalidEmail";
    // A till account needs an e-mail only once a password is typed; other roles need one on edits
    // too, so a dashboard account's e-mail can't be emptied and saved.
    if (email_.empty() && (!till || !password_.empty())) return "users.emailRequired";
    return "";
  }
  if (field == "password") {
    // Required for a dashboard account being made; its length is the service's to judge.
    return password_.empty() && !till && !editing() ? "users.passwordRequired" : "";
  }
  return "";
}

// Judges each field before answering, so the form shows all its problems at once.
bool UserDialogModel::check() {
  for (const char* field : {"name", "role", "pin", "email", "password"}) set_error(field, problem(field));
  // A new account needs an organisation: the platform's choice, else the one in scope.
  const bool no_org = !editing() && (orgChoice() ? chosen_org_.empty() && org().empty() : org().empty());
  set_error("org", no_org ? "common.requiredField" : "");
  return !has_errors();
}

void UserDialogModel::suggestPin() {
  if (suggesting_ || !attached()) return;
  suggesting_ = true;
  emit formChanged();
  write<api::PinSuggestion>(
      [](api::DashboardApi& a) { return a.users().suggest_pin(); }, {},
      [this](const api::PinSuggestion& s) {
        // Cleared before setPin(), whose formChanged then tells the page of both the new PIN and
        // the end of the wait. A failed request leaves the typed PIN alone.
        suggesting_ = false;
        setPin(QString::fromStdString(s.pin));
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        suggesting_ = false;
        emit formChanged();
      });
}

FormFields UserDialogModel::shown() const {
  return {{"name", name_},
          {"role", role_.empty() ? account_role_ : role_},
          {"phone", phone_},
          {"email", email_},
          {"active", active_ ? "1" : "0"}};
}

void UserDialogModel::changed_meanwhile(const api::UserPublic& now) {
  const FormFields is = account_fields(now);
  // The comparison has to see the form and account_role_ as they were, so both change only after
  // it.
  const SavedMeanwhile took = basis_.held_back(*this, kAccountFields, "users.changedElsewhere", is, shown());
  for (const auto& [key, value] : took.take) {
    if (key == "name") name_ = value;
    else if (key == "phone") phone_ = value;
    else if (key == "email") email_ = value;
    else if (key == "active") active_ = value == "1";
  }
  if (took.take.count("role")) {
    // As when the dialog opens: a role the signed-in person may not give shows no choice.
    const auto offered = offered_roles();
    role_ = std::find(offered.begin(), offered.end(), is.at("role")) != offered.end() ? is.at("role") : std::string();
  }
  // Taken even when the person's own role choice is kept, so that an empty choice stands for the
  // role the service now holds.
  account_role_ = is.at("role");
  changed_elsewhere_ = took.words;
  emit formChanged();
  // The list behind the dialog shows the saved copy too.
  invalidate({api::users_prefixes::users});
}

void UserDialogModel::save() {
  if (saving() || !attached() || !check()) return;
  changed_elsewhere_.clear();
  emit formChanged();
  // An empty input travels as no value rather than as an empty string.
  auto opt = [](const std::string& s) { return s.empty() ? std::optional<std::string>() : std::optional<std::string>(s); };
  if (!editing()) {
    // The platform's choice, else the organisation in scope.
    const std::string org_id = orgChoice() && !chosen_org_.empty() ? chosen_org_ : org();
    api::CreateUserRequest body;
    body.name = name_;
    body.role = api::UserRole::from_json(role_);
    body.org_id = org_id;
    body.email = opt(email_);
    body.phone = opt(phone_);
    body.pin = opt(pin_);
    body.password = opt(password_);
    body.explicit_nulls = {"email", "phone"};
    run_steps({{"create",
                [this, body] { return api().users().create_user(body).then([](const api::CreateUserResponse&) { return Done{}; }); },
                {api::users_prefixes::users}}},
              [this] { emit saved(); }, WriteNotice{"users.createdToast"});
  } else {
    // Only what the person changed goes (an emptied e-mail or phone as null,
    // which clears it; a PIN or password whenever typed), and only while the
    // service still holds the account the form was filled from.
    const FormFields changed = basis_.changes(shown());
    api::UpdateUserRequest body;
    if (changed.count("name")) body.name = name_;
    const std::string& role = role_.empty() ? account_role_ : role_;
    if (changed.count("role") && !role.empty()) body.role = api::UserRole::from_json(role);
    if (changed.count("active")) body.is_active = active_;
    // Emptying a phone of "555" makes changed["phone"] "", so opt() gives no value and the key
    // joins explicit_nulls; an untouched phone is skipped and does neither.
    for (const char* key : {"email", "phone"}) {
      if (!changed.count(key)) continue;
      (std::string(key) == "email" ? body.email : body.phone) = opt(changed.at(key));
      body.explicit_nulls.insert(key);
    }
    body.pin = opt(pin_);
    body.password = opt(password_);
    const std::string id = user_id_;
    // The list read before the write must be the one that holds the account, so its own
    // organisation comes before the one in scope.
    const std::string org_id = chosen_org_.empty() ? org() : chosen_org_;
    run_steps({{"update",
                [body, id, org_id, basis = basis_.judged(shown()), changed, api = api_ptr()] {
                  return unless_saved_elsewhere_in(api->users().list_users(org_id), id, account_fields, basis, changed,
                                                   [api, body, id] { return api->users().update_user(body, id); })
                      .then([](const api::UserPublic&) { return Done{}; });
                },
                {api::users_prefixes::users}}},
              [this] { emit saved(); }, WriteNotice{"users.updatedToast"}, [this](std::exception_ptr e) {
                // Only a failure that carries the saved account leads to the merge; after others
                // the fields stay as typed.
                if (const auto now = saved_elsewhere(e)) changed_meanwhile(api::UserPublic::from_json(*now));
              });
  }
}

}  // namespace palvo::app::admin
