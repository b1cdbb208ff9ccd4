// Route registry and matching, dispatch, realtime channels and the
// organisation-patch check.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

// Builds a handler that echoes its name and the path parameters it was given, so a test can tell
// from the body which route ran. The name is captured by value because the handler outlives this
// call.
MockHandler answer(std::string name) {
  return [name](MockRequest& r) {
    Json o = Json::object();
    o.add("handler", name);
    Json params = Json::object();
    for (const auto& [k, v] : r.params) params.add(k, v);
    o.add("params", std::move(params));
    return MockResponse::ok(o);
  };
}

// The body is absent here, not an empty object; tests that need another method change the request
// afterwards.
ApiRequest get(std::string path) { return ApiRequest{"GET", std::move(path), {}, std::nullopt, {}, {}}; }

// value() throws when the body is no JSON, so a malformed answer fails the test instead of passing
// as an empty one.
Json body_of(const MockResponse& r) { return json::parse(r.body).value(); }

// Method and template text together are the key of a route. Registering the same key again
// replaces the handler, and the list comes back sorted with methods in capitals, not in order of
// registration.
TEST(MockServer, RegistryReplacesAndListsRoutes) {
  MockServer s(std::make_shared<MockDb>());
  s.on("GET", "/orders/{order_id}", answer("first"));
  s.on("GET", "/orders", answer("list"));
  s.on("GET", "/orders/{order_id}", answer("second"));
  s.on("patch", "/orgs/{id}", answer("patch"));
  EXPECT_EQ(s.routes(), (std::vector<std::string>{"GET /orders", "GET /orders/{order_id}", "PATCH /orgs/{id}"}));
  EXPECT_EQ(body_of(s.dispatch(get("/orders/7"), Persona::owner)).find("handler")->text(), "second");
  EXPECT_TRUE(s.handles("PATCH", "/orgs/{id}"));
  EXPECT_TRUE(s.handles("patch", "/orgs/{id}"));
  // The lookup compares template text, so a different parameter name counts as a different route
  // here, although both templates would match the same paths.
  EXPECT_FALSE(s.handles("PATCH", "/orgs/{org_id}"));

  // Empty segments are dropped, which leaves a, b and {id}. Doubled and trailing slashes therefore
  // make no difference.
  EXPECT_EQ(MockServer::compile("GET", "//a//b/{id}/").segments.size(), 3u);
  // The operation table has to be set before on_operation, which looks up the method and template
  // by id.
  s.set_operations({{"refunds_audit", "GET", "/reports/orgs/{org_id}/refunds-audit", "reports", "refundsAudit"}});
  s.on_operation("refunds_audit", answer("audit"));
  EXPECT_TRUE(s.handles("GET", "/reports/orgs/{org_id}/refunds-audit"));
  try {
    // A misspelt id fails at registration, not later as a route that never answers.
    s.on_operation("no_such_op", answer("x"));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown operationId no_such_op");
  }
}

