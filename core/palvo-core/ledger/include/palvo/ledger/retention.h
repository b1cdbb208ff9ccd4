#pragma once
// Keeps the ledger bounded: whole closed tills older than 30 days or beyond
// the newest 400, orphaned rows of tills that are gone once 30 days old, and
// the caches of full orders and till reports. Never removes what a queued
// command or a fresh or undelivered acknowledgement still needs.

#include <cstdint>

#include "palvo/core_error.h"
#include "palvo/store/store.h"

namespace palvo::ledger::retention {

// One run under the store lock in one transaction: everything it chose or
// nothing. Answers the rows removed; announces the ledger tables and gives
// free pages back only when something went.
Result<uint32_t> prune(store::Store& store, int64_t now_ms);

}  // namespace palvo::ledger::retention
