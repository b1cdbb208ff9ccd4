#pragma once
// The store's own tests open files that hold no record an older build kept:
// files they wrote themselves (also when a killed writer left them half made)
// and older layouts of the store's own tables. The data steps, which carry
// older records into the ledger, are the ledger's to test.

#include "palvo/store/schema.h"

namespace palvo::store::testing {

inline Status no_carry(Connection&, const schema::NoteSink&) { return ok_status(); }
inline const schema::CarryOver kStoreOwnSteps{.backfill = no_carry, .drop_read_caches = no_carry};

}  // namespace palvo::store::testing
