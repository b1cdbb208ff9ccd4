#include "palvo/json.h"

#include <gtest/gtest.h>

namespace palvo::json {
namespace {

TEST(Json, ReadsExactNumbersAndKeepsMemberOrder) {
  auto r = parse(R"( {"b": 9007199254740993, "a": -0, "c": 5.0, "d": 1e2, "u": 18446744073709551615} )");
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  const Value& v = r.value();
  EXPECT_EQ(v.members()[0].first, "b");
  EXPECT_EQ(v.find("b")->as_i64(), 9007199254740993);
  EXPECT_FALSE(v.find("c")->is_integer());
  EXPECT_FALSE(v.find("c")->as_i64().has_value());
  EXPECT_FALSE(v.find("d")->as_i64().has_value());
  EXPECT_EQ(v.find("d")->as_double(), 100.0);
  EXPECT_EQ(v.find("u")->as_u64(), UINT64_MAX);
  EXPECT_FALSE(v.find("u")->as_i64().has_value());
}

TEST(Json, RefusesBadTextWithPositionedMessages) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"a\":1,\"a\":2}", "duplicate field `a` at line 1 column 10"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"1e999", "number out of range at line 1 column 5"},
      {"{\"a\":\n tru}", "expected ident at line 2 column 5"},
  };
  for (const auto& c : cases) {
    auto r = parse(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().to_string(), c.error) << c.text;
  }
}

TEST(Json, FindsADuplicateKeyInObjectsSmallAndLarge) {
  // Keys short and long (past the inline string buffer), repeated at the start,
  // the middle and the end of objects of many sizes.
  for (const std::string stem : {"k", "a-key-long-enough-to-live-on-the-heap-"}) {
    for (const int size : {1, 2, 31, 32, 33, 70}) {
      std::string unique = "{";
      for (int i = 0; i < size; ++i) unique += (i ? ",\"" : "\"") + stem + std::to_string(i) + "\":" + std::to_string(i);
      EXPECT_TRUE(parse(unique + "}").ok()) << size;
      for (const int again : {0, size / 2, size - 1}) {
        const std::string text = unique + ",\"" + stem + std::to_string(again) + "\":0}";
        const auto r = parse(text);
        ASSERT_FALSE(r.ok()) << size << " " << again;
        const size_t column = text.size() - 3;  // the closing quote of the repeated key
        EXPECT_EQ(r.error().to_string(), "duplicate field `" + stem + std::to_string(again) + "` at line 1 column " +
                                             std::to_string(column));
      }
    }
  }
}

TEST(Json, LongNumbersWithoutExponentAreCheckedForRange) {
  const std::string fits = "1" + std::string(300, '0');  // 1e300
  ASSERT_TRUE(parse(fits).ok());
  EXPECT_EQ(parse(fits).value().text(), fits);
  const std::string too_big = "-1" + std::string(400, '0') + ".5";
  const auto r = parse(too_big);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "number out of range at line 1 column " + std::to_string(too_big.size()));
}

TEST(Json, StringsAcceptExactlyTheValidUtf8) {
  // Every lead byte with many second bytes and a few third and fourth (every
  // other lead within longer text): a string is read exactly when its bytes
  // are valid UTF-8 (overlong forms, surrogates, code points past U+10FFFF
  // and bad continuations refused).
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0x20; second <= 0xFF; ++second) {
      if (second == '"' || second == '\\') continue;
      for (const int third : {0x41, 0x80, 0x9F, 0xA0, 0xBF}) {
        for (const int fourth : {0x41, 0x80, 0xBF}) {
          // Alone, and inside text long enough to be read in blocks.
          const std::string odd{static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                                static_cast<char>(fourth)};
          const std::string bytes = (lead % 2 ? "" : "0123456789") + odd + (lead % 2 ? "" : "abcdefghij");
          const auto r = parse("\"" + bytes + "\"");
          ASSERT_EQ(r.ok(), utf8::is_valid(bytes)) << std::hex << lead << " " << second << " " << third << " " << fourth;
          if (!r.ok()) {
            ASSERT_EQ(r.error().message, "invalid unicode code point");
          } else {
            ASSERT_EQ(r.value().text(), bytes);
          }
        }
      }
    }
  }
}

TEST(Json, WritesEveryByteThatNeedsEscapingWhereverItStands) {
  // Each byte of interest at each place of texts long and short, against the
  // escaping spelled out one byte at a time.
  const auto escaped = [](const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"') out += "\\\"";
      else if (c == '\\') out += "\\\\";
      else if (c == '\b') out += "\\b";
      else if (c == '\t') out += "\\t";
      else if (c == '\n') out += "\\n";
      else if (c == '\f') out += "\\f";
      else if (c == '\r') out += "\\r";
      else if (c < 0x20) out += std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
      else out += ch;
    }
    return out + "\"";
  };
  for (const char special : {'"', '\\', '\n', '\x01', '\x1f', '\x20', '\x7f', '\xc3', '\xff', '!', '#', '\\'}) {
    for (size_t length = 1; length <= 19; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = special;
        ASSERT_EQ(write(Value(text)), escaped(text)) << static_cast<int>(special) << " " << length << " " << at;
        // And read back to the same bytes, or refused when they are not UTF-8.
        const auto back = parse(escaped(text));
        ASSERT_EQ(back.ok(), utf8::is_valid(text)) << static_cast<int>(special) << " " << length << " " << at;
        if (back.ok()) {
          ASSERT_EQ(back.value().text(), text);
        }
      }
    }
  }
}

TEST(Json, NestingLimitCountsFromTheOutermostValue) {
  std::string ok(127, '[');
  ok += std::string(127, ']');
  EXPECT_TRUE(parse(ok).ok());
  std::string deep(128, '[');
  deep += std::string(128, ']');
  auto r = parse(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "recursion limit exceeded");
}

