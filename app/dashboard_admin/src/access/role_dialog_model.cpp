/*
 * Backs one dialog that creates a role or, once a role id is set, renames that role. The followed
 * role list supplies both the current names for a rename and the roles a new one may copy from.
 * Typing a name marks the form dirty, so a later answer of the list cannot overwrite it. Saving
 * checks both names, sends a single write step and emits saved with the id the service returned.
 */
#include "access/role_dialog_model.h"
#include "shared/admin_helpers.h"

namespace palvo::app::admin {

namespace {
// Both the choices shown and the check in setKind use this list, so a kind added here is offered
// and accepted together.
const std::vector<std::string>& offered_kinds() {
  static const std::vector<std::string> kinds = {"branch_manager", "teller", "waiter", "kitchen"};
  return kinds;
}
// Blank text gives an empty string before substr could throw on npos. For " ab " the first kept
// index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

RoleDialogModel::RoleDialogModel(QObject* parent) : FormModel(parent) { use_failure_words(&org_error_words); }

// dirty_ has to be cleared before take_names, which otherwise returns early. If the list has not
// arrived yet, the names stay empty until reload's callback fills them.
void RoleDialogModel::setRoleId(const QString& id) {
  role_id_ = id.toStdString();
  dirty_ = false;
  name_en_.clear();
  name_ar_.clear();
  kind_ = "teller";
  copy_from_ = "none";
  clear_errors();
  clear_edited();
  take_names();
  emit formChanged();
}

void RoleDialogModel::take_names() {
  if (role_id_.empty() || dirty_) return;
  for (const auto& r : list_) {
    if (r.id == role_id_) {
      name_en_ = r.name_en;
      name_ar_ = r.name_ar;
    }
  }
}

void RoleDialogModel::setNameEn(const QString& v) {
  name_en_ = v.toStdString();
  dirty_ = true;
  mark_edited();
  // A field already showing an error is checked again at each change; one without an error waits
  // for save.
  if (!errorKey("nameEn").isEmpty()) set_error("nameEn", role_name_problem(name_en_));
  emit formChanged();
}

void RoleDialogModel::setNameAr(const QString& v) {
  name_ar_ = v.toStdString();
  dirty_ = true;
  mark_edited();
  if (!errorKey("nameAr").isEmpty()) set_error("nameAr", role_name_problem(name_ar_));
  emit formChanged();
}

void RoleDialogModel::setKind(const QString& v) {
  const std::string kind = v.toStdString();
  if (std::find(offered_kinds().begin(), offered_kinds().end(), kind) == offered_kinds().end()) return;
  kind_ = kind;
  for (const auto& r : list_) {
    if (r.id == copy_from_ && r.kind != kind_) copy_from_ = "none";
  }
  emit formChanged();
  // copyOptions filters by kind_, so its rows change along with the kind.
  emit optionsChanged();
}

void RoleDialogModel::setCopyFrom(const QString& v) {
  const std::string id = v.toStdString();
  bool offered = id == "none";
  for (const auto& r : list_) offered = offered || (r.id == id && r.kind == kind_);
  if (!offered) return;
  copy_from_ = id;
  emit formChanged();
}

QVariantList RoleDialogModel::kindOptions() const {
  QVariantList out;
  for (const auto& k : offered_kinds()) {
    out.push_back(QVariantMap{{"value", QString::fromStdString(k)}, {"label", QString::fromStdString(kind_label(k, lang()))}});
  }
  return out;
}

QVariantList RoleDialogModel::copyOptions() const {
  QVariantList out{QVariantMap{{"value", "none"}, {"label", qtext("access.copyDefaults")}}};
  for (const auto& r : list_) {
    if (r.kind != kind_) continue;
    out.push_back(QVariantMap{{"value", QString::fromStdString(r.id)}, {"label", QString::fromStdString(role_name(r, lang()))}});
  }
  return out;
}

void RoleDialogModel::reload() {
  // The dialog is made ahead with the roles page, which one who may only see
  // the people is let into too: the roles are read only for those the
  // service lets read them.
  if (org().empty() || !can_any({"staff.permissions.read", "staff.roles.manage"})) return;
  follow(accessRolesProvider, org(), [this](const AsyncValue<std::vector<api::RoleView>>& v) {
    // A failed answer, or one without a value, keeps the list read before.
    if (!v.has_value() || v.has_error()) return;
    list_ = *v.value;
    take_names();
    emit_once_read(&RoleDialogModel::formChanged);
    emit_once_read(&RoleDialogModel::optionsChanged);
  });
}

bool RoleDialogModel::check_names() {
  set_error("nameEn", role_name_problem(name_en_));
  set_error("nameAr", role_name_problem(name_ar_));
  return !has_errors();
}

Future<Done> RoleDialogModel::mark_refused_name(Future<Done> sent) {
  // A name the service refused is marked on its field, in either language;
  // the failure is still reported as every save's is.
  return std::move(sent).recover([this, g = guard()](std::exception_ptr error) -> Done {
    if (g.alive()) {
      if (const auto refused = refused_role_name(error)) set_error(refused->first, refused->second);
    }
    // Rethrowing keeps the step failed; swallowing the error here would let the save finish as if
    // the role had been written.
    std::rethrow_exception(error);
  });
}

void RoleDialogModel::save() {
  // The names are checked last, so a call during a running save leaves the field errors alone.
  if (saving() || !attached() || !check_names()) return;
  // Shared because the step fills in the id and the completion reads it, both after save has
  // returned.
  auto made = std::make_shared<std::string>();
  const std::string en = trim(name_en_), ar = trim(name_ar_);
  if (role_id_.empty()) {
    api::CreateRoleRequest body;
    body.kind = kind_;
    body.name_en = en;
    body.name_ar = ar;
    if (copy_from_ != "none") body.copy_from = copy_from_;
    body.explicit_nulls.insert("copy_from");
    run_steps({{"create",
                [this, body, made] {
                  return mark_refused_name(api().authz().create_role(body).then([made](const api::RoleView& r) {
                    *made = r.id;
                    return Done{};
                  }));
                },
                {api::authz_prefixes::authz_roles}}},
              [this, made] { emit saved(QString::fromStdString(*made)); }, WriteNotice::none());
  } else {
    api::RenameRoleRequest body;
    body.name_en = en;
    body.name_ar = ar;
    // Copied so the rename keeps its target even if setRoleId is called before the step runs.
    const std::string id = role_id_;
    run_steps({{"rename",
                [this, body, id, made] {
                  return mark_refused_name(api().authz().rename_role(body, id).then([made](const api::RoleView& r) {
                    *made = r.id;
                    return Done{};
                  }));
                },
                {api::authz_prefixes::authz_roles}}},
              [this, made] { emit saved(QString::fromStdString(*made)); }, WriteNotice::none());
  }
}

}  // namespace palvo::app::admin