TEST(MockServer, MatchingTable) {
  struct Reg {
    const char* tmpl;
    const char* name;
  };
  // Registered in both orders: a literal segment wins over a parameter either way.
  const std::vector<Reg> regs = {
      {"/orders/{id}", "by-id"},
      {"/orders/summary", "summary"},
      {"/reports/{id}.png", "png"},
      {"/reports/report.csv", "csv"},
      {"/a/{x}/c", "param-middle"},
      {"/a/b/{y}", "literal-middle"},
      {"/files/{name}", "file"},
  };
  struct Case {
    const char* method;
    const char* path;
    const char* handler;  // nullptr: no route
    const char* param;    // "name=value" expected, or nullptr
  };
  // The dot in a template is an ordinary character, so reportXcsv matches nothing. Parameter
  // values arrive percent-decoded, and a path with more or fewer segments than the template is no
  // match.
  const Case cases[] = {
      {"GET", "/orders/summary", "summary", nullptr},
      {"GET", "/orders/42", "by-id", "id=42"},
      {"get", "/orders/42/", "by-id", "id=42"},
      {"GET", "//orders//42", "by-id", "id=42"},
      {"GET", "/reports/report.csv", "csv", nullptr},
      {"GET", "/reports/reportXcsv", nullptr, nullptr},
      {"GET", "/reports/7.png", "png", "id=7"},
      {"GET", "/a/b/c", "literal-middle", "y=c"},
      {"GET", "/a/q/c", "param-middle", "x=q"},
      {"GET", "/files/caf%C3%A9%20menu", "file", "name=café menu"},
      {"POST", "/orders/42", nullptr, nullptr},
      {"GET", "/orders", nullptr, nullptr},
      {"GET", "/orders/42/items", nullptr, nullptr},
  };
  // Each order gets a server of its own, so no route from the first pass can influence the second.
  for (bool reversed : {false, true}) {
    MockServer s(std::make_shared<MockDb>());
    auto order = regs;
    if (reversed) std::reverse(order.begin(), order.end());
    for (const auto& r : order) s.on("GET", r.tmpl, answer(r.name));
    for (const auto& c : cases) {
      ApiRequest req = get(c.path);
      req.method = c.method;
      const MockResponse r = s.dispatch(req, Persona::owner);
      if (c.handler == nullptr) {
        EXPECT_EQ(r.status, 404) << c.path;
        EXPECT_NE(body_of(r).find("error"), nullptr) << "unknown routes answer the JSON error shape";
        continue;
      }
      // Stops at an unexpected refusal, since the lines below dereference members that only the
      // echo handler writes.
      ASSERT_EQ(r.status, 200) << c.path;
      const Json b = body_of(r);
      EXPECT_EQ(b.find("handler")->text(), c.handler) << c.path << (reversed ? " (reversed)" : "");
      if (c.param) {
        const std::string p = c.param;
        // Splits "id=42" into the parameter's name and its expected value.
        const auto eq = p.find('=');
        EXPECT_EQ(b.find("params")->find(p.substr(0, eq))->text(), p.substr(eq + 1)) << c.path;
      }
    }
  }
}

// dispatch() hands back a refusal as a plain response, while send() turns the same refusal into a
// failed future that carries an ApiException.
TEST(MockServer, DispatchAndTransportTurnRefusalsIntoApiExceptions) {
  MockServer s(std::make_shared<MockDb>());
  // The route has no such parameter, so the lookup throws and the return after it is not reached.
  // The server answers 500 instead of letting the exception escape.
  s.on("GET", "/boom", [](MockRequest& r) -> MockResponse { r.param("missing"); return MockResponse::empty(); });
  // The return type is written out because the body ends in fail(), which throws; without it the
  // lambda would be deduced to return void.
  s.on("GET", "/refuse", [](MockRequest& r) -> MockResponse {
    ErrorExtras e;
    e.code = "MEAL_TARGET_INVALID";
    Json vars = Json::object();
    vars.add("max_days", 62);
    e.vars = vars;
    r.fail(MockResponse::error(422, "Pick at most 62 days", e));
  });
  EXPECT_EQ(s.dispatch(get("/boom"), Persona::owner).status, 500);
  auto failed = s.send(get("/refuse"));
  // The future is already settled when send() returns, so no waiting is needed. This check also
  // guarantees that get() below throws.
  ASSERT_TRUE(failed.has_error());
  try {
    failed.get();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.status(), 422);
    EXPECT_EQ(e.code(), std::optional<std::string>("MEAL_TARGET_INVALID"));
    EXPECT_EQ(e.message(), "Pick at most 62 days");
    // The variables travel through the JSON body and come out under details, so a client can build
    // its own message from the number 62.
    EXPECT_EQ(e.details()->find("vars")->find("max_days")->as_i64(), 62);
  }
  auto missing = s.send(get("/nowhere"));
  ASSERT_TRUE(missing.has_error());
  EXPECT_EQ(as_api_exception(missing.error())->status(), 404);
}

