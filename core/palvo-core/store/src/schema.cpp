/*
 * Brings a database file from the schema version stored in its header up to SCHEMA_VERSION, one
 * numbered step at a time. migrate() reads the version, then for each missing number opens a
 * transaction, runs that step, writes the new number and commits, so the schema and its number
 * move together. Seven steps run SQL held here; steps 4 and 5 run callbacks supplied by the
 * caller. A step may rely on tables that earlier steps, or the caller, have already created.
 */
#include "palvo/store/schema.h"

#include <string>

#include "palvo/store/store.h"

namespace palvo::store::schema {

// SQLite reports 0 for a file whose version was never set, so a new file starts at step 1. The
// statement is finalized on return, before migrate() begins its first transaction.
Result<int64_t> user_version(Connection& conn) {
  auto st = conn.prepare_uncached("PRAGMA user_version");
  if (!st) return st.error();
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return int64_t{0};
  return st->as_int64(0);
}

// Needs sync_rows to exist; Store::open creates it beforehand in its second batch. ADD COLUMN has
// no IF NOT EXISTS form, so a second run would fail on the duplicate peer_seq. The version number
// committed together with the step is what keeps it to one run.
Status step1_sync_streams(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS sync_streams (
  stream TEXT PRIMARY KEY,
  scope_key TEXT NOT NULL,
  state TEXT NOT NULL DEFAULT 'bootstrapping',
  last_ok_at INTEGER,
  last_attempt_at INTEGER,
  last_err TEXT,
  last_err_kind TEXT,
  window_from TEXT
);
ALTER TABLE sync_rows ADD COLUMN peer_seq INTEGER;
CREATE TABLE IF NOT EXISTS sync_tombstones (
  branch_id TEXT NOT NULL,
  type TEXT NOT NULL,
  id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  peer INTEGER NOT NULL DEFAULT 0,
  recorded_at INTEGER NOT NULL,
  PRIMARY KEY (branch_id, type, id)
);
CREATE TABLE IF NOT EXISTS lan_log (
  key TEXT PRIMARY KEY,
  branch_id TEXT NOT NULL,
  topic TEXT NOT NULL,
  event_type TEXT NOT NULL,
  data TEXT NOT NULL,
  replay_op TEXT,
  origin TEXT NOT NULL,
  sent_at_ms INTEGER NOT NULL,
  received_at_ms INTEGER NOT NULL,
  hash INTEGER NOT NULL,
  ver INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS lan_log_branch ON lan_log(branch_id, received_at_ms);
)sql");
}

// server_id is UNIQUE but may be NULL, and SQLite lets many NULLs coexist, so rows without a
// server id do not clash while two rows can never share one. Payments follow their order by
// cascade: deleting an order drops them and changing its okey changes theirs. That works only with
// foreign_keys=ON, which Store::open sets on the connection before it migrates.
Status step2_ledger(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS ledger_tills (
  id TEXT PRIMARY KEY,
  branch_id TEXT NOT NULL,
  teller_id TEXT NOT NULL,
  status TEXT NOT NULL,
  opening_cash INTEGER NOT NULL DEFAULT 0,
  closing_cash_system INTEGER,
  opened_at TEXT NOT NULL,
  closed_at TEXT,
  raw TEXT NOT NULL,
  srv_raw TEXT,
  srv_seq INTEGER NOT NULL DEFAULT 0,
  origin TEXT NOT NULL,
  acked INTEGER NOT NULL DEFAULT 0,
  ack_seq INTEGER,
  peer_seq INTEGER,
  complete INTEGER NOT NULL DEFAULT 0,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_tills_branch ON ledger_tills(branch_id, opened_at DESC);
CREATE TABLE IF NOT EXISTS ledger_orders (
  okey TEXT PRIMARY KEY,
  server_id TEXT UNIQUE,
  order_ref TEXT,
  branch_id TEXT NOT NULL,
  till_id TEXT NOT NULL,
  status TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  total_amount INTEGER NOT NULL DEFAULT 0,
  tip_amount INTEGER NOT NULL DEFAULT 0,
  tip_is_cash INTEGER,
  tip_payment_method TEXT,
  created_at TEXT NOT NULL,
  order_number INTEGER,
  device_code TEXT,
  raw TEXT NOT NULL,
  srv_raw TEXT,
  srv_seq INTEGER NOT NULL DEFAULT 0,
  origin TEXT NOT NULL,
  acked INTEGER NOT NULL DEFAULT 0,
  ack_seq INTEGER,
  peer_seq INTEGER,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_orders_till ON ledger_orders(till_id, created_at DESC);
CREATE INDEX IF NOT EXISTS ledger_orders_branch ON ledger_orders(branch_id, created_at DESC);
CREATE INDEX IF NOT EXISTS ledger_orders_ref ON ledger_orders(order_ref);
CREATE TABLE IF NOT EXISTS ledger_payments (
  okey TEXT NOT NULL REFERENCES ledger_orders(okey) ON DELETE CASCADE ON UPDATE CASCADE,
  idx INTEGER NOT NULL,
  method TEXT NOT NULL,
  amount INTEGER NOT NULL,
  is_cash INTEGER,
  PRIMARY KEY (okey, idx)
);
CREATE TABLE IF NOT EXISTS ledger_cash (
  ckey TEXT PRIMARY KEY,
  server_id TEXT UNIQUE,
  till_id TEXT NOT NULL,
  amount INTEGER NOT NULL,
  kind TEXT NOT NULL,
  corrects_id TEXT,
  created_at TEXT NOT NULL,
  raw TEXT NOT NULL,
  srv_raw TEXT,
  srv_seq INTEGER NOT NULL DEFAULT 0,
  origin TEXT NOT NULL,
  acked INTEGER NOT NULL DEFAULT 0,
  ack_seq INTEGER,
  peer_seq INTEGER,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_cash_till ON ledger_cash(till_id, created_at);
CREATE TABLE IF NOT EXISTS ledger_refunds (
  rkey TEXT PRIMARY KEY,
  server_id TEXT UNIQUE,
  order_id TEXT NOT NULL,
  till_id TEXT NOT NULL,
  amount INTEGER NOT NULL,
  method TEXT NOT NULL,
  is_cash INTEGER NOT NULL,
  issued_at TEXT NOT NULL,
  raw TEXT NOT NULL,
  srv_raw TEXT,
  srv_seq INTEGER NOT NULL DEFAULT 0,
  origin TEXT NOT NULL,
  acked INTEGER NOT NULL DEFAULT 0,
  ack_seq INTEGER,
  peer_seq INTEGER,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_refunds_till ON ledger_refunds(till_id);
CREATE INDEX IF NOT EXISTS ledger_refunds_order ON ledger_refunds(order_id);
)sql");
}

// Neither table has a foreign key to the ledger tables, so a row can be stored without the order
// or till it names being present.
Status step3_order_details(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS order_details (
  order_id TEXT PRIMARY KEY,
  raw TEXT NOT NULL,
  fetched_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS till_reports (
  till_id TEXT PRIMARY KEY,
  raw TEXT NOT NULL,
  fetched_at INTEGER NOT NULL
);
)sql");
}

// cell is part of the key, so one object can hold several flags, one per cell. A plain second
// INSERT for the same cell fails, even with another author or reason.
Status step6_lan_authz_flags(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS lan_authz_flags (
  branch_id TEXT NOT NULL,
  type TEXT NOT NULL,
  id TEXT NOT NULL,
  author TEXT NOT NULL,
  cell TEXT NOT NULL,
  reason TEXT NOT NULL,
  recorded_at INTEGER NOT NULL,
  PRIMARY KEY (branch_id, type, id, cell)
);
)sql");
}

// The index leads with till_id, so one till's views can be read in viewed_at order without a sort.
Status step7_spot_views(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS ledger_spot_views (
  id TEXT PRIMARY KEY,
  till_id TEXT NOT NULL,
  viewed_at TEXT NOT NULL,
  raw TEXT NOT NULL,
  origin TEXT NOT NULL,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_spot_views_till ON ledger_spot_views(till_id, viewed_at);
)sql");
}

// An insert that leaves out quantity counts as 1. A query has to fix both branch_id and
// business_date to read rows in recorded_at order from the index.
Status step8_staff_drinks(Connection& c) {
  return c.exec(R"sql(
CREATE TABLE IF NOT EXISTS ledger_staff_drinks (
  id TEXT PRIMARY KEY,
  branch_id TEXT NOT NULL,
  business_date TEXT NOT NULL,
  quantity INTEGER NOT NULL DEFAULT 1,
  recorded_at TEXT NOT NULL,
  raw TEXT NOT NULL,
  origin TEXT NOT NULL,
  local_updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_staff_drinks_day ON ledger_staff_drinks(branch_id, business_date, recorded_at);
)sql");
}

// Builds one batch of 39 statements: the kelmo_meta table, then a table and an index for each of
// the 19 names. A name added to the list later does not reach files that already passed step 9;
// those need a new step.
Status step9_kelmo(Connection& c) {
  static const char* const kTables[] = {
      "kelmo_branches", "kelmo_people",      "kelmo_work_shifts", "kelmo_roster",        "kelmo_open_shifts",
      "kelmo_holidays", "kelmo_attendance",  "kelmo_requests",    "kelmo_swaps",         "kelmo_advances",
      "kelmo_flags",    "kelmo_adjustments", "kelmo_expenses",    "kelmo_notifications", "kelmo_preview",
      "kelmo_payslips", "kelmo_periods",     "kelmo_suggestions", "kelmo_coverable",
  };
  // Fixed names only: the batch is built from the list above, never from data.
  std::string sql =
      "CREATE TABLE IF NOT EXISTS kelmo_meta (k TEXT PRIMARY KEY, data TEXT NOT NULL, fetched_at INTEGER NOT NULL);\n";
  // For kelmo_roster this appends the table and an index kelmo_roster_user on (user_id, on_date).
  // Each statement needs its closing semicolon because exec() gets the whole string at once.
  for (const char* t : kTables) {
    sql += "CREATE TABLE IF NOT EXISTS ";
    sql += t;
    sql += " (id TEXT PRIMARY KEY, user_id TEXT, branch_id TEXT, on_date TEXT, status TEXT, data TEXT NOT NULL);\n";
    sql += "CREATE INDEX IF NOT EXISTS ";
    sql += t;
    sql += "_user ON ";
    sql += t;
    sql += "(user_id, on_date);\n";
  }
  return c.exec(sql);
}

namespace {

// A supplied callback runs even on a fresh file. Without one, a fresh file passes because it holds
// no earlier data, while an older file fails; that stops migrate() with the version still at n -
// 1, so the data is not skipped silently.
Status carry_step(const std::function<Status(Connection&, const NoteSink&)>& step, bool fresh, int64_t n,
                  Connection& conn, const NoteSink& notes) {
  if (step) return step(conn, notes);
  if (fresh) return ok_status();
  return CoreError::internal("schema step " + std::to_string(n) +
                             " carries data an older build kept; open this file with its carry-over");
}

}  // namespace

// Each step commits by itself: if a file at version 2 fails in step 5, steps 3 and 4 stay and the
// next call resumes at 5. The caller must work out fresh before creating its own tables, or steps
// 4 and 5 would demand callbacks on a new file.
Result<Migration> migrate(Connection& conn, const CarryOver& carry, bool fresh, const NoteSink& notes) {
  auto v = user_version(conn);
  if (!v) return v.error();
  const int64_t from = *v;
  // A higher number means a schema this code does not know, so no step runs and nothing is
  // written.
  if (from > SCHEMA_VERSION) return Migration{from, from, true};
  if (from == SCHEMA_VERSION) return Migration{from, from, false};
  for (int64_t n = from + 1; n <= SCHEMA_VERSION; ++n) {
    // tx lives for one pass of the loop, and any return before commit() undoes the step. A
    // callback must not issue its own BEGIN, since SQLite refuses a nested one.
    auto tx = conn.begin(TxKind::Deferred);
    if (!tx) return tx.error();
    Status s = ok_status();
    switch (n) {
      case 1:
        s = step1_sync_streams(conn);
        break;
      case 2:
        s = step2_ledger(conn);
        break;
      case 3:
        s = step3_order_details(conn);
        break;
      case 4:
        s = carry_step(carry.backfill, fresh, n, conn, notes);
        break;
      case 5:
        s = carry_step(carry.drop_read_caches, fresh, n, conn, notes);
        break;
      case 6:
        s = step6_lan_authz_flags(conn);
        break;
      case 7:
        s = step7_spot_views(conn);
        break;
      case 8:
        s = step8_staff_drinks(conn);
        break;
      case 9:
        s = step9_kelmo(conn);
        break;
      // A number without a case still gets its version written below, so raising SCHEMA_VERSION
      // needs a matching case.
      default:
        break;
    }
    if (!s) return s.error();  // the guard rolls the step back
    if (auto pv = conn.exec("PRAGMA user_version = " + std::to_string(n)); !pv) return pv.error();
    if (auto c = tx->commit(); !c) return c.error();
  }
  return Migration{from, SCHEMA_VERSION, false};
}

}  // namespace palvo::store::schema
