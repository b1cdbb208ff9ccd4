/*
 * Feeds the payment-method screens: a searched and paged table, the form that creates or edits one
 * method, and the allow-list editors of a branch, its tellers and its devices. The models read
 * shared providers keyed by organisation or branch, and the answers arrive in callbacks that fill
 * members and emit change signals. Nothing is patched locally after a write: each write names
 * payment_methods_changed() as stale, and the fresh answer refills the table, the form or the
 * editors. The models therefore differ mainly in when they accept a new answer, because some hold
 * unsaved input that it would overwrite.
 */
#include "payments/pm_models.h"
#include "shared/settings_text.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/display/swatches.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

#include <algorithm>

namespace palvo::app::settings {

namespace {

constexpr size_t kPmPageSize = 10;

// Only the leading '#' is tested, so "green" and "" fail while anything starting with '#' passes.
// A colour that fails becomes an empty cell in the table and the default colour in the form.
bool hex_colour(const std::string& c) { return !c.empty() && c[0] == '#'; }

}  // namespace

// ---- The page ------------------------------------------------------------------------------------

PaymentMethodsPageModel::PaymentMethodsPageModel(QObject* parent)
    : EditListScreenModel("/settings/payment-methods", "", {},
                      {"id", "name", "label", "system", "color", "glyph", "cash", "typeText", "visible", "partnersText", "active",
                       "statusText"},
                      "id", parent) {
  // Whether an editor may open depends on the organisation as well as on the address, so a change
  // of scope has to be checked again even when "edit" stays the same.
  connect(this, &ScreenModel::scopeChanged, this, [this] { sync_edit(); });
}

int PaymentMethodsPageModel::activeCount() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& m) { return m.is_active; }));
}

int PaymentMethodsPageModel::systemCount() const {
  return static_cast<int>(
      std::count_if(list_.begin(), list_.end(), [](const auto& m) { return is_system_method(m.name); }));
}

// Fills the table from the shared list. The loaded flag has no signal of its own: it is announced
// by countsChanged, which take() emits, so both branches set it before calling take().
void PaymentMethodsPageModel::reload() {
  if (org().empty()) {
    loaded_ = false;
    take({});
    return;
  }
  watch(paymentMethodsProvider, org(), [this](const AsyncValue<std::vector<api::OrgPaymentMethod>>& v) {
    // While a refetch still carries the previous value the current rows stay as they are; only a
    // settled value replaces them.
    if (v.has_value() && !v.is_loading()) {
      loaded_ = true;
      take(*v.value);
    }
  });
}

// The order matters: the counts, rebuild() and sync_edit() all read list_, so it is replaced
// first. Running sync_edit() here lets an id that was in the address before the list arrived open
// its dialog now.
void PaymentMethodsPageModel::take(const std::vector<api::OrgPaymentMethod>& list) {
  list_ = list;
  emit_once_read(&PaymentMethodsPageModel::countsChanged);
  rebuild();
  sync_edit();
}

void PaymentMethodsPageModel::rebuild() {
  // Only the identifier is searched: a text found only in a label finds nothing.
  const QString needle = search().trimmed().toLower();
  // These pointers lead into list_ and hold only until it is next replaced, so they are used up
  // within this call.
  std::vector<const api::OrgPaymentMethod*> hits;
  for (const auto& m : list_) {
    if (needle.isEmpty() || qs(m.name).toLower().contains(needle)) hits.push_back(&m);
  }
  // Paging is applied to the matches, not to the whole list. The span is half open: first is
  // shown, last is not.
  const PageSpan span = page_span(hits.size(), kPmPageSize);
  std::vector<QVariantMap> rows;
  for (size_t i = span.first; i < span.last; ++i) {
    const auto& m = *hits[i];
    rows.push_back({{"id", qs(m.id)},
                    {"name", qs(m.name)},
                    {"label", qs(label_of(m, lang()))},
                    {"system", is_system_method(m.name)},
                    {"color", hex_colour(m.color) ? qs(m.color) : QString()},
                    {"glyph", qs(pm_glyph(m.icon))},
                    {"cash", m.is_cash},
                    {"typeText", qtext(m.is_cash ? "settings.pm.cashBase" : "settings.pm.nonCash")},
                    {"visible", m.visible_in_integrations},
                    {"partnersText", m.visible_in_integrations ? QStringLiteral("—") : qtext("settings.pm.hiddenFromPartners")},
                    {"active", m.is_active},
                    {"statusText", qtext(m.is_active ? "common.active" : "common.inactive")}});
  }
  // The total passed on is the number of matches over all pages, not the number of rows built
  // above.
  show_page(std::move(rows), static_cast<int64_t>(hits.size()), span.pages);
}

