/*
 * Turns an organisation's tax and audit reports into figures, cards and workbook sheets, one
 * report per tab. A static table of tabs drives visibility, API paths, amount kinds and breakdown
 * titles. The model builds a newline-separated key from organisation and period, the providers
 * split it again and call the API, and their answers land in the model, which rebuilds its lists
 * from them. Reading, retrying and warming must build the same key, or they address different
 * cache entries. Screen and export share the label helpers, so both word a reason alike.
 */
#include "legal/legal_model.h"
#include "palvo/numbers.h"
#include "shared/report_export.h"

#include "financial/fin_export.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace palvo::app::reports {

namespace {

// Keeps empty parts, so positions stay fixed: "a\n\nb" gives "a", "" and "b", and an empty key
// gives one empty part. The providers rely on this when they read parts by index.
std::vector<std::string> legal_split(const std::string& key) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t nl = key.find('\n', at);
    parts.push_back(key.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return parts;
}

QString lgq(const std::string& s) { return QString::fromStdString(s); }

// Empty parts are skipped before the separator is added, so no stray dot appears. Each part sits
// between a first-strong isolate and its closing mark, which keeps an Arabic name beside a Latin
// date from reordering its neighbour.
std::string join_detail(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " · ";
    out += "\u2068" + p + "\u2069";
  }
  return out;
}

const char* tone_name(const std::string& t) { return t.c_str(); }

}  // namespace

// The order here is the order of the tabs on screen, and the first visible one is the fallback
// tab. A null capability means no permission is asked for. Only tax has a null reason key, so code
// that turns that key into text must deal with tax first.
const std::vector<LegalTabInfo>& legal_tabs() {
  static const std::vector<LegalTabInfo> tabs = {
      {"tax", "reports.legal.tabs.tax", nullptr, "tax", AuditAmount::none, nullptr},
      {"refunds", "reports.legal.tabs.refunds", nullptr, "refunds-audit", AuditAmount::money, "reports.legal.byReason"},
      {"voids", "reports.legal.tabs.voids", nullptr, "voids-audit", AuditAmount::money, "reports.legal.byReason"},
      {"discounts", "reports.legal.tabs.discounts", nullptr, "discounts-audit", AuditAmount::money, "reports.legal.byDiscount"},
      {"waivers", "reports.legal.tabs.waivers", nullptr, "waivers-audit", AuditAmount::money, "reports.legal.byBranch"},
      {"priceOverrides", "reports.legal.tabs.priceOverrides", nullptr, "price-overrides", AuditAmount::money,
       "reports.legal.byBranch"},
      {"manualDeductions", "reports.legal.tabs.manualDeductions", "hr.payroll.read", "manual-deductions-audit",
       AuditAmount::money, "reports.legal.byReason"},
      {"deductionOverrides", "reports.legal.tabs.deductionOverrides", "hr.payroll.read", "deduction-overrides-audit",
       AuditAmount::money, "reports.legal.byType"},
      {"loyaltyAdjustments", "reports.legal.tabs.loyaltyAdjustments", nullptr, "loyalty-adjustments-audit",
       AuditAmount::points, "reports.legal.byBranch"},
      {"attendanceCorrections", "reports.legal.tabs.attendanceCorrections", "hr.attendance.read",
       "attendance-corrections-audit", AuditAmount::none, "reports.legal.byReason"}};
  return tabs;
}

// The pointer leads into the static table, so it stays valid for the life of the program; an
// unknown id gives null.
const LegalTabInfo* legal_tab(const std::string& id) {
  for (const auto& t : legal_tabs())
    if (id == t.id) return &t;
  return nullptr;
}

std::vector<std::string> visible_legal_tabs(const std::function<bool(const std::string&)>& can) {
  std::vector<std::string> out;
  for (const auto& t : legal_tabs())
    if (t.capability == nullptr || can(t.capability)) out.emplace_back(t.id);
  return out;
}

// An id outside the table becomes the path segment itself. For example, "refunds" with
// organisation "o1" gives "/reports/orgs/o1/refunds-audit".
std::string legal_path(const std::string& tab, const std::string& org_id) {
  const LegalTabInfo* t = legal_tab(tab);
  return "/reports/orgs/" + org_id + "/" + (t ? t->segment : tab);
}

