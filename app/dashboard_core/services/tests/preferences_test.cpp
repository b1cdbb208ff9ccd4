#include "palvo/app/services/preferences.h"
#include "palvo/testing/small_disk.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace palvo::app {
namespace {

// Before any thread: the small disks below are mounted in the program's own namespace.
const bool kPrivateMounts = palvo::testing::enter_private_mounts();

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(FilePreferences, KeepsOnlyTextMembersAndRewritesThemInOrder) {
  palvo::testing::TempDir dir;
  const auto file = dir / "palvo_dashboard_prefs.json";
  write_file(file, R"({"palvo.lang":"ar","count":3,"palvo.theme":"dark"})");
  auto prefs = FilePreferences::open(file);
  EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
  EXPECT_FALSE(prefs->get_string("count"));
  prefs->set_string("palvo.sidebar.collapsed", "true");
  prefs->set_string("palvo.lang", "en");
  prefs->flush();
  EXPECT_EQ(read_file(file), R"({"palvo.lang":"en","palvo.theme":"dark","palvo.sidebar.collapsed":"true"})");
  prefs->set_string("palvo.theme", std::nullopt);
  prefs->set_string("palvo.theme", "light");  // removed and set again: goes to the end
  prefs->flush();
  EXPECT_EQ(read_file(file), R"({"palvo.lang":"en","palvo.sidebar.collapsed":"true","palvo.theme":"light"})");
}

TEST(FilePreferences, ABrokenFileOpensEmptyAndIsLeftAloneUntilAChange) {
  palvo::testing::TempDir dir;
  const std::string contents[] = {"[1,2]", "null", "{\"a\":\"\xFF\"}", "{\"a\":", std::string(5 * 1024 * 1024, ' ')};
  for (const auto& text : contents) {
    const auto file = dir / "p.json";
    write_file(file, text);
    auto prefs = FilePreferences::open(file);
    EXPECT_TRUE(prefs->entries().empty());
    EXPECT_EQ(read_file(file), text);  // not overwritten at open
    prefs->set_string("missing", std::nullopt);
    prefs->flush();
    EXPECT_EQ(read_file(file), "{}");  // removing an absent key still writes
  }
}

TEST(FilePreferences, JsonValuesRoundTripAndNullReadsAsNone) {
  palvo::testing::TempDir dir;
  auto prefs = FilePreferences::open(dir / "nested" / "p.json");
  Json scope = Json::object();
  scope.add("org", "o1");
  scope.add("branch", Json());
  prefs->set_json("palvo.scope.branch", scope);
  EXPECT_EQ(prefs->get_string("palvo.scope.branch"), R"({"org":"o1","branch":null})");
  EXPECT_EQ(*prefs->get_json("palvo.scope.branch"), scope);
  prefs->set_json("x", Json());
  EXPECT_FALSE(prefs->get_json("x"));
  prefs->set_string("y", "not json");
  EXPECT_FALSE(prefs->get_json("y"));
  prefs->flush();
  auto reopened = FilePreferences::open(dir / "nested" / "p.json");
  EXPECT_EQ(reopened->get_string("palvo.scope.branch"), R"({"org":"o1","branch":null})");
}

TEST(FilePreferences, AReadOnlyDirectoryKeepsChangesInMemory) {
  palvo::testing::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root writes whatever the folder's mode: the file system itself keeps the
  // folder from change then (bound read-only over itself).
  palvo::testing::FrozenFile frozen(dir.path());
  if (::geteuid() == 0) ASSERT_TRUE(frozen.ready()) << "the folder cannot be kept from root's writes: " << frozen.why_not();
  {
    const int probe = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int error = errno;
    if (probe >= 0) ::close(probe);
    ASSERT_LT(probe, 0) << "a file could still be made in the read-only folder, so nothing here is judged";
    EXPECT_TRUE(error == EACCES || error == EROFS) << std::strerror(error);
  }
  auto prefs = FilePreferences::open(dir / "p.json");
  auto done = prefs->set_string("palvo.lang", "ar");
  prefs->flush();
  EXPECT_TRUE(done.has_value());
  EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
  frozen.release();
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(std::filesystem::exists(dir / "p.json"));
}

// A change never waits for the disk: while the writer is held at the
// temporary file (a pipe no one reads yet), changes are taken and read back
// at once; once it goes on, the file ends with the last change, every change's
// write has completed, and a write that failed was told.
TEST(FilePreferences, AChangeNeverWaitsForTheDiskAndTheFileEndsWithTheLast) {
  palvo::testing::TempDir dir;
  const auto file = dir / "p.json";
  ASSERT_EQ(::mkfifo((file.string() + ".tmp").c_str(), 0600), 0);
  auto prefs = FilePreferences::open(file);
  std::vector<int> told;
  prefs->on_write_failed([&](int error) { told.push_back(error); });

  // The pipe's reader comes only once every change below has been taken (or,
  // were a change to wait for the disk, once the test has waited long enough
  // to say so), and stays until the end: the writes meanwhile go into the pipe.
  std::mutex mutex;
  std::condition_variable cv;
  bool taken = false, done = false;
  std::thread reader([&] {
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(20), [&] { return taken; });
    lock.unlock();
    const int fd = ::open((file.string() + ".tmp").c_str(), O_RDONLY);
    lock.lock();
    cv.wait(lock, [&] { return done; });
    if (fd >= 0) ::close(fd);
  });
  std::vector<Future<Done>> writes;
  for (int i = 0; i < 50; ++i) writes.push_back(prefs->set_string("n", std::to_string(i)));
  {
    std::lock_guard lock(mutex);
    EXPECT_FALSE(taken) << "a change waited for the disk";
    taken = true;
  }
  cv.notify_all();
  EXPECT_EQ(prefs->get_string("n"), "49");
  // What went into the pipe could not be flushed to a disk: told once. The
  // temporary file a plain file again, the rest reaches the file.
  prefs->flush();
  std::filesystem::remove(file.string() + ".tmp");
  prefs->set_string("last", "yes");
  prefs->flush();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_all();
  reader.join();
  EXPECT_EQ(read_file(file), R"({"n":"49","last":"yes"})");
  for (const auto& w : writes) EXPECT_TRUE(w.has_value());
  EXPECT_EQ(told.size(), 1u) << "the pipe's write failed, once";
}

