#include "palvo/core/secret_store.h"
#include "palvo/text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef PALVO_HAVE_LIBSECRET
#include <dlfcn.h>
#include <libsecret/secret.h>
#endif

namespace palvo {
namespace {

constexpr std::string_view kMagic = "PVS1";
constexpr size_t kNonce = 12;
constexpr size_t kTag = 16;

std::array<uint8_t, 32> random_key() {
  std::array<uint8_t, 32> key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) std::abort();  // no entropy: nothing is safe
  return key;
}

std::string hex_of(const std::array<uint8_t, 32>& key) { return text::hex_lower(key); }

std::optional<std::array<uint8_t, 32>> key_of_hex(std::string_view hex) {
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
  if (hex.size() != 64) return std::nullopt;
  std::array<uint8_t, 32> key{};
  for (size_t i = 0; i < 32; ++i) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return key;
}

#ifdef PALVO_HAVE_LIBSECRET
const SecretSchema* key_schema() {
  static const SecretSchema schema = {
      "app.palvo.dashboard.StoreKey",
      SECRET_SCHEMA_NONE,
      {{"key_file", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// libsecret (and GLib with it) is opened when the store key is first wanted,
// not linked: the program's start and first frame need neither. Without it
// the key file is used, as without a session bus.
struct SecretLibrary {
  decltype(&::secret_password_lookup_sync) lookup_sync = nullptr;
  decltype(&::secret_password_store_sync) store_sync = nullptr;
  decltype(&::secret_password_free) password_free = nullptr;
  decltype(&::g_error_free) error_free = nullptr;
  bool ok() const { return lookup_sync && store_sync && password_free && error_free; }
};

const SecretLibrary& secret_library() {
  static const SecretLibrary loaded = [] {
    SecretLibrary lib;
    void* handle = ::dlopen(PALVO_LIBSECRET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return lib;
    const auto get = [handle](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
    };
    get(lib.lookup_sync, "secret_password_lookup_sync");
    get(lib.store_sync, "secret_password_store_sync");
    get(lib.password_free, "secret_password_free");
    get(lib.error_free, "g_error_free");  // GLib's, found through libsecret's own dependencies
    return lib;  // the handle stays open for the life of the process
  }();
  return loaded;
}

std::optional<std::array<uint8_t, 32>> key_from_secret_service(const std::string& id) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return std::nullopt;
  const SecretLibrary& secret = secret_library();
  if (!secret.ok()) return std::nullopt;
  GError* error = nullptr;
  gchar* stored = secret.lookup_sync(key_schema(), nullptr, &error, "key_file", id.c_str(), nullptr);
  if (error != nullptr) {
    secret.error_free(error);
    return std::nullopt;
  }
  if (stored != nullptr) {
    auto key = key_of_hex(stored);
    secret.password_free(stored);
    return key;
  }
  auto key = random_key();
  std::string hex = hex_of(key);
  gboolean ok = secret.store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "Palvo dashboard store key",
                                           hex.c_str(), nullptr, &error, "key_file", id.c_str(), nullptr);
  if (error != nullptr) secret.error_free(error);
  if (!ok) return std::nullopt;
  return key;
}
#endif

// What a key file holds: a key, nothing at all, a file that gives no key
// (empty, cut short, not a key, not readable, a link, a directory or anything
// else but a plain file), or a reason to stop.
struct FoundKey {
  enum class Kind { Key, Missing, Unreadable, Refused } kind = Kind::Missing;
  std::array<uint8_t, 32> key{};
  std::string why;
};

FoundKey read_key_file(const std::filesystem::path& path) {
  // O_NOFOLLOW: a link planted in place of the key file is never followed; it
  // gives no key, and the new key's rename replaces the link itself.
  // O_NONBLOCK: a pipe planted there does not hold the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {FoundKey::Kind::Missing, {}, {}};
    if (errno == EACCES || errno == EPERM || errno == ELOOP) return {FoundKey::Kind::Unreadable, {}, {}};
    return {FoundKey::Kind::Refused, {}, "secret key file: " + path.string() + ": " + std::strerror(errno)};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {FoundKey::Kind::Unreadable, {}, {}};
  }
  char buf[80];
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n > 0) {
    if (auto key = key_of_hex(std::string_view(buf, static_cast<size_t>(n)))) return {FoundKey::Kind::Key, *key, {}};
  }
  return {FoundKey::Kind::Unreadable, {}, {}};
}

// The directory entry of a renamed or linked file reaches the disk.
void sync_parent(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Temporary files of writers that stopped before placing their key.
void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) std::filesystem::remove(it->path(), ec);
  }
}

}  // namespace

