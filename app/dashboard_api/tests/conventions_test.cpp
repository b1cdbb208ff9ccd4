// The generator's conventions, each on its smallest example (tests/schema/conventions.yaml).

#include "palvo/testing/app/fakes.h"
#include "palvo/api/conventions_api.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

using testing::detail;
using testing::failure_of;
using testing::parse;
using testing::text_of;

// A Basic with every required key, with the members of `overrides` replacing or added.
Json basic(std::string_view overrides = "{}") {
  // These are the keys that reading fails without. g_any, h_list, i_map and l_always are missing
  // although writing emits them, because reading accepts their absence.
  Json out = parse(R"({"a_text":"t","b_int":1,"c_real":1.5,"d_bool":true,"e_time":"2025-03-01T08:00:00Z",)"
                   R"("f_obj":{},"j_enum":"red"})");
  const Json changes = parse(overrides);
  // A key already present is overwritten in place, so it does not end up in the object twice:
  // basic with b_int 3.5 still has seven keys, and only b_int differs.
  for (const auto& [k, v] : changes.members()) {
    if (Json* slot = out.find(k)) {
      *slot = v;
    } else {
      out.add(k, v);
    }
  }
  return out;
}
// Takes the object by value, so the caller's copy keeps its members. A key that is not there
// leaves the result unchanged.
Json without(Json object, std::string_view key) {
  auto& m = object.members();
  std::erase_if(m, [&](const auto& member) { return member.first == key; });
  return object;
}

TEST(ApiConventions, ReadingFailuresNameTheKeyTheKindAndTheValue) {
  struct Case {
    const char* name;
    Json object;
    const char* message;
    const char* path;
  };
  // Ten characters over the limit of 60, so a cut text and a whole one can be told apart.
  const std::string seventy(70, 'x');
  // The "got" part names the kind of a number, boolean, list or null, but quotes a text itself: 2
  // gives int, "a" gives "a". A missing required key and a null one both read as Null. In a path,
  // each list level adds [] and a map value adds {}, without the index or key. Reading stops at
  // the first bad key in key order, not in the order of the input, so the 1e30 row can leave out
  // c_real and the keys after it.
  const Case cases[] = {
      {"fractional integer", basic(R"({"b_int":3.5})"),
       "Unexpected server data at Basic.b_int: expected an integer, got double.", "Basic.b_int"},
      {"integer out of range", parse(R"({"a_text":"t","b_int":1e30})"),
       "Unexpected server data at Basic.b_int: expected an integer, got double.", "Basic.b_int"},
      {"missing required text", without(basic(), "a_text"),
       "Unexpected server data at Basic.a_text: expected a string, got Null.", "Basic.a_text"},
      {"null required real", basic(R"({"c_real":null})"),
       "Unexpected server data at Basic.c_real: expected a number, got Null.", "Basic.c_real"},
      {"long text cut at 60 characters", basic(R"({"d_bool":")" + seventy + "\"}"), nullptr, "Basic.d_bool"},
      {"bad date-time", basic(R"({"e_time":"yesterday"})"),
       "Unexpected server data at Basic.e_time: expected a date-time, got \"yesterday\".", "Basic.e_time"},
      {"list where an object belongs", basic(R"({"f_obj":[]})"),
       "Unexpected server data at Basic.f_obj: expected an object, got List.", "Basic.f_obj"},
      {"list element of the wrong kind", basic(R"({"h_list":["a",2]})"),
       "Unexpected server data at Basic.h_list[]: expected a string, got int.", "Basic.h_list[]"},
      {"not a list", basic(R"({"h_list":"a"})"), "Unexpected server data at Basic.h_list: expected a list, got \"a\".",
       "Basic.h_list"},
      {"map value of the wrong kind", basic(R"({"i_map":{"k":1}})"),
       "Unexpected server data at Basic.i_map{}: expected an object, got int.", "Basic.i_map{}"},
      {"nested record reports its own key", basic(R"({"m_inner":{"v":"one"}})"),
       "Unexpected server data at Inner.v: expected an integer, got \"one\".", "Inner.v"},
      {"nested value that is not an object", basic(R"({"m_inner":true})"),
       "Unexpected server data at Basic.m_inner: expected an object, got bool.", "Basic.m_inner"},
      {"enumeration that is not a text", basic(R"({"j_enum":1})"),
       "Unexpected server data at Basic.j_enum: expected a string, got int.", "Basic.j_enum"},
      {"list inside a list", basic(R"({"o_nested":[[{"v":1}],[2]]})"),
       "Unexpected server data at Basic.o_nested[][]: expected an object, got int.", "Basic.o_nested[][]"},
      {"first bad key in alphabetical order", parse(R"({"d_bool":1,"a_text":2})"),
       "Unexpected server data at Basic.a_text: expected a string, got int.", "Basic.a_text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = failure_of([&] { Basic::from_json(c.object); });
    // from_json works on a value alone, with no HTTP answer behind it, so the status is 0. A
    // failure decoded from an answer carries that answer's status instead, as
    // AnswersDecodeByOperationId checks.
    EXPECT_EQ(e.status(), 0);
    EXPECT_EQ(e.code(), "decode");
    // Only the long text row has no message here. Its message is built from a run-time string, so
    // it is compared after the loop.
    if (c.message) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(detail(e, "path"), c.path);
  }
  // The cut affects the message only: it shows 60 characters and an ellipsis inside the quotes,
  // while the "value" detail keeps all 70.
  const auto cut = failure_of([&] { Basic::from_json(basic(R"({"d_bool":")" + seventy + "\"}")); });
  EXPECT_EQ(cut.message(), "Unexpected server data at Basic.d_bool: expected true or false, got \"" +
                               std::string(60, 'x') + "\u2026\".");
  EXPECT_EQ(detail(cut, "expected"), "true or false");
  EXPECT_EQ(detail(cut, "value"), seventy);
}

