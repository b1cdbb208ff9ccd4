/*
 * Checks how JSON values are read into typed ones and written back, and how failures are worded.
 * Values go through the readers with a path label, and a helper catches the exception so that its
 * exact message can be compared. Later tests start from whole responses, where the operation name
 * and the HTTP status join the error, and end with the escaping of path segments.
 */
#include "palvo/api/api_codec.h"

#include <gtest/gtest.h>

#include "palvo/testing/time_zone.h"

namespace palvo::app {
namespace {

// Takes the value without looking at the error, so it suits only literals known to be valid JSON.
Json parse(const std::string& text) {
  return palvo::json::parse(text).value();
}

// Runs a read that should fail and returns its message. When nothing is thrown, the placeholder
// text makes the caller's comparison fail visibly. Status 0 is expected because these reads have
// no response behind them.
std::string decode_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(e.status(), 0);
    return e.message();
  }
  return "<no failure>";
}

TEST(ApiCodec, KindsAreCheckedStrictlyWithOneMessageShape) {
  const Json real3 = parse("3.0"), real35 = parse("3.5"), text3 = parse("\"3\""), int3 = parse("3"),
             text_true = parse("\"true\""), object = parse("{\"a\":1}");
  // A number counts as an integer when it has no fraction, so 3.0 reads as 3 while 3.5 is refused
  // below. The other way round, an integer is accepted as a double.
  EXPECT_EQ(dec_int(&real3, "p"), 3);
  EXPECT_EQ(dec_double(&int3, "p"), 3.0);
  // The end of the message shows a text value in quotes but names only the kind of other values. A
  // null pointer is reported as Null.
  struct Case {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {[&] { dec_int(&real35, "Rec.n"); }, "Unexpected server data at Rec.n: expected an integer, got double."},
      {[&] { dec_int(&text3, "Rec.n"); }, "Unexpected server data at Rec.n: expected an integer, got \"3\"."},
      {[&] { dec_bool(&text_true, "Rec.b"); },
       "Unexpected server data at Rec.b: expected true or false, got \"true\"."},
      {[&] { dec_list(&object, "op", dec_string); }, "Unexpected server data at op: expected a list, got Map."},
      {[&] { dec_json_map(nullptr, "me"); }, "Unexpected server data at me: expected an object, got Null."},
      {[&] { dec_string(&int3, "Rec.s"); }, "Unexpected server data at Rec.s: expected a string, got int."},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_message(c.read), c.message);

  // A missing list reads as empty with dec_list and as no value with dec_list_n, which keeps the
  // difference for callers that need it.
  EXPECT_TRUE(dec_list(nullptr, "op", dec_string).empty());
  EXPECT_FALSE(dec_list_n(nullptr, "op", dec_string).has_value());
  const Json list = parse("[\"a\",1]");
  // The path gains [] for a list element and {} for a map value, without saying which element or
  // key failed.
  EXPECT_EQ(decode_message([&] { dec_list(&list, "AllowList.ids", dec_string); }),
            "Unexpected server data at AllowList.ids[]: expected a string, got int.");
  const Json map = parse("{\"a\":\"x\",\"b\":2}");
  EXPECT_EQ(decode_message([&] { dec_map(&map, "MyAuthz.limits", dec_string); }),
            "Unexpected server data at MyAuthz.limits{}: expected a string, got int.");
}

TEST(ApiCodec, LongTextsAreCutAfterSixtyCharacters) {
  // Sixty characters are still shown whole. The sixty-first is replaced by an ellipsis, three
  // bytes in UTF-8, placed inside the closing quote.
  const Json sixty(std::string(60, 'x')), sixty_one(std::string(61, 'x'));
  EXPECT_EQ(decode_shown(&sixty), "\"" + std::string(60, 'x') + "\"");
  EXPECT_EQ(decode_shown(&sixty_one), "\"" + std::string(60, 'x') + "\xE2\x80\xA6\"");
}

TEST(ApiCodec, DateTimesAreReadAsUtcAndWrittenWithZ) {
  const Json z = parse("\"2026-03-05T10:00:00Z\""), offset = parse("\"2026-03-05T12:00:00+02:00\""),
             bare = parse("\"2026-03-05T10:00:00\""), date = parse("\"2026-03-05\""), bad = parse("\"next tuesday\"");
  // 12:00 at two hours ahead of UTC is the same instant as 10:00Z.
  EXPECT_EQ(dec_date_time(&z, "t"), dec_date_time(&offset, "t"));
  {
    // Without a zone designator, a date alone too, the text is a reading of
    // the computer's own clock.
    palvo::testing::ScopedTimeZone tokyo("Asia/Tokyo");
    // Tokyo is nine hours ahead: 10:00 there is 01:00 in UTC, and midnight on the 5th is 15:00 on
    // the 4th.
    EXPECT_EQ(enc_date_time(dec_date_time(&bare, "t")), "2026-03-05T01:00:00.000Z");
    EXPECT_EQ(enc_date_time(dec_date_time(&date, "t")), "2026-03-04T15:00:00.000Z");
  }
  {
    palvo::testing::ScopedTimeZone utc("UTC");
    EXPECT_EQ(dec_date_time(&bare, "t"), dec_date_time(&z, "t"));
  }
  EXPECT_EQ(decode_message([&] { dec_date_time(&bad, "t"); }),
            "Unexpected server data at t: expected a date-time, got \"next tuesday\".");
  const Json micro = parse("\"2026-03-05T10:00:00.123456Z\"");
  // Microseconds are written with six digits when present; otherwise three digits are written,
  // even if they are zeros.
  EXPECT_EQ(enc_date_time(dec_date_time(&micro, "t")), "2026-03-05T10:00:00.123456Z");
  EXPECT_EQ(path_segment(dec_date_time(&z, "t")), "2026-03-05T10%3A00%3A00.000Z");
}

