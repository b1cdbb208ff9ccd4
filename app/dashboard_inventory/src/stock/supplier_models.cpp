/*
 * Turns the organisation's supplier list into table rows, and runs the form that creates or edits
 * one supplier. Both models read the same provider under the organisation's id, so a supplier
 * saved through one can reach the other by a new read. In the dialog, the list fills the form, the
 * setters mark it as touched, and a save compares the form with the basis it was filled from. When
 * the supplier turns out to have been saved elsewhere, the saved copy is merged into the form
 * instead of being overwritten.
 */
#include "stock/supplier_models.h"

#include "shared/inventory_providers.h"

#include "palvo/json.h"

namespace palvo::app::inventory {

namespace {

QString supq(const std::string& v) { return QString::fromStdString(v); }

// Trims both ends and keeps inner blanks. The early return covers empty and all-blank text, for
// which there is no last character to find. For " Acme " the first kept index is 1 and the last is
// 4, so 4 characters are taken from index 1.
std::string supplier_text(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// An emptied optional text is sent as null, which clears it at the service.
template <typename R>
void optional_text(R& body, std::optional<std::string>& field, const char* key, const std::string& text) {
  const std::string t = supplier_text(text);
  if (t.empty()) body.explicit_nulls.insert(key);
  else field = t;
}

// Flattens a stored supplier to text so it can be compared with the form field by field. The keys
// must stay the same as in shown(), kSupplierLabels, save() and changed_meanwhile(), which match
// them as plain strings. An absent optional counts as empty text.
FormFields supplier_fields(const api::Supplier& s) {
  return {{"name", s.name},
          {"contact", s.contact_name.value_or("")},
          {"email", s.email.value_or("")},
          {"phone", s.phone.value_or("")},
          {"active", s.is_active ? "1" : "0"}};
}

const std::vector<NamedField> kSupplierLabels = {{"name", "inventory.purchasing.supplier"},
                                                 {"contact", "inventory.purchasing.contactName"},
                                                 {"email", "inventory.purchasing.email"},
                                                 {"phone", "inventory.purchasing.phone"},
                                                 {"active", "inventory.purchasing.supplierActive"}};

}  // namespace

SuppliersModel::SuppliersModel(QObject* parent)
    : ScreenModel(parent), rows_({"id", "name", "contact", "email", "phone", "active", "state"}, "id") {
  attach_as_made();
}

void SuppliersModel::reload() {
  // Cleared before the organisation is checked, so rows of an earlier one don't stay on screen
  // when none is in scope.
  rows_.setRows({});
  if (org().empty()) return;
  watch(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    // A state without a value leaves the rows as they are.
    if (!v.has_value()) return;
    std::vector<QVariantMap> out;
    for (const auto& s : *v.value) {
      // The placeholder stands in only for an absent contact, email or phone; a stored empty
      // string is shown empty.
      out.push_back({{"id", supq(s.id)},
                     {"name", supq(s.name)},
                     {"contact", supq(s.contact_name.value_or("\xe2\x80\x94"))},
                     {"email", supq(s.email.value_or("\xe2\x80\x94"))},
                     {"phone", supq(s.phone.value_or("\xe2\x80\x94"))},
                     {"active", s.is_active},
                     {"state", qtext(s.is_active ? "common.active" : "common.inactive")}});
    }
    rows_.setRows(std::move(out));
  });
}

void SuppliersModel::retry() {
  if (attached() && !org().empty()) container()->invalidate(inventorySuppliersProvider, org());
}

void SuppliersModel::remove(const QString& id) {
  if (!canDelete()) return;
  const std::string sid = id.toStdString();
  write<api::Done>([sid](api::DashboardApi& a) { return a.purchasing().delete_supplier(sid); }, stock_prefixes(), {},
                    WriteNotice{"common.done"});
}

SupplierDialogModel::SupplierDialogModel(QObject* parent) : ScreenModel(parent) {}

void SupplierDialogModel::reload() {
  if (org().empty()) return;
  follow(inventorySuppliersProvider, org(), [this](const AsyncValue<std::vector<api::Supplier>>& v) {
    if (!v.has_value()) return;
    list_ = *v.value;
    // A change made elsewhere shows while the user has not typed here.
    if (touched_ || v.is_loading() || id_.empty()) return;
    // seed_ is empty until a supplier has been found, so a list that arrives after the id was set
    // fills the form here. Later, an identical record is skipped and only a differing one refills
    // it.
    for (const auto& s : list_)
      if (s.id == id_ && json::write(s.to_json()) != seed_) fill();
  });
}

void SupplierDialogModel::setSupplierId(const QString& id) {
  id_ = id.toStdString();
  touched_ = false;
  changed_elsewhere_.clear();
  // Another opening: what changed under the person in the last one goes with it.
  basis_.clear();
  // Comes last because it looks the supplier up by the new id_, and basis_ must be cleared before
  // it is filled again.
  fill();
}

void SupplierDialogModel::touch() { touched_ = true; }

void SupplierDialogModel::fill() {
  // Everything is reset first, so an empty id, or one not in list_, leaves a blank form with the
  // supplier active.
  seed_.clear();
  name_.clear();
  contact_.clear();
  email_.clear();
  phone_.clear();
  active_ = true;
  for (const auto& s : list_) {
    if (s.id != id_) continue;
    seed_ = json::write(s.to_json());
    basis_.fill(supplier_fields(s));
    name_ = s.name;
    contact_ = s.contact_name.value_or("");
    email_ = s.email.value_or("");
    phone_ = s.phone.value_or("");
    active_ = s.is_active;
  }
  emit_once_read(&SupplierDialogModel::formChanged);
}

void SupplierDialogModel::setName(const QString& v) {
  // Each setter marks the form as touched, which stops reload() from replacing typed text with a
  // newer list copy.
  touch();
  name_ = v.toStdString();
  emit formChanged();
}
void SupplierDialogModel::setContact(const QString& v) {
  touch();
  contact_ = v.toStdString();
  emit formChanged();
}
void SupplierDialogModel::setEmail(const QString& v) {
  touch();
  email_ = v.toStdString();
  emit formChanged();
}
void SupplierDialogModel::setPhone(const QString& v) {
  touch();
  phone_ = v.toStdString();
  emit formChanged();
}
void SupplierDialogModel::setActive(bool v) {
  touch();
  active_ = v;
  emit formChanged();
}

bool SupplierDialogModel::canSave() const {
  // The trimmed name is tested, so a name of blanks alone can't be saved.
  if (supplier_text(name_).empty() || busy() || org().empty()) return false;
  return can(id_.empty() ? "purchasing.suppliers.create" : "purchasing.suppliers.edit");
}

void SupplierDialogModel::save() {
  if (!canSave()) return;
  const auto done = [this](const api::Supplier&) { emit saved(); };
  if (id_.empty()) {
    api::CreateSupplierRequest body;
    body.name = supplier_text(name_);
    optional_text(body, body.contact_name, "contact_name", contact_);
    optional_text(body, body.email, "email", email_);
    optional_text(body, body.phone, "phone", phone_);
    const std::string org_id = org();
    write<api::Supplier>([body, org_id](api::DashboardApi& a) { return a.purchasing().create_supplier(body, org_id); },
                         stock_prefixes(), done, WriteNotice{"common.savedChanges"});
    return;
  }
  // Only the fields the person changed are sent (an emptied one as null),
  // and only while the service still holds the supplier the form was filled
  // from. The name and the active flag go with every update; unchanged, they
  // are the stored ones, which the read before the write confirms.
  if (!changed_elsewhere_.isEmpty()) {
    changed_elsewhere_.clear();
    emit formChanged();
  }
  const FormFields changed = basis_.changes(shown());
  api::UpdateSupplierRequest body;
  body.name = supplier_text(name_);
  body.is_active = active_;
  // If the stored contact is "Ann" and the field was emptied, "contact" is among the changes and
  // "contact_name" goes out as null; an untouched email is left out of the body.
  if (changed.count("contact")) optional_text(body, body.contact_name, "contact_name", contact_);
  if (changed.count("email")) optional_text(body, body.email, "email", email_);
  if (changed.count("phone")) optional_text(body, body.phone, "phone", phone_);
  const std::string id = id_;
  const std::string org_id = org();
  write<api::Supplier>(
      [body, id, org_id, basis = basis_.judged(shown()), changed, api = api_ptr()](api::DashboardApi& a) {
        // The supplier is looked up in a list requested from the service now, not in list_, which
        // may be older. The update runs from a nested callable, which therefore holds its own api
        // pointer and copies of the body and id.
        return unless_saved_elsewhere_in(a.purchasing().list_suppliers(org_id), id, supplier_fields, basis, changed,
                                         [api, body, id] { return api->purchasing().update_supplier(body, id); });
      },
      stock_prefixes(), done, WriteNotice{"common.savedChanges"}, [this](std::exception_ptr e) {
        // Only a failure that carries the saved record is merged into the form here.
        if (const auto now = saved_elsewhere(e)) changed_meanwhile(api::Supplier::from_json(*now));
      });
}

// Trimmed like the values that are sent, so typing "Acme " over "Acme" is no change.
FormFields SupplierDialogModel::shown() const {
  return {{"name", supplier_text(name_)},
          {"contact", supplier_text(contact_)},
          {"email", supplier_text(email_)},
          {"phone", supplier_text(phone_)},
          {"active", active_ ? "1" : "0"}};
}

void SupplierDialogModel::changed_meanwhile(const api::Supplier& now) {
  const FormFields is = supplier_fields(now);
  const SavedMeanwhile took =
      basis_.held_back(*this, kSupplierLabels, "inventory.purchasing.supplierChangedElsewhere", is, shown());
  // The members are set directly, not through the setters, so taking saved values doesn't count as
  // typing and formChanged is emitted once, after all are in place.
  for (const auto& [key, value] : took.take) {
    if (key == "name") name_ = value;
    else if (key == "contact") contact_ = value;
    else if (key == "email") email_ = value;
    else if (key == "phone") phone_ = value;
    else if (key == "active") active_ = value == "1";
  }
  // With the seed moved to the saved copy, a list read that brings the same record is no longer
  // taken for a newer one.
  seed_ = json::write(now.to_json());
  changed_elsewhere_ = took.words;
  emit formChanged();
  // The list behind the dialog shows the saved copy too.
  invalidate(stock_prefixes());
}

}  // namespace palvo::app::inventory
