/*
 * Keeps a local folder of image and animation files, named by their SHA-256, in step with the
 * hashes that synced rows mention. Hashes gathered from the rows are compared with the asset_files
 * table; what is lacking arrives as a tar archive, from a resumable bundle download or from a
 * request listing hashes. Both kinds of archive go through the same unpacking, which stores an
 * entry only when its content matches its name. Eviction comes last, after the downloads have
 * succeeded. The store carries the state between runs: the asset_files rows, the bundle offset and
 * the retry times.
 */
#include "palvo/sync/assets.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "palvo/http/api_client.h"
#include "palvo/http/http_client.h"
#include "palvo/http/net.h"
#include "palvo/store/store.h"
#include "palvo/sync/page.h"

namespace palvo::sync::assets {

namespace fs = std::filesystem;

namespace {

CoreError err(std::string text) {
  return CoreError::internal(std::move(text));
}
// Reads errno, so it has to run before any other call that may change it. Callers that still have
// a descriptor to close take this text first.
std::string sys_error() {
  return std::strerror(errno);
}

// Accepts exactly 64 lowercase hex digits. Uppercase is refused because hashes are compared as
// text with sha256_hex output and also form file names, so each digest must have one spelling.
bool is_hash(std::string_view s) {
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A field filled to its last byte has no NUL and is then taken whole.
std::string trim_nul(std::string_view field) {
  size_t end = field.find('\0');
  return std::string(field.substr(0, end == std::string_view::npos ? field.size() : end));
}

// The octal size field: NULs and spaces trimmed, one leading "+" allowed.
std::optional<uint64_t> octal_size(std::string_view field) {
  size_t b = 0, e = field.size();
  while (b < e && (field[b] == '\0' || field[b] == ' ')) ++b;
  while (e > b && (field[e - 1] == '\0' || field[e - 1] == ' ')) --e;
  std::string_view s = field.substr(b, e - b);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  // A blank field is an error here, not a size of zero; a zero size needs at least one digit.
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '7') return std::nullopt;
    // Checked before the shift, which would otherwise push the top three bits out silently. As a
    // worked value, "00000001750" gives 512 + 448 + 40 = 1000.
    if (v > (UINT64_MAX >> 3)) return std::nullopt;
    v = (v << 3) | static_cast<uint64_t>(c - '0');
  }
  return v;
}

// Makes the folder if needed and insists that it is a real directory owned by the effective user
// with mode 0700. An existing folder passes through the same checks as a new one.
Status ensure_private_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return err("assets dir: " + ec.message());
  struct stat st {};
  // lstat does not follow a final symbolic link, so a link in the folder's place fails the
  // directory test below even when it points to a directory.
  if (::lstat(dir.c_str(), &st) != 0) return err("assets dir: " + sys_error());
  if (!S_ISDIR(st.st_mode)) return err("assets dir: not a directory");
  // In the shared temporary folder another user may have made it first.
  if (st.st_uid != ::geteuid()) return err("assets dir: owned by another user");
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return err("assets dir: " + sys_error());
  return ok_status();
}

// Creates `path` anew (never through a link, never over an existing file)
// and writes all of `bytes`.
Status write_exclusive(const fs::path& path, std::string_view bytes, const char* what) {
  ::unlink(path.c_str());  // a stale temporary of an earlier run
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return err(std::string(what) + ": " + sys_error());
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop carries on from `done` until nothing is
    // left.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = sys_error();
      ::close(fd);
      return err(std::string(what) + ": " + why);
    }
    done += static_cast<size_t>(n);
  }
  // A delayed write error may surface only at close, so its result counts too. A caller that
  // renames the file afterwards must not do so on failure.
  if (::close(fd) != 0) return err(std::string(what) + ": " + sys_error());
  return ok_status();
}

// Returns each row of the branch as a pair of key and parsed data. The key is type, character 31,
// id; unused() builds the same shape to match queued items against rows.
Result<std::vector<std::pair<std::string, json::Value>>> all_rows(store::Store& store, std::string_view branch_id) {
  auto rows = store.with_conn([&](store::Connection& c) -> Result<std::vector<std::pair<std::string, std::string>>> {
    auto st = c.prepare("SELECT type || char(31) || id, data FROM sync_rows WHERE branch_id=?1");
    if (!st) return st.error();
    st->bind(1, branch_id);
    std::vector<std::pair<std::string, std::string>> out;
    // The rows are copied out as text first, so JSON parsing happens after with_conn has returned.
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      out.emplace_back(st->as_text(0), st->as_text(1));
    }
    return out;
  });
  if (!rows) return rows.error();
  std::vector<std::pair<std::string, json::Value>> out;
  for (auto& [key, data] : *rows) {
    auto v = json::parse(data);
    // A row whose data is not valid JSON is left out; it does not fail the whole scan.
    if (v) out.emplace_back(key, std::move(v.value()));
  }
  return out;
}

