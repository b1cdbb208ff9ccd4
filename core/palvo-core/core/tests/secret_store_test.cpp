#include "palvo/core/secret_store.h"
#include "palvo/testing/small_disk.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace palvo {
namespace {

// While held, this thread reads and writes files by their modes alone: a
// process run as root gives up, in its effective set, what lets it read any
// file (the capabilities to pass over a file's read and search modes), and
// takes it back when let go. Nothing changes for one not run as root.
class WithoutReadingAnyFile {
 public:
  WithoutReadingAnyFile() {
    if (::geteuid() != 0 || !get(saved_)) return;
    __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = set(less);
  }
  ~WithoutReadingAnyFile() {
    if (dropped_) (void)set(saved_);
  }
  WithoutReadingAnyFile(const WithoutReadingAnyFile&) = delete;
  WithoutReadingAnyFile& operator=(const WithoutReadingAnyFile&) = delete;

 private:
  static bool get(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &head, data) == 0;
  }
  static bool set(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &head, data) == 0;
  }
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

TEST(SecretStore, SealsUnderAnOwnerOnlyKeyFileThatSurvivesReopening) {
  testing::TempDir dir;
  auto key_file = dir / "store.key";
  auto first = SecretStore::open(key_file, false);
  ASSERT_TRUE(first.ok()) << first.error().to_string();
  EXPECT_EQ(first->key_source(), SecretStore::KeySource::KeyFile);
  struct stat st {};
  ASSERT_EQ(::stat(key_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string sealed = first->seal("bearer-token-123");
  EXPECT_EQ(sealed.find("bearer-token-123"), std::string::npos);
  EXPECT_TRUE(SecretStore::looks_sealed(sealed));

  auto second = SecretStore::open(key_file, false);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->open_sealed(sealed), "bearer-token-123");
}

TEST(SecretStore, RefusesTamperedForeignAndPlainValues) {
  auto a = SecretStore::ephemeral();
  auto b = SecretStore::ephemeral();
  std::string sealed = a.seal("secret");
  std::string tampered = sealed;
  tampered[tampered.size() - 20] ^= 1;
  EXPECT_FALSE(a.open_sealed(tampered));
  EXPECT_FALSE(b.open_sealed(sealed));
  EXPECT_FALSE(a.open_sealed("{\"snapshot\":{}}"));
  EXPECT_EQ(a.open_sealed(a.seal("")), "");
}

// A key file that gives no key (left empty by a writer stopped between
// creating and writing it, cut short, not a key, not readable) is replaced by
// a new key that the next start finds again; a link in its place is refused.
TEST(SecretStore, AKeyFileThatGivesNoKeyIsReplacedByANewOne) {
  const struct {
    const char* what;
    std::string content;
    mode_t mode;
  } cases[] = {
      {"empty", "", 0600},
      {"cut short", "0123456789abcdef", 0600},
      {"not a key", std::string(64, 'z') + "\n", 0600},
      {"not readable", std::string(64, 'a') + "\n", 0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const auto key_file = dir / "store.key";
    std::ofstream(key_file) << c.content;
    ASSERT_EQ(::chmod(key_file.c_str(), c.mode), 0);
    // Run as root, every file is readable: the store is opened without that.
    WithoutReadingAnyFile by_modes;
    if (c.mode == 0) {
      const int fd = ::open(key_file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      ASSERT_LT(fd, 0) << "the key file is readable whatever its mode here, so the case cannot be tried";
    }
    auto opened = SecretStore::open(key_file, false);
    ASSERT_TRUE(opened.ok()) << opened.error().to_string();
    EXPECT_TRUE(opened->replaced_unreadable());
    struct stat st {};
    ASSERT_EQ(::stat(key_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string sealed = opened->seal("token");
    auto again = SecretStore::open(key_file, false);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->replaced_unreadable());
    EXPECT_EQ(again->open_sealed(sealed), "token") << "the new key is the one kept";
  }
}

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A link, a directory or a pipe where the key file goes gives no key either:
// a new key takes its name (a link is replaced itself, never followed or
// written through; a directory is moved aside whole), and the next start
// finds that key.
TEST(SecretStore, ALinkADirectoryOrAPipeInPlaceOfTheKeyFileIsReplacedByANewKey) {
  namespace fs = std::filesystem;
  const std::string elsewhere_key = std::string(64, 'a') + "\n";
  const struct {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& key_file)> plant;
  } cases[] = {
      {"a link to a key",
       [&](const fs::path& dir, const fs::path& key_file) {
         std::ofstream(dir / "elsewhere") << elsewhere_key;
         fs::create_symlink(dir / "elsewhere", key_file);
       }},
      {"a link to nothing", [](const fs::path& dir, const fs::path& key_file) { fs::create_symlink(dir / "nowhere", key_file); }},
      {"a directory",
       [](const fs::path&, const fs::path& key_file) {
         fs::create_directory(key_file);
         std::ofstream(key_file / "inside") << "kept";
       }},
      {"a pipe", [](const fs::path&, const fs::path& key_file) { ASSERT_EQ(::mkfifo(key_file.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const auto key_file = dir / "store.key";
    c.plant(dir.path(), key_file);
    auto opened = SecretStore::open(key_file, false);
    ASSERT_TRUE(opened.ok()) << opened.error().to_string();
    EXPECT_TRUE(opened->replaced_unreadable());
    struct stat st {};
    ASSERT_EQ(::lstat(key_file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string sealed = opened->seal("token");
    auto again = SecretStore::open(key_file, false);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->replaced_unreadable());
    EXPECT_EQ(again->open_sealed(sealed), "token");
    if (fs::exists(dir / "elsewhere")) EXPECT_EQ(file_text(dir / "elsewhere"), elsewhere_key) << "never written through";
    if (std::string(c.what) == "a directory") {
      bool kept = false;
      for (const auto& e : fs::directory_iterator(dir.path()))
        kept = kept || (e.path().filename().string().starts_with("store.key.unreadable-") &&
                        file_text(e.path() / "inside") == "kept");
      EXPECT_TRUE(kept) << "what the directory held is moved aside whole";
    }
  }
}

// A key file that gives no key and cannot be replaced (here one the file
// system keeps from any change: bound read-only over itself, in a child
// process of a mount namespace of its own, so that root and anyone else meet
// it alike) stops the start with a failure of the key file, and nothing is
// changed.
TEST(SecretStore, AKeyFileThatCannotBeReplacedIsSaidAsSuch) {
  testing::TempDir dir;
  const auto key_file = dir / "store.key";
  std::ofstream(key_file) << "not a key";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    const auto say = [&](const std::string& text) { (void)!::write(out[1], text.data(), text.size()); };
    if (!testing::enter_private_mounts()) {
      say("no mount namespace of its own could be made (neither root nor a user namespace)");
      ::_exit(2);
    }
    testing::FrozenFile frozen(key_file);
    if (!frozen.ready()) {
      say(frozen.why_not());
      ::_exit(2);
    }
    auto opened = SecretStore::open(key_file, false);
    say(opened.ok() ? std::string("opened") : (opened.error().is_internal() ? "internal " : "other ") + opened.error().detail());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string told;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 2) << "the key file could not be kept from change here, so this cannot be judged: "
                                    << told;
  ASSERT_EQ(WEXITSTATUS(status), 0) << told;
  EXPECT_EQ(told.rfind("internal secret key file cannot be replaced: " + key_file.string(), 0), 0u) << told;
  EXPECT_EQ(file_text(key_file), "not a key");
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "store.key") << "no temporary is left";
}

// A writer killed once its new key is written under the temporary name, and
// before that takes the key file's name, leaves the key file as it was
// (missing, or giving no key): the next start makes its key, keeps it, and
// clears what the killed writer left.
TEST(SecretStore, AWriterKilledBeforeItsKeyIsInPlaceLeavesNoBrokenKeyFile) {
  for (const char* before : {"", "missing"}) {
    SCOPED_TRACE(*before ? before : "empty");
    testing::TempDir dir;
    const auto key_file = dir / "store.key";
    if (*before == 0) std::ofstream(key_file).flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)secret_store_detail::key_from_file(key_file, [] { ::kill(::getpid(), SIGKILL); });
      ::_exit(0);  // the hook kills the writer first; reaching here is a failure
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ran past its kill point";
    if (*before == 0) {
      EXPECT_EQ(std::filesystem::file_size(key_file), 0u) << "the old file is untouched";
    } else {
      EXPECT_FALSE(std::filesystem::exists(key_file));
    }

    auto first = SecretStore::open(key_file, false);
    ASSERT_TRUE(first.ok()) << first.error().to_string();
    auto second = SecretStore::open(key_file, false);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->open_sealed(first->seal("token")), "token");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"store.key"}) << "nothing of the killed writer stays";
  }
}

}  // namespace
}  // namespace palvo
