// The orders export sheet: the presets, the grains, the file name, the estimate and the run.

#include "orders_models.h"
#include "orders_helpers.h"

#include "shared/sell_text.h"

#include "order_lines.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/sell/sell_area.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace palvo::app::sell {

// Supplies the state and actions of an orders export panel: preset, grains, file name, filters, a
// row estimate and the run itself. A preset, the ticked grains and the passed filters are shared
// state; effective() merges preset and filters, so the estimate, the summary and the request agree
// on status and payment. Changing the preset or the filters renews the estimate subscription. The
// run checks its preconditions, asks the service for the orders, builds a workbook, waits for the
// logo and hands both to the exporter, with a busy flag held from the request until the export
// ends.
const std::vector<ExportPreset>& export_presets() {
  // Built once on the first call and never changed, so references into it stay valid. The order
  // matters: the first entry is what preset_of falls back to. An empty status or payment leaves
  // that field to the panel's own filters.
  static const std::vector<ExportPreset> presets = {
      {"accountant_daily", "receipt", {"order"}, "completed", std::nullopt},
      {"talabat_reconcile", "bike", {"order"}, std::nullopt, "talabat_online,talabat_cash"},
      {"till_handoff", "clipboard-check", {"order", "payment"}, std::nullopt, std::nullopt},
      {"ingredient_consumption", "leaf", {"deduction"}, "completed", std::nullopt},
      {"custom", "sliders-horizontal", {"order"}, std::nullopt, std::nullopt},
  };
  return presets;
}

// This order is the order of the tick boxes, and toggleGrain accepts only ids found here. No
// preset ticks line_item; it is reached by ticking it.
const std::vector<std::string>& export_grains() {
  static const std::vector<std::string> grains = {"order", "line_item", "payment", "deduction"};
  return grains;
}

// Keeps ASCII letters and digits, lowercased, and turns each run of other bytes between them into
// one dash. " Nasr City #2 " becomes "nasr-city-2": the leading space is dropped because nothing
// is written yet, and the trailing one because no kept character follows. Text without ASCII
// letters or digits gives an empty string.
std::string export_slug(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char raw : text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 text can be where char is signed.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (gap && !out.empty()) out += '-';
      out += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

// With branch "Nasr City", preset "custom" and days 2026-12-05 and 2027-01-03 this gives
// "custom-nasr-city-2026-12-05_to_2027-01-03". The preset sits between the two days in the
// parameter list, and as all four are strings the compiler won't catch a swap. The days are joined
// as given, without slugging.
std::string export_file_name(const std::string& branch_name, const std::string& from_day, const std::string& preset,
                             const std::string& to_day) {
  const std::string branch = branch_name.empty() ? std::string("branch") : export_slug(branch_name);
  return export_slug(preset) + "-" + branch + "-" + from_day + "_to_" + to_day;
}

std::string export_period_dates(const DashFormat& format, const PeriodRange& period) {
  return format.fmt_date(LooseValue(period.from)) + " \xE2\x86\x92 " + format.fmt_date(LooseValue(period.to));
}

namespace {
// An unknown id yields the first preset instead of failing, so callers can use the result
// unchecked.
const ExportPreset& preset_of(const std::string& id) {
  for (const auto& p : export_presets()) {
    if (p.id == id) return p;
  }
  return export_presets().front();
}
// Serves the translation keys only; the id kept in preset_ and used in the file name retains its
// underscores.
std::string stem_of(const std::string& id) {
  // "accountant_daily" -> "accountantDaily"
  std::string out;
  bool upper = false;
  for (const char c : id) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}
}  // namespace

OrdersExportModel::OrdersExportModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell_error_text);
}

// The estimate is renewed before the branch check because it needs only an organisation, while the
// name needs a branch. The container must exist once an organisation is set, since the prefetch
// dereferences it.
void OrdersExportModel::reload() {
  // The workbook's logo is the organisation's brand: read ahead of the export.
  if (!org().empty()) prefetch(*container(), publicBrandProvider, org());
  watch_estimate();
  if (branch().empty()) {
    // Without this the summary would go on naming the branch that was selected before.
    branch_name_.clear();
    emit_once_read(&OrdersExportModel::changed);
    return;
  }
  // The branch record names the branch in the summary, the file name and the
  // workbook; the name last read stays while it reads again.
  follow(ordersExportBranchProvider, branch(), [this](const AsyncValue<api::Branch>& v) {
    if (!v.has_value()) return;
    if (v.value->name == branch_name_) return;
    branch_name_ = v.value->name;
    emit_once_read(&OrdersExportModel::changed);
  });
  emit_once_read(&OrdersExportModel::changed);
}

