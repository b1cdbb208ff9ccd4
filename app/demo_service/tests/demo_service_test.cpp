// The demo service over real HTTP on 127.0.0.1: sign-in, bad input, the body
// cap, realtime events with ids, resumption and heartbeats, and streamed
// answers sent frame by frame.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

namespace palvo::app::mock {
namespace {

DemoServiceOptions options() {
  DemoServiceOptions o;
  o.port = 0;
  o.heartbeat = std::chrono::milliseconds(100);
  return o;
}

std::string login(httplib::Client& c, const std::string& email, const std::string& code, int* status = nullptr) {
  Json body = Json::object();
  body.add("email", email);
  body.add("password", code);
  auto res = c.Post("/auth/login", json::write(body), "application/json");
  if (status) *status = res ? res->status : 0;
  if (!res || res->status != 200) return "";
  return json::parse(res->body).value().find("token")->text();
}

std::string error_of(const httplib::Result& res) {
  auto parsed = json::parse(res->body);
  return parsed.ok() ? text_of(parsed.value(), "error").value_or("") : "<not json: " + res->body + ">";
}

TEST(DemoService, SignInAndBadInput) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  EXPECT_TRUE(std::regex_match(service.access_code(), std::regex("[a-z2-9]{4}-[a-z2-9]{4}-[a-z2-9]{4}")));
  EXPECT_NE(service.access_code(), DemoService::make_access_code());
  httplib::Client c(service.base_url());

  struct Case {
    std::string body;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {R"({"email":"mona@nile-roasters.example","password":"wrong-code"})", 401, "Invalid email or password"},
      {R"({"email":"nobody@example.com","password":")" + service.access_code() + R"("})", 401,
       "Invalid email or password"},
      {R"({"email":"mona@nile-roasters.example"})", 422, "Json deserialize error: missing field"},
      {R"({"email":)", 400, nullptr},
      {R"({"email":"a","email":"b","password":"c"})", 400, nullptr},
  };
  for (const auto& cs : cases) {
    auto res = c.Post("/auth/login", cs.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, cs.status) << cs.body;
    if (cs.error) {
      EXPECT_EQ(error_of(res), cs.error) << cs.body;
    } else {
      EXPECT_EQ(error_of(res).rfind("Bad request: Json deserialize error: ", 0), 0u) << error_of(res);
    }
  }

  auto anonymous = c.Get("/auth/me");
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 401);
  c.set_bearer_token_auth("made-up-token");
  EXPECT_EQ(c.Get("/auth/me")->status, 401);

  const std::string token = login(c, "KARIM@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());
  c.set_bearer_token_auth(token);
  const Json me = json::parse(c.Get("/auth/me")->body).value();
  EXPECT_EQ(me.find("user")->find("id")->text(), SeedIds::manager());
  EXPECT_EQ(me.find("user")->find("role")->text(), "branch_manager");
  EXPECT_EQ(me.find("currency_code")->text(), "EGP");
  const Json authz = json::parse(c.Get("/authz/me")->body).value();
  EXPECT_EQ(authz.find("capabilities")->items().size(), 102u);
  // Kept to Zamalek, the manager holds no key over every branch, and says so:
  // without the list the screens read every key as held everywhere.
  ASSERT_TRUE(authz.find("everywhere") && authz.find("everywhere")->is_array());
  EXPECT_TRUE(authz.find("everywhere")->items().empty());
  EXPECT_EQ(c.Get(("/authz/me?branch_id=" + SeedIds::maadi()).c_str())->status, 403);
  const Json branches = json::parse(c.Get("/branches")->body).value();
  ASSERT_EQ(branches.items().size(), 1u);
  EXPECT_EQ(branches.items()[0].find("id")->text(), SeedIds::zamalek());
  EXPECT_EQ(c.Get(("/orgs/" + SeedIds::bakehouse_org()).c_str())->status, 403);
  EXPECT_EQ(c.Get(("/orgs/" + SeedIds::cafe_org()).c_str())->status, 200);

  auto unknown = c.Get("/no/such/route");
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(error_of(unknown), "Not found: No route for GET /no/such/route");
  auto malformed = c.Patch("/orgs/x", "{not json", "application/json");
  EXPECT_EQ(malformed->status, 400);

  // Bodies over the cap are refused before any dispatch, in the API's error shape.
  auto huge = c.Post("/orgs", std::string(8 * 1024 * 1024 + 1, ' '), "application/json");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
  EXPECT_EQ(error_of(huge), "Payload too large: the request body is over the limit");
  // The service answers on loopback only.
  EXPECT_EQ(service.base_url().rfind("http://127.0.0.1:", 0), 0u);
}

// The public links page is the business's page for its customers: read with
// no sign-in, or with a token that is no longer good, as a signed-in person
// reads it; every other route, its own settings and a write to its path among
// them, still asks for a sign-in.
TEST(DemoService, ThePublicLinksPageIsReadWithoutASignIn) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string page = "/public/orgs/links?org_id=" + SeedIds::cafe_org();
  auto anonymous = c.Get(page.c_str());
  ASSERT_TRUE(anonymous);
  ASSERT_EQ(anonymous->status, 200) << anonymous->body;
  const Json read = json::parse(anonymous->body).value();
  EXPECT_EQ(read.find("brand")->find("org_id")->text(), SeedIds::cafe_org());
  EXPECT_FALSE(read.find("items")->items().empty());
  auto unknown = c.Get("/public/orgs/links?org_id=no-such-shop");
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(error_of(unknown), "Not found: No shop at that address");

