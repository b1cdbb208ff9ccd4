#pragma once
// The analytics chat's wire: one streamed frame read from its data text (a
// bare JSON object or an event-stream block), the stored queries of a saved
// answer and the result block rebuilt from one. Nothing here throws for bad
// service data except a wrongly typed stored query text (see stored_queries).

#include "palvo/api/ai_api.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

// The frame of one data text; none for a text that is not a frame of a known kind.
std::optional<api::ChatFrame> decode_chat_frame(std::string_view text);

// Joins the pieces of a frame that arrived split across data texts: a text
// that opens a JSON object but does not parse is held and the next one
// appended to it. A held prefix that the next text does not complete, while
// that text is a frame of its own, is dropped. At most kMaxHeld bytes are held.
class ChatFrameJoiner {
 public:
  static constexpr size_t kMaxHeld = 4 * 1024 * 1024;
  std::optional<api::ChatFrame> push(std::string_view text);
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};

struct StoredQuery {
  Json spec;  // an object; {"dataset": ""} when missing
  std::optional<std::string> title, preset_id, captured_at;
  std::optional<Json> snapshot;
};
// The stored queries of a turn's specs; a title, preset id or capture time of
// another type than text fails with std::invalid_argument.
std::vector<StoredQuery> stored_queries(const Json& specs);
std::optional<api::ResultBlock> block_from_stored(const StoredQuery& query);

}  // namespace palvo::app::reports
