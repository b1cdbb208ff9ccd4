#include "palvo/store/schema.h"

namespace palvo::store::schema {

namespace {
// Until the carry-over is in place, a file that still holds legacy data is not
// upgraded past step 3 (nothing is lost; the next build carries it over).
Status refuse_if_legacy(Connection& c) {
  auto st = c.prepare_uncached(
      "SELECT (SELECT COUNT(*) FROM kv WHERE substr(k,1,6)='cache:' OR substr(k,1,9)='till:rec:' "
      "OR substr(k,1,18)='sync:last_full_at:') + (SELECT COUNT(*) FROM sync_rows) + "
      "(SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight','dead'))");
  if (!st) return st.error();
  auto r = st->step();
  if (!r) return r.error();
  if (*r && st->as_int64(0) > 0) return CoreError::internal("legacy carry-over not available in this build");
  return ok_status();
}
}  // namespace

Status step4_backfill_ledger(Connection& conn, const NoteSink&) { return refuse_if_legacy(conn); }
Status step5_drop_legacy_read_caches(Connection& conn, const NoteSink&) { return refuse_if_legacy(conn); }

}  // namespace palvo::store::schema