// Prefers the name read from the branch record; until that arrives it looks the id up in the list
// of active branches. The result is empty when neither knows the branch.
std::string OrdersExportModel::branch_name() const {
  if (!branch_name_.empty() || container() == nullptr || branch().empty()) return branch_name_;
  if (const auto branches = container()->read(activeBranchesProvider)) {
    for (const auto& b : *branches)
      if (b.id == branch()) return b.name;
  }
  return branch_name_;
}

QVariantList OrdersExportModel::presets() const {
  QVariantList out;
  for (const auto& p : export_presets()) {
    const std::string stem = "ordersExport.presets." + stem_of(p.id);
    out.push_back(QVariantMap{{"id", q(p.id)},
                              {"label", qtext(stem + ".label")},
                              {"desc", qtext(stem + ".desc")},
                              {"icon", q(p.icon)},
                              {"selected", p.id == preset_}});
  }
  return out;
}

// Replaces the ticked grains with the preset's own, discarding manual ticks. The preset must be
// stored before the estimate is renewed, because effective() reads it while the query is built.
void OrdersExportModel::setPreset(const QString& id) {
  const ExportPreset& p = preset_of(id.toStdString());
  preset_ = p.id;
  grains_ = std::set<std::string>(p.grains.begin(), p.grains.end());
  watch_estimate();
  emit changed();
}

QVariantList OrdersExportModel::grains() const {
  QVariantList out;
  for (const auto& g : export_grains()) {
    out.push_back(
        QVariantMap{{"id", q(g)}, {"label", qtext("ordersExport.grains." + g)}, {"ticked", grains_.contains(g)}});
  }
  return out;
}

void OrdersExportModel::toggleGrain(const QString& id) {
  if (grainsLocked() || busy_) return;
  const std::string g = id.toStdString();
  if (std::find(export_grains().begin(), export_grains().end(), g) == export_grains().end()) return;
  // erase returns 0 when the grain was not ticked, and only then is it inserted. The last tick may
  // be removed too; blockedReason and run deal with an empty set.
  if (!grains_.erase(g)) grains_.insert(g);
  emit changed();
}

// An empty name is allowed and makes run use the suggested one.
void OrdersExportModel::setFileName(const QString& v) {
  if (v.toStdString() == file_name_) return;
  file_name_ = v.toStdString();
  emit changed();
}

// Till, teller and waiter come straight from the filters, while status and payment go through
// effective(), so a preset's values win there as they do in the export request.
OrdersQuery OrdersExportModel::estimate_query() const {
  const PeriodRange period = container() ? container()->read(periodRangeProvider) : PeriodRange{};
  OrdersQuery k;
  k.branch_id = non_empty(branch());
  auto filter = [this](const char* key) -> std::optional<std::string> {
    const auto it = filters_.find(key);
    if (it == filters_.end()) return std::nullopt;
    return it->second;
  };
  k.till_id = filter("till");
  k.from = period.from;
  k.to = period.to;
  k.teller = filter("teller");
  k.waiter = filter("waiter");
  k.status = effective("status");
  k.payment = effective("payment");
  return k;
}

void OrdersExportModel::watch_estimate() {
  // One read at a time: a preset's filters replace the previous one's.
  estimate_ = Subscription();
  if (!container() || org().empty()) return;
  estimate_ = container()->listen(
      ordersListProvider, list_query_.value_or(estimate_query()),
      [this](const AsyncValue<api::PaginatedOrders>& v) {
        // A state without a value, such as a first load, counts as 0 rows.
        const int n = v.has_value() ? static_cast<int>(v.value->total) : 0;
        if (n == row_estimate_) return;
        row_estimate_ = n;
        emit_once_read(&OrdersExportModel::changed);
      },
      true);
}