// How many times a file of the watched directory was renamed into place.
class Renames {
 public:
  explicit Renames(const std::filesystem::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Both ends of each rename: the kernel folds a repeated event that has not
    // been read yet into one, and a rename's two ends alternate.
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~Renames() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ready() const { return fd_ >= 0; }
  // The renames to `name` since the last call (all of them have happened).
  int of(const std::string& name) {
    int n = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0 && name == e->name) ++n;
        at += sizeof(inotify_event) + e->len;
      }
    }
    return n;
  }

 private:
  int fd_;
};

TEST(FilePreferences, EveryChangeIsWrittenInItsOwnWriteInOrder) {
  palvo::testing::TempDir dir;
  const auto file = dir / "p.json";
  Renames renames(dir.path());
  ASSERT_TRUE(renames.ready());
  auto prefs = FilePreferences::open(file);
  // Changes made in a row, none waiting for the one before.
  for (int i = 0; i < 20; ++i) prefs->set_string("n" + std::to_string(i % 2), std::to_string(i));
  EXPECT_EQ(prefs->get_string("n0"), "18");
  EXPECT_EQ(prefs->get_string("n1"), "19");
  prefs->flush();
  EXPECT_EQ(renames.of("p.json"), 20);
  EXPECT_EQ(read_file(file), R"({"n0":"18","n1":"19"})");
  // Removing a key that is not there still writes the file.
  prefs->set_string("gone", std::nullopt);
  prefs->flush();
  EXPECT_EQ(renames.of("p.json"), 1);
}

// A full disk: the change stays in memory and is told once (with the
// system's reason), the file keeps its last whole content, and once there is
// room again the end of the program writes the change after all.
TEST(FilePreferences, AFullDiskIsToldOnceAndTheChangeIsWrittenWhenThereIsRoom) {
  palvo::testing::SmallDisk disk(64 * 1024);
  // A skip would read as a pass in the suite's count: a machine that cannot
  // make the small disk fails the test, saying why.
  if (!disk.ready()) GTEST_FAIL() << "the small disk cannot be made here, so this cannot be tried: " << disk.why_not();
  const auto file = disk / "p.json";
  std::vector<int> told;
  {
    auto prefs = FilePreferences::open(file);
    prefs->on_write_failed([&](int error) { told.push_back(error); });
    prefs->set_string("palvo.lang", "en");
    prefs->flush();
    ASSERT_EQ(read_file(file), R"({"palvo.lang":"en"})");
    disk.fill();
    prefs->set_string("palvo.lang", "ar");
    prefs->set_string("palvo.theme", "dark");
    prefs->flush();
    EXPECT_EQ(told, (std::vector<int>{ENOSPC}));
    EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
    EXPECT_EQ(read_file(file), R"({"palvo.lang":"en"})") << "the file is whole, as it last was";
    disk.free();
  }
  EXPECT_EQ(read_file(file), R"({"palvo.lang":"ar","palvo.theme":"dark"})");
  EXPECT_EQ(told.size(), 1u);
}

// A full disk that stays full: each later change that cannot be kept is told
// again (the person who switched the language, then switches it again, is
// told again), changes made together once, and no write leaves a temporary
// file beside the preferences.
TEST(FilePreferences, EachLaterChangeTheDiskCannotTakeIsToldAndLeavesNoTemporaryFile) {
  palvo::testing::SmallDisk disk(64 * 1024);
  // A skip would read as a pass in the suite's count: a machine that cannot
  // make the small disk fails the test, saying why.
  if (!disk.ready()) GTEST_FAIL() << "the small disk cannot be made here, so this cannot be tried: " << disk.why_not();
  const auto file = disk / "p.json";
  const auto tmp = std::filesystem::path(file.string() + ".tmp");
  auto prefs = FilePreferences::open(file);
  std::vector<int> told;
  prefs->on_write_failed([&](int error) { told.push_back(error); });
  prefs->set_string("palvo.lang", "en");
  prefs->flush();
  disk.fill();
  struct Step {
    std::vector<std::pair<std::string, std::string>> changes;  // made together
    size_t told;                                               // tellings so far
  };
  const std::vector<Step> steps = {
      {{{"palvo.lang", "ar"}}, 1},
      {{{"palvo.lang", "en"}}, 2},
      {{{"palvo.theme", "dark"}, {"palvo.sidebar.collapsed", "true"}}, 3},
      {{{"palvo.lang", "ar"}}, 4},
  };
  for (const Step& step : steps) {
    for (const auto& [key, value] : step.changes) prefs->set_string(key, value);
    prefs->flush();
    EXPECT_EQ(told.size(), step.told) << step.changes.front().first << "=" << step.changes.front().second;
    EXPECT_FALSE(std::filesystem::exists(tmp)) << "a temporary file is left after " << step.changes.front().first;
    EXPECT_EQ(read_file(file), R"({"palvo.lang":"en"})");
  }
  EXPECT_EQ(told, std::vector<int>(4, ENOSPC));
  EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
}

}  // namespace
}  // namespace palvo::app
