#include "palvo/bridge/offline_cache.h"

#include <algorithm>
#include <cctype>

#include "palvo/json.h"
#include "palvo/store/store.h"

namespace palvo::bridge {

namespace {

constexpr const char* kCreateTable = R"sql(
CREATE TABLE IF NOT EXISTS api_cache (
  prefix   TEXT NOT NULL,     -- user|org|branch|GET path
  query    TEXT NOT NULL,     -- the query sorted by name, as JSON pairs
  user_id  TEXT NOT NULL,     -- the scope's user
  size     INTEGER NOT NULL,  -- body length in bytes
  saved_at INTEGER NOT NULL,  -- epoch ms
  used     INTEGER NOT NULL,  -- LRU order: higher = read or saved later
  body     BLOB NOT NULL,     -- the JSON the server sent; last, so that scans of the other columns never walk a large answer's overflow pages
  PRIMARY KEY (prefix, query)
))sql";

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The path itself or anything below it.
bool at_or_under(std::string_view path, std::string_view root) {
  return path == root || (starts_with(path, root) && path.size() > root.size() && path[root.size()] == '/');
}

// Paths whose answers are derived from a wider saved answer; the derivation
// itself belongs to the HTTP client's answer cache.
bool derivable_path(std::string_view path) {
  if (path == "/staff/attendance" || path == "/staff-pool/drinks" || path == "/staff-pool/drinks/summary") {
    return true;
  }
  constexpr std::string_view root = "/reports/branches/";
  if (!starts_with(path, root)) return false;
  std::string_view rest = path.substr(root.size());
  size_t slash = rest.find('/');
  if (slash == 0 || slash == std::string_view::npos) return false;
  std::string_view tail = rest.substr(slash);
  return tail == "/sales/timeseries" || tail == "/tills";
}

CoreError store_error(const CoreError& e) {
  if (e.is_internal() && e.detail().rfind("db: ", 0) == 0) return e;
  return CoreError::internal("db: " + e.detail());
}

}  // namespace

Result<std::shared_ptr<OfflineCache>> OfflineCache::open(std::shared_ptr<store::Store> store, int64_t recent_window_ms,
                                                         int64_t budget) {
  Status created = store->with_conn([](store::Connection& c) { return c.exec(kCreateTable); });
  if (!created) return store_error(created.error());
  return std::shared_ptr<OfflineCache>(new OfflineCache(std::move(store), recent_window_ms, budget));
}

Result<std::shared_ptr<OfflineCache>> OfflineCache::in_memory(int64_t recent_window_ms) {
  auto store = store::Store::open("");
  if (!store) return store_error(store.error());
  return open(std::move(store).value(), recent_window_ms);
}

bool OfflineCache::is_keepable(const CacheRequest& request) {
  if (lower(request.method) != "get") return false;
  for (const auto& h : request.headers) {
    if (lower(h.name) == "x-palvo-export") return false;
  }
  std::string_view path = request.path;
  for (std::string_view p : {"/auth/", "/public/", "/sync/", "/realtime/", "/devices/me/"}) {
    if (starts_with(path, p)) return false;
  }
  if (path == "/users/pin-suggestion") return false;
  // Answers that carry secrets (activation codes, gateway pairing state,
  // integration credentials) never go to disk.
  if (at_or_under(path, "/devices/activation-codes") || at_or_under(path, "/whatsapp/status") ||
      at_or_under(path, "/integrations/credentials")) {
    return false;
  }
  constexpr std::string_view orgs = "/orgs/";
  constexpr std::string_view bundle = "/offline-auth-bundle";
  if (starts_with(path, orgs) && path.size() > orgs.size() + bundle.size() &&
      path.substr(path.size() - bundle.size()) == bundle) {
    std::string_view seg = path.substr(orgs.size(), path.size() - orgs.size() - bundle.size());
    if (!seg.empty() && seg.find('/') == std::string_view::npos) return false;
  }
  return true;
}