// An empty map drops the stored query and returns the estimate to the panel's own filters.
// Otherwise blank texts become absent fields, and the estimate is renewed either way.
void OrdersExportModel::setListQuery(const QVariantMap& query) {
  if (query.isEmpty()) {
    list_query_.reset();
  } else {
    auto text = [&query](const char* key) -> std::optional<std::string> {
      const std::string v = query.value(key).toString().toStdString();
      return v.empty() ? std::nullopt : std::optional<std::string>(v);
    };
    OrdersQuery k;
    k.branch_id = text("branch");
    k.till_id = text("till");
    k.from = query.value("from").toString().toStdString();
    k.to = query.value("to").toString().toStdString();
    // A missing or unreadable page converts to 0 and is raised to 1.
    k.page = std::max<qint64>(1, query.value("page").toLongLong());
    k.teller = text("teller");
    k.waiter = text("waiter");
    k.status = text("status");
    k.payment = text("payment");
    k.order_type = text("type");
    k.channel = text("channel");
    k.exclude = text("exclude");
    list_query_ = k;
  }
  if (container()) watch_estimate();
}

void OrdersExportModel::setFilters(const QVariantMap& filters) {
  filters_.clear();
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    const std::string v = it.value().toString().trimmed().toStdString();
    // Blank values are left out, so a key present in filters_ always carries a real filter and
    // lookups need no further check for emptiness.
    if (!v.empty()) filters_[it.key().toStdString()] = v;
  }
  if (container()) reload();
  emit changed();
}

// The preset outranks the filters, field by field. Under "accountant_daily" the status is
// "completed" whatever the status filter says, while a payment filter still applies because that
// preset sets none.
std::optional<std::string> OrdersExportModel::effective(const char* key) const {
  const ExportPreset& p = preset_of(preset_);
  if (std::string_view(key) == "status" && p.status) return p.status;
  if (std::string_view(key) == "payment" && p.payment) return p.payment;
  if (const auto it = filters_.find(key); it != filters_.end()) return it->second;
  return std::nullopt;
}

QString OrdersExportModel::suggestedName() const {
  if (!container()) return {};
  const PeriodRange period = container()->read(periodRangeProvider);
  // The period's first and last business days, as the sheets' line of filters names them.
  try {
    const DashFormat& format = container()->read(formatProvider);
    return q(export_file_name(branch_name(), format.fmt_day_key(LooseValue(period.from)), preset_,
                              format.fmt_day_key(LooseValue(period.to))));
  } catch (const std::exception&) {
    return {};
  }
}

QVariantList OrdersExportModel::summary() const {
  QVariantList out;
  if (!container()) return out;
  const PeriodRange period = container()->read(periodRangeProvider);
  const std::string name = branch_name();
  // The period's first and last business days as the suggested file name
  // writes them ("2026-12-05 → 2027-01-03"), held left to right in both
  // languages, so that the first day reads first.
  std::string dates = "\xE2\x80\x94";
  try {
    const DashFormat& format = container()->read(formatProvider);
    dates = ltr(format.fmt_day_key(LooseValue(period.from)) + " \xE2\x86\x92 " +
                format.fmt_day_key(LooseValue(period.to)));
  } catch (const std::exception&) {
  }
  const auto payment = effective("payment");
  const auto status = effective("status");
  // A method shows through its words when it has them, else as the service
  // takes it (the platform reconciliation's pair of methods reads as sent).
  const std::string pay_text = payment ? label_of(*this, "payments.", *payment) : text("orders.allPayments");
  auto item = [&](const char* label, const std::string& value) {
    out.push_back(QVariantMap{{"label", qtext(label)}, {"value", q(value)}});
  };
  item("orders.branch", name.empty() ? std::string("\xE2\x80\x94") : name);
  item("common.date", dates);
  item("orders.payment", pay_text);
  item("common.status", status ? label_of(*this, "orderStatus.", *status) : text("orders.allStatuses"));
  return out;
}

// Tests the same two conditions in the same order as run, so the reason shown matches the notice a
// run would give.
QString OrdersExportModel::blockedReason() const {
  if (branch().empty()) return qtext("ordersExport.selectBranchError");
  if (grains_.empty()) return qtext("ordersExport.noGrainsSelected");
  return {};
}

