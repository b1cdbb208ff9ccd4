// The tills page: the list with its filters and row menu, the tills and bills open now at the
// branch, and the export.

#include "tills_models.h"
#include "shared/sell_text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace palvo::app::sell {

std::optional<std::string> business_day_start(Container& c, const std::string& zone, int64_t now_ms) {
  const auto rules = c.read(zoneRulesProvider);
  if (!rules) return std::nullopt;
  const auto date = rules->business_date(zone, now_ms);
  if (!date) return std::nullopt;
  const auto bounds = rules->day_bounds(zone, *date);
  if (!bounds) return std::nullopt;
  return enc_date_time_n(DateTime(std::chrono::milliseconds(bounds->first)));
}

TillsPageModel::TillsPageModel(QObject* parent)
    : SellListPage("sell.tills",
                      {{"status", "", {"open", "closed", "force_closed"}},
                       {"teller", ""},
                       {"device", ""},
                       {"flagged", "", {"1"}},
                       {"today", "", {"1"}}},
                      {"id", "teller", "device", "opened", "closed", "status", "statusLabel", "opening", "expected",
                       "declared", "discrepancy", "discrepancyTone", "flagged", "verification", "badges", "mine", "open",
                       "tellerDates", "branchName", "deviceCode", "deviceLabel", "discrepancyZero", "spoken"},
                      parent) {
  // A refused force-close or delete keeps the service's reason (another
  // branch's till) where no translation names it.
  use_failure_words(&service_refusal_text);
}

bool TillsPageModel::canOpen() const {
  // While the pre-fill loads or after it failed the button shows, for one who
  // may open a till at all (the service refuses with its reason the rest).
  return !branch().empty() && own_open_.empty() && can(cap::till_open);
}

void TillsPageModel::tell_can_open() {
  if (canOpen() == can_open_told_) return;
  can_open_told_ = canOpen();
  emit_once_read(&TillsPageModel::canOpenChanged);
}

void TillsPageModel::warmFilter(const QString& key, const QString& value) {
  warm_list(tillsListProvider, query_with(key.toStdString(), value.toStdString()));
}

void TillsPageModel::retry() {
  retry_list(tillsListProvider, query());
}

QVariantList TillsPageModel::rowMenu(const QString& id) const {
  QVariantList out;
  const auto it = std::find_if(all_.begin(), all_.end(), [&](const api::Till& t) { return t.id == id.toStdString(); });
  if (it == all_.end()) return out;
  const bool open = it->status == api::TillStatus::open;
  auto entry = [&](const char* action, const char* label, const char* icon, bool danger) {
    out.push_back(QVariantMap{{"action", action}, {"label", qtext(label)}, {"icon", icon}, {"danger", danger}});
  };
  entry("report", "tills.viewReport", "file-text", false);
  if (open && it->id == own_open_ && can(cap::till_operate)) {
    entry("movement", "tills.cashMovement", "wallet", false);
    entry("close", "tills.closeTill", "lock", false);
  }
  if (open && can(cap::till_force_close)) entry("forceClose", "tills.forceClose", "x-circle", true);
  if (can(cap::till_delete)) entry("delete", "common.delete", "trash-2", true);
  return out;
}

void TillsPageModel::forceClose(const QString& id) {
  if (!attached() || id.isEmpty() || !can(cap::till_force_close)) return;
  const std::string till = id.toStdString();
  write<api::Till>([till](api::DashboardApi& a) { return a.tills().force_close_till(till); }, till_prefixes(), {},
                   WriteNotice{"tills.forceClosed"});
}

void TillsPageModel::remove(const QString& id) {
  if (!attached() || id.isEmpty() || !can(cap::till_delete)) return;
  const std::string till = id.toStdString();
  write<api::Done>([till](api::DashboardApi& a) { return a.tills().delete_till(till); }, till_prefixes(), {},
                   WriteNotice{"tills.deleted"});
}

