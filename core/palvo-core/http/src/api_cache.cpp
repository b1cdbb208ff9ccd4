#include "palvo/http/api_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "palvo/http/derive.h"
#include "palvo/json.h"
#include "palvo/text.h"

namespace palvo::http {

namespace {

constexpr std::string_view kCreate = R"sql(
CREATE TABLE IF NOT EXISTS api_cache (
  prefix   TEXT NOT NULL,     -- user|org|branch|GET path
  query    TEXT NOT NULL,     -- the query sorted by name, as JSON pairs
  user_id  TEXT NOT NULL,     -- the scope's user
  size     INTEGER NOT NULL,  -- body length in bytes
  saved_at INTEGER NOT NULL,  -- epoch ms
  used     INTEGER NOT NULL,  -- LRU order: higher = read or saved later
  body     BLOB NOT NULL,     -- the JSON the server sent; the last column, so that scans of
                              -- the other columns never walk a large answer's overflow pages
  PRIMARY KEY (prefix, query)
);
CREATE INDEX IF NOT EXISTS api_cache_used ON api_cache(used);
)sql";

constexpr std::string_view kNilId = "00000000-0000-0000-0000-000000000000";

using text::iequals_ascii;

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The path itself or anything below it.
bool at_or_under(std::string_view path, std::string_view base) {
  return path == base || (starts_with(path, base) && path.size() > base.size() && path[base.size()] == '/');
}

bool contains_json(std::string_view v) {
  return text::ascii_lower(v).find("json") != std::string::npos;
}

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// One more than the largest `used`, kept within the signed 64-bit range.
Result<int64_t> next_used(store::Connection& conn) {
  auto st = conn.prepare("SELECT COALESCE(MAX(used), 0) FROM api_cache");
  if (!st) return st.error();
  auto row = st->step();
  if (!row) return row.error();
  const int64_t top = st->as_int64(0);
  return top == std::numeric_limits<int64_t>::max() ? top : top + 1;
}

// Reads one stored answer and marks it used. Requires: the store lock held.
// A row that already is the most recently used keeps its mark: raising it
// would not change the order, and a hit then costs no write.
Result<std::optional<CachedAnswer>> read(store::Connection& conn, std::string_view prefix, std::string_view query) {
  std::optional<CachedAnswer> found;
  int64_t used = 0;
  {
    auto st = conn.prepare("SELECT body, saved_at, used FROM api_cache WHERE prefix = ?1 AND query = ?2");
    if (!st) return st.error();
    st->bind(1, prefix).bind(2, query);
    auto row = st->step();
    if (!row) return row.error();
    if (!*row) return std::optional<CachedAnswer>();
    const void* data = sqlite3_column_blob(st->raw(), 0);
    const int size = sqlite3_column_bytes(st->raw(), 0);
    found = CachedAnswer{std::string(static_cast<const char*>(data), static_cast<size_t>(size)), st->as_int64(1)};
    used = st->as_int64(2);
  }
  auto next = next_used(conn);
  if (!next) return next.error();
  if (*next - 1 == used && used != 0) return found;  // already the most recent
  auto up = conn.prepare("UPDATE api_cache SET used = ?3 WHERE prefix = ?1 AND query = ?2");
  if (!up) return up.error();
  if (auto r = up->bind(1, prefix).bind(2, query).bind(3, *next).run(); !r) return r.error();
  return found;
}

}  // namespace

Result<std::shared_ptr<ApiCache>> ApiCache::open(std::shared_ptr<store::Store> store, int64_t window_ms) {
  if (!store) return CoreError::internal("db: no store");
  {
    store::Store::Guard guard(*store);
    if (auto r = guard->exec(kCreate); !r) return r.error();
  }
  return std::shared_ptr<ApiCache>(new ApiCache(std::move(store), window_ms));
}

Result<std::shared_ptr<ApiCache>> ApiCache::in_memory(int64_t window_ms) {
  auto store = store::Store::open("");
  if (!store) return store.error();
  return open(std::move(*store), window_ms);
}

bool ApiCache::keepable(const CacheRequest& request) {
  if (!iequals_ascii(request.method, "get")) return false;
  for (const auto& h : request.headers) {
    if (iequals_ascii(h.name, "x-palvo-export")) return false;
  }
  const std::string_view path = request.path;
  // Answers that carry secrets are never written to disk.
  if (at_or_under(path, "/devices/activation-codes") || at_or_under(path, "/whatsapp/status") ||
      at_or_under(path, "/integrations/credentials") || at_or_under(path, "/users/pin-suggestion"))
    return false;
  if (path.size() <= 5) return true;
  for (std::string_view p : {"/auth/", "/public/", "/sync/", "/realtime/", "/devices/me/"}) {
    if (starts_with(path, p)) return false;
  }
  if (starts_with(path, "/orgs/")) {
    const std::string_view rest = path.substr(6);
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos && slash > 0 && rest.substr(slash + 1) == "offline-auth-bundle") return false;
  }
  return true;
}

