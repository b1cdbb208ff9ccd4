/*
 * Checks how an authorization snapshot is read, turned into signing bytes, bound to a device and
 * verified. Most body tests start from one JSON text, kBody, parsed by body(); it is deliberately
 * untidy, so that reading and writing it again shows what the canonical form normalizes. The
 * signature test signs those canonical bytes with a fresh Ed25519 key and then changes one part at
 * a time. Error cases compare whole messages, which makes the wording part of the contract.
 */
#include "palvo/domain/snapshot.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace palvo::authz {
namespace {

using snapshot::SnapshotBody;

// Holds the variations the reader must accept: an unknown field, limits out of numeric order, a
// null limit, a repeated user_id, and one eff written as an object while the other is an array of
// four elements.
constexpr const char* kBody = R"({
  "v": 1, "spec_version": 3, "org_id": "org-1", "branch_id": "br-1", "device_id": "dev-1",
  "org_epoch": 7, "issued_at": 1700000000, "expires_at": 1700086400,
  "policy": {"ask_manager": [0, 1, 0, 0]},
  "users": [
    {"user_id": "u1", "name": "Mona\t\u00e9/\u001f", "legacy_role": "manager", "is_owner": false, "active": true,
     "eff": {"caps": [2, 1, 0, 256], "limits": {"10": {"max_amount": 500}, "2": {"max_amount": null, "own": false}},
             "kinds": 2, "owner": false}},
    {"user_id": "u1", "name": "second", "legacy_role": "", "is_owner": true, "active": false,
     "eff": [[0, 0, 0, 0], {}, 0, true]}
  ],
  "extra": {"skipped": [1, 2, {"deep": null}]}
})";

std::string text_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The message after << is evaluated only when the check fails. In that case the std::get below
// throws, so a test never continues with a half-read body.
SnapshotBody body() {
  auto r = snapshot::read_body(kBody);
  EXPECT_TRUE(std::holds_alternative<SnapshotBody>(r)) << std::get<json::ParseError>(r).to_string();
  return std::get<SnapshotBody>(r);
}

TEST(SnapshotTest, SigningBytesAreCanonical) {
  // The prefix is appended rather than added to a literal: gcc 12 at -O1 takes
  // `std::string + literal` here for an overflow (-Warray-bounds).
  std::string want(snapshot::kSigningPrefix);
  want += R"({"v":1,"spec_version":3,"org_id":"org-1","branch_id":"br-1","device_id":"dev-1",)"
          R"("org_epoch":7,"issued_at":1700000000,"expires_at":1700086400,)"
          R"("policy":{"ask_manager":[0,1,0,0]},"users":[)"
          "{\"user_id\":\"u1\",\"name\":\"Mona\\t\xC3\xA9/\\u001f\",\"legacy_role\":\"manager\","
          R"("is_owner":false,"active":true,"eff":{"caps":[2,1,0,256],)"
          R"("limits":{"2":{},"10":{"max_amount":500}},"kinds":2,"owner":false,"ask_manager":[0,0,0,0]}},)"
          R"({"user_id":"u1","name":"second","legacy_role":"","is_owner":true,"active":false,)"
          R"("eff":{"caps":[0,0,0,0],"limits":{},"kinds":0,"owner":true,"ask_manager":[0,0,0,0]}}]})";
  // The substr(24) further down relies on this length to cut off the prefix.
  EXPECT_EQ(snapshot::kSigningPrefix.size(), 24u);
  EXPECT_EQ(text_of(body().signing_bytes()), want);

  // The same body written as an array of its ten fields gives the same bytes.
  std::string as_array;
  snapshot::write_body(as_array, body());
  const auto obj = json::parse(as_array).value();
  // Dropping the names and keeping the values in written order gives the positional form, so the
  // order write_body uses must equal the order read_body expects.
  std::string arr = "[";
  for (size_t i = 0; i < obj.members().size(); ++i) {
    if (i > 0) arr += ',';
    arr += json::write(obj.members()[i].second);
  }
  arr += ']';
  const auto from_array = snapshot::read_body(arr);
  ASSERT_TRUE(std::holds_alternative<SnapshotBody>(from_array));
  EXPECT_EQ(text_of(std::get<SnapshotBody>(from_array).signing_bytes()), want);

  // A default body still writes every field, with zeros and empty lists, so no field is left out
  // for being unset.
  SnapshotBody empty;
  EXPECT_EQ(text_of(empty.signing_bytes()).substr(24),
            R"({"v":0,"spec_version":0,"org_id":"","branch_id":"","device_id":"","org_epoch":0,"issued_at":0,)"
            R"("expires_at":0,"policy":{"ask_manager":[0,0,0,0]},"users":[]})");
  EXPECT_EQ(empty.user("u1"), nullptr);
}

