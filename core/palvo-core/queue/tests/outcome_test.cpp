/*
 * Pins down how a failed send is sorted into an outcome, how long the wait before another attempt
 * is, and which words explain a refusal. The three parts are tested through plain calls without
 * shared state, so the tests can run in any order. Expected sentences mostly come from i18n::tr,
 * which ties the checks to the message key rather than to its wording.
 */
#include "palvo/queue/outcome.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "palvo/i18n/i18n.h"

namespace palvo::queue {
namespace {

TEST(ClassifySend, TableOfKindsStatusesAndReadings) {
  struct Case {
    CoreError error;
    ReplayReading reading;
    SendOutcome want;
  };
  // The reading changes the answer only for some statuses. A 409 is Rejected when Plain but Acked
  // when Dependent or OrderTarget; a 404 stays Rejected in all three, with a different text in
  // front. 418 shows that a 4xx without a rule of its own is Rejected, unlike 407, 408 and 429.
  const Case cases[] = {
      {CoreError::offline("x"), ReplayReading::Plain, Offline{}},
      {CoreError::unauthenticated("x"), ReplayReading::Dependent, SessionExpired{}},
      {CoreError::forbidden("api", "no rights"), ReplayReading::Plain, Refused{"no rights"}},
      {CoreError::validation("", "bad total"), ReplayReading::Plain, Rejected{"bad total"}},
      {CoreError::server(404, "Not Found", "gone"), ReplayReading::Plain, Rejected{"gone"}},
      {CoreError::server(404, "Not Found", "gone"), ReplayReading::Dependent,
       Rejected{"the server does not have what this needs yet — gone"}},
      {CoreError::server(404, "Not Found", "no such order"), ReplayReading::OrderTarget,
       Rejected{"order not found on server — no such order"}},
      {CoreError::server(409, "Conflict", "dup"), ReplayReading::Plain, Rejected{"dup"}},
      {CoreError::server(409, "Conflict", "dup"), ReplayReading::Dependent, Acked{}},
      {CoreError::server(409, "Conflict", "dup"), ReplayReading::OrderTarget, Acked{}},
      {CoreError::server(429, "Too Many Requests", "slow"), ReplayReading::Dependent, Paced{"slow", true}},
      {CoreError::server(418, "I'm a teapot", "tea"), ReplayReading::Plain, Rejected{"tea"}},
      // Proxies, timeouts and captive portals back off instead of killing the row.
      {CoreError::server(407, "Proxy Authentication Required", "p"), ReplayReading::Plain, Retry{"p", false}},
      {CoreError::server(408, "Request Timeout", "t"), ReplayReading::Plain, Retry{"t", false}},
      {CoreError::server(511, "Network Authentication Required", "n"), ReplayReading::Plain, Retry{"n", false}},
      // The service never redirects a replay: a 3xx is a portal or a proxy.
      {CoreError::server(302, "Found", "Found"), ReplayReading::Plain, Retry{"Found", false}},
      {CoreError::server(301, "Moved Permanently", "m"), ReplayReading::Dependent, Retry{"m", false}},
      {CoreError::server(307, "Temporary Redirect", "r"), ReplayReading::OrderTarget, Retry{"r", false}},
      {CoreError::transient("Bad Gateway"), ReplayReading::Plain, Retry{"Bad Gateway", false}},
      {CoreError::internal("decode"), ReplayReading::Plain, Retry{"decode", true}},
  };
  for (const Case& c : cases) {
    // A mismatch does not end the loop; the error's text points to the row.
    EXPECT_EQ(classify_send(c.error, c.reading), c.want) << c.error.debug_string();
  }
}

TEST(Backoff, DoublesWithJitterAndCaps) {
  EXPECT_EQ(compute_backoff_ms(1, 1), 2000 + 761);
  // Attempt 0 waits as long as attempt 1.
  EXPECT_EQ(compute_backoff_ms(0, 1), 2000 + 761);
  EXPECT_EQ(compute_backoff_ms(2, 1), 4000 + 761);
  // Seed 0 adds no jitter, which leaves the bare 2000 ms base.
  EXPECT_EQ(compute_backoff_ms(1, 0), 2000);
  // Eight doublings give 2000 * 256 = 512000, above the cap. The result is exactly 300000, so
  // jitter never lifts it past the cap.
  EXPECT_EQ(compute_backoff_ms(9, 5), 300000);
  EXPECT_EQ(compute_backoff_ms(30, 7), 300000);
  // 999 doublings would not fit in 64 bits, so the exponent has to be bounded before the
  // multiplication.
  EXPECT_EQ(compute_backoff_ms(1000, 7), 300000);
  // Extreme seeds wrap without undefined behaviour and stay in range.
  for (int64_t seed : {INT64_MIN, INT64_MAX, int64_t{-1}, int64_t{-123456789}}) {
    const int64_t d = compute_backoff_ms(1, seed);
    // Catches a negative remainder: in C++ -1 % 1000 is -1, which would give 1999.
    EXPECT_GE(d, 2000);
    EXPECT_LT(d, 3000);
  }
}

TEST(RefusalWords, ServerSentence) {
  EXPECT_EQ(words::server_sentence("en", 409, "Conflict: table is busy"), "table is busy");
  // The same body gives nothing here, because the server's English text is not shown under an
  // Arabic locale.
  EXPECT_EQ(words::server_sentence("ar_EG", 409, "Conflict: table is busy"), std::nullopt);
  EXPECT_EQ(words::server_sentence("en", 404, "whatever"), std::nullopt);
  // A bare status phrase says nothing beyond the code, so it does not count as a sentence.
  EXPECT_EQ(words::server_sentence("en", 400, "Not Found"), std::nullopt);
  EXPECT_EQ(words::server_sentence("en", 400, "   "), std::nullopt);
  // A region suffix still counts as English, and the outer spaces go along with the status prefix.
  EXPECT_EQ(words::server_sentence("en-GB", 400, "  Bad request: too late  "), "too late");
}

TEST(RefusalWords, RefusalPicksCodeThenMessageThenStatus) {
  // A 404's message is never used: the status sentence of the operation is.
  EXPECT_EQ(words::refusal("en", "void_order", 404, R"({"message":"no such order"})"),
            i18n::tr("en", "sync.err_sale_missing"));
  // A body that is not JSON is tolerated. The operation picks the 404 sentence: void_order above
  // speaks of a missing sale, open_till gets the general one.
  EXPECT_EQ(words::refusal("en", "open_till", 404, "not json"), i18n::tr("en", "sync.err_missing"));
  EXPECT_EQ(words::refusal("en", "open_till", 409, R"({"message":"Conflict: table is busy"})"), "table is busy");
  // With the message unusable in this locale and no code in the body, the general refusal remains.
  EXPECT_EQ(words::refusal("ar_EG", "open_till", 409, R"({"message":"Conflict: table is busy"})"),
            i18n::tr("ar_EG", "sync.refused"));
  EXPECT_EQ(words::refusal("en", "open_till", 403, "{}"), i18n::tr("en", "err.not_allowed"));
  EXPECT_EQ(words::refusal("en", "cash_movement", 409, R"({"code":"EMPLOYEE_INACTIVE"})"),
            i18n::tr("en", "sync.err_advance_inactive"));
  // Codes are looked up lower-cased.
  EXPECT_EQ(words::refusal("en", "close_till", 409, R"({"code":"TILL_NOT_OPEN"})"),
            words::refusal("en", "close_till", 409, R"({"code":"till_not_open"})"));
  // The equality above would also hold if both spellings fell through to the same general
  // sentence; this check rules that out.
  EXPECT_EQ(words::refusal("en", "close_till", 409, R"({"code":"TILL_NOT_OPEN"})"),
            i18n::tr("en", "sync.err_till_not_open"));
}

}  // namespace
}  // namespace palvo::queue
