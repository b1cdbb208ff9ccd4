/*
 * Drives the administration pages for organisations: the list with its export and deletion, the
 * dialog that edits one organisation, and the wizard that creates one. The list comes from one
 * provider, which the edit dialog also follows so that its form starts from the full record. Both
 * forms hold their values as typed, percentages as text, and turn them into fractions only when a
 * request is built. A save first checks the fields, then builds the request, then writes it with
 * the organisations' prefix, which names the cached reads the change affects. Field checks return
 * the key of a message, or an empty text when the value is fine.
 */
#include "orgs/orgs_models.h"

#include "branches/branches_models.h"
#include "shared/admin_helpers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"

#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/brand_picture.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <variant>

namespace palvo::app::admin {

namespace {
QString qo(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

namespace {
// The shell's organisation picker and the organisation in scope read the same
// records on their own: once the organisations were listed here, a change to
// them reads those again too, so the picker shows what the page shows. Apart
// from the list itself, which is built anew on every such change.
Provider<bool> orgsFollowScopeProvider("orgsFollowScopeProvider", [](Ref& ref) {
  // The listener runs after this function has returned, so it holds the container's address and
  // not the ref. ref.keep holds on to the subscription.
  Container* c = &ref.container();
  ref.keep(ref.read(realtimeBusProvider)->invalidations().listen([c](const std::vector<std::string>& prefixes) {
    const std::string path = api::orgs_prefixes::orgs;
    for (const auto& p : prefixes) {
      // Asks whether the organisations' path starts with the changed prefix. An equal or shorter
      // prefix covers the list; a longer one, for something beneath it, is passed over.
      if (path.rfind(p, 0) != 0) continue;
      c->invalidate(orgsProvider);
      c->invalidate(currentOrgProvider);
      // One match is enough: both providers have been invalidated, and further prefixes would only
      // repeat it.
      return;
    }
  }));
  // The value means nothing; the provider is watched for the listener it sets up.
  return true;
});
}  // namespace

FutureProvider<std::vector<api::Org>> adminOrgsProvider("adminOrgsProvider", [](Ref& ref) {
  web_cache(ref);
  // A change announced under the organisations' prefix makes this list build again.
  ref.watch(realtimeEpochProvider, api::orgs_prefixes::orgs);
  ref.watch(orgsFollowScopeProvider);
  // Only the platform lists every organisation.
  if (!ref.watch(authzProvider).platform()) return Future<std::vector<api::Org>>::ready({});
  // Reached by the platform alone. Everyone else gets an empty list without a request.
  return ref.read(apiProvider)->orgs().list_orgs();
});

// Gives nothing for empty text, for words and for infinite or NaN values; the range is not checked
// here. Blanks at the ends are ignored, so " 14 " gives 0.14.
std::optional<double> percent_text_to_fraction(const std::string& text) {
  bool ok = false;
  const double x = QString::fromStdString(text).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return percent_to_fraction(x);
}

// The way back, for filling a form: 0.14 is shown as "14", without the sign.
std::string fraction_to_percent_text(double fraction) { return js_number(fraction_to_percent(fraction)); }

OrgsPageModel::OrgsPageModel(QObject* parent)
    : AdminListPage(parent),
      rows_({"id", "name", "slug", "logoUrl", "initials", "currency", "taxText", "taxValue", "branding", "active"}, "id") {}

// Counted from the last list read, so it is 0 until the first one arrives.
int OrgsPageModel::active() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const api::Org& o) { return o.is_active; }));
}

// False while the model has no container, so the callers that act on it do nothing before the page
// is attached.
bool OrgsPageModel::platform() const { return container() && container()->read(authzProvider).platform(); }