// Derives the open dialog from the address and the list. With "edit" set to "m7", editing_ stays
// "" until a list containing m7 arrives, then becomes "m7"; it falls back to "" if a later list
// lacks m7. "new" needs only an organisation.
void PaymentMethodsPageModel::sync_edit() {
  const auto edit = edit_param().value_or("");
  std::string next;
  // The address opens the editor for anyone who reaches the page: the service
  // decides on the save, and its refusal shows as the dialog's toast.
  if (!org().empty() && edit == "new") {
    next = edit;
  } else if (!org().empty() && !edit.empty() && edit != "new" && record_by_id(list_, edit)) {
    next = edit;
  }
  // This runs after every list that is taken, so without the comparison each refetch would
  // announce a change for a dialog that is already open.
  if (next == editing_) return;
  editing_ = next;
  emit_once_read(&PaymentMethodsPageModel::editingChanged);
}

// Switches a method to the opposite of the state in list_, so the caller passes only the id. An id
// that is not listed does nothing. The row keeps its old state until the list is read again.
void PaymentMethodsPageModel::toggle(const QString& qid) {
  const std::string id = qid.toStdString();
  const auto* m = record_by_id(list_, id);
  if (!m) return;
  // Copied out because m points into list_, which take() may replace; the request below captures
  // values only.
  const bool active = m->is_active;
  write<api::OrgPaymentMethod>(
      [id, active](api::DashboardApi& a) {
        return active ? a.payment_methods().deactivate_payment_method(id)
                      : a.payment_methods().activate_payment_method(id);
      },
      payment_methods_changed(), {}, WriteNotice::none());
}

void PaymentMethodsPageModel::retry() { invalidate(payment_methods_changed()); }

// Uses the same providers and keys as PmAvailabilityModel::reload(), so that tab can find its
// answers already under way. The users need only the organisation; the other two reads are keyed
// by branch and are skipped without one.
void PaymentMethodsPageModel::warmAvailability() {
  if (!attached() || org().empty()) return;
  prefetch(*container(), pmUsersProvider, org());
  if (branch().empty()) return;
  prefetch(*container(), pmAvailabilityProvider, branch());
  prefetch(*container(), pmDevicesProvider, branch());
}

// Exports the whole list_, whatever the search text or the page shown. exporting_ refuses a second
// run until the first has ended.
void PaymentMethodsPageModel::exportList() {
  if (exporting_ || list_.empty() || !attached()) return;
  const auto tools = export_tools(*container(), [this](const std::exception_ptr& e) { notify_error(e); });
  if (!tools) return;
  exporting_ = true;
  emit exportingChanged();
  // The language and the texts are fetched once and captured by value, so the column functions do
  // not reach back into the model and every row is written in one language.
  const std::string language = lang();
  const std::string cash = text("settings.pm.cashBase"), non_cash = text("settings.pm.nonCash");
  const std::string active = text("common.active"), inactive = text("common.inactive");
  const std::vector<ExcelColumn<api::OrgPaymentMethod>> columns = {
      {text("settings.pm.id"), [](const api::OrgPaymentMethod& m) { return LooseValue(m.name); },
       ExcelColumnType::Text, 22},
      {text("common.name"), [language](const api::OrgPaymentMethod& m) { return LooseValue(label_of(m, language)); },
       ExcelColumnType::Text, 28},
      {text("common.type"), [cash, non_cash](const api::OrgPaymentMethod& m) { return LooseValue(m.is_cash ? cash : non_cash); },
       ExcelColumnType::Text, 14},
      {text("common.status"),
       [active, inactive](const api::OrgPaymentMethod& m) { return LooseValue(m.is_active ? active : inactive); },
       ExcelColumnType::Text, 12}};
  ExcelConfig config;
  config.file_base_name = "Palvo-PaymentMethods";
  const std::string title = text("settings.paymentMethods");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, list_));
  // Takes the brand as it stands at this moment instead of waiting for it; without a value the
  // workbook is made with no logo.
  const auto& brand = container()->read(publicBrandProvider, org());
  if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  // This callback is what clears exporting_ and so allows the next export.
  ExportEnd end = busy_export_end(tools->t, [this] {
    exporting_ = false;
    emit exportingChanged();
  });
  when_export_ends(tools->exporter->export_to_excel(config), tools->t, std::move(end));
}

