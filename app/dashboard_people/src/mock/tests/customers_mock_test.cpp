// The customer routes of the demo over a fresh demo database: the prepared
// table, the list's search, filters, order and paging, one customer with its
// orders, addresses and bookings, and the organisation every customer belongs to.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/people/people_mocks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace palvo::app::mock {
namespace {

// Holds one answer of the mock server in decoded form. A response whose text does not parse leaves
// the body at its default value, so tests check the status before they look up fields in it.
struct Reply {
  int status = 0;
  Json body;
  // Yields empty text both when the body has no "error" and when that field holds no text, so
  // comparing it with a full message also proves that the field is there.
  std::string error() const { return text_of(body, "error").value_or(""); }
};

// GoogleTest builds a new fixture object for each test, so inserts, merges, erasures and clock
// changes made by one test do not reach the next.
class CustomersDemo : public ::testing::Test {
 protected:
  // The database is created first because the server and both registration calls need it. Test and
  // server work on the same object, which lets a test insert rows directly and then read them
  // through a route, or call a route and inspect the tables afterwards.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_people_mocks(*server, *db);
  }
  // Dispatches straight into the server with no body. The owner is the default reader, so a test
  // names a persona just where access is the point.
  Reply get(const std::string& path, const std::vector<std::pair<const char*, std::string>>& query = {},
            Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    // A failed parse is not reported here: the body simply stays at its default. The tests
    // therefore assert the status before dereferencing the result of a find() on the body.
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
    return out;
  }
  Reply post(const std::string& path, std::optional<Json> body = std::nullopt) {
    return send("POST", path, std::move(body));
  }
  // Carries the method and an optional body but no query. Passing std::nullopt sends no body at
  // all, which differs from sending an empty object, as the merge test does.
  Reply send(const char* method, const std::string& path, std::optional<Json> body, Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    auto parsed = json::parse(m.body);
    if (parsed.ok()) out.body = parsed.value();
    return out;
  }
  static Json into(const std::string& id) {
    Json b = Json::object();
    b.add("into", id);
    return b;
  }
  // A missing flag, a null or a value that is not a boolean counts as not a member. The is_bool()
  // check comes before as_bool() so that the flag is read as a boolean just when it is one.
  static bool member_of(const Json& c) {
    const Json* m = c.find("is_member");
    return m != nullptr && m->is_bool() && m->as_bool();
  }
  // Folds an absent field and an empty text into the same result. Where the difference matters,
  // the tests use find() and compare with nullptr instead.
  static std::string t(const Json& row, const char* key) { return text_of(row, key).value_or(""); }
  // Indexes the stored order of the table, not the order of the list route. The row is looked up
  // again on each call, so a call after a write shows the new balance.
  const Json& row_at(size_t i) { return db->table("customers").view()[i]; }

