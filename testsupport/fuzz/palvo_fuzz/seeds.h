#pragma once
// Seeds a fuzz target makes of its own, from samples the build generates:
// when PALVO_FUZZ_SEED_OUT names a folder, the target's LLVMFuzzerInitialize
// writes them there and the program ends. scripts/fuzz asks for them before
// a run and adds the folder to the target's seeds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::fuzz {

// The folder seeds are asked for, or none.
inline std::optional<std::filesystem::path> seed_folder() {
  const char* dir = std::getenv("PALVO_FUZZ_SEED_OUT");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::filesystem::create_directories(dir);
  return std::filesystem::path(dir);
}

// One seed, named by its content (equal seeds are written once).
inline void write_seed(const std::filesystem::path& dir, std::string_view bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "seed-%016zx", std::hash<std::string_view>{}(bytes));
  std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A seed whose first two bytes pick an entry of a table (as the targets that
// fuzz many readers read their input), then the bytes.
inline std::string picked(size_t index, std::string_view bytes) {
  std::string out;
  out += static_cast<char>(index & 0xFF);
  out += static_cast<char>((index >> 8) & 0xFF);
  out += bytes;
  return out;
}

// The entry the first two bytes of an input pick among `count`.
inline size_t pick(const uint8_t* data, size_t count) {
  return (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % count;
}

}  // namespace palvo::fuzz