  for (const std::string& closed : {"/orgs/" + SeedIds::cafe_org() + "/links-page", "/orgs/" + SeedIds::cafe_org()}) {
    auto refused = c.Get(closed.c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401) << closed;
    EXPECT_EQ(error_of(refused), "Unauthorized: sign in first") << closed;
  }
  auto write = c.Put(page.c_str(), "{}", "application/json");
  EXPECT_EQ(write->status, 401);

  c.set_bearer_token_auth("made-up-token");
  auto stale = c.Get(page.c_str());
  EXPECT_EQ(stale->status, 200);
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());
  c.set_bearer_token_auth(token);
  auto signed_in = c.Get(page.c_str());
  ASSERT_EQ(signed_in->status, 200);
  EXPECT_EQ(signed_in->body, anonymous->body);
}

// A body is read as JSON only when it says so: JSON sent as text/plain (or
// with no type at all) is refused and changes nothing, the sign-in too; the
// JSON types are taken whatever their parameters and letter case.
TEST(DemoService, OnlyABodyThatSaysItIsJsonIsReadAsJson) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string sign_in = R"({"email":"mona@nile-roasters.example","password":")" + service.access_code() + R"("})";
  struct Case {
    std::optional<std::string> type;  // none: no Content-Type header at all
    bool read;
  };
  const std::vector<Case> cases = {
      {"text/plain", false},
      {"text/plain; charset=utf-8", false},
      {"application/x-www-form-urlencoded", false},
      {std::nullopt, false},
      {"application/json", true},
      {"Application/JSON; charset=UTF-8", true},
      {"application/merge-patch+json", true},
  };
  const auto send = [&](const std::string& method, const std::string& path, const std::string& body,
                        const std::optional<std::string>& type, const std::string& token) {
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.body = body;
    if (type) req.set_header("Content-Type", *type);
    if (!token.empty()) req.set_header("Authorization", "Bearer " + token);
    return c.send(req);
  };
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());
  const auto staff = [&] {
    auto got = send("GET", "/staff/employees", "", std::nullopt, token);
    return got && got->status == 200 ? json::parse(got->body).value().items().size() : size_t{0};
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.type.value_or("(no type)"));
    auto signed_in = send("POST", "/auth/login", sign_in, cs.type, "");
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->status, cs.read ? 200 : 415);
    const size_t before = staff();
    ASSERT_GT(before, 0u);
    auto added = send("POST", "/staff/employees",
                      R"({"app_access":false,"branch_ids":[")" + SeedIds::zamalek() + R"("],"name":"Sent as )" +
                          cs.type.value_or("none") + R"("})",
                      cs.type, token);
    ASSERT_TRUE(added);
    if (cs.read) {
      EXPECT_EQ(added->status, 201) << added->body;
      EXPECT_EQ(staff(), before + 1);
    } else {
      EXPECT_EQ(added->status, 415);
      EXPECT_EQ(error_of(added), "Unsupported media type: Expected request with `Content-Type: application/json`");
      EXPECT_EQ(staff(), before);
    }
  }
}

// Reads server-sent events until `enough` says so; returns the raw text.
std::string read_events(const std::string& base, const std::string& token, const std::string& query,
                        const std::string& last_id, const std::function<bool(const std::string&)>& enough,
                        const std::function<void()>& on_connected = {}) {
  httplib::Client c(base);
  c.set_read_timeout(5, 0);
  httplib::Headers headers = {{"Authorization", "Bearer " + token}};
  if (!last_id.empty()) headers.emplace("Last-Event-ID", last_id);
  std::string text;
  bool told = false;
  c.Get(("/realtime/stream?" + query).c_str(), headers, [&](const char* data, size_t n) {
    text.append(data, n);
    if (!told && text.find(": connected") != std::string::npos) {
      told = true;
      if (on_connected) on_connected();
    }
    return !enough(text);
  });
  return text;
}

std::vector<std::string> ids_in(const std::string& text) {
  std::vector<std::string> ids;
  std::regex id("id: (\\d+)\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it) {
    ids.push_back((*it)[1].str());
  }
  return ids;
}

