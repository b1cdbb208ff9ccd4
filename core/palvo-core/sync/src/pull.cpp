#include "palvo/sync/pull.h"

#include <chrono>
#include <span>

#include "palvo/domain/ids.h"
#include "palvo/http/api_client.h"
#include "palvo/records/values.h"
#include "palvo/store/store.h"

namespace palvo::sync {

bool is_connectivity_failure(const CoreError& error) {
  switch (error.kind()) {
    case CoreError::Kind::Offline:
    case CoreError::Kind::Transient:
      return true;
    case CoreError::Kind::Server:
      return error.status() == 407 || error.status() == 408 || error.status() == 511;
    case CoreError::Kind::Internal:
      return error.detail().rfind("decode:", 0) == 0;
    default:
      return false;
  }
}

TypeChecksums server_checksums(const records::models::PullResponse& page) {
  TypeChecksums out;
  if (page.checksums) {
    for (const auto& [type, sum] : *page.checksums) out[type] = sum;
  }
  return out;
}

TypeChecksums local_checksums(store::Store& store, std::string_view branch_id, const std::vector<std::string>& types) {
  TypeChecksums out;
  for (const std::string& type : types) {
    if (is_ledger(type)) continue;
    auto rows = store.with_conn([&](store::Connection& c) -> Result<std::vector<SyncedRecord>> {
      auto st = c.prepare("SELECT id, seq FROM sync_rows WHERE branch_id=?1 AND type=?2");
      if (!st) return st.error();
      st->bind(1, branch_id).bind(2, type);
      std::vector<SyncedRecord> list;
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        list.push_back({st->as_text(0), st->as_int64(1)});
      }
      return list;
    });
    std::vector<SyncedRecord> list = rows ? std::move(*rows) : std::vector<SyncedRecord>{};
    records::models::TypeChecksum sum;
    sum.checksum = checksum_of(std::span<const SyncedRecord>(list));
    sum.count = static_cast<int64_t>(list.size());
    out[type] = sum;
  }
  return out;
}

std::vector<std::string> mismatched_types(const TypeChecksums& server, const TypeChecksums& local) {
  std::vector<std::string> out;
  for (const auto& [type, sum] : server) {
    if (is_ledger(type)) continue;
    auto it = local.find(type);
    if (it == local.end()) {
      if (sum.count != 0) out.push_back(type);
      continue;
    }
    if (it->second.count != sum.count || it->second.checksum != sum.checksum) out.push_back(type);
  }
  return out;
}

Result<uint32_t> purge_unconfirmed(store::Connection& c, std::string_view branch_id, int64_t bound) {
  static const std::string kHeld = " AND x.status IN ('pending','inflight','dead'))";
  struct Table {
    const char* table;
    const char* key;
    const char* entity;
    const char* scope;
  };
  static constexpr Table kTables[] = {
      {"ledger_orders", "okey", "order", "branch_id=?1"},
      {"ledger_cash", "ckey", "cash_movement", "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)"},
      {"ledger_refunds", "rkey", "refund", "till_id IN (SELECT id FROM ledger_tills WHERE branch_id=?1)"},
      {"ledger_tills", "id", "till", "branch_id=?1"},
  };
  std::vector<std::string> statements;
  statements.push_back(
      "DELETE FROM sync_rows WHERE branch_id=?1 AND seq=0 AND peer_seq IS NOT NULL AND peer_seq <= ?2 "
      "AND NOT EXISTS (SELECT 1 FROM outbox x WHERE x.entity_type=sync_rows.type AND x.entity_id=sync_rows.id" +
      kHeld);
  for (const Table& t : kTables) {
    statements.push_back(std::string("DELETE FROM ") + t.table + " WHERE " + t.scope +
                         " AND origin='peer' AND srv_seq=0 AND peer_seq <= ?2 AND NOT EXISTS (SELECT 1 FROM outbox x "
                         "WHERE x.entity_type='" +
                         t.entity + "' AND x.entity_id=" + t.table + "." + t.key + kHeld);
  }
  uint32_t total = 0;
  for (const std::string& sql : statements) {
    auto st = c.prepare(sql);
    if (!st) return st.error();
    st->bind(1, branch_id).bind(2, bound);
    if (auto s = st->run(); !s) return s.error();
    total += static_cast<uint32_t>(c.changes());
  }
  return total;
}