// The key is tab, organisation, from and to, joined by newlines in that order. A tab added to the
// table also needs a branch in the chain below, otherwise its read ends in the bad_tab failure.
FutureProvider<api::AuditReport> legalAuditProvider("legalAuditProvider", [](Ref& ref) -> Future<api::AuditReport> {
  web_cache(ref);
  auto parts = legal_split(ref.key());
  // Pads a short key with empty strings, so the indexes below are in range; a missing date then
  // goes through the same check as an unreadable one.
  parts.resize(4);
  const std::string &tab = parts[0], &org = parts[1];
  // The epoch is watched under the report's path, which carries no dates, so all periods of one
  // report share it.
  ref.watch(realtimeEpochProvider, legal_path(tab, org));
  const auto from = parse_iso_date_time(parts[2]);
  const auto to = parse_iso_date_time(parts[3]);
  // A bad period fails here as an ApiException with status 0, before any request is made.
  if (!from || !to)
    return Future<api::AuditReport>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + parts[2] + " to " + parts[3] + " is not a date range."));
  const api::ReportsApi& r = ref.read(apiProvider)->reports();
  if (tab == "refunds") return r.refunds_audit(org, *from, *to);
  if (tab == "voids") return r.voids_audit(org, *from, *to);
  if (tab == "discounts") return r.discounts_audit(org, *from, *to);
  if (tab == "waivers") return r.waivers_audit(org, *from, *to);
  if (tab == "priceOverrides") return r.price_overrides(org, *from, *to);
  if (tab == "manualDeductions") return r.manual_deductions_audit(org, *from, *to);
  if (tab == "deductionOverrides") return r.deduction_overrides_audit(org, *from, *to);
  if (tab == "loyaltyAdjustments") return r.loyalty_adjustments_audit(org, *from, *to);
  if (tab == "attendanceCorrections") return r.attendance_corrections_audit(org, *from, *to);
  return Future<api::AuditReport>::failed_with(ApiException(0, std::string("bad_tab"), tab + " is not an audit report"));
});

// The key has no tab in front, unlike the audit key: organisation, from, to. The two shapes must
// not be mixed, as the parts are read by position.
FutureProvider<api::TaxReport> legalTaxProvider("legalTaxProvider", [](Ref& ref) -> Future<api::TaxReport> {
  web_cache(ref);
  auto parts = legal_split(ref.key());
  parts.resize(3);
  ref.watch(realtimeEpochProvider, legal_path("tax", parts[0]));
  const auto from = parse_iso_date_time(parts[1]);
  const auto to = parse_iso_date_time(parts[2]);
  if (!from || !to)
    return Future<api::TaxReport>::failed_with(
        ApiException(0, std::string("bad_period"), "The period " + parts[1] + " to " + parts[2] + " is not a date range."));
  return ref.read(apiProvider)->reports().org_tax_report(parts[0], *from, *to);
});

namespace {
// The null test must come first, because building a string_view from a null pointer is undefined.
// The view then compares the characters, not the addresses of two literals.
bool by_branch_key(const char* reason_key) {
  return reason_key != nullptr && std::string_view(reason_key) == "reports.legal.byBranch";
}
}  // namespace

// A missing kind and an unknown one both read as unattributed, so a new kind from the server shows
// that wording until it is added here.
std::string discount_kind_label(const LegalText& t, const std::optional<std::string>& kind) {
  if (kind == std::optional<std::string>("preset")) return t("discounts.kind.preset");
  if (kind == std::optional<std::string>("manual_amount")) return t("discounts.kind.manualAmount");
  if (kind == std::optional<std::string>("manual_percent")) return t("discounts.kind.manualPercent");
  return t("discounts.kind.unattributed");
}

