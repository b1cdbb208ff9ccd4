/*
 * Turns the texts of a streamed chat answer into typed frames, and the stored queries of a saved
 * answer back into result blocks. A streamed text enters through the joiner, which keeps an
 * unfinished JSON object in held_ from one call to the next, so texts must be pushed to the same
 * joiner in the order they arrived; a text that is complete goes on to decode_chat_frame. For a
 * saved answer, stored_queries first brings the entries into one shape and block_from_stored then
 * rebuilds a block from an entry's snapshot.
 */
#include "talira/chat_frames.h"

#include <stdexcept>

namespace palvo::app::reports {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool known(const api::ChatFrame& f) { return !f.is_unknown(); }

// A malformed object makes from_json throw and an unknown kind parses but is turned away; both
// come out as nullopt, so callers need no handler of their own.
std::optional<api::ChatFrame> frame_of(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  try {
    api::ChatFrame f = api::ChatFrame::from_json(object);
    if (!known(f)) return std::nullopt;
    return f;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<api::ChatFrame> decode_chat_frame(std::string_view text) {
  std::string_view t = trim(text);
  std::string_view payload = t;
  // Text opening with a brace is parsed whole as bare JSON. Otherwise the lines are searched and
  // the first one starting with "data: " supplies the payload.
  if (t.empty() || t.front() != '{') {
    payload = {};
    bool found = false;
    size_t at = 0;
    // An empty text still gets one pass: substr(0) is valid at the end of a view, find gives npos,
    // and the loop ends with nothing found.
    while (at <= t.size()) {
      const size_t end = t.find('\n', at);
      std::string_view line = t.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.rfind("data: ", 0) == 0) {
        payload = line.substr(6);
        found = true;
        break;
      }
      // Without this break, npos + 1 would wrap to 0 and the search would start again from the
      // top.
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    if (!found) return std::nullopt;
  }
  auto parsed = json::parse(payload);
  if (!parsed.ok()) return std::nullopt;
  return frame_of(parsed.value());
}

std::optional<api::ChatFrame> ChatFrameJoiner::push(std::string_view text) {
  // The order of the attempts matters: first the held piece with the new text, then the new text
  // alone, and only when both fail is the longer piece kept for the next call.
  if (!held_.empty()) {
    std::string joined = held_ + std::string(text);
    auto parsed = json::parse(trim(joined));
    if (parsed.ok()) {
      held_.clear();
      return frame_of(parsed.value());
    }
    // The held piece is not completed by a text that stands on its own.
    if (json::parse(trim(text)).ok()) {
      held_.clear();
      return decode_chat_frame(text);
    }
    // The size is checked before held_ is replaced, so held_ stays within kMaxHeld; past it, the
    // held piece and the new text are both dropped.
    if (joined.size() > kMaxHeld) {
      held_.clear();
      return std::nullopt;
    }
    held_ = std::move(joined);
    return std::nullopt;
  }
  const std::string_view t = trim(text);
  if (!t.empty() && t.front() == '{' && !json::parse(t).ok()) {
    // An opening piece over the limit is not held, so the next text is read as a fresh one.
    if (t.size() <= kMaxHeld) held_ = std::string(t);
    return std::nullopt;
  }
  return decode_chat_frame(text);
}

std::vector<StoredQuery> stored_queries(const Json& specs) {
  std::vector<StoredQuery> out;
  if (!specs.is_array()) return out;
  // A missing key and a JSON null both give nullopt. The throw leaves the whole function, so one
  // wrongly typed entry means no list at all.
  const auto opt_text = [](const Json& o, const char* key) -> std::optional<std::string> {
    const Json* v = o.find(key);
    if (v == nullptr || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw std::invalid_argument(std::string("stored query ") + key + " is not text");
    return v->text();
  };
  for (const Json& e : specs.items()) {
    // Entries that are not objects are skipped, so the result can be shorter than specs and its
    // indexes need not match.
    if (!e.is_object()) continue;
    StoredQuery q;
    const Json* spec = e.find("spec");
    if (spec && spec->is_object()) {
      q.spec = *spec;
    } else {
      q.spec = Json::object();
      q.spec.add("dataset", "");
    }
    q.title = opt_text(e, "title");
    q.preset_id = opt_text(e, "preset_id");
    q.captured_at = opt_text(e, "captured_at");
    if (const Json* s = e.find("snapshot"); s && s->is_object()) q.snapshot = *s;
    out.push_back(std::move(q));
  }
  return out;
}

// Rebuilds the JSON shape that ResultBlock::from_json reads, filling what the snapshot lacks; a
// null there counts as missing. The title, preset and spec come from the stored query, the rest
// from its snapshot.
std::optional<api::ResultBlock> block_from_stored(const StoredQuery& q) {
  if (!q.snapshot) return std::nullopt;
  const Json& s = *q.snapshot;
  const auto get = [&s](const char* key) -> const Json* {
    const Json* v = s.find(key);
    return v == nullptr || v->is_null() ? nullptr : v;
  };
  Json o = Json::object();
  if (q.title) o.add("title", *q.title);
  if (q.preset_id) o.add("preset_id", *q.preset_id);
  o.add("spec", q.spec);
  o.add("columns", get("columns") ? *get("columns") : Json::array());
  const Json* rows = get("rows");
  o.add("rows", rows ? *rows : Json::array());
  if (const Json* n = get("row_count")) {
    o.add("row_count", *n);
  } else {
    // A snapshot with three rows and no row_count gets 3; one without a rows array gets 0.
    o.add("row_count", static_cast<int64_t>(rows && rows->is_array() ? rows->items().size() : 0));
  }
  const Json* truncated = get("truncated");
  o.add("truncated", truncated && truncated->is_bool() && truncated->as_bool());
  o.add("grain", get("grain") ? *get("grain") : Json("table"));
  o.add("viz", get("viz") ? *get("viz") : Json("table"));
  if (const Json* f = get("facet_by")) o.add("facet_by", *f);
  // Without a scope the block counts as covering all branches, for which talira_block_view shows
  // no branch badge.
  if (const Json* scope = get("scope")) {
    o.add("scope", *scope);
  } else {
    Json all = Json::object();
    all.add("all_branches", true);
    all.add("branches", Json::array());
    all.add("label", "");
    o.add("scope", all);
  }
  if (const Json* f = get("period_from")) o.add("period_from", *f);
  if (const Json* t = get("period_to")) o.add("period_to", *t);
  try {
    return api::ResultBlock::from_json(o);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace palvo::app::reports