// ---- The dialog ----------------------------------------------------------------------------------

void PaymentMethodDialogModel::setMethodId(const QString& id) {
  // The id comes first because locked() is derived from it and reload() returns early for an
  // unlocked form. The edited mark must also be cleared before the reads are refreshed, or the
  // callback in reload() would ignore the new method's values.
  id_ = id.toStdString();
  forget_copy();
  attempted_ = false;
  clear_errors();
  clear_edited();
  restart_steps();
  // Puts the defaults in first, so the fields of the method shown before do not linger while the
  // new one is being read.
  seed(nullptr);
  refresh_reads();
}

// Fills every field from a method, or with the defaults of a new one when given null: not cash,
// active and visible. It does not mark the form as edited, so later copies may still refill it.
void PaymentMethodDialogModel::seed(const api::OrgPaymentMethod* m) {
  name_ = m ? m->name : "";
  name_replaced_ = false;
  label_en_.clear();
  label_ar_.clear();
  if (m) {
    for (const auto& [lang, text] : pm_translations(*m)) {
      if (lang == "en") label_en_ = text;
      if (lang == "ar") label_ar_ = text;
    }
  }
  icon_ = m && !m->icon.empty() ? m->icon : "money";
  // A stored colour without a leading '#' shows as the default, and a save then sends that
  // default.
  color_ = m && hex_colour(m->color) ? m->color : "#10B981";
  cash_ = m ? m->is_cash : false;
  active_ = m ? m->is_active : true;
  visible_ = m ? m->visible_in_integrations : true;
  emit_once_read(&PaymentMethodDialogModel::formChanged);
}

// Only an existing method has anything to read; for "new" the defaults from seed() stand.
void PaymentMethodDialogModel::reload() {
  if (!locked() || org().empty()) return;
  // A fresher copy of the method refills the form until the user changes something.
  follow(paymentMethodsProvider, org(), [this](const AsyncValue<std::vector<api::OrgPaymentMethod>>& v) {
    if (!v.has_value() || v.is_loading() || FormModel::edited()) return;
    // When there is no copy to take, the form keeps what it shows.
    if (const auto* m = fresher_copy(*v.value, id_)) seed(m);
  });
}

// Shared end of every setter. Errors are worked out again only once a save has been tried, so a
// form being filled in for the first time shows none while the user types.
void PaymentMethodDialogModel::edited() {
  mark_edited();
  if (attempted_) check();
  emit formChanged();
}

// An empty key means the field has no error. The identifier is skipped for an existing method,
// where setName() refuses changes, and the Arabic label may stay empty.
void PaymentMethodDialogModel::check() {
  if (!locked()) {
    set_error("name", name_.empty() ? "common.requiredField"
                                    : (pm_identifier_valid(name_) ? "" : "settings.pm.idError"));
  }
  // Spaces count: a label of spaces is a label.
  set_error("labelEn", label_en_.empty() ? "common.requiredField" : "");
}

