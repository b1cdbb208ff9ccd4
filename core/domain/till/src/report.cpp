/*
 * Turns a till's sales, cash movements and refunds into the figures of a till report. fold drives
 * the work: it takes the drawer cash from system_cash, walks movements, refunds and sales to fill
 * the counters, settles expected_cash, and finally passes that value to close_methods for the rows
 * per payment method. Rows go through movements before fold, because fold sorts a correction into
 * a bucket by the corrects_kind that movements resolves. Amounts are combined with sat_add and
 * sat_sub, and no state is kept between calls.
 */
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <date/date.h>

#include "palvo/domain/money.h"
#include "palvo/domain/till.h"
#include "palvo/rfc3339.h"

namespace palvo::till::report {

namespace {

using money::sat_add;
using money::sat_sub;

bool is_voided(const Sale& s) { return s.status == "voided"; }
// Stricter than !is_voided: a refunded sale fails here, yet system_cash and close_methods still
// take it, because they subtract refunds as separate entries.
bool is_counted(const Sale& s) { return s.status != "voided" && s.status != "refunded"; }

const std::string& tip_label(const Sale& s) { return s.tip_payment_method ? *s.tip_payment_method : s.payment_method; }

// The comparison by name is exact, so "Cash" is not cash. Yes and No settle the matter without
// looking at the label.
bool tip_is_cash(const Sale& s) {
  switch (s.tip_cash) {
    case TipCash::Yes: return true;
    case TipCash::No: return false;
    case TipCash::ByName: return tip_label(s) == "cash";
  }
  return false;
}

int64_t cash_tip(const Sale& s) { return tip_is_cash(s) ? s.tip_amount : 0; }

// Cash legs plus the cash tip, which is added apart from the legs: a 3000 cash leg with a cash tip
// of 200 gives 3200.
int64_t cash_part(const Sale& s) {
  int64_t sum = 0;
  for (const auto& l : s.legs) {
    if (l.is_cash) sum = sat_add(sum, l.amount);
  }
  return sat_add(sum, cash_tip(s));
}

// A correction with a resolved target counts under the target's kind. It looks one level deep, so
// correcting a correction still gives "correction". The reference points into m.
const std::string& effective_kind(const Movement& m) {
  if (m.kind == "correction" && m.corrects_kind) return *m.corrects_kind;
  return m.kind;
}

}  // namespace

std::optional<std::pair<int64_t, int32_t>> parse_rfc3339(std::string_view s) {
  const auto f = rfc3339::scan(s);
  // Second 60 is let through as a leap second; 23:59:60 gives the same count as the following
  // midnight.
  if (!f || f->hour > 23 || f->minute > 59 || f->second > 60) return std::nullopt;
  const date::year_month_day ymd{date::year{f->year}, date::month{static_cast<unsigned>(f->month)},
                                 date::day{static_cast<unsigned>(f->day)}};
  // The range checks above leave the calendar date untested, so 2024-02-30 is turned away here.
  if (!ymd.ok()) return std::nullopt;
  const int64_t days = date::sys_days{ymd}.time_since_epoch().count();
  // The offset is subtracted to reach UTC: 23:00 at -02:00 becomes 01:00 on the next day.
  const int64_t secs = days * 86400 + f->hour * 3600 + f->minute * 60 + f->second - f->offset_seconds;
  return std::make_pair(secs, f->nanos);
}

// Movement amounts are added as signed values, so a pay-out has to arrive negative. Opening cash
// of 1000, a cash sale of 500 and a cash refund of 300 give 1200.
int64_t system_cash(int64_t opening_cash, const std::vector<Sale>& sales, const std::vector<Movement>& movements,
                    const std::vector<Refund>& refunds) {
  int64_t cash = opening_cash;
  for (const auto& s : sales) {
    if (!is_voided(s)) cash = sat_add(cash, cash_part(s));
  }
  for (const auto& m : movements) cash = sat_add(cash, m.amount);
  for (const auto& r : refunds) {
    if (r.is_cash) cash = sat_sub(cash, r.amount);
  }
  return cash;
}

// An empty label is blank too, since the search finds nothing. A tab is not a space, so it makes a
// usable label.
bool is_blank_method(std::string_view label) { return label.find_first_not_of(' ') == std::string_view::npos; }

// Ranks cash methods by the exact name "cash", then active ones, then those with a readable
// creation time, then the earliest instant; remaining ties keep their input order. The pointer
// refers into methods, so it lasts only as long as that vector's elements. Null means there is no
// cash method.
const Method* fallback_cash_method(const std::vector<Method>& methods) {
  std::vector<const Method*> cash;
  for (const auto& m : methods) {
    if (m.is_cash) cash.push_back(&m);
  }
  const auto created = [](const Method* m) -> std::optional<std::pair<int64_t, int32_t>> {
    if (!m->created_at) return std::nullopt;
    return parse_rfc3339(*m->created_at);
  };
  std::stable_sort(cash.begin(), cash.end(), [&](const Method* a, const Method* b) {
    const bool an = a->name == "cash", bn = b->name == "cash";
    if (an != bn) return an;
    if (a->is_active != b->is_active) return a->is_active;
    const auto ac = created(a), bc = created(b);
    if (ac.has_value() != bc.has_value()) return ac.has_value();
    if (ac && bc && *ac != *bc) return *ac < *bc;
    return false;
  });
  return cash.empty() ? nullptr : cash.front();
}

namespace {
std::optional<std::string> id_by_name(const std::vector<Method>& methods, const std::string& name) {
  for (const auto& m : methods) {
    if (m.name == name) return m.id;
  }
  return std::nullopt;
}
}  // namespace

// The first row is the cash row and carries expected_cash rather than a sum of legs; the others
// follow in byte order of their label. Refunds enter as negative amounts, so a card refund of 200
// without a card sale gives a row of -200 with count 0.
std::vector<MethodTotal> close_methods(const std::vector<Sale>& sales, const std::vector<Refund>& refunds,
                                       int64_t expected_cash, const std::vector<Method>& methods) {
  struct Entry {
    int64_t total = 0;
    bool cash = false;
    // A set, so two legs of one order under the same label count as one order.
    std::set<std::string> orders;
  };
  std::map<std::string, Entry> by_label;
  const auto add = [&](const std::string& label, int64_t amount, bool cash, const std::string* order_key) {
    if (is_blank_method(label)) return;
    auto& e = by_label[label];
    e.total = sat_add(e.total, amount);
    // One cash entry marks the whole label as cash, which sends it to the cash row below.
    e.cash = e.cash || cash;
    if (order_key != nullptr) e.orders.insert(*order_key);
  };
  for (const auto& s : sales) {
    if (is_voided(s)) continue;
    for (const auto& l : s.legs) add(l.method, l.amount, l.is_cash, &s.order_key);
    // The null key adds the tip's amount without counting the order. Skipping zero tips keeps a
    // label no leg uses from getting an empty row.
    if (s.tip_amount != 0) add(tip_label(s), s.tip_amount, tip_is_cash(s), nullptr);
  }
  for (const auto& r : refunds) add(r.method, sat_sub(0, r.amount), r.is_cash, nullptr);

  std::vector<MethodTotal> others;
  std::optional<std::string> cash_label;
  uint64_t cash_count = 0;
  for (const auto& [label, e] : by_label) {
    if (e.cash) {
      // Counts add up per label, so an order paid under two cash labels counts twice.
      cash_count += e.orders.size();
      // The first cash label in byte order names the row until "cash" itself turns up: "Cash"
      // followed by "cash" ends as "cash".
      if (!cash_label || label == "cash") {
        if (!cash_label || *cash_label != "cash") cash_label = label;
      }
      continue;
    }
    others.push_back(MethodTotal{label, id_by_name(methods, label), e.total, e.orders.size(), false});
  }
  // These values stand when there is neither a cash label nor a cash method.
  MethodTotal cash_row{"cash", std::nullopt, expected_cash, cash_count, true};
  if (cash_label) {
    cash_row.method = *cash_label;
    cash_row.id = id_by_name(methods, *cash_label);
  } else if (const Method* m = fallback_cash_method(methods)) {
    cash_row.method = m->name;
    cash_row.id = m->id;
  }
  std::vector<MethodTotal> out;
  out.reserve(others.size() + 1);
  out.push_back(std::move(cash_row));
  for (auto& o : others) out.push_back(std::move(o));
  return out;
}

Figures fold(int64_t opening_cash, std::optional<int64_t> server_system_cash, const std::vector<Sale>& sales,
             const std::vector<Movement>& movements, const std::vector<Refund>& refunds,
             const std::vector<Method>& methods) {
  Figures f;
  f.system_cash = system_cash(opening_cash, sales, movements, refunds);
  for (const auto& m : movements) {
    f.cash_movements_net = sat_add(f.cash_movements_net, m.amount);
    // A kind outside these four, such as "tip_out", reaches only cash_movements_net.
    const auto& k = effective_kind(m);
    if (k == "pay_in") f.cash_movements_in = sat_add(f.cash_movements_in, m.amount);
    // Negative amounts are subtracted to report a positive total: -300 corrected by +20 gives 280.
    if (k == "pay_out") f.cash_movements_out = sat_sub(f.cash_movements_out, m.amount);
    if (k == "safe_drop") f.safe_drops = sat_sub(f.safe_drops, m.amount);
    if (k == "correction") f.corrections = sat_add(f.corrections, m.amount);
  }
  for (const auto& r : refunds) {
    ++f.refunds_issued_count;
    f.refunds_issued_amount = sat_add(f.refunds_issued_amount, r.amount);
    if (r.is_cash) f.refunds_issued_cash = sat_add(f.refunds_issued_cash, r.amount);
    f.refunds_issued_tax = sat_add(f.refunds_issued_tax, r.tax_amount);
    f.refunds_issued_service_charge = sat_add(f.refunds_issued_service_charge, r.service_charge_amount);
  }
  struct Line {
    int64_t total = 0;
    bool cash = false;
    std::unordered_set<std::string_view> orders;  // keys of `sales`, which outlive the fold
  };
  std::map<std::string, Line> summary;
  int64_t local_only_cash = 0;
  for (const auto& s : sales) {
    // These three checks must stay ahead of the is_counted filter, which drops the voided and
    // refunded sales they look at.
    if (is_voided(s)) f.voided_amount = sat_add(f.voided_amount, s.total_amount);
    if (s.status == "refunded") f.cash_in_refunded_sales = sat_add(f.cash_in_refunded_sales, cash_part(s));
    if (s.local_only && !is_voided(s)) local_only_cash = sat_add(local_only_cash, cash_part(s));
    if (!is_counted(s)) continue;
    for (const auto& l : s.legs) {
      auto& line = summary[l.method];
      line.total = sat_add(line.total, l.amount);
      line.cash = line.cash || l.is_cash;
      line.orders.insert(s.order_key);
    }
    f.total_tips = sat_add(f.total_tips, s.tip_amount);
    f.cash_tips = sat_add(f.cash_tips, cash_tip(s));
    // Tax already refunded on a counted sale is taken off here, as is the service charge below.
    f.total_tax = sat_add(f.total_tax, sat_sub(s.tax_amount, s.refunded_tax));
    f.total_service_charge = sat_add(f.total_service_charge, sat_sub(s.service_charge_amount, s.refunded_service_charge));
    if (s.service_charge_waived) ++f.service_charge_waived_count;
    f.service_charge_waived_amount = sat_add(f.service_charge_waived_amount, s.service_charge_waived_amount);
  }
  for (auto& [label, line] : summary) {
    f.payment_summary.push_back(PaymentSummaryLine{label, line.total, line.orders.size(), line.cash});
    f.total_payments = sat_add(f.total_payments, line.total);
  }
  f.net_payments = f.total_payments;
  f.non_cash_tips = sat_sub(f.total_tips, f.cash_tips);
  // The server's figure lacks local-only sales, so their cash is added: 35000 and 800 give 35800.
  // system_cash already includes them. This must be set before close_methods runs.
  f.expected_cash = server_system_cash ? sat_add(*server_system_cash, local_only_cash) : f.system_cash;
  f.close_methods = close_methods(sales, refunds, f.expected_cash, methods);
  return f;
}

std::vector<Movement> movements(std::vector<MovementRow> rows) {
  // Filled completely before the next loop moves kinds out of rows, which also lets a correction
  // stand ahead of its target. Both ids are keys because a correction may name either.
  std::unordered_map<std::string, std::string> kind_of;
  for (const auto& r : rows) {
    kind_of[r.id] = r.kind;
    if (r.server_id) kind_of[*r.server_id] = r.kind;
  }
  std::vector<Movement> out;
  out.reserve(rows.size());
  for (auto& r : rows) {
    Movement m;
    m.id = r.server_id ? *r.server_id : r.id;
    m.kind = std::move(r.kind);
    m.note = std::move(r.note);
    m.moved_by_name = std::move(r.moved_by_name);
    m.created_at = std::move(r.created_at);
    if (r.corrects_id) {
      // An unknown target leaves corrects_kind empty. The lookup has to come before corrects_id is
      // moved away.
      if (const auto it = kind_of.find(*r.corrects_id); it != kind_of.end()) m.corrects_kind = it->second;
    }
    m.corrects_id = std::move(r.corrects_id);
    m.amount = r.amount;
    out.push_back(std::move(m));
  }
  // Times are parsed once, and indices are sorted instead of movements, so at and out stay aligned
  // during the sort.
  std::vector<std::optional<std::pair<int64_t, int32_t>>> at;
  at.reserve(out.size());
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    order[i] = i;
    at.push_back(parse_rfc3339(out[i].created_at));
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Past this line both times are parsed or neither is, so testing at[a] alone is enough below.
    if (at[a].has_value() != at[b].has_value()) return !at[a].has_value();
    if (at[a] && *at[a] != *at[b]) return *at[a] < *at[b];
    return out[a].id < out[b].id;
  });
  std::vector<Movement> sorted;
  sorted.reserve(out.size());
  for (const size_t i : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

std::vector<RefundSplit> refund_splits(int64_t order_total, int64_t order_tax, int64_t order_service_charge,
                                       const std::vector<OrderRefund>& refunds) {
  std::vector<RefundSplit> out;
  out.reserve(refunds.size());
  int64_t before = 0;
  for (const auto& r : refunds) {
    // A stored split is used as it is, but its amount still advances before, so later computed
    // splits depend on the order of refunds.
    const auto parts = r.split ? *r.split
                               : money::tax::refund_split(order_total, order_tax, order_service_charge, before, r.amount);
    before = sat_add(before, r.amount);
    out.push_back(RefundSplit{r.key, parts.first, parts.second});
  }
  return out;
}

}  // namespace palvo::till::report