// Works in two waits, first for the orders and then for the logo. Each ending has to clear busy_,
// otherwise the check at the top would refuse every later run.
void OrdersExportModel::run() {
  if (!container() || busy_) return;
  if (branch().empty()) {
    notify(NoticeKind::Error, qtext("ordersExport.selectBranchError"));
    return;
  }
  if (grains_.empty()) {
    notify(NoticeKind::Error, qtext("ordersExport.noGrainsSelected"));
    return;
  }
  const PeriodRange period = container()->read(periodRangeProvider);
  if (!parse_iso_date_time(period.from) || !parse_iso_date_time(period.to)) {
    // A period that cannot be read asks for nothing.
    notify(NoticeKind::Error, qtext("errors.unknown"));
    return;
  }
  busy_ = true;
  emit changed();
  const std::string base =
      safe_file_name(file_name_.empty() ? suggestedName().toStdString() : file_name_, "Palvo-Orders");
  auto exporter = container()->read(exporterProvider);
  const std::string lang_code = lang();
  // Copied, like the words and the money format, so that ticks or settings changed while the
  // request is under way don't alter this workbook.
  const std::set<std::string> grains = grains_;
  const Translator words = container()->read(tProvider);
  // A key without a translation is written as the key itself.
  auto tr = [words](const std::string& key) { return words.exists(key) ? words(key) : key; };
  const DashFormat money_format = container()->read(formatProvider);
  auto money_text = [money_format](int64_t piastres) { return money_format.fmt_money(static_cast<double>(piastres)); };
  // The line of filters over every sheet: branch, period, then payment and status when set.
  std::string meta;
  {
    const DashFormat& format = container()->read(formatProvider);
    meta = text("orders.branch") + ": " + branch_name() + " \xC2\xB7 " + export_period_dates(format, period);
    if (const auto pay = effective("payment")) meta += " \xC2\xB7 " + label_of(*this, "payments.", *pay);
    if (const auto st = effective("status")) meta += " \xC2\xB7 " + label_of(*this, "orderStatus.", *st);
  }
  // The organisation's logo once its brand is read (awaited while it loads);
  // the exporter puts the product's own in its place when there is none.
  Future<std::optional<std::string>> logo = Future<std::optional<std::string>>::ready(std::nullopt);
  if (!org().empty()) {
    try {
      logo = container()
                 ->notifier(publicBrandProvider, org())
                 .future()
                 .then([](const auto& brand) -> std::optional<std::string> {
                   if (!brand) return std::nullopt;
                   return export_logo_url(std::optional<Json>(brand->to_json()));
                 })
                 .recover([](std::exception_ptr) { return std::optional<std::string>(); });
    } catch (...) {
    }
  }
  // Counted by the service's export throttle.
  auto counted = api_with_headers(container()->read(transportProvider));
  const auto opt = [&](const char* k) { return effective(k); };
  Future<api::ExportResponse> asked;
  try {
    asked = counted->orders().export_orders(instant_of(period.from), instant_of(period.to), branch(), opt("till"),
                                            opt("teller"), opt("waiter"), opt("payment"), opt("status"));
  } catch (...) {
    // An exception thrown while asking becomes a failed answer, so the handler below reports it
    // and clears busy_ in one place.
    asked = Future<api::ExportResponse>::failed(std::current_exception());
  }
  // The guard is captured because the answer may come after the model is gone; it must be tested
  // before any member is touched.
  asked.on_complete([this, g = guard(), counted, exporter, base, tr, money_text, lang_code, grains, meta,
                     logo](const Future<api::ExportResponse>& f) {
    // A panel torn down meanwhile writes nothing and says nothing.
    if (!g.alive()) return;
    if (f.has_error()) {
      busy_ = false;
      emit changed();
      notify_error(f.error());
      return;
    }
    const auto& orders = f.get().data;
    if (orders.empty()) {
      busy_ = false;
      emit changed();
      notify(NoticeKind::Error, qtext("ordersExport.noOrders"));
      return;
    }
    ExcelConfig config = orders_workbook(orders, tr, lang_code, base, grains, money_text);
    for (auto& sheet : config.sheets) sheet.subtitle = meta;
    // The logo's read began before the orders were requested, so the two overlap. The guard is
    // tested again since the model may have gone during this second wait.
    logo.on_complete([this, g, exporter, config](const Future<std::optional<std::string>>& brand) mutable {
      if (!g.alive()) return;
      // A failed brand read costs only the logo, not the export.
      config.logo_url = brand.has_error() ? std::nullopt : brand.get();
      const Translator t = container()->read(tProvider);
      emit generating();
      ExportEnd end = export_end();
      end.before = [this] {
        busy_ = false;
        emit changed();
      };
      // A completed run closes the panel whatever its outcome; a failure
      // outside the exporter leaves it open.
      end.answered = [this](const ExportOutcome&) { emit finished(); };
      when_export_ends(exporter->export_to_excel(config), t, std::move(end));
    });
  });
}

}  // namespace palvo::app::sell
