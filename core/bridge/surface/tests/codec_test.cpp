#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bridge_test_util.h"
#include "palvo/bridge/dispatch_support.h"

namespace palvo::bridge {
namespace {

using testing::Bytes;
using testing::encoded;
using testing::hex;

TEST(BridgeCodec, WritesTheDocumentedBytes) {
  struct Case {
    const char* name;
    std::function<void(BridgeWriter&)> write;
    const char* bytes;
  };
  const Case cases[] = {
      {"text ab", [](BridgeWriter& w) { w.write(std::string("ab")); }, "02000000 6162"},
      {"text counted in bytes", [](BridgeWriter& w) { w.write(std::string("\xC3\xA9")); }, "02000000 C3A9"},
      {"absent option", [](BridgeWriter& w) { w.write(std::optional<std::string>()); }, "00"},
      {"present option", [](BridgeWriter& w) { w.write(std::optional<std::string>("ab")); }, "01 02000000 6162"},
      {"empty list", [](BridgeWriter& w) { w.write(std::vector<std::string>{}); }, "00000000"},
      {"empty text", [](BridgeWriter& w) { w.write(std::string()); }, "00000000"},
      {"empty bytes", [](BridgeWriter& w) { w.write(std::vector<uint8_t>{}); }, "00000000"},
      {"int64 -1", [](BridgeWriter& w) { w.write(int64_t{-1}); }, "FFFFFFFFFFFFFFFF"},
      {"list of int64", [](BridgeWriter& w) { w.write(std::vector<int64_t>{1}); }, "01000000 0100000000000000"},
      {"PalvoError offline", [](BridgeWriter& w) { encode(w, CoreError::offline("x")); }, "00000000 01000000 78"},
      {"PalvoError server",
       [](BridgeWriter& w) { encode(w, CoreError::server(503, "x", "")); },
       "04000000 F701 01000000 78 00000000"},
      {"PalvoError forbidden",
       [](BridgeWriter& w) { encode(w, CoreError::forbidden("r", "a")); },
       "02000000 01000000 72 01000000 61"},
      {"ApiFailure without code and envelope",
       [](BridgeWriter& w) {
         w.write(ApiFailure{0, std::nullopt, "m", ApiFailureKind::offline, std::nullopt});
       },
       "0000 00 01000000 6D 00000000 00"},
      {"stream item carrying a failure",
       [](BridgeWriter& w) {
         ApiStreamItem item;
         item.failure = ApiFailure{404, std::nullopt, "", ApiFailureKind::server, std::nullopt};
         w.write(item);
       },
       "00 00000000 00000000 00 01 9401 00 00000000 05000000 00"},
      {"session without org and branch",
       [](BridgeWriter& w) {
         SessionSnapshot s;
         s.user_id = "u";
         w.write(s);
       },
       "01000000 75 00000000 00000000 00 00 00000000 0000000000000000 00 0000000000000000 00 00 00 00"},
      {"reconcile total with method only",
       [](BridgeWriter& w) { w.write(ReconcileTotal{"c", std::nullopt, false, 0, 0}); },
       "01000000 63 00 00 00000000000000000000000000000000"},
      {"no zone", [](BridgeWriter& w) { w.write(std::optional<ZoneOf>()); }, "00"},
      {"zone naming no branch", [](BridgeWriter& w) { w.write(std::optional<ZoneOf>(ZoneOf{})); }, "01 00"},
      {"zone naming b1",
       [](BridgeWriter& w) { w.write(std::optional<ZoneOf>(ZoneOf{"b1"})); },
       "01 01 02000000 6231"},
      {"ladder rung", [](BridgeWriter& w) { w.write(LadderRung{5, -1}); }, "05000000 01 FFFFFFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoded(c.write), hex(c.bytes)) << c.name;
  }
}

TEST(BridgeCodec, ReadsWhatItWrites) {
  ApiCall call{"POST", "/menu/items", {{"a", "1"}, {"a", "2"}}, {{"X-Test", "y"}}, std::string("{}"),
               {{"f", "v"}}, {{"file", "logo.png", std::string("image/png"), std::string("\x89PNG\x00\xff", 6)}}};
  Bytes b = encoded([&](BridgeWriter& w) { w.write(call); });
  auto r = BridgeReader::borrowing(b.data(), b.size());
  auto back = r.get<ApiCall>();
  r.end();
  EXPECT_EQ(back, call);

  double nan = std::nan("");
  Bytes f = encoded([&](BridgeWriter& w) { w.write(nan); });
  auto rf = BridgeReader::borrowing(f.data(), f.size());
  EXPECT_TRUE(std::isnan(rf.get<double>()));
}

TEST(BridgeCodec, ReadsAnyNonZeroFlagAsSet) {
  Bytes b = hex("02 02000000 6162 05");
  auto r = BridgeReader::borrowing(b.data(), b.size());
  EXPECT_EQ(r.get<std::optional<std::string>>(), std::optional<std::string>("ab"));
  EXPECT_TRUE(r.get<bool>());
  r.end();
}

TEST(BridgeCodec, RefusesMalformedInput) {
  struct Case {
    const char* name;
    const char* bytes;
    std::function<void(BridgeReader&)> read;
  };
  const Case cases[] = {
      {"negative text count", "FFFFFFFF", [](BridgeReader& r) { r.get<std::string>(); }},
      {"text longer than the buffer", "05000000 6162", [](BridgeReader& r) { r.get<std::string>(); }},
      {"invalid UTF-8", "02000000 C328", [](BridgeReader& r) { r.get<std::string>(); }},
      {"overlong UTF-8", "02000000 C0AF", [](BridgeReader& r) { r.get<std::string>(); }},
      {"short int64", "01020304", [](BridgeReader& r) { r.get<int64_t>(); }},
      {"missing option value", "01", [](BridgeReader& r) { r.get<std::optional<int64_t>>(); }},
      {"list count beyond the bytes", "FFFFFF7F 00", [](BridgeReader& r) { r.get<std::vector<ApiPair>>(); }},
      {"list of int64 too short", "02000000 0100000000000000", [](BridgeReader& r) { r.get<std::vector<int64_t>>(); }},
      {"failure kind out of range", "0000 00 00000000 08000000 00", [](BridgeReader& r) { r.get<ApiFailure>(); }},
      {"a byte left over", "00000000 00", [](BridgeReader& r) {
         r.get<std::string>();
         r.end();
       }},
  };
  for (const auto& c : cases) {
    Bytes b = hex(c.bytes);
    auto r = BridgeReader::borrowing(b.data(), b.size());
    EXPECT_THROW(c.read(r), CodecError) << c.name;
  }
}

TEST(BridgeCodec, RefusesBufferLengthsThatDoNotDescribeTheBuffer) {
  for (auto [cap, used] : {std::pair{4, 5}, std::pair{-1, 0}, std::pair{4, -2}}) {
    uint8_t* p = zunb_quorv_vec_u8_new(4);
    EXPECT_THROW(BridgeReader(p, cap, used), CodecError);  // frees p
  }
}

}  // namespace
}  // namespace palvo::bridge