  // Shared with the server: what a route writes can be read here at once, and rows inserted here
  // are visible to the routes.
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Without the orders demo, one order is still read: the seeded full order
// under the stored row, with its items; an unknown id is 404.
TEST_F(CustomersDemo, OrderFallbackReadsTheStoredOrder) {
  // The predicate accepts whichever row comes first, so the test depends on the orders table
  // holding a row but not on a particular order.
  const Row* first = db->table("orders").first_where([](const Row&) { return true; });
  ASSERT_NE(first, nullptr);
  const std::string id = text_of(*first, "id").value_or("");
  const Reply one = get("/orders/" + id);
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(text_of(one.body, "id"), std::optional<std::string>(id));
  // Asserted rather than expected because the next statement dereferences the same lookup.
  ASSERT_NE(member(one.body, "items"), nullptr);
  EXPECT_TRUE(member(one.body, "items")->is_array());
  EXPECT_EQ(text_of(one.body, "status"), text_of(*first, "status"));
  // mock_uuid turns a text into an id; this text was not used for an order, so the lookup has to
  // miss.
  EXPECT_EQ(get("/orders/" + mock_uuid("no such order")).status, 404);
}

TEST_F(CustomersDemo, PreparesTheTableOnceWithSourcesAndLoyaltyIds) {
  const Json& first = row_at(0);
  EXPECT_EQ(t(first, "source"), "loyalty");
  // A member's loyalty link is the customer's own id, which is why the loyalty routes further down
  // are called with customer ids.
  EXPECT_EQ(t(first, "loyalty_customer_id"), t(first, "id"));
  // Rows 0, 3 and 8 are fixed positions in the seeded table. Reordering the seed changes what
  // these three source checks look at.
  EXPECT_EQ(t(row_at(3), "source"), "booking");
  EXPECT_EQ(t(row_at(8), "source"), "dashboard");
  for (const Row& row : db->table("customers").view()) {
    EXPECT_NE(t(row, "source"), "order_now");
    const Json* member = row.find("is_member");
    // An absent flag is treated like false. For such a customer the loyalty link must hold no
    // value; the later seed test adds that its key is still present.
    if (member == nullptr || !member->as_bool()) {
      EXPECT_TRUE(is_none(row.find("loyalty_customer_id")));
    }
  }
  // Counted after SetUp has already prepared the tables. Loading the seed again must then add
  // nothing: the address count stays the same and the customers stay at 200.
  const size_t addresses = db->table("customer_addresses").length();
  load_customers_seed(*db);
  EXPECT_EQ(db->table("customer_addresses").length(), addresses);
  EXPECT_EQ(db->table("customers").length(), 200u);
}

TEST_F(CustomersDemo, SearchDigitsReadArabicDigitsAndDropTheNationalZero) {
  // Leading zeros go however many there are: "0100" gives "100" and "00201" gives "201". "01" is
  // too short to be searched as a number and gives no value, as does a text without digits. The
  // escaped inputs are UTF-8 for two different sets of Arabic digits, and both must come out as
  // ASCII digits.
  struct Case {
    std::string text;
    std::optional<std::string> digits;
  } cases[] = {{"0100", "100"},
               {"\xD9\xA0\xD9\xA1\xD9\xA0\xD9\xA0", "100"},  // ٠١٠٠
               {"01", std::nullopt},
               {"00201", "201"},
               {"Sara", std::nullopt},
               {"\xDB\xB1\xDB\xB2\xDB\xB3", "123"}};  // ۱۲۳
  for (const auto& c : cases) EXPECT_EQ(customer_search_digits(c.text), c.digits) << c.text;
  // The spaces go, the leading 0 is replaced by the country code 20, and 01001234567 becomes
  // 201001234567. Two notations of one number can then be compared as equal texts.
  EXPECT_EQ(phone_canonical("0100 123 4567"), "201001234567");
}

TEST_F(CustomersDemo, ListsNewestFirstWithinTheLimitAndOffset) {
  // The limit is above the 200 seeded customers, so the whole list comes back. It serves as the
  // reference order for the paging checks below.
  Reply all = get("/customers", {{"limit", "1000"}});
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(all.body.items().size(), 200u);
  EXPECT_EQ(all.body.items()[0].find("org_id"), nullptr);  // only the record's keys leave
  // The sort key is the last order's time, or the creation time for a customer without one.
  // Comparing the texts works because timestamps written in one ISO format sort in time order;
  // equal times are allowed.
  auto seen = [](const Json& c) { return t(c, "last_order_at").empty() ? t(c, "created_at") : t(c, "last_order_at"); };
  for (size_t i = 1; i < all.body.items().size(); ++i)
    EXPECT_GE(seen(all.body.items()[i - 1]), seen(all.body.items()[i]));
  // A limit of 0 is raised to 1 instead of giving an empty page.
  EXPECT_EQ(get("/customers", {{"limit", "0"}}).body.items().size(), 1u);
  // A negative offset counts as 0, so the page starts with the same customer as the full list.
  Reply shifted = get("/customers", {{"limit", "2"}, {"offset", "-5"}});
  EXPECT_EQ(t(shifted.body.items()[0], "id"), t(all.body.items()[0], "id"));
  // Offset 1 skips exactly one row: the first row of this page is the second of the full list.
  Reply second = get("/customers", {{"limit", "2"}, {"offset", "1"}});
  EXPECT_EQ(t(second.body.items()[0], "id"), t(all.body.items()[1], "id"));
}

TEST_F(CustomersDemo, SearchesNamesAndPhonesAndFiltersBySourceAndMembership) {
  const Json& first = row_at(0);
  const std::string name = t(first, "name");
  // The blanks around the name's first four bytes must be trimmed by the route. The limit of 500
  // exceeds the table, so the customer cannot be missed merely because many names share the
  // prefix.
  Reply by_name = get("/customers", {{"q", "  " + name.substr(0, 4) + " "}, {"limit", "500"}});
  ASSERT_EQ(by_name.status, 200);
  bool found = false;
  for (const Json& c : by_name.body.items()) found = found || t(c, "id") == t(first, "id");
  EXPECT_TRUE(found);
  const std::string phone = t(first, "phone");
  // Seven leading digits are enough to find the phone. No limit is sent here, so the match also
  // has to fall within the route's default page.
  Reply by_phone = get("/customers", {{"q", phone.substr(0, 7)}});
  found = false;
  for (const Json& c : by_phone.body.items()) found = found || t(c, "id") == t(first, "id");
  EXPECT_TRUE(found);

  // Inside this test the lambda hides the free member() lookup that the first test uses; here the
  // name means "is this customer a member".
  auto member = [](const Json& c) {
    const Json* m = c.find("is_member");
    return m != nullptr && m->is_bool() && m->as_bool();
  };
  const Reply booking = get("/customers", {{"source", "booking"}, {"limit", "500"}});
  // Without this check an empty answer would pass the loop below without testing a single row.
  ASSERT_FALSE(booking.body.items().empty());
  for (const Json& c : booking.body.items()) EXPECT_EQ(t(c, "source"), "booking");
  const Reply members = get("/customers", {{"member", "true"}, {"limit", "500"}});
  ASSERT_FALSE(members.body.items().empty());
  for (const Json& c : members.body.items()) EXPECT_TRUE(member(c));
  // Three spellings of "no" have to select the customers who are not members; treating one of them
  // as an absent filter would let members through.
  for (const char* no : {"false", "0", "no"}) {
    const Reply others = get("/customers", {{"member", no}, {"limit", "500"}});
    ASSERT_FALSE(others.body.items().empty());
    for (const Json& c : others.body.items()) EXPECT_FALSE(member(c));
  }
  // Both parameters are unacceptable here, and the check holds whichever of them is refused first.
  Reply bad = get("/customers", {{"source", "web"}, {"limit", "x"}});
  EXPECT_EQ(bad.status, 400);
  // An empty source is accepted rather than refused as an unknown one.
  EXPECT_EQ(get("/customers", {{"source", ""}}).status, 200);
}

TEST_F(CustomersDemo, OneCustomerWithRecentOrdersAddressesAndBookings) {
  const std::string id = t(row_at(0), "id");
  Reply d = get("/customers/" + id);
  ASSERT_EQ(d.status, 200);
  EXPECT_EQ(t(*d.body.find("customer"), "id"), id);
  const auto& orders = d.body.find("recent_orders")->items();
  // The detail carries at most 50 orders, with the newest first; equal creation times are allowed.
  EXPECT_LE(orders.size(), 50u);
  for (size_t i = 1; i < orders.size(); ++i) EXPECT_GE(t(orders[i - 1], "created_at"), t(orders[i], "created_at"));
  Reply a = get("/customers/" + id + "/addresses");
  ASSERT_EQ(a.status, 200);
  ASSERT_EQ(a.body.items().size(), 2u);
  EXPECT_EQ(t(a.body.items()[0], "label"), "Home");
  // Stored without a label, this second address is recognised by its channel. The seed test below
  // confirms that its label key is absent.
  EXPECT_EQ(t(a.body.items()[1], "channel"), "in_mall");
  for (size_t i = 1; i < a.body.items().size(); ++i)
    EXPECT_GE(t(a.body.items()[i - 1], "last_used_at"), t(a.body.items()[i], "last_used_at"));
  Reply b = get("/customers/" + id + "/bookings", {{"limit", "10"}, {"offset", "0"}});
  EXPECT_EQ(b.status, 200);
  EXPECT_TRUE(b.body.is_array());
  // A text that does not look like an id gets the same 404 as an unknown customer, not a 400.
  EXPECT_EQ(get("/customers/nobody").status, 404);
}

// A customer's history is the organisation's: a person tied to a branch
// reads the customer's recent orders and loyalty movements at every branch,
// the same rows the owner reads, each naming its branch.
TEST_F(CustomersDemo, ACustomersOrdersAndMovementsAreOfEveryBranchWhoeverReadsThem) {
  // Per customer, the ids of the orders and of the movements the owner reads.
  std::map<std::string, std::set<std::string>> owner_orders, owner_movements;
  // Collected from the owner's reading, to show that the seed spreads orders over more than one
  // branch. With a single branch the comparison between personas would prove nothing.
  std::set<std::string> branches_seen;
  // The owner has to come first. The other personas are compared with the sets filled in that
  // pass; if one of them came earlier, the map would hand out a new empty set and the comparison
  // would fail.
  for (const Persona as : {Persona::owner, Persona::manager, Persona::limited}) {
    SCOPED_TRACE(persona_name(as));
    // Both counters start again for each persona, so the checks after the inner loop speak of that
    // persona alone.
    size_t elsewhere = 0, movements_read = 0;
    for (size_t i = 0; i < db->table("customers").view().size(); ++i) {
      const Json& c = row_at(i);
      const std::string id = t(c, "id");
      Reply d = get("/customers/" + id, {}, as);
      ASSERT_EQ(d.status, 200) << id;
      // Sets compare which orders are read, whatever their order in the answer.
      std::set<std::string> orders;
      for (const Json& o : d.body.find("recent_orders")->items()) {
        orders.insert(t(o, "id"));
        EXPECT_FALSE(t(o, "branch_name").empty()) << t(o, "order_ref");
        // For the other personas, counts orders at branches they do not see. That count must end
        // above zero, otherwise equal sets could merely mean that the persona sees the branches in
        // question anyway.
        if (as == Persona::owner) branches_seen.insert(t(o, "branch_id"));
        else if (!persona_sees_branch(as, t(o, "branch_id"))) ++elsewhere;
      }
      if (as == Persona::owner) owner_orders[id] = orders;
      else EXPECT_EQ(orders, owner_orders[id]) << id;
      // Customers who are not members are skipped from here on; their orders have already been
      // compared above.
      if (!member_of(c)) continue;
      // One who may not read the programme's members is refused them whole.
      Reply m = get("/loyalty/members/" + id, {}, as);
      // Skips a refusal for the manager and the limited persona alike. A 403 for the owner falls
      // through to the assertion below and fails.
      if (as != Persona::owner && m.status == 403) continue;
      ASSERT_EQ(m.status, 200) << id;
      std::set<std::string> movements;
      for (const Json& e : m.body.find("ledger")->items()) movements.insert(t(e, "id"));
      // Counts what was really read. A manager refused with 403 for each member would skip all
      // those comparisons, and the check after the loop would catch it; the limited persona is
      // exempt from that check.
      movements_read += movements.size();
      if (as == Persona::owner) owner_movements[id] = movements;
      else EXPECT_EQ(movements, owner_movements[id]) << id;
    }
    if (as != Persona::owner) EXPECT_GT(elsewhere, 0u);  // orders at branches not theirs are listed
    if (as != Persona::limited) EXPECT_GT(movements_read, 0u);
  }
  EXPECT_GT(branches_seen.size(), 1u);  // the seed's customers buy at several branches
}

// A regular's bookings: fifty a page unless asked otherwise, the latest
// first, never more than two hundred; the addresses used last come first.
TEST_F(CustomersDemo, ACustomersBookingsPageAndAddressesOrder) {
  const std::string id = t(row_at(0), "id");
  // Starts at the 260 bookings about to be inserted and adds the customer's seeded ones. With 3
  // seeded, total is 263 and offset 250 leaves 13 rows. The expectation needs at most 40 seeded
  // bookings, since more would overflow the default page of 50.
  size_t total = 260;
  for (const Row& b : db->table("bookings").view()) total += t(b, "customer_id") == id ? 1 : 0;
  for (int i = 0; i < 260; ++i) {
    Json b = Json::object();
    b.add("id", mock_uuid("regular-booking:" + std::to_string(i)));
    b.add("customer_id", id);
    // Each booking starts one hour after the one before, from 1000 to 1259 hours. The inserted
    // rows therefore have no ties, as the strictly descending check below requires.
    b.add("starts_at", iso(Instant{} + std::chrono::hours(1000 + i)));
    db->table("bookings").insert(b, false);
  }
  // Pairs a query with the rows it must return: no limit gives 50, 500 is cut to 200, 0 is raised
  // to 1, and an offset of 250 leaves whatever remains.
  const struct {
    std::vector<std::pair<const char*, std::string>> query;
    size_t rows;
  } pages[] = {{{}, 50}, {{{"limit", "500"}}, 200}, {{{"limit", "0"}}, 1}, {{{"offset", "250"}}, total - 250}};
  for (const auto& p : pages) {
    const Reply r = get("/customers/" + id + "/bookings", p.query);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body.items().size(), p.rows);
    for (size_t i = 1; i < r.body.items().size(); ++i)
      EXPECT_GT(t(r.body.items()[i - 1], "starts_at"), t(r.body.items()[i], "starts_at"));
  }

