#include "palvo/core/reconfigure.h"

#include "palvo/store/store.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace palvo::reconfigure {
namespace fs = std::filesystem;

namespace {

// Removes `dir` without following links: a link is unlinked, a directory is
// removed with its contents (remove_all does not descend into linked
// directories). A missing path is fine.
Status remove_dir(const fs::path& dir) {
  std::error_code ec;
  auto st = fs::symlink_status(dir, ec);
  if (ec || st.type() == fs::file_type::not_found) return ok_status();
  if (st.type() == fs::file_type::symlink) {
    fs::remove(dir, ec);
  } else {
    fs::remove_all(dir, ec);
  }
  if (ec) return CoreError::internal("wipe " + dir.string() + ": " + ec.message());
  return ok_status();
}

bool is_inside(const fs::path& child, const fs::path& parent) {
  auto c = child.lexically_normal();
  auto p = parent.lexically_normal();
  auto [pi, ci] = std::mismatch(p.begin(), p.end(), c.begin(), c.end());
  return pi == p.end() && ci != c.end();
}

Status remove_dirs(const std::vector<fs::path>& dirs, const std::string& db_path) {
  std::vector<fs::path> failed;
  std::optional<CoreError> first;
  for (const auto& dir : dirs) {
    auto r = remove_dir(dir);
    if (!r.ok()) {
      failed.push_back(dir);
      if (!first) first = r.error();
    }
  }
  auto pending = pending_dirs_path(db_path);
  std::error_code ec;
  if (failed.empty()) {
    fs::remove(pending, ec);
    return ok_status();
  }
  std::ofstream out(pending, std::ios::trunc);
  for (const auto& dir : failed) out << dir.string() << '\n';
  return *first;
}

}  // namespace

fs::path marker_path(const std::string& db_path) { return db_path + ".reconfigure-wipe"; }
fs::path pending_dirs_path(const std::string& db_path) { return db_path + ".reconfigure-dirs"; }

std::string new_device_id() {
  uint8_t b[16];
  if (RAND_bytes(b, sizeof b) != 1) std::abort();
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

Result<std::string> wipe_persistent(store::Store& store, const std::string& db_path, const device::DeviceConfig& kept,
                                    const std::vector<fs::path>& extra_dirs) {
  std::string id = new_device_id();
  std::string config = device::to_json(kept);
  if (auto r = store.wipe_all({{"device_config", config}, {"lan_device_id", id}}); !r.ok()) return r.error();

  std::vector<fs::path> dirs;
  if (!db_path.empty()) {
    fs::path parent = fs::path(db_path).parent_path();
    if (!parent.empty()) {
      for (const char* name : {"images", "animations", "assets"}) dirs.push_back(parent / name);
      for (const auto& extra : extra_dirs) {
        // Only the program's own data directory is ever emptied.
        if (is_inside(extra, parent)) dirs.push_back(extra);
      }
    }
    // The database is wiped: a later start must not wipe it again, whatever
    // happens to the directories below.
    std::error_code ec;
    fs::remove(marker_path(db_path), ec);
  }
  if (auto r = remove_dirs(dirs, db_path); !r.ok()) return r.error();
  return id;
}

Status retry_pending_dirs(const std::string& db_path) {
  std::ifstream in(pending_dirs_path(db_path));
  if (!in) return ok_status();
  fs::path parent = fs::path(db_path).parent_path();
  std::vector<fs::path> dirs;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && is_inside(line, parent)) dirs.emplace_back(line);
  }
  in.close();
  return remove_dirs(dirs, db_path);
}

}  // namespace palvo::reconfigure
