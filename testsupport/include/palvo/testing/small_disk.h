#pragma once
// A small disk of a test's own: a memory file system of a given size mounted
// on a fresh temporary folder, in the test program's own mount namespace, so
// that a write there fails as on a full disk (ENOSPC) and nothing outside the
// program sees the mount.
//
// The mount namespace belongs to each thread, so the program enters its own
// before it starts any: a static initialiser of the test file calls
// enter_private_mounts(). It works for root, or where a user namespace can be
// made; otherwise a SmallDisk says why not and the tests that need one fail,
// saying so.

#include "palvo/testing/temp_dir.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace palvo::testing {

// Moves the program into a mount namespace of its own; true when it may then mount.
bool enter_private_mounts();

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Whether the disk is there; when not, why.
  bool ready() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  // Takes every byte left with a file of its own; free() gives them back.
  void fill();
  void free();

 private:
  TempDir dir_;
  std::string why_not_;
  bool mounted_ = false;
};

// A file (or a folder) the file system keeps from any change: bound read-only
// over itself in the program's own mount namespace (enter_private_mounts()
// first), so a write to it (or a file made in it) fails and nothing can be
// renamed over it or remove it, for root or for anyone else, until it is let
// go (or the holder goes).
class FrozenFile {
 public:
  explicit FrozenFile(std::filesystem::path file);
  ~FrozenFile();
  FrozenFile(const FrozenFile&) = delete;
  FrozenFile& operator=(const FrozenFile&) = delete;

  // Whether the file is kept from change; when not, why.
  bool ready() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }
  // The file may be changed again.
  void release();

 private:
  std::filesystem::path file_;
  std::string why_not_;
  bool mounted_ = false;
};

}  // namespace palvo::testing