// Finds the wording for a breakdown row, from the most specific rule to the least: fixed reasons,
// void reasons, discount kinds, discount types, and last the label as it came. A code without any
// wording therefore still shows the server's label instead of a bare translation key.
std::string audit_label_text(const LegalText& t, const LegalHas& has, const std::string& label,
                             const std::optional<std::string>& code_in, bool by_branch) {
  // This must precede the step that turns the label into a code. In a breakdown by branch,
  // "unspecified" means the entry belongs to no single branch; later it would be worded as an
  // unspecified reason.
  if (by_branch && !code_in && label == "unspecified") return t("reports.legal.wholeOrg");
  std::optional<std::string> code = code_in;
  // Some rows carry their code only in the label. "waived" without a code becomes the code
  // "waived" and is worded by "reports.legal.reason.waived"; a code that was sent is left alone.
  if (!code && (label == "waived" || label == "overridden" || label == "unspecified")) code = label;
  if (!code) return label;
  static const char* const reasons[] = {"unspecified", "correction_request", "auto_closed", "marked_absent", "waived",
                                        "overridden"};
  for (const char* r : reasons)
    if (*code == r) return t("reports.legal.reason." + *code);
  // The key is looked up first because the set of void reasons is open: a code without a text
  // there falls through to the rules below.
  if (has("orders.voidReasons." + *code)) return t("orders.voidReasons." + *code);
  if (*code == "preset" || *code == "manual_amount" || *code == "manual_percent") return discount_kind_label(t, code);
  if (*code == "percentage" || *code == "fixed") return t("discounts." + *code);
  return label;
}

// Waive and override reuse the wording of the matching breakdown reasons; an unknown action is
// shown as it came.
std::string history_action_text(const LegalText& t, const std::string& action) {
  if (action == "waive") return t("reports.legal.reason.waived");
  if (action == "unwaive") return t("reports.legal.historyUnwaived");
  if (action == "override") return t("reports.legal.reason.overridden");
  return action;
}

// Basis points to a percent without needless zeros: 1000 gives "10%", 1250 gives "12.5%" and 1225
// gives "12.25%". No value gives no label, which differs from 0, shown as "0%".
std::optional<std::string> bps_label(std::optional<int64_t> bps) {
  if (!bps) return std::nullopt;
  if (*bps % 100 == 0) return std::to_string(*bps / 100) + "%";
  std::string s = palvo::numbers::fixed_text(static_cast<double>(*bps) / 100, 2);
  // Removing one zero is enough: whole percents have already returned, so "12.50" can lose one
  // zero but two decimals are never both zero here.
  if (s.back() == '0') s.pop_back();
  return s + "%";
}

