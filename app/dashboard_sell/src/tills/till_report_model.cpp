// The till report: the stock used per item, the report's cards, the close checks, the cash
// movements, the sales summary and the spot views.

#include "tills_models.h"
#include "shared/sell_text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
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

// Adds up the log per item and unit. The total is net of returns: rows of 5, 3 and -2 for one item
// in one unit give a total of 6 and a returned amount of 2.
std::vector<DeductionTotal> summarize_deductions(const std::vector<api::DeductionLogRow>& rows) {
  std::vector<DeductionTotal> out;
  // Holds positions in out rather than pointers, because push_back may move the elements.
  std::map<std::string, size_t> at;
  for (const auto& r : rows) {
    // The unit is part of the key: one item logged in two units gives two lines, as amounts in
    // different units cannot be added.
    const std::string key = r.inventory_item_id + ":" + r.unit;
    auto it = at.find(key);
    if (it == at.end()) {
      // The size is taken before the push below, so it is the position the new entry is about to
      // get.
      it = at.emplace(key, out.size()).first;
      out.push_back({r.item_name, r.unit, 0, 0});
    }
    DeductionTotal& t = out[it->second];
    t.total += r.quantity_deducted;
    // A negative row has already lowered the total above; here its size is also gathered as a
    // positive figure for the subtitle.
    if (r.quantity_deducted < 0) t.returned += -r.quantity_deducted;
  }
  auto lower = [](std::string s) {
    // The cast to unsigned char is required: std::tolower is undefined for the negative values a
    // plain char can hold in non-ASCII text.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Largest net total first, equal totals by name without regard to ASCII case. The stable sort
  // leaves full ties in the order the log first named them.
  std::stable_sort(out.begin(), out.end(), [&](const DeductionTotal& a, const DeductionTotal& b) {
    if (a.total != b.total) return a.total > b.total;
    return lower(a.item_name) < lower(b.item_name);
  });
  return out;
}

// Setting the same till again changes nothing. For another one, sections_ has to be emptied before
// the reads start: the report's callback in reload() takes filled sections as a report worth
// keeping, and would leave the previous till's figures up if the new read failed.
void TillReportModel::setTillId(const QString& v) {
  if (v.toStdString() == till_) return;
  till_ = v.toStdString();
  header_.clear();
  sections_.clear();
  reconciliation_.clear();
  movements_.clear();
  load_state_ = "loading";
  emit changed();
  refresh_reads();
}

// Drops the cached report alone; the answers behind the summary, spot views and deductions are not
// invalidated here.
void TillReportModel::retry() {
  if (till_.empty() || !container()) return;
  container()->invalidate(tillReportProvider, till_);
  refresh_reads();
}

// The spot views are warmed under the same right that reload() asks for before it follows them.
void TillReportModel::warm(const QString& id) {
  if (container()) warm_till_report(*container(), id.toStdString(), can(cap::till_read));
}

void TillReportModel::reload() {
  if (till_.empty()) return;
  // The summary, the spot views and the stock load on their own: each card
  // waits for its answer, and a failed one leaves the others shown.
  summary_.clear();
  // Announced while empty, so the figures of the previous read leave the card before the new
  // answer comes.
  emit_once_read(&TillReportModel::summaryChanged);
  follow(tillSummaryProvider, till_, [this](const AsyncValue<api::ShiftSummary>& v) {
    // Cleared on each call, so a refreshed answer replaces the lines instead of adding to them,
    // and a failure leaves the card empty.
    summary_.clear();
    if (v.has_value()) {
      const auto& s = *v.value;
      const DashFormat& format = container()->read(formatProvider);
      auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
      auto line = [&](const char* key, const QString& value, bool danger = false) {
        summary_.push_back(QVariantMap{{"label", qtext(key)}, {"value", value}, {"danger", danger}});
      };
      line("dashboard.orders", q(format.fmt_number(static_cast<double>(s.total_orders))));
      line("dashboard.revenue", money(s.total_revenue));
      // Orders and revenue show even at 0; discounts, tax and voids get a line just when there is
      // something to tell.
      if (s.total_discount != 0) line("nav.discounts", money(s.total_discount));
      if (s.total_tax != 0) line("tills.tax", money(s.total_tax));
      if (s.voided_orders != 0) line("orders.voided", q(format.fmt_number(static_cast<double>(s.voided_orders))), true);
    }
    emit_once_read(&TillReportModel::summaryChanged);
  });
  const bool may_see_views = can(cap::till_read);
  // Without the right the card is marked as not shown and its read is not started at all.
  spot_views_ = {{"shown", may_see_views}, {"state", "loading"}};
  emit_once_read(&TillReportModel::spotViewsChanged);
  if (may_see_views) {
    follow(tillSpotViewsProvider, till_, [this](const AsyncValue<std::vector<api::TillSpotView>>& v) {
      // Built afresh rather than edited, so an error text or rows from an earlier state cannot
      // linger beside the new one.
      QVariantMap out{{"shown", true}};
      if (v.has_value()) {
        const DashFormat& format = container()->read(formatProvider);
        QVariantList rows;
        for (const auto& view : *v.value) {
          std::string sub = format.fmt_date_time(LooseValue(view.viewed_at));
          // An approved view gets a second part after its time; an approval without a name passes
          // an empty one.
          if (view.approved_by) {
            Json args = Json::object();
            args.add("name", view.approved_by_name.value_or(""));
            sub += " \u00B7 " + text("tills.spotViews.unlockedBy", args);
          }
          rows.push_back(QVariantMap{{"title", q(view.viewed_by_name)}, {"subtitle", q(sub)}, {"printed", view.printed}});
        }
        out.insert("state", "ready");
        out.insert("rows", rows);
      } else if (v.has_error()) {
        out.insert("state", "error");
        out.insert("error", error_text(v.error));
      } else {
        out.insert("state", "loading");
      }
      spot_views_ = out;
      emit_once_read(&TillReportModel::spotViewsChanged);
    });
  }
  deductions_ = {{"state", "loading"}};
  emit_once_read(&TillReportModel::deductionsChanged);
  follow(tillDeductionsProvider, till_, [this](const AsyncValue<std::vector<api::DeductionLogRow>>& v) {
    QVariantMap out;
    if (v.has_value()) {
      const DashFormat& format = container()->read(formatProvider);
      // Worked example: 0.0625 becomes 62.5, rounds to 63 and shows as 0.063; -0.0625 gives
      // -0.063.
      auto amount = [&](double x, const std::string& unit) {
        // Three decimals, halves away from zero.
        const double r = std::round(x * 1000.0) / 1000.0;
        return format.fmt_quantity(r, unit);
      };
      QVariantList rows;
      for (const auto& t : summarize_deductions(*v.value)) {
        Json args = Json::object();
        args.add("amount", amount(t.returned, t.unit));
        rows.push_back(QVariantMap{{"title", q(t.item_name)},
                                   {"value", q(amount(t.total, t.unit))},
                                   {"subtitle", t.returned > 0 ? qtext("tills.deductions.returned", args) : QString()}});
      }
      out.insert("state", "ready");
      out.insert("rows", rows);
    } else if (v.has_error()) {
      // A refusal for a missing right has its own state, so the card can tell it from a read that
      // failed for another reason.
      out.insert("state", is_refused_by_right(v.error) ? "noAccess" : "error");
    } else {
      out.insert("state", "loading");
    }
    deductions_ = out;
    emit_once_read(&TillReportModel::deductionsChanged);
  });
  watch(tillReportProvider, till_, [this](const AsyncValue<api::TillReportResponse>& v) {
    // The first load's failure shows with a retry; a later one keeps the last report.
    if (!v.has_value()) {
      // Filled sections mean a report is already on screen. This relies on setTillId() having
      // emptied them for a new till.
      if (!sections_.isEmpty()) return;
      load_state_ = v.has_error() ? "error" : "loading";
      load_error_ = v.has_error() ? error_text(v.error) : QString();
      emit_once_read(&TillReportModel::changed);
      return;
    }
    const auto& r = *v.value;
    std::vector<TillBadge> marks;
    // Two kinds of pill are kept: the header carries the status as text, and the disagreements
    // show in the reconciliation lines.
    for (auto& b : till_badges(r.till, [this](const std::string& k, const Json& a) { return text(k, a); })) {
      if (b.key == "verification-badge" || b.key == "flag-badge") marks.push_back(std::move(b));
    }
    badges_ = badge_list(marks);
    const DashFormat& format = container()->read(formatProvider);
    auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
    auto count = [&](int64_t n) { return q(format.fmt_number(static_cast<double>(n))); };
    QString range;
    // With the device code A1 and the numbers 12 and 40 the range reads "A1-12 – A1-40", without a
    // code "12 – 40". When the last number is absent nothing follows the dash. The marks U+2066
    // and U+2069 isolate the range so that it keeps its left-to-right order in Arabic text.
    if (r.order_number_range.first) {
      const std::string code = r.order_number_range.device_code.value_or("");
      auto numbered = [&](int64_t n) { return (code.empty() ? "" : code + "-") + std::to_string(n); };
      range = q("\u2066" + numbered(*r.order_number_range.first) + " \u2013 " +
                (r.order_number_range.last ? numbered(*r.order_number_range.last) : std::string()) + "\u2069");
    }
    header_ = {{"teller", q(r.till.teller_name)},
               {"status", q(label_of(*this, "tillStatus.", r.till.status.wire()))},
               {"opened", q(format.fmt_date_time(LooseValue(r.till.opened_at)))},
               {"closed", r.till.closed_at ? q(format.fmt_date_time(LooseValue(*r.till.closed_at))) : QString()},
               {"printed", q(format.fmt_date_time(LooseValue(r.printed_at)))},
               {"range", range}};
    // One figure line: its tone ("danger", "success", "muted" or ""), bold, small and indented forms.
    auto line = [&](const std::string& label, const QString& value, bool strong = false, const char* tone = "",
                    bool small = false) {
      return QVariantMap{{"label", q(label)}, {"value", value}, {"strong", strong}, {"tone", tone}, {"small", small}};
    };
    // Takes the formatted dates back out of header_, which therefore has to be filled first.
    QVariantList info{line(text("tills.opened"), header_.value("opened").toString())};
    if (r.till.closed_at) info.push_back(line(text("tills.closed"), header_.value("closed").toString()));
    std::string device;
    // Joins the parts that are there as "code · label"; an absent or empty one leaves no stray
    // separator.
    for (const auto& part : {r.till.device_code, r.till.device_label}) {
      if (part && !part->empty()) device += (device.empty() ? "" : " \u00B7 ") + *part;
    }
    if (!device.empty()) info.push_back(line(text("tills.device"), q(device)));
    if (!range.isEmpty()) info.push_back(line(text("tills.orderRange"), range));
    // A known count gets its line even at 0, unlike the held orders below, which also hide at 0.
    if (r.open_bills_at_close) info.push_back(line(text("tills.openBillsAtClose"), count(*r.open_bills_at_close)));
    if (r.held_orders_left_open.value_or(0) != 0) {
      QString held = count(*r.held_orders_left_open);
      if (r.held_orders_left_open_total) held += " \u00B7 " + money(*r.held_orders_left_open_total);
      info.push_back(line(text("tills.heldOrdersLeftOpen"), held));
    }
    if (r.old_bills_at_close) info.push_back(line(text("tills.oldBillsAtClose"), count(*r.old_bills_at_close)));

    QVariantList payments;
    if (r.payment_summary.empty()) payments.push_back(line(text("common.noResults"), QString(), false, "muted"));
    for (const auto& p : r.payment_summary) {
      payments.push_back(
          line(label_of(*this, "payments.", p.payment_method) + " (" + std::to_string(p.order_count) + ")",
               money(p.total)));
    }
    payments.push_back(line(text("tills.netPayments"), money(r.net_payments), true));
    // The cash share sits under the tips line, so it is looked at just when there are tips.
    if (r.total_tips != 0) {
      payments.push_back(line(text("tills.tips"), money(r.total_tips)));
      if (r.cash_tips != 0) payments.push_back(line(text("tills.tipsCash"), money(r.cash_tips), false, "", true));
    }
    if (r.voided_amount != 0) payments.push_back(line(text("dashboard.voided"), money(r.voided_amount), false, "danger"));

    QVariantList cash{line(text("tills.openingCash"), money(r.till.opening_cash))};
    QVariantMap edited;
    // An edit may come without its original figure. The difference then stays empty while the
    // reason still goes out. With both, an opening of 50000 against 45000 gives a difference of
    // 5000.
    if (r.till.opening_cash_was_edited) {
      if (r.till.opening_cash_original) {
        cash.push_back(line(text("tills.expectedOpening"), money(*r.till.opening_cash_original), false, "muted"));
      }
      QString diff;
      if (r.till.opening_cash_original) {
        const int64_t d = r.till.opening_cash - *r.till.opening_cash_original;
        diff = q(format.fmt_money_signed(static_cast<double>(d)));
      }
      edited = {{"diff", diff}, {"reason", q(r.till.opening_cash_edit_reason.value_or(""))}};
    }
    cash.push_back(line(text("tills.cashIn"), money(r.cash_movements_in)));
    cash.push_back(line(text("tills.cashOut"), money(r.cash_movements_out)));
    if (r.till.closing_cash_system) cash.push_back(line(text("tills.expectedCash"), money(*r.till.closing_cash_system)));
    if (r.till.closing_cash_declared) {
      cash.push_back(line(text("tills.closingCash"), money(*r.till.closing_cash_declared)));
    }
    QVariantMap discrepancy;
    if (r.till.cash_discrepancy) {
      // Any difference, a surplus included, takes the danger tone; an exact match takes success.
      discrepancy = line(text("tills.discrepancy"), money(*r.till.cash_discrepancy), true,
                         *r.till.cash_discrepancy == 0 ? "success" : "danger");
    }

    movements_.clear();
    for (const auto& m : r.cash_movements) {
      // A movement without a note is titled by its direction, and the sign of the amount decides
      // which: -2500 is cash out.
      const std::string title =
          !m.note.empty() ? m.note : text(m.amount < 0 ? "tills.cashOut" : "tills.cashIn");
      movements_.push_back(QVariantMap{
          {"title", q(title)},
          {"subtitle", q(m.moved_by_name + " \u00B7 " + format.fmt_date_time(LooseValue(m.created_at)))},
          {"value", q(format.fmt_money_signed(static_cast<double>(m.amount)))},
          {"glyph", m.amount < 0 ? "minus" : "plus"}});
    }
    reconciliation_.clear();
    for (const auto& l : r.reconciliation) {
      QString changed;
      if (l.changed_after_close) {
        Json args = Json::object();
        // Tells the system's present total; the "system" figure below stays the one recorded for
        // the line.
        args.add("amount", format.fmt_money(static_cast<double>(l.current_system_total)));
        changed = qtext("tills.reconciliation.changedAfterClose", args);
      }
      reconciliation_.push_back(QVariantMap{
          {"method", q(l.method)},
          {"label", q(label_of(*this, "payments.", l.method))},
          {"note", q(l.note.value_or(""))},
          {"changed", changed},
          {"system", money(l.system_total)},
          {"declared", l.declared_amount ? money(*l.declared_amount) : QString("\u2014")},
          {"status", q(label_of(*this, "tills.reconciliation.", l.status))},
          {"tone", q(l.status == "checked" ? "success" : l.status == "disagreed" ? "danger" : "neutral")}});
    }
    // The three sections are replaced as a whole. Only the cash section carries edited and
    // discrepancy, and both are empty maps when there is nothing to report.
    sections_ = {QVariantMap{{"key", "till-report-info"}, {"title", QString()}, {"lines", info}},
                 QVariantMap{{"key", "till-payments"}, {"title", qtext("tills.paymentSummary")}, {"lines", payments}},
                 QVariantMap{{"key", "till-cash"},
                             {"title", qtext("tills.cashReconciliation")},
                             {"lines", cash},
                             {"edited", edited},
                             {"discrepancy", discrepancy}}};
    // Set after header, badges, movements, reconciliation and sections are filled, so one signal
    // announces a complete report.
    load_state_ = "ready";
    emit_once_read(&TillReportModel::changed);
  });
}

}  // namespace palvo::app::sell