// Cuts a URL down to scheme, host and port, lowercased so that letter case cannot make two equal
// origins differ. The port is compared as written: an explicit default port does not equal an
// omitted one. Text without "://" gives an empty string, which callers must not treat as a match.
std::string origin_of(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const size_t end = url.find_first_of("/?#", scheme + 3);
  std::string o(url.substr(0, end == std::string_view::npos ? url.size() : end));
  for (char& c : o)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return o;
}

Result<http::HttpResponse> send(http::ApiClient& api, http::HttpRequest request) {
  auto client = api.request_client();
  auto out = client->send(request);
  if (auto* t = std::get_if<http::TransportError>(&out)) return http::net::classify_transport_error(*t);
  auto& response = std::get<http::HttpResponse>(out);
  // Runs for every answer that arrives, error statuses included, since the status is judged later
  // by the callers.
  api.observe_clock(response.headers);
  return std::move(response);
}

// "bytes a-b/total": the first and last byte.
std::optional<std::pair<int64_t, int64_t>> content_range(const std::string* header) {
  if (header == nullptr) return std::nullopt;
  std::string_view s = *header;
  if (s.rfind("bytes ", 0) != 0) return std::nullopt;
  s.remove_prefix(6);
  const size_t dash = s.find('-');
  const size_t slash = s.find('/');
  // The total after the slash is not read, so an unknown total written as "*" is accepted. For
  // example, "bytes 0-99/500" gives 0 and 99.
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
  auto a = parse_decimal(s.substr(0, dash));
  auto b = parse_decimal(s.substr(dash + 1, slash - dash - 1));
  if (!a || !b || *a < 0 || *b < *a) return std::nullopt;
  return std::pair{*a, *b};
}