// Builds the breakdown sheet, the issuer sheet and, when there are history entries, a third one
// for them. The first two are added even without rows, so an empty report still gives a workbook
// with its headings.
std::vector<ExcelSheet> audit_sheets(AuditAmount kind, const std::string& tab_label, const std::string& breakdown_title,
                                     const api::AuditReport& report, const LegalText& t, const LegalHas& has,
                                     bool by_branch) {
  struct Row {
    int64_t amount, count;
    std::string label;
  };
  using T = ExcelColumnType;
  // The sheet's tab gets the name made by report_sheet_name, while the full title is passed
  // separately as the last argument of each sheet.
  const auto cut = [](const std::string& s) { return report_sheet_name(s); };
  std::vector<ExcelColumn<Row>> columns = {
      {t("reports.legal.colLabel"), [](const Row& r) { return LooseValue(r.label); }, T::Text, 28.0, false},
      {t("reports.legal.eventCount"), [](const Row& r) { return LooseValue(r.count); }, T::Integer, 12.0, true}};
  // The column exists only for reports with an amount. Points are whole numbers and use the
  // integer type, so they are not formatted as money.
  if (kind != AuditAmount::none)
    columns.push_back({t(kind == AuditAmount::points ? "reports.legal.eventPoints" : "reports.legal.colAmount"),
                       [](const Row& r) { return LooseValue(r.amount); },
                       kind == AuditAmount::points ? T::Integer : T::Money, 16.0, true});
  std::vector<Row> reasons, issuers;
  for (const auto& e : report.by_reason) reasons.push_back({e.amount_minor, e.count, audit_label_text(t, has, e.label, e.code, by_branch)});
  for (const auto& e : report.by_issuer) issuers.push_back({e.amount_minor, e.count, e.label});
  // The totals are attached to the first sheet only; the issuer and history sheets get an empty
  // list.
  std::vector<ExcelStat> stats = {{t("reports.legal.eventCount"), static_cast<double>(report.total_count), "number"}};
  if (kind == AuditAmount::points)
    stats.push_back({t("reports.legal.eventPoints"), static_cast<double>(report.total_amount_minor), "number"});
  // The money total is divided by 100 here, so 12345 minor units become 123.45, while the rows
  // hand their minor units to the money column unchanged. Points above are not divided.
  if (kind == AuditAmount::money)
    stats.push_back({t("reports.legal.eventAmount"), static_cast<double>(report.total_amount_minor) / 100, "money"});
  std::vector<ExcelSheet> out;
  out.push_back(ExcelSheet::of(cut(breakdown_title), tab_label, columns, reasons, stats, false, breakdown_title));
  const std::string by_issuer = t("reports.legal.byIssuer");
  out.push_back(ExcelSheet::of(cut(by_issuer), tab_label, columns, issuers, {}, false, by_issuer));
  if (report.history && !report.history->empty()) {
    using E = api::DeductionOverrideEvent;
    // A missing amount becomes an empty value, so the sheet does not claim an amount of zero
    // before or after the change.
    const auto money = [](const std::optional<int64_t>& v) { return v ? LooseValue(*v) : LooseValue(); };
    const std::vector<ExcelColumn<E>> hist = {
        {t("reports.legal.historyWhen"), [](const E& e) { return LooseValue(e.at); }, T::DateTime, 22.0, false},
        {t("staff.employee"), [](const E& e) { return LooseValue(e.employee_name.value_or("")); }, T::Text, 24.0, false},
        {t("reports.legal.historyAction"), [&t](const E& e) { return LooseValue(history_action_text(t, e.action)); },
         T::Text, 16.0, false},
        {t("reports.legal.historyBy"), [](const E& e) { return LooseValue(e.actor_name.value_or("")); }, T::Text, 20.0, false},
        {t("staff.reason"), [](const E& e) { return LooseValue(e.reason.value_or("")); }, T::Text, 30.0, false},
        {t("reports.legal.historyBefore"), [money](const E& e) { return money(e.amount_before_piastres); }, T::Money, 14.0,
         false},
        {t("reports.legal.historyAfter"), [money](const E& e) { return money(e.amount_after_piastres); }, T::Money, 14.0,
         false}};
    const std::string history = t("reports.legal.history");
    out.push_back(ExcelSheet::of(cut(history), tab_label, hist, *report.history, {}, false, history));
  }
  return out;
}

// The same six figures come back with or without a report, so the cards keep their places while
// the read is under way. Taxable sales are worked out here: a subtotal of 10000 less a discount of
// 1500 gives 8500.
std::vector<TaxFigure> tax_figures(const std::optional<api::TaxReport>& report) {
  const api::TaxReport r = report.value_or(api::TaxReport{});
  return {{"taxable_sales", "analytics.tax.taxableSales", "neutral", "receipt", r.subtotal - r.discount_amount},
          {"tax_collected", "analytics.tax.taxCollected", "info", "percent", r.tax_collected},
          {"refunded_tax", "analytics.tax.refundedTax", "warning", "ban", r.refunded_tax},
          {"net_tax_due", "analytics.tax.netTaxDue", "accent", "landmark", r.net_tax_due},
          {"service_charge", "analytics.tax.serviceCharge", "neutral", "coins", r.service_charge_amount},
          {"net_revenue", "dashboard.revenue", "neutral", "trending-up", r.net_revenue}};
}

// The rate alone does not decide: an organisation whose rate is now 0 still has tax to show if
// some was collected or refunded in the period.
bool has_tax(const api::TaxReport& r) { return r.org_tax_rate > 0 || r.tax_collected > 0 || r.refunded_tax > 0; }