TEST(DemoService, RealtimeEventsResumeAndBeat) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  const std::string query = "branch_id=" + SeedIds::zamalek() + "&topics=floor,tickets,bookings,delivery,tills,kitchen";
  const std::string channel = MockServer::realtime_channel(SeedIds::zamalek());
  auto publish = [&](const std::string& version) {
    service.with_server([&](MockServer& s) {
      s.publish(channel, R"({"event":"branch.plan_changed","data":{"branch_id":")" + SeedIds::zamalek() +
                             R"(","version":)" + version + "}}");
      s.publish(MockServer::realtime_channel(SeedIds::maadi()), R"({"event":"elsewhere","data":{}})");
    });
  };

  const std::string first = read_events(
      service.base_url(), token, query, "",
      [](const std::string& t) { return ids_in(t).size() >= 2; },
      [&] {
        publish("1");
        publish("2");
      });
  const auto ids = ids_in(first);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(first.find("event: branch.plan_changed\ndata: {\"branch_id\":\"" + SeedIds::zamalek() + "\",\"version\":1}"),
            std::string::npos);
  EXPECT_EQ(first.find("elsewhere"), std::string::npos) << "another branch's channel stays out";

  // Published while nobody listened; a stream that resumes after the first event gets the rest.
  publish("3");
  const std::string resumed = read_events(service.base_url(), token, query, ids[0],
                                          [](const std::string& t) { return ids_in(t).size() >= 2; });
  const auto again = ids_in(resumed);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0], ids[1]);
  EXPECT_NE(resumed.find("\"version\":3"), std::string::npos);

  const std::string quiet = read_events(service.base_url(), token, query, "",
                                        [](const std::string& t) { return t.find(": heartbeat") != std::string::npos; });
  EXPECT_NE(quiet.find(": heartbeat\n\n"), std::string::npos);

  // A persona pinned elsewhere cannot open another branch's stream.
  const std::string laila = login(c, "laila@nile-roasters.example", service.access_code());
  httplib::Client other(service.base_url());
  other.set_bearer_token_auth(laila);
  auto refused = other.Get(("/realtime/stream?" + query).c_str());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  service.stop();
}

// A streamed answer goes out frame by frame: the stream makes its second frame
// only once the client holds the first (here it waits to see that), and the
// chat's answer arrives as one event per frame, its turn stored.
TEST(DemoService, AStreamedAnswerGoesOutFrameByFrame) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());

  struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    bool client_has_first = false;
    bool first_was_out_before_second = false;
  };
  auto seen = std::make_shared<Seen>();
  service.with_server([seen](MockServer& s) {
    s.on_stream("POST", "/test/paced", [seen](MockRequest&) {
      StreamController<std::string> out;
      out.set_on_listen([out, seen] {
        out.add(R"({"event":"first"})");
        {
          std::unique_lock lock(seen->mutex);
          seen->first_was_out_before_second =
              seen->changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen->client_has_first; });
        }
        out.add(R"({"event":"second"})");
        out.close();
      });
      return out.stream();
    });
  });
  const auto post_stream = [&](const std::string& path, const std::string& body) {
    httplib::Request req;
    req.method = "POST";
    req.path = path;
    req.body = body;
    req.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
    auto text = std::make_shared<std::string>();
    req.content_receiver = [text, seen](const char* data, size_t n, uint64_t, uint64_t) {
      text->append(data, n);
      if (text->find(R"("first")") != std::string::npos) {
        std::lock_guard lock(seen->mutex);
        seen->client_has_first = true;
        seen->changed.notify_all();
      }
      return true;
    };
    httplib::Client client(service.base_url());
    client.set_read_timeout(30, 0);
    const auto res = client.send(req);
    EXPECT_TRUE(res);
    if (res) {
      EXPECT_EQ(res->status, 200);
    }
    return *text;
  };

  const std::string paced = post_stream("/test/paced", "{}");
  EXPECT_TRUE(seen->first_was_out_before_second);
  EXPECT_EQ(paced, "data: {\"event\":\"first\"}\n\ndata: {\"event\":\"second\"}\n\n");

  const std::string chat = post_stream("/ai/chat/stream", R"({"question":"sales today","locale":"en"})");
  std::vector<std::string> events;
  std::string id;
  for (size_t at = chat.find("data: "); at != std::string::npos; at = chat.find("data: ", at + 1)) {
    const Json frame = json::parse(chat.substr(at + 6, chat.find("\n\n", at) - at - 6)).value();
    events.push_back(text_of(frame, "event").value_or(""));
    if (const Json* response = frame.find("response")) id = text_of(*response, "conversation_id").value_or("");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"started", "thinking", "querying", "result", "answer"}));
  c.set_bearer_token_auth(token);
  const auto stored = c.Get(("/ai/conversations/" + id).c_str());
  ASSERT_TRUE(stored);
  EXPECT_EQ(int_of(json::parse(stored->body).value(), "turn_count"), 1);
  service.stop();
}