std::string ApiCache::prefix(const CacheScope& scope, std::string_view path) {
  std::string out = scope.user_id;
  out += '|';
  out += scope.org_id.value_or("");
  out += '|';
  out += scope.branch_id.value_or("");
  out += "|GET ";
  out += path;
  return out;
}

std::string ApiCache::canonical_query(const std::vector<ApiPair>& pairs) {
  std::vector<const ApiPair*> sorted;
  sorted.reserve(pairs.size());
  for (const auto& p : pairs) sorted.push_back(&p);
  std::stable_sort(sorted.begin(), sorted.end(), [](const ApiPair* a, const ApiPair* b) { return a->name < b->name; });
  std::string out = "[";
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('[');
    json::write_string(out, sorted[i]->name);
    out.push_back(',');
    json::write_string(out, sorted[i]->value);
    out.push_back(']');
  }
  out.push_back(']');
  return out;
}

std::optional<std::vector<ApiPair>> ApiCache::parse_canonical_query(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok() || !parsed.value().is_array()) return std::nullopt;
  std::vector<ApiPair> out;
  for (const auto& item : parsed.value().items()) {
    if (!item.is_array() || item.items().size() != 2 || !item.items()[0].is_string() || !item.items()[1].is_string())
      return std::nullopt;
    out.push_back(ApiPair{item.items()[0].text(), item.items()[1].text()});
  }
  return out;
}

std::optional<ZoneOf> ApiCache::zone_branch(std::string_view path) {
  constexpr std::string_view kHead = "/reports/branches/";
  constexpr std::string_view kTail = "/sales/timeseries";
  if (!starts_with(path, kHead) || path.size() <= kHead.size() + kTail.size()) return std::nullopt;
  if (path.substr(path.size() - kTail.size()) != kTail) return std::nullopt;
  const std::string_view id = path.substr(kHead.size(), path.size() - kHead.size() - kTail.size());
  if (id.empty() || id.find('/') != std::string_view::npos) return std::nullopt;
  if (id == kNilId) return ZoneOf{std::nullopt};
  return ZoneOf{std::string(id)};
}

Status ApiCache::claim(std::string_view user) {
  MutexLock lock(mutex_);
  {
    store::Store::Guard guard(*store_);
    auto st = guard->prepare("DELETE FROM api_cache WHERE user_id <> ?1");
    if (!st) return st.error();
    if (auto r = st->bind(1, user).run(); !r) return r.error();
  }
  if (user_ != user) {
    user_ = std::string(user);
    live_.clear();
    served_.clear();
  }
  return ok_status();
}

Status ApiCache::wipe() {
  MutexLock lock(mutex_);
  user_.reset();
  live_.clear();
  served_.clear();
  store::Store::Guard guard(*store_);
  return guard->exec("DELETE FROM api_cache");
}

void ApiCache::forget_recent() {
  MutexLock lock(mutex_);
  live_.clear();
}

Status ApiCache::save(const CacheScope& scope, const CacheRequest& request, const std::vector<ApiPair>& headers,
                      std::string_view body, int64_t saved_at_ms) {
  if (!keepable(request) || body.empty() || static_cast<int64_t>(body.size()) > kBudget) return ok_status();
  const ApiPair* type = nullptr;
  for (const auto& h : headers) {
    if (iequals_ascii(h.name, "content-type")) {
      type = &h;
      break;
    }
  }
  if (type == nullptr || !contains_json(type->value)) return ok_status();
  // A body that says JSON but is not (cut short by a proxy, a portal's page)
  // must not replace a good answer.
  json::ParseOptions options;
  options.reject_duplicate_keys = false;
  options.max_depth = 512;
  if (!json::parse(body, options).ok()) return ok_status();

  MutexLock lock(mutex_);
  if (!user_ || *user_ != scope.user_id) return ok_status();
  const Key key{prefix(scope, request.path), canonical_query(request.query)};
  if (derive::deriver_for(request.path) != nullptr) {
    std::erase_if(live_, [&](const auto& e) { return saved_at_ms - e.second.saved_at >= window_; });
    live_[key] = Live{request.query, std::string(body), saved_at_ms};
  }
  store::Store::Guard guard(*store_);
  auto used = next_used(guard.conn());
  if (!used) return used.error();
  auto st = guard->prepare(
      "INSERT INTO api_cache(prefix, query, user_id, size, saved_at, used, body) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) "
      "ON CONFLICT(prefix, query) DO UPDATE SET user_id = excluded.user_id, body = excluded.body, "
      "size = excluded.size, saved_at = excluded.saved_at, used = excluded.used");
  if (!st) return st.error();
  st->bind(1, key.prefix)
      .bind(2, key.query)
      .bind(3, scope.user_id)
      .bind(4, static_cast<int64_t>(body.size()))
      .bind(5, saved_at_ms)
      .bind(6, *used)
      .bind_blob(7, bytes_of(body));
  if (auto r = st->run(); !r) return r.error();
  return evict(guard.conn(), key);
}