ExcelSheet tax_sheet(const LegalText& t, const std::string& rate_note, const std::vector<TaxFigure>& figures) {
  using F = TaxFigure;
  const std::string title = t("reports.legal.tabs.tax");
  const std::vector<ExcelColumn<F>> columns = {
      {t("reports.legal.taxColFigure"), [&t](const F& f) { return LooseValue(t(f.label_key)); }, ExcelColumnType::Text,
       24.0, false},
      {t("reports.legal.colAmount"), [](const F& f) { return LooseValue(f.value); }, ExcelColumnType::Money, 16.0, false}};
  return ExcelSheet::of(report_sheet_name(title), title, columns, figures, {}, false, rate_note);
}

LegalReportModel::LegalReportModel(QObject* parent) : ReportPageModel("reports.legal", parent) {
  // Made before attaching: the first permissions and language arrive while
  // attaching, and the tabs' labels must follow them (read before, they were keys).
  connect(this, &ScreenModel::permissionsChanged, this, &LegalReportModel::visibleTabsChanged);
  connect(this, &ScreenModel::languageChanged, this, &LegalReportModel::visibleTabsChanged);
}

// The period is part of the read key, so a change of range has to start the reads again under a
// new key. The subscription is handed to keep rather than dropped at the end of this method.
void LegalReportModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

QStringList LegalReportModel::tabIds() const {
  QStringList out;
  for (const auto& id : visible_legal_tabs([this](const std::string& c) { return can(c); })) out << lgq(id);
  return out;
}

// Uses the same filter as tabIds, so both lists agree in content and order. The lookup cannot give
// null, since the ids come from the table itself.
QVariantList LegalReportModel::tabs() const {
  QVariantList out;
  for (const auto& id : visible_legal_tabs([this](const std::string& c) { return can(c); }))
    out.push_back(QVariantMap{{"value", lgq(id)}, {"label", qtext(legal_tab(id)->title_key)}});
  return out;
}

// The chosen tab counts only while the permissions show it. tab_ itself is not changed, so the
// choice comes back if the permission does. Tax asks for no capability, so the fallback normally
// lands on it.
std::string LegalReportModel::open_tab() const {
  const auto visible = visible_legal_tabs([this](const std::string& c) { return can(c); });
  if (std::find(visible.begin(), visible.end(), tab_) != visible.end()) return tab_;
  return visible.empty() ? std::string("tax") : visible.front();
}

// The id is stored without a check; open_tab replaces one that is unknown or hidden when it is
// read. Choosing the same tab again does nothing, so it does not start a second read.
void LegalReportModel::setTab(const QString& tab) {
  const std::string t = tab.toStdString();
  if (t == tab_) return;
  tab_ = t;
  emit tabChanged();
  refresh_reads();
}