// A client that leaves in the middle of a planned answer stops it: the frames
// after its departure are never made, the answer is not finished, and no
// conversation or turn is stored. The answer is held before the named frame
// until the client has closed its connection.
TEST(DemoService, AClientThatLeavesMidAnswerStopsItAndNothingIsStored) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());
  c.set_bearer_token_auth(token);
  const auto conversations = [&] {
    const auto res = c.Get("/ai/conversations?limit=100");
    return res && res->status == 200 ? json::parse(res->body).value().find("conversations")->items().size() : size_t{0};
  };
  const size_t before = conversations();
  ASSERT_GT(before, 0u);

  struct Case {
    const char* leaves_after;  // the last frame the client reads
    const char* held_before;   // where the answer waits for the client to go
  };
  for (const Case& k : {Case{"started", "thinking"}, Case{"querying", "result"}}) {
    struct Gate {
      std::mutex mutex;
      std::condition_variable changed;
      bool client_left = false, held = false;
    };
    auto gate = std::make_shared<Gate>();
    const std::string held_before = k.held_before;
    const auto counts = [&] {
      return service.with_server([](MockServer& s) {
        const auto* script = talira_script(s);
        return std::pair{script->completed(), script->aborted()};
      });
    };
    const auto [completed, aborted] = counts();
    service.with_server([gate, held_before](MockServer& s) {
      talira_script(s)->add_live_stream([gate, held_before](const std::string& event) {
        if (event != held_before) return;
        std::unique_lock lock(gate->mutex);
        gate->held = gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->client_left; });
      });
    });
    {
      httplib::Client client(service.base_url());
      client.set_read_timeout(30, 0);
      httplib::Request req;
      req.method = "POST";
      req.path = "/ai/chat/stream";
      req.body = R"({"question":"sales today","locale":"en"})";
      req.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
      std::string text;
      const std::string last = std::string("\"event\":\"") + k.leaves_after + "\"";
      req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
        text.append(data, n);
        return text.find(last) == std::string::npos;
      };
      client.send(req);
      EXPECT_NE(text.find(last), std::string::npos) << k.leaves_after;
      EXPECT_EQ(text.find("\"answer\""), std::string::npos) << k.leaves_after;
    }
    {
      std::lock_guard lock(gate->mutex);
      gate->client_left = true;
    }
    gate->changed.notify_all();
    // The answer goes on from where it was held, finds its client gone and stops.
    auto now = counts();
    for (int turns = 0; now.second == aborted && turns < 1000000; ++turns) {
      std::this_thread::yield();
      now = counts();
    }
    EXPECT_TRUE(gate->held) << k.leaves_after;
    EXPECT_EQ(now.second, aborted + 1) << k.leaves_after;
    EXPECT_EQ(now.first, completed) << k.leaves_after;
    EXPECT_EQ(conversations(), before) << k.leaves_after;
  }
  service.stop();
}

// Time goes on while the service runs: at 12:20 in Cairo a 90-minute slot
// that began at 10:30 has ended and a booking for it is refused; an hour
// later the 11:00 one has too.
TEST(DemoService, NowFollowsTheClockWhileItRuns) {
  // Microseconds since the epoch, read on the service's threads.
  std::atomic<int64_t> now_us{0};
  auto at = [](const char* iso) { return parse_iso(iso)->time_since_epoch().count(); };
  now_us = at("2026-10-08T09:20:00Z");  // 12:20 in Cairo (summer time, UTC+3)
  DemoServiceOptions o = options();
  o.clock = [&now_us] { return Instant(std::chrono::microseconds(now_us.load())); };
  DemoService service(o);
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  auto offered = [&](const std::string& start) {
    auto res = c.Get(("/bookings/availability?branch_id=" + SeedIds::heliopolis() + "&date=2026-10-08&party_size=2").c_str());
    EXPECT_TRUE(res && res->status == 200);
    if (!res || res->status != 200) return false;
    const Json answer = json::parse(res->body).value();
    for (const Json& slot : answer.find("slots")->items()) {
      if (text_of(slot, "starts_at") == std::optional<std::string>(start)) return slot.find("available")->as_bool();
    }
    ADD_FAILURE() << "no slot at " << start;
    return false;
  };
  EXPECT_FALSE(offered("2026-10-08T07:30:00.000Z"));  // 10:30, ended at 12:00
  EXPECT_TRUE(offered("2026-10-08T08:00:00.000Z"));   // 11:00, until 12:30

  Json booking = Json::object();
  booking.add("branch_id", SeedIds::heliopolis());
  booking.add("guest_name", "Salma");
  booking.add("guest_phone", "01012345678");
  booking.add("party_size", 2);
  booking.add("starts_at", "2026-10-08T07:30:00.000Z");
  auto late = c.Post("/bookings", json::write(booking), "application/json");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 400);
  EXPECT_EQ(error_of(late), "That time has already passed");

  now_us = at("2026-10-08T10:20:00Z");  // 13:20 in Cairo
  EXPECT_FALSE(offered("2026-10-08T08:00:00.000Z"));
  EXPECT_TRUE(offered("2026-10-08T09:00:00.000Z"));  // 12:00, until 13:30
  service.stop();
}

