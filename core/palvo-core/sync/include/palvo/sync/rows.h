#pragma once
// Reading the branch's feed rows back out of sync_rows for the mirrors and
// the session's permissions. Nothing here fails towards the caller: a store
// failure reads as no rows.

#include <optional>
#include <string_view>
#include <vector>

#include "palvo/json.h"

namespace palvo::store {
class Store;
}

namespace palvo::sync {

// Which rows a reader takes: every row, or only the rows the cloud sent
// (a row a local-network peer passed on carries the position it claimed).
enum class RowSource : uint8_t { Any, CloudOnly };

// The parsed `data` of the branch's rows of one type, ascending by id; a
// text that does not parse is skipped.
std::vector<json::Value> rows_of_type(store::Store& store, std::string_view branch_id, std::string_view type,
                                      RowSource source = RowSource::Any);
// Whether the branch's last complete snapshot listed the type (whole names).
bool feed_has_type(store::Store& store, std::string_view branch_id, std::string_view type);
// Whether a complete snapshot of the branch has landed.
bool feed_complete(store::Store& store, std::string_view branch_id);
// The branch's own settings row (its id is the branch id), parsed.
std::optional<json::Value> branch_settings_row(store::Store& store, std::string_view branch_id);

}  // namespace palvo::sync