// A request without a sign-in runs only a route open to anyone, as no one: it
// holds no organisation and every guard refuses it, whatever the server's
// own persona may do.
TEST(MockServer, ASignedOutRequestRunsOnlyARouteOpenToAnyone) {
  // The server gets the platform persona on purpose: if a signed-out request borrowed it, the
  // guarded route below would answer 200 instead of 401.
  MockServer s(std::make_shared<MockDb>(), Persona::platform);
  s.on("GET", "/public/pages/{id}", answer("page"));
  s.on("GET", "/public/guarded", [](MockRequest& r) {
    EXPECT_FALSE(r.org_id());
    // Throws for a request without a persona, so the 200 on the next line is not reached in this
    // test.
    r.require_cap("org.settings.read");
    return MockResponse::ok(Json::object());
  });
  s.on("GET", "/orgs/{id}", answer("org"));
  // The method may be in any case, and the template must be the registered one. is_open_to_anyone
  // below takes a concrete path instead and matches it.
  s.open_to_anyone("get", "/public/pages/{id}");
  s.open_to_anyone("GET", "/public/guarded");
  EXPECT_TRUE(s.is_open_to_anyone("GET", "/public/pages/7"));
  EXPECT_FALSE(s.is_open_to_anyone("PUT", "/public/pages/7"));
  EXPECT_FALSE(s.is_open_to_anyone("GET", "/orgs/7"));
  const MockResponse page = s.dispatch_signed_out(get("/public/pages/7"));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(body_of(page).find("params")->find("id")->text(), "7");
  // All four refusals carry the same 401 and text, so a signed-out caller cannot tell a closed
  // route from one that does not exist.
  struct Case {
    ApiRequest request;
    const char* why;
  } refused[] = {{get("/public/guarded"), "a guard"},
                 {get("/orgs/7"), "a route not open"},
                 {ApiRequest{"PUT", "/public/pages/7", {}, Json::object(), {}, {}}, "another method"},
                 {get("/no/such/route"), "no route"}};
  for (const auto& c : refused) {
    const MockResponse r = s.dispatch_signed_out(c.request);
    EXPECT_EQ(r.status, 401) << c.why;
    EXPECT_EQ(text_of(body_of(r), "error").value_or(""), "Unauthorized: sign in first") << c.why;
  }
}

TEST(MockServer, ReadsUnderAFailingPrefixAnswer500UntilTheyRecover) {
  MockServer s(std::make_shared<MockDb>());
  s.on("GET", "/stock/items", [](MockRequest&) { return MockResponse::empty(); });
  s.on("GET", "/stocktakes", [](MockRequest&) { return MockResponse::empty(); });
  s.on("POST", "/stock/items", [](MockRequest&) { return MockResponse::empty(); });
  ApiRequest write = get("/stock/items");
  write.method = "POST";
  // The closing slash belongs to the prefix: /stock/ covers /stock/items but not /stocktakes.
  s.fail_reads({"/stock/"});
  EXPECT_EQ(s.dispatch(get("/stock/items"), Persona::owner).status, 500);
  EXPECT_EQ(s.dispatch(get("/stocktakes"), Persona::owner).status, 204) << "a path that only begins alike";
  EXPECT_NE(s.dispatch(write, Persona::owner).status, 500) << "writes are answered as ever";
  // The call replaces the whole list, so an empty one ends the failure without touching the
  // routes.
  s.fail_reads({});
  EXPECT_EQ(s.dispatch(get("/stock/items"), Persona::owner).status, 204);
}