// Fetches one window of the bundle starting at `offset`. An empty string means there is nothing
// further, which is how the loop in download_resumable learns that it is done.
Result<std::string> get_range(http::ApiClient& api, const Target& target, int64_t offset) {
  http::HttpRequest request;
  request.method = "GET";
  request.url = target.url;
  // Both ends of a Range are inclusive, hence the minus one: the request covers exactly
  // kWindowBytes bytes.
  request.headers.emplace_back("Range",
                               "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + kWindowBytes - 1));
  if (target.send_bearer) {
    if (auto token = api.bearer()) request.headers.emplace_back("Authorization", "Bearer " + *token);
  }
  auto response = send(api, std::move(request));
  if (!response) return response.error();
  const uint16_t status = response->status;
  // The offset lies at or past the end of the resource, which is the normal finish when the
  // previous window ended exactly on the last byte.
  if (status == 416) return std::string();
  if (status < 200 || status > 299) return http::net::status_to_error(status, "");
  // The server ignored the Range and sent the whole body, so the part already held is cut off. The
  // next call then finds the body no longer than the offset and reports the end.
  if (status == 200) {
    if (response->body.size() <= static_cast<size_t>(offset)) return std::string();
    return response->body.substr(static_cast<size_t>(offset));
  }
  if (status == 206) {
    // Only the bytes that were asked for are taken.
    auto range = content_range(response->header("content-range"));
    // The answer may be shorter than the window but must start at the offset, stay inside the
    // window and carry as many bytes as it declares. Anything else would be appended at the wrong
    // place in the partial file.
    if (!range || range->first != offset || range->second > offset + kWindowBytes - 1 ||
        static_cast<int64_t>(response->body.size()) != range->second - range->first + 1)
      return err("bundle: answer range differs from the range asked for");
  }
  return std::move(response->body);
}

// Returns -1 for a path that is absent, a symbolic link or otherwise not a regular file, which
// keeps those apart from an empty file of size 0.
int64_t regular_size(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (unsigned char b : digest) {
    // High half of the byte first, so 0xaf becomes "af".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// Compares exactly: lowercase, without a leading dot. The two-part "lottie.zst" can match because
// unpack_tar splits a name at its first dot.
bool allowed_extension(std::string_view ext) {
  static const std::set<std::string_view> kAllowed = {"webp", "png",    "jpg",        "jpeg",
                                                      "svg",  "lottie", "lottie.zst", "json"};
  return kAllowed.count(ext) != 0;
}

// Stores content under its hash and records it. The digest is not computed here: the caller must
// already have compared it, as unpack_tar does. The name checks come first because both parts go
// into a path.
Status save_verified(store::Store& store, const fs::path& dir, std::string_view hash, std::string_view ext,
                     std::string_view content) {
  if (!is_hash(hash) || !allowed_extension(ext)) return err("asset name refused");
  if (auto s = ensure_private_dir(dir); !s) return s;
  const fs::path tmp = dir / ("." + std::string(hash) + ".tmp");
  if (auto s = write_exclusive(tmp, content, "write"); !s) return s;
  const fs::path final_path = dir / (std::string(hash) + "." + std::string(ext));
  // The temporary lies in the same folder, so the rename replaces the final name in one step and a
  // reader never sees a half-written file.
  if (::rename(tmp.c_str(), final_path.c_str()) != 0) return err("rename: " + sys_error());
  // The row is written only once the file is in place. If this step fails, the file stays without
  // a row, missing() still lists the hash and a later run can store it again.
  return store.with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare(
        "INSERT INTO asset_files(hash, ext, bytes, verified_at) VALUES(?1,?2,?3,?4) "
        "ON CONFLICT(hash) DO UPDATE SET ext=excluded.ext, bytes=excluded.bytes, verified_at=excluded.verified_at");
    if (!st) return st.error();
    st->bind(1, hash).bind(2, ext).bind(3, static_cast<int64_t>(content.size())).bind(4, store::now_iso());
    return st->run();
  });
}

// Walks the archive in 512-byte blocks, a header followed by padded content. Good entries are
// saved as they are met, so an error further on leaves the earlier ones stored. An archive shorter
// than one block yields an empty result, not an error.
Result<Unpacked> unpack_tar(store::Store& store, const fs::path& dir, std::string_view archive) {
  Unpacked out;
  if (archive.size() < 512) return out;
  size_t pos = 0;
  while (pos + 512 <= archive.size()) {
    const std::string_view header = archive.substr(pos, 512);
    // A block of zeros marks the end of a tar archive.
    if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) break;
    const std::string name = http::utf8_lossy(trim_nul(header.substr(0, 100)));
    const auto size = octal_size(header.substr(124, 12));
    if (!size) return err("tar: bad size");
    const size_t start = pos + 512;
    // Compared with what is left, so that no sum can overflow.
    if (*size > archive.size() - start) return err("tar: truncated");
    const std::string_view content = archive.substr(start, static_cast<size_t>(*size));
    const char type = header[156];
    // Both '0' and NUL denote a regular file. Other entry types are not stored, but their size is
    // still read so that the walk can step over them.
    if (type == '0' || type == '\0') {
      if (name == "index.json") {
        // An index that does not parse is ignored and the files in the archive are still taken. If
        // a later index.json parses, it replaces the list of the earlier one.
        if (auto v = json::parse(content)) {
          out.missing.clear();
          const json::Value* m = v.value().is_object() ? v.value().find("missing") : nullptr;
          if (m != nullptr && m->is_array()) {
            for (const auto& e : m->items())
              if (e.is_string()) out.missing.push_back(e.text());
          }
        }
      } else if (const size_t dot = name.find('.'); dot != std::string::npos) {
        // Splitting at the first dot leaves "lottie.zst" whole as the extension.
        const std::string stem = name.substr(0, dot);
        const std::string ext = name.substr(dot + 1);
        // The name is only a claim until the content hashes to it. An entry that fails is listed
        // as rejected and the walk goes on, whereas a failure to save ends it.
        if (is_hash(stem) && allowed_extension(ext) && sha256_hex(content) == stem) {
          if (auto s = save_verified(store, dir, stem, ext, content); !s) return s.error();
          out.stored.push_back(stem);
        } else {
          out.rejected.push_back(stem);
        }
      }
    }
    // Rounds up to whole blocks: 513 becomes 1024, 512 stays 512 and 0 stays 0. The size was
    // checked against the archive above, so adding 511 cannot overflow.
    const uint64_t padded = (*size + 511) / 512 * 512;
    // The last entry may lack its padding. Its content was complete and has been handled, so this
    // ends the walk without an error.
    if (padded > archive.size() - start) break;
    pos = start + static_cast<size_t>(padded);
  }
  return out;
}

