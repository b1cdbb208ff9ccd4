/*
 * Creates a uniquely named folder and deletes its tree on destruction.
 */
#include "palvo/testing/temp_dir.h"

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace palvo::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "palvo-test-XXXXXX").string();
  // mkdtemp writes the name in place, so it needs a writable, terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code, failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace palvo::testing