// A second answer for "not found", whichever area registers first: the
// route's own answer stands unless it is 404, and the second answer's own 404
// leaves the first one (with its message) standing.
TEST(MockServer, ANotFoundAnswerIsAskedOnlyAfterTheRoutesOwn404) {
  MockServer s(std::make_shared<MockDb>());
  // Answers for a single id and refuses the rest with its own 404, so the cases can show both
  // outcomes of the second answer.
  const auto kept = [](MockRequest& r) -> MockResponse {
    if (r.param("id") == "kept") return answer("kept")(r);
    r.not_found("Order not found");
  };
  // Registered before the route and with another parameter name, {id} against {order_id}. The two
  // still meet on the same paths, and each handler reads the parameter under its own name.
  s.on_not_found("GET", "/orders/{id}", kept);
  EXPECT_EQ(body_of(s.dispatch(get("/orders/kept"), Persona::owner)).find("handler")->text(), "kept")
      << "no route of its own yet";
  s.on("GET", "/orders/{order_id}", [](MockRequest& r) -> MockResponse {
    if (r.param("order_id") == "sold") return answer("orders")(r);
    // fail() throws, so a secret order never reaches the 404 below and the second answer is not
    // asked.
    if (r.param("order_id") == "secret") r.fail(MockResponse::forbidden("Not yours"));
    r.not_found("No such order");
  });
  struct Case {
    const char* path;
    int status;
    const char* handler;  // "" for a refusal
  };
  // Sold is settled by the route, kept by the second answer after the route's 404, secret by the
  // route's 403, and none by neither.
  for (const Case& c : {Case{"/orders/sold", 200, "orders"}, Case{"/orders/kept", 200, "kept"},
                        Case{"/orders/secret", 403, ""}, Case{"/orders/none", 404, ""}}) {
    const MockResponse r = s.dispatch(get(c.path), Persona::owner);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (*c.handler) {
      EXPECT_EQ(body_of(r).find("handler")->text(), c.handler) << c.path;
    }
  }
  // Both handlers refuse this id; the message that survives is the route's, not "Order not found".
  EXPECT_NE(s.dispatch(get("/orders/none"), Persona::owner).body.find("No such order"), std::string::npos);
  EXPECT_EQ(s.dispatch(get("/orders/a/b"), Persona::owner).status, 404);
}

TEST(MockServer, ARefusedRequestWritesNothing) {
  auto db = std::make_shared<MockDb>();
  db->table("tills").insert(json::parse(R"({"id":"t1","status":"open"})").value());
  MockServer s(db);
  s.on("POST", "/tills/{id}/close", [](MockRequest& r) -> MockResponse {
    // The handler writes to two tables before it checks the body, so the first request passes the
    // checks below only if the server rolls both back.
    r.db->table("tills").update(r.param("id"), json::parse(R"({"status":"closed"})").value());
    r.db->table("till_events").insert(json::parse(R"({"till_id":"t1"})").value());
    if (!r.json().find("counted")) r.bad_request("counted is required");
    return MockResponse::ok(Json::object());
  });
  ApiRequest bad{"POST", "/tills/t1/close", {}, Json::object(), {}, {}};
  EXPECT_EQ(s.dispatch(bad, Persona::owner).status, 400);
  EXPECT_EQ(db->table("tills").find("t1")->find("status")->text(), "open");
  EXPECT_TRUE(db->table("till_events").is_empty());
  // The id counter goes back with the rows. This call draws outside a request, so it does spend
  // number 1.
  EXPECT_EQ(db->new_id("till_events"), mock_uuid("till_events#1")) << "no id was spent either";

  ApiRequest good{"POST", "/tills/t1/close", {}, json::parse(R"({"counted":1})").value(), {}, {}};
  EXPECT_EQ(s.dispatch(good, Persona::owner).status, 200);
  EXPECT_EQ(db->table("tills").find("t1")->find("status")->text(), "closed");
  EXPECT_EQ(db->table("till_events").length(), 1u);
}