// Typing "Visa Card" stores "visa_card", which differs from "visa card", so the replacement is
// reported. Typing "VISA" stores "visa", equal to its lower-case form, so nothing is said.
void PaymentMethodDialogModel::setName(const QString& v) {
  if (locked()) return;
  name_ = pm_identifier(v.toStdString());
  // Lower case is kept quietly; anything else that became "_" is said.
  name_replaced_ = QString::fromStdString(name_) != v.toLower();
  edited();
}
void PaymentMethodDialogModel::setLabelEn(const QString& v) {
  label_en_ = v.toStdString();
  edited();
}
void PaymentMethodDialogModel::setLabelAr(const QString& v) {
  label_ar_ = v.toStdString();
  edited();
}
void PaymentMethodDialogModel::setIcon(const QString& v) {
  icon_ = v.toStdString();
  edited();
}
void PaymentMethodDialogModel::setColor(const QString& v) {
  color_ = v.toStdString();
  edited();
}
void PaymentMethodDialogModel::setIsCash(bool v) {
  cash_ = v;
  edited();
}
void PaymentMethodDialogModel::setIsActive(bool v) {
  active_ = v;
  edited();
}
void PaymentMethodDialogModel::setVisible(bool v) {
  visible_ = v;
  edited();
}

QVariantList PaymentMethodDialogModel::icons() const {
  QVariantList out;
  for (const auto& i : pm_icons()) {
    out.push_back(QVariantMap{{"value", QString(i.id)}, {"label", qtext(i.label_key)}, {"icon", QString(i.glyph)}});
  }
  return out;
}

QVariantList PaymentMethodDialogModel::swatches() const {
  return swatch_choices([this](const std::string& key) { return text(key); });
}

void PaymentMethodDialogModel::save() {
  if (saving() || !attached()) return;
  // Set before check() and kept afterwards, so from here on each edit refreshes the errors through
  // edited().
  attempted_ = true;
  check();
  emit formChanged();
  if (has_errors()) return;
  // Whether this is a creation is settled now and captured with the labels, so the step does not
  // work it out again when it runs.
  const bool created = !locked();
  OrderedMap<std::string> labels;
  labels.set("en", label_en_);
  labels.set("ar", label_ar_);
  run_steps({{"save",
              [this, created, labels] {
                // Both calls turn their answer into Done, which gives the step a single result
                // type. The stored method comes back through the list that the step makes stale.
                if (created) {
                  return api()
                      .payment_methods()
                      .create_payment_method({.color = color_, .icon = icon_, .is_active = active_, .is_cash = cash_,
                                              .label_translations = labels, .name = name_,
                                              .visible_in_integrations = visible_})
                      .then([](const api::OrgPaymentMethod&) { return Done{}; });
                }
                return api()
                    .payment_methods()
                    .update_payment_method({.color = color_, .icon = icon_, .is_active = active_, .is_cash = cash_,
                                            .label_translations = labels, .name = name_,
                                            .visible_in_integrations = visible_},
                                           id_)
                    .then([](const api::OrgPaymentMethod&) { return Done{}; });
              },
              payment_methods_changed()}},
            [this] { emit saved(); }, WriteNotice{"common.saved"});
}

// ---- Availability --------------------------------------------------------------------------------

void PmAvailabilityModel::reload() {
  // Everything is emptied before the new reads start, so a change of branch cannot show the
  // previous branch's people, devices or unsaved choices under the new one.
  availability_.reset();
  methods_.clear();
  tellers_.clear();
  devices_.clear();
  editors_.clear();
  users_state_ = devices_state_ = "loading";
  if (org().empty() || branch().empty()) {
    emit_once_read(&PmAvailabilityModel::editorsChanged);
    return;
  }
  watch(paymentMethodsProvider, org(), [this](const AsyncValue<std::vector<api::OrgPaymentMethod>>& v) {
    if (!v.has_value()) return;
    methods_ = *v.value;
    emit_once_read(&PmAvailabilityModel::editorsChanged);
  });
  watch(pmAvailabilityProvider, branch(), [this](const AsyncValue<api::PaymentMethodAvailability>& v) {
    // A value that is still loading is the earlier answer. Taking it would rebuild the editors
    // from old lists and drop unsaved choices before the new answer is there.
    if (!v.has_value() || v.is_loading()) return;
    // Every new answer (after any save or refetch) drops what is unsaved.
    availability_ = *v.value;
    reset_editors();
  });
  follow(pmUsersProvider, org(), [this](const AsyncValue<std::vector<api::UserPublic>>& v) {
    // The value is tested first, so a refetch, even one that fails while an earlier value is held,
    // keeps the tellers on screen as "ready". "error" needs a settled failure with no value; a
    // retry after it shows "loading" again.
    if (v.has_value()) {
      tellers_ = availability_tellers(*v.value, branch());
      users_state_ = "ready";
    } else if (v.has_error() && !v.is_loading()) {
      users_state_ = "error";
      users_error_ = error_text(v.error);
    } else {
      users_state_ = "loading";
    }
    emit_once_read(&PmAvailabilityModel::editorsChanged);
  });
  follow(pmDevicesProvider, branch(), [this](const AsyncValue<std::vector<api::Device>>& v) {
    if (v.has_value()) {
      devices_.clear();
      // Retired devices get no editor.
      for (const auto& d : *v.value) {
        if (!d.retired_at) devices_.push_back(d);
      }
      devices_state_ = "ready";
    } else if (v.has_error() && !v.is_loading()) {
      devices_state_ = "error";
      devices_error_ = error_text(v.error);
    } else {
      devices_state_ = "loading";
    }
    emit_once_read(&PmAvailabilityModel::editorsChanged);
  });
}

