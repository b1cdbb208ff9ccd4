#include "palvo/http/net.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "palvo/http/api_client.h"

namespace palvo::http::net {
namespace {

struct StatusCase {
  uint16_t status;
  std::string body;
  CoreError expected;
};

TEST(StatusToError, MapsEveryRule) {
  const std::string attendance = R"({"code":"OUTSIDE_FENCE","error":"too far","distance_m":412})";
  const StatusCase cases[] = {
      {402, R"({"code":"PAYMENT_METHOD_UNAVAILABLE"})", CoreError::validation("payment_method", "payment method not available here")},
      {429, R"({"code":"PIN_THROTTLED","retry_after_seconds":30})", CoreError::server(429, "PIN_THROTTLED", "30")},
      {429, R"({"code":"PIN_THROTTLED","retry_after_seconds":-5})", CoreError::server(429, "PIN_THROTTLED", "1")},
      {429, R"({"code":"PIN_THROTTLED","retry_after_seconds":0})", CoreError::server(429, "PIN_THROTTLED", "1")},
      {429, R"({"code":"PIN_THROTTLED","retry_after_seconds":2.5})", CoreError::server(429, "PIN_THROTTLED", "1")},
      {429, R"({"code":"PIN_THROTTLED","retry_after_seconds":99999999999999999999})", CoreError::server(429, "PIN_THROTTLED", "1")},
      {429, R"({"code":"PIN_THROTTLED"})", CoreError::server(429, "PIN_THROTTLED", "1")},
      {401, R"({"code":"TOKEN_EXPIRED","error":"expired"})", CoreError::unauthenticated("TOKEN_EXPIRED")},
      {403, R"({"code":"ORG_SUSPENDED","error":"suspended"})", CoreError::forbidden("ORG_SUSPENDED", "suspended")},
      {403, R"({"code":"OWNER_ONLY"})", CoreError::forbidden("OWNER_ONLY", "")},
      {409, R"({"code":"PERIOD_CLOSED","error":"closed"})", CoreError::server(409, "PERIOD_CLOSED", "closed")},
      {409, R"({"code":"SWAP_STALE"})", CoreError::server(409, "SWAP_STALE", "Conflict")},
      {422, attendance, CoreError::server(422, "OUTSIDE_FENCE", attendance)},
      {422, R"({"detail":"bad qty"})", CoreError::validation("", "bad qty")},
      {400, R"({"error":{"x":1},"message":"use this"})", CoreError::validation("", "use this")},
      {400, "", CoreError::validation("", "Bad Request")},
      {401, R"({"error":"Unauthorized: bad token"})", CoreError::unauthenticated("Unauthorized: bad token")},
      {401, "<html>login</html>", CoreError::offline(std::string(kCaptivePortalPrefix) + "Unauthorized")},
      {403, R"({"error":"no"})", CoreError::forbidden("api", "no")},
      {403, R"({"code":"PIN_WRONG_BRANCH","error":"wrong"})", CoreError::forbidden("PIN_WRONG_BRANCH", "wrong")},
      {403, "", CoreError::offline(std::string(kBlockedUpstream))},
      {429, "", CoreError::server(429, "Too Many Requests", "Too Many Requests")},
      {409, R"({"message":"taken"})", CoreError::server(409, "Conflict", "taken")},
      {302, "", CoreError::server(302, "Found", "Found")},
      {502, "", CoreError::transient("Bad Gateway")},
      {599, "", CoreError::transient("error")},
      {500, "[1,2]", CoreError::transient("Internal Server Error")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_to_error(c.status, c.body), c.expected) << c.status << " " << c.body << " gave "
                                                              << status_to_error(c.status, c.body).debug_string();
  }
}

TEST(StatusToError, ErrorBodyReaders) {
  EXPECT_EQ(extract_error_code(R"({"code":"X"})"), "X");
  EXPECT_EQ(extract_error_code(R"({"code":5})"), std::nullopt);
  EXPECT_EQ(extract_error_code(R"(["code"])"), std::nullopt);
  EXPECT_EQ(extract_error_code(R"({"code":"X")"), std::nullopt);  // truncated
  EXPECT_EQ(extract_error_message(R"({"detail":"d","message":"m"})"), "m");
  EXPECT_EQ(extract_error_message(R"({"error":" spaced "})"), " spaced ");
  EXPECT_EQ(reason(404), "Not Found");
  EXPECT_EQ(reason(99), "error");
  EXPECT_EQ(reason(1000), "error");
}

TEST(TransportErrors, ClassifyByStageAndSocketError) {
  using Stage = TransportError::Stage;
  EXPECT_TRUE(classify_transport_error({Stage::Connect, 7, ECONNREFUSED, false, "refused"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Connect, 6, 0, false, "dns"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Timeout, 28, 0, false, "timeout"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Send, 55, 0, false, "send"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Receive, 56, ECONNRESET, false, "reset"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Receive, 18, 0, false, "partial"}).is_offline());
  EXPECT_TRUE(classify_transport_error({Stage::Receive, 56, EIO, false, "io"}).is_transient());
  EXPECT_TRUE(classify_transport_error({Stage::TooLarge, 23, 0, false, "big"}).is_transient());
  EXPECT_EQ(classify_transport_error({Stage::Other, 8, 0, false, "weird"}).detail(), "weird");
  // A request that went out and waited in vain may have been carried out: its
  // detail says so; one that never went out (or broke while going) does not.
  struct Sent {
    TransportError error;
    bool no_answer;
  };
  for (const Sent& c : {Sent{{Stage::Timeout, 28, 0, false, "timeout", true}, true},
                        Sent{{Stage::Receive, 52, 0, false, "empty reply", true}, true},
                        Sent{{Stage::Receive, 56, ECONNRESET, false, "reset", true}, true},
                        Sent{{Stage::Timeout, 28, 0, false, "connect timeout", false}, false},
                        Sent{{Stage::Send, 55, EPIPE, false, "broken pipe", true}, false},
                        Sent{{Stage::Receive, 56, EIO, false, "io", true}, false}}) {
    const CoreError e = classify_transport_error(c.error);
    EXPECT_EQ(e.detail().rfind(kNoAnswerPrefix, 0) == 0, c.no_answer) << c.error.text;
    EXPECT_EQ(e.detail().find(c.error.text) != std::string::npos, true) << c.error.text;
  }
  EXPECT_FALSE(io_is_connectivity(EHOSTUNREACH));
  EXPECT_FALSE(io_is_connectivity(ENETDOWN));
}

TEST(TransportErrors, GeneratedCallFailures) {
  using Stage = TransportError::Stage;
  EXPECT_TRUE(map_api_error(TransportError{Stage::Connect, 7, 0, false, "refused"}).is_offline());
  EXPECT_EQ(map_api_error(DecodeFailure{"expected value at line 1 column 1"}),
            CoreError::internal("decode: expected value at line 1 column 1"));
  EXPECT_EQ(map_api_error(IoFailure{EPIPE, "broken pipe"}), CoreError::offline("broken pipe"));
  EXPECT_EQ(map_api_error(IoFailure{EACCES, "denied"}), CoreError::transient("denied"));
  EXPECT_EQ(map_api_error(StatusFailure{404, R"({"error":"gone"})"}), CoreError::server(404, "Not Found", "gone"));
  EXPECT_TRUE(is_connectivity_failure(map_api_error(DecodeFailure{"x"})));
}

TEST(TransportErrors, ConnectivityTest) {
  EXPECT_TRUE(is_connectivity_failure(CoreError::offline("x")));
  EXPECT_TRUE(is_connectivity_failure(CoreError::transient("x")));
  EXPECT_TRUE(is_connectivity_failure(CoreError::server(408, "", "")));
  EXPECT_FALSE(is_connectivity_failure(CoreError::server(409, "", "")));
  EXPECT_TRUE(is_connectivity_failure(CoreError::internal("decode: expected value")));
  EXPECT_FALSE(is_connectivity_failure(CoreError::internal("db: locked")));
  EXPECT_FALSE(is_connectivity_failure(CoreError::unauthenticated("x")));
}

TEST(Dates, HttpDateAndSkewBounds) {
  EXPECT_EQ(parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_EQ(parse_http_date("  Sun, 06 Nov 1994 08:49:37 GMT \t"), 784111777);
  EXPECT_EQ(parse_http_date("Mon, 06 Nov 1994 08:49:37 GMT"), std::nullopt);  // wrong weekday
  EXPECT_EQ(parse_http_date("1994-11-06T08:49:37Z"), std::nullopt);
  EXPECT_EQ(parse_http_date("Sun, 06 Nov 1994 08:49:37 +0000"), std::nullopt);
  EXPECT_EQ(parse_http_date("Sun, 31 Nov 1994 08:49:37 GMT"), std::nullopt);
  EXPECT_EQ(clamp_skew(172801), 172800);
  EXPECT_EQ(clamp_skew(-172801), -172800);
  EXPECT_EQ(clamp_skew(-172800), -172800);
}

TEST(Dates, Rfc3339) {
  EXPECT_EQ(parse_rfc3339_ms("2025-01-01T00:00:00+02:00"), parse_rfc3339_ms("2024-12-31T22:00:00Z"));
  EXPECT_EQ(parse_rfc3339_ms("1970-01-01T00:00:01.9999Z"), 1999);
  EXPECT_EQ(parse_rfc3339_ms("2025-01-01 00:00:00z"), 1735689600000);
  EXPECT_EQ(parse_rfc3339_ms("2025-01-01T00:00:00"), std::nullopt);
  EXPECT_EQ(parse_rfc3339_ms("2025-02-30T00:00:00Z"), std::nullopt);
  EXPECT_EQ(parse_rfc3339_ms("2025-01-01T00:00:00.Z"), std::nullopt);
  const auto a = parse_rfc3339("2025-05-31T23:59:59.999999999Z");
  const auto b = parse_rfc3339("2025-05-31T23:59:59.999Z");
  ASSERT_TRUE(a && b);
  EXPECT_GT(*a, *b);
}

TEST(Headers, ValueRulesAndSyncSequence) {
  EXPECT_TRUE(is_valid_header_value("a\tb \xC3\xA9"));
  EXPECT_FALSE(is_valid_header_value("a\nb"));
  EXPECT_FALSE(is_valid_header_value(std::string("a\0b", 3)));
  EXPECT_FALSE(is_valid_header_value("a\x7F"));
  const std::pair<std::string, std::optional<int64_t>> seqs[] = {
      {"42", 42}, {"  +42 ", 42}, {"0", std::nullopt}, {"-3", std::nullopt}, {"abc", std::nullopt},
      {"+", std::nullopt}, {"9223372036854775808", std::nullopt}, {"9223372036854775807", INT64_MAX}};
  for (const auto& [text, want] : seqs) EXPECT_EQ(parse_sync_seq(&text), want) << text;
  EXPECT_EQ(parse_sync_seq(nullptr), std::nullopt);
}

TEST(Utf8, LossyReplacesEachBadSequence) {
  EXPECT_EQ(utf8_lossy("ok"), "ok");
  EXPECT_EQ(utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");           // truncated sequence: one replacement
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_EQ(utf8_lossy("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace palvo::http::net
