/*
 * Mounts file systems for tests inside the program's own mount namespace: a tmpfs of a set size,
 * or a path bound read-only over itself. enter_private_mounts() has to succeed first, since both
 * constructors check the flag it sets before they mount. A constructor that fails does not throw;
 * it leaves the reason in why_not_. mounted_ records whether there is a mount to undo.
 */
#include "palvo/testing/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

namespace palvo::testing {

namespace {
bool& may_mount() {
  static bool may = false;
  return may;
}

// Opens without O_CREAT, so a missing path is a failure, and counts a short write as one too.
bool write_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}
}  // namespace

bool enter_private_mounts() {
  if (may_mount()) return true;
  // Read before unshare: in a new user namespace with no mapping yet, these calls would give the
  // overflow id.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    // Not root: a user namespace of its own makes the program root there.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The kernel lets an unprivileged process write gid_map only once setgroups is denied.
    write_file("/proc/self/setgroups", "deny");
    // Each id maps to itself, one id long: uid 1000 writes "1000 1000 1".
    if (!write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
      return false;
  }
  // What is mounted from here on stays in this namespace.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  may_mount() = true;
  return true;
}

SmallDisk::SmallDisk(size_t bytes) {
  if (!may_mount()) {
    why_not_ = "the test program could not enter a mount namespace of its own (neither root nor a user namespace)";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (::mount("palvo-small-disk", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_not_ = std::string("a small disk could not be mounted: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Runs before dir_ is destroyed, so TempDir finds a plain folder, not a mount point. MNT_DETACH
  // lets go even while files there are open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill() {
  std::ofstream out(dir_ / ".filler", std::ios::binary);
  const std::vector<char> block(4096, 'x');
  // Flushing each block makes a full disk show here instead of leaving bytes in the stream's
  // buffer.
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
  // A last byte at a time: what is left is smaller than a block.
  out.clear();
  while (out.put('x') && out.flush()) {
  }
}

void SmallDisk::free() {
  std::error_code ec;
  std::filesystem::remove(dir_ / ".filler", ec);
}

FrozenFile::FrozenFile(std::filesystem::path file) : file_(std::move(file)) {
  if (!may_mount()) {
    why_not_ = "the test program could not enter a mount namespace of its own (neither root nor a user namespace)";
    return;
  }
  if (::mount(file_.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    why_not_ = std::string("the file could not be bound over itself: ") + std::strerror(errno);
    return;
  }
  // Set before the remount, so that release() undoes the bind if that step fails.
  mounted_ = true;
  // A first bind ignores MS_RDONLY, so read-only takes this second call.
  if (::mount(nullptr, file_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    why_not_ = std::string("the file could not be made read-only: ") + std::strerror(errno);
    release();
  }
}

FrozenFile::~FrozenFile() { release(); }

void FrozenFile::release() {
  if (mounted_) ::umount2(file_.c_str(), MNT_DETACH);
  // Makes a second call, such as the destructor's after a test's own, do nothing.
  mounted_ = false;
}

}  // namespace palvo::testing