// A table the handler marks keeps what a refused request wrote to it (an
// attempt counted before the request failed), ids drawn included; the rest goes
// back. A write the tooling undoes is no refusal: the mark keeps nothing.
TEST(MockServer, ARefusedRequestKeepsTheWritesItMarked) {
  auto db = std::make_shared<MockDb>();
  MockServer s(db);
  s.on("GET", "/export", [](MockRequest& r) -> MockResponse {
    r.db->table("attempts").insert(Json::object().add("id", r.db->new_id("attempts")));
    // The mark comes after the insert and still covers it: it applies to the table for the whole
    // request, not just to later writes.
    r.db->keep_when_refused("attempts");
    r.db->table("till_events").insert(Json::object().add("id", r.db->new_id("till_events")));
    // The plain GET carries no such query value, so this refuses it after all the writes are done.
    if (r.q("from") != std::optional<std::string>("2027-01-01")) r.bad_request("bad date");
    return MockResponse::ok(Json::object());
  });
  s.on("POST", "/export", [](MockRequest& r) -> MockResponse {
    r.db->table("attempts").insert(Json::object().add("id", r.db->new_id("attempts")));
    r.db->keep_when_refused("attempts");
    r.bad_request("bad date");
  });
  EXPECT_EQ(s.dispatch(get("/export"), Persona::owner).status, 400);
  EXPECT_EQ(db->table("attempts").length(), 1u);
  EXPECT_TRUE(db->table("till_events").is_empty());
  EXPECT_EQ(s.dispatch(get("/export"), Persona::owner).status, 400);
  EXPECT_EQ(db->table("attempts").length(), 2u) << "each attempt drew an id of its own";
  // The two refused requests each drew a till_events id, and both were given back, so the next one
  // is again number 1.
  EXPECT_EQ(db->new_id("till_events"), mock_uuid("till_events#1"));

  s.undo_writes(true);
  EXPECT_EQ(s.dispatch(ApiRequest{"POST", "/export", {}, Json::object(), {}, {}}, Persona::owner).status, 400);
  EXPECT_EQ(db->table("attempts").length(), 2u);
  // The two refused reads kept numbers 1 and 2. The undone POST drew 3 and gave it back, so 3 is
  // the next to be handed out.
  EXPECT_EQ(db->new_id("attempts"), mock_uuid("attempts#3"));
}