TEST(ApiConventions, ReadingAcceptsWhatTheKindsAllow) {
  // A number's kind is judged by its value, not by how it is written: 3.0 is whole and fits an
  // integer, where 3.5 fails in the test above, and 3 is accepted as a real.
  const auto r = Basic::from_json(basic(R"({"b_int":3.0,"c_real":3})"));
  EXPECT_EQ(r.b_int, 3);
  EXPECT_EQ(r.c_real, 3.0);
  EXPECT_TRUE(r.h_list.empty());  // a required list absent reads as empty
  EXPECT_TRUE(r.i_map.empty());
  EXPECT_FALSE(r.k_opt.has_value());
  EXPECT_TRUE(r.g_any.is_null());
  EXPECT_TRUE(r.explicit_nulls.empty());

  const auto offset = Basic::from_json(basic(R"({"e_time":"2025-03-01T08:00:00+02:00"})"));
  // Index 4 is e_time, since a_text, b_int, c_real and d_bool are written before it. 08:00 at
  // +02:00 becomes 06:00 in UTC, so the offset itself is lost, and milliseconds are written even
  // when the input had none.
  EXPECT_EQ(text_of(offset.to_json().members()[4].second), "\"2025-03-01T06:00:00.000Z\"");

  // Unknown keys are ignored; null optional keys read as empty; the raw object and any value stay as read.
  const auto rich = Basic::from_json(
      basic(R"({"zz":1,"k_opt":null,"g_any":[1,"x"],"i_map":{"b":{"v":2},"a":{"v":1}},"o_nested":[[{"v":1}]]})"));
  EXPECT_FALSE(rich.k_opt.has_value());
  EXPECT_EQ(text_of(rich.g_any), R"([1,"x"])");
  ASSERT_EQ(rich.i_map.size(), 2u);
  EXPECT_EQ(rich.i_map.begin()->first, "b");  // the answer's order is kept
  EXPECT_EQ(rich.o_nested->at(0).at(0).v, 1);
}

