/*
 * Drives CoreApi over a scripted transport that gives back prepared answers in the order they were
 * queued and records the requests in sent. The first test checks decoded fields and then the
 * recorded requests, the second feeds bodies with missing or mistyped keys, and the third lets a
 * provider in a Harness container issue the read. An answer must be queued before the read that
 * takes it. In the first two tests the futures are examined at once, since nothing has to be
 * pumped for them to settle.
 */
#include "palvo/app/services/core_api.h"
#include "harness.h"
#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::full_record;

// Joins the pairs with & in the order the query holds them and repeats the name for a key with
// several values, so status with open and paid gives status=open&status=paid. Nothing is
// percent-encoded, so expected strings are written raw.
std::string query_of(const ApiRequest& r) {
  std::string out;
  for (const auto& [name, values] : r.query) {
    for (const auto& v : values) out += (out.empty() ? "" : "&") + name + "=" + v;
  }
  return out;
}

TEST(CoreApi, EachReadSendsItsRequestAndKeepsTheFieldsTheServicesUse) {
  auto transport = std::make_shared<testing::ScriptedTransport>();
  CoreApi api(transport);

  transport->answer(200, full_record<api::MeResponse>(
                             R"({"currency_code":"SAR","user":{"id":"u1","name":"Mona","role":"teller",
                                 "org_id":"o1","branch_id":"b1","email":"m@x","is_active":false}})"));
  const auto me = api.me().get();
  EXPECT_EQ(me.currency_code, "SAR");
  EXPECT_EQ(me.user.role, "teller");
  EXPECT_EQ(me.user.branch_id, "b1");
  EXPECT_EQ(me.user.email, "m@x");
  EXPECT_FALSE(me.user.active);

  transport->answer(200, full_record<api::Branch>(
                             R"([{"id":"b1","name":"Main","kind":"warehouse","is_active":true,"timezone":"Asia/Dubai",
                                  "latitude":30.5,"longitude":31.25,"geo_radius_meters":120},
                                 {"id":"b2","name":"Side","kind":"branch","is_active":false,"timezone":""}])"));
  // The slash in the id reaches the transport unescaped: the table below expects org_id=o/1.
  const auto branches = api.list_branches("o/1").get();
  ASSERT_EQ(branches.size(), 2u);
  EXPECT_EQ(branches[0].kind, "warehouse");
  EXPECT_FALSE(branches[0].selling());
  EXPECT_EQ(branches[0].timezone, "Asia/Dubai");
  EXPECT_EQ(branches[0].geo_radius_meters, 120.0);
  EXPECT_EQ(branches[0].latitude, 30.5);
  EXPECT_FALSE(branches[1].is_active);
  EXPECT_FALSE(branches[1].timezone);  // an empty zone is no zone
  EXPECT_FALSE(branches[1].geo_radius_meters);

  transport->answer(200, full_record<api::Org>(R"([{"id":"o1","name":"Cafe","timezone":"Africa/Cairo"}])"));
  EXPECT_EQ(api.list_orgs().get().at(0).timezone, "Africa/Cairo");
  transport->answer(200, full_record<api::Org>(R"({"id":"o1","name":"Cafe","timezone":""})"));
  EXPECT_FALSE(api.get_org("o1").get().timezone);

  transport->answer(200, full_record<api::MyAuthz>(R"({"capabilities":["orders.read"],"everywhere":["orders.read"],
                                                      "limits":{"hr.deductions.create":{"max_amount":500}},
                                                      "user_id":"u1"})"));
  // Called without an argument, limits_of() yields the object stored under hr.deductions.create,
  // so max_amount is looked up in it directly.
  const auto authz = Authz::from(api.get_my_authz(std::string("b2")).get());
  EXPECT_TRUE(authz.can_everywhere("orders.read"));
  ASSERT_TRUE(authz.limits_of());
  EXPECT_EQ(authz.limits_of()->find("max_amount")->as_i64(), 500);

  // The rows stand in the order of the calls above. A read added or moved there needs its row
  // added or moved here.
  const struct {
    const char* path;
    const char* query;
  } sent[] = {{"/auth/me", ""},
              {"/branches", "org_id=o/1&include_warehouses=true"},
              {"/orgs", ""},
              {"/orgs/o1", ""},
              {"/authz/me", "branch_id=b2"}};
  // The counts must match before the loop indexes both lists by the same i.
  ASSERT_EQ(transport->sent.size(), std::size(sent));
  for (size_t i = 0; i < std::size(sent); ++i) {
    EXPECT_EQ(transport->sent[i].method, "GET");
    EXPECT_EQ(transport->sent[i].path, sent[i].path);
    EXPECT_EQ(query_of(transport->sent[i]), sent[i].query) << sent[i].path;
  }
}