// Writes tried and undone (a walk's tooling): each answers as its route
// answers, and leaves the tables, even a row changed in place through find(),
// as they were, spends no id, publishes nothing and is not remembered under
// its key. The refusals kept are the 403s, reads' too.
TEST(MockServer, AnUndoneWriteAnswersAsEverAndLeavesNothing) {
  auto db = std::make_shared<MockDb>();
  db->table("tills").insert(json::parse(R"({"id":"t1","status":"open"})").value());
  MockServer s(db);
  s.on("POST", "/tills/{id}/close", [&s](MockRequest& r) -> MockResponse {
    // Changes the stored row through its pointer, without going through update(), so an undo that
    // tracked only table calls would miss it.
    set_member(*r.db->table("tills").find(r.param("id")), "status", Json("closed"));
    r.db->table("till_events").insert(json::parse(R"({"till_id":"t1"})").value());
    // Publishing from inside the handler lets the test see that events of an undone write are held
    // back from listeners.
    s.publish("c", "closed");
    return MockResponse::ok(Json::object().add("closed", true));
  });
  s.on("DELETE", "/tills/{id}", [](MockRequest& r) -> MockResponse {
    r.require_cap("till.force_close");
    return MockResponse::empty();
  });
  s.on("GET", "/tills/{id}", [](MockRequest& r) -> MockResponse {
    r.require_cap("till.read.branch");
    return MockResponse::ok(*r.db->table("tills").find(r.param("id")));
  });
  std::vector<std::string> heard;
  s.subscribe("c", [&](const std::string& e) { heard.push_back(e); });
  s.undo_writes(true);
  s.keep_refusals(true);

  ApiRequest close{"POST", "/tills/t1/close", {}, Json::object(), {}, {}};
  close.headers.set("Idempotency-Key", "k1");
  // Sent twice under one key: had the first been remembered, the second would come back with the
  // replay header.
  for (int i = 0; i < 2; ++i) {
    const MockResponse r = s.dispatch(close, Persona::owner);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.find("Idempotent-Replayed"), nullptr) << "an undone write is not remembered";
  }
  EXPECT_EQ(db->table("tills").find("t1")->find("status")->text(), "open");
  EXPECT_TRUE(db->table("till_events").is_empty());
  EXPECT_EQ(db->new_id("till_events"), mock_uuid("till_events#1"));
  EXPECT_TRUE(heard.empty());
  // The undone writes answered 200, so there is nothing to collect yet.
  EXPECT_TRUE(s.take_refusals().empty());

  EXPECT_EQ(s.dispatch(ApiRequest{"DELETE", "/tills/t1", {}, std::nullopt, {}, {}}, Persona::limited).status, 403);
  EXPECT_EQ(s.dispatch(get("/tills/t1"), Persona::limited).status, 403);
  EXPECT_EQ(s.dispatch(get("/tills/t1"), Persona::manager).status, 200);
  // Taken in the order they happened. The manager's read succeeded and is not among them, and each
  // entry names the route's template, not the path asked for.
  const auto refused = s.take_refusals();
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].route, "DELETE /tills/{id}");
  EXPECT_NE(refused[0].message.find("till.force_close"), std::string::npos) << refused[0].message;
  EXPECT_EQ(refused[1].route, "GET /tills/{id}");

  // With undoing off, the same request and key run for real. This is the first run under the key
  // that counts, so the row closes and one event is heard.
  s.undo_writes(false);
  EXPECT_EQ(s.dispatch(close, Persona::owner).status, 200);
  EXPECT_EQ(db->table("tills").find("t1")->find("status")->text(), "closed");
  EXPECT_EQ(heard.size(), 1u);
}

// A keyed write is carried out once: sent again under its key it answers as
// the first time; under another key, or without one, it is carried out
// again; its key with another body is refused; a refused write is tried
// again; the key belongs to the organisation, the method and the path.
TEST(MockServer, AKeyedWriteIsCarriedOutOnce) {
  auto db = std::make_shared<MockDb>();
  MockServer s(db);
  s.on("POST", "/notes", [](MockRequest& r) -> MockResponse {
    if (!r.json().find("text")) r.bad_request("text is required");
    return MockResponse::created(r.db->table("notes").insert(r.json()));
  });
  // Writes to the same table as /notes, so one row count covers both routes while their keys stay
  // separate.
  s.on("POST", "/drafts", [](MockRequest& r) { return MockResponse::created(r.db->table("notes").insert(r.json())); });
  const auto post = [&](const std::string& path, const std::string& body, const std::string& key,
                        Persona as = Persona::owner) {
    ApiRequest r{"POST", path, {}, json::parse(body).value(), {}, {}};
    // An empty key stands for no header at all, not for a header with an empty value.
    if (!key.empty()) r.headers.set("Idempotency-Key", key);
    return s.dispatch(r, as);
  };
  struct Step {
    const char* path;
    const char* body;
    const char* key;
    Persona as;
    int status;
    size_t notes_after;
    bool replayed;
  };
  // The steps build on one another in a single database, so their order matters: notes_after is a
  // running total that stays put on a replay, a 409 or a 400.
  const Step steps[] = {
      {"/notes", R"({"text":"a"})", "k1", Persona::owner, 201, 1, false},
      {"/notes", R"({"text":"a"})", "k1", Persona::owner, 201, 1, true},   // the retry
      {"/notes", R"({"text":"b"})", "k1", Persona::owner, 409, 1, false},  // its key, another body
      {"/notes", R"({"text":"a"})", "k2", Persona::owner, 201, 2, false},  // another key
      {"/notes", R"({"text":"a"})", "", Persona::owner, 201, 3, false},    // no key
      {"/notes", R"({"text":"a"})", "", Persona::owner, 201, 4, false},
      {"/drafts", R"({"text":"a"})", "k1", Persona::owner, 201, 5, false},           // another path
      {"/notes", R"({"text":"a"})", "k1", Persona::kelmoOnly, 201, 6, false},       // another organisation
      {"/notes", R"({})", "k3", Persona::owner, 400, 6, false},                      // refused
      {"/notes", R"({"text":"c"})", "k3", Persona::owner, 201, 7, false},            // tried again
  };
  std::string first_answer;
  for (const Step& step : steps) {
    const MockResponse r = post(step.path, step.body, step.key, step.as);
    const std::string what = std::string(step.path) + " " + step.body + " " + step.key;
    EXPECT_EQ(r.status, step.status) << what << ": " << r.body;
    EXPECT_EQ(db->table("notes").length(), step.notes_after) << what;
    EXPECT_EQ(r.headers.find("Idempotent-Replayed") != nullptr, step.replayed) << what;
    // Holds the body of the first step, which is the answer that the replay in the second step
    // must repeat.
    if (first_answer.empty()) first_answer = r.body;
    if (step.replayed) EXPECT_EQ(r.body, first_answer) << "the same record comes back";
    if (r.status == 409) EXPECT_EQ(text_of(body_of(r), "code"), "IDEMPOTENCY_KEY_REUSED");
  }
}