void TillsPageModel::setReportTill(const QString& id) {
  if (id.toStdString() == report_) return;
  report_ = id.toStdString();
  emit reportTillChanged();
}

void TillsPageModel::warmReport(const QString& id) {
  if (container() && !id.isEmpty()) warm_till_report(*container(), id.toStdString(), can(cap::till_read));
}

void TillsPageModel::warmClose(const QString& id) {
  if (container() && !id.isEmpty()) prefetch(*container(), closePreviewProvider, id.toStdString());
}

QString TillsPageModel::followAddress(const QString& location) {
  const QUrlQuery query(QUrl(location).query(QUrl::FullyEncoded));
  auto value = [&](const char* key) { return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
  auto flag = [&](const char* key) {
    const QString v = value(key);
    return v == "1" || v == "true" ? QStringLiteral("1") : QString();
  };
  const QString status = value("status");
  // A value the list does not know is no filter.
  setFilter("status", status == "open" || status == "closed" || status == "force_closed" ? status : QString());
  setFilter("teller", value("teller"));
  setFilter("device", value("device"));
  setFilter("flagged", flag("flagged"));
  setFilter("today", flag("today"));
  setReportTill(value("report"));
  return value("report");
}

TillsQuery TillsPageModel::query() const {
  return query_with("", "");
}

TillsQuery TillsPageModel::query_with(const std::string& key, const std::string& value) const {
  auto filter = [&](const char* name) -> std::optional<std::string> {
    if (key != name) return filter_value(name);
    if (value.empty()) return std::nullopt;
    return value;
  };
  TillsQuery k;
  k.branch_id = branch_or_every(branch());
  const auto status = filter("status");
  if (status == std::optional<std::string>("open") || status == std::optional<std::string>("closed") ||
      status == std::optional<std::string>("force_closed"))
    k.status = status;
  k.teller_id = filter("teller");
  k.device_id = filter("device");
  k.flagged = filter("flagged").has_value();
  if (filter("today") && container()) {
    // The branch's business day, in its own zone: not the machine's midnight.
    const std::string zone = container()->read(activeTimezoneProvider);
    const Instant now = container()->read(formatProvider).now();
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    k.from = business_day_start(*container(), zone, now_ms);
  }
  return k;
}

void TillsPageModel::reload() {
  watch_open_now();
  // The workbook's logo is the organisation's brand: read ahead of an export.
  if (!org().empty()) prefetch(*container(), publicBrandProvider, org());
  // The user's own open till at the branch in scope: none until its pre-fill
  // says which (the open-till button shows meanwhile).
  own_open_.clear();
  if (!branch().empty() && !org().empty()) {
    // Its row offers the movement and the close.
    follow(tillPreFillProvider, branch(), [this](const AsyncValue<api::TillPreFill>& v) {
      if (!v.has_value()) return;
      const std::string own = v.value->open_till ? v.value->open_till->id : std::string();
      if (own == own_open_) return;
      own_open_ = own;
      tell_can_open();
      show();
    });
  }
  // A branch picked or left changes the button even when the user's own open
  // till (none) stays as it was.
  tell_can_open();
  if (org().empty()) {
    all_.clear();
    show();
    return;
  }
  watch(tillsListProvider, query(), [this](const AsyncValue<std::vector<api::Till>>& v) {
    if (!v.has_value()) return;
    all_ = *v.value;
    show();
  });
}

namespace {
// Figures keep their order in right-to-left text, unless the text already
// carries an isolation mark or Arabic script (it then reads as it stands).
std::string kept_left_to_right(const std::string& text) {
  if (text.find("\xE2\x81\xA6") != std::string::npos || text.find("\xE2\x81\xA8") != std::string::npos) return text;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xD8 && c <= 0xDB) return text;  // U+0600 to U+06FF
  }
  return ltr(text);
}
}  // namespace

