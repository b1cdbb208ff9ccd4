#pragma once
// The branch's media assets on this device: files named by the SHA-256 of
// their content in a private directory, listed in table `asset_files`; the
// tar archives the service sends them in; the scan of which assets the
// synced rows refer to; and the bundle download after a pull.
//
// Everything read from the network is bounded and checked: member sizes
// against the bytes left, names against the hash form and an allow-list of
// extensions, files created exclusively without following links, a 206
// answer's range against what was asked, the bundle's size and digest.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/pull_records.h"
#include "palvo/core_error.h"
#include "palvo/json.h"

namespace palvo::store {
class Store;
}
namespace palvo::http {
class ApiClient;
}

namespace palvo::sync::assets {

inline constexpr size_t kMaxBundleBytes = size_t{512} << 20;
inline constexpr int64_t kWindowBytes = 4194304;  // 4 MiB per range request
inline constexpr size_t kTopupBatch = 500;

std::string sha256_hex(std::string_view bytes);

// The extensions an asset may have.
bool allowed_extension(std::string_view ext);

struct Unpacked {
  std::vector<std::string> stored;
  std::vector<std::string> rejected;
  std::vector<std::string> missing;  // from the archive's index member
};
// Reads a tar archive, storing each member whose name is its own digest.
// Errors: "tar: bad size", "tar: truncated", and those of save_verified.
Result<Unpacked> unpack_tar(store::Store& store, const std::filesystem::path& dir, std::string_view archive);
// Writes one verified member into the directory and lists it.
Status save_verified(store::Store& store, const std::filesystem::path& dir, std::string_view hash, std::string_view ext,
                     std::string_view content);

// References (logo_hash, image_hash, animation_hash) anywhere in a value.
void hashes_in(const json::Value& value, std::map<std::string, std::string>& out);
// The scans fail when the store cannot be read: nothing is deleted on a guess.
Result<std::map<std::string, std::string>> needed(store::Store& store, std::string_view branch_id);
Result<std::map<std::string, std::string>> on_disk(store::Store& store);
Result<std::map<std::string, std::string>> missing(store::Store& store, std::string_view branch_id);
Result<std::vector<std::string>> unused(store::Store& store, std::string_view branch_id);
Result<uint32_t> evict(store::Store& store, const std::filesystem::path& dir, const std::vector<std::string>& hashes);

// The private directory (0700, this user's own) of the assets: "assets"
// beside the database file; for a database without a folder (in memory, or
// a bare file name) the temporary folder's "palvo-assets-" followed by the
// device id. A device id that is not a plain name (1 to 64 ASCII letters,
// digits, '-' and '_', as the core makes them) is refused: it must not lead
// the folder out of the temporary one.
bool is_folder_name_id(std::string_view id);
Result<std::filesystem::path> dir_for(const std::string& db_path, std::string_view device_id);

// Where a bundle URL leads: an absolute https (or loopback http) URL as it
// is; a relative one joined to the API's base with one "/" between. The
// bearer goes along only to the API's own origin.
struct Target {
  std::string url;
  bool send_bearer = false;
};
Result<Target> bundle_target(std::string_view base_url, std::string_view url);

// Downloads the bundle in windows, resuming a partial file (named by the
// SHA-256 of the URL) from its recorded offset; checks size and digest.
Result<std::string> download_resumable(store::Store& store, http::ApiClient& api, const std::filesystem::path& dir,
                                       const records::models::AssetBundleRef& bundle);

// The three phases after a pull: bundle (whenever one is announced while an
// asset is missing), top-up of what is still missing, eviction of what no
// row needs any more.
Status sync_after_pull(store::Store& store, http::ApiClient& api, const std::filesystem::path& dir,
                       std::string_view branch_id, const std::optional<records::models::AssetBundleRef>& bundle);

}  // namespace palvo::sync::assets