TEST(SnapshotTest, ReadErrors) {
  struct Case {
    std::string text;
    // The cases separate wrong shape, wrong type and wrong range: 1.0 is a type error even though
    // it is a whole number, while 4294967296 = 2^32 is an integer one past the u32 maximum.
    const char* message;
  } cases[] = {
      {"[1,3,\"o\",\"b\",\"d\",7,1,2,{}]", "invalid length 9, expected struct SnapshotBody with 10 elements"},
      {"[1,3,\"o\",\"b\",\"d\",7,1,2,{},[],0]", "invalid length 11, expected struct SnapshotBody with 10 elements"},
      {"{\"v\":1}", "missing field `spec_version`"},
      {"{\"v\":1,\"v\":2}", "duplicate field `v`"},
      {"\"body\"", "invalid type: string \"body\", expected struct SnapshotBody"},
      {"{\"v\":1.0}", "invalid type: floating point `1.0`, expected u32"},
      {"{\"v\":4294967296}", "invalid value: integer `4294967296`, expected u32"},
      {"{\"v\":null}", "invalid type: null, expected u32"},
  };
  for (const auto& c : cases) {
    const auto r = snapshot::read_body(c.text);
    ASSERT_TRUE(std::holds_alternative<json::ParseError>(r)) << c.text;
    EXPECT_EQ(std::get<json::ParseError>(r).message, c.message) << c.text;
  }
  // Reduces a read to its error message, or "ok" on success, so that each case below fits in one
  // comparison.
  const auto eff_error = [](std::string text) {
    const auto r = read_effective_set(text);
    return std::holds_alternative<json::ParseError>(r) ? std::get<json::ParseError>(r).message : "ok";
  };
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"kinds":256,"owner":true})"), "invalid value: integer `256`, expected u8");
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"kinds":-1,"owner":true})"), "invalid value: integer `-1`, expected u8");
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"limits":{"x":{}},"kinds":1,"owner":true})"),
            "invalid value: string \"x\", expected u16");
  // Limit ids are JSON object keys, so they arrive as strings and must parse as u16; 65536 is one
  // past its maximum.
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"limits":{"65536":{}},"kinds":1,"owner":true})"),
            "invalid value: string \"65536\", expected u16");
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"limits":[],"kinds":1,"owner":true})"),
            "invalid type: sequence, expected a map");
  // Only the fifth element may be left out of the array form: three elements fail and four pass.
  // In the object form, limits and ask_manager are both optional.
  EXPECT_EQ(eff_error(R"([[0,0,0,0],{},1])"), "invalid length 3, expected struct EffectiveSet with 5 elements");
  EXPECT_EQ(eff_error(R"([[0,0,0,0],{},1,false])"), "ok");
  EXPECT_EQ(eff_error(R"({"caps":[0,0,0,0],"kinds":1,"owner":true})"), "ok");

  // Errors carry the position of the value at fault.
  const auto r = snapshot::read_body("{\"v\": 1,\n \"spec_version\": \"3\"}");
  ASSERT_TRUE(std::holds_alternative<json::ParseError>(r));
  EXPECT_EQ(std::get<json::ParseError>(r).line, 2u);
}

TEST(SnapshotTest, LimitsMapsAndWriting) {
  const auto by_id = read_limits_by_id(R"({"7": {"own": true}, "7": {"max_value": 3}})");
  ASSERT_TRUE(std::holds_alternative<LimitsById>(by_id));
  // A repeated id replaces the whole earlier entry and does not merge with it, so own from the
  // first one is back to false.
  EXPECT_EQ(std::get<LimitsById>(by_id).at(7), (Limits{{}, {}, 3, {}, false}));

  const auto by_key = read_limits_by_key(R"({"orders.void": {"own": true, "max_age_minutes": 30}, "any text": []})");
  ASSERT_TRUE(std::holds_alternative<LimitsByKey>(by_key));
  std::string out;
  write_limits_by_key(out, std::get<LimitsByKey>(by_key));
  // Keys here are free text and are not looked up in the catalogue. Output is sorted by key, and
  // the limits inside an entry follow a fixed order, not that of the input.
  EXPECT_EQ(out, R"({"any text":{},"orders.void":{"max_age_minutes":30,"own":true}})");

  const auto all = read_limits(R"([1, 2, 3, 4, true])");
  ASSERT_TRUE(std::holds_alternative<Limits>(all));
  // The writers append to the string they are given, so it has to be emptied before it is used
  // again.
  out.clear();
  write_limits(out, std::get<Limits>(all));
  EXPECT_EQ(out, R"({"max_amount":1,"max_percent":2,"max_value":3,"max_age_minutes":4,"own":true})");
  // An empty array is no substitute for a map of limits, but it does read as a policy with its
  // fields left at their defaults.
  EXPECT_TRUE(std::holds_alternative<json::ParseError>(read_limits_by_id("[]")));
  EXPECT_TRUE(std::holds_alternative<OrgPolicy>(read_org_policy("[]")));
}