void TillsPageModel::watch_open_now() {
  open_now_ = {{"shown", !branch().empty() && !org().empty()}, {"state", "loading"}, {"rows", QVariantList{}}, {"count", 0}};
  notice_ = {{"shown", false}, {"billsCount", 0}, {"oldCount", 0}, {"loading", true}};
  emit_once_read(&TillsPageModel::openNowChanged);
  if (branch().empty() || org().empty()) return;
  // Without a value (first read pending or failed) the figures read 0.
  follow(openTillsProvider, branch(), [this](const AsyncValue<std::vector<api::Till>>& v) {
    QVariantMap m = open_now_;
    if (!v.has_value()) {
      if (!m.value("rows").toList().isEmpty() || m.value("state") == "ready") return;  // keep the last list
      m.insert("state", v.has_error() ? "error" : "loading");
      m.insert("error", v.has_error() ? error_text(v.error) : QString());
      m.insert("refused", v.has_error() && is_refused_by_right(v.error));
    } else {
      const DashFormat& format = container()->read(formatProvider);
      using std::chrono::floor;
      using std::chrono::milliseconds;
      const auto now = floor<milliseconds>(format.now());
      QVariantList rows;
      for (const auto& t : *v.value) {
        std::vector<std::string> parts;
        for (const auto& p : {t.device_code, t.device_label}) {
          if (p && !p->empty()) parts.push_back(*p);
        }
        parts.push_back(format.fmt_elapsed_ms((now - floor<milliseconds>(t.opened_at)).count()));
        std::string subtitle;
        for (const auto& p : parts) subtitle += (subtitle.empty() ? "" : " \u00B7 ") + p;
        std::vector<TillBadge> marks;
        for (auto& b : till_badges(t, [this](const std::string& k, const Json& a) { return text(k, a); })) {
          if (b.key == "verification-badge" || b.key == "flag-badge") {
            b.link.clear();
            marks.push_back(std::move(b));
          }
        }
        rows.push_back(QVariantMap{{"id", q(t.id)},
                                   {"title", q(t.teller_name)},
                                   {"subtitle", q(subtitle)},
                                   {"value", q(kept_left_to_right(format.fmt_money(static_cast<double>(t.opening_cash))))},
                                   {"badges", badge_list(marks)}});
      }
      m.insert("state", "ready");
      m.insert("rows", rows);
      m.insert("count", static_cast<int>(rows.size()));
    }
    open_now_ = m;
    emit_once_read(&TillsPageModel::openNowChanged);
  });
  if (!billsReadable()) return;
  follow(openBillsNoticeProvider, branch(), [this](const AsyncValue<api::OpenBillsNotice>& v) {
    if (!v.has_value()) {
      // A read refused for lack of a right says so in place of its figures,
      // and one that failed otherwise that they could not be read (no 0 of
      // nothing read); a failure after figures were read leaves them.
      const bool refused = v.has_error() && is_refused_by_right(v.error);
      const bool failed = v.has_error() && !refused && !v.retrying;
      if (notice_.value("loading").toBool() || refused != notice_.value("refused").toBool() ||
          failed != notice_.value("failed").toBool()) {
        notice_.insert("loading", !v.has_error());
        notice_.insert("refused", refused);
        notice_.insert("failed", failed);
        emit_once_read(&TillsPageModel::openNowChanged);
      }
      return;
    }
    const auto& n = *v.value;
    const DashFormat& format = container()->read(formatProvider);
    Json args = Json::object();
    args.add("count", n.open_bills_count);
    // The bills are open since the oldest of them was opened; the last close
    // of a till may be later than that (a bill left open across it), so it
    // only stands in when the service names no bill.
    const auto& since = n.oldest_opened_at ? n.oldest_opened_at : n.since;
    if (since) args.add("since", format.fmt_date_time(LooseValue(*since)));
    Json old = Json::object();
    old.add("count", n.old_bills_count);
    old.add("hours", n.old_bill_hours);
    notice_ = {{"shown", n.open_bills_count > 0},
               {"loading", false},
               {"text", qtext(since ? "tills.openBillsNotice" : "tills.openBillsCount", args)},
               {"amount", q("\u2068(" + format.fmt_money(static_cast<double>(n.open_bills_amount)) + ")\u2069")},
               {"billsCount", static_cast<int>(n.open_bills_count)},
               {"billsAmount", q(format.fmt_money(static_cast<double>(n.open_bills_amount)))},
               {"oldCount", static_cast<int>(n.old_bills_count)},
               {"oldHours", static_cast<int>(n.old_bill_hours)},
               {"old", n.old_bills_count > 0 ? qtext("tills.oldBills", old) : QString()}};
    emit_once_read(&TillsPageModel::openNowChanged);
  });
}