std::string OfflineCache::prefix_of(const CacheScope& scope, std::string_view path) {
  std::string out = scope.user_id;
  out += '|';
  out += scope.org_id.value_or("");
  out += '|';
  out += scope.branch_id.value_or("");
  out += "|GET ";
  out += path;
  return out;
}

std::string OfflineCache::query_key(const std::vector<ApiPair>& query) {
  std::vector<const ApiPair*> sorted;
  sorted.reserve(query.size());
  for (const auto& p : query) sorted.push_back(&p);
  std::stable_sort(sorted.begin(), sorted.end(), [](const ApiPair* a, const ApiPair* b) { return a->name < b->name; });
  std::string out = "[";
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i) out += ',';
    out += '[';
    json::write_string(out, sorted[i]->name);
    out += ',';
    json::write_string(out, sorted[i]->value);
    out += ']';
  }
  out += ']';
  return out;
}

std::optional<std::string> OfflineCache::claimed_user() const {
  std::lock_guard lock(mutex_);
  return claimed_;
}

Status OfflineCache::claim(const std::string& user_id) {
  std::lock_guard lock(mutex_);
  Status deleted = store_->with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare("DELETE FROM api_cache WHERE user_id <> ?1");
    if (!st) return st.error();
    st->bind(1, user_id);
    return st->run();
  });
  if (!deleted) return store_error(deleted.error());
  if (claimed_ != user_id) {
    claimed_ = user_id;
    recent_.clear();
    served_.clear();
  }
  return ok_status();
}

Status OfflineCache::wipe() {
  std::lock_guard lock(mutex_);
  claimed_.reset();
  recent_.clear();
  served_.clear();
  Status deleted = store_->with_conn([](store::Connection& c) { return c.exec("DELETE FROM api_cache"); });
  if (!deleted) return store_error(deleted.error());
  return ok_status();
}

void OfflineCache::forget_recent() {
  std::lock_guard lock(mutex_);
  recent_.clear();
}

Status OfflineCache::save(const CacheScope& scope, const CacheRequest& request, const std::vector<ApiPair>& headers,
                          const std::vector<uint8_t>& body, int64_t saved_at_ms) {
  if (!is_keepable(request) || body.empty() || static_cast<int64_t>(body.size()) > budget_) return ok_status();
  bool json_answer = std::any_of(headers.begin(), headers.end(), [](const ApiPair& h) {
    return lower(h.name) == "content-type" && lower(h.value).find("json") != std::string::npos;
  });
  if (!json_answer) return ok_status();

  std::lock_guard lock(mutex_);
  if (!claimed_ || *claimed_ != scope.user_id) return ok_status();
  std::string prefix = prefix_of(scope, request.path);
  std::string query = query_key(request.query);
  if (derivable_path(request.path)) {
    for (auto it = recent_.begin(); it != recent_.end();) {
      it = it->second.saved_at_ms <= saved_at_ms - window_ms_ ? recent_.erase(it) : std::next(it);
    }
    recent_[{prefix, query}] = Recent{request.query, body, saved_at_ms};
  }

  const int64_t keep_to = budget_ / 10 * 9 + (budget_ % 10) * 9 / 10;
  Status written = store_->with_tx([&](store::Connection& c) -> Status {
    auto ins = c.prepare(
        "INSERT OR REPLACE INTO api_cache (prefix, query, user_id, size, saved_at, used, body) "
        "VALUES (?1, ?2, ?3, ?4, ?5, (SELECT COALESCE(MAX(used), 0) + 1 FROM api_cache), ?6)");
    if (!ins) return ins.error();
    ins->bind(1, prefix).bind(2, query).bind(3, scope.user_id).bind(4, static_cast<int64_t>(body.size()));
    ins->bind(5, saved_at_ms).bind_blob(6, body);
    if (Status s = ins->run(); !s) return s;

    auto total_st = c.prepare("SELECT COALESCE(SUM(size), 0) FROM api_cache");
    if (!total_st) return total_st.error();
    auto row = total_st->step();
    if (!row) return row.error();
    int64_t total = total_st->as_int64(0);
    total_st->reset();
    if (total <= budget_) return ok_status();

    auto scan = c.prepare("SELECT prefix, query, size FROM api_cache ORDER BY used ASC");
    if (!scan) return scan.error();
    std::vector<std::pair<std::string, std::string>> victims;
    for (;;) {
      auto more = scan->step();
      if (!more) return more.error();
      if (!*more || total <= keep_to) break;
      std::string p = scan->as_text(0);
      std::string q = scan->as_text(1);
      if (p == prefix && q == query) continue;
      total -= scan->as_int64(2);
      victims.emplace_back(std::move(p), std::move(q));
    }
    scan->reset();
    auto del = c.prepare("DELETE FROM api_cache WHERE prefix = ?1 AND query = ?2");
    if (!del) return del.error();
    for (const auto& [p, q] : victims) {
      del->bind(1, p).bind(2, q);
      if (Status s = del->run(); !s) return s;
      del->reset();
    }
    return ok_status();
  });
  if (!written) return store_error(written.error());
  return ok_status();
}

