/*
 * Tests how signed permission snapshots and the teller rows of the change feed become a session's
 * grants. The fixture makes a fresh Ed25519 key, signs a body with it, stores the envelope and the
 * key list, and asks a core on a temporary database for its verdict. The key list in the database
 * is not enough by itself: the keys pinned when the core is created decide which may be used. The
 * feed tests sign a session in first, add teller rows, call adopt_feed_permissions and then look
 * at which source supplied the grants.
 */
#include "palvo/core/authz_snapshot.h"
#include "palvo/core/feed_mirrors.h"
#include "palvo/sync/page.h"
#include "palvo/core/palvo_core.h"
#include "palvo/store/store.h"
#include "palvo/testing/temp_dir.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <chrono>

namespace palvo {
namespace {

namespace snap = authz::snapshot;

// Two lower-case digits a byte, high half first, so 0x0f gives "0f".
std::string hex(const uint8_t* p, size_t n) {
  static constexpr char k[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += k[p[i] >> 4];
    s += k[p[i] & 15];
  }
  return s;
}

// A signing key made here plays the service.
struct Signer {
  // Generates the key pair and keeps the raw 32-byte public half as hex, the form used both for
  // pinning and in the stored key list.
  Signer() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    uint8_t pub[32];
    // Goes in as the size of the buffer and comes back as the number of bytes written.
    size_t len = sizeof pub;
    EVP_PKEY_get_raw_public_key(key, pub, &len);
    public_hex = hex(pub, len);
  }
  // The key is freed here, so a Signer stays where it was made and is not copied.
  ~Signer() { EVP_PKEY_free(key); }
  std::string sign(const std::vector<uint8_t>& msg) const {
    uint8_t sig[64];
    size_t len = sizeof sig;
    EVP_MD_CTX* m = EVP_MD_CTX_new();
    // The digest argument stays null because Ed25519 does its own hashing; it also signs the
    // message in one call, without separate update steps.
    EVP_DigestSignInit(m, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(m, sig, &len, msg.data(), msg.size());
    EVP_MD_CTX_free(m);
    return hex(sig, len);
  }
  // Must start as null: key generation allocates a new key only when it finds no existing one
  // here.
  EVP_PKEY* key = nullptr;
  std::string public_hex;
};

// The signature passed in covers signing_bytes(), not this JSON text. The key id "k1" has to match
// the entry that keys() writes.
std::string envelope(const snap::SnapshotBody& body, const std::string& sig) {
  std::string text = R"({"kid":"k1","body":)";
  snap::write_body(text, body);
  return text + R"(,"sig":")" + sig + "\"}";
}

class SnapshotTest : public ::testing::Test {
 protected:
  std::shared_ptr<PalvoCore> core_with(std::vector<std::string> pinned) {
    CoreOptions options;
    options.use_secret_service = false;
    options.pinned_snapshot_keys = std::move(pinned);
    // The database path is the same for each core of a test, so a second core opens what the first
    // one stored.
    return PalvoCore::create(PalvoConfig{"https://api.example.com", "prod", (dir / "p.db").string(), "en", {}},
                             options)
        .value();
  }
  // A body that passes the checks for "branch-1" on this very core: the device id is the core's
  // own, and the present lies between the issue time 60 seconds ago and the expiry an hour ahead.
  // Tests copy it or change a field to provoke one particular verdict.
  snap::SnapshotBody body_for(PalvoCore& core) {
    snap::SnapshotBody b;
    b.v = 1;
    b.spec_version = 1;
    b.org_id = "org-1";
    b.branch_id = "branch-1";
    b.device_id = core.lan_device_id();
    b.issued_at = now() - 60;
    b.expires_at = now() + 3600;
    snap::SnapshotUser u;
    u.user_id = "u1";
    u.active = true;
    u.eff.caps.insert(*authz::Cap::from_key("orders.read"));
    u.eff.limits[authz::Cap::from_key("orders.read")->id()] = authz::Limits{100, {}, {}, {}, false};
    u.eff.limits[999] = authz::Limits{};
    u.eff.owner = true;
    b.users.push_back(u);
    // The second user keeps the first one's rights and differs in id and active flag, so a refusal
    // cannot be put down to missing capabilities.
    u.user_id = "u2";
    u.active = false;
    b.users.push_back(u);
    return b;
  }
  // Signs the body afresh on each call, so a changed body is judged by its content and not refused
  // for its signature. A failed assertion ends this helper only; the calling test runs on.
  void store_snapshot(PalvoCore& core, const snap::SnapshotBody& body, const std::string& keys) {
    ASSERT_TRUE(core.store().kv_put("authz:snapshot", envelope(body, signer.sign(body.signing_bytes()))).ok());
    ASSERT_TRUE(core.store().kv_put("authz:keys", keys).ok());
  }
  static int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // The blanks around the hex are deliberate: a Valid verdict then also shows that they do not
  // keep the stored key from matching the pinned one.
  std::string keys() const { return R"([{"kid":"k1","public_key":" )" + signer.public_hex + " \"}]"; }

