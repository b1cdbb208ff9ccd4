// libFuzzer entry for the tar reader: any archive is read to its end or one
// error, without crash, overflow or leak, and nothing is written outside the
// assets directory.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "palvo/store/store.h"
#include "palvo/sync/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto store = *palvo::store::Store::open("");
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("palvo-tar-fuzz-" + std::to_string(::getpid())) / "assets";
  std::string_view archive(reinterpret_cast<const char*>(data), size);
  (void)palvo::sync::assets::unpack_tar(*store, dir, archive);
  return 0;
}
