/*
 * Checks how synced pictures reach the asset folder: where that folder lies, what an archive or a
 * saved file may put into it, which assets are still needed, and how bundles are fetched. Archives
 * are built in memory by member() and end_blocks() and passed to unpack_tar() or served by a
 * loopback HTTP server. AssetsTest gives a test its own database and asset folder; DownloadTest
 * adds the server, an API client and a feed row naming two assets. Needed, missing and unused
 * assets follow from the rows in sync_rows, so several tests steer the code by inserting, deleting
 * or hiding rows.
 */
#include "palvo/sync/assets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>

#include "palvo/http/api_client.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::sync::assets {
namespace {

namespace fs = std::filesystem;
constexpr const char* kBranch = "b1";

// Builds one tar entry: a 512-byte header, then the content padded with zeros to a full block. The
// 13 bytes of "picture bytes" give the size field "00000000015" (octal) and one 512-byte block;
// empty content adds no block. The checksum field stays zero, so these archives suit a reader that
// does not insist on it. A given size_field replaces the true size, which lets a test lie about
// the length.
std::string member(const std::string& name, const std::string& content, char type = '0', std::string size_field = "") {
  std::string h(512, '\0');
  std::memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 100));
  if (size_field.empty()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%011o", static_cast<unsigned>(content.size()));
    size_field = buf;
  }
  // The field is 12 bytes wide, so a longer size_field is cut here and cannot spill into the next
  // one.
  std::memcpy(h.data() + 124, size_field.data(), std::min<size_t>(size_field.size(), 12));
  h[156] = type;
  std::string padded = content;
  padded.resize((content.size() + 511) / 512 * 512, '\0');
  return h + padded;
}
// Two zero blocks mark the end of a tar archive.
std::string end_blocks() {
  return std::string(1024, '\0');
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = *store::Store::open((tmp / "core.db").string());
    dir = *dir_for((tmp / "core.db").string(), "device-1");
  }
  // Declared before the store, so it is destroyed after it: the fixture lets go of the database
  // before its folder goes away.
  palvo::testing::TempDir tmp;
  std::shared_ptr<store::Store> store;
  fs::path dir;
};

// The temporary folder of a test, as TMPDIR, for as long as it lives.
class TempFolderAs {
 public:
  explicit TempFolderAs(const fs::path& dir) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TempFolderAs() {
    if (was_) ::setenv("TMPDIR", was_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  // Empty when TMPDIR was not set at all, so that the destructor removes the variable instead of
  // leaving it as an empty string.
  std::optional<std::string> was_;
};

// A database with a folder keeps its assets beside it; one without (in
// memory, or a bare file name) in the temporary folder under the device id,
// which must be a plain name: one that could lead anywhere else is refused.
TEST(AssetsDir, BesideTheDatabaseOrInTheTemporaryFolderUnderAPlainDeviceId) {
  palvo::testing::TempDir temp;
  // Declared after temp, so TMPDIR is restored before the folder it names is removed.
  TempFolderAs as(temp.path());
  const std::string id = "0f3c2a9e-5b7d-4c1e-9a8b-2d6e4f1a3c5b";
  // The database path has a folder, so the device id is not used and even a bad one is no error.
  EXPECT_EQ(*dir_for("/srv/palvo/core.db", "../anything"), fs::path("/srv/palvo/assets"));
  EXPECT_EQ(*dir_for("", id), temp.path() / ("palvo-assets-" + id));
  EXPECT_EQ(*dir_for("core.db", id), temp.path() / ("palvo-assets-" + id));
  // The 65 letters are one over the longest id taken; the 64 at the end of the test are the other
  // side of that limit.
  for (const std::string& bad : {std::string(), std::string("../../etc"), std::string("a/b"), std::string(".."),
                                std::string("."), std::string("dev\n"), std::string("d\xc3\xa9v"), std::string(65, 'a'),
                                std::string("dev ice")}) {
    const auto refused = dir_for("", bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().to_string(), "internal: assets dir: the device id cannot name a folder") << bad;
  }
  EXPECT_TRUE(dir_for("", std::string(64, 'a')));
}

// In the shared temporary folder a folder of the name made by someone else
// (or a link planted there) is never written into.
TEST(AssetsDir, AFolderOfAnotherUserOrALinkIsNotWrittenInto) {
  palvo::testing::TempDir temp;
  const std::string img = "logo";
  // The digest matches the content, so a refusal below can come from the folder alone.
  const std::string h = sha256_hex(img);
  auto store = *store::Store::open((temp / "core.db").string());
  fs::create_directories(temp / "elsewhere");
  fs::create_directory_symlink(temp / "elsewhere", temp / "palvo-assets-linked");
  auto linked = save_verified(*store, temp / "palvo-assets-linked", h, "png", img);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().to_string(), "internal: assets dir: not a directory");
  EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));
  // The link half has already run by now; what follows needs chown, which an ordinary user may not
  // do.
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user is made by root only";
  const fs::path theirs = temp / "palvo-assets-theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  auto refused = save_verified(*store, theirs, h, "png", img);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().to_string(), "internal: assets dir: owned by another user");
  EXPECT_TRUE(fs::is_empty(theirs));
}