// Gives organisation, from and to, joined by newlines; audit reads put the tab and a newline in
// front. An empty result means there is nothing to read, and it also tells callers that a
// non-empty one implies a container.
std::string LegalReportModel::query() const {
  if (org().empty() || !container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  return org() + "\n" + range.from + "\n" + range.to;
}

bool LegalReportModel::has_text(const std::string& key) const {
  return container() && container()->read(tProvider).exists(key);
}

// Until a tax report has arrived the note shows a rate of 0.
QString LegalReportModel::rateNote() const {
  if (!container()) return {};
  Json args = Json::object();
  args.add("rate", container()->read(formatProvider).fmt_percent(tax_ ? tax_->org_tax_rate : 0.0));
  return qtext("analytics.tax.rateNote", args);
}

// Empty without a branch in scope. With one, the note stays unnamed until the branch list has
// arrived and contains its id; reload then signals the change.
QString LegalReportModel::everyBranchNote() const {
  if (branch().empty()) return {};
  std::string name;
  for (const auto& b : branches_)
    if (b.id == branch()) name = b.name;
  return name.empty() ? qtext("reports.legal.everyBranch")
                      : qtext("reports.legal.everyBranchNamed", Json::object().add("branch", name));
}

// History counts as content: a report with a total count of 0 but one history entry is not empty.
// Without an audit report, as on the tax tab, the answer is true.
bool LegalReportModel::empty() const {
  return !audit_ || (audit_->total_count == 0 && (!audit_->history || audit_->history->empty()));
}

// Starts over for the current scope, period and tab. Old reports are dropped before the new read,
// so one tab's figures cannot appear under another, and both providers feed the same state flags
// before the lists are rebuilt.
void LegalReportModel::reload() {
  emit_once_read(&LegalReportModel::tabChanged);
  emit_once_read(&LegalReportModel::branchNoteChanged);
  // The branch's name for the note of scope (a read of its own, not the report's).
  if (!branch().empty() && allowed()) {
    follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
      if (!v.has_value() || !*v.value) return;
      branches_ = **v.value;
      emit_once_read(&LegalReportModel::branchNoteChanged);
    });
  }
  // Both reports are cleared although only one will be read, because the tab may have changed
  // since the last run.
  tax_.reset();
  audit_.reset();
  failed_ = false;
  refetching_ = false;
  const std::string q = query();
  // Nothing is read without the right to read it.
  const bool reads = !q.empty() && allowed();
  // Set before the lists are built, so the first figures already carry the loading mark. Without
  // an organisation or the right to read it is false, and the page does not wait for a read that
  // never starts.
  awaiting_ = reads;
  build_after_reads(&LegalReportModel::show);
  if (!reads) return;
  const std::string t = open_tab();
  // Waiting means loading with nothing to show yet; a failure ends it unless a retry is running. A
  // reload over an existing value therefore sets refetching_ only, while a final error sets
  // failed_. The callbacks copy this lambda because they outlive the method.
  const auto state = [this](const auto& v) {
    awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
    failed_ = v.has_error() && !v.retrying;
    refetching_ = v.is_loading();
  };
  if (t == "tax") {
    watch(legalTaxProvider, q, [this, state](const AsyncValue<api::TaxReport>& v) {
      state(v);
      tax_ = v.value;
      build_after_reads(&LegalReportModel::show);
    });
  } else {
    // The tab leads the key, in the order in which the provider splits it.
    watch(legalAuditProvider, t + "\n" + q, [this, state](const AsyncValue<api::AuditReport>& v) {
      state(v);
      audit_ = v.value;
      build_after_reads(&LegalReportModel::show);
    });
  }
}