std::string error_kind(const CoreError& error) {
  switch (error.kind()) {
    case CoreError::Kind::Offline:
    case CoreError::Kind::Transient:
      return "offline";
    case CoreError::Kind::Unauthenticated:
      return "auth";
    case CoreError::Kind::Forbidden:
      return "forbidden";
    case CoreError::Kind::Validation:
      return "server";
    case CoreError::Kind::Server:
      switch (error.status()) {
        case 401:
          return "auth";
        case 403:
          return "forbidden";
        case 407:
        case 408:
        case 511:
          return "offline";
        case 429:
          return "throttled";
        default:
          return "server";
      }
    case CoreError::Kind::Internal:
      return error.detail().rfind("decode:", 0) == 0 ? "decode" : "server";
  }
  return "server";
}

void record_stream_outcome(store::Store& store, std::string_view stream, std::string_view scope_key,
                           const std::optional<CoreError>& error, int64_t at_ms) {
  (void)store.with_conn([&](store::Connection& c) -> Status {
    if (!error) {
      auto st = c.prepare(
          "INSERT INTO sync_streams(stream, scope_key, state, last_ok_at, last_attempt_at, last_err, last_err_kind) "
          "VALUES(?1, ?2, 'live', ?3, ?3, NULL, NULL) ON CONFLICT(stream) DO UPDATE SET state='live', "
          "last_ok_at=?3, last_attempt_at=?3, last_err=NULL, last_err_kind=NULL");
      if (!st) return st.error();
      st->bind(1, stream).bind(2, scope_key).bind(3, at_ms);
      return st->run();
    }
    auto st = c.prepare(
        "INSERT INTO sync_streams(stream, scope_key, state, last_attempt_at, last_err, last_err_kind) "
        "VALUES(?1, ?2, 'bootstrapping', ?3, ?4, ?5) ON CONFLICT(stream) DO UPDATE SET "
        "state=CASE WHEN sync_streams.last_ok_at IS NULL THEN 'bootstrapping' ELSE 'stale' END, "
        "last_attempt_at=?3, last_err=?4, last_err_kind=?5");
    if (!st) return st.error();
    st->bind(1, stream).bind(2, scope_key).bind(3, at_ms).bind(4, error->to_string()).bind(5, error_kind(*error));
    return st->run();
  });
  store.emit_changes("sync");
}

Result<std::string> Puller::post_pull(const std::string& branch_id, std::optional<int64_t> since,
                                      const std::optional<std::vector<std::string>>& types,
                                      const std::optional<SnapshotRequest>& snapshot) {
  // A branch that is not a UUID asks for nothing, not even the device's id.
  if (!records::Uuid::parse(branch_id)) return CoreError::validation("branch_id", "session branch is not a UUID");
  auto body = pull_request_body(branch_id, host_.lan_device_id(), snapshot, types);
  if (!body) return body.error();
  std::string path = "/sync/pull";
  if (since) path += "?since=" + std::to_string(*since);
  auto out = host_.api().send_json_once("POST", path, *body);
  if (auto* failure = std::get_if<http::CallFailure>(&out)) {
    // Only 400 to 599 refuses the page; any other answer (a redirect, say
    // a captive portal's) is read as the page, and fails as one that does
    // not decode.
    if (failure->status && (*failure->status < 400 || *failure->status > 599)) return std::move(failure->body);
    return std::move(failure->error);
  }
  return std::move(std::get<std::string>(out));
}

Result<uint32_t> Puller::pull(bool full) {
  const uint64_t demand = demand_.load();
  std::optional<Result<uint32_t>> outcome;
  if (!gate_.try_lock()) {
    // Another cycle runs: wait for it, and take its outcome when nobody
    // asked for a pull after this call began.
    gate_.lock();
    if (generation_ >= demand) outcome = last_.value_or(Result<uint32_t>(uint32_t{0}));
  }
  if (!outcome) {
    const uint64_t demand_now = demand_.load();
    outcome = pull_inner(full);
    generation_ = demand_now;
    last_ = *outcome;
  }
  gate_.unlock();
  if (auto branch = host_.sync_branch()) {
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    record_stream_outcome(host_.store(), "branch:" + *branch, *branch,
                          outcome->ok() ? std::nullopt : std::optional<CoreError>(outcome->error()), now);
  }
  if (outcome->ok()) {
    host_.reconcile_live();
    host_.note_connectivity(true);
  } else if (is_connectivity_failure(outcome->error())) {
    host_.note_connectivity(false);
  }
  return *outcome;
}