TEST(MockServer, AMemberFoundInTheBodyIsTheRequestsOwn) {
  // Handlers keep a pointer to a member of json() (member(r.json(), "approve")):
  // it must point into the request's body, not into a copy gone at the end of
  // the statement.
  MockRequest r;
  r.body = json::parse(R"({"approve":true})").value();
  const Json* approve = member(r.json(), "approve");
  ASSERT_NE(approve, nullptr);
  // Compares addresses, not values: a copy of the body would be equal in content and still fail
  // here.
  EXPECT_EQ(approve, r.body->find("approve"));
  EXPECT_TRUE(approve->as_bool());
  // Any other body reads as one empty map.
  for (const std::optional<Json>& body : {std::optional<Json>(), std::optional<Json>(Json::array())}) {
    MockRequest other;
    other.body = body;
    EXPECT_TRUE(other.json().is_object());
    EXPECT_TRUE(other.json().members().empty());
  }
}

TEST(MockServer, ChannelsReachEveryListener) {
  MockServer s(std::make_shared<MockDb>());
  std::vector<std::string> a, b;
  s.publish("realtime:org", "nobody listens");  // dropped, no failure
  // The returned token names one listener, so removing it leaves others on the same channel in
  // place.
  const auto ta = s.subscribe("realtime:x", [&](const std::string& t) { a.push_back(t); });
  const auto tb = s.subscribe("realtime:x", [&](const std::string& t) { b.push_back(t); });
  s.publish("realtime:x", "one");
  s.unsubscribe(ta);
  s.publish("realtime:x", "two");
  s.unsubscribe(tb);
  // The channel closes when its last listener leaves, and publishing to it afterwards is dropped
  // like the first message above.
  EXPECT_FALSE(s.channel_open("realtime:x"));
  s.publish("realtime:x", "three");
  EXPECT_EQ(a, (std::vector<std::string>{"one"}));
  EXPECT_EQ(b, (std::vector<std::string>{"one", "two"})) << "a second listener does not replace the first";
  // Without a branch the channel is the organisation-wide one; with a branch its id becomes the
  // suffix.
  EXPECT_EQ(MockServer::realtime_channel(std::nullopt), "realtime:org");
  EXPECT_EQ(MockServer::realtime_channel(std::string("b1")), "realtime:b1");
}