Result<std::optional<CachedAnswer>> OfflineCache::saved(const CacheScope& scope, const CacheRequest& request,
                                                        const std::optional<std::string>&) {
  if (!is_keepable(request)) return std::optional<CachedAnswer>{};
  std::lock_guard lock(mutex_);
  std::string prefix = prefix_of(scope, request.path);
  std::string query = query_key(request.query);
  auto found = store_->with_tx([&](store::Connection& c) -> Result<std::optional<CachedAnswer>> {
    auto sel = c.prepare("SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2");
    if (!sel) return sel.error();
    sel->bind(1, prefix).bind(2, query);
    auto row = sel->step();
    if (!row) return row.error();
    if (!*row) {
      sel->reset();
      // A covering answer for a derivable range would be cut here; the cutting
      // is the HTTP client's and is not part of this build yet.
      return std::optional<CachedAnswer>{};
    }
    auto body = sel->blob(0);
    if (!body) return body.error();
    CachedAnswer answer{std::move(body).value(), sel->as_int64(1)};
    sel->reset();
    auto touch = c.prepare(
        "UPDATE api_cache SET used = (SELECT COALESCE(MAX(used), 0) + 1 FROM api_cache) "
        "WHERE prefix = ?1 AND query = ?2");
    if (!touch) return touch.error();
    touch->bind(1, prefix).bind(2, query);
    if (Status s = touch->run(); !s) return s.error();
    return std::optional<CachedAnswer>(std::move(answer));
  });
  if (!found) return store_error(found.error());
  return std::move(found).value();
}

std::optional<std::vector<uint8_t>> OfflineCache::recent(const CacheScope&, const CacheRequest& request,
                                                         int64_t now_ms, const std::optional<std::string>&) {
  if (!is_keepable(request) || !derivable_path(request.path)) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (auto it = recent_.begin(); it != recent_.end();) {
    it = it->second.saved_at_ms <= now_ms - window_ms_ ? recent_.erase(it) : std::next(it);
  }
  for (auto it = served_.begin(); it != served_.end();) {
    it = it->second <= now_ms - window_ms_ ? served_.erase(it) : std::next(it);
  }
  // Only a part cut from a wider answer is ever answered here, never the
  // identical answer; until the HTTP client's range cutting is part of this
  // build nothing can be cut, so the request goes to the service.
  return std::nullopt;
}

std::optional<ZoneOf> OfflineCache::zone_of(std::string_view path) {
  constexpr std::string_view root = "/reports/branches/";
  constexpr std::string_view tail = "/sales/timeseries";
  if (!starts_with(path, root) || path.size() <= root.size() + tail.size()) return std::nullopt;
  if (path.substr(path.size() - tail.size()) != tail) return std::nullopt;
  std::string_view seg = path.substr(root.size(), path.size() - root.size() - tail.size());
  if (seg.empty() || seg.find('/') != std::string_view::npos) return std::nullopt;
  if (seg == "00000000-0000-0000-0000-000000000000") return ZoneOf{};
  return ZoneOf{std::string(seg)};
}

}  // namespace palvo::bridge