// The dashboard summary and the time series send their period as the
// native core writes it, the date, the time and the offset apart
// ("2026-10-01 00:00:00 +03:00", its space and plus sign encoded): each report
// reads it as the same instants as the ISO form.
TEST(DemoService, TheReportsReadThePeriodAsTheCoreSendsIt) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_url_encode(false);  // the targets below go out as the core writes them
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  const std::string bound = "from=2026-10-01+00%3A00%3A00+%2B03%3A00&to=2026-10-08+10%3A00%3A00.5+%2B03%3A00";
  const std::string iso_form = "from=2026-09-30T21%3A00%3A00Z&to=2026-10-08T07%3A00%3A00.500Z";
  for (const std::string& path : std::vector<std::string>{"/reports/branches/" + SeedIds::zamalek() + "/sales?limit=10&",
                                 "/reports/orgs/" + SeedIds::cafe_org() + "/comparison?",
                                 "/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries?granularity=daily&"}) {
    SCOPED_TRACE(path);
    auto as_sent = c.Get((path + bound).c_str());
    ASSERT_TRUE(as_sent);
    ASSERT_EQ(as_sent->status, 200) << error_of(as_sent);
    auto as_iso = c.Get((path + iso_form).c_str());
    ASSERT_TRUE(as_iso && as_iso->status == 200);
    EXPECT_EQ(as_sent->body, as_iso->body);
    auto whole = c.Get((path.substr(0, path.size() - 1)).c_str());
    ASSERT_TRUE(whole && whole->status == 200);
    EXPECT_NE(as_sent->body, whole->body) << "the period bounds the report";
  }
  auto unreadable = c.Get(("/reports/orgs/" + SeedIds::cafe_org() + "/comparison?from=2026-10-01+%2B03%3A00").c_str());
  ASSERT_TRUE(unreadable);
  EXPECT_EQ(unreadable->status, 400);
  service.stop();
}

