#include "palvo/app/i18n/translator.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::app {
namespace {

Json parse(const std::string& text) {
  auto r = palvo::json::parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.value();
}

TEST(PluralCategory, ArabicAndEnglishRules) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* language;
    double count;
    const char* category;
  };
  const Case cases[] = {
      {"ar", 0, "zero"},    {"ar", 1, "one"},     {"ar", 2, "two"},     {"ar", 3, "few"},     {"ar", 10, "few"},
      {"ar", 11, "many"},   {"ar", 99, "many"},   {"ar", 100, "other"}, {"ar", 102, "other"}, {"ar", 103, "few"},
      {"ar", 111, "many"},  {"ar", 2.5, "other"}, {"ar", inf, "other"}, {"ar", -3, "few"},    {"ar-EG", 2, "two"},
      {"en", 1, "one"},     {"en", 1.0, "one"},   {"en", -1, "one"},    {"en", 0, "other"},   {"en", 2, "other"},
      {"en", 0.5, "other"}, {"EN_gb", 1, "one"},  {"fr", 1, "one"},     {"fr", 0, "other"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plural_category(c.language, c.count), c.category) << c.language << " " << c.count;
}

class StringsTest : public ::testing::Test {
 protected:
  StringsTest() {
    auto tables = built_in_strings();
    tables["en"]["only.english"] = "English text";
    tables["en"]["greet"] = "Hello {{ name }}, {{user.first}} {{-missing}} {{total, number}}";
    tables["ar"]["greet"] = "مرحبا {{name}}";
    tables["en"]["items_one"] = "one item";
    tables["en"]["items_other"] = "{{count}} items";
    tables["en"]["tier"] = "{{from}}\u2013{{to}} min";
    tables["ar"]["tier"] = "{{from}}\u2013{{to}} دقيقة";
    tables["ar"]["period"] = "{{from}} \u2013 {{to}}";
    tables["ar"]["loose"] = "{{from}} \u2013 \u2013 {{to}} \u2013 x";
    strings = std::make_shared<Strings>(std::move(tables));
  }
  std::shared_ptr<Strings> strings;
};

TEST_F(StringsTest, ArabicFallsBackToEnglishAndRecordsIt) {
  Translator ar(strings, "ar");
  Translator en(strings, "en");
  EXPECT_EQ(ar("only.english"), "English text");
  EXPECT_EQ(strings->missing_key_log().english_fallback, std::set<std::string>{"only.english"});
  EXPECT_EQ(en("only.english"), "English text");
  EXPECT_EQ(strings->missing_key_log().english_fallback.size(), 1u);
  // A regional Arabic reads the Arabic table first.
  EXPECT_EQ(Translator(strings, "ar-EG")("shell.home"), "الرئيسية");
  EXPECT_TRUE(ar.is_rtl());
  EXPECT_FALSE(Translator(strings, "ar-EG").is_rtl());
}

TEST_F(StringsTest, PluralVariantsAndTheZeroVariant) {
  Translator ar(strings, "ar");
  Translator en(strings, "en");
  auto count = [](double n) {
    TranslateOptions o;
    o.count = n;
    return o;
  };
  EXPECT_EQ(ar("nav.showMoreCount", count(0)), "لا مزيد");
  EXPECT_EQ(en("nav.showMoreCount", count(0)), "0 more");
  EXPECT_EQ(ar("nav.showMoreCount", count(5)), "5 عناصر أخرى");
  EXPECT_EQ(ar("nav.showMoreCount", count(12)), "12 عنصرًا آخر");
  EXPECT_EQ(en("nav.showMoreCount", count(1)), "1 more");
  // The English table answers an Arabic request with the English rule.
  EXPECT_EQ(ar("items", count(1)), "one item");
  EXPECT_EQ(ar("items", count(3)), "3 items");
}

