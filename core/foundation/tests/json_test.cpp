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

TEST(Json, FindsTheFirstByteThatEndsAPlainRunWhereverItStands) {
  // A string's plain bytes are passed over eight at a time: a control byte, a
  // closing quote or an escape at any place of texts short and long is still
  // met where it stands.
  for (size_t length = 1; length <= 19; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\x1f';
      auto r = parse("\"" + text + "\"");
      ASSERT_FALSE(r.ok()) << length << " " << at;
      const std::string control = "control character (\\u0000-\\u001F) found while parsing a string";
      EXPECT_EQ(r.error().to_string(), control + " at line 1 column " + std::to_string(at + 2))
          << length << " " << at;

      text[at] = '"';
      r = parse("[\"" + text + "\"]");  // the string ends at the quote; what follows is out of place
      ASSERT_FALSE(r.ok()) << length << " " << at;
      EXPECT_EQ(r.error().to_string(), "expected `,` or `]` at line 1 column " + std::to_string(at + 4))
          << length << " " << at;

      text[at] = '\\';
      text.insert(at + 1, "t");
      r = parse("\"" + text + "\"");
      ASSERT_TRUE(r.ok()) << length << " " << at;
      std::string expected(length, 'a');
      expected[at] = '\t';
      EXPECT_EQ(r.value().text(), expected) << length << " " << at;
    }
  }
}

// The text read through the piece-by-piece reader as a record reader reads
// it: objects member by member, arrays element by element, scalars one at a
// time, and every third value taken whole.
bool read_by_pieces(TextReader& in, Value& out, int& count) {
  switch (in.peek()) {
    case '{': {
      if (!in.begin_object()) return false;
      out = Value::object();
      std::string_view key;
      while (in.next_key(key)) {
        Value v;
        if (!(++count % 3 == 0 ? in.value(v) : read_by_pieces(in, v, count))) return false;
        out.add(std::string(key), std::move(v));
      }
      return !in.failed();
    }
    case '[': {
      if (!in.begin_array()) return false;
      out = Value::array();
      while (in.next_item()) {
        Value v;
        if (!(++count % 3 == 0 ? in.value(v) : read_by_pieces(in, v, count))) return false;
        out.push(std::move(v));
      }
      return !in.failed();
    }
    default: {
      if (in.null()) {
        out = Value();
        return true;
      }
      const Value* v = in.scalar();
      if (v == nullptr) return false;
      out = *v;
      return true;
    }
  }
}

TEST(Json, ThePieceByPieceReaderTakesAndRefusesWhatParseDoes) {
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  const std::string deep_ok = std::string(127, '[') + std::string(127, ']');
  const std::string too_deep = std::string(128, '[') + std::string(128, ']');
  const std::string texts[] = {
      "{}", "[]", " 7 ", "null", "\"x\"",
      R"( {"a" : [1, 2.5e3, -0, "x\u00e9\n", true, false, null], "b": {"c": {}, "d": []}, "e": "\u0627"} )",
      "{\"name\":\"\xd9\x84\xd9\x88\xd8\xb2 almond croissant\",\"t\":{\"ar\":\"\xd9\x84\"}}",
      R"({"a\"b": 1, "a\u0062": 2, "": 3})",
      R"({"ab": 1, "a\u0062": 2})",    // the same key, written two ways
      R"({"x": [{"k": 1, "k": 2}]})",  // a repeated key deep inside
      R"({"a": 1, "b": {"c": 1}, "a": 2})",
      many + "}", many + ",\"k39\":0}", many + ",\"k0\":0}",
      deep_ok, too_deep,
      R"({"a":1,})", "[1,]", "[1 2]", R"({"a" 1})", R"({"a":1 "b":2})", R"({"a":1}x)", R"({"a":)", "", "  ",
      "\"\xff\"", "{\"\xff\":1}", "[1e999]", "[01]", R"({"a":tru})", R"(["abc)", R"({"a":[1,{"b":]}})",
      R"({1:2})", "[-]", R"(["\x"])", "[\"a\x01\"]",
  };
  TextReader reused({});
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto parsed = parse(text);
    // One reader for every text, started again on each and passing over the
    // whole value: the same verdicts, whatever the text before left behind.
    reused.reset(text);
    EXPECT_EQ(reused.skip() && reused.finish(), parsed.ok());
    TextReader in(text);
    Value pieces;
    int count = 0;
    const bool read = read_by_pieces(in, pieces, count) && in.finish();
    ASSERT_EQ(read, parsed.ok()) << (parsed.ok() ? std::string() : parsed.error().to_string());
    if (read) {
      EXPECT_EQ(pieces, parsed.value());
    }
  }
}

TEST(Json, ThePieceByPieceReaderTakesAValueWholeAsParseMakesIt) {
  const std::string text = "{\"a\": {\"b\": [1, \"xy\"]},\n \"c\": null}";
  const auto parsed = parse(text);
  ASSERT_TRUE(parsed.ok());
  TextReader in(text);
  std::string_view key;
  ASSERT_TRUE(in.begin_object());
  ASSERT_TRUE(in.next_key(key));
  EXPECT_EQ(key, "a");
  Value a;
  ASSERT_TRUE(in.value(a));
  EXPECT_EQ(a, *parsed.value().find("a"));
  EXPECT_EQ(a.source_end(), parsed.value().find("a")->source_end());
  EXPECT_EQ(a.find("b")->items()[1].source_end(), parsed.value().find("a")->find("b")->items()[1].source_end());
  ASSERT_TRUE(in.next_key(key));
  EXPECT_EQ(key, "c");
  // A reading of another kind than the text holds spends the reader.
  EXPECT_FALSE(in.begin_array());
  EXPECT_TRUE(in.failed());
  EXPECT_FALSE(in.null());
  EXPECT_FALSE(in.finish());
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