// Collects hashes at any depth into `out`, mapped to the extension implied by the key they stand
// under. A hash under another key is ignored, and one met twice keeps the extension seen last.
void hashes_in(const json::Value& value, std::map<std::string, std::string>& out) {
  if (value.is_array()) {
    for (const auto& e : value.items()) hashes_in(e, out);
    return;
  }
  if (!value.is_object()) return;
  for (const auto& [key, v] : value.members()) {
    if (v.is_string() && is_hash(v.text())) {
      if (key == "logo_hash" || key == "image_hash")
        out[v.text()] = "webp";
      else if (key == "animation_hash")
        out[v.text()] = "lottie.zst";
      continue;
    }
    hashes_in(v, out);
  }
}

Result<std::map<std::string, std::string>> needed(store::Store& store, std::string_view branch_id) {
  auto rows = all_rows(store, branch_id);
  if (!rows) return rows.error();
  std::map<std::string, std::string> out;
  for (const auto& [key, data] : *rows) hashes_in(data, out);
  return out;
}

// Answers from the asset_files table; the folder itself is not looked at.
Result<std::map<std::string, std::string>> on_disk(store::Store& store) {
  return store.with_conn([](store::Connection& c) -> Result<std::map<std::string, std::string>> {
    auto st = c.prepare("SELECT hash, ext FROM asset_files");
    if (!st) return st.error();
    std::map<std::string, std::string> out;
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      out[st->as_text(0)] = st->as_text(1);
    }
    return out;
  });
}

// The needed hashes that have no asset_files row. Only the hash is compared; the extension
// returned is the one the rows imply.
Result<std::map<std::string, std::string>> missing(store::Store& store, std::string_view branch_id) {
  auto need = needed(store, branch_id);
  if (!need) return need.error();
  auto have = on_disk(store);
  if (!have) return have.error();
  std::map<std::string, std::string> out;
  for (const auto& [h, e] : *need)
    if (have->count(h) == 0) out[h] = e;
  return out;
}

// Lists recorded hashes that may be evicted, judged by the rows of `branch_id`. Any failed read is
// returned as an error, because an incomplete picture of what is in use would make needed files
// look unused.
Result<std::vector<std::string>> unused(store::Store& store, std::string_view branch_id) {
  auto keep = needed(store, branch_id);
  if (!keep) return keep.error();
  auto have = on_disk(store);
  if (!have) return have.error();
  auto active = store.list_active();
  if (!active) return active.error();  // an unreadable queue keeps everything
  std::set<std::string> held;
  for (const auto& item : *active) {
    // Same separator as in the keys of all_rows, without which no queued item would match its row.
    // Items lacking a type or an id are passed over.
    if (item.entity_type && item.entity_id) held.insert(*item.entity_type + '\x1f' + *item.entity_id);
  }
  std::map<std::string, std::string> protected_refs;
  if (!held.empty()) {
    auto rows = all_rows(store, branch_id);
    if (!rows) return rows.error();
    for (const auto& [key, data] : *rows)
      if (held.count(key) != 0) hashes_in(data, protected_refs);
  }
  std::vector<std::string> out;
  for (const auto& [h, e] : *have)
    if (keep->count(h) == 0 && protected_refs.count(h) == 0) out.push_back(h);
  return out;
}

// Removes files and their rows, returning how many hashes were dropped. Hashes without a row are
// skipped and not counted. A store error stops the loop, and what was removed before it stays
// removed.
Result<uint32_t> evict(store::Store& store, const fs::path& dir, const std::vector<std::string>& hashes) {
  auto have = on_disk(store);
  if (!have) return have.error();
  uint32_t count = 0;
  for (const std::string& h : hashes) {
    auto it = have->find(h);
    // The hash becomes part of a path below, so its form is checked again even though it came from
    // the table.
    if (it == have->end() || !is_hash(h)) continue;
    std::error_code ec;
    if (allowed_extension(it->second)) fs::remove(dir / (h + "." + it->second), ec);
    fs::remove(dir / "cache" / (h + ".json"), ec);
    auto s = store.with_conn([&](store::Connection& c) -> Status {
      auto st = c.prepare("DELETE FROM asset_files WHERE hash=?1");
      if (!st) return st.error();
      st->bind(1, h);
      return st->run();
    });
    if (!s) return s.error();
    ++count;
  }
  return count;
}

bool is_folder_name_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