// A client other than the program is held to what the program's fields
// take: a name holding a NUL, a bell or a right-to-left override (an item's,
// a customer's, an ingredient's, an employee's), an item without a name and a
// price below nothing are refused with the words the program's tables give
// them, and nothing is stored.
TEST(DemoService, AnotherClientIsHeldToWhatTheFieldsTake) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  const auto items = [&] {
    auto res = c.Get(("/menu-items?org_id=" + SeedIds::cafe_org()).c_str());
    EXPECT_TRUE(res && res->status == 200);
    return res ? json::parse(res->body).value().items().size() : 0u;
  };
  const size_t before = items();
  const std::string item = R"({"org_id":")" + SeedIds::cafe_org() + R"(","base_price":)";
  const struct {
    const char* what;
    std::string path, body, code;
  } cases[] = {
      {"a NUL in an item's name", "/menu-items", item + R"(2500,"name":"Tea\u0000"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"a bell in an item's name", "/menu-items", item + R"(2500,"name":"Tea\u0007"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"a bell in a customer's name", "/customers", R"({"name":"Salma\u0007"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"a price below nothing", "/menu-items", item + R"(-5,"name":"Tea"})", "PRICE_NEGATIVE"},
      {"an item named with blanks", "/menu-items", item + R"(2500,"name":"  "})", "NAME_REQUIRED"},
      {"an item with no name", "/menu-items", item + R"(2500,"name":""})", "NAME_REQUIRED"},
      {"an override in an item's name", "/menu-items", item + R"(2500,"name":"\u202eaeT"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"an override in a customer's name", "/customers", R"({"name":"\u202eamlaS"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"a bell in an ingredient's name", "/inventory/orgs/" + SeedIds::cafe_org() + "/catalog",
       R"({"name":"Milk\u0007","unit":"l"})", "TEXT_HAS_CONTROL_CHARACTERS"},
      {"a bell in an employee's name", "/staff/employees", R"({"name":"Omar\u0007"})", "TEXT_HAS_CONTROL_CHARACTERS"},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    auto res = c.Post(cs.path.c_str(), cs.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422) << res->body;
    EXPECT_EQ(text_of(json::parse(res->body).value(), "code"), std::optional<std::string>(cs.code)) << res->body;
  }
  EXPECT_EQ(items(), before);
  // A price is kept in whole piastres, a fraction cut toward zero.
  auto whole = c.Post("/menu-items", item + R"(12.5,"name":"Tea"})", "application/json");
  ASSERT_TRUE(whole && whole->status == 201);
  EXPECT_EQ(int_of(json::parse(whole->body).value(), "base_price"), 12);
  auto made = c.Post("/menu-items", item + R"(2500,"name":"Tea"})", "application/json");
  ASSERT_TRUE(made && made->status == 201);
  const std::string id = text_of(json::parse(made->body).value(), "id").value_or("");
  for (const char* patch : {R"({"base_price":-5})", R"({"name":" "})"}) {
    auto refused = c.Patch(("/menu-items/" + id).c_str(), patch, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422) << patch;
  }
  auto kept = c.Get(("/menu-items/" + id).c_str());
  ASSERT_TRUE(kept && kept->status == 200);
  EXPECT_EQ(int_of(json::parse(kept->body).value(), "base_price"), 2500);
  EXPECT_EQ(text_of(json::parse(kept->body).value(), "name"), "Tea");
  service.stop();
}

// Every text of every write is held to the one rule of plain text, whatever
// area takes it: a device's label with a bell, an activation code's with an
// escape, a links page's tagline with a bell and a link titled with a
// right-to-left override, a request's title and reason, a name with a tab, a
// line separator, a byte order mark or a zero-width space: each is refused in
// words naming its member, and nothing is stored. Arabic and an emoji made
// with the joiner are stored as sent, and a note keeps its lines.
TEST(DemoService, EveryTextOfAWriteIsHeldToTheOneRuleOfPlainText) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  const auto everything = [&] {
    return service.with_server([](MockServer& s) {
      std::string all;
      for (const std::string& name : s.db().table_names()) {
        all += name + ":";
        for (const Json& row : s.db().table(name).view()) all += json::write(row);
      }
      return all;
    });
  };
  const std::string device = service.with_server([](MockServer& s) {
    return text_of(s.db().table("devices").view().front(), "id").value_or("");
  });
  ASSERT_FALSE(device.empty());
  const std::string links = "/orgs/" + SeedIds::cafe_org() + "/links-page";
  const std::string link = R"({"kind":"custom","visible":true,"url":"https://nile-roasters.example/menu","title_en":")";
  const std::string request = R"({"kind":"excuse","on_date":"2027-01-05",)";
  const struct {
    const char* what;
    const char* method;
    std::string path, body;
    const char* member;
  } cases[] = {
      {"a bell in a device's label", "PATCH", "/devices/" + device, R"({"label":"Till 2\u0007"})", "label"},
      {"an escape in an activation code's label", "POST", "/devices/activation-codes",
       R"({"branch_id":")" + SeedIds::zamalek() + R"(","label":"Bar\u001b[2J"})", "label"},
      {"a bell in a tagline", "PUT", links, R"({"items":[],"tagline_en":"Fresh every day\u0007"})", "tagline_en"},
      {"an override in a link's title", "PUT", links, R"({"items":[)" + link + R"(\u202eunem"}]})", "title_en"},
      {"a bell in a request's title", "POST", "/staff/requests", request + R"("title":"Dentist\u0007"})", "title"},
      {"an escape in a request's reason", "POST", "/staff/requests", request + R"("reason":"Ill\u001b[0m"})", "reason"},
      {"a tab in a name", "POST", "/customers", R"({"name":"Salma\tAli"})", "name"},
      {"a line separator in a name", "POST", "/customers", R"({"name":"Salma\u2028Ali"})", "name"},
      {"a byte order mark in a name", "POST", "/customers", R"({"name":"\ufeffSalma"})", "name"},
      {"a zero-width space in a name", "POST", "/customers", R"({"name":"Sal\u200bma"})", "name"},
      {"a bell in the chat's question, streamed", "POST", "/ai/chat/stream", R"({"locale":"en","question":"Sales?\u0007"})",
       "question"},
  };
  const std::string before = everything();
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    httplib::Request req;
    req.method = cs.method;
    req.path = cs.path;
    req.body = cs.body;
    req.set_header("Content-Type", "application/json");
    auto res = c.send(req);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422) << res->body;
    const Json refusal = json::parse(res->body).value();
    EXPECT_EQ(text_of(refusal, "code"), std::optional<std::string>("TEXT_HAS_CONTROL_CHARACTERS"));
    EXPECT_EQ(text_of(*refusal.find("vars"), "field"), std::optional<std::string>(cs.member));
    EXPECT_EQ(error_of(res), "`" + std::string(cs.member) + "` holds a control character, which cannot be saved");
  }
  EXPECT_TRUE(everything() == before) << "a refused write stored something";

  // What a box keeps is stored as it was sent.
  const std::string name = "سلمى \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8d\xb3";  // a woman cook: two emoji and a joiner
  const std::string notes = "Oat milk\nno sugar\tplease";
  Json customer = Json::object();
  customer.add("name", name);
  customer.add("notes", notes);
  auto made = c.Post("/customers", json::write(customer), "application/json");
  ASSERT_TRUE(made);
  ASSERT_EQ(made->status, 201) << made->body;
  const Json answer = json::parse(made->body).value();
  const std::string id = text_of(answer.find("customer") ? *answer.find("customer") : answer, "id").value_or("");
  auto read = c.Get(("/customers/" + id).c_str());
  ASSERT_TRUE(read && read->status == 200) << id;
  const Json detail = json::parse(read->body).value();
  ASSERT_TRUE(detail.find("customer"));
  EXPECT_EQ(text_of(*detail.find("customer"), "name"), name);
  EXPECT_EQ(text_of(*detail.find("customer"), "notes"), notes);
  Json page = Json::object();
  page.add("items", Json::array());
  page.add("tagline_ar", "قهوة \xe2\x98\x95 كل يوم \xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x8d\xb3");
  ASSERT_EQ(c.Put(links.c_str(), json::write(page), "application/json")->status, 200);
  auto shown = c.Get(("/public/orgs/links?org_id=" + SeedIds::cafe_org()).c_str());
  ASSERT_TRUE(shown && shown->status == 200);
  EXPECT_EQ(text_of(json::parse(shown->body).value(), "tagline_ar"), text_of(page, "tagline_ar"));
  service.stop();
}

