#pragma once
// Numbered schema steps. `PRAGMA user_version` records how many steps a file
// has taken; each step runs in its own transaction together with the version
// change, so a file's version tells exactly which steps are in it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/store/sqlite.h"

namespace palvo::store::schema {

struct Migration {
  int64_t from_version = 0;
  int64_t to_version = 0;
  bool future = false;  // the found version is newer than this build knows
};

// Receives problems that a step passed over (a legacy record it could not
// carry over) so that the store can report them; may be empty.
using NoteSink = std::function<void(std::string message)>;

Result<int64_t> user_version(Connection& conn);

// Steps 4 and 5 carry data, not schema: they move what older builds kept into
// tables whose meaning belongs to modules above the store (the offline
// ledger), so those modules hand them in. A file this build created never
// needs them; an older file that does, opened without them, is refused rather
// than stamped as carried over.
struct CarryOver {
  std::function<Status(Connection&, const NoteSink&)> backfill;          // step 4
  std::function<Status(Connection&, const NoteSink&)> drop_read_caches;  // step 5
};

// Runs the steps above the file's version. `fresh`: the file held no table
// before this open, so there is nothing older to carry over. Requires: the
// connection is not yet shared (called by Store::open only).
Result<Migration> migrate(Connection& conn, const CarryOver& carry, bool fresh, const NoteSink& notes = {});

// The step functions, each on the connection of the step's open transaction.
Status step1_sync_streams(Connection& conn);
Status step2_ledger(Connection& conn);
Status step3_order_details(Connection& conn);
Status step6_lan_authz_flags(Connection& conn);
Status step7_spot_views(Connection& conn);
Status step8_staff_drinks(Connection& conn);
Status step9_kelmo(Connection& conn);

}  // namespace palvo::store::schema