  testing::TempDir dir;
  Signer signer;
};

TEST_F(SnapshotTest, OnlyPinnedKeysAndTheRightBindingVerify) {
  auto core = core_with({signer.public_hex});
  auto body = body_for(*core);
  store_snapshot(*core, body, keys());
  EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::Valid);
  // The same stored snapshot is refused when asked about another branch.
  EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-2"), SnapshotVerdict::WrongBranch);

  auto grants = core->snapshots().verified_grants("branch-1", "u1");
  ASSERT_TRUE(grants.has_value());
  EXPECT_EQ(grants->capabilities, std::vector<std::string>{"orders.read"});
  EXPECT_EQ(grants->limits.size(), 1u);  // the unknown id 999 is dropped
  EXPECT_EQ(grants->limits.at("orders.read").max_amount, 100);
  EXPECT_TRUE(grants->owner);
  EXPECT_FALSE(core->snapshots().verified_grants("branch-1", "u2").has_value());  // inactive
  // The body has no entry for this user at all.
  EXPECT_FALSE(core->snapshots().verified_grants("branch-1", "u3").has_value());

  // Each change is applied to a fresh copy of the good body and signed again. The first breaks
  // device and branch together, which shows that the device is reported ahead of the branch. The
  // last moves both times by 7200 seconds, so the issue time lies 7140 seconds ahead while the
  // expiry is still to come.
  struct Case {
    const char* what;
    void (*change)(snap::SnapshotBody&);
    SnapshotVerdict verdict;
  } cases[] = {
      {"other device", [](snap::SnapshotBody& b) { b.device_id = "other"; b.branch_id = "x"; }, SnapshotVerdict::WrongDevice},
      {"expired now", [](snap::SnapshotBody& b) { b.expires_at = b.issued_at; }, SnapshotVerdict::Expired},
      {"issued in the future", [](snap::SnapshotBody& b) { b.issued_at += 7200; b.expires_at += 7200; },
       SnapshotVerdict::NotYetValid},
  };
  for (const auto& c : cases) {
    auto changed = body;
    c.change(changed);
    store_snapshot(*core, changed, keys());
    EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-1"), c.verdict) << c.what;
  }

  // A body changed after signing.
  std::string text = envelope(body, signer.sign(body.signing_bytes()));
  // Swaps in text of equal length after signing, so the envelope still reads as JSON and just the
  // signature can tell.
  text.replace(text.find("org-1"), 5, "org-9");
  ASSERT_TRUE(core->store().kv_put("authz:snapshot", text).ok());
  EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::BadSignature);
}

// The stored key is the one that really signed the snapshot, yet the verdict is NoKey, both with
// nothing pinned and with a different key pinned.
TEST_F(SnapshotTest, AKeyWrittenIntoTheDatabaseIsNotTrusted) {
  Signer intruder;
  auto unpinned = core_with({});
  auto body = body_for(*unpinned);
  store_snapshot(*unpinned, body, keys());
  EXPECT_EQ(unpinned->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::NoKey);

  auto pinned_other = core_with({intruder.public_hex});
  EXPECT_EQ(pinned_other->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::NoKey);
}

// The body names "org-1" while the session belongs to "org-2".
TEST_F(SnapshotTest, TheSessionsOrganisationMustMatch) {
  auto core = core_with({signer.public_hex});
  session::SessionState s;
  s.snapshot.user_id = "u1";
  s.snapshot.org_id = "org-2";
  core->session().persist_and_set(s);
  store_snapshot(*core, body_for(*core), keys());
  EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::WrongOrg);
  // With the key list gone the verdict changes from WrongOrg to NoKey: a missing key is reported
  // ahead of the organisation, and a pinned key does not replace the stored list.
  ASSERT_TRUE(core->store().kv_delete("authz:keys").ok());
  EXPECT_EQ(core->snapshots().verify_stored_snapshot("branch-1"), SnapshotVerdict::NoKey);
}

// Teller rows of the change feed, from the cloud (seq > 0) or passed on by a
// local-network peer (seq 0 with the position the peer claimed).
void put_teller(PalvoCore& core, const std::string& data, bool from_peer = false) {
  auto parsed = json::parse(data);
  ASSERT_TRUE(parsed.ok());
  // The row's id is taken from the JSON itself, so data must contain an "id" member.
  const std::string id = parsed.value().find("id")->text();
  auto done = core.store().with_conn([&](store::Connection& c) -> Status {
    if (!from_peer) {
      auto r = sync::upsert_row(c, "branch-1", "teller", id, 5, parsed.value(), false);
      if (!r) return r.error();
      return ok_status();
    }
    // Written straight into the table to get sequence 0 together with a claimed peer position of
    // 99.
    auto st = c.prepare("INSERT OR REPLACE INTO sync_rows(type,id,branch_id,seq,data,peer_seq) VALUES('teller',?1,'branch-1',0,?2,99)");
    if (!st) return st.error();
    st->bind(1, id).bind(2, data);
    return st->run();
  });
  ASSERT_TRUE(done.ok());
}