TEST(ApiConventions, WritingFollowsKeyOrderAndTheExplicitNullSet) {
  Basic r = Basic::from_json(basic());
  // Shows which empty fields are still written: g_any and l_always as null, h_list as [] and i_map
  // as {}. The optional k_opt, m_inner, n_secret, o_nested and template are left out.
  EXPECT_EQ(text_of(r.to_json()),
            R"({"a_text":"t","b_int":1,"c_real":1.5,"d_bool":true,"e_time":"2025-03-01T08:00:00.000Z","f_obj":{},)"
            R"("g_any":null,"h_list":[],"i_map":{},"j_enum":"red","l_always":null})");
  // The set holds JSON keys, not C++ member names, hence "template" for the member template_. An
  // entry matters only while its field is empty.
  r.explicit_nulls = {"k_opt", "template"};
  r.template_ = "kept";
  const Json with_nulls = r.to_json();
  EXPECT_TRUE(with_nulls.find("k_opt")->is_null());        // empty and named: null
  EXPECT_EQ(with_nulls.find("template")->text(), "kept");  // set and named: the value
  EXPECT_EQ(with_nulls.find("m_inner"), nullptr);          // empty, not named: left out
  // Keys that appear only through explicit_nulls must still land in their sorted place, not at the
  // end.
  std::vector<std::string> keys;
  for (const auto& [k, v] : with_nulls.members()) keys.push_back(k);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

  // A record that includes another writes the other's keys first.
  const auto ext = Extended::from_json(parse(R"({"a_own":"o","id":"i","z_base":2})"));
  // Sorting holds within each record, not across an inclusion: a_own comes last although it sorts
  // first and was also first in the input.
  EXPECT_EQ(text_of(ext.to_json()), R"({"id":"i","z_base":2,"a_own":"o"})");
  // A page carries its five keys around its own.
  const auto page = Paged::from_json(parse(R"({"data":[{"v":1}],"page":2,"per_page":20,"total":21,"total_pages":2})"));
  EXPECT_EQ(text_of(page.to_json()), R"({"data":[{"v":1}],"page":2,"per_page":20,"total":21,"total_pages":2})");
  // data is present and valid, so the failure moves on to page, the next required key.
  EXPECT_EQ(failure_of([] { Paged::from_json(parse(R"({"data":[]})")); }).message(),
            "Unexpected server data at Paged.page: expected an integer, got Null.");
}

