#include <algorithm>
#include <chrono>

#include "palvo/records/record.h"
#include "palvo/ledger/ledger.h"
#include "palvo/store/changes.h"
#include "palvo/store/store.h"
#include "palvo/sync/page.h"

namespace palvo::sync {

namespace {

using store::Connection;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t seq_of(const json::Value& row) {
  const json::Value* s = row.is_object() ? row.find("seq") : nullptr;
  if (s == nullptr || !s->is_number()) return 0;
  return s->as_i64().value_or(0);
}

std::optional<int64_t> next_of(const records::models::PullResponse& page) {
  if (const int64_t* n = page.next.get()) return *n;
  return std::nullopt;
}

// A pattern for LIKE that matches `prefix` literally (with ESCAPE '\').
std::string like_literal(std::string_view prefix) {
  std::string out;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool valid_time(const std::string& text) {
  return records::Timestamp::parse(text).has_value();
}

std::optional<std::string> stream_window(Connection& c, std::string_view branch_id, Status& status) {
  auto st = c.prepare("SELECT window_from FROM sync_streams WHERE stream=?1");
  if (!st) {
    status = st.error();
    return std::nullopt;
  }
  st->bind(1, "branch:" + std::string(branch_id));
  auto r = st->step();
  if (!r) {
    status = r.error();
    return std::nullopt;
  }
  if (!*r || st->is_null(0)) {
    st->reset();
    return std::nullopt;
  }
  std::string v = st->as_text(0);
  st->reset();
  if (!valid_time(v)) return std::nullopt;
  return v;
}

// Hands each row of the type to `step`, parsing one raw text at a time.
template <typename Step>
Status each_row(const DecodedPage& page, std::string_view type, Step&& step) {
  if (page.rows) {
    auto it = page.rows->find(std::string(type));
    if (it == page.rows->end()) return ok_status();
    for (std::string_view raw : it->second) {
      auto parsed = json::parse(raw);
      if (!parsed) return CoreError::internal("decode: " + parsed.error().to_string());
      if (auto s = step(parsed.value()); !s) return s;
    }
    return ok_status();
  }
  if (!page.page.data || !page.page.data->is_object()) return ok_status();
  const json::Value* list = page.page.data->find(type);
  if (list == nullptr || !list->is_array()) return ok_status();
  for (const json::Value& row : list->items()) {
    if (auto s = step(row); !s) return s;
  }
  return ok_status();
}

// Staff drinks are mirrored into the ledger's own table as the feed writes
// them; a drink a queued command still holds keeps its local form.
Status mirror_written(Connection& c, std::string_view type, const json::Value& row) {
  if (type != "staff_drink") return ok_status();
  const json::Value* id = row.is_object() ? row.find("id") : nullptr;
  if (id == nullptr || !id->is_string() || id->text().empty()) return ok_status();
  auto held = ledger::is_protected(c, "record_staff_drink", id->text());
  if (!held) return held.error();
  if (*held) return ok_status();
  return ledger::staff_drinks::upsert(c, row, "server");
}

Status mirror_deleted(Connection& c, std::string_view type, std::string_view id) {
  if (type != "staff_drink") return ok_status();
  auto held = ledger::is_protected(c, "record_staff_drink", id);
  if (!held) return held.error();
  if (*held) return ok_status();
  auto st = c.prepare("DELETE FROM ledger_staff_drinks WHERE id=?1 AND origin<>'local'");
  if (!st) return st.error();
  st->bind(1, id);
  return st->run();
}

Status retire_ticket_customers(Connection& c, std::string_view branch_id) {
  std::vector<std::pair<std::string, std::string>> marks;
  {
    auto st = c.prepare("SELECT k, v FROM kv WHERE k LIKE ?1 ESCAPE '\\'");
    if (!st) return st.error();
    st->bind(1, like_literal("ticket_customer:") + "%");
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      marks.emplace_back(st->as_text(0), st->as_text(1));
    }
  }
  constexpr std::string_view kPrefix = "ticket_customer:";
  for (const auto& [key, value] : marks) {
    if (key.size() < kPrefix.size() || key.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string ticket = key.substr(kPrefix.size());
    int64_t row_seq = 0;
    std::string data;
    {
      auto st = c.prepare("SELECT seq, data FROM sync_rows WHERE branch_id=?1 AND type='open_ticket' AND id=?2");
      if (!st) return st.error();
      st->bind(1, branch_id).bind(2, ticket);
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) continue;
      row_seq = st->as_int64(0);
      data = st->as_text(1);
      st->reset();
    }
    auto row = json::parse(data);
    if (!row || !row.value().is_object()) continue;
    bool retire = false;
    const json::Value* status = row.value().find("status");
    if (status != nullptr && status->is_string() && (status->text() == "settled" || status->text() == "voided")) {
      retire = true;
    } else if (row.value().find("customer_id") != nullptr) {
      auto st = c.prepare(
          "SELECT EXISTS(SELECT 1 FROM outbox WHERE (id=?1 OR id LIKE ?2 ESCAPE '\\') AND "
          "status IN ('pending','inflight','dead'))");
      if (!st) return st.error();
      const std::string id = "ticket-customer:" + ticket;
      st->bind(1, id).bind(2, like_literal(id + ":") + "%");
      auto r = st->step();
      if (!r) return r.error();
      const bool pending = *r && st->as_int64(0) != 0;
      st->reset();
      int64_t sent = 0;
      if (auto v = json::parse(value); v && v.value().is_object()) {
        if (const json::Value* s = v.value().find("sent_seq"); s != nullptr && s->is_number())
          sent = s->as_i64().value_or(0);
      }
      retire = !pending && row_seq >= sent;
    }
    if (retire) {
      auto st = c.prepare("DELETE FROM kv WHERE k=?1");
      if (!st) return st.error();
      st->bind(1, key);
      if (auto s = st->run(); !s) return s;
    }
  }
  return ok_status();
}

struct Body {
  Connection& c;
  std::string_view branch;
  const DecodedPage& page;
  const ProtectedRows& protected_set;
  bool feed_page;
  SnapshotPaging* paging;
  LedgerSink& ledger;
  LedgerContext ctx;
  std::vector<std::string> touched;
  uint32_t applied = 0;