TEST_F(AssetsTest, UnpackStoresOnlyMembersNamedByTheirOwnDigest) {
  const std::string img = "picture bytes";
  const std::string h = sha256_hex(img);
  std::string upper = h;
  // toupper is undefined for a negative char, hence the detour through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string archive =
      member(h + ".webp", img) + member(upper + ".webp", img) + member(sha256_hex("x") + ".webp", img) +
      member(h + ".exe", img) + member("../" + h + ".webp", img) + member("README", "hi") +
      member("index.json", R"({"missing":["aa",1,"bb"]})") + member("dir", "", '5') + end_blocks();
  auto r = unpack_tar(*store, dir, archive);
  ASSERT_TRUE(r) << r.error().debug_string();
  // The same bytes also came under the upper-case digest, yet the digest is listed once and in
  // lower case.
  EXPECT_EQ(r->stored, std::vector<std::string>{h});
  EXPECT_EQ(r->rejected.size(), 4u);
  // The number 1 in the index is passed over without spoiling the two strings around it.
  EXPECT_EQ(r->missing, (std::vector<std::string>{"aa", "bb"}));
  EXPECT_EQ(read_file(dir / (h + ".webp")), img);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits; what is left says that the owner alone may enter the
  // folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(tmp.path() / (h + ".webp")));  // nothing climbed out
  EXPECT_EQ(on_disk(*store)->count(h), 1u);
}

TEST_F(AssetsTest, SizesAreCheckedAgainstTheBytesLeft) {
  // One byte short of a header: this reads as an archive with no members, not as an error.
  EXPECT_TRUE(unpack_tar(*store, dir, std::string(511, 'x'))->stored.empty());
  auto bad = unpack_tar(*store, dir, member("a.webp", "x", '0', "12x") + end_blocks());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().detail(), "tar: bad size");
  // Both are valid octal but claim more than is there. The archive is 1024 bytes, so 512 remain
  // after the header, while "00000002000" asks for 1024; the first value asks for almost 8 GiB.
  for (std::string size : {"77777777777", "00000002000"}) {
    auto r = unpack_tar(*store, dir, member("a.webp", "x", '0', size));
    ASSERT_FALSE(r) << size;
    EXPECT_EQ(r.error().detail(), "tar: truncated");
  }
  // Cut to 12 bytes by member(), the field reads "+17777777777". Just the refusal is checked, not
  // which error it gives.
  auto huge = unpack_tar(*store, dir, member("a.webp", "x", '0', "+1777777777777777777777"));
  ASSERT_FALSE(huge);
}

TEST_F(AssetsTest, APlantedLinkIsNeverFollowed) {
  const std::string img = "logo";
  const std::string h = sha256_hex(img);
  fs::create_directories(dir);
  const fs::path victim = tmp / "victim.txt";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // archive is unpacked.
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / ("." + h + ".tmp"));
  ASSERT_TRUE(unpack_tar(*store, dir, member(h + ".png", img) + end_blocks()));
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_EQ(read_file(dir / (h + ".png")), img);
}