void OrgsPageModel::reload() {
  watch(adminOrgsProvider, std::string(), [this](const AsyncValue<std::vector<api::Org>>& v) {
    // Stops here when there is no list to take; the former list and its rows then stay as they
    // were.
    if (!take_read(v)) return;
    list_ = *v.value;
    // By name without regard to case, ties by the exact name.
    std::stable_sort(list_.begin(), list_.end(), [](const api::Org& a, const api::Org& b) {
      // Comparing without case puts "alpha" before "Beta", where a comparison by bytes would put
      // the capital first. Names that differ only in case fall back to the exact comparison, so
      // their order does not change between reads.
      const int c = qo(a.name).compare(qo(b.name), Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a.name < b.name;
    });
    // The rows are copies made for the view; list_ keeps the full records, which the export, the
    // dialog and the deletion look up by id.
    std::vector<QVariantMap> rows;
    for (const auto& o : list_) {
      const QString name = qo(o.name);
      rows.push_back({{"id", qo(o.id)},
                      {"name", name},
                      {"slug", qo(o.slug.value_or(""))},
                      {"logoUrl", qo(o.logo_url.value_or(""))},
                      {"initials", cut_chars(name, 2).toUpper()},
                      {"currency", qo(o.currency_code)},
                      {"taxText", qo(format_rate(o.tax_rate))},
                      // Searched and sorted as the plain fraction ("0.14").
                      {"taxValue", qo(js_number(o.tax_rate))},
                      {"branding", o.custom_branding},
                      {"active", o.is_active}});
    }
    // The rows are replaced before the signal goes out, so whoever reacts to it sees the new rows
    // and the new counts together.
    rows_.setRows(std::move(rows));
    emit_once_read(&OrgsPageModel::listChanged);
  });
}

void OrgsPageModel::retry() {
  if (!container()) return;
  // The page's list and the organisation picker's list are separate reads, so a retry has to renew
  // both.
  container()->invalidate(adminOrgsProvider, std::string());
  container()->invalidate(orgsProvider);
}

// Fetches the dialog's choices ahead of its opening. Both forms need the time zones; only the
// wizard needs the templates.
void OrgsPageModel::warmEditor(bool wizard) {
  if (!container() || !platform()) return;
  prefetch(*container(), branchTimezonesProvider);
  if (wizard) prefetch(*container(), orgTemplatesProvider);
}

void OrgsPageModel::warmExport() {
  // The export carries the brand of the organisation in scope, not of a listed one, and without
  // one in scope there is nothing to fetch.
  if (container() && !ScreenModel::org().empty()) prefetch(*container(), publicBrandProvider, ScreenModel::org());
}

std::string average_tax_text(const std::vector<api::Org>& orgs) {
  // Returns a dash for no organisations, which also keeps the division below from dividing by
  // zero.
  if (orgs.empty()) return "\u2014";
  double sum = 0;
  // A plain mean in which each organisation weighs the same, inactive ones included: rates of 0.14
  // and 0 average to 0.07.
  for (const auto& o : orgs) sum += o.tax_rate;
  return format_rate(sum / static_cast<double>(orgs.size()));
}

// Builds the workbook from what it is given, without touching the page. The text function is used
// only during this call, so it may refer to a page that goes away afterwards.
ExcelConfig orgs_workbook(const std::function<std::string(const std::string&)>& text, const std::vector<api::Org>& orgs,
                          const std::optional<std::string>& logo) {
  using O = api::Org;
  // The words are taken now: the workbook may be written after the page is gone.
  const std::string active = text("common.active"), inactive = text("common.inactive");
  // One entry for each column: heading, how to read the cell, type, width. The tax rate is written
  // as a number in percent, 0.14 as 14, so that the sheet can calculate with it.
  const std::vector<ExcelColumn<O>> columns = {
      {text("common.name"), [](const O& o) { return LooseValue(o.name); }, ExcelColumnType::Text, 28.0, false},
      {text("orgs.slug"), [](const O& o) { return LooseValue(o.slug.value_or("")); }, ExcelColumnType::Text, 20.0, false},
      {text("orgs.currency"), [](const O& o) { return LooseValue(o.currency_code); }, ExcelColumnType::Text, 12.0, false},
      {text("orgs.taxRate"), [](const O& o) { return LooseValue(fraction_to_percent(o.tax_rate)); }, ExcelColumnType::Number,
       12.0, false},
      {text("common.status"), [active, inactive](const O& o) { return LooseValue(o.is_active ? active : inactive); },
       ExcelColumnType::Text, 12.0, false}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Organizations";
  config.logo_url = logo;
  const std::string title = text("orgs.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, orgs));
  return config;
}

void OrgsPageModel::exportAll() {
  if (list_.empty()) return;
  // The list is read when the callback runs with the logo, so the workbook holds the organisations
  // listed at that moment.
  export_workbook(ScreenModel::org(), true, [this](const std::optional<std::string>& logo) {
    return orgs_workbook([this](const std::string& key) { return text(key); }, list_, logo);
  });
}

// Turns the value that asks for a dialog into its content. An empty map means no dialog, while
// "new" gives a map whose subject is empty; the two must stay distinct. An unknown id, or a user
// who is not the platform, gets no dialog.
QVariantMap OrgsPageModel::dialogFor(const QString& value) const {
  if (value.isEmpty() || !platform()) return {};
  if (value == "new") return {{"subject", QVariantMap()}};
  QVariantMap found = org(value);
  if (found.isEmpty()) return {};
  return {{"subject", found}};
}

// A short form of the record, with percentages as text. OrgDialogModel::start reads these same
// keys when it has to do without the full record, so a renamed key has to change in both places.
QVariantMap OrgsPageModel::org(const QString& id) const {
  for (const auto& o : list_) {
    if (qo(o.id) != id) continue;
    return {{"id", qo(o.id)},
            {"name", qo(o.name)},
            {"slug", qo(o.slug.value_or(""))},
            {"currency", qo(o.currency_code)},
            {"taxRate", qo(fraction_to_percent_text(o.tax_rate))},
            {"serviceCharge", qo(fraction_to_percent_text(o.service_charge_rate))},
            {"receiptFooter", qo(o.receipt_footer.value_or(""))},
            {"taxInclusive", o.tax_inclusive},
            {"timezone", qo(o.timezone)},
            {"active", o.is_active}};
  }
  return {};
}

void OrgsPageModel::askDelete(const QString& id) {
  // Cleared first, so an id that is no longer listed leaves nothing marked for deletion instead of
  // the previous choice.
  deleting_.clear();
  deleting_name_.clear();
  for (const auto& o : list_) {
    if (qo(o.id) != id) continue;
    deleting_ = o.id;
    deleting_name_ = o.name;
  }
  emit deleteChanged();
}

void OrgsPageModel::confirmDelete() {
  if (!deleteReady() || !platform()) return;
  // The id is copied before the mark is cleared: the request needs it later, and clearing at once
  // lets the view close the question without waiting for the answer. The name stays until the next
  // askDelete.
  const std::string id = deleting_;
  deleting_.clear();
  emit deleteChanged();
  // Naming the organisations' prefix is what brings the list up to date after the deletion.
  write<Done>([id](api::DashboardApi& a) { return a.orgs().delete_org(id); }, {api::orgs_prefixes::orgs}, {},
              WriteNotice{"orgs.deletedToast"});
}

namespace {
// One social link the form offers. The key is the member name in the stored JSON, so changing it
// would lose sight of links already saved.
struct OrgSocialPlatform {
  const char* key;
  const char* icon;
  const char* placeholder;
};
// The order here is the order in which the form lists the links. The other functions take their
// keys from this table, so a new platform needs only a new row.
const std::vector<OrgSocialPlatform>& org_social_platforms() {
  static const std::vector<OrgSocialPlatform> list = {
      {"instagram", "camera", "https://instagram.com/yourshop"},
      {"facebook", "thumbs-up", "https://facebook.com/yourshop"},
      {"tiktok", "music", "https://tiktok.com/@yourshop"},
      {"x", "x", "https://x.com/yourshop"},
      {"youtube", "play", "https://youtube.com/@yourshop"},
      {"whatsapp", "message-circle", "https://wa.me/201000000000"},
      {"talabat", "shopping-bag", "https://talabat.com/egypt/yourshop"},
      {"website", "globe", "https://yourshop.example"}};
  return list;
}
// Goes through QString so that Unicode blanks are trimmed too.
std::string org_trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }
}  // namespace

const std::vector<std::string>& org_social_keys() {
  // Built once, from the table, so that the keys checked and sent cannot drift from the ones
  // displayed.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const auto& p : org_social_platforms()) out.emplace_back(p.key);
    return out;
  }();
  return keys;
}

// Gives each known key an entry, empty where nothing usable is stored. setSocial relies on this,
// as it ignores keys that have no entry. Stored members that are not text, or that the table does
// not list, are left out of the form.
std::map<std::string, std::string> social_links_to_form(const Json& stored) {
  std::map<std::string, std::string> out;
  for (const auto& key : org_social_keys()) {
    const Json* v = stored.is_object() ? stored.find(key) : nullptr;
    out[key] = v && v->is_string() ? v->text() : std::string();
  }
  return out;
}

// Any blank fails, even at the ends, so callers trim first. The scheme must be written out, in
// either case, and a host must follow it: a bare domain or a scheme on its own is refused.
bool is_https_url(const std::string& text) {
  const QString t = QString::fromStdString(text);
  for (const QChar c : t) {
    if (c.isSpace()) return false;
  }
  const QUrl url(t, QUrl::StrictMode);
  return url.isValid() && url.scheme().compare("https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

// Builds the change to send from the form and the stored links. A filled link is sent whether or
// not it changed, an emptied one as empty text, and one that was empty before and after is left
// out. With instagram and facebook stored and instagram emptied, the patch holds instagram as ""
// and facebook with its value.
Json social_links_patch(const std::map<std::string, std::string>& form, const Json& stored) {
  Json patch = Json::object();
  for (const auto& key : org_social_keys()) {
    const auto at = form.find(key);
    const std::string value = org_trimmed(at == form.end() ? std::string() : at->second);
    const Json* old = stored.is_object() ? stored.find(key) : nullptr;
    const std::string before = old && old->is_string() ? org_trimmed(old->text()) : std::string();
    // Only a link that was stored needs the empty text that clears it.
    if (!value.empty()) patch.add(key, value);
    else if (!before.empty()) patch.add(key, std::string());
  }
  return patch;
}

std::string org_logo_mime(const std::string& file_name) {
  // The last dot counts, and case does not: "shop.v2.PNG" is a png. An unlisted ending gets the
  // general type, which org_logo_part then refuses.
  const auto dot = file_name.find_last_of('.');
  const std::string ext =
      QString::fromStdString(dot == std::string::npos ? file_name : file_name.substr(dot + 1)).toLower().toStdString();
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "gif") return "image/gif";
  if (ext == "svg") return "image/svg+xml";
  return "application/octet-stream";
}

// Accepts 0 to 100, both ends included. It uses the same reader as the requests, so a text that
// passes here is read there as the same number.
std::string percent_problem(const std::string& text) {
  const auto p = ::palvo::kit::parse_percent_input(QString::fromStdString(text));
  return p && !std::isnan(*p) && *p >= 0 && *p <= 100 ? "" : "orgs.taxRateRange";
}

QString percent_input_filter(const QString& text) { return ::palvo::kit::latinDigits(text); }

// Prepares the dialog for one organisation and drops all that the previous one left: errors, the
// logo state and the step list. The edit mark is cleared last, after seeding, so the form begins
// as untouched.
void OrgDialogModel::start(const QVariantMap& o) {
  id_ = o.value("id").toString().toStdString();
  seeded_.reset();
  show_errors_ = false;
  logo_error_.clear();
  logo_busy_ = false;
  // The listed record is the form's seed; without it (not listed yet) the map's few fields.
  std::optional<std::vector<api::Org>> list;
  // Reads what is there at this moment without waiting; the list may not have arrived yet.
  if (container()) list = container()->read(adminOrgsProvider, std::string()).value;
  bool found = false;
  if (list) {
    for (const auto& org : *list) {
      if (org.id != id_) continue;
      seed(org);
      found = true;
    }
  }
  if (!found) {
    // A stand-by record from the map's few fields; the rest keep their defaults. When the list
    // arrives, reload finds that it differs from the full record and seeds again, provided nothing
    // has been typed.
    api::Org org;
    org.id = id_;
    org.name = o.value("name").toString().toStdString();
    org.slug = o.value("slug").toString().toStdString();
    org.currency_code = o.value("currency").toString().toStdString();
    // The map holds percent text, so it goes back to a fraction here and becomes text again in
    // seed. Unreadable text counts as 0.
    org.tax_rate = percent_text_to_fraction(o.value("taxRate").toString().toStdString()).value_or(0);
    org.service_charge_rate = percent_text_to_fraction(o.value("serviceCharge").toString().toStdString()).value_or(0);
    if (!o.value("receiptFooter").toString().isEmpty()) org.receipt_footer = o.value("receiptFooter").toString().toStdString();
    org.tax_inclusive = o.value("taxInclusive").toBool();
    // An organisation is taken as active unless the map says otherwise.
    org.is_active = o.contains("active") ? o.value("active").toBool() : true;
    org.timezone = o.value("timezone").toString().toStdString();
    seed(org);
  }
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
  emit logoChanged();
}

// Copies a record into the form's fields. It emits nothing, so the caller has to announce the
// change.
void OrgDialogModel::seed(const api::Org& org) {
  // The record is kept whole, so that reload can tell a real change from the same data read again.
  seeded_ = org;
  name_ = org.name;
  slug_ = org.slug.value_or("");
  currency_ = org.currency_code;
  tax_rate_ = fraction_to_percent_text(org.tax_rate);
  service_charge_ = fraction_to_percent_text(org.service_charge_rate);
  footer_ = org.receipt_footer.value_or("");
  timezone_ = org.timezone;
  tax_inclusive_ = org.tax_inclusive;
  service_charge_taxable_ = org.service_charge_taxable;
  require_table_ = org.require_table_for_orders;
  custom_branding_ = org.custom_branding;
  active_ = org.is_active;
  // The links are kept twice: as stored, for social_links_patch to compare with, and as editable
  // texts.
  stored_social_ = org.social_links;
  social_ = social_links_to_form(org.social_links);
  logo_url_ = org.logo_url.value_or("");
}

void OrgDialogModel::reload() {
  // Keeps the choices and the record current while the dialog is open. Both callbacks ignore
  // states without a value, so a failed read leaves the form alone.
  follow(branchTimezonesProvider, std::string(), [this](const AsyncValue<std::vector<std::string>>& v) {
    if (!v.has_value()) return;
    zones_ = *v.value;
    emit_once_read(&OrgDialogModel::choicesChanged);
  });
  follow(adminOrgsProvider, std::string(), [this](const AsyncValue<std::vector<api::Org>>& v) {
    // No organisation has been chosen before start has run, so there is nothing to match.
    if (!v.has_value() || id_.empty()) return;
    for (const auto& org : *v.value) {
      if (org.id != id_) continue;
      // The logo always follows the freshest record; the fields only while untouched.
      if (logo_url_ != org.logo_url.value_or("")) {
        logo_url_ = org.logo_url.value_or("");
        emit_once_read(&OrgDialogModel::logoChanged);
      }
      // Seeding over an edited form would throw away what the user typed. Comparing the JSON
      // avoids announcing a change when the same record is read again.
      if (!edited() && (!seeded_ || !(seeded_->to_json() == org.to_json()))) {
        seed(org);
        emit_once_read(&OrgDialogModel::formChanged);
      }
    }
  });
}

QVariantList OrgDialogModel::socialPlatforms() const {
  QVariantList out;
  for (const auto& p : org_social_platforms()) {
    out.push_back(QVariantMap{{"key", QString::fromUtf8(p.key)},
                              {"icon", QString::fromUtf8(p.icon)},
                              {"placeholder", QString::fromUtf8(p.placeholder)}});
  }
  return out;
}

QVariantMap OrgDialogModel::socialValues() const {
  QVariantMap out;
  for (const auto& [key, value] : social_) out.insert(QString::fromStdString(key), QString::fromStdString(value));
  return out;
}

QVariantList OrgDialogModel::timezones() const {
  QVariantList out;
  for (const auto& z : zones_) out.push_back(QVariantMap{{"value", QString::fromStdString(z)}, {"label", QString::fromStdString(z)}});
  return out;
}

void OrgDialogModel::setSocial(const QString& key, const QString& value) {
  const std::string k = key.toStdString();
  // Keys outside the table have no entry and are dropped, so none can be added to the form from
  // the view.
  if (!social_.count(k)) return;
  social_[k] = value.toStdString();
  changed();
}

// To be called after each edit of a field: the edit mark it sets is what keeps reload from
// overwriting the form.
void OrgDialogModel::changed() {
  mark_edited();
  // After the first attempt to save, every edit checks the form again.
  if (show_errors_) validate();
  emit formChanged();
}

// The rule for one field, without changing any state. Social links are asked for as "social." and
// their key; a field without a rule is never at fault.
std::string OrgDialogModel::problem(const std::string& field) const {
  // The required texts are not trimmed: a name of blanks passes.
  if (field == "name") return name_.empty() ? "common.requiredField" : "";
  if (field == "slug") return slug_.empty() ? "common.requiredField" : "";
  if (field == "currency") return currency_.empty() ? "common.requiredField" : "";
  if (field == "timezone") return timezone_.empty() ? "common.requiredField" : "";
  if (field == "taxRate") return percent_problem(tax_rate_);
  if (field == "serviceCharge") return percent_problem(service_charge_);
  if (field.rfind("social.", 0) == 0) {
    // Seven is the length of "social.", so "social.tiktok" looks up "tiktok".
    const auto at = social_.find(field.substr(7));
    if (at == social_.end()) return "";
    const std::string value = org_trimmed(at->second);
    // An empty link is allowed, since that is how one is removed; anything else must be a full
    // https address.
    return value.empty() || is_https_url(value) ? "" : "orgs.socialInvalid";
  }
  return "";
}

// Starts from no errors and sets each field anew, so a corrected field loses its message.
void OrgDialogModel::validate() {
  clear_errors();
  for (const char* f : {"name", "slug", "currency", "timezone", "taxRate", "serviceCharge"}) set_error(f, problem(f));
  for (const auto& key : org_social_keys()) set_error("social." + key, problem("social." + key));
}

bool OrgDialogModel::check() {
  // From the first attempt on, changed checks the form after each edit; before it, a form still
  // being filled in shows no errors.
  show_errors_ = true;
  validate();
  return !has_errors();
}

// Sends the whole form and not just the changed fields; only the social links are reduced to a
// patch. It expects a form that has passed check.
api::UpdateOrgRequest OrgDialogModel::request() const {
  api::UpdateOrgRequest body;
  body.currency_code = currency_;
  body.custom_branding = custom_branding_;
  body.is_active = active_;
  body.name = name_;
  // An emptied footer is cleared with an explicit null.
  if (!footer_.empty()) body.receipt_footer = footer_;
  else body.explicit_nulls = {"receipt_footer"};
  body.require_table_for_orders = require_table_;
  const auto charge = ::palvo::kit::parse_percent_input(QString::fromStdString(service_charge_));
  // A rate that cannot be read would go out as 0, which is why save refuses such text before it
  // gets here.
  body.service_charge_rate = percent_to_fraction(charge && !std::isnan(*charge) ? *charge : 0.0);
  body.service_charge_taxable = service_charge_taxable_;
  body.slug = slug_;
  body.social_links = social_links_patch(social_, stored_social_);
  body.tax_inclusive = tax_inclusive_;
  const auto rate = ::palvo::kit::parse_percent_input(QString::fromStdString(tax_rate_));
  body.tax_rate = percent_to_fraction(rate && !std::isnan(*rate) ? *rate : 0.0);
  body.timezone = timezone_;
  return body;
}

void OrgDialogModel::save() {
  // Does nothing while a save is running, after the dialog has gone, or before an organisation was
  // chosen.
  if (saving() || !attached() || id_.empty()) return;
  const bool clean = check();
  // Announced before the early return, so the messages that check has just set are shown.
  emit formChanged();
  if (!clean) return;
  // Body and id are copied into the step, so edits made while it waits do not alter what is sent.
  const api::UpdateOrgRequest body = request();
  const std::string id = id_;
  run_steps({{"update",
              [this, body, id] { return api().orgs().update_org(body, id).then([](const api::Org&) { return Done{}; }); },
              {api::orgs_prefixes::orgs}}},
            [this] { emit saved(); }, WriteNotice{"orgs.updatedToast"});
}

namespace {
// The platform's remembered organisation keeps its logo in step with the record.
void sync_picked_org(Container& c, const std::string& org_id, const std::optional<std::string>& logo) {
  // Only the organisation already picked is selected again, with its new logo. Without this
  // comparison, changing another one's logo would switch the organisation in scope.
  const auto& picked = c.read(selectedOrgProvider);
  if (picked && *picked == org_id) c.notifier(selectedOrgProvider).select(org_id, logo);
}
}  // namespace

// A picked logo checked as a file part, or the key of why it is refused.
std::variant<api::ApiFilePart, std::string> org_logo_part(const std::string& file_name, std::string bytes) {
  // The kit words both refusals.
  if (bytes.size() > 5242880) return std::string("uploader.tooLarge");
  // The claimed type comes from the name; the bytes must agree that it is a
  // picture of a kind a logo may be (the brand settings' rule).
  const std::string type = org_logo_mime(file_name);
  // Both tests must pass: "logo.pdf" is refused by its name, and a text file renamed to "logo.png"
  // by its bytes.
  if (type.rfind("image/", 0) != 0 || !brand_picture_type(bytes)) return std::string("uploader.notAnImage");
  // Only the base name travels, never a folder.
  const auto slash = file_name.find_last_of("/\\");
  // Both kinds of slash are looked for, so a folder goes whichever system the path came from.
  std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  if (name.empty()) name = "logo";
  return api::ApiFilePart{"logo", name, std::move(bytes), type};
}

// Sends the logo at once, apart from the form's own save. True means that the upload has started,
// not that it succeeded; a refused picture returns false with its reason in logo_error_.
bool OrgDialogModel::upload_logo(const std::string& file_name, std::string bytes) {
  if (id_.empty() || logo_busy_ || !attached()) return false;
  logo_error_.clear();
  auto checked = org_logo_part(file_name, std::move(bytes));
  if (const auto* refusal = std::get_if<std::string>(&checked)) {
    logo_error_ = QString::fromStdString(*refusal);
    emit logoChanged();
    return false;
  }
  api::ApiFilePart part = std::get<api::ApiFilePart>(std::move(checked));
  const std::string id = id_;
  // Blocks a second upload or a removal until the answer arrives. Both callbacks below must
  // release it, or the logo could not be changed again before the dialog is started anew.
  logo_busy_ = true;
  emit logoChanged();
  write<api::Org>(
      [part, id](api::DashboardApi& a) { return a.orgs().upload_org_logo({part}, id); }, {api::orgs_prefixes::orgs},
      [this, id](const api::Org& saved) {
        logo_busy_ = false;
        // The address comes from the reply, so the new picture shows without waiting for the list
        // to be read again.
        logo_url_ = saved.logo_url.value_or("");
        sync_picked_org(*container(), id, saved.logo_url);
        emit logoChanged();
      },
      WriteNotice{std::string(), Json::object(), false},
      [this](const std::exception_ptr& error) {
        logo_busy_ = false;
        // The failure is told beside the logo, in the dialog itself.
        logo_error_ = error_text(error);
        emit logoChanged();
      });
  return true;
}

namespace {
// Asks the platform's picker for an image; `use` gets its file name and bytes,
// and is not called when the user cancels or this build has no picker.
void pick_org_logo_image(Container& c, std::function<void(const std::string&, const std::string&)> use) {
  std::shared_ptr<FileGateway> files;
  try {
    files = c.read(fileGatewayProvider);
  } catch (const std::exception&) {
    return;  // no picker in this build
  }
  // Without a gateway the button quietly does nothing, the same as when reading it throws.
  if (!files) return;
  // The picker answers later, so the callback is moved into the handler, which keeps it alive
  // until then.
  files->pick_image().on_complete([use = std::move(use)](const Future<std::optional<PickedFile>>& picked) {
    // An error and a cancelled choice end alike: nothing is called and the logo stays as it is.
    if (picked.has_error() || !picked.get()) return;
    use(picked.get()->name, picked.get()->bytes.toStdString());
  });
}
}  // namespace

void OrgDialogModel::pickLogo() {
  // No picker is opened while a logo is on its way; upload_logo checks again, since the state may
  // have changed by the time a file is chosen.
  if (!container() || logo_busy_) return;
  pick_org_logo_image(*container(),
                      guarded([this](const std::string& name, const std::string& bytes) { upload_logo(name, bytes); }));
}

// There is no separate call for removing a logo: it is an ordinary update that holds nothing but
// an explicit null for the address, so the other fields of the record are not part of it.
void OrgDialogModel::removeLogo() {
  if (id_.empty() || logo_busy_ || logo_url_.empty() || !attached()) return;
  api::UpdateOrgRequest body;
  body.explicit_nulls = {"logo_url"};
  const std::string id = id_;
  logo_busy_ = true;
  logo_error_.clear();
  emit logoChanged();
  write<api::Org>(
      [body, id](api::DashboardApi& a) { return a.orgs().update_org(body, id); }, {api::orgs_prefixes::orgs},
      [this, id](const api::Org&) {
        logo_busy_ = false;
        logo_url_.clear();
        // The remembered organisation has to lose its logo as well, or the picker would go on
        // showing it.
        sync_picked_org(*container(), id, std::nullopt);
        emit logoChanged();
      },
      WriteNotice{"orgs.logoRemoved"},
      [this](const std::exception_ptr& error) {
        logo_busy_ = false;
        logo_error_ = error_text(error);
        emit logoChanged();
      });
}

FutureProvider<std::vector<api::OrgTemplate>> orgTemplatesProvider("orgTemplatesProvider", [](Ref& ref) {
  web_cache(ref);
  // Templates are followed under a path of their own; warmEditor may have fetched them before the
  // wizard opens.
  ref.watch(realtimeEpochProvider, std::string("/orgs/templates"));
  return ref.read(apiProvider)->orgs().list_templates();
});

// Keeps a to z, digits and hyphens of the lowered text and drops other characters without a
// replacement: " My Café 2 " becomes "my-caf-2". ProvisionModel::set uses it to write the short
// name while the name is typed.
std::string slugify(const std::string& text) {
  const QString lowered = QString::fromStdString(text).toLower().trimmed();
  std::string dashed;
  bool in_blank = false;
  for (const QChar c : lowered) {
    if (c.isSpace()) {
      // A run of blanks gives one hyphen, so "a   b" becomes "a-b". Typed hyphens are kept as they
      // are: "a - b" becomes "a---b".
      if (!in_blank) dashed += '-';
      in_blank = true;
      continue;
    }
    in_blank = false;
    const char16_t u = c.unicode();
    // The cast is sound because just these ASCII characters reach it.
    if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-') dashed += static_cast<char>(u);
  }
  // What stood round a hyphen may have gone (the Arabic words of "بن الواحة"
  // left "-" alone): a short name neither starts nor ends with one, and a
  // name of none of its letters leaves it empty, for Next to ask for it.
  const size_t first = dashed.find_first_not_of('-');
  if (first == std::string::npos) return {};
  // A last character other than a hyphen must exist, since a first one was found. "-cafe-" becomes
  // "cafe", and hyphens inside stay.
  return dashed.substr(first, dashed.find_last_not_of('-') - first + 1);
}

// Before the sign, dots may neither lead, end nor follow one another; after it come labels that
// start with a letter or digit, and an ending of at least two letters. Only ASCII letters count,
// and blanks are not trimmed, so one at either end fails.
bool provision_email_valid(const std::string& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(?!\.)(?!.*\.\.)([A-Za-z0-9_'+\-\.]*)[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9\-]*\.)+[A-Za-z]{2,}$)"));
  return pattern.match(QString::fromStdString(text)).hasMatch();
}

// Which fields belong to which step, by index. The three entries match the last step 2 in next and
// the loop of three in save; a further step has to change all of them.
const std::vector<std::vector<const char*>>& ProvisionModel::step_fields() {
  static const std::vector<std::vector<const char*>> fields = {
      {"name", "slug", "template", "currency", "timezone", "taxRate"},
      {"branchName", "address", "phone"},
      {"ownerName", "email", "password", "pin"}};
  return fields;
}

void ProvisionModel::start() {
  // Each field needs an entry here, even an empty one: set ignores names that are missing from
  // this map.
  values_ = {{"name", ""},       {"slug", ""},      {"template", ""},  {"currency", "EGP"}, {"timezone", "Africa/Cairo"},
             {"taxRate", "0"},   {"branchName", ""}, {"address", ""},  {"phone", ""},       {"ownerName", ""},
             {"email", ""},      {"password", ""},  {"pin", ""}};
  step_ = 0;
  show_errors_ = false;
  // A logo held from an earlier run must not end up on the next organisation.
  logo_.reset();
  logo_preview_.clear();
  logo_error_.clear();
  emit logoChanged();
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

void ProvisionModel::reload() {
  follow(orgTemplatesProvider, std::string(), [this](const AsyncValue<std::vector<api::OrgTemplate>>& v) {
    // A list that arrives also clears the error of an earlier failed read.
    if (v.has_value()) {
      templates_ = *v.value;
      templates_error_.clear();
    } else if (v.has_error() && !v.retrying) {
      templates_error_ = error_text(v.error);
    }
    emit_once_read(&ProvisionModel::choicesChanged);
  });
  follow(branchTimezonesProvider, std::string(), [this](const AsyncValue<std::vector<std::string>>& v) {
    if (!v.has_value()) return;
    zones_ = *v.value;
    emit_once_read(&ProvisionModel::choicesChanged);
  });
}

QVariantList ProvisionModel::templates() const {
  QVariantList out;
  for (const auto& t : templates_) {
    // Only these two templates have a hint of their own; any other is listed with an empty one.
    const std::string hint = t.key == "restaurant" ? text("orgs.wizard.restaurantHint")
                             : t.key == "cafe"     ? text("orgs.wizard.cafeHint")
                                                   : std::string();
    out.push_back(QVariantMap{{"key", QString::fromStdString(t.key)},
                              {"name", QString::fromStdString(lang() == "ar" ? t.name_ar : t.name_en)},
                              {"hint", QString::fromStdString(hint)}});
  }
  return out;
}

QVariantList ProvisionModel::timezones() const {
  QVariantList out;
  for (const auto& z : zones_) out.push_back(QVariantMap{{"value", QString::fromStdString(z)}, {"label", QString::fromStdString(z)}});
  return out;
}

QString ProvisionModel::summaryRate() const {
  // Written as every percentage is (in Arabic its sign held to its figure).
  const auto rate = ::palvo::kit::parse_percent_input(QString::fromStdString(v("taxRate")));
  // The summary may be shown while the rate is unreadable, and then counts it as 0. The formatter
  // takes a fraction, hence the division: 14 goes in as 0.14.
  const double percent = rate && !std::isnan(*rate) ? *rate : 0.0;
  if (container() == nullptr) return {};
  return QString::fromStdString(container()->read(formatProvider).fmt_percent(percent / 100));
}

void ProvisionModel::set(const QString& field, const QString& value) {
  // Unknown names are ignored, so the view cannot add fields that no step checks.
  if (!values_.contains(field)) return;
  // The currency is kept in capitals; typing a name always rewrites the short name.
  values_.insert(field, field == "currency" ? value.toUpper() : field == "taxRate" ? percent_input_filter(value) : value);
  if (field == "name") values_.insert("slug", QString::fromStdString(slugify(value.toStdString())));
  mark_edited();
  // After the first attempt to create, an edited field checks itself again.
  if (show_errors_) {
    const std::string f = field.toStdString();
    set_error(f, problem(f));
    // Typing a name has rewritten the short name as well, so its message has to be renewed along
    // with the name's.
    if (field == "name") set_error("slug", problem("slug"));
  }
  emit formChanged();
}

// The wizard's rule for one field. Unlike the edit dialog, it trims the required texts, so a name
// of blanks is refused; request trims them in the same way.
std::string ProvisionModel::problem(const std::string& field) const {
  const std::string value = v(field.c_str());
  const QString trimmed = QString::fromStdString(value).trimmed();
  if (field == "name" || field == "slug" || field == "branchName" || field == "ownerName" || field == "currency") {
    return trimmed.isEmpty() ? "common.requiredField" : "";
  }
  if (field == "template") return value.empty() ? "orgs.wizard.templateRequired" : "";
  if (field == "timezone") return value.empty() ? "common.requiredField" : "";
  if (field == "taxRate") {
    const auto p = ::palvo::kit::parse_percent_input(QString::fromStdString(value));
    return p && !std::isnan(*p) && *p >= 0 && *p <= 100 ? "" : "orgs.taxRateRange";
  }
  if (field == "email") return provision_email_valid(value) ? "" : "orgs.wizard.emailInvalid";
  // Eight characters as typed, blanks included.
  if (field == "password") return QString::fromStdString(value).size() < 8 ? "orgs.wizard.passwordMin" : "";
  if (field == "pin") {
    // The pin is optional. If given, it must be six ASCII digits: Arabic digits fail, being
    // neither in the list nor one byte long.
    if (value.empty()) return "";
    return value.size() == 6 && value.find_first_not_of("0123456789") == std::string::npos ? "" : "orgs.wizard.pinInvalid";
  }
  return "";
}

// Sets the result for each field of the step, an empty one too, which removes an old message. It
// emits nothing; next and save announce the outcome.
bool ProvisionModel::check_step(int step) {
  bool clean = true;
  for (const char* f : step_fields()[static_cast<size_t>(step)]) {
    const std::string key = problem(f);
    set_error(f, key);
    if (!key.empty()) clean = false;
  }
  return clean;
}

// Moves on only when the current step is clean; at the last step the index stays at 2.
void ProvisionModel::next() {
  if (busy()) return;
  if (!check_step(step_)) {
    emit formChanged();
    return;
  }
  step_ = std::min(step_ + 1, 2);
  emit formChanged();
}

// Keeps the picture in memory, as there is no organisation yet to send it to; save uploads it
// later. A refused file sets the message but leaves a logo picked earlier in place.
bool ProvisionModel::hold_logo(const std::string& file_name, std::string bytes) {
  logo_error_.clear();
  auto checked = org_logo_part(file_name, std::move(bytes));
  if (const auto* refusal = std::get_if<std::string>(&checked)) {
    logo_error_ = QString::fromStdString(*refusal);
    emit logoChanged();
    return false;
  }
  logo_ = std::get<api::ApiFilePart>(std::move(checked));
  // The preview is the picture itself written as a data address, so it needs neither a file nor an
  // upload.
  logo_preview_ = QStringLiteral("data:%1;base64,%2")
                      .arg(QString::fromStdString(logo_->content_type.value_or("")),
                           QString::fromLatin1(QByteArray::fromStdString(logo_->bytes).toBase64()));
  emit logoChanged();
  return true;
}

void ProvisionModel::pickLogo() {
  if (!container()) return;
  pick_org_logo_image(*container(),
                      guarded([this](const std::string& name, const std::string& bytes) { hold_logo(name, bytes); }));
}

void ProvisionModel::forgetLogo() {
  logo_.reset();
  logo_preview_.clear();
  logo_error_.clear();
  emit logoChanged();
}

// Going back checks nothing, so an unfinished step can be left and its values are kept.
void ProvisionModel::back() {
  if (busy()) return;
  step_ = std::max(step_ - 1, 0);
  emit formChanged();
}

// Builds the request from a form that has passed all its steps. Texts are trimmed, apart from the
// password, whose blanks count as typed, and the values picked from a list.
api::ProvisionOrgRequest ProvisionModel::request() const {
  const auto trimmed = [this](const char* f) { return QString::fromStdString(v(f)).trimmed().toStdString(); };
  api::ProvisionOrgRequest body;
  body.name = trimmed("name");
  body.slug = trimmed("slug");
  body.template_ = v("template");
  body.currency_code = QString::fromStdString(trimmed("currency")).toUpper().toStdString();
  body.timezone = v("timezone");
  const auto rate = ::palvo::kit::parse_percent_input(QString::fromStdString(v("taxRate")));
  body.tax_rate = percent_to_fraction(rate && !std::isnan(*rate) ? *rate : 0.0);
  body.branch.name = trimmed("branchName");
  // Address, phone and pin are left unset when blank, so that an empty text is not sent as if it
  // were a value.
  if (!trimmed("address").empty()) body.branch.address = trimmed("address");
  if (!trimmed("phone").empty()) body.branch.phone = trimmed("phone");
  body.owner.name = trimmed("ownerName");
  body.owner.email = trimmed("email");
  body.owner.password = v("password");
  if (!trimmed("pin").empty()) body.owner.pin = trimmed("pin");
  return body;
}

void ProvisionModel::save() {
  if (busy() || !attached()) return;
  show_errors_ = true;
  bool clean = true;
  // check_step stands first in the condition on purpose: with clean in front, the first faulty
  // step would keep the later ones from being checked and marked.
  for (int s = 0; s < 3; ++s) clean = check_step(s) && clean;
  emit formChanged();
  if (!clean) return;
  const api::ProvisionOrgRequest body = request();
  // A refusal that names the short name or the e-mail is shown at its field,
  // on its step; any other is the toast's.
  WriteNotice notice = WriteNotice::none();
  // The write must not report the failure itself, because the error callback below tells it,
  // either at a field or as a toast; otherwise it would be told twice.
  notice.report_failure = false;
  write<api::ProvisionedOrg>(
      [body](api::DashboardApi& a) { return a.orgs().provision_org(body); }, {api::orgs_prefixes::orgs},
      [this](const api::ProvisionedOrg& p) {
        const QString id = QString::fromStdString(p.org.id);
        // Captured by value, because the upload's callbacks run it after this callback has
        // returned.
        const auto created = [this, id] {
          notify_success("orgs.createdToast");
          emit saved(id);
        };
        if (!logo_) {
          created();
          return;
        }
        // The picked logo goes once the organisation exists, and the wizard
        // closes only when it has gone: a refusal is told (the scaffold's
        // toast) but undoes nothing, and the organisation was still made.
        const api::ApiFilePart part = *logo_;
        const std::string org_id = p.org.id;
        // Success and failure both end in created, so the wizard closes either way and the new
        // organisation is announced once.
        write<api::Org>([part, org_id](api::DashboardApi& a) { return a.orgs().upload_org_logo({part}, org_id); },
                        {api::orgs_prefixes::orgs}, [created](const api::Org&) { created(); }, WriteNotice::none(),
                        [created](const std::exception_ptr&) { created(); });
      },
      notice,
      [this](const std::exception_ptr& error) {
        const auto target = provision_conflict_target(error, BuiltInWords());
        // An error that belongs to no field is shown as a toast, and the wizard stays on its step
        // with the values kept.
        if (!target) {
          notify_error(error);
          emit formChanged();
          return;
        }
        // Opens the step that holds the refused field before setting the message, so that the user
        // sees it where it can be corrected.
        step_ = target->step;
        set_error(target->field, error_text(error).toStdString());
        emit formChanged();
      });
}

}  // namespace palvo::app::admin