// The writes it was asked for are kept only while asked to, with their body
// and the status answered; reads are not, and a take empties the log.
TEST(DemoService, KeepsTheWritesItTookWhileAsked) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  const std::string body = R"({"branch_id":")" + SeedIds::heliopolis() +
                           R"(","guest_name":"Salma","guest_phone":"01012345678","party_size":7.5})";
  auto post = [&] {
    auto res = c.Post("/bookings", body, "application/json");
    return res ? res->status : 0;
  };
  const int before = post();
  EXPECT_TRUE(service.take_writes().empty());

  service.keep_writes(true);
  ASSERT_TRUE(c.Get("/me"));
  EXPECT_EQ(post(), before);
  const auto kept = service.take_writes();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].method, "POST");
  EXPECT_EQ(kept[0].path, "/bookings");
  EXPECT_EQ(kept[0].status, before);
  ASSERT_NE(kept[0].body.find("party_size"), nullptr);
  EXPECT_EQ(kept[0].body.find("party_size")->as_double(), 7.5);
  EXPECT_TRUE(service.take_writes().empty());

  service.keep_writes(false);
  post();
  EXPECT_TRUE(service.take_writes().empty());
  service.stop();
}

// The answers it sent are kept only while asked to: a read's path, its
// query as asked and the body sent, not a refused read's nor a write's, and
// a take empties the log.
TEST(DemoService, KeepsTheAnswersItSentWhileAsked) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  c.set_bearer_token_auth(login(c, "mona@nile-roasters.example", service.access_code()));
  const std::string discounts = "/discounts?org_id=" + SeedIds::cafe_org();
  ASSERT_TRUE(c.Get(discounts.c_str()));
  EXPECT_TRUE(service.take_answers().empty());

  service.keep_answers(true);
  auto listed = c.Get(discounts.c_str());
  ASSERT_TRUE(listed && listed->status == 200) << (listed ? listed->status : 0);
  auto branches = c.Get(("/branches?org_id=" + SeedIds::cafe_org()).c_str());
  ASSERT_TRUE(branches && branches->status == 200);
  auto missing = c.Get("/orders/00000000-0000-4000-8000-00000000dead");
  ASSERT_TRUE(missing && missing->status == 404);
  ASSERT_TRUE(c.Post("/bookings", "{}", "application/json"));
  const auto kept = service.take_answers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].path, "/discounts");
  EXPECT_EQ(kept[0].query, "org_id=" + SeedIds::cafe_org());
  EXPECT_EQ(kept[0].body, listed->body);
  EXPECT_EQ(kept[1].path, "/branches");
  EXPECT_EQ(kept[1].query, "org_id=" + SeedIds::cafe_org());
  EXPECT_EQ(kept[1].body, branches->body);
  EXPECT_TRUE(service.take_answers().empty());

  service.keep_answers(false);
  ASSERT_TRUE(c.Get(discounts.c_str()));
  EXPECT_TRUE(service.take_answers().empty());
  service.stop();
}

// Sends `head` and then the body `send_body` writes on a connection of its
// own, and gives back all the service answered until it closed. (The
// connection is not half closed: the service takes that for a client gone.)
std::string raw_exchange(int port, const std::string& head, const std::function<bool(int fd)>& send_body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
    send_body(fd);
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return answer;
}

