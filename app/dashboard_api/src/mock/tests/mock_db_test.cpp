// Demo tables, queries, paging and the request accessors.
#include "palvo/api/api_codec.h"
#include "palvo/app/mock/mock_request.h"

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>

namespace palvo::app::mock {
namespace {

// Keeps the members in the order given, which the tests on key order depend on.
Json row(std::initializer_list<std::pair<const char*, Json>> members) {
  Json o = Json::object();
  for (const auto& [k, v] : members) o.add(k, v);
  return o;
}

// Lists the names in stored order, so a comparison checks both which members exist and where they
// stand.
std::vector<std::string> keys(const Json& o) {
  std::vector<std::string> out;
  for (const auto& [k, v] : o.members()) out.push_back(k);
  return out;
}

// A row without a name shows as "-" instead of dropping out, so the count of names still matches
// the count of rows.
std::vector<std::string> names(const std::vector<Row*>& rows) {
  std::vector<std::string> out;
  for (const Row* r : rows) out.push_back(text_of(*r, "name").value_or("-"));
  return out;
}

// The request keeps a pointer to the database, which must outlive it. Each query name gets a list
// holding one value.
MockRequest request(MockDb& db, std::initializer_list<std::pair<const char*, const char*>> query) {
  MockRequest r;
  r.db = &db;
  r.path = "/x";
  for (const auto& [k, v] : query) r.query.set(k, {v});
  return r;
}

// Runs f and returns the status of the HTTP error it throws, or 0 if it throws nothing. Any other
// exception escapes and fails the test. When asked, the error text of the body is handed back too.
int status_of(const std::function<void()>& f, std::string* error = nullptr) {
  try {
    f();
  } catch (const MockHttpError& e) {
    if (error) {
      auto parsed = json::parse(e.response.body);
      *error = parsed.ok() ? text_of(parsed.value(), "error").value_or("") : "";
    }
    return e.response.status;
  }
  return 0;
}

TEST(MockDb, IdsTimestampsAndStoreById) {
  MockDb db;
  // This line uses up the first number of each table, which is why the next id for orders is the
  // second.
  EXPECT_NE(db.new_id("orders"), db.new_id("tills"));
  EXPECT_EQ(db.new_id("orders"), mock_uuid("orders#2")) << "counters count per table from 1";

  // The reference is used again for the update further down, after another row went into the same
  // table, so rows must keep their place in memory as a table grows.
  Row& inserted = db["categories"].insert(row({{"name", "x"}}));
  // The id and the two stamps are added behind the row's own members.
  EXPECT_EQ(keys(inserted), (std::vector<std::string>{"name", "id", "created_at", "updated_at"}));
  // A new database's clock stands at this fixed instant, so stamps can be compared as literal
  // text.
  EXPECT_EQ(inserted.find("created_at")->text(), "2026-10-08T07:00:00.000Z");
  EXPECT_EQ(*inserted.find("created_at"), *inserted.find("updated_at"));
  // The second argument turns the stamps off; an id is given all the same.
  EXPECT_EQ(keys(db["categories"].insert(row({{"name", "y"}}), false)), (std::vector<std::string>{"name", "id"}));

  MockTable& t = db["menu_items"];
  t.insert_all({row({{"id", "a"}, {"name", "A"}}), row({{"id", "b"}, {"name", "B"}})});
  t.insert(row({{"id", "a"}, {"name", "A2"}}));
  EXPECT_EQ(names(t.where([](const Row&) { return true; })), (std::vector<std::string>{"A2", "B"}))
      << "a stored id is replaced in place";

  // update: refreshes updated_at only when the row has it, even over the patch's own value.
  db.clock.now += std::chrono::hours(1);
  // This row was stored through insert_all and has no updated_at, and the update must not add one.
  Row& plain = t.update("b", row({{"price", 5}}));
  EXPECT_EQ(plain.find("updated_at"), nullptr);
  // The clock was moved on an hour, so the stamp must read 08:00 and not the year 2000 from the
  // patch.
  Row& stamped = db["categories"].update(inserted.find("id")->text(), row({{"updated_at", "2000-01-01"}}));
  EXPECT_EQ(stamped.find("updated_at")->text(), "2026-10-08T08:00:00.000Z");

  // The second removal finds nothing and says so, without throwing.
  EXPECT_TRUE(t.remove("a"));
  EXPECT_FALSE(t.remove("a"));
  EXPECT_EQ(t.find("b")->find("name")->text(), "B") << "the index follows a delete";

  std::string error;
  // Without a label the message is made from the table's name, cut to a singular by rule, hence
  // the odd word.
  EXPECT_EQ(status_of([&] { db["categories"].get("missing"); }, &error), 404);
  EXPECT_EQ(error, "Not found: Categorie");
  // A label passed by the caller replaces that name.
  EXPECT_EQ(status_of([&] { db["orders"].get("missing", std::string("Order 7")); }, &error), 404);
  EXPECT_EQ(error, "Not found: Order 7");
  struct Singular {
    const char* table;
    const char* name;
  };
  // Underscores become spaces, the first letter is raised and one final "s" is dropped. "stock"
  // has none to drop, and "s" would leave nothing, so it falls back to "Resource".
  for (auto s : {Singular{"menu_items", "Menu item"}, Singular{"orders", "Order"}, Singular{"stock", "Stock"},
                 Singular{"categories", "Categorie"}, Singular{"s", "Resource"}}) {
    EXPECT_EQ(MockTable::singular(s.table), s.name);
  }
}

TEST(MockDb, LazySourceRunsOnceAndSeesItsTableEmpty) {
  MockDb db;
  int runs = 0;
  // Starts at a value the source cannot report, so the 0 expected at the end proves that the
  // source ran and looked.
  size_t seen = 99;
  db.lazy_table("things", [&] {
    ++runs;
    // The source reads its own table while filling it. It must find it empty and not set off a
    // second run.
    seen = db.table("things").length();
    return std::vector<Row>{row({{"id", "1"}, {"name", "one"}})};
  });
  // A lazy table counts as present as soon as it is declared.
  EXPECT_TRUE(db.has_table("things"));
  EXPECT_FALSE(db.has_table("others"));
  // Read twice on purpose: the run counter below must still be 1.
  EXPECT_EQ(db["things"].length(), 1u);
  EXPECT_EQ(db["things"].length(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, 0u);
}

TEST(MockDb, QueriesFilterSearchDateRangeAndSort) {
  MockDb db;
  MockTable& t = db["orders"];
  // The rows are chosen for their edges: a whole number beside 3.0, one row without a date, and
  // two rows at the same instant, one of them written without a zone.
  t.insert_all({
      row({{"id", "1"}, {"name", "Caffè Latte"}, {"status", "open"}, {"n", 3}, {"is_active", true},
           {"created_at", "2026-10-01T10:00:00.000Z"}}),
      row({{"id", "2"}, {"name", "Mocha"}, {"status", "held"}, {"n", 3.0}, {"is_active", false},
           {"created_at", "2026-10-02T10:00:00Z"}}),
      row({{"id", "3"}, {"name", "Tea"}, {"status", "closed"}, {"n", 1}, {"is_active", true}}),
      row({{"id", "4"}, {"name", "latte art"}, {"status", "open"}, {"n", 2}, {"is_active", true},
           {"created_at", "2026-10-01T10:00:00"}}),
  });
  // One query with its sort and the names expected, in order. The label is printed when the case
  // fails.
  struct Case {
    const char* what;
    QueryOptions q;
    std::optional<std::string> sort;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases;
  {
    QueryOptions q;
    // A list matches rows whose status equals any of its values.
    q.filters = {{"status", Json(json::Array{Json("open"), Json("held")})}};
    cases.push_back({"list filter", q, std::nullopt, {"Caffè Latte", "Mocha", "latte art"}});
  }
  {
    QueryOptions q;
    // Query values arrive as text, so "true" has to match a boolean. The null status stands for a
    // filter that was not set.
    q.filters = {{"is_active", Json("true")}, {"status", Json()}};
    cases.push_back({"boolean as text, null filter ignored", q, std::nullopt, {"Caffè Latte", "Tea", "latte art"}});
  }
  {
    QueryOptions q;
    // Compared as text, "3" matches the whole number and not the row holding 3.0.
    q.filters = {{"n", Json("3")}};
    cases.push_back({"whole number as text", q, std::nullopt, {"Caffè Latte"}});
  }
  {
    QueryOptions q;
    // Compared as numbers, the two are equal, unlike in the case before.
    q.filters = {{"n", Json(3)}};
    cases.push_back({"3 equals 3.0", q, std::nullopt, {"Caffè Latte", "Mocha"}});
  }
  {
    QueryOptions q;
    q.search = "LAT";
    cases.push_back({"search is case-insensitive", q, std::nullopt, {"Caffè Latte", "latte art"}});
  }
  {
    QueryOptions q;
    q.search = "   ";
    cases.push_back({"blank search is none", q, std::nullopt, {"Caffè Latte", "Mocha", "Tea", "latte art"}});
  }
  {
    QueryOptions q;
    // Mocha stands exactly on the upper bound and is out, Caffè Latte exactly on the lower one and
    // is in. Tea has no date and falls out of any range.
    q.from = utc(2026, 10, 1, 10);
    q.to = utc(2026, 10, 2, 10);
    cases.push_back({"from inclusive, to exclusive, zone-less text is UTC", q, std::nullopt, {"Caffè Latte", "latte art"}});
  }
  // Tea has no date and leads the descending order. The two rows of 1 October tie and keep the
  // order in which they were stored.
  cases.push_back({"descending, none first, ties keep order", {}, std::string("-created_at"),
                   {"Tea", "Mocha", "Caffè Latte", "latte art"}});
  cases.push_back({"ascending text ignores case", {}, std::string("name"), {"Caffè Latte", "latte art", "Mocha", "Tea"}});
  // 3 and 3.0 tie, so Caffè Latte stays ahead of Mocha.
  cases.push_back({"numbers", {}, std::string("n"), {"Tea", "latte art", "Caffè Latte", "Mocha"}});
  for (const auto& c : cases) EXPECT_EQ(names(t.query(c.q, c.sort)), c.expected) << c.what;

  // A missing value is passed as a null pointer, and two of them compare as equal.
  EXPECT_EQ(compare_json(nullptr, nullptr), 0);
  const Json f(false), tr(true);
  EXPECT_LT(compare_json(&f, &tr), 0);
}

// Checks the sort of query against a stable sort that calls compare_json directly, so the two
// cannot drift apart over mixed types.
TEST(MockDb, SortOrderIsCompareJsonsOverMixedValues) {
  MockDb db;
  MockTable& t = db["mixed"];
  // Mixes types on purpose. The repeated "a" shows whether ties stay in order, and the pairs that
  // differ in case probe how letters are compared.
  const Json values[] = {Json("b"), Json("B"), Json("a"), Json(10), Json(9), Json(true),
                         Json(false), Json("true"), Json(), Json(2.5), Json("Ä"), Json("ä"), Json(""), Json("a")};
  int n = 0;
  for (const auto& v : values) t.insert(row({{"id", Json(std::to_string(n++))}, {"v", v}}), false);
  // The row above with a null value and this one without the member are two different ways of
  // having none.
  t.insert(row({{"id", Json(std::to_string(n++))}}), false);  // no value at all
  for (const std::string sort : {"v", "-v"}) {
    const bool descending = sort[0] == '-';
    // A query without a sort gives the stored order, the starting point both sorts must share for
    // ties to agree.
    std::vector<Row*> expected = t.query({}, std::nullopt);
    std::stable_sort(expected.begin(), expected.end(), [&](const Row* a, const Row* b) {
      const int c = compare_json(member(*a, "v"), member(*b, "v"));
      // Descending turns the comparison around and does not reverse the list, so equal rows still
      // keep their stored order.
      return descending ? c > 0 : c < 0;
    });
    const auto got = t.query({}, sort);
    // Stops the test here on a mismatch, since the loop below reads both lists by the same index.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << sort << " at " << i;
  }
}

TEST(MockDb, PagesAndSlices) {
  MockDb db;
  std::vector<Row> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(row({{"id", std::to_string(i)}, {"name", std::to_string(i)}}));
  db["items"].insert_all(rows);
  const auto all = db["items"].query();
  struct Case {
    std::vector<std::pair<const char*, const char*>> query;
    int64_t page, per_page, total_pages;
    std::vector<std::string> data;
  };
  // Seven rows at 3 a page make 3 pages, the last with one row. A page past the end is kept as
  // asked and is empty, a page below 1 becomes 1, and per_page is held between 1 and 200 with 50
  // when absent.
  const Case cases[] = {
      {{{"per_page", "3"}}, 1, 3, 3, {"0", "1", "2"}},
      {{{"per_page", "3"}, {"page", "3"}}, 3, 3, 3, {"6"}},
      {{{"per_page", "3"}, {"page", "9"}}, 9, 3, 3, {}},
      {{{"page", "0"}}, 1, 50, 1, {"0", "1", "2", "3", "4", "5", "6"}},
      {{{"page", "-4"}, {"per_page", "0"}}, 1, 1, 7, {"0"}},
      {{{"per_page", "500"}}, 1, 200, 1, {"0", "1", "2", "3", "4", "5", "6"}},
  };
  for (const auto& c : cases) {
    MockRequest r;
    r.db = &db;
    for (const auto& [k, v] : c.query) r.query.set(k, {v});
    const Json page = page_of(all, r);
    // The order of the members is part of what is checked.
    EXPECT_EQ(keys(page), (std::vector<std::string>{"data", "total", "page", "per_page", "total_pages"}));
    EXPECT_EQ(page.find("page")->as_i64(), c.page);
    EXPECT_EQ(page.find("per_page")->as_i64(), c.per_page);
    EXPECT_EQ(page.find("total_pages")->as_i64(), c.total_pages);
    std::vector<std::string> data;
    for (const auto& d : page.find("data")->items()) data.push_back(d.find("name")->text());
    EXPECT_EQ(data, c.data);
  }
  MockRequest none = request(db, {});
  // With no rows there are 0 pages, yet the page number stays 1.
  const Json empty = page_of({}, none);
  EXPECT_EQ(empty.find("total")->as_i64(), 0);
  EXPECT_EQ(empty.find("total_pages")->as_i64(), 0);
  EXPECT_EQ(empty.find("page")->as_i64(), 1);
  Json extra = Json::object();
  extra.add("total", 99);
  extra.add("summary", "x");
  // An extra member takes the place of one the page already has: the total reads 99 although seven
  // rows were passed. A new name is added.
  const Json with_extra = page_of(all, none, 50, 200, extra);
  EXPECT_EQ(with_extra.find("total")->as_i64(), 99);
  EXPECT_EQ(with_extra.find("summary")->text(), "x");

  // Five of the seven rows are skipped, so two are left, just what the limit allows.
  EXPECT_EQ(slice_of(all, request(db, {{"limit", "2"}, {"offset", "5"}}), 10, 100).size(), 2u);
  EXPECT_TRUE(slice_of(all, request(db, {{"offset", "50"}}), 10, 100).empty());
  // A limit of 0 is raised to 1 and does not give an empty list.
  EXPECT_EQ(slice_of(all, request(db, {{"limit", "0"}}), 10, 100).size(), 1u);
  std::string error;
  // A number with letters behind it is refused, whereas a number out of range is adjusted.
  EXPECT_EQ(status_of([&] { page_of(all, request(db, {{"page", "2x"}})); }, &error), 400);
  EXPECT_EQ(error, "Bad request: Query deserialize error: invalid digit found in string");
}

TEST(MockRequest, AccessorsReadTheQueryAndBody) {
  MockDb db;
  db.default_org_id = "default-org";
  struct BoolCase {
    const char* text;
    bool value;
  };
  // "true" and "1" are the texts read as true here. Anything else, even "TRUE" or "yes", reads as
  // false and raises no error.
  for (auto c : {BoolCase{"true", true}, BoolCase{"1", true}, BoolCase{"false", false}, BoolCase{"0", false},
                 BoolCase{"yes", false}, BoolCase{"TRUE", false}}) {
    EXPECT_EQ(request(db, {{"b", c.text}}).q_bool("b"), c.value) << c.text;
  }
  MockRequest r = request(db, {{"n", "12"}});
  // A name present without any value reads the same as a name that is absent.
  r.query.set("empty", {});
  EXPECT_EQ(r.q("empty"), std::nullopt);
  EXPECT_EQ(r.q_int("empty"), std::nullopt);
  EXPECT_EQ(r.q_int("n"), 12);
  std::string error;
  EXPECT_EQ(status_of([&] { request(db, {{"n", "12x"}}).q_int("n"); }, &error), 400);
  EXPECT_EQ(status_of([&] { request(db, {{"d", "yesterday"}}).q_date_time("d"); }, &error), 400);
  EXPECT_EQ(error, "Bad request: Query deserialize error: input contains invalid characters");
  // A time without a zone is taken as UTC.
  EXPECT_EQ(request(db, {{"d", "2026-10-08T10:00:00"}}).q_date_time("d"), utc(2026, 10, 8, 10));
  // Asking for a path parameter the route does not have is a programming mistake, so it is a plain
  // exception and not an HTTP answer.
  EXPECT_THROW(r.param("id"), std::invalid_argument);

  // The reader finds a number where it wants text and throws. body_as must turn that into a 400
  // and keep the reader's message, even though the exception itself carries status 0.
  r.body = json::parse(R"({"name":7})").value();
  std::string reader_error;
  EXPECT_EQ(status_of([&] {
              r.body_as([](const Json& o) -> std::string {
                const Json* name = o.find("name");
                if (!name || !name->is_string()) throw ApiException(0, "decode", "invalid type for `name`");
                return name->text();
              });
            }, &reader_error), 400);
  EXPECT_EQ(reader_error, "Bad request: Json deserialize error: invalid type for `name`");
  // A generated reader's message names the record and the member and what it met: the refusal says it whole.
  for (const auto& [where, met, said] :
       {std::tuple{"CreateCategoryRequest.name", Json(), "CreateCategoryRequest.name: expected a string, got Null."},
        std::tuple{"PutEarningItems.menu_item_ids[]", Json(7),
                   "PutEarningItems.menu_item_ids[]: expected a string, got int."}}) {
    // Named again for the lambda: clang 14 cannot capture a structured binding.
    const char* const place = where;
    const Json value = met;
    EXPECT_EQ(status_of([&] { r.body_as([&](const Json&) -> int { decode_error(place, "a string", &value); }); },
                        &reader_error),
              400);
    EXPECT_EQ(reader_error, std::string("Bad request: Json deserialize error: Unexpected server data at ") + said);
  }
  // A body that is not an object is read as an empty one, so handlers can look up members without
  // checking first.
  r.body = Json(json::Array{Json(1)});
  EXPECT_TRUE(r.json().is_object());
  EXPECT_TRUE(r.json().members().empty());

  r.headers.set("X-Org-Id", "other-org");
  // The organisation header is ignored for an owner and followed for the platform persona below.
  r.persona = Persona::owner;
  EXPECT_NE(r.org_id(), std::optional<std::string>("other-org"));
  r.persona = Persona::platform;
  EXPECT_EQ(r.org_id(), std::optional<std::string>("other-org"));
  // Without the header the platform persona falls back to the database's default organisation.
  MockRequest p = request(db, {});
  p.persona = Persona::platform;
  EXPECT_EQ(p.org_id(), std::optional<std::string>("default-org"));
}

// Compares whole bodies as text, so the order of the members and the absence of unset ones are
// checked along with the values.
TEST(MockResponse, FactoriesKeepTheErrorShape) {
  struct Case {
    MockResponse r;
    int status;
    const char* body;
  };
  ErrorExtras extras;
  extras.code = "EXPORT_RATE_LIMITED";
  extras.retry_after_seconds = 60;
  // An error given a code carries the bare message, while one without it gets a prefix such as
  // "Conflict: ". An unknown permission key stands in for its own label.
  const Case cases[] = {
      {MockResponse::bad_request("x"), 400, R"({"error":"Bad request: x"})"},
      {MockResponse::bad_request("x", std::string("C")), 400, R"({"error":"x","code":"C"})"},
      {MockResponse::conflict("busy"), 409, R"({"error":"Conflict: busy"})"},
      {MockResponse::conflict("busy", std::string("TILL_OPEN_ELSEWHERE")), 409,
       R"({"error":"busy","code":"TILL_OPEN_ELSEWHERE"})"},
      {MockResponse::forbidden("no"), 403, R"({"error":"Forbidden: no"})"},
      {MockResponse::not_found("Thing"), 404, R"({"error":"Not found: Thing"})"},
      {MockResponse::unprocessable(), 422, R"({"error":"Json deserialize error: missing field"})"},
      {MockResponse::denied("no.such.key"), 403,
       R"x({"error":"Forbidden: You don't have permission to do this: no.such.key (no.such.key)"})x"},
      {MockResponse::error(429, "Too many exports just now. Try again in a minute.", extras), 429,
       R"({"error":"Too many exports just now. Try again in a minute.","code":"EXPORT_RATE_LIMITED","retry_after_seconds":60})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.r.status, c.status);
    EXPECT_EQ(c.r.body, c.body);
    EXPECT_EQ(*c.r.headers.find("content-type"), "application/json");
  }
  // An answer without a body must not announce a content type either.
  const MockResponse none = MockResponse::empty();
  EXPECT_EQ(none.status, 204);
  EXPECT_TRUE(none.body.empty());
  EXPECT_TRUE(none.headers.empty());
  EXPECT_EQ(std::string(MockHttpError(MockResponse::not_found("X")).what()), R"x(MockHttpError(404 {"error":"Not found: X"}))x");
  // The label is fetched and not spelled out, so rewording it does not break the test. The raw
  // strings need the x delimiter where the text itself holds a closing bracket followed by a
  // quote.
  EXPECT_EQ(MockResponse::denied("org.settings.edit").body,
            R"({"error":"Forbidden: You don't have permission to do this: )" + capability_label("org.settings.edit") +
                R"x( (org.settings.edit)"})x");
}

}  // namespace
}  // namespace palvo::app::mock
