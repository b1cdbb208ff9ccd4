#pragma once
// Opening the local store with the ledger's carry-over: the store's data steps
// that move what older builds kept (key-value caches, till records, queued
// commands, cached till reports) into the offline ledger's rows. Whatever may
// open a file an older build wrote opens it here.

#include <memory>
#include <string>

#include "palvo/core_error.h"
#include "palvo/store/schema.h"
#include "palvo/store/store.h"

namespace palvo::ledger {

// The store's steps 4 and 5 as the ledger runs them.
store::schema::CarryOver carry_over();

// store::Store::open with carry_over().
Result<std::shared_ptr<store::Store>> open_store(const std::string& path);

}  // namespace palvo::ledger
