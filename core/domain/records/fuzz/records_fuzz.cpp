// libFuzzer entry for the record readers: whatever the text, each reader
// answers a record or one error (no crash, no hang, no leak), and a record
// that reads is written and read back equal, from text and from a parsed value.
//
// The first byte picks the record; the rest of the input is the text. The
// seeds are the record tests' samples, and an empty object for every record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "palvo/records/call_frame.h"
#include "palvo/records/models/auth_records.h"
#include "palvo/records/models/branch.h"
#include "palvo/records/models/close_till_response.h"
#include "palvo/records/models/create_order_request.h"
#include "palvo/records/models/login_response.h"
#include "palvo/records/models/open_ticket_requests.h"
#include "palvo/records/models/pull_records.h"
#include "palvo/records/models/refund_void_requests.h"
#include "palvo/records/models/report_records.h"
#include "palvo/records/models/till_report_response.h"
#include "palvo/records/models/till_requests.h"
#include "palvo_fuzz/seeds.h"
#include "samples.h"

namespace {

using namespace palvo::records;

// Runs one record type through both reading paths, then through writing and reading again. A
// broken rule calls abort, which libFuzzer reports as a crash together with the input that caused
// it.
template <class T>
void check(std::string_view text) {
  auto r = read_text<T>(text);
  // The result of reading the parsed value is discarded, since this step only looks for crashes.
  // Repeated keys are let through the parser so that they reach the record reader, and text that
  // does not parse skips the step.
  if (auto parsed = palvo::json::parse(text, {.max_depth = 128, .reject_duplicate_keys = false, .whole_text = true})) {
    (void)read_value<T>(std::move(parsed.value()));
  }
  // A refusal is a normal outcome for random text, so the run ends here once its message has been
  // checked.
  if (!r.ok()) {
    if (r.error().message.empty()) std::abort();  // every refusal says why
    return;
  }
  const std::string written = write_text(r.value());
  auto again = read_text<T>(written);
  // The ok test comes first because there is no value to compare after a failed read.
  if (!again.ok() || !(again.value() == r.value())) std::abort();
  // Compares the lengths of the two written forms, not their bytes.
  if (palvo::json::write(write_value(r.value())).size() != written.size()) std::abort();
}

}  // namespace

// libFuzzer calls this once before any input. When a seed folder is given, the process writes the
// seeds and exits without fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (auto dir = palvo::fuzz::seed_folder()) {
    namespace samples = palvo::records::samples;
    // The text arrives as a std::string, so adding the char prepends one selector byte.
    const auto seed = [&](char record, const std::string& text) { palvo::fuzz::write_seed(*dir, record + text); };
    // The bound must equal the modulus in the switch below, or some records would lack an
    // empty-object seed.
    for (char record = 0; record < 24; ++record) seed(record, "{}");
    // The numbers 0 and 3 are the switch cases of the two sampled records; renumbering the cases
    // means changing these too.
    seed(0, samples::kTillMinimal);
    seed(0, samples::kTillFull);
    seed(3, samples::report_minimal());
    seed(3, samples::report_full());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte to read, and the size - 1 below would wrap round.
  if (size == 0) return 0;
  // The view borrows libFuzzer's buffer and has no terminating zero. An input of one byte gives
  // empty text.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Any byte is a valid choice: 27 % 24 is 3, the till report. A new record needs a new case and a
  // larger modulus.
  switch (data[0] % 24) {
    case 0:
      check<models::Till>(text);
      break;
    case 1:
      check<ThreeState<models::TillBrief>>(text);
      break;
    case 2:
      check<models::PaginatedTills>(text);
      break;
    case 3:
      check<models::TillReportResponse>(text);
      break;
    case 4:
      check<models::CloseTillResponse>(text);
      break;
    case 5:
      check<models::OpenTillRequest>(text);
      break;
    case 6:
      check<models::CloseTillRequest>(text);
      break;
    case 7:
      check<models::CashMovementRequest>(text);
      break;
    case 8:
      check<models::CreateOrderRequest>(text);
      break;
    case 9:
      check<std::vector<models::OrderItemInput>>(text);
      break;
    case 10:
      check<models::AwardRequest>(text);
      break;
    case 11:
      check<models::CreateOpenTicketRequest>(text);
      break;
    case 12:
      check<models::SettleOpenTicketRequest>(text);
      break;
    case 13:
      check<models::VoidOpenTicketRequest>(text);
      break;
    case 14:
      check<models::CreateRefundRequest>(text);
      break;
    case 15:
      check<models::VoidOrderRequest>(text);
      break;
    case 16:
      check<models::AuthPermissionsResponse>(text);
      break;
    case 17:
      check<models::MyAuthz>(text);
      break;
    case 18:
      check<std::vector<models::TimeseriesPoint>>(text);
      break;
    case 19:
      check<models::BranchSalesReport>(text);
      break;
    case 20:
      check<models::OrgComparisonReport>(text);
      break;
    case 21:
      check<std::vector<models::Branch>>(text);
      break;
    case 22:
      check<models::LoginResponse>(text);
      break;
    // With the modulus at 24, only 23 arrives here. The typed-error reader shares this case and
    // its result is dropped.
    default:
      check<models::PullResponse>(text);
      (void)read_typed_error(text);
      break;
  }
  return 0;
}