TEST(ApiCodec, FarYearsReadBackAsWrittenOrAreRefused) {
  // Six-digit years (with their sign) are read as far as a calendar date goes;
  // one is written back in the form it reads from, not as a bare number no
  // reader takes.
  const struct {
    const char* text;
    const char* written;  // nullptr: refused
  } cases[] = {
      {"-032767-03-05T10:00:00Z", "-032767-03-05T10:00:00.000Z"},
      {"+010000-01-01T00:00:00Z", "+010000-01-01T00:00:00.000Z"},
      {"+032767-12-31T23:59:59.5Z", "+032767-12-31T23:59:59.500Z"},
      {"+000001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
      // Beyond the years a calendar date holds (they were cut to others: -052026 read as 13510).
      {"-052026-03-05T10:00:00Z", nullptr},
      {"+032768-01-01T00:00:00Z", nullptr},
      {"+999999-12-31T23:59:59Z", nullptr},
  };
  for (const auto& c : cases) {
    const auto t = parse_iso_date_time(c.text);
    if (c.written == nullptr) {
      EXPECT_FALSE(t) << c.text;
      continue;
    }
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(enc_date_time(*t), c.written) << c.text;
    // Compares instants, not texts, because the written form may differ: +000001 comes back as the
    // four-digit 0001.
    EXPECT_EQ(parse_iso_date_time(enc_date_time(*t)), t) << c.text;
  }
}

TEST(ApiModel, ResponsesThatAreNotJsonFailAsDecode) {
  ApiResponse html{200, {}, "<html>oops</html>"};
  try {
    response_json(html, "list_branches");
    FAIL();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "The server answered list_branches with something that is not JSON.");
    // The error keeps the status of the response, here 200, although the body was unusable.
    EXPECT_EQ(e.status(), 200);
  }
  ApiResponse bad_utf8{200, {}, "\"a\xFF\""};
  // The byte FF never occurs in valid UTF-8. Reading as JSON refuses it, while reading as text
  // puts the replacement character in its place.
  EXPECT_THROW(response_json(bad_utf8, "op"), ApiException);
  EXPECT_EQ(response_text(bad_utf8), "\"a\xEF\xBF\xBD\"");

  ApiResponse empty{201, {}, ""};
  try {
    // An empty body arrives as an empty optional and is passed on as a null pointer, so the object
    // reader reports Null under the operation's label.
    decode_response(empty, "me", [](const std::optional<Json>& j) {
      return dec_json_map(j ? &*j : nullptr, "me").members().size();
    });
    FAIL();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "Unexpected server data at me: expected an object, got Null.");
    EXPECT_EQ(e.status(), 201);
    EXPECT_EQ(e.details()->find("operation")->text(), "me");
    EXPECT_EQ(e.details()->find("path")->text(), "me");
  }
}

TEST(ApiModel, PathSegmentsAndExceptionTexts) {
  // Escaping works on UTF-8 bytes, so the slash cannot split the segment and one Arabic letter
  // becomes two escapes.
  EXPECT_EQ(path_segment("a b/c"), "a%20b%2Fc");
  EXPECT_EQ(path_segment("~x_(y)!*'.-"), "~x_(y)!*'.-");
  EXPECT_EQ(path_segment("ج"), "%D8%AC");
  // A segment of dots alone is escaped, or the client would step up the path.
  EXPECT_EQ(path_segment(".."), "%2E%2E");
  EXPECT_EQ(path_segment("."), "%2E");
  EXPECT_EQ(path_segment("..."), "...");
  EXPECT_EQ(path_segment("a.."), "a..");
  EXPECT_EQ(ApiException(401, "TOKEN_EXPIRED", "Session expired").to_string(),
            "ApiException(401 TOKEN_EXPIRED): Session expired");
  // Without a code the brackets hold only the status, with no trailing space.
  EXPECT_EQ(ApiException(401, std::nullopt, "Session expired").to_string(), "ApiException(401): Session expired");
}

}  // namespace
}  // namespace palvo::app