TEST_F(StringsTest, KeysStoredOnlyAsPluralVariants) {
  Translator en(strings, "en");
  EXPECT_FALSE(en.exists("items"));
  EXPECT_EQ(en("items"), "items");
  EXPECT_TRUE(strings->missing_key_log().missing.count("items"));
  EXPECT_EQ(strings->missing_key_log().to_string(), "missing: items; English in another language: ");
}

TEST_F(StringsTest, DefaultsForMissingKeys) {
  Translator ar(strings, "ar");
  TranslateOptions o;
  o.default_value = "Fallback";
  EXPECT_EQ(ar("no.such", o), "Fallback");
  o.count = 2;
  o.default_values = {{"two", "اثنان"}, {"other", "{{count}} أخرى"}, {"zero", ""}};
  EXPECT_EQ(ar("no.such", o), "اثنان");
  o.count = 0;
  EXPECT_EQ(ar("no.such", o), "Fallback");  // an empty zero entry and no "zero" category entry
  o.count = 100;
  EXPECT_EQ(ar("no.such", o), "100 أخرى");
}

TEST_F(StringsTest, Placeholders) {
  Translator en(strings, "en");
  TranslateOptions o;
  o.args = parse(R"({"name":"Mona","user":{"first":"M"},"total":3.0})");
  EXPECT_EQ(en("greet", o), "Hello Mona, M {{-missing}} 3");
  EXPECT_EQ(interpolate("{{count}} of {{count}}", parse(R"({"count":9})"), 4), "4 of 4");
  // The count beats a text given under its name; the figure written out goes under a name of its own.
  EXPECT_EQ(interpolate("About {{count}} orders", parse(R"({"count":"8,449"})"), 8449), "About 8449 orders");
  EXPECT_EQ(interpolate("About {{countText}} orders", parse(R"({"countText":"8,449"})"), 8449), "About 8,449 orders");
  EXPECT_EQ(interpolate("[{{gone}}]", parse(R"({"gone":null})"), std::nullopt), "[]");
  EXPECT_EQ(interpolate("no braces", Json::object(), 2), "no braces");
}

// In Arabic two values joined by an en dash keep their ends in reading order:
// the range is isolated (first strong), so "1–15" does not read "15–1";
// English and dashes that join no two values are left as written.
TEST_F(StringsTest, ArabicRangesAreIsolatedSoTheirEndsKeepTheirOrder) {
  Translator ar(strings, "ar");
  Translator en(strings, "en");
  TranslateOptions o;
  o.args = parse(R"({"from":1,"to":15})");
  EXPECT_EQ(ar("tier", o), "\u20681\u201315\u2069 دقيقة");
  EXPECT_EQ(ar("period", o), "\u20681 \u2013 15\u2069");
  EXPECT_EQ(ar("loose", o), "1 \u2013 \u2013 15 \u2013 x");
  EXPECT_EQ(en("tier", o), "1\u201315 min");
}

// A placeholder is "{{", an optional "-", a name of anything but braces with
// spaces around it, then "}}"; anything else, or a name without a value,
// stays as written.
TEST(Interpolate, WhatCountsAsAPlaceholder) {
  const Json args = parse(R"({"name":"Mona","x":"X","a b":"AB","-":"dash"," ":"space","n":{"m":"deep"}})");
  struct Case {
    const char* text;
    const char* filled;
  };
  const Case cases[] = {
      {"Hi {{name}}!", "Hi Mona!"},
      {"{{ name }}", "Mona"},
      {"{{\tname\n}}", "Mona"},
      {"{{-name}}", "Mona"},
      {"{{- name }}", "Mona"},
      {"{{--x}}", "{{--x}}"},
      {"{{-}}", "dash"},
      {"{{ }}", "space"},
      {"{{-  }}", "space"},
      {"{{}}", "{{}}"},
      {"{{a b}}", "AB"},
      {"{{n.m}}", "deep"},
      {"{{name, number}}", "Mona"},
      {"{{missing}}", "{{missing}}"},
      {"{{{name}}}", "{Mona}"},
      {"{{x}}}", "X}"},
      {"{{name}", "{{name}"},
      {"{{na}me}} {{x}}", "{{na}me}} X"},
      {"{{na{me}}", "{{na{me}}"},
      {"{{name}}{{x}}{{name}}", "MonaXMona"},
      {"ends with {{", "ends with {{"},
      {"مرحبا {{name}}، {{x}}", "مرحبا Mona، X"},
  };
  for (const Case& c : cases) EXPECT_EQ(interpolate(c.text, args, std::nullopt), c.filled) << c.text;
}