TEST_F(AssetsTest, ReferencesMissingUnusedAndAFailedScanDeletesNothing) {
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  // The row names a in a nested object, c inside a list and b under the key "other". The first two
  // count as needed, while b does not, although it looks like a digest too.
  ASSERT_TRUE(store->with_conn([&](store::Connection& conn) {
    return conn.exec(
        "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('menu_item','m1','b1',1,'{\"x\":{\"image_hash\":\"" +
        a + "\"},\"other\":\"" + b + "\",\"l\":[{\"animation_hash\":\"" + c + "\"}]}')");
  }));
  auto need = needed(*store, kBranch);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->size(), 2u);
  // The map leads from the digest to the file extension, which here follows from the
  // animation_hash key.
  EXPECT_EQ(need->at(c), "lottie.zst");
  // "old" does not hash to b, and the save still succeeds: save_verified relies on its caller
  // having checked the digest.
  ASSERT_TRUE(save_verified(*store, dir, b, "webp", "old"));
  EXPECT_EQ(*unused(*store, kBranch), std::vector<std::string>{b});
  EXPECT_EQ(missing(*store, kBranch)->size(), 2u);
  // The rows cannot be read: no eviction list at all.
  ASSERT_TRUE(
      store->with_conn([](store::Connection& conn) { return conn.exec("ALTER TABLE sync_rows RENAME TO gone"); }));
  // The result must be an error and not an empty or full list: with no rows readable, every stored
  // file would look unused.
  EXPECT_FALSE(unused(*store, kBranch));
}

TEST_F(AssetsTest, AnUnreadableQueueKeepsEveryAsset) {
  // An asset no feed row names any longer may still be named by the row of a
  // queued command; when the queue cannot be read, nothing is given up.
  const std::string b(64, 'b');
  ASSERT_TRUE(save_verified(*store, dir, b, "webp", "old"));
  // Shows that b is up for removal while the queue can be read, so the failure below is due to the
  // queue alone.
  ASSERT_EQ(*unused(*store, kBranch), std::vector<std::string>{b});
  ASSERT_TRUE(store->with_conn([](store::Connection& conn) { return conn.exec("ALTER TABLE outbox RENAME TO gone"); }));
  auto list = unused(*store, kBranch);
  ASSERT_FALSE(list);
  EXPECT_EQ(read_file(dir / (b + ".webp")), "old");
}

TEST(BundleTarget, JoinsWithASlashAndKeepsTheTokenHome) {
  auto rel = bundle_target("https://api.example.com", "bundles/a.tar");
  ASSERT_TRUE(rel);
  EXPECT_EQ(rel->url, "https://api.example.com/bundles/a.tar");
  EXPECT_TRUE(rel->send_bearer);
  auto glued = bundle_target("https://api.example.com", "@evil.example/x.tar");
  EXPECT_EQ(glued->url, "https://api.example.com/@evil.example/x.tar");
  // An absolute https address on another host is accepted, but the token is not sent along.
  auto cdn = bundle_target("https://api.example.com", "https://cdn.example.com/a.tar");
  ASSERT_TRUE(cdn);
  EXPECT_FALSE(cdn->send_bearer);
  EXPECT_FALSE(bundle_target("https://api.example.com", "http://cdn.example.com/a.tar"));
}

