/*
 * Feeds the discounts page and its dialog from one read, discountsProvider for the current
 * organisation. On the page a settled answer passes through take(), which replaces list_ and then
 * refreshes the counts, the visible rows and the dialog named by the address. Toggle and delete do
 * not touch list_ themselves: they send a request with the discounts prefix to invalidate, and the
 * page changes when a new list arrives. The dialog holds its fields as text until save() validates
 * them, turns the value into a number and sends a create or an update, depending on its id.
 */
#include "discounts_models.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

namespace palvo::app::offers {

namespace {

constexpr size_t kDiscountsPageSize = 10;
// Passed with the toggle, delete and save writes; retry() invalidates the same prefix by hand.
const Invalidates kDiscountPrefixes = {api::discounts_prefixes::discounts};

}  // namespace

// ---- The page ------------------------------------------------------------------------------------

DiscountsPageModel::DiscountsPageModel(QObject* parent)
    : EditListScreenModel("/discounts", "offers.discounts", {},
                      {"id", "name", "kind", "kindText", "value", "active", "statusText", "icon"}, "id", parent) {
  use_failure_words(discount_error_text);
}

int DiscountsPageModel::activeCount() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& d) { return d.is_active; }));
}
// Matches the kind exactly, so this and fixedCount() add up to totalCount() as long as the list
// holds just these two kinds.
int DiscountsPageModel::percentageCount() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& d) { return d.dtype == "percentage"; }));
}
int DiscountsPageModel::fixedCount() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& d) { return d.dtype == "fixed"; }));
}

void DiscountsPageModel::reload() {
  // With no organisation there is nothing to watch, so an empty list is taken to clear the rows of
  // the one shown before.
  if (org().empty()) {
    take({});
    return;
  }
  watch(discountsProvider, org(), [this](const AsyncValue<std::vector<api::Discount>>& v) {
    // A failed read has no value and a refresh may still carry the old one; both are passed over,
    // which leaves the present list on screen until a settled answer comes.
    if (v.has_value() && !v.is_loading()) take(*v.value);
  });
}

void DiscountsPageModel::take(const std::vector<api::Discount>& list) {
  const bool changed = records_changed(list);
  list_ = list;
  // Follows the organisation and not the list: an organisation with no discounts is loaded and
  // empty, while the empty list from reload() leaves this false.
  loaded_ = !org().empty();
  emit_once_read(&DiscountsPageModel::countsChanged);
  // A changed list sends the reader back to the first page. setPage(0) already rebuilds, so
  // rebuild() is called directly only when the page stays where it is.
  if (changed && page() != 0) {
    setPage(0);  // rebuilds through query_changed()
  } else {
    rebuild();
  }
  // Comes after list_ is replaced, because an id in the address counts only if it is found there:
  // a deleted discount closes its dialog here, and one linked to directly opens here.
  sync_edit();
}

void DiscountsPageModel::rebuild() {
  if (!attached()) return;
  const DashFormat format = container()->read(formatProvider);
  // Pointers into list_ spare a copy of each discount; they hold because nothing in this function
  // changes list_.
  std::vector<const api::Discount*> hits;
  for (const auto& d : list_) {
    if (discount_matches(d, search_text())) hits.push_back(&d);
  }
  // Pages are cut from the matches, not from the whole list: 23 matches make three pages, the last
  // with rows 20 to 22.
  const PageSpan span = page_span(hits.size(), kDiscountsPageSize);
  std::vector<QVariantMap> rows;
  for (size_t i = span.first; i < span.last; ++i) {
    const auto& d = *hits[i];
    const bool pct = d.dtype == "percentage";
    rows.push_back({{"id", QString::fromStdString(d.id)},
                    {"name", QString::fromStdString(translated_name(d.name, d.name_translations, lang()))},
                    {"kind", QString::fromStdString(d.dtype)},
                    {"kindText", qtext(pct ? "discounts.percentage" : "discounts.fixed")},
                    {"value", QString::fromStdString(discount_value_label(d, format))},
                    {"active", d.is_active},
                    {"statusText", qtext(d.is_active ? "common.active" : "common.inactive")},
                    {"icon", pct ? QStringLiteral("percent") : QStringLiteral("banknote")}});
  }
  show_page(std::move(rows), static_cast<int64_t>(hits.size()), span.pages);
}

// "new" is accepted at once, but an id has to be in list_. Until then editing_ stays "", and the
// signal is sent only when the result differs from the last one.
void DiscountsPageModel::sync_edit() {
  const auto edit = edit_param().value_or("");
  std::string next;
  if (edit == "new") {
    next = edit;
  } else if (!edit.empty() && record_by_id(list_, edit)) {
    next = edit;
  }
  if (next == editing_) return;
  editing_ = next;
  emit editingChanged();
}