Result<fs::path> dir_for(const std::string& db_path, std::string_view device_id) {
  const fs::path parent = fs::path(db_path).parent_path();
  // The folder sits beside the database, so "/data/store.db" gives "/data/assets". A bare file
  // name or an empty path has no parent and falls through to the temporary folder.
  if (!db_path.empty() && !parent.empty()) return parent / "assets";
  // The device id is read from the store: anything but a plain name (a
  // separator, "..", a control character) could lead the folder elsewhere.
  if (!is_folder_name_id(device_id)) return err("assets dir: the device id cannot name a folder");
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return err("assets dir: " + ec.message());
  return temp / ("palvo-assets-" + std::string(device_id));
}

// Resolves the bundle's URL, absolute or relative to the API base, and decides whether the bearer
// token may go with it.
Result<Target> bundle_target(std::string_view base_url, std::string_view url) {
  Target t;
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
    t.url = std::string(url);
  } else {
    std::string base(base_url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    while (!url.empty() && url.front() == '/') url.remove_prefix(1);
    // Slashes were stripped from both sides, so exactly one joins them however each was written.
    t.url = base + "/" + std::string(url);
  }
  if (auto ok = http::check_url(t.url, "asset_bundle.url"); !ok) return ok.error();
  // The token goes only to the API's own origin; a bundle on another host, port or scheme is
  // fetched without it. The first test stops two empty origins from counting as equal.
  t.send_bearer = !origin_of(base_url).empty() && origin_of(t.url) == origin_of(base_url);
  return t;
}

