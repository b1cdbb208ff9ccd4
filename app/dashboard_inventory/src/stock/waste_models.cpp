/*
 * Feeds two screens: the waste list with its totals by reason, and the form that records one waste
 * entry. WasteModel runs two separate reads, the log under a branch key and the report under a
 * branch-and-period key, and turns each into display values held in members, so a retry of one
 * leaves the other alone. The raw log is kept beside the formatted rows because the workbook is
 * built from raw movements. RecordWasteModel keeps what is typed as text and parses it again for
 * each question, so the warnings, the button state and the request all judge the same input.
 */
#include "stock/waste_models.h"

#include "shared/inventory_providers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::inventory {

namespace {

QString wq(const std::string& s) { return QString::fromStdString(s); }

// Built once on first use. The order is the order of the reason picker, and each code is also the
// tail of its translation key, so a new code needs a text under "inventory.waste.reasons.". The
// form's starting reason, "expired", has to stay in this list.
const std::vector<std::string>& waste_reasons() {
  static const std::vector<std::string> r = {"expired", "spoiled", "damaged", "overproduction", "theft", "other"};
  return r;
}

}  // namespace

// ---- waste log ---------------------------------------------------------------------------------------

WasteModel::WasteModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "occurred_at", "when", "late", "branch_name", "branch", "ingredient_name", "ingredient", "fromItem",
             "quantity", "quantitySort", "reason", "reasonSort", "created_by_name", "by", "approvedBy", "source",
             "sourceFilled", "device", "refundOf"},
            "id") {}

// Watching, retrying and exporting all take their key from here, so the three refer to the same
// log.
std::string WasteModel::log_key() const { return branch_or_every(branch()); }

// Both reads and what they show are emptied first, so rows and totals of an earlier scope are gone
// before the new reads answer. Without an org it ends there, with an empty list and empty totals.
void WasteModel::reload() {
  log_read_ = {};
  report_ = {};
  show({});
  show_report();
  if (org().empty()) return;
  // A state without a value (still loading, or failed) leaves the rows untouched and just
  // announces the change, so that logAwaiting and logError are read again from log_read_.
  watch(branchWasteProvider, log_key(), [this](const AsyncValue<std::vector<api::StockMovement>>& v) {
    log_read_ = v;
    if (v.has_value()) show(*v.value);
    else emit logChanged();
  });
  // The period is read once, not followed: the report's key is fixed until the next reload. It is
  // kept in report_key_ so that retryReport asks again for exactly the key followed here, without
  // working the period out a second time.
  const PeriodRange period = container()->read(periodRangeProvider);
  report_key_ = waste_range_key(branch(), unix_ms(period.from_instant()), unix_ms(period.to_instant()));
  follow(wasteReportProvider, report_key_, [this](const AsyncValue<std::vector<api::WasteReportRow>>& v) {
    report_ = v;
    show_report();
  });
}

void WasteModel::retry() {
  if (attached()) container()->invalidate(branchWasteProvider, log_key());
}

// report_key_ is empty until a reload has got past its org check, and there is no report to ask
// for before that.
void WasteModel::retryReport() {
  if (attached() && !report_key_.empty()) container()->invalidate(wasteReportProvider, report_key_);
}

// Uses the provider and key that RecordWasteModel::reload watches, so the dialog meets the same
// read.
void WasteModel::warmRecord() {
  if (attached() && !branch().empty()) prefetch(*container(), branchStockProvider, branch());
}

// Empty text stands for "no error to show"; the error is turned into words only when failed_first
// holds for the log read.
QString WasteModel::logError() const {
  return failed_first(log_read_) ? error_text(log_read_.error) : QString();
}

// Gives a dash for a missing or empty reason. A lookup that comes back equal to its own key counts
// as untranslated: "mould" becomes "inventory.waste.reasons.mould", and if that same string
// returns, the label is plain "mould".
std::string WasteModel::reason_label(const std::optional<std::string>& reason) const {
  if (!reason || reason->empty()) return "\xe2\x80\x94";
  // An unknown reason shows as itself.
  const std::string key = "inventory.waste.reasons." + *reason;
  const std::string shown = text(key);
  return shown == key ? *reason : shown;
}