namespace secret_store_detail {

Result<KeyFromFile> key_from_file(const std::filesystem::path& path, const std::function<void()>& before_placing) {
  // A few rounds: another process may place its key between our read and ours.
  for (int round = 0; round < 4; ++round) {
    const FoundKey found = read_key_file(path);
    if (found.kind == FoundKey::Kind::Key) return KeyFromFile{found.key, false};
    if (found.kind == FoundKey::Kind::Refused) return CoreError::internal(found.why);
    // The key is written whole under a name of its own, then put in place in
    // one step: a writer stopped at any point leaves the old file or the new
    // key, never an empty or half-written key file.
    const auto key = random_key();
    const std::string hex = hex_of(key) + "\n";
    const std::filesystem::path temp = path.string() + ".tmp-" + text::hex_lower(random_key()).substr(0, 16);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return CoreError::internal("secret key file: " + temp.string() + ": " + std::strerror(errno));
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
      ::unlink(temp.c_str());
      return CoreError::internal("secret key file could not be written: " + path.string());
    }
    if (before_placing) before_placing();
    int placed;
    if (found.kind == FoundKey::Kind::Missing) {
      // Only where no key file is: a key another process placed meanwhile wins.
      placed = ::link(temp.c_str(), path.c_str());
      const int link_errno = errno;
      ::unlink(temp.c_str());
      errno = link_errno;
    } else {
      // A file that gives no key holds nothing to keep: the new key replaces it.
      placed = ::rename(temp.c_str(), path.c_str());
      if (placed != 0 && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)) {
        // A directory cannot be replaced by a file: it is moved aside whole,
        // with whatever it holds, and the key takes the name it had.
        const std::filesystem::path aside = path.string() + ".unreadable-" + text::hex_lower(random_key()).substr(0, 16);
        if (::rename(path.c_str(), aside.c_str()) == 0) {
          placed = ::link(temp.c_str(), path.c_str());
        } else {
          errno = EISDIR;
        }
      }
      const int rename_errno = errno;
      ::unlink(temp.c_str());
      errno = rename_errno;
    }
    if (placed == 0) {
      sync_parent(path);
      remove_stale_temporaries(path);
      return KeyFromFile{key, found.kind == FoundKey::Kind::Unreadable};
    }
    if (errno != EEXIST && errno != ENOENT)
      return CoreError::internal("secret key file cannot be replaced: " + path.string() + ": " + std::strerror(errno));
  }
  return CoreError::internal("secret key file keeps changing: " + path.string());
}

}  // namespace secret_store_detail

Result<SecretStore> SecretStore::open(const std::filesystem::path& key_file, bool try_secret_service) {
#ifdef PALVO_HAVE_LIBSECRET
  if (try_secret_service) {
    if (auto key = key_from_secret_service(std::filesystem::absolute(key_file).string())) {
      return SecretStore(*key, KeySource::SecretService);
    }
  }
#else
  (void)try_secret_service;
#endif
  auto key = secret_store_detail::key_from_file(key_file, nullptr);
  if (!key.ok()) return key.error();
  SecretStore store(key->key, KeySource::KeyFile);
  store.replaced_unreadable_ = key->replaced_unreadable;
  return store;
}

SecretStore SecretStore::ephemeral() { return SecretStore(random_key(), KeySource::Ephemeral); }

bool SecretStore::looks_sealed(std::string_view bytes) {
  return bytes.size() >= kMagic.size() + kNonce + kTag && bytes.substr(0, kMagic.size()) == kMagic;
}

std::string SecretStore::seal(std::string_view plain) const {
  std::string out(kMagic);
  uint8_t nonce[kNonce];
  if (RAND_bytes(nonce, kNonce) != 1) std::abort();
  out.append(reinterpret_cast<const char*>(nonce), kNonce);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string cipher(plain.size(), '\0');
  int len = 0;
  uint8_t tag[kTag];
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<uint8_t*>(cipher.data()), &len,
                        reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), nullptr, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) != 1) {
    std::abort();  // only on allocation failure inside OpenSSL
  }
  out += cipher;
  out.append(reinterpret_cast<const char*>(tag), kTag);
  return out;
}

std::optional<std::string> SecretStore::open_sealed(std::string_view sealed) const {
  if (!looks_sealed(sealed)) return std::nullopt;
  const auto* nonce = reinterpret_cast<const uint8_t*>(sealed.data() + kMagic.size());
  std::string_view body = sealed.substr(kMagic.size() + kNonce, sealed.size() - kMagic.size() - kNonce - kTag);
  std::string tag(sealed.substr(sealed.size() - kTag));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(body.size(), '\0');
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<uint8_t*>(plain.data()), &len,
                        reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace palvo