// Emptying the map is what discards unsaved choices; the next read of an editor property builds
// each draft again from availability_.
void PmAvailabilityModel::reset_editors() {
  editors_.clear();
  emit_once_read(&PmAvailabilityModel::editorsChanged);
}

// Finds the draft for a key or makes it from the stored list. The property getters are const and
// call this too, which is why the map is mutable. The reference stays good while other editors are
// added, but not after editors_ is cleared.
PmAvailabilityModel::Editor& PmAvailabilityModel::editor(const std::string& key) const {
  auto it = editors_.find(key);
  if (it != editors_.end()) return it->second;
  Editor e;
  if (key == "branch") {
    e.stored = allow_list_for(availability_, PmOwner::branches, branch());
  } else if (key.rfind("user:", 0) == 0) {
    // The prefix "user:" has 5 characters, so "user:u1" gives "u1".
    e.stored = allow_list_for(availability_, PmOwner::users, key.substr(5));
  } else {
    // Any other key must be a "device:" one, whose prefix has 7 characters.
    e.stored = allow_list_for(availability_, PmOwner::devices, key.substr(7));
  }
  e.restricted = e.stored.restricted;
  e.ids = e.stored.payment_method_ids;
  return editors_.emplace(key, std::move(e)).first->second;
}

// Only active methods are offered, labelled in the current language.
std::vector<std::pair<std::string, std::string>> PmAvailabilityModel::branch_choices() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& m : methods_) {
    if (m.is_active) out.emplace_back(m.id, label_of(m, lang()));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> PmAvailabilityModel::people_choices() const {
  // A restricted branch offers its tellers and devices only what it takes itself.
  const auto all = branch_choices();
  // The branch's stored list counts here, not its unsaved draft, so a change to the branch reaches
  // tellers and devices only after it is saved. With a, b and c active and a and c stored for the
  // branch, they are offered a and c.
  const auto stored = allow_list_for(availability_, PmOwner::branches, branch());
  if (!stored.restricted) return all;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& c : all) {
    const auto& ids = stored.payment_method_ids;
    if (std::find(ids.begin(), ids.end(), c.first) != ids.end()) out.push_back(c);
  }
  return out;
}

QVariantMap PmAvailabilityModel::describe(const std::string& key, const QString& title, bool mono,
                                          const std::vector<std::pair<std::string, std::string>>& choices) const {
  const Editor& e = editor(key);
  QVariantList shown;
  for (const auto& [id, name] : choices) {
    const bool chosen = std::find(e.ids.begin(), e.ids.end(), id) != e.ids.end();
    shown.push_back(QVariantMap{{"id", qs(id)}, {"name", qs(name)}, {"chosen", chosen}});
  }
  // Compared with the stored list, so undoing a switch of the restriction makes the editor
  // unchanged again.
  const bool dirty = e.restricted != e.stored.restricted || e.ids != e.stored.payment_method_ids;
  const int count = static_cast<int>(e.ids.size());
  // An empty restricted list is reported as invalid only after a save was tried, so switching the
  // restriction on does not show an error at once.
  return {{"key", qs(key)},
          {"title", title},
          {"mono", mono},
          {"restricted", e.restricted},
          {"summary", e.restricted ? qtext("paymentMethods.availability.selectedCount", Json::object().add("count", count))
                                   : qtext("paymentMethods.availability.inherits")},
          {"choices", shown},
          {"dirty", dirty},
          {"invalid", e.attempted && e.restricted && e.ids.empty()}};
}