// Starts the brand read early because exportList() takes whatever brand is there at that moment
// and does not wait for it.
void DiscountsPageModel::warmExport() {
  if (attached() && !org().empty()) prefetch(*container(), publicBrandProvider, org());
}

void DiscountsPageModel::exportList() {
  if (exporting_ || list_.empty() || !attached()) return;
  const auto tools = export_tools(*container(), [this](const std::exception_ptr& e) { notify_error(e); });
  // Leaves before exporting_ is raised; raised earlier, the flag would stay up with no export to
  // lower it, and the guard above would refuse the next one.
  if (!tools) return;
  exporting_ = true;
  emit exportingChanged();
  // The column functions capture the language and words by value, so they need nothing from this
  // model and one workbook keeps one language.
  const std::string language = lang();
  const std::string pct = text("discounts.percentage"), fixed = text("discounts.fixed");
  const std::string active = text("common.active"), inactive = text("common.inactive");
  const std::vector<ExcelColumn<api::Discount>> columns = {
      {text("discounts.discountName"),
       [language](const api::Discount& d) { return LooseValue(translated_name(d.name, d.name_translations, language)); },
       ExcelColumnType::Text, 28},
      {text("common.type"), [pct, fixed](const api::Discount& d) { return LooseValue(d.dtype == "percentage" ? pct : fixed); },
       ExcelColumnType::Text, 16},
      {text("discounts.value"), [](const api::Discount& d) { return LooseValue(discount_export_value(d)); },
       ExcelColumnType::Number, 14},
      {text("common.status"),
       [active, inactive](const api::Discount& d) { return LooseValue(d.is_active ? active : inactive); },
       ExcelColumnType::Text, 12}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Discounts";
  const std::string title = text("discounts.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, list_));
  const auto& brand = container()->read(publicBrandProvider, org());
  // The logo is optional: with the brand not yet read, or read as none, the workbook goes out
  // without it.
  if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  // Undoes the raised exporting_ when the export ends, so the button can be used again.
  ExportEnd end = busy_export_end(tools->t, [this] {
    exporting_ = false;
    emit exportingChanged();
  });
  when_export_ends(tools->exporter->export_to_excel(config), tools->t, std::move(end));
}

QString DiscountsPageModel::shownName(const QString& id) const {
  const auto* d = record_by_id(list_, id.toStdString());
  return d ? QString::fromStdString(translated_name(d->name, d->name_translations, lang())) : QString();
}

// Busy is kept per id, so two discounts can be switched at the same time while a second press on
// the same one is ignored until its request ends.
void DiscountsPageModel::toggle(const QString& qid) {
  const std::string id = qid.toStdString();
  const auto* d = record_by_id(list_, id);
  if (!d || busy_.count(id) || !canEdit()) return;
  busy_.insert(id);
  emit busyChanged();
  api::UpdateDiscountRequest body;
  // Asks for the opposite of the state in list_ and sets no other field.
  body.is_active = !d->is_active;
  auto release = [this, id] {
    busy_.erase(id);
    emit busyChanged();
  };
  // The same release runs on success and on failure; missing from either, the row would stay busy
  // and refuse later presses.
  write<api::Discount>([body, id](api::DashboardApi& a) { return a.discounts().update_discount(body, id); },
                       kDiscountPrefixes, [release](const api::Discount&) { release(); }, WriteNotice::none(),
                       [release](std::exception_ptr) { release(); });
}

void DiscountsPageModel::remove(const QString& qid) {
  const std::string id = qid.toStdString();
  // An id that has already left the list is ignored, so a late second press sends no request.
  if (!record_by_id(list_, id) || !canDelete()) return;
  write<Done>([id](api::DashboardApi& a) { return a.discounts().delete_discount(id); }, kDiscountPrefixes, {},
              WriteNotice{"discounts.deletedToast"});
}

// ---- The dialog ----------------------------------------------------------------------------------

void DiscountDialogModel::setDiscountId(const QString& id) {
  // The id changes first because isNew() and reload() read it. Forgetting the former copy and
  // filling in the defaults keeps the previous discount's fields from showing under the new id
  // while its own are read.
  id_ = id.toStdString();
  forget_copy();
  show_errors_ = false;
  clear_edited();
  fill(nullptr);
  refresh_reads();
}

void DiscountDialogModel::setName(const QString& v) {
  mark_edited();
  name_ = v.toStdString();
  emit formChanged();
}
void DiscountDialogModel::setNameAr(const QString& v) {
  mark_edited();
  name_ar_ = v.toStdString();
  emit formChanged();
}
void DiscountDialogModel::setDtype(const QString& v) {
  mark_edited();
  // Anything but "fixed" becomes "percentage", as in fill(), so dtype_ holds one of these two.
  dtype_ = v == QLatin1String("fixed") ? "fixed" : "percentage";
  emit formChanged();
}
void DiscountDialogModel::setValue(const QString& v) {
  mark_edited();
  // A value typed in Arabic-Indic digits is kept in Latin ones, as the box shows it.
  value_ = ::palvo::kit::latinDigits(v).toStdString();
  emit formChanged();
}
void DiscountDialogModel::setActive(bool v) {
  mark_edited();
  active_ = v;
  emit formChanged();
}

DiscountDialogModel::TypedValue DiscountDialogModel::typed_value() const {
  const QString typed = QString::fromStdString(value_);
  // Read whole, as the discount's rule reads it (js_number: "1e1" is 10).
  // What is no number at all is refused in the reader's words; a number out
  // of range is left to the discount's own rule, which says which end it
  // passed ("A percentage can't be above 100", "Enter a number of 0 or more").
  const kit::ReaderReading read = kit::readNumberAs(typed, kit::NumberReader::JsNumber);
  // A blank box is not an unreadable one: both parts stay empty, and validate_discount() decides
  // what to say about a missing value.
  if (read.blank) return {std::string(), {}};
  if (!read.read()) return {{}, kit::readerWords(typed, kit::NumberReader::JsNumber, language())};
  return {read.number.toStdString(), {}};
}

QString DiscountDialogModel::nameError() const {
  if (!show_errors_) return {};
  const auto key = validate_discount(dtype_, name_, typed_value().plain).first;
  return key.empty() ? QString() : qtext(key);
}

QString DiscountDialogModel::valueError() const {
  if (!show_errors_) return {};
  const TypedValue typed = typed_value();
  // The reader's words go first, since the plain text is empty here and the rule would judge the
  // value as if nothing had been typed.
  if (!typed.words.isEmpty()) return typed.words;
  const auto key = validate_discount(dtype_, name_, typed.plain).second;
  return key.empty() ? QString() : qtext(key);
}

// Without a discount this gives the starting form: no names, percentage, active.
void DiscountDialogModel::fill(const api::Discount* d) {
  name_ = d ? d->name : "";
  name_ar_ = d ? arabic_of(d->name_translations) : "";
  dtype_ = d && d->dtype == "fixed" ? "fixed" : "percentage";
  value_ = discount_value_text(d);
  active_ = d ? d->is_active : true;
  emit_once_read(&DiscountDialogModel::formChanged);
}

void DiscountDialogModel::reload() {
  if (isNew() || org().empty()) return;
  // A newer stored version replaces what is shown, typed changes included.
  follow(discountsProvider, org(), [this](const AsyncValue<std::vector<api::Discount>>& v) {
    if (!v.has_value() || v.is_loading()) return;
    // No fresher copy means the form is left alone, so typed changes survive an answer that brings
    // nothing newer.
    if (const auto* d = fresher_copy(*v.value, id_)) {
      show_errors_ = false;
      clear_edited();
      fill(d);
    }
  });
}

void DiscountDialogModel::save() {
  if (saving() || !attached()) return;
  const TypedValue typed = typed_value();
  const auto [name_error, value_error] = validate_discount(dtype_, name_, typed.plain);
  // The words are tested on their own because an unreadable value reaches validate_discount() as
  // empty text.
  if (!name_error.empty() || !value_error.empty() || !typed.words.isEmpty()) {
    // From here nameError() and valueError() may speak; the signal makes the view read them again.
    show_errors_ = true;
    emit formChanged();
    return;
  }
  const double value = discount_wire_value(dtype_, typed.plain);
  std::optional<Json> translations;
  // An empty Arabic name leaves the translations unset and does not send an empty "ar" entry.
  if (!name_ar_.empty()) {
    translations = Json::object();
    translations->add("ar", name_ar_);
  }
  // Fixed once, so the request and the toast agree on whether this was a create or an update.
  const bool created = isNew();
  run_steps({{"save",
              [this, value, translations, created] {
                if (created) {
                  return api()
                      .discounts()
                      .create_discount({.dtype = dtype_, .is_active = active_, .name = name_,
                                        .name_translations = translations, .org_id = org(), .value_ = value})
                      .then([](const api::Discount&) { return Done{}; });
                }
                // An update names the discount by id_ and sends no organisation, which a create
                // must supply.
                return api()
                    .discounts()
                    .update_discount({.dtype = dtype_, .is_active = active_, .name = name_,
                                      .name_translations = translations, .value_ = value},
                                     id_)
                    .then([](const api::Discount&) { return Done{}; });
              },
              kDiscountPrefixes}},
            [this] { emit saved(); }, WriteNotice{created ? "discounts.createdToast" : "discounts.updatedToast"});
}

}  // namespace palvo::app::offers