TEST(ApiConventions, TextFormHidesSecretsAndShowsTextsUnquoted) {
  Basic r = Basic::from_json(basic(R"({"n_secret":"1234","k_opt":"hello","h_list":["a","b"]})"));
  // Only the text form hides the value. The JSON must still carry it, or a record that is read and
  // sent on would lose it.
  EXPECT_EQ(r.to_json().find("n_secret")->text(), "1234");
  const std::string text = r.to_string();
  EXPECT_EQ(text.find("1234"), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the rest of the text.
  EXPECT_EQ(text.rfind("Basic({a_text: t, b_int: 1, c_real: 1.5, d_bool: true, e_time: 2025-03-01T08:00:00.000Z, ", 0),
            0u);
  EXPECT_NE(text.find("h_list: [a, b]"), std::string::npos);
  EXPECT_NE(text.find("k_opt: hello"), std::string::npos);
}

TEST(ApiConventions, OpenEnumerationsKeepUnknownValues) {
  const auto known = Colour::from_json("green");
  EXPECT_EQ(known, Colour::green);
  EXPECT_TRUE(known.is_known());
  const auto odd = Colour::from_json("ultraviolet");
  EXPECT_FALSE(odd.is_known());
  // An unknown value must differ from every declared one, yet equal another unknown value with the
  // same text, as the next check shows.
  for (const auto& k : Colour::values()) EXPECT_FALSE(odd == k);
  EXPECT_EQ(odd, Colour::from_json("ultraviolet"));
  // delete is a C++ keyword, so the constant has a trailing underscore. The wire text does not.
  EXPECT_EQ(Colour::delete_.wire(), "delete");
  // The hash comes from the wire text, so equal values hash alike, unknown ones included, as
  // unordered containers require.
  EXPECT_EQ(std::hash<Colour>()(odd), std::hash<std::string>()("ultraviolet"));
  // An unknown value inside a record is neither a failure nor replaced, so it is written back as
  // it was read.
  const auto r = Basic::from_json(basic(R"({"j_enum":"ultraviolet"})"));
  EXPECT_EQ(r.to_json().find("j_enum")->text(), "ultraviolet");
}

TEST(ApiConventions, UnionsPickTheirVariant) {
  // By the keys present: the first matching row wins, a key held with null counts.
  const auto both =
      Asset::from_json(parse(R"({"status":"processing","job_id":"j","group_id":"g","has_alpha":false,"variants":{}})"));
  // The object has the keys of both variants, so the order of the rows decides, and index 0 wins.
  // has_alpha and variants are then missing from the text form because they are not keys of
  // Processing.
  EXPECT_EQ(both.value.index(), 0u);
  EXPECT_EQ(both.to_string(), "AssetProcessing(Processing({group_id: g, job_id: j, status: processing}))");
  const auto ready = Asset::from_json(parse(R"({"group_id":"g","has_alpha":true,"variants":{"a":1},"x":1})"));
  EXPECT_EQ(ready.value.index(), 1u);
  // Once a variant is chosen, the keys it does not know are dropped: x is gone. Only an unknown
  // variant keeps the object whole.
  EXPECT_EQ(text_of(ready.to_json()), R"({"group_id":"g","has_alpha":true,"variants":{"a":1}})");
  // With neither has_alpha nor job_id, no row matches. That is not a failure: the union holds the
  // object as read and writes it back unchanged.
  const Json odd = parse(R"({"group_id":"g","variants":{}})");
  const auto unknown = Asset::from_json(odd);
  EXPECT_TRUE(unknown.is_unknown());
  EXPECT_EQ(unknown.to_json(), odd);
  // The null job_id still selects the first variant, so reading fails inside Processing rather
  // than falling back to the unknown variant.
  EXPECT_EQ(failure_of([] { Asset::from_json(parse(R"({"status":"s","job_id":null})")); }).message(),
            "Unexpected server data at Processing.job_id: expected a string, got Null.");

  // By a discriminator: the tag is written first; an unknown tag keeps the whole object.
  const auto delta = Frame::from_json(parse(R"({"text":"hi","event":"delta"})"));
  EXPECT_EQ(delta.value.index(), 0u);
  // The input had text first, so this order comes from the writer, not from the input.
  EXPECT_EQ(text_of(delta.to_json()), R"({"event":"delta","text":"hi"})");
  const Json later = parse(R"({"event":"tool_call","name":"x"})");
  EXPECT_TRUE(Frame::from_json(later).is_unknown());
  EXPECT_EQ(Frame::from_json(later).to_json(), later);
  EXPECT_EQ(Frame::from_json(later).to_string(), "FrameUnknown({event: tool_call, name: x})");

  // Read on its own (a demo handler reading a request body), a record or union wants an object.
  EXPECT_EQ(failure_of([] { Inner::from_json(parse("[1]")); }).message(),
            "Unexpected server data at Inner: expected an object, got List.");
  EXPECT_EQ(failure_of([] { Asset::from_json(parse("null")); }).message(),
            "Unexpected server data at Asset: expected an object, got Null.");
  // Index 5 is f_obj, the sixth key in order. A default-built Basic writes it as {} rather than
  // null, which reading would refuse for a required object.
  EXPECT_EQ(text_of(Basic{}.to_json().members()[5].second), "{}");  // a required object starts empty

  // Nested, a union is checked to be an object under the outer key.
  EXPECT_EQ(failure_of([] { Holder::from_json(parse(R"({"asset":"img.png"})")); }).message(),
            "Unexpected server data at Holder.asset: expected an object, got \"img.png\".");
}

// What an answer reads as through its tree: the record's JSON, or the failure's
// message and place.
template <typename R, typename Decode>
std::string outcome(Decode decode) {
  // Success and failure both become one string, so a single comparison covers the record, the
  // message, the path and the "error" detail. Only ApiException is caught; another exception would
  // end the test as an error.
  try {
    return "read " + text_of(decode().to_json());
  } catch (const ApiException& e) {
    return "failed " + e.message() + " at " + detail(e, "path") + " (" + detail(e, "error") + ")";
  }
}
template <typename R>
std::string through_tree(const ApiResponse& response) {
  // This is the reference that the other readings are compared with. The optional becomes a
  // pointer, null when there is no JSON, and rd_record turns that null into its own failure.
  return outcome<R>([&] {
    return palvo::app::decode_response(response, "read_it", [](const std::optional<Json>& json) {
      return rd_record<R>(json ? &*json : nullptr, "read_it");
    });
  });
}

TEST(ApiConventions, AnswersReadStraightFromTheirTextAsThroughTheTree) {
  struct Case {
    const char* name;
    std::string body;
    bool straight;  // read from the text without the tree
  };
  // a_text is left out so that rows can add it last, write its key with an escape, or omit it.
  const std::string rest =
      R"("b_int":1,"c_real":1.5,"d_bool":true,"e_time":"2025-03-01T08:00:00Z","f_obj":{},"j_enum":"red")";
  const std::string required = R"("a_text":"t",)" + rest;
  const Case cases[] = {
      {"only the keys it cannot be without", "{" + required + "}", true},
      {"every key",
       R"({"a_text":"t\u00e9\n\"q\"","b_int":-9007199254740993,"c_real":2.5e-3,"d_bool":false,)"
       R"("e_time":"2025-03-01T08:00:00.123456+02:00","f_obj":{"x":[1,{"y":null}]},"g_any":[1,"x",{}],)"
       R"("h_list":["a","\u0627\u0644"],"i_map":{"b":{"v":2},"a":{"v":1,"w":"z"}},"j_enum":"ultraviolet",)"
       R"("k_opt":"k","l_always":7,"m_inner":{"v":3},"n_secret":"1234","o_nested":[[{"v":1}],[]],"template":"x"})",
       true},
      {"another order, white space and keys it does not know",
       "{ \"zz\" : {\"a\": [1, {\"b\": {}}]},\n\t\"j_enum\" : \"green\", \"f_obj\" : {}, "
       R"("e_time":"2025-03-01T08:00:00Z", "yy": null, "d_bool":true,"c_real":1.5,"b_int":1, "j_enum2": [true], )"
       R"("a_text" : "t" } )",
       true},
      {"a key written with an escape", "{" + rest + R"(,"a\u005ftext":"t"})", true},
      {"null for optional keys, lists and maps",
       "{" + required + R"(,"k_opt":null,"h_list":null,"i_map":null,"o_nested":null,"m_inner":null,"g_any":null})",
       true},
      {"a whole real where an integer belongs",
       R"({"a_text":"t","b_int":3.0,"c_real":1.5,"d_bool":true,"e_time":"2025-03-01T08:00:00Z","f_obj":{},)"
       R"("j_enum":"red"})",
       true},
      {"an integer out of range", "{" + required + R"(,"l_always":1e30})", false},
      {"a required key missing", "{" + rest + "}", false},
      {"a required key null", "{" + required + R"(,"k_opt":"k","a_text2":1,"m_inner":{"v":null}})", false},
      {"a value of another kind", "{" + required + R"(,"h_list":"a"})", false},
      {"a list element of another kind", "{" + required + R"(,"o_nested":[[{"v":1}],[2]]})", false},
      {"a key twice", "{" + required + R"(,"a_text":"u"})", false},
      {"a key twice inside a key it does not know", "{" + required + R"(,"zz":[{"k":1,"k":2}]})", false},
      {"a key twice, once with an escape", "{" + required + R"(,"b_\u0069nt":2})", false},
      {"a trailing comma", "{" + required + ",}", false},
      {"text after the record", "{" + required + "} x", false},
      {"not UTF-8", "{" + required + ",\"k_opt\":\"\xc3\"}", false},
      {"not an object", "[1]", false},
      {"an empty body", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ApiResponse response;
    response.status = 200;
    response.body = c.body;
    const auto straight = read_answer_text<Basic>(response, tx_record<Basic>);
    // An empty result means that the direct reading gave up, not that the answer is bad. It
    // carries no message; the failure text comes from decode_record below.
    EXPECT_EQ(straight.has_value(), c.straight);
    const std::string tree = through_tree<Basic>(response);
    // Holds for every row, whichever way decode_record took. A difference here means that callers
    // would see another record or another error depending on how the body happened to be written.
    EXPECT_EQ(outcome<Basic>([&] { return decode_record<Basic>(response, "read_it"); }), tree);
    // decode_record does not show which way it took, so the record read directly from the text is
    // compared with the tree on its own.
    if (straight) {
      EXPECT_EQ("read " + text_of(straight->to_json()), tree);
    }
  }

  // Pages, lists of records and unions read the same way.
  ApiResponse page;
  page.body =
      R"({"data":[{"v":1},{"w":"x","v":2}],"summary":{"v":0},"page":1,"per_page":20,"total":2,"total_pages":1})";
  // Without this check the comparison below could pass with the direct reading never used, since
  // decode_record also gives the tree's result when that reading declines.
  ASSERT_TRUE(read_answer_text<Paged>(page, tx_record<Paged>).has_value());
  EXPECT_EQ(outcome<Paged>([&] { return decode_record<Paged>(page, "read_it"); }), through_tree<Paged>(page));
  ApiResponse holder;
  holder.body = R"({"asset":{"group_id":"g","has_alpha":true,"variants":{"a":1}},"frame":{"event":"x","n":1}})";
  // Covers both ways of choosing a variant in one body: asset by its keys, and frame by a tag that
  // is unknown and so keeps its whole object.
  ASSERT_TRUE(read_answer_text<Holder>(holder, tx_record<Holder>).has_value());
  EXPECT_EQ(outcome<Holder>([&] { return decode_record<Holder>(holder, "read_it"); }), through_tree<Holder>(holder));
  // Two good lists, a null one, a bad value in the second element, and an element without its
  // required key.
  for (const char* body : {R"([{"v":1},{"v":2,"w":null}])", "[]", "null", R"([{"v":1},{"v":"2"}])", "[{}]"}) {
    SCOPED_TRACE(body);
    ApiResponse list;
    list.body = body;
    const auto tree = [&] {
      try {
        return "read " +
               text_of(to_value(decode_list<Inner>(list, "read_them", "read_them[]", rd_record<Inner>), false));
      } catch (const ApiException& e) {
        return "failed " + e.message();
      }
    };
    // The same list through the function that takes no element reader. Only the message is
    // compared on failure, not the path as in outcome.
    const auto both = [&] {
      try {
        return "read " + text_of(to_value(decode_record_list<Inner>(list, "read_them"), false));
      } catch (const ApiException& e) {
        return "failed " + e.message();
      }
    };
    EXPECT_EQ(both(), tree());
  }
}

// ---- Operations ------------------------------------------------------------------------------

struct Fixture : ::testing::Test {
  // Declared before api because members are built in this order and api takes the transport in its
  // initializer.
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  ConventionsApi api{transport};
  // Needs at least one request already sent. It looks up the newest one on each call, so use it
  // after the call under test.
  const ApiRequest& last() { return transport->sent.back(); }
};

using ApiOperations = Fixture;

TEST_F(ApiOperations, RequestsCarryPathQueryAndBodyAsTheSchemaSays) {
  // The answer is scripted before the call that consumes it; the steps below keep that order.
  transport->answer(200, R"({"data":[],"page":1,"per_page":20,"total":0,"total_pages":0})");
  const auto from = DateTime(std::chrono::sys_days(
      std::chrono::year_month_day(std::chrono::year(2025), std::chrono::month(3), std::chrono::day(1))));
  testing::await(api.search("a b/c", from, Colour::from_json("violet"), 3, std::nullopt, false));
  EXPECT_EQ(last().method, "GET");
  // The slash is escaped as well as the space, so the text stays one path segment.
  EXPECT_EQ(last().path, "/search/a%20b%2Fc");
  std::vector<std::string> order;
  for (const auto& [k, v] : last().query) order.push_back(k + "=" + v.at(0));
  // The order is part of the check. per_page is sent as 20 although the call passed nullopt, and
  // flag is sent although it is false: only a value decides nothing about leaving a key out here.
  EXPECT_EQ(order, (std::vector<std::string>{"from=2025-03-01T00:00:00.000Z", "colour=violet", "page=3", "per_page=20",
                                             "flag=false"}));
  EXPECT_FALSE(last().body.has_value());
  EXPECT_TRUE(last().headers.empty());

  transport->answer(200, "[]");
  testing::await(
      api.put_many({Inner{.v = 1, .w = {}, .explicit_nulls = {}}, Inner{.v = 2, .w = "x", .explicit_nulls = {}}}));
  EXPECT_EQ(last().method, "PUT");
  EXPECT_EQ(text_of(*last().body), R"([{"v":1},{"v":2,"w":"x"}])");  // an array body

  transport->answer(204, "");
  testing::await(api.delete_many(DeleteRequest{.ids = {4, 5}}));
  EXPECT_EQ(last().method, "DELETE");
  EXPECT_EQ(text_of(*last().body), R"({"ids":[4,5]})");  // DELETE with a body

  transport->answer(200, "<html>not json</html>");  // no result: the body is never read
  testing::await(api.reset_all());
  // reset_all takes no arguments, so both values in the body are fixed by the operation itself.
  EXPECT_EQ(text_of(*last().body), R"({"mode":"all","force":true})");

  transport->answer(200, R"({"job_id":"j","status":"processing"})");
  // The part calls its field "photo", but the request below must say "image": the operation sets
  // the field name, while file name, bytes and content type pass through.
  const ApiFilePart part{"photo", "dish.png", "\x89PNG", "image/png"};
  EXPECT_EQ(testing::await(api.upload_image(UploadImageMultipart{part}, "item 1")).job_id, "j");
  EXPECT_EQ(last().path, "/uploads/item%201");
  EXPECT_EQ(text_of(*last().body), "{}");
  // ASSERT rather than EXPECT, because the lines below index the first file and must not run on an
  // empty list.
  ASSERT_EQ(last().files.size(), 1u);
  EXPECT_EQ(last().files[0].field, "image");
  EXPECT_EQ(last().files[0].file_name, "dish.png");
  EXPECT_EQ(last().files[0].bytes, "\x89PNG");
  EXPECT_EQ(last().files[0].content_type, "image/png");

  transport->answer(200, "a,b\n\xff");
  // The byte FF cannot occur in UTF-8. It becomes U+FFFD, the three bytes EF BF BD, instead of
  // failing the call as it does for a JSON result.
  EXPECT_EQ(testing::await(api.export_csv()), "a,b\n\xEF\xBF\xBD");  // text result, lossy UTF-8

  // This call opens a stream, so no answer is scripted and nothing is awaited. Its request is
  // still recorded like the others.
  api.chat(ChatDelta{.text = "hi"});
  EXPECT_EQ(transport->streams.size(), 1u);
  EXPECT_EQ(text_of(*last().body), R"({"text":"hi"})");

  transport->answer(200, R"({"v":1})");
  testing::await(api.get_thing(42));
  EXPECT_EQ(last().path, "/things/42");
}

// Leniency for lists only: the same empty body on a record is a failure, the first row of the next
// test. Lists of records and lists of texts are both tried, with 200 and 204.
TEST_F(ApiOperations, AListAnsweredWithNothingIsEmpty) {
  for (const char* body : {"", "null", "[]"}) {
    SCOPED_TRACE(body);
    transport->answer(200, body);
    EXPECT_TRUE(testing::await(api.list_things()).empty());
    transport->answer(204, body);
    EXPECT_TRUE(testing::await(api.list_names()).empty());
  }
}

TEST_F(ApiOperations, AnswersDecodeByOperationId) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::function<void()> call;
    const char* message;
    const char* path;             // nullptr: no "path" detail
    const char* error = nullptr;  // the "error" detail, when the body is not JSON
  };
  // The calls are stored in the rows and run later, once each row's answer is scripted. They
  // capture this to reach api.
  auto list = [this] { testing::await(api.list_things()); };
  auto record = [this] { testing::await(api.get_thing(1)); };
  auto names = [this] { testing::await(api.list_names()); };
  // A failure at the top level is named by the operation, as in list_things[], but a bad key
  // inside a record by the record, as in Inner.v. The UTF-8 check covers the whole body, even past
  // a complete value. {"v":1} is seven characters long, so the stray x is at column 8. Duplicate
  // keys count as not being JSON.
  const Case cases[] = {
      {"empty body on a record", 201, "", record, "Unexpected server data at get_thing: expected an object, got Null.",
       "get_thing"},
      {"not JSON", 200, "<html>", list, "The server answered list_things with something that is not JSON.", nullptr},
      {"not UTF-8", 200, "\"\xff\"", record, "The server answered get_thing with something that is not JSON.", nullptr,
       "invalid UTF-8"},
      {"not UTF-8 past the value", 200, "{\"v\":1}\xc3", record,
       "The server answered get_thing with something that is not JSON.", nullptr, "invalid UTF-8"},
      {"UTF-8 but not JSON", 200, "{\"v\":1}x", record,
       "The server answered get_thing with something that is not JSON.", nullptr,
       "trailing characters at line 1 column 8"},
      {"duplicate keys", 200, R"({"v":1,"v":2})", record,
       "The server answered get_thing with something that is not JSON.", nullptr},
      {"element not an object", 200, R"([{"v":1},7])", list,
       "Unexpected server data at list_things[]: expected an object, got int.", "list_things[]"},
      {"element with a bad key", 200, R"([{"v":"x"}])", list,
       "Unexpected server data at Inner.v: expected an integer, got \"x\".", "Inner.v"},
      {"object where a list belongs", 200, "{}", list,
       "Unexpected server data at list_things: expected a list, got Map.", "list_things"},
      {"text list element", 200, R"(["a",null])", names,
       "Unexpected server data at list_names[]: expected a string, got Null.", "list_names[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport->answer(c.status, c.body);
    const auto e = failure_of(c.call);
    EXPECT_EQ(e.status(), c.status);
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(e.message(), c.message);
    // detail gives "<absent>" for a detail that is not there, so this requires the operation to be
    // named in every row without comparing the name.
    EXPECT_NE(detail(e, "operation"), "<absent>");
    if (c.path) {
      EXPECT_EQ(detail(e, "path"), c.path);
    }
    // Rows without an expected text leave the parser's own wording unchecked.
    if (c.error) {
      EXPECT_EQ(detail(e, "error"), c.error);
    }
  }
  transport->answer(200, "null");  // an explicit null list is an empty list
  EXPECT_TRUE(testing::await(api.list_things()).empty());

  // Transport failures reach the caller unchanged.
  transport->refuse(ApiException(409, "PLAN_CHANGED", "stale"));
  // Status and code stay those of the refusal; it must not be rewrapped as a "decode" failure.
  const auto refused = failure_of(record);
  EXPECT_EQ(refused.status(), 409);
  EXPECT_EQ(refused.code(), "PLAN_CHANGED");
}

}  // namespace
}  // namespace palvo::api