Result<uint32_t> Puller::pull_inner(bool full) {
  auto branch_opt = host_.sync_branch();
  if (!branch_opt) return CoreError::unauthenticated("not signed in");
  const std::string branch = *branch_opt;
  store::Store& store = host_.store();

  std::optional<int64_t> since;
  if (!full) {
    auto stored = store.kv_get("sync:next:" + branch);
    if (!stored) return stored.error();
    if (stored->has_value()) since = parse_decimal(**stored);
  }
  std::optional<records::models::SnapshotCursor> cursor;
  std::optional<SnapshotPaging> paging;
  std::optional<records::models::AssetBundleRef> bundle;
  std::optional<TypeChecksums> reference;
  uint32_t total = 0;

  std::string answer;  // kept alive with the page decoded from it
  DecodedPage decoded;
  for (int pages = 0;; ++pages) {
    if (pages >= kMaxPagesPerPull)
      return CoreError::internal("sync pull: more than " + std::to_string(kMaxPagesPerPull) + " pages");
    std::optional<SnapshotRequest> snapshot;
    if (!since) snapshot = SnapshotRequest{cursor};
    auto text = post_pull(branch, since, std::nullopt, snapshot);
    if (!text) return text.error();
    answer = std::move(*text);
    auto page = decode_pull(answer);
    if (!page) return page.error();
    decoded = std::move(*page);
    const auto& p = decoded.page;

    if (p.resync_required.value_or(false)) {
      if (!since) return CoreError::internal("sync pull: resync_required on a full snapshot");
      since.reset();
      paging.reset();
      cursor.reset();
      continue;
    }
    // Rows a queued command holds keep their local content; when they
    // cannot be read, nothing is overwritten.
    auto held = store.with_conn([&](store::Connection& c) { return protected_rows(c, branch); });
    if (!held) return held.error();
    std::optional<records::models::SnapshotCursor> next_cursor;
    if (const auto* cur = p.snapshot_cursor.get()) next_cursor = *cur;
    if (p.full && next_cursor && !paging) paging.emplace();
    auto applied = apply_page(store, branch, decoded, *held, true, paging ? &*paging : nullptr, ledger_);
    if (!applied) return applied.error();
    total += *applied;
    if (p.full) {
      if (const auto* b = p.asset_bundle.get()) bundle = *b;
      if (!reference) reference = server_checksums(p);
    }
    if (p.has_more) {
      if (p.full) {
        if (!next_cursor) return CoreError::internal("sync pull: a full page has more but no cursor");
        cursor = next_cursor;
      } else {
        since = p.next.get() != nullptr ? std::optional<int64_t>(*p.next.get()) : std::nullopt;
      }
      continue;
    }
    break;
  }

  const TypeChecksums server = decoded.page.full && reference ? *reference : server_checksums(decoded.page);
  std::vector<std::string> types;
  for (const auto& [type, sum] : server) types.push_back(type);
  const auto mismatched = mismatched_types(server, local_checksums(store, branch, types));
  if (!mismatched.empty()) {
    auto text = post_pull(branch, std::nullopt, mismatched, std::nullopt);
    if (!text) return text.error();
    auto page = decode_pull(*text);
    if (!page) return page.error();
    auto held = store.with_conn([&](store::Connection& c) { return protected_rows(c, branch); });
    if (!held) return held.error();
    auto applied = apply_page(store, branch, *page, *held, false, nullptr, ledger_);
    if (!applied) return applied.error();
    total += *applied;
    const auto still = mismatched_types(server_checksums(page->page), local_checksums(store, branch, mismatched));
    std::string names;
    for (const auto& t : mismatched) names += (names.empty() ? "" : ",") + t;
    host_.warn("sync.checksum_repair", "rebuilt " + std::to_string(mismatched.size()) + " from the server (" + names +
                                           ")" + (still.empty() ? "" : " — STILL mismatched"));
  }

  if (auto s = store.kv_put("sync:last_ok_at:" + branch, store::now_iso()); !s) return s.error();
  auto next = store.kv_get("sync:next:" + branch);
  if (!next) return next.error();
  const int64_t bound = next->has_value() ? parse_decimal(**next).value_or(0) : 0;
  auto purged =
      store.with_tx_touch({}, [&](store::Connection& c, std::vector<std::string>& touched) -> Result<uint32_t> {
        auto n = purge_unconfirmed(c, branch, bound);
        if (n && *n > 0) touched.emplace_back("*");
        return n;
      });
  if (!purged) return purged.error();
  total += *purged;
  host_.after_pull(branch, total, bundle);
  return total;
}

}  // namespace palvo::sync