class DownloadTest : public AssetsTest {
 protected:
  void SetUp() override {
    // Must come first: the feed row inserted at the end of this method needs the open store.
    AssetsTest::SetUp();
    server.get("/bundles/b.tar", [this](const httplib::Request& req, httplib::Response& res) {
      ++gets;
      if (wrong_range) {
        res.status = 206;
        // Bytes 5 to 9 of 100 do not fit a download that has nothing on disk yet and must begin at
        // byte 0.
        res.set_header("Content-Range", "bytes 5-9/100");
        res.set_content("xxxxx", "application/x-tar");
        return;
      }
      res.status = 200;  // the whole file, whatever was asked
      res.set_content(archive, "application/x-tar");
      seen_auth = req.get_header_value("Authorization");
    });
    server.post("/sync/assets", [this](const httplib::Request& req, httplib::Response& res) {
      ++topups;
      asked = req.body;
      // The service answers that it has no file for the logo, the digest of 64 e's, so the logo
      // stays missing however often it is asked for.
      res.set_content(member("index.json", R"({"missing":[")" + std::string(64, 'e') + R"("]})") + end_blocks(),
                      "application/x-tar");
    });
    server.start();
    api = *http::ApiClient::with_device(server.base_url(), std::make_shared<std::atomic<int64_t>>(0), std::nullopt,
                                        std::nullopt);
    api->set_bearer("tok");
    img = "the image";
    hash = sha256_hex(img);
    archive = member(hash + ".webp", img) + end_blocks();
    // The row needs two assets: the image, which the bundle holds, and the logo, which it does
    // not.
    ASSERT_TRUE(store->with_conn([&](store::Connection& c) {
      return c.exec(
          "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('menu_item','m1','b1',1,'{\"image_hash\":\"" +
          hash + "\",\"logo_hash\":\"" + std::string(64, 'e') + "\"}')");
    }));
  }
  records::models::AssetBundleRef ref() {
    records::models::AssetBundleRef r;
    r.url = "/bundles/b.tar";
    r.sha256 = sha256_hex(archive);
    // The announced digest is in upper case, so the download succeeds only if the comparison
    // ignores case.
    for (char& c : r.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
  }
  palvo::testing::TestHttpServer server;
  std::shared_ptr<http::ApiClient> api;
  std::string img, hash, archive, seen_auth, asked;
  std::atomic<int> gets{0}, topups{0};
  bool wrong_range = false;
};

TEST_F(DownloadTest, BundleWhileAnAssetIsMissingThenTopUpOfWhatIsStillMissing) {
  ASSERT_TRUE(sync_after_pull(*store, *api, dir, kBranch, ref()));
  EXPECT_EQ(read_file(dir / (hash + ".webp")), img);
  EXPECT_EQ(seen_auth, "Bearer tok");
  EXPECT_EQ(topups.load(), 1);
  const int after_first = gets.load();
  EXPECT_GE(after_first, 1);
  // The logo is still missing, so the announced bundle is fetched again; the
  // hash the service could not supply cools down and is not asked for.
  ASSERT_TRUE(sync_after_pull(*store, *api, dir, kBranch, ref()));
  EXPECT_GT(gets.load(), after_first);
  EXPECT_EQ(topups.load(), 1);
  // With nothing missing, the bundle is not fetched at all.
  ASSERT_TRUE(store->with_conn([](store::Connection& c) { return c.exec("DELETE FROM sync_rows"); }));
  const int after_second = gets.load();
  ASSERT_TRUE(sync_after_pull(*store, *api, dir, kBranch, ref()));
  EXPECT_EQ(gets.load(), after_second);
}

TEST_F(DownloadTest, ARetryMapOfAnythingButWholeSecondsHoldsNothingBack) {
  const std::string logo(64, 'e');
  // Two hours ahead in Unix seconds, far enough that the wait cannot run out during the test.
  const int64_t later = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() +
                        7200;
  struct Case {
    std::string map;
    bool asked_again;
  };
  // The logo has the same valid time in the first three maps. One bad value beside it, a word or a
  // fraction, voids the whole map, so the logo is asked for again.
  const Case cases[] = {
      {R"({")" + logo + R"(":)" + std::to_string(later) + "}", false},
      {R"({")" + logo + R"(":)" + std::to_string(later) + R"(,"other":"soon"})", true},
      {R"({")" + logo + R"(":)" + std::to_string(later) + R"(,"other":)" + std::to_string(later) + ".5}", true},
      {"[]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Written anew in each turn, because a sync that asks for the logo starts a cool-down of its
    // own.
    ASSERT_TRUE(store->kv_put("assets:missing_retry_at", c.map));
    asked.clear();
    // No bundle is announced, so the top-up request is the one way to get anything.
    ASSERT_TRUE(sync_after_pull(*store, *api, dir, kBranch, std::nullopt));
    // Looks for the logo in the request body instead of counting requests, since the image is
    // missing as well and can cause a request by itself.
    EXPECT_EQ(asked.find(logo) != std::string::npos, c.asked_again) << asked;
  }
}

TEST_F(DownloadTest, AnAnswerOutsideTheAskedRangeIsRefused) {
  wrong_range = true;
  auto r = download_resumable(*store, *api, dir, ref());
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().detail().find("range"), std::string::npos);
}

}  // namespace
}  // namespace palvo::sync::assets