// Every body is held to the limit however it is framed: with a length,
// chunked, or running to the connection's end. One over the limit is refused
// in the API's error shape and nothing of it is stored; one within it is
// taken whatever its framing.
TEST(DemoService, EveryBodyIsHeldToTheLimitHoweverItIsSent) {
  DemoServiceOptions o = options();
  o.max_body_bytes = 256 * 1024;
  DemoService service(o);
  ASSERT_TRUE(service.start());
  httplib::Client c(service.base_url());
  const std::string token = login(c, "mona@nile-roasters.example", service.access_code());
  ASSERT_FALSE(token.empty());
  c.set_bearer_token_auth(token);
  const auto items_named = [&](const std::string& name) {
    return service.with_server([&](MockServer& s) {
      size_t n = 0;
      for (const auto& row : s.db().table("menu_items").view()) n += text_of(row, "name") == name ? 1 : 0;
      return n;
    });
  };
  // A new item's body, filled out to `size` bytes with blanks after it.
  const auto item_body = [](const std::string& name, size_t size) {
    Json body = Json::object();
    body.add("org_id", SeedIds::cafe_org());
    body.add("name", name);
    body.add("base_price", 1000);
    std::string text = json::write(body);
    if (size > text.size()) text.append(size - text.size(), ' ');
    return text;
  };
  enum class Framing { length, chunked, to_the_end };
  const auto post = [&](Framing framing, const std::string& body) -> int {
    if (framing == Framing::length) {
      auto res = c.Post("/menu-items", body, "application/json");
      return res ? res->status : 0;
    }
    // Written by hand, chunked too: a client library stops at the first write
    // the service no longer reads (it refuses as soon as the body passes the
    // limit) and never reads the answer it was sent.
    const bool chunked = framing == Framing::chunked;
    const std::string head = "POST /menu-items HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                             "\r\nContent-Type: application/json\r\n" +
                             (chunked ? "Transfer-Encoding: chunked\r\n" : "") + "Connection: close\r\n\r\n";
    const auto send_all = [](int fd, const std::string& bytes) {
      for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
      }
      return true;
    };
    const std::string answer = raw_exchange(service.port(), head, [&](int fd) {
      for (size_t at = 0; at < body.size(); at += 16 * 1024) {
        const std::string piece = body.substr(at, 16 * 1024);
        char size[16];
        const size_t digits = static_cast<size_t>(std::to_chars(size, size + sizeof size, piece.size(), 16).ptr - size);
        if (!send_all(fd, chunked ? std::string(size, digits) + "\r\n" + piece + "\r\n" : piece)) return false;
      }
      return !chunked || send_all(fd, "0\r\n\r\n");
    });
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(answer.substr(9, 3));
  };
  struct Case {
    Framing framing;
    const char* name;
    // A request without a length or chunks has no body of its own to take
    // (a client never sends one so); it is only held to the limit.
    bool taken_within;
  };
  for (const Case k : {Case{Framing::length, "Sized", true}, Case{Framing::chunked, "Chunked", true},
                       Case{Framing::to_the_end, "Unframed", false}}) {
    // A fortieth of the limit over it, and well within it.
    const std::string over_name = std::string(k.name) + " over";
    EXPECT_EQ(post(k.framing, item_body(over_name, o.max_body_bytes * 41 / 40)), 413) << k.name;
    EXPECT_EQ(items_named(over_name), 0u) << k.name;
    if (!k.taken_within) continue;
    const std::string within_name = std::string(k.name) + " within";
    EXPECT_EQ(post(k.framing, item_body(within_name, 4 * 1024)), 201) << k.name;
    EXPECT_EQ(items_named(within_name), 1u) << k.name;
  }
  // A method that takes no body refuses one that does not say its length,
  // before reading any of it.
  const std::string head = "GET /menu-items HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                           "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  const std::string chunk(16 * 1024, ' ');
  const std::string answer = raw_exchange(service.port(), head, [&](int fd) {
    char size_line[32];
    const int n = std::snprintf(size_line, sizeof size_line, "%zx\r\n", chunk.size());
    for (size_t sent = 0; sent <= o.max_body_bytes; sent += chunk.size()) {
      const std::string piece = std::string(size_line, static_cast<size_t>(n)) + chunk + "\r\n";
      if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) return false;
    }
    const std::string end = "0\r\n\r\n";
    return ::send(fd, end.data(), end.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(end.size());
  });
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer.substr(0, 200);
  service.stop();
}

// Gone, the service keeps its port: a connection is refused, and no other
// service started meanwhile can take the port and answer in its place; back,
// it answers on it again.
TEST(DemoService, WhileGoneItsPortIsRefusedAndStaysItsOwn) {
  DemoService service(options());
  ASSERT_TRUE(service.start());
  httplib::Client client("127.0.0.1", service.port());
  ASSERT_TRUE(client.Get("/health"));
  service.go_unreachable();
  EXPECT_FALSE(client.Get("/health"));
  DemoServiceOptions same = options();
  same.port = service.port();
  DemoService other(same);
  EXPECT_FALSE(other.start()) << "another service took the port of one that is gone";
  ASSERT_TRUE(service.come_back());
  const auto back = client.Get("/health");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200);
}

TEST(DemoService, TakenPortIsReported) {
  DemoService first(options());
  ASSERT_TRUE(first.start());
  DemoServiceOptions same = options();
  same.port = first.port();
  DemoService second(same);
  EXPECT_FALSE(second.start());
}

}  // namespace
}  // namespace palvo::app::mock
