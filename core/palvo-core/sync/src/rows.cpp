#include "palvo/sync/rows.h"

#include <string>

#include "palvo/store/store.h"

namespace palvo::sync {

namespace {

std::vector<std::string> texts(store::Store& store, std::string_view sql, std::string_view branch_id,
                               std::string_view second) {
  std::vector<std::string> out;
  auto read = store.with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare(std::string(sql));
    if (!st) return st.error();
    st->bind(1, branch_id).bind(2, second);
    while (true) {
      auto more = st->step();
      if (!more) return more.error();
      if (!*more) break;
      auto t = st->text(0);
      if (!t) return t.error();
      out.push_back(std::move(*t));
    }
    return ok_status();
  });
  if (!read) out.clear();
  return out;
}

}  // namespace

std::vector<json::Value> rows_of_type(store::Store& store, std::string_view branch_id, std::string_view type,
                                      RowSource source) {
  const char* sql = source == RowSource::CloudOnly
                        ? "SELECT data FROM sync_rows WHERE branch_id=?1 AND type=?2 AND peer_seq IS NULL ORDER BY id"
                        : "SELECT data FROM sync_rows WHERE branch_id=?1 AND type=?2 ORDER BY id";
  std::vector<json::Value> rows;
  for (const auto& text : texts(store, sql, branch_id, type)) {
    auto parsed = json::parse(text);
    if (parsed) rows.push_back(std::move(parsed.value()));
  }
  return rows;
}

bool feed_has_type(store::Store& store, std::string_view branch_id, std::string_view type) {
  auto stored = store.kv_get("sync:types:" + std::string(branch_id));
  if (!stored || !*stored) return false;
  auto parsed = json::parse(**stored);
  if (!parsed || !parsed.value().is_array()) return false;
  bool found = false;
  for (const auto& v : parsed.value().items()) {
    if (!v.is_string()) return false;  // not an array of texts
    found = found || v.text() == type;
  }
  return found;
}

bool feed_complete(store::Store& store, std::string_view branch_id) {
  auto stored = store.kv_get("sync:last_full_at:" + std::string(branch_id));
  return stored && stored->has_value();
}

std::optional<json::Value> branch_settings_row(store::Store& store, std::string_view branch_id) {
  auto found = texts(store, "SELECT data FROM sync_rows WHERE branch_id=?1 AND type='branch_settings' AND id=?2",
                     branch_id, branch_id);
  if (found.empty()) return std::nullopt;
  auto parsed = json::parse(found.front());
  if (!parsed) return std::nullopt;
  return std::move(parsed.value());
}

}  // namespace palvo::sync