  // Notices are de-duplicated when sent; consecutive repeats are not kept.
  void note(std::string_view type) {
    const std::string_view table = store::changes::table_for_sync_type(type);
    if (touched.empty() || touched.back() != table) touched.emplace_back(table);
  }
  bool is_protected(std::string_view type, std::string_view id) const {
    return !protected_set.empty() && protected_set.count({std::string(type), std::string(id)}) != 0;
  }

  Status incremental() {
    if (page.page.changes) {
      for (const records::models::PullChange& ch : *page.page.changes) {
        const std::string id = ch.id.to_string();
        const bool deletion = ch.op == "delete" || ch.data.is_null();
        if (auto info = ledger::table_of(ch.type)) {
          bool changed = false;
          if (!deletion) {
            auto r = ledger.upsert(c, ch.type, ch.data, ch.seq, ctx);
            if (!r) return r.error();
            changed = *r;
          } else {
            if (auto s = record_tombstone(c, branch, ch.type, id, ch.seq); !s) return s;
            std::string sql = "SELECT " + std::string(info->key_column) + " FROM " + std::string(info->table);
            sql += ch.type == "till" ? " WHERE id=?1"
                                     : " WHERE server_id=?1 OR " + std::string(info->key_column) + "=?1 LIMIT 1";
            auto st = c.prepare(sql);
            if (!st) return st.error();
            st->bind(1, id);
            auto r = st->step();
            if (!r) return r.error();
            if (*r) {
              const std::string key = st->as_text(0);
              st->reset();
              auto ok = ledger.deletable(c, ch.type, key, ctx.now_ms, ctx.feed_seq);
              if (!ok) return ok.error();
              if (*ok) {
                auto n = ledger.delete_row(c, ch.type, key);
                if (!n) return n.error();
                changed = *n > 0;
              }
            }
          }
          if (changed) {
            ++applied;
            note(ch.type);
          }
          continue;
        }
        const bool held = is_protected(ch.type, id);
        if (deletion) {
          if (auto s = record_tombstone(c, branch, ch.type, id, ch.seq); !s) return s;
          if (held) continue;
          auto st = c.prepare("DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
          if (!st) return st.error();
          st->bind(1, branch).bind(2, ch.type).bind(3, id);
          if (auto s = st->run(); !s) return s;
          const int64_t n = c.changes();
          if (auto s = mirror_deleted(c, ch.type, id); !s) return s;
          if (n > 0) {
            applied += static_cast<uint32_t>(n);
            note(ch.type);
          }
          continue;
        }
        auto r = upsert_row(c, branch, ch.type, id, ch.seq, ch.data, held);
        if (!r) return r.error();
        if (*r) {
          ++applied;
          note(ch.type);
        }
      }
    }
    if (feed_page && ctx.feed_seq) return put_kv(c, "sync:next:" + std::string(branch), std::to_string(*ctx.feed_seq));
    return ok_status();
  }

  // Deletes the type's rows that the snapshot no longer holds.
  Status sweep_rows(const std::string& type, const std::unordered_set<std::string>& present) {
    std::vector<std::string> gone;
    {
      auto st = c.prepare("SELECT id FROM sync_rows WHERE branch_id=?1 AND type=?2");
      if (!st) return st.error();
      st->bind(1, branch).bind(2, type);
      for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        std::string id = st->as_text(0);
        if (present.count(id) == 0 && !is_protected(type, id)) gone.push_back(std::move(id));
      }
    }
    for (const std::string& id : gone) {
      auto st = c.prepare("DELETE FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
      if (!st) return st.error();
      st->bind(1, branch).bind(2, type).bind(3, id);
      if (auto s = st->run(); !s) return s;
      if (auto s = mirror_deleted(c, type, id); !s) return s;
      if (ctx.feed_seq) {
        if (auto s = record_tombstone(c, branch, type, id, *ctx.feed_seq); !s) return s;
      }
      ++applied;
    }
    return ok_status();
  }

  Status snapshot() {
    std::vector<std::string> types = page.page.types.value_or(std::vector<std::string>{});
    std::stable_sort(types.begin(), types.end(), [](const std::string& a, const std::string& b) {
      return (a == "till" ? 0 : 1) < (b == "till" ? 0 : 1);
    });
    const bool last_page = !page.page.has_more;
    for (const std::string& type : types) {
      if (ledger::table_of(type)) {
        std::unordered_set<std::string> keys;
        auto s = each_row(page, type, [&](const json::Value& row) -> Status {
          if (auto key = ledger::key_of(type, row)) keys.insert(*key);
          auto r = ledger.upsert(c, type, row, seq_of(row), ctx);
          if (!r) return r.error();
          if (*r) ++applied;
          return ok_status();
        });
        if (!s) return s;
        if (paging != nullptr) {
          auto& all = paging->ledger_keys[type];
          all.insert(keys.begin(), keys.end());
          if (last_page) {
            auto removed = ledger.sweep_absent(c, branch, type, all, ctx);
            if (!removed) return removed.error();
            applied += *removed;
          }
        } else {
          auto removed = ledger.sweep_absent(c, branch, type, keys, ctx);
          if (!removed) return removed.error();
          applied += *removed;
        }
        note(type);
        continue;
      }
      std::unordered_set<std::string> ids;
      auto s = each_row(page, type, [&](const json::Value& row) -> Status {
        const json::Value* idv = row.is_object() ? row.find("id") : nullptr;
        if (idv == nullptr || !idv->is_string() || idv->text().empty()) return ok_status();
        const std::string& id = idv->text();
        auto r = upsert_row(c, branch, type, id, seq_of(row), row, is_protected(type, id));
        if (!r) return r.error();
        if (*r) ++applied;
        ids.insert(id);
        return ok_status();
      });
      if (!s) return s;
      if (type == "staff_drink") {
        note(type);
        continue;
      }
      // A row type comes whole on the page that lists it (only the ledger's
      // rows are paged), so it is swept there, against that page's rows.
      if (auto sw = sweep_rows(type, ids); !sw) return sw;
      note(type);
    }
    if (paging != nullptr) {
      for (const std::string& t : page.page.types.value_or(std::vector<std::string>{})) paging->types.insert(t);
    }
    std::vector<std::string> list;
    if (paging != nullptr) {
      list.assign(paging->types.begin(), paging->types.end());
    } else {
      list = page.page.types.value_or(std::vector<std::string>{});
    }
    bool complete = true;
    for (std::string_view t : snapshot_types()) {
      if (std::find(list.begin(), list.end(), t) == list.end()) complete = false;
    }
    if (!complete || !feed_page || (paging != nullptr && !last_page)) return ok_status();
    const std::string b(branch);
    if (ctx.feed_seq) {
      if (auto s = put_kv(c, "sync:next:" + b, std::to_string(*ctx.feed_seq)); !s) return s;
    }
    if (auto s = put_kv(c, "sync:last_full_at:" + b, store::now_iso()); !s) return s;
    json::Value arr = json::Value::array();
    for (const auto& t : list) arr.push(json::Value(t));
    if (auto s = put_kv(c, "sync:types:" + b, json::write(arr)); !s) return s;
    if (ctx.window_from) {
      auto st = c.prepare(
          "INSERT INTO sync_streams(stream, scope_key, window_from) VALUES(?1, ?2, ?3) "
          "ON CONFLICT(stream) DO UPDATE SET window_from=excluded.window_from");
      if (!st) return st.error();
      st->bind(1, "branch:" + b).bind(2, b).bind(3, *ctx.window_from);
      if (auto s = st->run(); !s) return s;
    }
    touched.emplace_back("sync");
    return ok_status();
  }
};

}  // namespace

const std::vector<std::string_view>& snapshot_types() {
  static const std::vector<std::string_view> kTypes = {
      "category",    "menu_item",       "ingredient",     "payment_method", "payment_availability",
      "discount",    "branch_settings", "device",         "teller",         "floor_section",
      "floor_table", "table_occupancy", "table_transfer", "open_ticket",    "kitchen_ticket",
      "delivery",    "booking",         "till",           "cash_movement",  "order",
      "refund"};
  return kTypes;
}

std::optional<int64_t> parse_decimal(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9') return std::nullopt;
    const int d = ch - '0';
    if (__builtin_mul_overflow(v, int64_t{10}, &v)) return std::nullopt;
    if (negative ? __builtin_sub_overflow(v, d, &v) : __builtin_add_overflow(v, d, &v)) return std::nullopt;
  }
  return v;
}

Status put_kv(Connection& c, std::string_view key, std::string_view value) {
  auto st = c.prepare(
      "INSERT INTO kv(k,v,updated_at) VALUES(?1,?2,?3) "
      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
  if (!st) return st.error();
  st->bind(1, key).bind(2, value).bind(3, store::now_iso());
  return st->run();
}

Status record_tombstone(Connection& c, std::string_view branch_id, std::string_view type, std::string_view id,
                        int64_t seq) {
  auto st = c.prepare(
      "INSERT INTO sync_tombstones(branch_id, type, id, seq, peer, recorded_at) VALUES(?1,?2,?3,?4,0,?5) "
      "ON CONFLICT(branch_id,type,id) DO UPDATE SET seq=MAX(seq, excluded.seq), peer=0, "
      "recorded_at=excluded.recorded_at");
  if (!st) return st.error();
  st->bind(1, branch_id).bind(2, type).bind(3, id).bind(4, seq).bind(5, now_ms());
  return st->run();
}

Result<bool> upsert_row(Connection& c, std::string_view branch_id, std::string_view type, std::string_view id,
                        int64_t seq, const json::Value& data, bool is_protected) {
  if (!is_protected) {
    // One statement: written unless the stored version is newer.
    auto st = c.prepare(
        "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES(?1,?2,?3,?4,?5) "
        "ON CONFLICT(branch_id,type,id) DO UPDATE SET seq=excluded.seq, data=excluded.data, peer_seq=NULL "
        "WHERE excluded.seq >= sync_rows.seq");
    if (!st) return st.error();
    st->bind(1, type).bind(2, id).bind(3, branch_id).bind(4, seq).bind(5, json::write(data));
    if (auto s = st->run(); !s) return s.error();
    if (c.changes() == 0) return false;
    if (auto m = mirror_written(c, type, data); !m) return m.error();
    return true;
  }
  std::optional<int64_t> stored;
  {
    auto st = c.prepare("SELECT seq FROM sync_rows WHERE branch_id=?1 AND type=?2 AND id=?3");
    if (!st) return st.error();
    st->bind(1, branch_id).bind(2, type).bind(3, id);
    auto r = st->step();
    if (!r) return r.error();
    if (*r) stored = st->as_int64(0);
    st->reset();
  }
  if (!stored && is_protected) return false;
  if (stored) {
    if (seq < *stored) return false;
    if (is_protected) {
      auto st = c.prepare("UPDATE sync_rows SET seq=?4 WHERE branch_id=?1 AND type=?2 AND id=?3");
      if (!st) return st.error();
      st->bind(1, branch_id).bind(2, type).bind(3, id).bind(4, seq);
      if (auto s = st->run(); !s) return s.error();
      return false;
    }
  }
  auto st = c.prepare(
      "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES(?1,?2,?3,?4,?5) "
      "ON CONFLICT(branch_id,type,id) DO UPDATE SET seq=excluded.seq, data=excluded.data, peer_seq=NULL");
  if (!st) return st.error();
  st->bind(1, type).bind(2, id).bind(3, branch_id).bind(4, seq).bind(5, json::write(data));
  if (auto s = st->run(); !s) return s.error();
  if (auto m = mirror_written(c, type, data); !m) return m.error();
  return true;
}

Result<ProtectedRows> protected_rows(Connection& c, std::string_view /*branch_id*/) {
  ProtectedRows out;
  auto st = c.prepare(
      "SELECT entity_type, entity_id FROM outbox WHERE entity_type IS NOT NULL AND entity_id IS NOT NULL "
      "AND status IN ('pending','inflight','dead')");
  if (!st) return st.error();
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    out.emplace(st->as_text(0), st->as_text(1));
  }
  return out;
}

// ---- the basic ledger sink

Result<bool> LedgerSink::upsert(Connection& c, std::string_view type, const json::Value& row, int64_t seq,
                                const LedgerContext&) {
  auto key = ledger::key_of(type, row);
  if (!key) return false;
  auto w = ledger::write_row(c, type, *key, row, ledger::LedgerSource::Feed, seq);
  if (!w) return w.error();
  return true;
}

Result<uint32_t> LedgerSink::sweep_absent(Connection&, std::string_view, std::string_view,
                                          const std::unordered_set<std::string>&, const LedgerContext&) {
  return uint32_t{0};
}

Result<bool> LedgerSink::deletable(Connection& c, std::string_view type, std::string_view key, int64_t,
                                   std::optional<int64_t>) {
  auto held = ledger::is_protected(c, type, key);
  if (!held) return held.error();
  return !*held;
}

Result<int64_t> LedgerSink::delete_row(Connection& c, std::string_view type, std::string_view key) {
  auto info = ledger::table_of(type);
  if (!info) return CoreError::internal("ledger type");
  auto st = c.prepare("DELETE FROM " + std::string(info->table) + " WHERE " + std::string(info->key_column) + "=?1");
  if (!st) return st.error();
  st->bind(1, key);
  if (auto s = st->run(); !s) return s.error();
  return c.changes();
}

Result<uint32_t> apply_page(store::Store& store, std::string_view branch_id, const DecodedPage& page,
                            const ProtectedRows& protected_set, bool feed_page, SnapshotPaging* paging,
                            LedgerSink& ledger) {
  if (store.future_schema()) return CoreError::internal("local store was written by a newer build; sync apply is off");
  std::vector<std::string> touched;
  uint32_t applied = 0;
  {
    store::Store::Guard guard(store);
    auto tx = guard->begin(store::TxKind::Deferred);
    if (!tx) return tx.error();
    Status window_status = ok_status();
    LedgerContext ctx;
    ctx.feed_seq = next_of(page.page);
    ctx.now_ms = now_ms();
    ctx.stream_window_from = stream_window(guard.conn(), branch_id, window_status);
    if (!window_status) return window_status.error();
    ctx.full_snapshot = page.page.full;
    if (page.page.full) {
      if (const auto* w = page.page.ledger_window.get(); w != nullptr && valid_time(w->from)) ctx.window_from = w->from;
    }
    Body body{guard.conn(), branch_id, page, protected_set, feed_page, paging, ledger, ctx, {}, 0};
    Status s = page.page.full ? body.snapshot() : body.incremental();
    if (!s) return s.error();  // the guard's transaction rolls back
    if (std::find(body.touched.begin(), body.touched.end(), "open_tickets") != body.touched.end()) {
      if (auto r = retire_ticket_customers(guard.conn(), branch_id); !r) return r.error();
    }
    if (auto c = tx->commit(); !c) return c.error();
    touched = std::move(body.touched);
    applied = body.applied;
  }
  store.emit_changes(touched);
  return applied;
}

}  // namespace palvo::sync
