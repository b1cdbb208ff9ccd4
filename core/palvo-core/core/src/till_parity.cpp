// The steps that follow a change-feed pull for the tills: the branch's till
// history brought into the ledger, and the periodic comparison of each till's
// report as the ledger computes it with the report of the service.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "palvo/cart/menu.h"
#include "palvo/core/operation_call.h"
#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/http/obs.h"
#include "palvo/ledger/parity.h"
#include "palvo/ledger/till.h"
#include "palvo/records/models/till.h"
#include "palvo/records/record.h"
#include "palvo/store/store.h"

namespace palvo {

namespace {

int64_t device_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// A missing session counts as offline. With a session, the answer is the flag kept in its
// snapshot; no request is made to find out.
bool TillParity::online() const {
  auto s = core_.session().current();
  return s && s->online;
}

// With no payment methods in the cache an empty list is passed, so method_label still runs and has
// the method's own code, the locale and the translation lookup to work from.
std::string TillParity::payment_method_label(std::string_view method) {
  auto methods = menu::cached_payment_methods(core_.store());
  return menu::method_label(methods ? *methods : std::vector<menu::CachedPaymentMethod>{}, method, core_.context().locale(),
                            [this](std::string_view key) { return core_.context().tr(key); });
}

Result<records::models::TillReportResponse> TillParity::fetch_till_report(std::string_view till_id) {
  return operation_call<records::models::TillReportResponse>(
      core_.api(), records::tills_api::get_till_report(till_id, std::nullopt));
}

// Each line goes to the diagnostics in full, while the background warning carries just the label
// and the count: two lines for one label give two diagnostic entries and a single warning ending
// in "2 divergence(s)". An empty list reports nothing.
void TillParity::report_divergence(std::string_view label, std::vector<std::string> lines) {
  if (lines.empty()) return;
  for (const auto& line : lines) core_.push_diag("warn", "divergence [" + std::string(label) + "] " + line);
  http::obs::capture_bg_warning("parity.divergence",
                                std::string(label) + ": " + std::to_string(lines.size()) + " divergence(s)");
}

// Supplies the ledger's check with its way to the network, the labels, the reporting and the
// clock. The callbacks other than the clock hold this object's address, so none may be called
// after it is gone.
void TillParity::money_parity_check() {
  ledger::parity::Deps deps;
  deps.fetch = [this](std::string_view till) -> Result<json::Value> {
    // The answer passes through the typed record and back to JSON, so a report the record cannot
    // read ends as an error here instead of reaching the comparison.
    auto report = fetch_till_report(till);
    if (!report) return report.error();
    return records::write_value(report.value());
  };
  deps.label = [this](std::string_view method) { return payment_method_label(method); };
  deps.report_divergence = [this](std::string_view label, std::vector<std::string> lines) {
    report_divergence(label, std::move(lines));
  };
  deps.online = [this] { return online(); };
  deps.now_ms = [] { return device_now_ms(); };
  ledger::parity::money_parity_check(core_.store(), deps);
}

// A failed list call returns at once with nothing written. After that, one till that fails to
// store does not stop the others: if the second and fourth of five fail, all five are still tried
// and the second's error is returned. An empty page is a success.
Status TillParity::backfill_till_history(const std::string& branch_id) {
  records::tills_api::ListTillsParams params;
  params.branch_id = branch_id;
  auto page = operation_call<records::models::PaginatedTills>(core_.api(), records::tills_api::list_tills(params));
  if (!page) return page.error();
  Status result = ok_status();
  for (const auto& t : page->data) {
    // Through the ledger, so that queued commands of the till stay applied.
    if (auto s = till::update_record(core_.store(), till::TillRecord::from_api(t)); !s && result) result = s;
  }
  return result;
}

}  // namespace palvo