// The services hand the count among the variables: it picks the plural form
// as well as filling the placeholder. A count that is not a number leaves
// the plain form.
TEST(TranslatorWords, CountAmongTheVariablesPicksThePluralForm) {
  std::map<std::string, StringTable> tables;
  tables["ar"] = {{"t.left_zero", "لا شيء"},        {"t.left_one", "واحد"},
                  {"t.left_two", "اثنان"},          {"t.left_few", "{{count}} قليلة"},
                  {"t.left_many", "{{count}} كثيرة"}, {"t.left_other", "{{count}} أخرى"},
                  {"t.left", "{{count}} عام"}};
  tables["en"] = {{"t.left_one", "one left"}, {"t.left_other", "{{count}} left"}, {"t.left", "{{count}} (plain)"}};
  auto strings = std::make_shared<Strings>(std::move(tables));
  const TranslatorWords ar(Translator(strings, "ar"));
  const TranslatorWords en(Translator(strings, "en"));
  struct Case {
    const TranslatorWords* words;
    const char* args;
    const char* text;
  } cases[] = {
      {&ar, R"({"count":0})", "لا شيء"},         {&ar, R"({"count":1})", "واحد"},
      {&ar, R"({"count":2})", "اثنان"},          {&ar, R"({"count":5})", "5 قليلة"},
      {&ar, R"({"count":11})", "11 كثيرة"},      {&ar, R"({"count":100})", "100 أخرى"},
      {&ar, R"({"count":2.0})", "اثنان"},        {&en, R"({"count":1})", "one left"},
      {&en, R"({"count":0})", "0 left"},         {&en, R"({"count":7,"x":1})", "7 left"},
      {&en, R"({"count":"7"})", "7 (plain)"},    {&en, R"({})", "{{count}} (plain)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.words->text("t.left", "", parse(c.args)), c.text) << c.words->language() << " " << c.args;
  }
  // A missing key still falls back to the default, with the count filled in.
  EXPECT_EQ(en.text("t.none", "{{count}} things", parse(R"({"count":3})")), "3 things");
}

TEST(JsString, WritesValuesForInterpolation) {
  EXPECT_EQ(js_string(Json(3.0)), "3");
  EXPECT_EQ(js_string(Json(-0.0)), "0");
  EXPECT_EQ(js_string(Json(2.5)), "2.5");
  EXPECT_EQ(js_string(Json(int64_t{42})), "42");
  EXPECT_EQ(js_string(Json(true)), "true");
  EXPECT_EQ(js_string(Json()), "");
}

TEST(FlattenStrings, DottedKeysForMapsAndArrays) {
  const auto flat = flatten_strings(parse(R"({"a":{"b":"x","c":[1,true],"d":null}})"));
  const std::map<std::string, std::string> expected = {{"a.b", "x"}, {"a.c.0", "1"}, {"a.c.1", "true"}};
  EXPECT_EQ(flat, expected);
}

TEST(Translator, EqualOnlyForTheSameTables) {
  auto a = std::make_shared<Strings>(std::map<std::string, StringTable>{});
  auto b = std::make_shared<Strings>(std::map<std::string, StringTable>{});
  EXPECT_EQ(Translator(a, "en"), Translator(a, "en"));
  EXPECT_NE(Translator(a, "en"), Translator(b, "en"));
  EXPECT_NE(Translator(a, "en"), Translator(a, "ar"));
}

}  // namespace
}  // namespace palvo::app
