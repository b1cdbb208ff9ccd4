/*
 * Checks the mapping between the app's requests and the native bridge in both directions. The
 * first tests call the pure converters for calls, headers and failures; the later ones put a
 * CoreTransport over FakeCoreApi, which returns queued replies and exposes a controller for each
 * stream opened. Entry n of streams belongs to controller n, so a test opens a stream first and
 * then plays the native side by adding items or closing the controller. The id given at opening is
 * the one expected again in cancelled.
 */
#include "palvo/app/services/core_transport.h"
#include "palvo/app/state/container.h"

#include "palvo/testing/app/fakes.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::FakeCoreApi;

Json parse(const std::string& text) {
  return palvo::json::parse(text).value();
}

TEST(CoreCall, QueryPairsMethodAndMultipartFields) {
  ApiRequest r;
  // Lower case on purpose: the call must carry GET.
  r.method = "get";
  r.path = "/orders";
  r.query.set("status", {"open", "paid"});
  r.query.set("page", {"2"});
  r.headers.set("X-Palvo-Export", "1");
  auto call = core_call_of(r);
  EXPECT_EQ(call.method, "GET");
  EXPECT_EQ(call.query, (std::vector<port::ApiPair>{{"status", "open"}, {"status", "paid"}, {"page", "2"}}));
  EXPECT_EQ(call.headers, (std::vector<port::ApiPair>{{"X-Palvo-Export", "1"}}));
  EXPECT_FALSE(call.body.has_value());

  r.method = "POST";
  // Each kind of value has its own form rule: the list tags becomes two pairs with the same name,
  // the null note is dropped, 3 and true become plain text, and the nested meta is sent as JSON
  // text.
  r.body = parse(R"({"tags":["a","b"],"note":null,"n":3,"ok":true,"meta":{"k":1}})");
  // Having a file part is what turns the body into form fields, so call.body is empty below
  // although r.body is set.
  r.files = {ApiFilePart{"image", "a.png", "PNG", "image/png"}};
  call = core_call_of(r);
  EXPECT_FALSE(call.body.has_value());
  EXPECT_EQ(call.form,
            (std::vector<port::ApiPair>{{"tags", "a"}, {"tags", "b"}, {"n", "3"}, {"ok", "true"}, {"meta", "{\"k\":1}"}}));
  ASSERT_EQ(call.files.size(), 1u);
  EXPECT_EQ(call.files[0].field_name, "image");

  // The file from above is still attached, so this list has no field names to go under and the
  // conversion throws.
  r.body = parse("[1]");
  try {
    core_call_of(r);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("a multipart body must be a Map"), std::string::npos);
  }
}

TEST(CoreReply, HeadersFoldByLowerCasedName) {
  // Names that differ only in case share one entry, and their values are joined in order of
  // arrival with a comma and a space.
  auto h = fold_headers({{"Set-Cookie", "A"}, {"set-cookie", "B"}, {"Content-Type", "application/json"}});
  EXPECT_EQ(*h.find("set-cookie"), "A, B");
  EXPECT_EQ(*h.find("content-type"), "application/json");
}

TEST(CoreReply, FailuresBecomeApiExceptionsWithTheUsersWords) {
  // Covers the three results a lookup can have: a sentence built from vars, a blank one, and none.
  // The last two must both leave the native message in place.
  RefusalWords words = [](const std::string& code, const Json& vars) -> std::optional<std::string> {
    if (code == "TOO_MANY") return "At most " + vars.find("max")->text();
    if (code == "BLANK") return "  ";
    return std::nullopt;
  };
  const std::string envelope = R"({"error":"x","code":"TOO_MANY","vars":{"max":"5"}})";
  // A failure followed by the status, code and message expected from it. The upstream block
  // arrives with 403 but is reported as 0, like the offline row, while 422 and 409 pass through.
  // TOO_MANY takes max from the envelope and reads At most 5.
  struct Case {
    port::ApiFailure failure;
    int status;
    std::optional<std::string> code;
    std::string message;
  } cases[] = {
      {{0, "OFFLINE", "No network", port::ApiFailureKind::offline, envelope}, 0, "OFFLINE", "No network"},
      {{403, std::nullopt, "Blocked", port::ApiFailureKind::blockedUpstream, std::nullopt}, 0, std::nullopt, "Blocked"},
      {{422, "TOO_MANY", "native", port::ApiFailureKind::validation, envelope}, 422, "TOO_MANY", "At most 5"},
      {{422, "BLANK", "native", port::ApiFailureKind::validation, envelope}, 422, "BLANK", "native"},
      {{409, "OTHER", "native", port::ApiFailureKind::server, "not json"}, 409, "OTHER", "native"},
  };
  for (const auto& c : cases) {
    auto e = api_exception_of(c.failure, words);
    EXPECT_EQ(e.status(), c.status);
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(e.message(), c.message);
  }
  // Details exist only where the body parses: row 4 holds text that is not JSON, row 2 the
  // envelope object.
  EXPECT_FALSE(api_exception_of(cases[4].failure, words).details().has_value());
  EXPECT_TRUE(api_exception_of(cases[2].failure, words).details()->is_object());
}