// Fetches the bundle window by window into a partial file and records the offset after each, so an
// interrupted run can continue. Returns the whole content only if its digest matches.
Result<std::string> download_resumable(store::Store& store, http::ApiClient& api, const fs::path& dir,
                                       const records::models::AssetBundleRef& bundle) {
  auto target = bundle_target(api.base_url(), bundle.url);
  if (!target) return target.error();
  if (auto s = ensure_private_dir(dir); !s) return s.error();
  // Named by the digest of the URL, never by anything the URL says.
  const std::string name = sha256_hex(bundle.url);
  const fs::path partial = dir / ("." + name + ".part");
  const std::string key = "assets:bundle_partial:" + name;

  auto stored = store.kv_get(key);
  if (!stored) return stored.error();
  int64_t offset = 0;
  if (stored->has_value()) offset = std::max<int64_t>(0, parse_decimal(**stored).value_or(0));
  const int64_t size = regular_size(partial);
  // Resumes from the smaller of the recorded offset and the real size. Recorded 100 with 80 on
  // disk resumes at 80; recorded 100 with 130 on disk resumes at 100, and the 30 unrecorded bytes
  // are cut below.
  offset = size < 0 ? 0 : std::min(offset, size);

  {
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return err("open: " + sys_error());
    // After this the file length equals `offset`, which the appending writes below depend on. With
    // offset 0 it also empties or newly creates the file.
    const bool cut = ::ftruncate(fd, offset) == 0;
    const std::string why = cut ? std::string() : sys_error();
    ::close(fd);
    if (!cut) return err("truncate: " + why);
  }
  for (;;) {
    auto chunk = get_range(api, *target, offset);
    if (!chunk) return chunk.error();
    if (chunk->empty()) break;
    // Tested before writing, so the partial file never grows past the limit.
    if (static_cast<size_t>(offset) + chunk->size() > kMaxBundleBytes)
      return err("bundle larger than " + std::to_string(kMaxBundleBytes) + " bytes");
    // No O_CREAT: the file was made above, and if it vanished in between, a new one would lack the
    // earlier bytes.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return err("open: " + sys_error());
    size_t done = 0;
    while (done < chunk->size()) {
      const ssize_t n = ::write(fd, chunk->data() + done, chunk->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const std::string why = sys_error();
        ::close(fd);
        return err("append: " + why);
      }
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    offset += static_cast<int64_t>(chunk->size());
    // Recorded only after the bytes were written. If the run stops between the two, the next one
    // cuts the unrecorded tail and fetches it again.
    if (auto s = store.kv_put(key, std::to_string(offset)); !s) return s.error();
  }
  // Reads everything back from the file, because part of it may come from an earlier run and the
  // digest covers the whole.
  std::string bytes;
  {
    const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return err("read: " + sys_error());
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const std::string why = sys_error();
        ::close(fd);
        return err("read: " + why);
      }
      if (n == 0) break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  ::unlink(partial.c_str());
  // File and offset are dropped before the digest is checked, so after a mismatch the next run
  // starts from zero and does not resume from bad bytes.
  if (auto s = store.kv_delete(key); !s) return s.error();
  std::string expected = bundle.sha256;
  for (char& c : expected)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  if (sha256_hex(bytes) != expected) return err("bundle sha256 mismatch");
  return bytes;
}

namespace {

// Asks the API for the still missing hashes in batches. Hashes the server recently reported as
// missing are left out until their retry time has passed; if none remain, no request is made.
Status topup(store::Store& store, http::ApiClient& api, const fs::path& dir, std::string_view branch_id) {
  auto miss = missing(store, branch_id);
  if (!miss) return miss.error();
  auto stored = store.kv_get("assets:missing_retry_at");
  if (!stored) return stored.error();
  using namespace std::chrono;
  const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  std::set<std::string> cooling;
  if (stored->has_value()) {
    if (auto v = json::parse(**stored); v && v.value().is_object()) {
      // A map holding anything but whole seconds is not trusted at all.
      std::set<std::string> held;
      bool whole = true;
      for (const auto& [h, t] : v.value().members()) {
        const auto until = t.as_i64();
        if (!until) {
          whole = false;
          // One bad entry leaves `cooling` empty, so every missing hash is asked for again.
          break;
        }
        if (*until > now) held.insert(h);
      }
      if (whole) cooling = std::move(held);
    }
  }
  std::vector<std::string> ask;
  for (const auto& [h, e] : *miss)
    if (cooling.count(h) == 0) ask.push_back(h);
  std::map<std::string, int64_t> retry;
  // The last batch may be short: if kTopupBatch were 100, 250 hashes would go out as 100, 100 and
  // 50.
  for (size_t at = 0; at < ask.size(); at += kTopupBatch) {
    json::Value body = json::Value::object();
    body.add("branch_id", json::Value(branch_id));
    json::Value list = json::Value::array();
    for (size_t i = at; i < std::min(ask.size(), at + kTopupBatch); ++i) list.push(json::Value(ask[i]));
    body.add("hashes", std::move(list));
    http::HttpRequest request;
    request.method = "POST";
    request.url = api.base_url() + "/sync/assets";
    request.body_kind = http::HttpRequest::BodyKind::Bytes;
    request.body = json::write(body);
    request.headers.emplace_back("Content-Type", "application/json");
    if (auto token = api.bearer()) request.headers.emplace_back("Authorization", "Bearer " + *token);
    auto response = send(api, std::move(request));
    if (!response) return response.error();
    if (response->status < 200 || response->status > 299) return http::net::status_to_error(response->status, "");
    auto unpacked = unpack_tar(store, dir, response->body);
    if (!unpacked) return unpacked.error();
    // The hour counts from the arrival of this answer, not from `now`, which was taken before the
    // requests.
    const int64_t later = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + 3600;
    // Only hashes the archive's index lists as missing get a delay. One whose content was rejected
    // gets none and can be asked for on the next run.
    for (const auto& h : unpacked->missing) retry[h] = later;
  }
  if (!retry.empty()) {
    json::Value map = json::Value::object();
    for (const auto& [h, t] : retry) map.add(h, json::Value(t));
    if (auto s = store.kv_put("assets:missing_retry_at", json::write(map)); !s) return s.error();
  }
  return ok_status();
}

}  // namespace

// Runs after rows were pulled: bundle, then top-up, then eviction. A failed step returns at once,
// so nothing is evicted after a failed download.
Status sync_after_pull(store::Store& store, http::ApiClient& api, const fs::path& dir, std::string_view branch_id,
                       const std::optional<records::models::AssetBundleRef>& bundle) {
  if (branch_id.empty()) return ok_status();
  if (bundle) {
    // The bundle is fetched whenever an asset the rows name is missing; what
    // it does not hold, the top-up then asks for by hash.
    auto miss = missing(store, branch_id);
    if (!miss) return miss.error();
    if (!miss->empty()) {
      auto bytes = download_resumable(store, api, dir, *bundle);
      if (!bytes) return bytes.error();
      auto unpacked = unpack_tar(store, dir, *bytes);
      if (!unpacked) return unpacked.error();
    }
  }
  // Works out the missing set afresh, so hashes the bundle has just supplied are not requested
  // again.
  if (auto s = topup(store, api, dir, branch_id); !s) return s;
  auto gone = unused(store, branch_id);
  if (!gone) return gone.error();  // no deletion when the scan fails
  auto n = evict(store, dir, *gone);
  if (!n) return n.error();
  return ok_status();
}

}  // namespace palvo::sync::assets
