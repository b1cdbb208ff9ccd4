/*
 * Compares a till's money report from the server with the one computed on this device and reports
 * each line that differs. money_parity_check decides when to run and which tills are due, then
 * check_till fetches, stores and compares one till. Both reports are flattened by report_keyed
 * into text under the same keys, so diff_keyed needs to know nothing about money. The time of the
 * last run and the sequence each till was checked at live in the store's key-value table, and so
 * outlast a restart.
 */
#include "palvo/ledger/parity.h"

#include <algorithm>
#include <cstdio>

namespace palvo::ledger::parity {

namespace {

// Ten minutes, the least time between two runs.
constexpr int64_t kRunEveryMs = 600000;
// Bounds what one till can add to a divergence report.
constexpr size_t kMaxLines = 20;

// Keeps a missing number apart from zero: "None" against "Some(0)".
std::string opt_int(const std::optional<int64_t>& v) {
  return v ? "Some(" + std::to_string(*v) + ")" : std::string("None");
}

// The quotes keep a text that reads None, shown as Some("None"), apart from no text at all.
std::string opt_text(const std::optional<std::string>& v) {
  return v ? "Some(" + quoted(*v) + ")" : std::string("None");
}

const char* flag(bool b) { return b ? "true" : "false"; }

// A failed read, a missing key and text that is not a number all give nothing, so callers treat a
// damaged value as one never written.
std::optional<int64_t> stored_number(store::Store& st, std::string_view key) {
  auto v = st.kv_get(key);
  if (!v || !*v) return std::nullopt;
  return parse_decimal(**v);
}

}  // namespace

// Reduces a time to whole milliseconds, so digits finer than that do not count as a difference: 12
// seconds and 345678900 nanoseconds give "12345". Text that cannot be read as a time is compared
// as it stands.
std::string instant(std::string_view text) {
  auto p = instant_ns(text);
  if (!p) return std::string(text);
  return std::to_string(p->first * 1000 + p->second / 1'000'000);
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // The byte is made unsigned before the range test. Where char is signed, the bytes of a
    // multi-byte UTF-8 character would be negative, pass as below 0x20 and be escaped one by one.
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", u);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// Each figure becomes one key with a text value, and the keys do not depend on whose report it is.
// A figure left out here is not compared at all, so a new report field needs a line of its own.
Keyed report_keyed(const TillReportView& v) {
  Keyed k;
  k["teller_name"] = v.teller_name;
  k["opened_at"] = instant(v.opened_at);
  // An open till has no closing time and gets an empty text, which cannot be mistaken for a real
  // instant.
  k["closed_at"] = v.closed_at ? instant(*v.closed_at) : std::string();
  k["is_open"] = flag(v.is_open);
  k["expected_cash"] = std::to_string(v.expected_cash);
  k["opening_cash"] = std::to_string(v.opening_cash);
  k["opening_cash_was_edited"] = flag(v.opening_cash_was_edited);
  k["opening_cash_original"] = opt_int(v.opening_cash_original);
  k["opening_cash_edit_reason"] = opt_text(v.opening_cash_edit_reason);
  k["closing_cash_declared"] = opt_int(v.closing_cash_declared);
  k["total_payments"] = std::to_string(v.total_payments);
  k["net_payments"] = std::to_string(v.net_payments);
  k["voided"] = std::to_string(v.voided);
  k["refunds"] = std::to_string(v.refunds);
  k["refunds_cash"] = std::to_string(v.refunds_cash);
  k["refunds_count"] = std::to_string(v.refunds_count);
  k["cash_in_refunded_sales"] = std::to_string(v.cash_in_refunded_sales);
  k["cash_movements_net"] = std::to_string(v.cash_movements_net);
  k["cash_in"] = std::to_string(v.cash_in);
  k["cash_out"] = std::to_string(v.cash_out);
  k["device_code"] = opt_text(v.device_code);
  k["order_number_first"] = opt_int(v.order_number_first);
  k["order_number_last"] = opt_int(v.order_number_last);
  k["old_bills_count"] = opt_int(v.old_bills_count);
  k["open_bills_count"] = opt_int(v.open_bills_count);
  k["held_orders_left_open"] = opt_int(v.held_orders_left_open);
  k["held_orders_left_open_total_minor"] = opt_int(v.held_orders_left_open_total_minor);
  k["opened_while_another_open"] = flag(v.opened_while_another_open);
  k["verification"] = v.verification;
  for (const auto& p : v.payments) {
    // One key per method lets the comparison name the method that differs. Three orders worth 1200
    // in cash read "1200 x3 cash=true" under "method:cash".
    k["method:" + p.payment_method] =
        std::to_string(p.total) + " x" + std::to_string(p.order_count) + " cash=" + flag(p.is_cash);
  }
  std::vector<std::string> moves;
  for (const auto& m : v.cash_movements) {
    moves.push_back(instant(m.created_at) + "|" + std::to_string(m.amount) + "|" + m.note + "|" + m.moved_by_name);
  }
  // Movements are sorted as text before joining, so two reports that list the same ones in a
  // different order still match.
  std::sort(moves.begin(), moves.end());
  std::string joined;
  for (size_t n = 0; n < moves.size(); ++n) {
    if (n != 0) joined += ';';
    joined += moves[n];
  }
  k["cash_movements"] = joined;
  for (const auto& r : v.reconciliation) {
    k["reconciliation:" + r.method] = std::string(flag(r.is_cash)) + "|" + std::to_string(r.system_total) + "|" +
                                      r.status + "|" + opt_int(r.declared_amount) + "|" + opt_text(r.note) + "|" +
                                      flag(r.changed_after_close);
  }
  return k;
}

// Works in two passes: the first finds keys whose values differ or that the local side lacks, the
// second finds keys the server lacks. An empty result means both sides hold the same keys and
// values.
std::vector<std::string> diff_keyed(std::string_view label, const Keyed& server, const Keyed& local) {
  std::vector<std::string> lines;
  const std::string head = std::string(label) + ": ";
  for (const auto& [key, sv] : server) {
    auto it = local.find(key);
    if (it == local.end()) {
      lines.push_back(head + key + " only on the server");
    } else if (it->second != sv) {
      lines.push_back(head + key + " server " + quoted(sv) + " local " + quoted(it->second));
    }
  }
  for (const auto& [key, lv] : local) {
    if (server.find(key) == server.end()) lines.push_back(head + key + " only on this device");
  }
  // The cut comes last and drops from the end, so local-only keys go first: 18 lines from the
  // first pass and 5 from the second keep the 18 and 2 more.
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  return lines;
}

// An early return leaves ran unset and lines empty, so a caller must look at ran to tell a till
// that matched from one that was not compared.
TillCheck check_till(store::Store& st, std::string_view till_id, const Deps& deps) {
  TillCheck out;
  auto f = views::figures(st, till_id);
  if (!f || !*f) return out;
  // A difference means something only when both sides know the same facts. Rows not loaded,
  // commands still queued or rows not yet confirmed would each show up as a false divergence, so
  // these are ruled out before anything is fetched.
  if (!(*f)->complete || (*f)->queued_commands != 0 || (*f)->unconfirmed_rows != 0) return out;
  auto report = deps.fetch(till_id);
  if (!report) return out;
  (void)views::put_till_report(st, till_id, *report);
  // Read after the fetched report has been stored, so this sees the store with that report in it.
  auto authority = views::server_authority(st, till_id);
  if (!authority || !*authority) return out;
  auto local = views::till_report(st, till_id, deps.label, deps.now_ms());
  if (!local || !*local) return out;
  const TillReportView server = till_view::report_view(*report, 0, deps.label);
  const std::string label = "till " + std::string(till_id) + " server vs local";
  out.lines = diff_keyed(label, report_keyed(server), report_keyed(**local));
  out.ran = true;
  // Listeners on "tills" are told only when something differs; the divergence callback is
  // optional.
  if (!out.lines.empty()) {
    if (deps.report_divergence) deps.report_divergence("money", out.lines);
    st.emit_changes("tills");
  }
  return out;
}

// Meant to be called often: it returns at once until the interval has passed, then goes through
// the tills that are due one after another.
void money_parity_check(store::Store& st, const Deps& deps) {
  const int64_t now = deps.now_ms();
  const int64_t last = stored_number(st, "ledger:parity_checked_at").value_or(0);
  if (now - last < kRunEveryMs) return;
  // With no online callback the device counts as offline. The test stands before the time is
  // stored, so a call made offline does not use up the interval and the next one can run.
  if (!deps.online || !deps.online()) return;
  (void)st.kv_put("ledger:parity_checked_at", std::to_string(now));
  auto tills = views::tills_to_check(st, now);
  if (!tills) return;
  for (const auto& till : *tills) {
    auto seq = views::newest_seq(st, till);
    // A sequence that cannot be read counts as 0, which is then also the value stored for the
    // till.
    const int64_t n = seq ? *seq : 0;
    const std::string key = "ledger:parity_seq:" + till;
    auto previous = stored_number(st, key);
    // Nothing has moved since the last check. A till with no stored sequence goes on to be checked
    // even when its sequence is 0.
    if (previous && *previous == n) continue;
    // The till is marked checked at this sequence whatever became of the
    // check: it is fetched again only once its sequence moves, so a till that
    // never reaches the comparison costs no fetch every ten minutes.
    (void)check_till(st, till, deps);
    (void)st.kv_put(key, std::to_string(n));
  }
}

}  // namespace palvo::ledger::parity