// Rebuilds both lists from the stored reports and flags; it reads no report itself, so it can run
// again after each answer. The tax tab returns early with figures but no cards.
void LegalReportModel::show() {
  figures_.clear();
  cards_.clear();
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  const std::string t = open_tab();
  const LegalText words = [this](const std::string& k) { return text(k); };
  const LegalHas has = [this](const std::string& k) { return has_text(k); };
  if (t == "tax") {
    for (const auto& fig : tax_figures(tax_))
      figures_.push_back(QVariantMap{{"id", lgq(fig.key)},
                                     {"label", qtext(fig.label_key)},
                                     // The figure as a number: the card fits it to its room,
                                     // shortening it visibly instead of cutting it off.
                                     {"value", static_cast<qint64>(fig.value)},
                                     {"format", "money"},
                                     {"icon", lgq(fig.icon)},
                                     {"tone", tone_name(fig.tone)},
                                     {"loading", awaiting_}});
    emit_once_read(&LegalReportModel::reportChanged);
    return;
  }
  const LegalTabInfo* info = legal_tab(t);
  const AuditAmount kind = info ? info->amount : AuditAmount::money;
  // Reports without an amount give an empty text, not a zero.
  const auto amount_text = [&](int64_t v) -> std::string {
    if (kind == AuditAmount::none) return "";
    if (kind == AuditAmount::money) return f.fmt_money(static_cast<double>(v));
    return f.fmt_number(static_cast<double>(v));  // points: a plain number, "−" for a negative one
  };
  figures_.push_back(QVariantMap{{"id", "count"},
                                 {"label", qtext("reports.legal.eventCount")},
                                 {"value", static_cast<qint64>(audit_ ? audit_->total_count : 0)},
                                 {"format", "number"},
                                 {"icon", "list-checks"},
                                 {"tone", "accent"},
                                 {"loading", awaiting_}});
  if (kind != AuditAmount::none)
    figures_.push_back(QVariantMap{
        {"id", "amount"},
        {"label", qtext(kind == AuditAmount::money ? "reports.legal.eventAmount" : "reports.legal.eventPoints")},
        {"value", static_cast<qint64>(audit_ ? audit_->total_amount_minor : 0)},
        {"format", kind == AuditAmount::money ? "money" : "number"},
        {"icon", "coins"},
        {"tone", "warning"},
        {"loading", awaiting_}});
  if (audit_ && !empty()) {
    // Adds one card with its rows to the end of cards_, so the order of the calls below is the
    // order on the page. The label function is passed in because reasons, issuers and discount
    // kinds are worded by different rules.
    const auto breakdown = [&](const char* key, const char* icon, const std::string& title,
                               const std::vector<api::AuditBreakdownEntry>& entries,
                               const std::function<std::string(const api::AuditBreakdownEntry&)>& label) {
      QVariantList rows;
      for (const auto& e : entries) {
        Json args = Json::object();
        args.add("count", e.count);
        args.add("n", f.fmt_number(static_cast<double>(e.count)));
        rows.push_back(QVariantMap{{"label", lgq(label(e))},
                                   {"events", qtext("reports.legal.eventsCount", args)},
                                   {"amount", lgq(amount_text(e.amount_minor))}});
      }
      cards_.push_back(QVariantMap{
          {"key", key}, {"type", "breakdown"}, {"icon", icon}, {"title", lgq(title)}, {"half", true}, {"rows", rows}});
    };
    // A report may have history but no counted events; this keeps two breakdown cards without
    // events off the page in that case.
    if (audit_->total_count > 0) {
      breakdown("reason", "list-checks", text(info ? info->reason_key : "reports.legal.byReason"), audit_->by_reason,
                [&](const api::AuditBreakdownEntry& e) {
                  return audit_label_text(words, has, e.label, e.code, info && by_branch_key(info->reason_key));
                });
      breakdown("issuer", "user-round", text("reports.legal.byIssuer"), audit_->by_issuer,
                [](const api::AuditBreakdownEntry& e) { return e.label; });
    }
    if (audit_->history && !audit_->history->empty()) {
      // Arabic runs from right to left, so the arrow is turned to point from the old amount to the
      // new one in reading order.
      const std::string arrow = lang() == "ar" ? " ← " : " → ";
      QVariantList rows;
      for (const auto& e : *audit_->history) {
        std::vector<std::string> detail = {f.fmt_date_time(e.at)};
        if (e.actor_name) detail.push_back(text("reports.legal.historyByName", Json::object().add("name", *e.actor_name)));
        if (e.effective_date)
          detail.push_back(text("reports.legal.historyLineOf", Json::object().add("date", f.fmt_date(*e.effective_date))));
        // Stays empty unless both amounts are known, so a change with only one side is not shown
        // as a half sentence.
        std::string change;
        if (e.amount_before_piastres && e.amount_after_piastres)
          change = f.fmt_money(static_cast<double>(*e.amount_before_piastres)) + arrow +
                   f.fmt_money(static_cast<double>(*e.amount_after_piastres));
        rows.push_back(QVariantMap{{"name", lgq(e.employee_name.value_or("—"))},
                                   {"action", lgq(history_action_text(words, e.action))},
                                   {"detail", lgq(join_detail(detail))},
                                   {"reason", lgq(e.reason.value_or(""))},
                                   {"change", lgq(change)}});
      }
      cards_.push_back(QVariantMap{{"key", "history"},
                                   {"type", "history"},
                                   {"icon", "history"},
                                   {"title", qtext("reports.legal.history")},
                                   {"half", false},
                                   {"rows", rows}});
    }
    if (audit_->by_kind)
      breakdown("kind", "tag", text("reports.legal.byKind"), *audit_->by_kind,
                [&](const api::AuditBreakdownEntry& e) { return discount_kind_label(words, e.label); });
    if (audit_->entries && !audit_->entries->empty()) {
      QVariantList rows;
      for (const auto& e : *audit_->entries) {
        std::vector<std::string> detail = {e.branch_name, f.fmt_date_time(e.created_at)};
        if (e.applied_by_name) detail.push_back(text("discounts.appliedBy", Json::object().add("name", *e.applied_by_name)));
        if (e.approved_by_name)
          detail.push_back(text("discounts.approvedBy", Json::object().add("name", *e.approved_by_name)));
        std::string bps = bps_label(e.percent_bps).value_or("");
        // The left-to-right isolate keeps digits and percent sign in order inside Arabic text. An
        // empty value is left alone, since the invisible marks would make it non-empty.
        if (!bps.empty() && lang() == "ar") bps = "\u2066" + bps + "\u2069";
        // Without an order reference the first eight characters of the order's id stand in; the
        // length is capped by the id's own size.
        rows.push_back(QVariantMap{
            {"order", lgq(e.order_ref ? *e.order_ref : e.order_id.substr(0, std::min<size_t>(8, e.order_id.size())))},
            {"kind", lgq(discount_kind_label(words, e.kind))},
            {"preset", lgq(e.preset_name.value_or(""))},
            {"bps", lgq(bps)},
            {"flagged", e.flagged},
            {"detail", lgq(join_detail(detail))},
            {"amount", lgq(f.fmt_money(static_cast<double>(e.amount_minor)))}});
      }
      cards_.push_back(QVariantMap{{"key", "entries"},
                                   {"type", "entries"},
                                   {"icon", "list-checks"},
                                   {"title", qtext("reports.legal.discountSales")},
                                   {"half", false},
                                   {"rows", rows}});
    }
  }
  emit_once_read(&LegalReportModel::reportChanged);
}