TEST(Json, DuplicatesCanBeLeftToTheCaller) {
  ParseOptions lenient;
  lenient.reject_duplicate_keys = false;
  auto r = parse(R"({"a":1,"a":2})", lenient);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().members().size(), 2u);
  EXPECT_EQ(r.value().find("a")->as_i64(), 1);
}

TEST(Json, MemberTextsReadsTheNamedMembersOfAnObjectAsTheReaderWould) {
  constexpr std::string_view keys[] = {"tax", "by"};
  struct Case {
    std::string text;
    bool read;
    const char* tax;
    const char* by;
  } cases[] = {
      {R"( {"id":"x","tax":-0,"by":"m\u00e9"} )", true, "-0", R"("m\u00e9")"},
      {R"({"by":{"a":[1,{"b":null}]},"tax":5.0e1})", true, "5.0e1", R"({"a":[1,{"b":null}]})"},
      {R"({"other":1})", true, "", ""},
      {"{}", true, "", ""},
      {R"({"t\u0061x":7})", true, "7", ""},            // keys compared as read, escapes decoded
      {R"({"a":1,"a":2,"tax":3})", true, "3", ""},      // repeats of other keys are not looked for
      {R"({"x":{"a":1,"a":2},"tax":3})", true, "3", ""},
      {R"({"tax":1,"tax":2})", false, "", ""},          // which one counts cannot be told
      {R"({"tax":1} x)", false, "", ""},
      {R"({"tax":1,})", false, "", ""},
      {R"({"tax":01})", false, "", ""},
      {R"({"tax":1e999})", false, "", ""},
      {R"({"x":["a",],"tax":1})", false, "", ""},
      {"{\"x\":\"\xff\",\"tax\":1}", false, "", ""},
      {R"({"x":"\q","tax":1})", false, "", ""},
      {R"({"x":tru,"tax":1})", false, "", ""},
      {R"([{"tax":1}])", false, "", ""},
      {"nope", false, "", ""},
      {"", false, "", ""},
      {std::string(200, '[') + std::string(200, ']'), false, "", ""},
      {"{\"x\":" + std::string(126, '[') + std::string(126, ']') + ",\"tax\":2}", true, "2", ""},
      {"{\"x\":" + std::string(127, '[') + std::string(127, ']') + ",\"tax\":2}", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string_view found[2];
    const bool read = member_texts(c.text, keys, found);
    ASSERT_EQ(read, c.read) << c.text;
    if (read) {
      EXPECT_EQ(found[0], c.tax) << c.text;
      EXPECT_EQ(found[1], c.by) << c.text;
    }
    // The verdict of the reader that leaves repeated keys to its caller, but
    // for a named key given twice.
    ParseOptions lenient;
    lenient.reject_duplicate_keys = false;
    const auto parsed = parse(c.text, lenient);
    if (c.text != R"({"tax":1,"tax":2})") {
      EXPECT_EQ(read, parsed.ok() && parsed.value().is_object()) << c.text;
    }
  }
}

TEST(Json, ParsedValuesKnowWhereTheyEnd) {
  const std::string text = "{\"a\": [1, \"xy\"],\n \"b\": null}";
  auto r = parse(text);
  ASSERT_TRUE(r.ok());
  const Value& v = r.value();
  EXPECT_EQ(v.source_end(), text.size());
  EXPECT_EQ(v.find("a")->source_end(), text.find(']') + 1);
  EXPECT_EQ(v.find("a")->items()[1].source_end(), text.find(']'));
  const Value copy = *v.find("b");
  EXPECT_EQ(copy.source_end(), text.size() - 1);
  EXPECT_EQ(Value(int64_t{5}).source_end(), 0u);
  // Errors placed by a caller read like the reader's own.
  EXPECT_EQ(error_at(text, copy.source_end(), "invalid type: null, expected i64").to_string(),
            "invalid type: null, expected i64 at line 2 column 10");
}

TEST(Json, WritesCanonicalCompactText) {
  Value v = Value::object();
  v.add("z", "q\"\\/\x01\b\t\n\f\r\x7f\xc3\xa9").add("a", Value::array().push(1).push(true).push(nullptr));
  v.add("n", int64_t{-42}).add("d", 2.0).add("e", Value::object());
  EXPECT_EQ(write(v),
            "{\"z\":\"q\\\"\\\\/\\u0001\\b\\t\\n\\f\\r\x7f\xc3\xa9\",\"a\":[1,true,null],"
            "\"n\":-42,\"d\":2.0,\"e\":{}}");
  // Round trip keeps numbers' exact text.
  auto r = parse(R"({"x":1.50,"y":[{"k":"\u00e9"}]})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(write(r.value()), "{\"x\":1.50,\"y\":[{\"k\":\"\xc3\xa9\"}]}");
}

TEST(Json, SortedKeysOrdersEveryObjectAndKeepsEqualKeysInTheirOrder) {
  auto r = parse(R"({"b":[{"z":1,"a":2}],"a":{"y":true,"x":null},"c":"s"})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(write(sorted_keys(r.value())), R"({"a":{"x":null,"y":true},"b":[{"a":2,"z":1}],"c":"s"})");
  // Built in code, a key may stand twice; the copy keeps both in their order.
  Value twice = Value::object();
  twice.add("k", Value(std::string("first"))).add("a", Value(int64_t{1})).add("k", Value(std::string("second")));
  EXPECT_EQ(write(sorted_keys(twice)), R"({"a":1,"k":"first","k":"second"})");
  EXPECT_EQ(write(sorted_keys(Value(int64_t{7}))), "7");
}

}  // namespace
}  // namespace palvo::json