void TillsPageModel::retryOpenNow() {
  if (branch().empty() || !container()) return;
  container()->invalidate(openTillsProvider, branch());
  container()->invalidate(openBillsNoticeProvider, branch());
  watch_open_now();
}

void TillsPageModel::exportTo(const QString& file_name) {
  if (!canExport() || !container()) return;
  const std::string base = safe_file_name(file_name.toStdString(), "Palvo-Tills");
  std::map<std::string, std::string> words;
  for (const char* key : {"nav.tills", "tills.opened", "tills.teller", "tills.device",
                          "common.status", "tills.openingCash", "tills.closingCash",
                          "tills.discrepancy", "tills.flagged", "tills.reconciliation.title",
                          "tillStatus.open", "tillStatus.closed", "tillStatus.force_closed"}) {
    words[key] = text(key);
  }
  auto tr = [words](const std::string& key) {
    const auto it = words.find(key);
    return it == words.end() ? key : it->second;
  };
  ExcelConfig config = tills_workbook(all_, tr, base);
  // The organisation's logo once its brand has been read; the exporter puts
  // the product's own in its place otherwise.
  if (!org().empty()) {
    const auto& brand = container()->read(publicBrandProvider, org());
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  exporting_ = true;
  emit exportingChanged();
  emit canExportChanged();
  emit generating();
  const Translator t = container()->read(tProvider);
  auto exporter = container()->read(exporterProvider);
  ExportEnd end = export_end();
  end.before = [this] {
    exporting_ = false;
    emit exportingChanged();
    emit canExportChanged();
  };
  end.answered = [this](const ExportOutcome& out) {
    if (out.path) emit exported(QString::fromStdString(*out.path));
  };
  when_export_ends(exporter->export_to_excel(config), t, std::move(end));
}

void TillsPageModel::show() {
  // The figures cover every till of the answer, not the page shown.
  int open = 0, flagged = 0;
  int64_t short_total = 0;
  for (const auto& t : all_) {
    if (t.status == api::TillStatus::open) ++open;
    if (t.opened_while_another_open || t.reconciliation_status == std::optional<std::string>("disagreed")) ++flagged;
    if (t.cash_discrepancy && *t.cash_discrepancy < 0) short_total += *t.cash_discrepancy;
  }
  // The filters offer the tellers and devices of the listed tills, in their order.
  teller_options_.clear();
  device_options_.clear();
  {
    std::set<std::string> tellers, devices;
    for (const auto& t : all_) {
      if (tellers.insert(t.teller_id).second)
        teller_options_.push_back(QVariantMap{{"value", q(t.teller_id)}, {"label", q(t.teller_name)}});
      if (!t.device_id || t.device_id->empty() || !devices.insert(*t.device_id).second) continue;
      std::string label = "\xE2\x80\x94";
      if (t.device_label && !t.device_label->empty())
        label = *t.device_label;
      else if (t.device_code && !t.device_code->empty())
        label = *t.device_code;
      device_options_.push_back(QVariantMap{{"value", q(*t.device_id)}, {"label", q(label)}});
    }
  }
  figures_ = {{"total", static_cast<int>(all_.size())},
              {"open", open},
              {"flagged", flagged},
              {"short", container() ? q(container()->read(formatProvider).fmt_money(static_cast<double>(short_total)))
                                    : QString()}};
  emit_once_read(&TillsPageModel::figuresChanged);
  emit_once_read(&TillsPageModel::canExportChanged);
  if (!container()) return;
  constexpr int64_t kPage = 20;
  const int64_t total = static_cast<int64_t>(all_.size());
  const int64_t pages = (total + kPage - 1) / kPage;
  const int64_t start = std::min<int64_t>(page() * kPage, total);
  const int64_t end = std::min<int64_t>(start + kPage, total);
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](std::optional<int64_t> p) {
    return p ? q(format.fmt_money(static_cast<double>(*p))) : QString::fromUtf8("\xE2\x80\x94");
  };
  std::vector<QVariantMap> rows;
  const bool rtl = lang().starts_with("ar");
  for (int64_t i = start; i < end; ++i) {
    const auto& t = all_[static_cast<size_t>(i)];
    const bool is_open = t.status == api::TillStatus::open;
    // The opening, then the closing, with the arrow between them in the
    // reading direction (right to left in Arabic, whatever the dates' script).
    const std::string dates =
        joined_line({format.fmt_date_time(LooseValue(t.opened_at)),
                     t.closed_at ? format.fmt_date_time(LooseValue(*t.closed_at)) : std::string()},
                    rtl, reading_arrow(rtl));
    // Which till a row's controls act on, as a reader hears it: one teller's
    // tills differ by when they were opened.
    Json spoken = Json::object();
    spoken.add("teller", t.teller_name);
    spoken.add("opened", format.fmt_date_time(LooseValue(t.opened_at)));
    rows.push_back(
        {{"id", q(t.id)},
         {"teller", q(t.teller_name)},
         {"device", q(t.device_label.value_or(t.device_code.value_or("\xE2\x80\x94")))},
         {"opened", q(format.fmt_date_time(LooseValue(t.opened_at)))},
         {"closed",
          t.closed_at ? q(format.fmt_date_time(LooseValue(*t.closed_at))) : QString::fromUtf8("\xE2\x80\x94")},
         {"status", q(t.status.wire())},
         {"statusLabel", q(label_of(*this, "tillStatus.", t.status.wire()))},
         {"opening", money(t.opening_cash)},
         {"expected", money(t.closing_cash_system)},
         {"declared", money(t.closing_cash_declared)},
         {"discrepancy", t.cash_discrepancy ? q(format.fmt_money_signed(static_cast<double>(*t.cash_discrepancy)))
                                            : QString::fromUtf8("\xE2\x80\x94")},
         {"discrepancyTone",
          t.cash_discrepancy ? (*t.cash_discrepancy < 0 ? -1 : (*t.cash_discrepancy > 0 ? 1 : 0)) : 0},
         {"flagged", t.opened_while_another_open || t.reconciliation_status == std::optional<std::string>("disagreed")},
         {"verification", q(t.verification.wire())},
         {"badges", badge_list(till_badges(t, [this](const std::string& k, const Json& a) { return text(k, a); }))},
         {"mine", is_open && !own_open_.empty() && t.id == own_open_},
         {"open", is_open},
         {"tellerDates", q(dates)},
         {"branchName", q(t.branch_name && !t.branch_name->empty() ? *t.branch_name : "\xE2\x80\x94")},
         {"deviceCode", q(t.device_code.value_or(""))},
         {"deviceLabel", q(t.device_label.value_or(""))},
         {"discrepancyZero", t.cash_discrepancy.has_value() && *t.cash_discrepancy == 0},
         {"spoken", q(text("tills.spoken", spoken))}});
  }
  show_page(std::move(rows), total, pages);
}

}  // namespace palvo::app::sell