  // Three addresses used at different times, and two at the same time told apart by id.
  const struct {
    const char* id;
    const char* used;
  } addresses[] = {{"addr-b", "2026-10-01T10:00:00.000Z"},
                   {"addr-a", "2026-10-01T10:00:00.000Z"},
                   {"addr-c", "2026-10-05T10:00:00.000Z"},
                   {"addr-d", "2026-09-01T10:00:00.000Z"}};
  // The second customer is used because the first one's two seeded addresses are checked
  // elsewhere.
  const std::string other = t(row_at(1), "id");
  for (const auto& a : addresses) {
    Json row = Json::object();
    row.add("id", a.id);
    row.add("customer_id", other);
    row.add("last_used_at", a.used);
    // addr-b goes in before addr-a although both carry the same time, so keeping the insertion
    // order would fail the tie check.
    db->table("customer_addresses").insert(row, false);
  }
  const Reply listed = get("/customers/" + other + "/addresses");
  ASSERT_EQ(listed.status, 200);
  std::vector<std::string> ids;
  for (const Json& a : listed.body.items()) {
    // rfind with position 0 tests for the prefix. It drops addresses the seed may hold for this
    // customer, so the expected list names just the four inserted above.
    if (t(a, "id").rfind("addr-", 0) == 0) ids.push_back(t(a, "id"));
  }
  // The 5 October address leads, the two of 1 October follow by ascending id, and the September
  // one ends the list.
  EXPECT_EQ(ids, (std::vector<std::string>{"addr-c", "addr-a", "addr-b", "addr-d"}));
}

