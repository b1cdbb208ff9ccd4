// Fuzz target for the preferences file: whatever the file holds, it opens
// (as empty preferences when it is not an object of texts), every key is
// held once, and the first change writes a file that opens to exactly the
// preferences in memory: nothing that was read is lost by the rewrite.
//
// The input is the file's content.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "palvo/app/services/preferences.h"

namespace {

// The run's own folder, memory-backed where there is one (each input is
// written and read twice), removed when the run ends so that runs leave
// nothing behind in memory.
struct Folder {
  Folder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                            : std::filesystem::temp_directory_path();
    dir = base / ("palvo-preferences-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::filesystem::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder folder;
  const std::filesystem::path file = folder.dir / "palvo_dashboard_prefs.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  auto prefs = palvo::app::FilePreferences::open(file);
  std::set<std::string> keys;
  for (const auto& [k, v] : prefs->entries()) {
    if (!keys.insert(k).second) std::abort();
    if (prefs->get_string(k) != v) std::abort();
    (void)prefs->get_json(k);
  }

  prefs->set_string("palvo.fuzz.added", std::string("x"));
  prefs->flush();
  const auto reopened = palvo::app::FilePreferences::open(file);
  if (reopened->entries() != prefs->entries()) std::abort();
  return 0;
}