Status ApiCache::evict(store::Connection& conn, const Key& kept) {
  int64_t total = 0;
  {
    auto st = conn.prepare("SELECT COALESCE(SUM(size), 0) FROM api_cache");
    if (!st) return st.error();
    auto row = st->step();
    if (!row) return row.error();
    total = st->as_int64(0);
  }
  if (total <= kBudget) return ok_status();
  const int64_t target = kBudget * 9 / 10;
  std::vector<std::pair<Key, int64_t>> rows;
  {
    auto st = conn.prepare("SELECT prefix, query, size FROM api_cache ORDER BY used ASC");
    if (!st) return st.error();
    while (true) {
      auto row = st->step();
      if (!row) return row.error();
      if (!*row) break;
      rows.push_back({Key{st->as_text(0), st->as_text(1)}, st->as_int64(2)});
    }
  }
  auto del = conn.prepare("DELETE FROM api_cache WHERE prefix = ?1 AND query = ?2");
  if (!del) return del.error();
  for (const auto& [key, size] : rows) {
    if (total <= target) break;
    if (key == kept) continue;
    del->reset();
    if (auto r = del->bind(1, key.prefix).bind(2, key.query).run(); !r) return r.error();
    total -= size;
  }
  return ok_status();
}

std::optional<std::string> ApiCache::recent(const CacheScope& scope, const CacheRequest& request, int64_t now_ms,
                                            const std::optional<std::string>& zone) {
  if (!keepable(request)) return std::nullopt;
  const derive::Deriver* deriver = derive::deriver_for(request.path);
  if (deriver == nullptr) return std::nullopt;
  auto range = derive::range_of(deriver->kind, request.query);
  if (!range) return std::nullopt;

  MutexLock lock(mutex_);
  std::erase_if(live_, [&](const auto& e) { return now_ms - e.second.saved_at >= window_; });
  std::erase_if(served_, [&](const auto& e) { return now_ms - e.second >= window_; });
  const Key key{prefix(scope, request.path), canonical_query(request.query)};
  if (served_.count(key) != 0) return std::nullopt;
  const std::string source = prefix(scope, deriver->source ? *deriver->source : std::string_view(request.path));
  const derive::Want want{*range, request.query, zone};
  for (const auto& [k, live] : live_) {
    if (k.prefix != source || k == key) continue;
    if (!derive::covers(deriver->kind, live.query, want)) continue;
    if (auto body = derive::derive(*deriver, live.body, want)) {
      served_[key] = now_ms;
      return body;
    }
  }
  return std::nullopt;
}

Result<std::optional<CachedAnswer>> ApiCache::saved(const CacheScope& scope, const CacheRequest& request,
                                                    const std::optional<std::string>& zone) {
  if (!keepable(request)) return std::optional<CachedAnswer>();
  MutexLock lock(mutex_);
  store::Store::Guard guard(*store_);
  const Key key{prefix(scope, request.path), canonical_query(request.query)};
  auto exact = read(guard.conn(), key.prefix, key.query);
  if (!exact) return exact.error();
  const derive::Deriver* deriver = derive::deriver_for(request.path);
  if (deriver == nullptr) return exact;
  auto range = derive::range_of(deriver->kind, request.query);
  if (!range) return exact;

  const std::string source = prefix(scope, deriver->source ? *deriver->source : std::string_view(request.path));
  std::vector<std::pair<std::string, int64_t>> rows;
  {
    auto st = guard->prepare("SELECT query, saved_at FROM api_cache WHERE prefix = ?1 ORDER BY saved_at DESC");
    if (!st) return st.error();
    st->bind(1, source);
    while (true) {
      auto row = st->step();
      if (!row) return row.error();
      if (!*row) break;
      rows.emplace_back(st->as_text(0), st->as_int64(1));
    }
  }
  const derive::Want want{*range, request.query, zone};
  for (const auto& [query, saved_at] : rows) {
    if (source == key.prefix && query == key.query) continue;
    if (exact.value() && exact.value()->saved_at_ms >= saved_at) return exact;
    auto pairs = parse_canonical_query(query);
    if (!pairs || !derive::covers(deriver->kind, *pairs, want)) continue;
    auto stored = read(guard.conn(), source, query);
    if (!stored) return stored.error();
    if (!stored.value()) continue;
    if (auto body = derive::derive(*deriver, stored.value()->body, want))
      return std::optional<CachedAnswer>(CachedAnswer{std::move(*body), saved_at});
  }
  return exact;
}

}  // namespace palvo::http