TEST(CoreApi, AnAnswerMissingARequiredKeyIsADecodeFailureNamingIt) {
  auto transport = std::make_shared<testing::ScriptedTransport>();
  CoreApi api(transport);
  const struct {
    const char* body;
    // Each read is reduced to Done so that calls with different result types fit one function
    // type.
    std::function<Future<Done>()> read;
    // The name of the record with its dot, searched for inside the error message; the key after
    // the dot is not pinned.
    const char* names;
  } cases[] = {
      {R"([{"id":"b1","name":"Main"}])",
       [&] { return api.list_branches("o1").then([](const auto&) { return Done{}; }); }, "Branch."},
      {R"({"id":"o1"})", [&] { return api.get_org("o1").then([](const auto&) { return Done{}; }); }, "Org."},
      {R"({"currency_code":"EGP"})", [&] { return api.me().then([](const auto&) { return Done{}; }); }, "MeResponse."},
      {R"({"capabilities":"orders.read"})", [&] { return api.get_my_authz().then([](const auto&) { return Done{}; }); },
       "MyAuthz."},
  };
  for (const auto& c : cases) {
    transport->answer(200, c.body);
    auto done = c.read();
    ASSERT_TRUE(done.has_error()) << c.body;
    const auto* e = as_api_exception(done.error());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code(), std::optional<std::string>("decode")) << c.body;
    EXPECT_NE(e->message().find(c.names), std::string::npos) << e->message();
  }
}

TEST(CoreApi, TheProvidersReadThroughTheTransportChainAndAsAtABranch) {
  testing::Harness h(testing::user("u1", "teller"));
  h.prefs->values["palvo.authz.u1"] = R"({"capabilities":["orders.read"]})";
  // Only the read at the branch is answered; the user's own permissions stay as stored.
  const auto at_branch = [](const ApiRequest& r) {
    if (!r.query.find("branch_id")) return Promise<ApiResponse>().future();
    return Future<ApiResponse>::ready(
        ApiResponse{200, {}, full_record<api::MyAuthz>(R"({"capabilities":["till.open"]})")});
  };
  // One entry for each read of /authz/me that may come, the user's own and the branch's. Both use
  // the same handler, which tells them apart by the query, so either may arrive first.
  h.core->routes.emplace("/authz/me", at_branch);
  h.core->routes.emplace("/authz/me", at_branch);
  auto sub = h.c.listen(authzAtProvider, "b7", [](const AsyncValue<Authz>&) {});
  h.clock.run_pending();
  const auto at = h.c.read(authzAtProvider, "b7");
  ASSERT_TRUE(at.value);
  EXPECT_TRUE(at.value->can("till.open"));
  // Points into the list of sent requests, so it is used before anything else is sent. The loop
  // has no break and keeps the last match.
  const ApiRequest* asked = nullptr;
  for (const auto& r : h.core->sent) {
    if (r.path == "/authz/me" && r.query.find("branch_id")) asked = &r;
  }
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(*asked->query.find("branch_id"), std::vector<std::string>{"b7"});
  // The provider's API is the one over the chain: a new transport gives a new one.
  EXPECT_EQ(h.c.read(coreApiProvider), h.c.read(coreApiProvider));
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app
