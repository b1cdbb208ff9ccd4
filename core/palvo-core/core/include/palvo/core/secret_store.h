#pragma once
// Keeps secrets (the bearer token inside the stored session, the staff device
// credential) out of the database in readable form. Values are sealed with
// AES-256-GCM under a per-installation key. The key lives in the desktop's
// secret service when one answers, otherwise in an owner-only file beside the
// database, so a copy of the database alone reveals no token.
//
// Thread-safe after construction (the key never changes).

#include "palvo/core_error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace palvo {

class SecretStore {
 public:
  enum class KeySource { SecretService, KeyFile, Ephemeral };

  // Key kept in `key_file` (created 0600 when missing; a file that gives no
  // key, such as one left empty by a stopped writer, is replaced by a new
  // key, and what was sealed under the old one can no longer be opened). When
  // `try_secret_service` is true and a session bus answers, the key is kept
  // in the secret service instead, under an attribute naming `key_file`.
  static Result<SecretStore> open(const std::filesystem::path& key_file, bool try_secret_service);
  // A key that lives only in memory (for an in-memory database).
  static SecretStore ephemeral();

  // "PVS1" + 12-byte nonce + ciphertext + 16-byte tag.
  std::string seal(std::string_view plain) const;
  // The plain bytes of a sealed value; empty when the value was not sealed by
  // this key, was changed, or is not a sealed value at all.
  std::optional<std::string> open_sealed(std::string_view sealed) const;
  static bool looks_sealed(std::string_view bytes);

  KeySource key_source() const { return source_; }
  // True when the key file gave no key and a new key took its place.
  bool replaced_unreadable() const { return replaced_unreadable_; }

 private:
  SecretStore(std::array<uint8_t, 32> key, KeySource source) : key_(key), source_(source) {}
  std::array<uint8_t, 32> key_;
  KeySource source_;
  bool replaced_unreadable_ = false;
};

namespace secret_store_detail {

struct KeyFromFile {
  std::array<uint8_t, 32> key{};
  bool replaced_unreadable = false;
};
// The key of `path`, made and put in place when there is none or the file
// gives none. `before_placing` runs once a new key is written under its
// temporary name and before it takes the key file's name (tests stop the
// writer there).
Result<KeyFromFile> key_from_file(const std::filesystem::path& path, const std::function<void()>& before_placing);

}  // namespace secret_store_detail

}  // namespace palvo
