// The legal report's demo: the organisation's tax position and its nine audit
// trails over a period, drawn from a seeded stream per organisation, trail
// and period (the demo keeps no audit log of its own), with the seed's staff
// as the people who acted.
#include "palvo/api/reports_demo.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::mock {

namespace {

struct LegalWindow {
  std::string org;
  Instant from, to;
  double days;
};

LegalWindow legal_window(MockRequest& r, const std::string& org_id, std::optional<Instant> from,
                         std::optional<Instant> to, const char* extra_cap = nullptr) {
  r.require_cap(cap::reports_legal);
  if (extra_cap) r.require_cap(extra_cap);
  r.require_same_org(org_id);
  if (!from || !to) r.bad_request("Query deserialize error: `from` and `to` are instants");
  if (*to < *from) r.bad_request("`to` is before `from`", std::string("RANGE_BACKWARDS"));
  const double days = std::chrono::duration<double, std::ratio<86400>>(std::min(*to, r.now()) - *from).count();
  return {org_id, *from, *to, org_id == SeedIds::cafe_org() ? std::clamp(std::round(days), 0.0, 400.0) : 0.0};
}

MockRandom legal_rng(const LegalWindow& w, const std::string& what) {
  return MockRandom::for_scope("reports:legal:" + what + ":" + w.org + ":" + MockClock::cairo_date(w.from) + ":" +
                               MockClock::cairo_date(w.to));
}

const std::vector<std::string>& legal_staff() {
  static const std::vector<std::string> names = {"Mona Adel", "Karim Fathy", "Salma Nabil", "Omar Hassan", "Yara Samir"};
  return names;
}
const std::vector<std::string>& legal_branches() {
  static const std::vector<std::string> names = {"Zamalek", "Maadi", "New Cairo", "Heliopolis"};
  return names;
}

struct Reason {
  const char* label;
  const char* code;  // null: a free-text reason
  double weight;
  int64_t unit;  // typical amount of one event
};

Json entry(const std::string& label, const std::optional<std::string>& code, int64_t count, int64_t amount) {
  Json e = Json::object();
  e.add("amount_minor", amount);
  if (code) e.add("code", *code);
  e.add("count", count);
  e.add("label", label);
  return e;
}

// Events drawn over the window: about `per_day` a day spread over the reasons,
// each of about its reason's amount, and the same total split over the staff.
Json audit_json(const LegalWindow& w, const std::string& trail, double per_day, const std::vector<Reason>& reasons,
                bool by_branch, bool amounts = true) {
  MockRandom rng = legal_rng(w, trail);
  Json by_reason = Json::array();
  int64_t total = 0, total_amount = 0;
  std::vector<std::pair<int64_t, int64_t>> split(legal_staff().size());
  double weights = 0;
  for (const auto& r : reasons) weights += r.weight;
  for (size_t i = 0; i < reasons.size(); ++i) {
    const auto& r = reasons[i];
    const auto count = static_cast<int64_t>(std::floor(per_day * w.days * r.weight / weights * (0.7 + 0.6 * rng.next_double())));
    if (count <= 0) continue;
    const int64_t amount = amounts ? static_cast<int64_t>(std::llround(static_cast<double>(count * r.unit) * (0.8 + 0.4 * rng.next_double()) / 25.0)) * 25 : 0;
    const std::string label = by_branch ? legal_branches()[i % legal_branches().size()] : r.label;
    by_reason.push(entry(label, by_branch || !r.code ? std::nullopt : std::optional<std::string>(r.code), count, amount));
    total += count;
    total_amount += amount;
    for (int64_t k = 0; k < count; ++k) {
      auto& s = split[static_cast<size_t>(rng.next_double() * static_cast<double>(split.size())) % split.size()];
      ++s.first;
      s.second += count > 0 ? amount / count / 25 * 25 : 0;
    }
  }
  Json by_issuer = Json::array();
  for (size_t i = 0; i < split.size(); ++i)
    if (split[i].first > 0) by_issuer.push(entry(legal_staff()[i], std::nullopt, split[i].first, split[i].second));
  Json out = Json::object();
  out.add("by_issuer", std::move(by_issuer));
  out.add("by_reason", std::move(by_reason));
  out.add("from", iso(w.from));
  out.add("to", iso(w.to));
  out.add("total_amount_minor", total_amount);
  out.add("total_count", total);
  return out;
}

Json tax_json(const LegalWindow& w) {
  MockRandom rng = legal_rng(w, "tax");
  const auto orders = static_cast<int64_t>(std::floor(w.days * (180 + 40 * rng.next_double())));
  const int64_t subtotal = orders * 9500;
  const int64_t discount = subtotal / 40;
  const double rate = w.days > 0 ? 0.14 : 0.0;
  const auto tax = static_cast<int64_t>(std::llround(static_cast<double>(subtotal - discount) * rate));
  const int64_t refunded = tax / 120;
  const int64_t service = (subtotal - discount) / 25;
  Json out = Json::object();
  out.add("discount_amount", discount);
  out.add("from", iso(w.from));
  out.add("net_revenue", subtotal - discount + service);
  out.add("net_tax_due", tax - refunded);
  out.add("order_count", orders);
  out.add("org_tax_rate", rate);
  out.add("refunded_tax", refunded);
  out.add("service_charge_amount", service);
  out.add("subtotal", subtotal);
  out.add("tax_collected", tax);
  out.add("to", iso(w.to));
  out.add("voided_orders", orders / 90);
  return out;
}

Json discounts_json(const LegalWindow& w, Instant now) {
  Json out = audit_json(w, "discounts", 6,
                        {{"Staff meal", nullptr, 3, 4500}, {"Happy hour", nullptr, 4, 3000},
                         {"Manager's discount", "manual_percent", 1.5, 6000}, {"Price match", "manual_amount", 1, 2500}},
                        false);
  MockRandom rng = legal_rng(w, "discounts:entries");
  const int64_t total = int_of(out, "total_count");
  Json by_kind = Json::array();
  Json entries = Json::array();
  const int64_t shown = std::min<int64_t>(total, 12);
  for (int64_t i = 0; i < shown; ++i) {
    const double u = rng.next_double();
    const char* kind = u < 0.6 ? "preset" : u < 0.85 ? "manual_percent" : "manual_amount";
    const int64_t value = 1000 + static_cast<int64_t>(std::floor(rng.next_double() * 60)) * 100;
    Json e = Json::object();
    e.add("amount_minor", value);
    e.add("applied_by_name", legal_staff()[static_cast<size_t>(i) % legal_staff().size()]);
    if (std::string(kind) != "preset") e.add("approved_by_name", legal_staff().front());
    e.add("branch_name", legal_branches()[static_cast<size_t>(i) % legal_branches().size()]);
    const Instant at = std::min(w.to, now) - std::chrono::minutes(static_cast<int64_t>(std::floor(rng.next_double() * w.days * 1440)));
    e.add("created_at", iso(at));
    e.add("flagged", std::string(kind) == "manual_amount" && value > 5000);
    e.add("kind", kind);
    const std::string id = mock_uuid("reports:legal:discount:" + w.org + ":" + std::to_string(i) + MockClock::cairo_date(w.from));
    e.add("order_id", id);
    if (i % 3 != 2) e.add("order_ref", "#" + std::to_string(1200 + i * 7));
    if (std::string(kind) == "manual_percent") e.add("percent_bps", i % 2 ? 1250 : 1000);
    if (std::string(kind) == "preset") e.add("preset_name", i % 2 ? "Staff meal" : "Happy hour");
    entries.push(std::move(e));
  }
  // Each discount counts under its kind: presets carry no code.
  std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> kinds = {
      {"preset", {0, 0}}, {"manual_percent", {0, 0}}, {"manual_amount", {0, 0}}};
  for (const Json& r : out.find("by_reason")->items()) {
    const std::string code = text_of(r, "code").value_or("preset");
    for (auto& [k, v] : kinds)
      if (k == code) v.first += int_of(r, "count"), v.second += int_of(r, "amount_minor");
  }
  for (const auto& [k, v] : kinds)
    if (v.first > 0) by_kind.push(entry(k, std::nullopt, v.first, v.second));

  out.add("by_kind", std::move(by_kind));
  out.add("entries", std::move(entries));
  return out;
}

Json deduction_overrides_json(const LegalWindow& w, Instant now) {
  Json out = audit_json(w, "deduction-overrides", 0.3,
                        {{"waived", nullptr, 2, 15000}, {"overridden", nullptr, 1, 8000}}, false);
  MockRandom rng = legal_rng(w, "deduction-overrides:history");
  Json history = Json::array();
  const int64_t n = std::min<int64_t>(int_of(out, "total_count"), 6);
  for (int64_t i = 0; i < n; ++i) {
    const bool waive = rng.next_double() < 0.65;
    Json e = Json::object();
    e.add("action", waive ? "waive" : "override");
    e.add("actor_name", legal_staff().front());
    const int64_t before = 5000 + static_cast<int64_t>(std::floor(rng.next_double() * 20)) * 1000;
    e.add("amount_after_piastres", waive ? 0 : before / 2);
    e.add("amount_before_piastres", before);
    const Instant at = std::min(w.to, now) - std::chrono::hours(static_cast<int64_t>(std::floor(rng.next_double() * w.days * 24)));
    e.add("at", iso(at));
    e.add("deduction_id", mock_uuid("reports:legal:deduction:" + std::to_string(i) + w.org));
    e.add("effective_date", MockClock::cairo_date(at - std::chrono::hours(48)));
    e.add("employee_name", legal_staff()[1 + static_cast<size_t>(i) % (legal_staff().size() - 1)]);
    e.add("reason", waive ? "First late arrival this month" : "Covered a colleague's shift");
    history.push(std::move(e));
  }
  out.add("history", std::move(history));
  return out;
}

}  // namespace