TEST(MockServer, RealtimeStreamInProcess) {
  auto db = std::make_shared<MockDb>();
  MockServer s(db, Persona::manager);
  // The core handlers are registered before the stream is opened, on the same database that the
  // server uses.
  register_core_mocks(s, *db);
  ApiRequest req = get("/realtime/stream");
  req.query.set("branch_id", {SeedIds::zamalek()});
  std::vector<std::string> seen;
  // The subscription is kept in a variable so that it can be cancelled below, which must also
  // close the channel.
  auto sub = s.stream(req).listen([&](const std::string& t) { seen.push_back(t); });
  s.publish(MockServer::realtime_channel(SeedIds::zamalek()), R"({"event":"branch.plan_changed","data":{}})");
  // Delivery happens inside publish(), so the event can be counted at once without waiting.
  EXPECT_EQ(seen.size(), 1u);
  sub.cancel();
  EXPECT_FALSE(s.channel_open(MockServer::realtime_channel(SeedIds::zamalek())));

  // A branch the persona does not see is refused before a channel opens.
  req.query.set("branch_id", {SeedIds::maadi()});
  std::exception_ptr error;
  // The refusal arrives through the error callback during listen(), not as an exception thrown by
  // stream().
  auto refused = s.stream(req).listen([](const std::string&) {}, [&](std::exception_ptr e) { error = e; });
  // Stops the test if no error came, since the next line reads the exception.
  ASSERT_TRUE(error);
  EXPECT_EQ(as_api_exception(error)->status(), 403);
}

TEST(MockServer, OrganisationPatchRules) {
  auto db = std::make_shared<MockDb>();
  struct Case {
    Persona persona;
    const char* org;
    const char* patch;
    int status;  // 0: passes
    const char* error;
  };
  // Named copies are needed because the cases store bare pointers from c_str(), which are valid
  // only while these strings live.
  const std::string cafe = SeedIds::cafe_org();
  const std::string bakehouse = SeedIds::bakehouse_org();
  // The owner may change the accent but not the name, which needs the platform persona. A null
  // name passes as no change, while a null max_warehouses counts as a change and is refused.
  const Case cases[] = {
      {Persona::owner, cafe.c_str(), R"({"brand_accent":"#000000"})", 0, nullptr},
      {Persona::owner, bakehouse.c_str(), R"({"brand_accent":"#000000"})", 403,
       "Forbidden: Access to this org is not allowed"},
      {Persona::owner, cafe.c_str(), R"({"name":"New"})", 403, "Forbidden: Super admin access required"},
      {Persona::platform, cafe.c_str(), R"({"name":"New"})", 0, nullptr},
      {Persona::owner, cafe.c_str(), R"({"name":null})", 0, nullptr},
      {Persona::owner, cafe.c_str(), R"({"max_warehouses":null})", 403, "Forbidden: Super admin access required"},
      {Persona::kelmoOnly, cafe.c_str(), R"({"brand_accent":"#000000"})", 403,
       "Forbidden: Access to this org is not allowed"},
      {Persona::limited, cafe.c_str(), R"({"name":"New"})", 403, nullptr},
  };
  for (const auto& c : cases) {
    MockRequest r;
    // The check is called directly without a server, so the request gets by hand what it needs:
    // database, persona and body.
    r.db = db.get();
    r.persona = c.persona;
    r.body = json::parse(c.patch).value();
    try {
      MockServer::require_org_patch(r, c.org);
      // Reached only when nothing was thrown, so a case that expects 403 fails here instead of
      // slipping through.
      EXPECT_EQ(c.status, 0) << c.patch;
    } catch (const MockHttpError& e) {
      EXPECT_EQ(e.response.status, c.status) << c.patch;
      const std::string error = text_of(json::parse(e.response.body).value(), "error").value_or("");
      // The limited persona would fail the super admin check too. Finding the capability's name in
      // the message shows which check answered.
      if (c.error) {
        EXPECT_EQ(error, c.error) << c.patch;
      } else {
        EXPECT_NE(error.find("org.settings.edit"), std::string::npos) << "the capability is checked first";
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::mock