// Two members folded together: the stamps move with two ledger rows that
// name who merged them, and the merged member's enrolment ends.
TEST_F(CustomersDemo, MergingTwoMembersMovesTheStampsWithNamedLedgerRows) {
  std::vector<std::string> members;
  for (const Row& c : db->table("customers").view()) {
    // A positive balance is required so that the merge moves something; with zero stamps the two
    // ledger rows could not be told apart by sign.
    if (member_of(c) && int_of(c, "visits_balance") > 0) members.push_back(t(c, "id"));
  }
  ASSERT_GE(members.size(), 2u);
  // Copies of the ids, taken before the merge changes the tables.
  const std::string kept = members[0], gone = members[1];
  // Both balances must be read before the merge. With 6 kept and 4 moved, the survivor ends at 10
  // and the ledger gains -4 and +4, which leaves the total of the two members unchanged.
  const int64_t kept_before = int_of(*db->table("customers").find(kept), "visits_balance");
  const int64_t moved = int_of(*db->table("customers").find(gone), "visits_balance");
  // Makes sure the member to be merged away has an enrolment, since the check after the merge
  // dereferences that row.
  ASSERT_NE(db->table("loyalty_members").find(gone), nullptr);
  ASSERT_EQ(post("/customers/" + gone + "/merge", into(kept)).status, 200);
  EXPECT_EQ(int_of(*db->table("customers").find(kept), "visits_balance"), kept_before + moved);
  // The merged member's enrolment ends; the one that stays keeps its own.
  EXPECT_TRUE(text_of(*db->table("loyalty_members").find(gone), "left_at").has_value());
  EXPECT_FALSE(text_of(*db->table("loyalty_members").find(kept), "left_at").has_value());
  // One expected row for each side: the points leave the merged member and arrive at the survivor,
  // and each note names the other member.
  const struct {
    std::string who;
    int64_t points;
    std::string note;
  } rows[] = {{gone, -moved, "Merged with member " + kept}, {kept, moved, "Merged with member " + gone}};
  for (const auto& want : rows) {
    SCOPED_TRACE(want.note);
    const Row* found = nullptr;
    for (const Row& e : db->table("loyalty_ledger").view()) {
      // The last matching row wins, as the loop does not stop at the first.
      if (t(e, "source") == "merge" && t(e, "customer_id") == want.who) found = &e;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(int_of(*found, "points"), want.points);
    EXPECT_EQ(t(*found, "note"), want.note);
    EXPECT_EQ(t(*found, "created_by"), persona_user_id(Persona::owner));
    // The row stores the name next to the user id. Checking that it is not empty as well matters
    // because t() would return equal empty texts for two missing names.
    EXPECT_EQ(t(*found, "created_by_name"), t(persona_user(*db, Persona::owner), "name"));
    EXPECT_FALSE(t(*found, "created_by_name").empty());
  }
}

TEST_F(CustomersDemo, AnotherOrganisationNeitherListsNorReadsTheCustomers) {
  const std::string id = t(row_at(0), "id");
  Reply list = get("/customers", {{"limit", "500"}}, Persona::kelmoOnly);
  // The list answers 200 with no rows, while reading one customer answers 404, the same as for an
  // id that does not exist.
  ASSERT_EQ(list.status, 200);
  EXPECT_TRUE(list.body.items().empty());
  EXPECT_EQ(get("/customers/" + id, {}, Persona::kelmoOnly).status, 404);
  EXPECT_EQ(get("/customers/" + id + "/addresses", {}, Persona::kelmoOnly).status, 404);
  // The platform persona without an organisation in scope is refused first.
  db->default_org_id.clear();
  Reply none = get("/customers", {}, Persona::platform);
  EXPECT_EQ(none.status, 403);
  EXPECT_EQ(none.error(), "Forbidden: No organization selected");
}

TEST_F(CustomersDemo, CapabilitiesGateTheReads) {
  const std::string id = t(row_at(0), "id");
  // The limited persona may view customers but not their addresses.
  EXPECT_EQ(get("/customers", {}, Persona::limited).status, 200);
  // 403 rather than 404: the customer is visible to this persona, and what is missing is the
  // capability to read addresses.
  EXPECT_EQ(get("/customers/" + id + "/addresses", {}, Persona::limited).status, 403);
}


// The seeded rows as the screens rely on them: the first customer with two
// saved addresses, no empty optional fields on any customer, a non-member
// without a loyalty link, and the two programmes of the demo business.
TEST_F(CustomersDemo, TheSeedsCustomersAddressesAndProgrammes) {
  const std::string first = t(row_at(0), "id");
  // Pointers to the table's own rows, in stored order. They stay valid because this test writes
  // nothing.
  std::vector<const Json*> mine;
  for (const Row& a : db->table("customer_addresses").view())
    if (t(a, "customer_id") == first) mine.push_back(&a);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(t(*mine[0], "label"), "Home");
  EXPECT_EQ(t(*mine[0], "channel"), "outside");
  EXPECT_EQ(t(*mine[0], "unit_number"), "14");
  EXPECT_EQ(t(*mine[0], "floor"), "3");
  EXPECT_EQ(t(*mine[0], "delivery_notes"), "Ring twice, the bell is quiet.");
  EXPECT_EQ(int_of(*mine[0], "use_count"), 9);
  EXPECT_EQ(t(*mine[1], "channel"), "in_mall");
  // Checked with find() because t() would give the same empty text for an empty label as for an
  // absent one.
  EXPECT_EQ(mine[1]->find("label"), nullptr);
  EXPECT_EQ(int_of(*mine[1], "use_count"), 3);
  // Other tests build on these 6 stamps, among them the member test with its reward costs of 6 and
  // 5.
  EXPECT_EQ(int_of(row_at(0), "visits_balance"), 6);

  for (const Row& row : db->table("customers").view()) {
    for (const auto& [key, value] : row.members()) {
      // The loyalty link is the one key that may hold null. The check after the loop demands that
      // the key is present on each row, whether the customer is a member or not.
      if (key != "loyalty_customer_id") {
        EXPECT_FALSE(value.is_null()) << t(row, "id") << " " << key;
      }
    }
    EXPECT_NE(row.find("loyalty_customer_id"), nullptr);
  }

  // Keyed by branch; a row without a branch_id falls under the empty text that t() returns. Two
  // rows for the same branch would collapse into one entry and lower the count checked next.
  std::map<std::string, const Json*> programmes;
  for (const Row& r : db->table("loyalty_settings").view()) programmes[t(r, "branch_id")] = &r;
  ASSERT_EQ(programmes.size(), 2u);
  const Json& org = *programmes[""];
  const Json& zamalek = *programmes[SeedIds::zamalek()];
  EXPECT_EQ(int_of(org, "default_reward_cost"), 6);
  EXPECT_EQ(int_of(zamalek, "default_reward_cost"), 5);
  EXPECT_EQ(int_of(org, "effective_balance_cap"), 6);
  EXPECT_EQ(int_of(zamalek, "geofenced_branches"), 2);
  EXPECT_TRUE(org.find("require_otp")->as_bool());
  EXPECT_FALSE(zamalek.find("require_otp")->as_bool());
  EXPECT_TRUE(org.find("birthday_enabled")->as_bool());
  EXPECT_EQ(int_of(org, "birthday_reward_amount"), 1);
  // An optional setting the branch programme does not have is left out of the row, not stored as
  // null or zero.
  EXPECT_EQ(zamalek.find("birthday_reward_amount"), nullptr);
  EXPECT_FALSE(t(org, "terms_ar").empty());
  EXPECT_EQ(zamalek.find("terms_ar"), nullptr);
  EXPECT_NE(t(zamalek, "program_name").find("Zamalek"), std::string::npos);
}

// The stamp ledger is made from the orders: an order not completed earns and
// is taken back (the two cancel), and a member with more stamps than orders
// starts with the surplus carried over from a paper card at enrolment.
TEST_F(CustomersDemo, TheStampLedgerFollowsTheOrders) {
  // Built in a first pass so that a reversal finds its earning by id wherever that row stands in
  // the ledger.
  std::map<std::string, const Json*> by_id;
  for (const Row& e : db->table("loyalty_ledger").view()) by_id[t(e, "id")] = &e;
  int reversals = 0;
  for (const Row& e : db->table("loyalty_ledger").view()) {
    EXPECT_EQ(t(e, "currency"), "visits");
    if (t(e, "kind") != "reverse_earn") continue;
    ++reversals;
    const auto earn = by_id.find(t(e, "reverses_id"));
    ASSERT_NE(earn, by_id.end());
    EXPECT_EQ(t(*earn->second, "kind"), "earn");
    // A reversal carries the opposite points of its earning: an earning of 1 needs a reversal of
    // -1 to sum to 0.
    EXPECT_EQ(int_of(*earn->second, "points") + int_of(e, "points"), 0);
    EXPECT_EQ(t(*earn->second, "order_id"), t(e, "order_id"));
    EXPECT_EQ(t(e, "source"), "void");
  }
  // Proves that the loop met a reversal; a seed without one would otherwise pass unnoticed. The
  // counters carried and redeemed do the same for their loops.
  EXPECT_GT(reversals, 0);
  int carried = 0;
  for (const Row& e : db->table("loyalty_ledger").view()) {
    // These rows are recognised by their exact note, so rewording it in the seed leaves carried at
    // 0 and fails the check below.
    if (t(e, "note") != "Stamps carried over from the paper card") continue;
    ++carried;
    // Enrolments are stored under the customer's id, so the ledger row's customer_id finds one
    // directly.
    const Row* enrolment = db->table("loyalty_members").find(t(e, "customer_id"));
    ASSERT_NE(enrolment, nullptr);
    EXPECT_EQ(t(e, "created_at"), t(*enrolment, "enrolled_at"));
    EXPECT_GT(int_of(e, "points"), 0);
    EXPECT_EQ(t(e, "created_by_name"), "Mona Hassan");
  }
  EXPECT_GT(carried, 0);
  // A reward redeemed with an order is the teller's, as the stamp it followed.
  int redeemed = 0;
  for (const Row& e : db->table("loyalty_ledger").view()) {
    // Redemptions without an order are passed over, as there is no teller to compare them with.
    if (t(e, "kind") != "redeem" || t(e, "order_id").empty()) continue;
    ++redeemed;
    const Row* order = db->table("orders").find(t(e, "order_id"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(t(e, "created_by_name"), t(*order, "teller_name"));
    // Spending is stored as negative points; 6 is the organisation's default reward cost, not the
    // 5 of the Zamalek programme.
    EXPECT_EQ(int_of(e, "points"), -6);
  }
  EXPECT_GT(redeemed, 0);
}

TEST_F(CustomersDemo, EveryMembersLedgerAddsUpToTheirBalance) {
  std::map<std::string, int64_t> sums;
  // The first access to a customer starts the sum at zero; earnings add to it, and reversals and
  // redemptions subtract.
  for (const Row& e : db->table("loyalty_ledger").view()) sums[t(e, "customer_id")] += int_of(e, "points");
  int members = 0;
  for (const Row& c : db->table("customers").view()) {
    const Json* m = c.find("is_member");
    if (m == nullptr || !m->as_bool()) {
      // count() is used because operator[] would add an entry for the customer. No entry at all
      // means the ledger holds no row for someone who is not a member.
      EXPECT_EQ(sums.count(t(c, "id")), 0u);
      continue;
    }
    ++members;
    // Here operator[] is wanted: a member without ledger rows sums to 0 and must then have a
    // balance of 0.
    EXPECT_EQ(sums[t(c, "id")], int_of(c, "visits_balance")) << t(c, "name");
  }
  EXPECT_GT(members, 50);
  bool missed = false;
  for (const Row& e : db->table("loyalty_ledger").view())
    missed = missed || (t(e, "customer_id") == t(row_at(0), "id") && t(e, "note") == "Stamp missed on 12 Sep order");
  EXPECT_TRUE(missed);
}

// A hand adjustment refused in the order of its checks (note, fields, branch,
// member, zero, below nothing) without writing; a fraction counts its whole
// part; the ledger row names who made it. Leaving answers alike every time.
TEST_F(CustomersDemo, AdjustmentsAndLeavingTheProgramme) {
  const std::string id = t(row_at(0), "id");
  const int64_t stamps = int_of(row_at(0), "visits_balance");
  // Leaves out whichever of note, points and branch is not given, so a request with a missing
  // field can be built. The customer id is sent in each case.
  auto body = [&](const char* note, std::optional<double> points, const std::string& who,
                  std::optional<std::string> branch) {
    Json b = Json::object();
    if (note) b.add("note", note);
    if (points) b.add("points", *points);
    b.add("customer_id", who);
    if (branch) b.add("branch_id", *branch);
    return b;
  };
  const std::string helio = SeedIds::heliopolis();
  // A points number written out exactly, as a client may send one past 64 bits.
  auto exact = [&](const char* points) {
    Json b = body("Gift", 1, id, helio);
    // Replaces the number that body() put in with one built from its text. Going through a double
    // would change some of these values: 9223372036854775807 would become 9223372036854775808.
    set_member(b, "points", Json::number_from_text(points));
    return b;
  };
  const std::string beyond = "points is at most 100000000";
  const size_t ledger_before = db->table("loyalty_ledger").length();
  // Each request is meant to trip one check. Cutting 0.4 to its whole part gives 0, which is
  // refused as changing nothing, and with 6 stamps the last request asks for -7, which would leave
  // -1.
  struct Refusal {
    Json body;
    int status;
    std::string error;
  } refusals[] = {
      {body("  ", 2, id, helio), 400, "Bad request: Say why the points are being adjusted (note)"},
      {body("Gift", std::nullopt, id, helio), 400, "Bad request: Json deserialize error: missing field"},
      {body("Gift", 2, mock_uuid("nobody"), helio), 404, "Not found: No member for that card"},
      {body("Gift", 0.4, id, helio), 400, "Bad request: An adjustment of zero points changes nothing"},
      {exact("100000001"), 422, beyond},  // one past the largest
      {exact("99999999999999999999"), 422, beyond},
      {exact("-1e30"), 422, beyond},
      {exact("9223372036854775807"), 422, beyond},  // the sum with the balance would wrap
      {body("Gift", -static_cast<double>(stamps) - 1, id, helio), 400,
       "Bad request: " + t(row_at(0), "name") + " has " + std::to_string(stamps) + "; that adjustment would go negative"},
  };
  for (const Refusal& c : refusals) {
    const Reply r = post("/loyalty/adjust", c.body);
    EXPECT_EQ(r.status, c.status) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
  // Checked once after all refusals, so a single row or stamp written by one of them shows here.
  EXPECT_EQ(db->table("loyalty_ledger").length(), ledger_before);
  EXPECT_EQ(int_of(row_at(0), "visits_balance"), stamps);

  // 2.9 counts as 2, so the balance goes from 6 to 8 and the ledger row says 2.
  const Reply added = post("/loyalty/adjust", body("Birthday", 2.9, id, helio));
  ASSERT_EQ(added.status, 200) << added.error();
  EXPECT_EQ(int_of(row_at(0), "visits_balance"), stamps + 2);
  // A new ledger row goes to the end of the table. The reference is read before the next request
  // writes anything.
  const Row& written = db->table("loyalty_ledger").view().back();
  EXPECT_EQ(int_of(written, "points"), 2);
  EXPECT_EQ(t(written, "kind"), "adjust");
  EXPECT_EQ(t(written, "currency"), "visits");
  EXPECT_EQ(t(written, "created_by"), persona_user_id(Persona::owner));
  EXPECT_FALSE(t(written, "created_by_name").empty());
  EXPECT_FALSE(t(written, "branch_name").empty());
  EXPECT_EQ(written.find("updated_at"), nullptr);

  // Leaving answers 204 the first time, again when already left, and for an unknown id. The member
  // read afterwards is 404 although the balance stays at 8.
  EXPECT_EQ(send("DELETE", "/loyalty/members/" + id, std::nullopt).status, 204);
  EXPECT_EQ(send("DELETE", "/loyalty/members/" + id, std::nullopt).status, 204);
  EXPECT_EQ(send("DELETE", "/loyalty/members/" + mock_uuid("nobody"), std::nullopt).status, 204);
  EXPECT_EQ(get("/loyalty/members/" + id).error(), "Not found: Member not found");
  EXPECT_EQ(int_of(row_at(0), "visits_balance"), stamps + 2);  // balances and ledger stay
}

TEST_F(CustomersDemo, AMemberReadsWithTheSettingsOfTheBranch) {
  const std::string id = t(row_at(0), "id");
  Reply org = get("/loyalty/members/" + id);
  ASSERT_EQ(org.status, 200);
  // Refers into org.body, so org has to live as long as member is used.
  const Json& member = *org.body.find("member");
  EXPECT_EQ(t(member, "mode"), "visits");
  EXPECT_EQ(int_of(member, "balance"), 6);
  // 6 stamps against the organisation's cost of 6 make exactly one reward ready, which is why
  // can_redeem is true.
  EXPECT_EQ(int_of(member, "next_reward_cost"), 6);
  EXPECT_EQ(int_of(member, "rewards_ready"), 1);
  EXPECT_TRUE(member.find("can_redeem")->as_bool());
  const auto& ledger = org.body.find("ledger")->items();
  ASSERT_FALSE(ledger.empty());
  // The ledger entries leave without the customer id, which the request already names.
  EXPECT_EQ(ledger[0].find("customer_id"), nullptr);
  for (size_t i = 1; i < ledger.size(); ++i) EXPECT_GE(t(ledger[i - 1], "created_at"), t(ledger[i], "created_at"));
  Reply zamalek = get("/loyalty/members/" + id, {{"branch_id", SeedIds::zamalek()}});
  ASSERT_EQ(zamalek.status, 200);
  EXPECT_EQ(int_of(*zamalek.body.find("member"), "next_reward_cost"), 5);
  // At Zamalek a reward costs 5, so the same 6 stamps cover one and leave 1 towards the next.
  EXPECT_EQ(int_of(*zamalek.body.find("member"), "progress_to_next"), 1);

  // An organisation whose programme is not enabled still gets settings: 200 with enabled false and
  // mode "points", not a 404.
  Reply other = get("/loyalty/settings", {}, Persona::kelmoOnly);
  ASSERT_EQ(other.status, 200);
  EXPECT_FALSE(other.body.find("enabled")->as_bool());
  EXPECT_EQ(t(other.body, "mode"), "points");
  EXPECT_EQ(get("/loyalty/members/" + id, {}, Persona::kelmoOnly).status, 404);
  for (const Row& c : db->table("customers").view()) {
    const Json* m = c.find("is_member");
    // Skips members until the first customer who is not one; a single such customer is enough,
    // hence the break at the end.
    if (m != nullptr && m->as_bool()) continue;
    Reply none = get("/loyalty/members/" + t(c, "id"));
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.error(), "Not found: Member not found");
    break;
  }
}

// A member always stays; a merge is followed through the chain, and an erase
// takes the whole chain with its merged copies.
TEST_F(CustomersDemo, MergeKeepsTheMemberAndEraseTakesTheWholeChain) {
  std::vector<std::string> members, others;
  // The conditional picks the vector itself, so push_back adds the id to one of the two lists.
  for (const Row& c : db->table("customers").view()) (member_of(c) ? members : others).push_back(t(c, "id"));
  ASSERT_GE(members.size(), 1u);
  ASSERT_GE(others.size(), 2u);
  const std::string m = members[0], a = others[0], b = others[1];

  // The path names the customer that goes and the body the one that stays, so this would fold a
  // member into a customer who is not one.
  const Reply refused = post("/customers/" + m + "/merge", into(a));
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(t(refused.body, "code"), "CUSTOMER_MERGE_MEMBER_SURVIVES");
  EXPECT_EQ(post("/customers/" + a + "/merge", into(a)).error(), "Bad request: A customer cannot be merged into itself");
  // A body without "into" is refused with 400.
  EXPECT_EQ(post("/customers/" + a + "/merge", Json::object()).status, 400);

  // a into b, then b into the member: the member's chain is m, b, a.
  const size_t a_addresses = get("/customers/" + a + "/addresses").body.items().size();
  ASSERT_EQ(post("/customers/" + a + "/merge", into(b)).status, 200);
  // b already carries a when it goes into m, so after this step a reaches m through two links.
  const Reply kept = post("/customers/" + b + "/merge", into(m));
  ASSERT_EQ(kept.status, 200);
  EXPECT_EQ(t(*kept.body.find("customer"), "id"), m);
  // The merged-away id reads as the customer that stayed; an edit of it is refused.
  const Reply followed = get("/customers/" + a);
  ASSERT_EQ(followed.status, 200);
  EXPECT_EQ(t(*followed.body.find("customer"), "id"), m);
  EXPECT_EQ(t(followed.body, "resolved_from"), a);
  // merged_from lists the direct merge, b, and not a, which came along through b. The id asked for
  // is reported in resolved_from instead.
  ASSERT_EQ(followed.body.find("merged_from")->items().size(), 1u);
  EXPECT_EQ(followed.body.find("merged_from")->items()[0].text(), b);
  Json rename = Json::object();
  rename.add("name", "Old record");
  EXPECT_EQ(send("PATCH", "/customers/" + a, rename).status, 404);
  // At least as many as a had, because the member may also have addresses of its own and of b.
  EXPECT_GE(get("/customers/" + m + "/addresses").body.items().size(), a_addresses);

  ASSERT_EQ(post("/customers/" + m + "/erase").status, 204);
  // After the erase the three ids are gone from the live and merged tables and from the
  // enrolments, yet each has a row in customers_erased. No address may still point at one of them.
  for (const std::string& id : {m, a, b}) {
    EXPECT_EQ(db->table("customers").find(id), nullptr) << id;
    EXPECT_EQ(db->table("customers_merged").find(id), nullptr) << id;
    EXPECT_NE(db->table("customers_erased").find(id), nullptr) << id;
    EXPECT_EQ(db->table("loyalty_members").find(id), nullptr) << id;
    for (const Row& addr : db->table("customer_addresses").view()) EXPECT_NE(t(addr, "customer_id"), id);
  }
}

// Builds a request body from key and value pairs. A default Json value is sent as an explicit
// null, which is not the same as leaving the key out.
Json body_of(std::initializer_list<std::pair<const char*, Json>> fields) {
  Json b = Json::object();
  for (const auto& [k, v] : fields) b.add(k, v);
  return b;
}

// Adding a customer: the name is required and at most 120 characters, the
// phone stored as typed but unique in any notation, the source by where it
// came from, the same id sent again answering the customer it made.
TEST_F(CustomersDemo, CreatesACustomerWithCleanedFields) {
  const std::string taken = t(row_at(0), "phone");
  ASSERT_FALSE(taken.empty());
  // A blank name is refused before a colliding phone.
  const Reply blank = post("/customers", body_of({{"name", "   "}, {"phone", taken}}));
  EXPECT_EQ(blank.status, 400);
  EXPECT_EQ(blank.error(), "Bad request: A customer needs a name");
  // The same number in international notation with spaces collides.
  const std::string international = "+20 " + taken.substr(1, 3) + " " + taken.substr(4);
  // For a stored phone such as 01001234567 the text built above is "+20 100 1234567". Both reduce
  // to 201001234567, so the new customer collides.
  const Reply twin = post("/customers", body_of({{"name", "Twin"}, {"phone", international}}));
  EXPECT_EQ(twin.status, 409);
  EXPECT_EQ(t(twin.body, "code"), "CUSTOMER_PHONE_EXISTS");
  // The message carries the id of the customer that already has the phone.
  EXPECT_EQ(twin.error(), "A customer with this phone already exists (" + t(row_at(0), "id") + ")");

  // A name longer than the field takes is refused, never cut and stored.
  const Reply too_long = post("/customers", body_of({{"name", std::string(121, 'N')}}));
  // 121 characters is one past the limit, while the next request shows that 120 is still accepted.
  EXPECT_EQ(too_long.status, 400);
  EXPECT_EQ(t(too_long.body, "code"), "TEXT_TOO_LONG");
  // The name sent is 123 characters with its blanks. It is trimmed before it is measured, so the
  // 120 that remain fit. The phone loses its outer blanks but keeps the inner ones.
  const Reply made = post("/customers", body_of({{"name", "  " + std::string(120, 'N') + " "},
                                                  {"phone", " 0109 555 0101 "},
                                                  {"notes", Json()},
                                                  {"id", "new-customer-1"}}));
  ASSERT_EQ(made.status, 201);
  const Json& c = *made.body.find("customer");
  EXPECT_EQ(t(c, "name"), std::string(120, 'N'));
  EXPECT_EQ(t(c, "phone"), "0109 555 0101");
  // The null sent for the notes leaves no key on the stored customer.
  EXPECT_EQ(c.find("notes"), nullptr);
  EXPECT_EQ(t(c, "source"), "dashboard");
  EXPECT_FALSE(member_of(c));
  EXPECT_EQ(int_of(c, "orders_count"), 0);
  const size_t count = db->table("customers").length();
  // Repeating the id answers 200 instead of 201 and adds no row, so a client may send the same
  // creation twice.
  const Reply again = post("/customers", body_of({{"name", "Other"}, {"id", "new-customer-1"}}));
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(db->table("customers").length(), count);

  // At a branch without a source: "pos"; a phone of Arabic-Indic digits only is dropped.
  const Reply at_till = post("/customers", body_of({{"name", "Till guest"},
                                                     {"branch_id", SeedIds::heliopolis()},
                                                     {"phone", "\xD9\xA0\xD9\xA1"}}));
  ASSERT_EQ(at_till.status, 201);
  EXPECT_EQ(t(*at_till.body.find("customer"), "source"), "pos");
  EXPECT_EQ(at_till.body.find("customer")->find("phone"), nullptr);
  // The new customer is listed and read by its organisation only.
  EXPECT_EQ(get("/customers/new-customer-1", {}, Persona::kelmoOnly).status, 404);
  EXPECT_EQ(send("POST", "/customers", body_of({{"name", "X"}}), Persona::limited).status, 403);
}

TEST_F(CustomersDemo, EditsKeepWhatIsNotSentAndGuardMembersPhones) {
  std::string member, other;
  for (const Row& c : db->table("customers").view()) {
    if (member_of(c) && member.empty()) member = t(c, "id");
    // The other customer must have a phone, because the test first shows it kept and then cleared.
    if (!member_of(c) && other.empty() && !t(c, "phone").empty()) other = t(c, "id");
  }
  ASSERT_FALSE(member.empty());
  ASSERT_FALSE(other.empty());
  const std::string phone = t(*db->table("customers").find(other), "phone");

  // null keeps, an empty text clears (not for a member's phone).
  Reply r = send("PATCH", "/customers/" + other,
                 body_of({{"name", Json()}, {"notes", "  Window seat  "}, {"locale", "ar-EG"}}));
  ASSERT_EQ(r.status, 200);
  // The phone was not sent, so it has to survive the edit unchanged.
  EXPECT_EQ(t(*r.body.find("customer"), "phone"), phone);
  EXPECT_EQ(t(*r.body.find("customer"), "notes"), "Window seat");
  // A regional form is reduced to its language, "ar-EG" to "ar". The unsupported "fr" sent further
  // down ends as "en".
  EXPECT_EQ(t(*r.body.find("customer"), "locale"), "ar");
  r = send("PATCH", "/customers/" + other,
           body_of({{"phone", ""}, {"notes", ""}, {"locale", "fr"}, {"marketing_opt_out", "yes"}}));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body.find("customer")->find("phone"), nullptr);
  EXPECT_EQ(r.body.find("customer")->find("notes"), nullptr);
  EXPECT_EQ(t(*r.body.find("customer"), "locale"), "en");
  // The text "yes" is not a boolean. The request still succeeds, but the stored flag must stay
  // absent, null or a real boolean.
  const Json* opt = db->table("customers").find(other)->find("marketing_opt_out");
  EXPECT_TRUE(opt == nullptr || opt->is_null() || opt->is_bool());

  const Reply keep_phone = send("PATCH", "/customers/" + member, body_of({{"phone", ""}}));
  EXPECT_EQ(keep_phone.status, 400);
  EXPECT_EQ(keep_phone.error(), "Bad request: A loyalty member needs a valid phone number");
  // A member's own phone is no collision; another customer's is.
  const std::string mine = t(*db->table("customers").find(member), "phone");
  EXPECT_EQ(send("PATCH", "/customers/" + member, body_of({{"phone", mine}})).status, 200);
  // The other customer's phone was cleared above, so this is a plain attempt to take the member's
  // number.
  EXPECT_EQ(send("PATCH", "/customers/" + other, body_of({{"phone", mine}})).status, 409);
  EXPECT_EQ(send("PATCH", "/customers/" + other, body_of({{"name", " "}})).status, 400);
  EXPECT_EQ(send("PATCH", "/customers/" + other, body_of({{"name", "X"}}), Persona::limited).status, 403);
  EXPECT_EQ(send("PATCH", "/customers/" + other, body_of({{"name", "X"}}), Persona::kelmoOnly).status, 404);
}

// Exports (marked by their header) are limited to ten a user in any minute
// of demo time; unmarked reads and other users never count.
TEST_F(CustomersDemo, ExportsAreLimitedToTenAMinuteAUser) {
  // Builds its own request because get() sets no headers, and returns the raw response. A null
  // flag sends the request without the export header.
  const auto list = [this](const char* flag, Persona as) {
    ApiRequest r{"GET", "/customers", {}, std::nullopt, {}, {}};
    r.query.set("limit", {"500"});
    if (flag) r.headers.set("X-Palvo-Export", flag);
    return server->dispatch(r, as);
  };
  for (int i = 0; i < 10; ++i) ASSERT_EQ(list("1", Persona::owner).status, 200) << i;
  const MockResponse refused = list("1", Persona::owner);
  EXPECT_EQ(refused.status, 429);
  const Json body = json::parse(refused.body).value();
  EXPECT_EQ(t(body, "code"), "EXPORT_RATE_LIMITED");
  // The demo clock has not moved since the ten exports, so the full 60 seconds remain.
  EXPECT_EQ(int_of(body, "retry_after_seconds"), 60);
  // The refused request leaves no hit behind; ten rows stand for the ten exports that were
  // granted.
  EXPECT_EQ(db->table("export_hits").length(), 10u);
  EXPECT_EQ(list(nullptr, Persona::owner).status, 200);
  // The owner is at the limit here, so a 200 shows that the header value "true" does not mark an
  // export, whereas "1" does.
  EXPECT_EQ(list("true", Persona::owner).status, 200);
  EXPECT_EQ(list("1", Persona::manager).status, 200);
  // At 59 seconds the ten hits still count. One second later they are exactly 60 seconds old and
  // no longer do, so the window excludes its far end.
  db->clock.now += std::chrono::seconds(59);
  EXPECT_EQ(list("1", Persona::owner).status, 429);
  db->clock.now += std::chrono::seconds(1);
  EXPECT_EQ(list("1", Persona::owner).status, 200);
}

// A damaged merge history that loops ends with an error instead of hanging.
TEST_F(CustomersDemo, AMergeHistoryThatLoopsIsRefused) {
  const std::string live = t(row_at(0), "id");
  // The two rows point at each other: ghost-1 was merged into the live customer, and the live
  // customer into ghost-1. Following the chain from either end never reaches a last link.
  for (const auto& [id, into_id] : {std::pair<std::string, std::string>{"ghost-1", live}, {live, "ghost-1"}}) {
    Json copy = Json::object();
    copy.add("id", id);
    copy.add("merged_into", into_id);
    db->table("customers_merged").insert(copy, false);
  }
  const Reply r = get("/customers/" + live + "/addresses");
  EXPECT_EQ(r.status, 409);
  // The erase walks the same chain and has to refuse before deleting anything, so the customer's
  // row is still there afterwards.
  EXPECT_EQ(post("/customers/" + live + "/erase").status, 409);
  EXPECT_NE(db->table("customers").find(live), nullptr);
}

}  // namespace
}  // namespace palvo::app::mock