TEST(CoreTransport, SendsThroughTheBridgeAndMapsTheAnswer) {
  auto api = std::make_shared<FakeCoreApi>();
  CoreTransport t(api, {});
  // Replies are taken in the order queued, so the first send gets the 204 and the second the
  // refusal.
  api->replies.push_back(Future<port::ApiReply>::ready(port::ApiReply{204, {{"X-A", "1"}}, ""}));
  api->replies.push_back(Future<port::ApiReply>::failed_with(
      port::ApiFailure{401, std::nullopt, "expired", port::ApiFailureKind::unauthenticated, std::nullopt}));
  ApiRequest r{"GET", "/orders", {}, std::nullopt, {}, {}};
  auto ok = t.send(r);
  EXPECT_EQ(ok.get().status, 204);
  EXPECT_EQ(*ok.get().headers.find("x-a"), "1");
  auto refused = t.send(r);
  ASSERT_TRUE(refused.has_error());
  EXPECT_EQ(as_api_exception(refused.error())->status(), 401);
}

TEST(CoreTransport, OpenFailsWithTheFirstErrorAndCancelsTheNativeStream) {
  auto api = std::make_shared<FakeCoreApi>();
  CoreTransport t(api, {});
  auto opened = t.open(realtime_request("b1", std::string("41")));
  ASSERT_EQ(api->streams.size(), 1u);
  // Refers into the list of streams, so no other stream may be opened while call and id are in
  // use.
  const auto& [call, id] = api->streams[0];
  EXPECT_EQ(call.path, "/realtime/stream");
  EXPECT_EQ(call.query, (std::vector<port::ApiPair>{{"branch_id", "b1"},
                                                 {"topics", "floor,tickets,bookings,delivery,tills,kitchen"}}));
  EXPECT_EQ(call.headers, (std::vector<port::ApiPair>{{"Last-Event-ID", "41"}}));
  // With 0 as the start position rfind can match only at the beginning, which makes this a prefix
  // test.
  EXPECT_EQ(id.rfind("fdash-", 0), 0u);
  port::ApiStreamItem failed;
  failed.failure = port::ApiFailure{0, std::nullopt, "offline", port::ApiFailureKind::offline, std::nullopt};
  api->controllers[0].add(failed);
  ASSERT_TRUE(opened.has_error());
  EXPECT_EQ(as_api_exception(opened.error())->status(), 0);
  EXPECT_EQ(api->cancelled, std::vector<std::string>{id});
}

TEST(CoreTransport, OpenedStreamDeliversFramesAndCancelsWithTheSameId) {
  auto api = std::make_shared<FakeCoreApi>();
  CoreTransport t(api, {});
  auto opened = t.open(realtime_request("b1", std::nullopt));
  // Without a last event id the header is left out rather than sent empty.
  EXPECT_TRUE(api->streams[0].first.headers.empty());
  port::ApiStreamItem open_item;
  // This item completes the future from open; it carries no event of its own and does not show up
  // among the frames seen below.
  open_item.opened = true;
  api->controllers[0].add(open_item);
  ASSERT_TRUE(opened.has_value());
  std::vector<std::string> seen;
  auto sub = opened.get().listen([&](const RealtimeFrame& f) { seen.push_back(f.to_string()); });
  port::ApiStreamItem frame;
  frame.event = "ticket.created";
  frame.data = "{}";
  frame.id = "7";
  api->controllers[0].add(frame);
  EXPECT_EQ(seen, std::vector<std::string>{"RealtimeFrame(ticket.created, id: 7)"});
  sub.cancel();
  EXPECT_EQ(api->cancelled, std::vector<std::string>{api->streams[0].second});
}

TEST(CoreTransport, AStreamThatEndsBeforeOpeningFailsAndEmptyDataIsNeverEmitted) {
  auto api = std::make_shared<FakeCoreApi>();
  CoreTransport t(api, {});
  auto opened = t.open(realtime_request("b1", std::nullopt));
  // Closing before any opened item must fail the future, or the caller would wait for ever.
  api->controllers[0].close();
  ASSERT_TRUE(opened.has_error());
  EXPECT_EQ(failure_text(opened.error()), "the stream ended before it opened");

  // This is the second stream on the same fake, hence index 1 from here on.
  auto texts = t.stream(ApiRequest{"POST", "/ai/chat/stream", {}, std::nullopt, {}, {}});
  std::vector<std::string> seen;
  bool done = false;
  auto sub = texts.listen([&](const std::string& s) { seen.push_back(s); }, {}, [&] { done = true; });
  // The first item keeps its default empty data and must be skipped, so hello is the only text to
  // reach the listener.
  port::ApiStreamItem empty, data;
  data.data = "hello";
  api->controllers[1].add(empty);
  api->controllers[1].add(data);
  api->controllers[1].close();
  EXPECT_EQ(seen, std::vector<std::string>{"hello"});
  EXPECT_TRUE(done);
  EXPECT_EQ(api->cancelled.back(), api->streams[1].second);  // the end delivered also stops the native side
}

}  // namespace
}  // namespace palvo::app