void register_legal_report_mocks(MockServer& server, MockDb& /*db*/) {
  namespace demo = api::reports_demo;
  using api::AuditReport;
  demo::org_tax_report(server, [](MockRequest& r, const std::string& org, const demo::OrgTaxReportQuery& q) {
    return api::TaxReport::from_json(tax_json(legal_window(r, org, q.from, q.to)));
  });
  demo::refunds_audit(server, [](MockRequest& r, const std::string& org, const demo::RefundsAuditQuery& q) {
    return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to), "refunds", 1.2,
                                             {{"Wrong order", "wrong_order", 3, 9000}, {"Customer complaint", "complaint", 2, 7000},
                                              {"Cold drink", nullptr, 1, 4500}},
                                             false));
  });
  demo::voids_audit(server, [](MockRequest& r, const std::string& org, const demo::VoidsAuditQuery& q) {
    return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to), "voids", 1.6,
                                             {{"Customer changed mind", "customer_changed_mind", 3, 6500},
                                              {"Entered by mistake", "entered_by_mistake", 4, 5500},
                                              {"Item unavailable", "item_unavailable", 1, 8000}},
                                             false));
  });
  demo::discounts_audit(server, [](MockRequest& r, const std::string& org, const demo::DiscountsAuditQuery& q) {
    return AuditReport::from_json(discounts_json(legal_window(r, org, q.from, q.to), r.now()));
  });
  demo::waivers_audit(server, [](MockRequest& r, const std::string& org, const demo::WaiversAuditQuery& q) {
    return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to), "waivers", 0.8,
                                             {{"", nullptr, 3, 1800}, {"", nullptr, 2, 1500}, {"", nullptr, 2, 2000}}, true));
  });
  demo::price_overrides(server, [](MockRequest& r, const std::string& org, const demo::PriceOverridesQuery& q) {
    return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to), "price-overrides", 0.9,
                                             {{"", nullptr, 3, 1200}, {"", nullptr, 1, 900}, {"", nullptr, 2, 1500}}, true));
  });
  demo::manual_deductions_audit(server, [](MockRequest& r, const std::string& org, const demo::ManualDeductionsAuditQuery& q) {
    return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to, cap::hr_payroll_read), "manual-deductions",
                                             0.25, {{"Cash shortage", nullptr, 2, 20000}, {"Uniform", nullptr, 1, 35000},
                                                    {"unspecified", "unspecified", 1, 10000}},
                                             false));
  });
  demo::deduction_overrides_audit(
      server, [](MockRequest& r, const std::string& org, const demo::DeductionOverridesAuditQuery& q) {
        return AuditReport::from_json(deduction_overrides_json(legal_window(r, org, q.from, q.to, cap::hr_payroll_read), r.now()));
      });
  demo::loyalty_adjustments_audit(
      server, [](MockRequest& r, const std::string& org, const demo::LoyaltyAdjustmentsAuditQuery& q) {
        return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to), "loyalty-adjustments", 0.5,
                                                 {{"", nullptr, 3, 120}, {"", nullptr, 2, -60}, {"", nullptr, 1, 90}}, true));
      });
  demo::attendance_corrections_audit(
      server, [](MockRequest& r, const std::string& org, const demo::AttendanceCorrectionsAuditQuery& q) {
        return AuditReport::from_json(audit_json(legal_window(r, org, q.from, q.to, cap::hr_attendance_read),
                                                 "attendance-corrections", 0.7,
                                                 {{"correction_request", "correction_request", 3, 0},
                                                  {"auto_closed", "auto_closed", 2, 0},
                                                  {"marked_absent", "marked_absent", 1, 0}},
                                                 false, false));
      });
}

}  // namespace palvo::app::mock