// Takes the log as an argument so that one set of columns serves both the rows on screen and the
// full log fetched by exportExcel.
ExcelConfig WasteModel::workbook(const std::vector<api::StockMovement>& log) const {
  // The unit column below holds this by reference, so that column may run only while this function
  // does.
  const DashFormat f = container()->read(formatProvider);
  const std::string dash = "\xe2\x80\x94";
  const auto opt_text = [](const std::optional<std::string>& v, const std::string& none) {
    return LooseValue(v ? *v : none);
  };
  // Falls back to the bare code in the same way as reason_label, so a source without a translation
  // still fills its cell.
  const auto source_label = [this](const api::StockMovement& m) {
    const std::string code = waste_source(m.source_type, m.waste_source);
    const std::string key = "inventory.waste.sources." + code;
    const std::string shown = text(key);
    return shown == key ? code : shown;
  };
  using M = api::StockMovement;
  // Dates and quantities go in as typed values rather than formatted text. The quantity is written
  // without its sign, so a movement of -2.5 appears as 2.5 with its unit in the next column. The
  // date is when the waste occurred, or when it was created if that is not known.
  const std::vector<ExcelColumn<M>> columns = {
      {text("common.date"), [](const M& m) { return LooseValue(Instant(m.occurred_at.value_or(m.created_at))); },
       ExcelColumnType::DateTime, 20},
      {text("inventory.waste.receivedColumn"),
       [](const M& m) {
         // The cell holds a moment only when waste_received_late returns one; otherwise it stays
         // empty, not a dash, in a column typed as date and time.
         const auto late = waste_received_late(m.created_at, m.occurred_at, m.received_at);
         return late ? LooseValue(Instant(*late)) : LooseValue();
       },
       ExcelColumnType::DateTime, 20},
      {text("inventory.waste.ingredient"), [](const M& m) { return LooseValue(m.ingredient_name); },
       ExcelColumnType::Text, 28},
      {text("inventory.waste.quantity"), [](const M& m) { return LooseValue(std::fabs(m.quantity) + 0.0); },
       ExcelColumnType::Number, 14},
      {text("inventory.catalog.unit"), [&f](const M& m) { return LooseValue(f.unit_label(m.unit)); },
       ExcelColumnType::Text, 10},
      {text("inventory.waste.reason"), [this](const M& m) { return LooseValue(reason_label(m.reason)); },
       ExcelColumnType::Text, 18},
      {text("inventory.waste.by"), [opt_text, dash](const M& m) { return opt_text(m.created_by_name, dash); },
       ExcelColumnType::Text, 18},
      {text("inventory.waste.approvedByColumn"),
       [opt_text](const M& m) { return opt_text(m.approved_by_name, ""); }, ExcelColumnType::Text, 18},
      {text("inventory.waste.item"),
       [](const M& m) {
         // The name is written only for a menu item; another kind of subject leaves the cell blank
         // even if it carries a name.
         return LooseValue(m.waste_subject_kind == "menu_item" ? m.waste_subject_name.value_or("") : std::string());
       },
       ExcelColumnType::Text, 22},
      {text("inventory.waste.source"), [source_label](const M& m) { return LooseValue(source_label(m)); },
       ExcelColumnType::Text, 14},
      {text("inventory.waste.deviceColumn"), [opt_text](const M& m) { return opt_text(m.device_name, ""); },
       ExcelColumnType::Text, 12},
      {text("inventory.waste.orderColumn"), [opt_text](const M& m) { return opt_text(m.order_display_number, ""); },
       ExcelColumnType::Text, 12}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Waste";
  const std::string title = text("inventory.waste.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, log));
  return config;
}

// One export at a time: exporting_ turns a second call away until done lowers it. Both paths below
// hand done on, and a new path must do so too, or the flag stays up and no further export can
// start.
void WasteModel::exportExcel() {
  if (exporting_ || !attached()) return;
  exporting_ = true;
  emit exportingChanged();
  const auto done = [this] {
    exporting_ = false;
    emit exportingChanged();
  };
  if (log_.empty()) {
    // Nothing shown: the export says so without asking the service (the button is disabled then).
    run_stock_export(*container(), org(), workbook(log_), [g = guard()] { return g.alive(); }, this, done);
    return;
  }
  const std::string key = log_key();
  // Every page of the log.
  const auto api = api_with_headers(container()->read(transportProvider));
  // api and key are captured by value, so later pages come from the log the export began with even
  // if the branch is switched meanwhile. The workbook is built from the fetched pages, not from
  // log_.
  export_every_page<api::StockMovement>(
      *this, [api, key](int64_t offset, int limit) { return api->inventory().list_waste(key, int64_t{limit}, offset); },
      [this](const std::vector<api::StockMovement>& log) { return workbook(log); },
      [this](const std::exception_ptr& error) { notify_export_failure(error, container()->read(tProvider)); }, done);
}

// Keeps the raw movements in log_ and builds one formatted map for each. log_ is set even when the
// model is not attached, but the rows then stay empty, since formats and texts come from the
// container.
void WasteModel::show(const std::vector<api::StockMovement>& log) {
  log_ = log;
  std::vector<QVariantMap> out;
  if (attached()) {
    const DashFormat f = container()->read(formatProvider);
    for (const auto& m : log) {
      const api::DateTime when = m.occurred_at.value_or(m.created_at);
      const auto late = waste_received_late(m.created_at, m.occurred_at, m.received_at);
      Json late_args = Json::object();
      if (late) late_args.add("when", f.fmt_date_time(Instant(*late)));
      QString from_item;
      // The line about the menu item needs both the kind and a name that is not empty. A name
      // "Latte" with size "L" becomes "Latte (L)"; without a size the brackets are dropped too. A
      // missing quantity is shown as 0.
      if (m.waste_subject_kind == "menu_item" && m.waste_subject_name && !m.waste_subject_name->empty()) {
        std::string item = *m.waste_subject_name;
        if (m.waste_size_label && !m.waste_size_label->empty()) item += " (" + *m.waste_size_label + ")";
        Json args = Json::object();
        // Isolated, so a Latin item name keeps its order inside an Arabic line.
        args.add("item", "\xe2\x81\xa8" + item + "\xe2\x81\xa9");
        args.add("qty", f.fmt_number(m.waste_quantity.value_or(0)));
        from_item = qtext("inventory.waste.fromItem", args);
      }
      QString approved;
      if (m.approved_by_name) {
        Json args = Json::object();
        args.add("name", *m.approved_by_name);
        approved = qtext("inventory.waste.approvedBy", args);
      }
      const std::string source = waste_source(m.source_type, m.waste_source);
      QString device, refund_of;
      if (m.device_name) {
        Json args = Json::object();
        args.add("name", *m.device_name);
        device = qtext("inventory.waste.device", args);
      }
      // The order number is worded as a refund only when the source says so; an order number on
      // another source is left out of the row.
      if (source == "refund" && m.order_display_number) {
        Json args = Json::object();
        args.add("number", *m.order_display_number);
        refund_of = qtext("inventory.waste.refundOf", args);
      }
      const std::string source_key = "inventory.waste.sources." + source;
      const std::string source_text = text(source_key);
      // The keys mirror the list given to rows_ in the constructor, so change both together.
      // Several values come twice, once for display and once raw: a quantity of -2.5 is shown as
      // 2.5 with its unit while quantitySort keeps the sign, and a missing branch name is a dash
      // in branch but empty in branch_name.
      out.push_back({{"id", wq(m.id)},
                     {"occurred_at", wq(enc_date_time(when))},
                     {"when", wq(f.fmt_date_time(Instant(when)))},
                     {"late", late ? qtext("inventory.waste.received", late_args) : QString()},
                     {"branch_name", wq(m.branch_name.value_or(""))},
                     {"branch", wq(m.branch_name.value_or("\xe2\x80\x94"))},
                     {"ingredient_name", wq(m.ingredient_name)},
                     {"ingredient", wq(m.ingredient_name)},
                     {"fromItem", from_item},
                     {"quantity", wq(qty_with_unit(f, std::fabs(m.quantity) + 0.0, m.unit))},
                     {"quantitySort", wq(number_text(m.quantity))},
                     {"reason", wq(reason_label(m.reason))},
                     {"reasonSort", wq(m.reason.value_or(""))},
                     {"created_by_name", wq(m.created_by_name.value_or(""))},
                     {"by", wq(m.created_by_name.value_or("\xe2\x80\x94"))},
                     {"approvedBy", approved},
                     {"source", wq(source_text == source_key ? source : source_text)},
                     {"sourceFilled", source == "pos"},
                     {"device", device},
                     {"refundOf", refund_of}});
    }
  }
  // The rows are replaced before the signal goes out, so whoever reacts to it already finds the
  // new list.
  rows_.setRows(std::move(out));
  emit_once_read(&WasteModel::logChanged);
}

// Clears first and fills only if there is a report, so a read without a value ends as no reasons,
// a total of 0 and no total text.
void WasteModel::show_report() {
  by_reason_.clear();
  total_ = 0;
  total_text_.clear();
  if (attached() && report_.value) {
    const DashFormat f = container()->read(formatProvider);
    // A reason without a known value gets a dash, which keeps it apart from one whose waste is
    // worth zero.
    for (const auto& r : waste_by_reason(*report_.value)) {
      by_reason_.push_back(QVariantMap{
          {"reason", wq(reason_label(r.reason))},
          {"value", r.has_value ? wq(f.fmt_money(static_cast<double>(r.value))) : QString("\xe2\x80\x94")}});
    }
    // The total is taken from the report's own rows, not by adding up the formatted entries above.
    total_ = static_cast<double>(waste_total(*report_.value));
    total_text_ = wq(f.fmt_money(total_));
  }
  emit_once_read(&WasteModel::reportChanged);
}

// ---- record waste ------------------------------------------------------------------------------------

RecordWasteModel::RecordWasteModel(QObject* parent) : ScreenModel(parent) {}

// Drops the stock and the options but not what was typed, so ingredient, quantity, reason and note
// outlive a reload. The change is announced before the branch check, so having no branch also
// empties the picker.
void RecordWasteModel::reload() {
  stock_.clear();
  stock_read_ = {};
  options_.clear();
  emit_once_read(&RecordWasteModel::formChanged);
  if (branch().empty()) return;
  watch(branchStockProvider, branch(), [this](const AsyncValue<std::vector<api::BranchStockRow>>& v) {
    stock_read_ = v;
    // stock_ is replaced only when a value arrives. The options are rebuilt on each state from
    // whatever stock_ holds, so a state without a value keeps the choices already loaded.
    if (v.has_value()) stock_ = *v.value;
    options_.clear();
    const DashFormat f = container()->read(formatProvider);
    for (const auto& s : stock_) {
      // What is on hand, as the option's hint: nothing, the amount, or how far below zero.
      std::string on_hand;
      const std::string amount = f.fmt_quantity(s.on_hand, s.unit);
      // An amount of 3 shows as the amount, -2 goes into the below-zero hint with its sign, and 0
      // falls to the last branch. Amounts that are not finite land there as well, because both
      // comparisons require a finite number.
      if (std::isfinite(s.on_hand) && s.on_hand > 0) {
        on_hand = amount;
      } else if (std::isfinite(s.on_hand) && s.on_hand < 0) {
        Json args = Json::object();
        args.add("qty", f.fmt_number(s.on_hand));
        args.add("unit", f.unit_label(s.unit));
        on_hand = text("inventory.catalog.belowZeroHint", args);
      } else {
        on_hand = text("inventory.waste.nothingOnHand");
      }
      options_.push_back(QVariantMap{{"value", wq(s.org_ingredient_id)},
                                     {"label", wq(s.ingredient_name)},
                                     {"hint", wq(on_hand)},
                                     {"description", wq(s.category_name)}});
    }
    emit_once_read(&RecordWasteModel::formChanged);
  });
}

// none_of is true for an empty list, so a branch without stock rows also counts as never counted.
// That is why the read must have a value first: while loading, the empty stock_ would give the
// same answer.
bool RecordWasteModel::countFirst() const {
  if (!stock_read_.has_value() || stockFailed()) return false;
  return std::none_of(stock_.begin(), stock_.end(), [](const api::BranchStockRow& s) { return s.has_activity; });
}

void RecordWasteModel::retryStock() {
  if (attached() && !branch().empty()) container()->invalidate(branchStockProvider, branch());
}

void RecordWasteModel::warmCounts() {
  if (attached()) warm_counts(*container(), branch());
}

// The ingredient is set before reset, which leaves it alone and sends the signal that covers both
// changes.
void RecordWasteModel::start(const QString& presetIngredientId) {
  ingredient_ = presetIngredientId.toStdString();
  reset();
}

// Points into stock_, so the result must not be kept past the next stock read. Null means that
// nothing is chosen or that the chosen ingredient has no row at this branch; callers have to allow
// for both.
const api::BranchStockRow* RecordWasteModel::chosen() const {
  for (const auto& s : stock_)
    if (s.org_ingredient_id == ingredient_) return &s;
  return nullptr;
}

// The id is not checked against the stock here; an unknown one just makes chosen return null.
void RecordWasteModel::setIngredientId(const QString& v) {
  ingredient_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setQuantity(const QString& v) {
  quantity_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  emit formChanged();
}
void RecordWasteModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit formChanged();
}

QString RecordWasteModel::onHandText() const {
  const auto* s = chosen();
  if (s == nullptr || !attached()) return {};
  const DashFormat f = container()->read(formatProvider);
  Json args = Json::object();
  args.add("qty", f.fmt_number(s->on_hand));
  args.add("unit", f.unit_label(s->unit));
  return qtext("inventory.waste.onHandHint", args);
}

bool RecordWasteModel::invalidQuantity() const { return read_quantity(quantity_).invalid; }

bool RecordWasteModel::negativeQuantity() const { return read_quantity(quantity_).negative; }

// The comparison is strict: with 5 on hand, 5 may be recorded and 5.5 exceeds. With stock below
// zero, any positive quantity exceeds. Unreadable text or a missing stock row gives false, so this
// alone does not mean the quantity is acceptable.
bool RecordWasteModel::exceeds() const {
  const auto q = read_quantity(quantity_).value;
  const auto* s = chosen();
  return q && s && *q > s->on_hand;
}

bool RecordWasteModel::ready() const {
  const auto q = read_quantity(quantity_).value;
  // An ingredient without a stock row here (a preset one) can still be recorded; the service checks what is on hand.
  return !ingredient_.empty() && q && *q > 0 && !exceeds() && can("inventory.waste.record");
}

QVariantList RecordWasteModel::reasons() const {
  QVariantList out;
  for (const auto& r : waste_reasons())
    out.push_back(QVariantMap{{"value", wq(r)}, {"label", qtext("inventory.waste.reasons." + r)}});
  return out;
}

// The ingredient is kept on purpose of the callers: start has just set it, and after a save the
// form stays on the same one.
void RecordWasteModel::reset() {
  quantity_.clear();
  note_.clear();
  reason_ = "expired";
  emit formChanged();
}

// The fallback of 0 covers text that cannot be read. save does not send it, because ready demands
// a quantity above zero first.
api::CreateWasteRequest RecordWasteModel::request() const {
  api::CreateWasteRequest body{.org_ingredient_id = ingredient_, .quantity = read_quantity(quantity_).value.value_or(0), .reason = reason_};
  const auto a = note_.find_first_not_of(" \t\r\n");
  // A note of only blanks is sent as null.
  if (a == std::string::npos) {
    body.explicit_nulls.insert("note");
  } else {
    // b is the position of the last character kept, hence the + 1: for " broken jar " a is 1 and b
    // is 10, which gives the 10 characters of "broken jar".
    const auto b = note_.find_last_not_of(" \t\r\n");
    body.note = note_.substr(a, b - a + 1);
  }
  return body;
}

// Body and branch are copied before the write, so typing or switching branch while it runs does
// not alter what is sent. On success the form is cleared before saved is emitted, so listeners
// meet a fresh form.
void RecordWasteModel::save() {
  if (!ready() || busy()) return;
  const api::CreateWasteRequest body = request();
  const std::string branch_id = branch();
  write<api::StockMovement>(
      [body, branch_id](api::DashboardApi& api) { return api.inventory().create_waste(body, branch_id); },
      stock_prefixes(), [this](const api::StockMovement&) {
        reset();
        emit saved();
      },
      WriteNotice{"inventory.waste.recorded"});
}

}  // namespace palvo::app::inventory