TEST(SnapshotTest, BindingAndLookup) {
  const SnapshotBody b = body();
  struct Case {
    const char* device;
    const char* branch;
    int64_t now;
    uint8_t want;
  } cases[] = {
      {"dev-1", "br-1", 1700086400, snapshot::kExpired},
      {"dev-1", "br-1", 1700086399, snapshot::kValid},
      {"dev-2", "br-2", 0, snapshot::kOtherDevice},
      {"dev-1", "br-2", 1800000000, snapshot::kOtherBranch},
      {"DEV-1", "br-1", 0, snapshot::kOtherDevice},
      {"dev-1 ", "br-1", 0, snapshot::kOtherDevice},
      {"dev-1", "br-1", INT64_MIN, snapshot::kValid},
  };
  for (const auto& c : cases) EXPECT_EQ(snapshot::check_binding(b, c.device, c.branch, c.now), c.want) << c.device;
  SnapshotBody blank;
  // expires_at is 0 here, so -1 is the latest time that still passes.
  EXPECT_EQ(snapshot::check_binding(blank, "", "", -1), snapshot::kValid);

  const auto* u = b.user("u1");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->legacy_role, "manager");  // the first of two entries with that id
  EXPECT_EQ(u->eff.caps.keys(), (std::vector<std::string>{"platform.orgs.create", "orders.void", "pos.sign_in"}));
  EXPECT_EQ(b.user("U1"), nullptr);
}

// RFC 8032, section 7.1, test 1: the empty message.
TEST(SnapshotTest, Ed25519FixedVector) {
  const char* pub = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
  const char* sig =
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b";
  EXPECT_TRUE(snapshot::verify_ed25519(pub, sig, {}));
  // One added zero byte is a different message, so the signature no longer matches.
  EXPECT_FALSE(snapshot::verify_ed25519(pub, sig, {0x00}));
  // Dropping two hex digits leaves a signature one byte short, which must answer false.
  EXPECT_FALSE(snapshot::verify_ed25519(pub, std::string(sig).substr(2), {}));
}

TEST(SnapshotTest, SignatureOverSigningBytes) {
  // A key made here plays the signing service.
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  ASSERT_EQ(EVP_PKEY_keygen_init(kctx), 1);
  ASSERT_EQ(EVP_PKEY_keygen(kctx, &key), 1);
  EVP_PKEY_CTX_free(kctx);
  uint8_t pub[32];
  // The length is passed in as the buffer's capacity and comes back as the number of bytes
  // written.
  size_t pub_len = sizeof pub;
  ASSERT_EQ(EVP_PKEY_get_raw_public_key(key, pub, &pub_len), 1);
  const auto hex = [](const uint8_t* p, size_t n) {
    static constexpr char k[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      s += k[p[i] >> 4];
      s += k[p[i] & 15];
    }
    return s;
  };
  snapshot::SignedSnapshot s;
  s.kid = "k2";
  s.body = body();
  const auto msg = s.body.signing_bytes();
  uint8_t sig[64];
  size_t sig_len = sizeof sig;
  EVP_MD_CTX* mctx = EVP_MD_CTX_new();
  // Ed25519 hashes internally, so no digest is named, and the message must be signed in one
  // EVP_DigestSign call instead of piecewise updates.
  ASSERT_EQ(EVP_DigestSignInit(mctx, nullptr, nullptr, nullptr, key), 1);
  ASSERT_EQ(EVP_DigestSign(mctx, sig, &sig_len, msg.data(), msg.size()), 1);
  EVP_MD_CTX_free(mctx);
  EVP_PKEY_free(key);
  // Whitespace around the hex signature must not affect the result.
  s.sig = "  " + hex(sig, sig_len) + "\n";
  // The entry for k1 comes first and is no usable key; verification has to select by kid and pass
  // over it.
  const std::string keys = R"([{"kid":"k1","public_key":"00"},{"kid":"k2","public_key":")" + hex(pub, 32) + "\"}]";

  EXPECT_EQ(snapshot::verify_signature(s, keys), snapshot::kValid);
  EXPECT_EQ(snapshot::verify_signature(s, "not json"), snapshot::kBadKey);
  // A key list that cannot be read and a kid that is not in it give the same answer, kBadKey.
  EXPECT_EQ(snapshot::verify_signature(s, R"([{"kid":"k9","public_key":"00"}])"), snapshot::kBadKey);
  auto tampered = s;
  // One second more of validity changes the signing bytes, so the old signature must fail.
  tampered.body.expires_at += 1;
  EXPECT_EQ(snapshot::verify_signature(tampered, keys), snapshot::kBadSignature);
  tampered = s;
  // A signature that is not hex counts as a bad signature, not as a bad key.
  tampered.sig = "zz";
  EXPECT_EQ(snapshot::verify_signature(tampered, keys), snapshot::kBadSignature);
}

}  // namespace
}  // namespace palvo::authz