QVariantMap PmAvailabilityModel::branchEditor() const {
  // Without an answer the stored lists are unknown, and an editor built now would show as
  // unrestricted.
  if (!availability_) return {};
  return describe("branch", qtext("paymentMethods.availability.branch"), false, branch_choices());
}

QVariantList PmAvailabilityModel::tellerEditors() const {
  QVariantList out;
  if (!availability_) return out;
  // Worked out once, since the choices are the same for every teller of the branch.
  const auto choices = people_choices();
  for (const auto& u : tellers_) out.push_back(describe("user:" + u.id, qs(u.name), false, choices));
  return out;
}

QVariantList PmAvailabilityModel::deviceEditors() const {
  QVariantList out;
  if (!availability_) return out;
  const auto choices = people_choices();
  for (const auto& d : devices_) {
    const std::string label = d.label.value_or("");
    // Code "T1" with label "Bar" is titled "T1 · Bar"; without a label it is just "T1".
    out.push_back(describe("device:" + d.id, qs(label.empty() ? d.code : d.code + " · " + label), true, choices));
  }
  return out;
}

// The chosen ids are left alone, so switching the restriction off and on again brings the same
// choice back as long as the draft lives.
void PmAvailabilityModel::setRestricted(const QString& key, bool on) {
  if (!availability_) return;
  editor(key.toStdString()).restricted = on;
  emit editorsChanged();
}

void PmAvailabilityModel::toggleChoice(const QString& key, const QString& method_id) {
  if (!availability_) return;
  // A reference into the draft, so the changes below are kept for describe() and save().
  auto& ids = editor(key.toStdString()).ids;
  const std::string id = method_id.toStdString();
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  } else {
    ids.push_back(id);
  }
  emit editorsChanged();
}

// Saves one editor and leaves the others as drafts. The next settled availability answer resets
// all of them, the unsaved ones included.
void PmAvailabilityModel::save(const QString& qkey) {
  if (!availability_ || busy()) return;
  const std::string key = qkey.toStdString();
  Editor& e = editor(key);
  // Marked and announced before the test for an empty list, so that a refused save shows the
  // editor as invalid.
  e.attempted = true;
  emit editorsChanged();
  if (e.restricted && e.ids.empty()) return;
  // An unrestricted owner is sent with no ids, even if the draft still holds some. The list is a
  // copy, so the request does not depend on the draft.
  const api::AllowList list{.payment_method_ids = e.restricted ? e.ids : std::vector<std::string>{},
                            .restricted = e.restricted};
  // The branch is the default owner; a prefix in the key replaces it and selects the matching call
  // below.
  std::string owner = branch();
  int kind = 0;
  if (key.rfind("user:", 0) == 0) {
    owner = key.substr(5);
    kind = 1;
  } else if (key.rfind("device:", 0) == 0) {
    owner = key.substr(7);
    kind = 2;
  }
  write<api::AllowList>(
      [list, owner, kind](api::DashboardApi& a) {
        if (kind == 1) return a.payment_methods().put_user_availability(list, owner);
        if (kind == 2) return a.payment_methods().put_device_availability(list, owner);
        return a.payment_methods().put_branch_availability(list, owner);
      },
      payment_methods_changed(), {}, WriteNotice{"common.saved"});
}

void PmAvailabilityModel::retry() {
  invalidate(payment_methods_changed());
}

// Makes only the users' read stale. The availability answer is not asked for again, so unsaved
// choices survive, which they would not after retry().
void PmAvailabilityModel::retryTellers() { invalidate({api::users_paths::list_users}); }

void PmAvailabilityModel::retryDevices() { invalidate({api::devices_paths::list_devices}); }

}  // namespace palvo::app::settings