// Invalidates the exact key that reload watches, tab included for audits. A different spelling of
// the key would leave the failed read in place.
void LegalReportModel::retry() {
  const std::string q = query();
  if (q.empty()) return;
  const std::string t = open_tab();
  if (t == "tax") container()->invalidate(legalTaxProvider, q);
  else container()->invalidate(legalAuditProvider, t + "\n" + q);
}

// Listens with an empty handler so that a report is requested before its tab is opened, under the
// key reload will use. Ids outside the table are ignored.
void LegalReportModel::warm(const QString& tab) {
  const std::string q = query();
  if (q.empty()) return;
  const auto hold = [](const auto&) {};
  if (tab == "tax") warm_.push_back(container()->listen(legalTaxProvider, q, hold));
  else if (legal_tab(tab.toStdString())) warm_.push_back(container()->listen(legalAuditProvider, tab.toStdString() + "\n" + q, hold));
  // Holds the three newest listeners: warming a fourth tab drops the first one.
  if (warm_.size() > 3) warm_.erase(warm_.begin(), warm_.end() - 3);
}

// Works from the reports already loaded and starts no read of its own; an audit that has not
// arrived is exported as an empty report.
ExcelConfig LegalReportModel::export_config() const {
  const LegalText words = [this](const std::string& k) { return text(k); };
  const LegalHas has = [this](const std::string& k) { return has_text(k); };
  const std::string t = open_tab();
  ExcelConfig config;
  if (t == "tax") {
    config.file_base_name = safe_file_name(text("reports.legal.tabs.tax"));
    config.sheets = {tax_sheet(words, rateNote().toStdString(), tax_figures(tax_))};
  } else {
    // Neither pointer here is null: open_tab gives only ids from the table, and tax, the one entry
    // without a reason key, was handled above.
    const LegalTabInfo* info = legal_tab(t);
    const std::string label = text(info->title_key);
    config.file_base_name = safe_file_name("Palvo-" + label);
    config.sheets = audit_sheets(info->amount, label, text(info->reason_key), audit_.value_or(api::AuditReport{}), words,
                                 has, by_branch_key(info->reason_key));
  }
  // The workbook says what the screen says: every branch's figures, whichever is chosen.
  const QString note = everyBranchNote();
  if (!note.isEmpty()) config.subtitle = note.toStdString();
  return config;
}

// A running workbook export blocks both formats, since the flag is tested before the format. A CSV
// export passes an empty callback and so never sets the flag.
void LegalReportModel::exportTab(bool csv) {
  if (exporting_ || !container()) return;
  // Only the workbook shows the page's busy export button.
  std::function<void(bool)> busy;
  if (!csv) {
    busy = [this](bool on) {
      exporting_ = on;
      emit exportingChanged();
    };
  }
  run_report_export(*this, export_config(), csv, std::move(busy));
}

}  // namespace palvo::app::reports