// The organisation and branch equal those of body_for, so a snapshot made there fits this session.
session::SessionState signed_in(std::string user) {
  session::SessionState s;
  s.snapshot.user_id = std::move(user);
  s.snapshot.org_id = "org-1";
  s.snapshot.branch_id = "branch-1";
  return s;
}

// Bad members are dropped one by one and do not spoil the rest. The 3 leaves the capability list,
// 5000.5 is no whole number and so leaves max_amount empty while max_percent stays 12, and "yes"
// and 1 do not count as true. The limit "c" keeps its key with default values.
TEST(FeedGrants, TellerRowMembersOfTheWrongTypeCountAsAbsent) {
  auto g = feed_mirrors::grants_from_teller_row(json::parse(
      R"({"capabilities":["a",3,"b"],"ask_manager":"x","limits":{"b":{"max_amount":5000.5,"max_percent":12,"own":"yes"},"a":{"own":true},"c":7},"is_owner":1})").value());
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->capabilities, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(g->ask_manager.empty());
  ASSERT_EQ(g->limits.size(), 3u);
  EXPECT_EQ(g->limits.begin()->first, "a");  // ordered by key
  EXPECT_TRUE(g->limits.at("a").own);
  EXPECT_FALSE(g->limits.at("b").max_amount.has_value());
  EXPECT_EQ(g->limits.at("b").max_percent, 12);
  EXPECT_FALSE(g->limits.at("b").own);
  EXPECT_EQ(g->limits.at("c"), session::Limits{});
  EXPECT_FALSE(g->owner);
  // Capabilities that are not a list are the exception: the row then yields no grants at all.
  EXPECT_FALSE(feed_mirrors::grants_from_teller_row(json::parse(R"({"capabilities":"a"})").value()).has_value());
}

TEST_F(SnapshotTest, FeedPermissionsComeFromTheTellerRowAndANewerSnapshotWins) {
  auto core = core_with({signer.public_hex});
  core->sync().adopt_feed_permissions("branch-1");  // signed out: nothing happens
  core->session().persist_and_set(signed_in("u1"));
  // Another teller's row in the same branch; its permission must not reach the session of u1.
  put_teller(*core, R"({"id":"u0","permissions":["x:y"],"capabilities":["other"]})");
  // Permissions split at the first colon, so "a:b:c" is resource "a" with action "b:c". The entry
  // without a colon and the number do not keep the others from loading.
  put_teller(*core, R"({"id":"u1","authz_epoch":7,"permissions":["orders:read","a:b:c","nocolon",5],"capabilities":["till.close"]})");
  core->sync().adopt_feed_permissions("branch-1");
  auto state = core->session().current();
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(state->permissions_loaded);
  EXPECT_TRUE(core->session().has_permission("orders", "read"));
  EXPECT_TRUE(core->session().has_permission("a", "b:c"));
  EXPECT_FALSE(core->session().has_permission("x", "y"));
  // Stored with the session, sealed.
  auto blob = core->store().blob_get("session:blob");
  ASSERT_TRUE(blob.ok() && blob.value().has_value());
  EXPECT_TRUE(SecretStore::looks_sealed(std::string(blob.value()->begin(), blob.value()->end())));

  // Snapshot epoch 6 is older than the row's 7: the row's grants stay.
  auto body = body_for(*core);
  body.org_epoch = 6;
  store_snapshot(*core, body, keys());
  core->sync().adopt_feed_permissions("branch-1");
  EXPECT_EQ(core->session().current_grants()->capabilities, std::vector<std::string>{"till.close"});
  // Equal epochs favour the snapshot.
  body.org_epoch = 7;
  store_snapshot(*core, body, keys());
  core->sync().adopt_feed_permissions("branch-1");
  EXPECT_EQ(core->session().current_grants()->capabilities, std::vector<std::string>{"orders.read"});
}

// The same user and branch as in the feed test above, but the row comes from a peer and the
// verified snapshot supplies the grants.
TEST_F(SnapshotTest, APeersTellerRowNeverOverridesThePermissions) {
  auto core = core_with({signer.public_hex});
  core->session().persist_and_set(signed_in("u1"));
  auto body = body_for(*core);
  // Far below the 9000 the peer claims, so a plain comparison of epochs would pick the peer's row;
  // the snapshot's "orders.read" at the end shows that the claim does not count.
  body.org_epoch = 3;
  store_snapshot(*core, body, keys());
  // A peer claims owner rights with an epoch above the signed snapshot's.
  put_teller(*core, R"({"id":"u1","authz_epoch":9000,"permissions":["staff:delete"],"capabilities":["everything"],"is_owner":true})",
             true);
  core->sync().adopt_feed_permissions("branch-1");
  EXPECT_FALSE(core->session().has_permission("staff", "delete"));
  EXPECT_EQ(core->session().current_grants()->capabilities, std::vector<std::string>{"orders.read"});
}

}  // namespace
}  // namespace palvo
