/*
 * Builds the answers the mock API gives and reads the requests its handlers receive. Refusals are
 * built in one place, as a status and an object with an error member. Query readers and permission
 * checks report trouble by throwing a MockHttpError that carries such a response, so a handler can
 * call them in a row without testing results, and the server turns the exception back into the
 * answer. Permission checks build on one another: signed in first, then capability, then branch.
 * The paging helpers use the same query readers and clamp what they read to the list.
 */
#include "palvo/app/mock/mock_request.h"

#include "palvo/app/mock/seed.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace palvo::app::mock {

// ---- MockResponse ---------------------------------------------------------------------------------------

std::string MockResponse::text() const { return utf8_lossy(body); }

MockResponse MockResponse::json(int status, const Json& value) {
  MockResponse r;
  r.status = status;
  r.body = json::write(value);
  r.headers.set("content-type", "application/json");
  return r;
}

MockResponse MockResponse::empty() {
  MockResponse r;
  r.status = 204;
  return r;
}

MockResponse MockResponse::text(const std::string& csv) {
  MockResponse r;
  r.body = csv;
  r.headers.set("content-type", "text/csv; charset=utf-8");
  return r;
}

// The data must already be serialised JSON: it is labelled as such without being parsed.
MockResponse MockResponse::bytes(std::string data) {
  MockResponse r;
  r.body = std::move(data);
  r.headers.set("content-type", "application/json");
  return r;
}

MockResponse MockResponse::error(int status, const std::string& message, const ErrorExtras& extras) {
  Json body = Json::object();
  body.add("error", message);
  // Extras that are not set are left out, so a client meets a missing member and not a null.
  if (extras.code) body.add("code", *extras.code);
  if (extras.till) body.add("till", *extras.till);
  if (extras.retry_after_seconds) body.add("retry_after_seconds", *extras.retry_after_seconds);
  if (extras.vars) body.add("vars", *extras.vars);
  return json(status, body);
}

// With a code the message is sent word for word; without one it gets a prefix, so "x" becomes "Bad
// request: x". conflict follows the same rule.
MockResponse MockResponse::bad_request(const std::string& message, const std::optional<std::string>& code) {
  if (code) {
    ErrorExtras extras;
    extras.code = code;
    return error(400, message, extras);
  }
  return error(400, "Bad request: " + message);
}

MockResponse MockResponse::forbidden(const std::string& message) { return error(403, "Forbidden: " + message); }
MockResponse MockResponse::not_found(const std::string& what) { return error(404, "Not found: " + what); }

MockResponse MockResponse::conflict(const std::string& message, const std::optional<std::string>& code) {
  if (code) {
    ErrorExtras extras;
    extras.code = code;
    return error(409, message, extras);
  }
  return error(409, "Conflict: " + message);
}

MockResponse MockResponse::unprocessable() { return error(422, "Json deserialize error: missing field"); }

MockResponse MockResponse::denied(const std::string& key, const ErrorExtras& extras) {
  return error(403, "Forbidden: You don't have permission to do this: " + capability_label(key) + " (" + key + ")",
               extras);
}

// The text is built from response because r has been moved from by then. This relies on response
// being declared before text_, as members are initialised in declaration order.
MockHttpError::MockHttpError(MockResponse r)
    : response(std::move(r)), text_("MockHttpError(" + std::to_string(response.status) + " " + response.text() + ")") {}

// ---- MockRequest -------------------------------------------------------------------------------------------

const std::string& MockRequest::param(const std::string& name) const {
  // A missing name means the template and its handler disagree. It throws invalid_argument and not
  // MockHttpError, which the server answers with a 500.
  for (const auto& [k, v] : params) {
    if (k == name) return v;
  }
  throw std::invalid_argument("No path param {" + name + "} in " + path);
}

std::optional<std::string> MockRequest::q(const std::string& name) const {
  // Only the first value of a repeated parameter counts: "?a=1&a=2" reads as "1".
  const auto* values = query.find(name);
  if (values == nullptr || values->empty()) return std::nullopt;
  return values->front();
}

std::optional<int64_t> MockRequest::q_int(const std::string& name) const {
  auto v = q(name);
  if (!v) return std::nullopt;
  std::string_view s = *v;
  // from_chars accepts a minus sign but no plus, so a leading plus is dropped by hand: "+15" gives
  // 15.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text has to be the number: "12a" stops before the end, "" has no digits, and a value
  // outside 64 bits sets ec. Each is a 400, whereas an absent parameter is just nullopt.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    fail(MockResponse::bad_request("Query deserialize error: invalid digit found in string"));
  }
  return out;
}

std::optional<bool> MockRequest::q_bool(const std::string& name) const {
  auto v = q(name);
  if (!v) return std::nullopt;
  // Other text, "TRUE" and "yes" included, reads as false and is not refused.
  return *v == "true" || *v == "1";
}

std::optional<Instant> MockRequest::q_date_time(const std::string& name) const {
  auto v = q(name);
  if (!v) return std::nullopt;
  auto t = parse_iso(*v);
  // The bound the reports' periods are sent in, a space before the offset:
  // "2025-01-01 00:00:00 +02:00".
  if (const size_t gap = v->rfind(' '); !t && gap != std::string::npos && gap >= 19 && gap + 1 < v->size() &&
                                         ((*v)[gap + 1] == '+' || (*v)[gap + 1] == '-')) {
    // In that example the space is at index 19, so the text tried again is "2025-01-01
    // 00:00:00+02:00". Asking for 19 or more keeps the space between date and time, at index 10,
    // from being taken out.
    t = parse_iso(v->substr(0, gap) + v->substr(gap + 1));
  }
  if (!t) fail(MockResponse::bad_request("Query deserialize error: input contains invalid characters"));
  return t;
}

const Json& MockRequest::json() const {
  // Static so that the returned reference stays valid. An absent body and one that is not an
  // object, such as an array, both read as an object without members.
  static const Json empty = Json::object();
  if (body && body->is_object()) return *body;
  return empty;
}

void MockRequest::refuse_body(const ApiException& error) const {
  // The reader's whole message, which names the record and the member it
  // stopped at and what it met there ("Unexpected server data at
  // CreateFloorTableRequest.label: expected a string, got Null.").
  fail(MockResponse::bad_request("Json deserialize error: " + error.message()));
}

// The pointer refers into files, so it is good only while that list stays unchanged; null means no
// part has this field name.
const ApiFilePart* MockRequest::file(const std::string& name) const {
  for (const auto& f : files) {
    if (f.field == name) return &f;
  }
  return nullptr;
}

const std::string* MockRequest::header(const char* a, const char* b) const {
  if (const auto* v = headers.find(a)) return v;
  return headers.find(b);
}

std::optional<std::string> MockRequest::org_id() const {
  if (!signed_in) return std::nullopt;
  // Only the platform persona chooses its organisation by header; for the others the header is
  // ignored.
  if (persona != Persona::platform) return persona_org_id(persona);
  if (const auto* h = header("X-Org-Id", "x-org-id")) return *h;
  if (db->default_org_id.empty()) return std::nullopt;
  return db->default_org_id;
}

std::optional<std::string> MockRequest::branch_header() const {
  if (const auto* h = header("X-Branch-Id", "x-branch-id")) return *h;
  return std::nullopt;
}

void MockRequest::require_signed_in() const {
  if (!signed_in) fail(MockResponse::error(401, "Unauthorized: sign in first"));
}

// The first failing check decides the answer: 401 without a sign-in, then 403 naming the
// capability, then 403 for the branch. Without a branch_id no branch is checked.
void MockRequest::require_cap(const std::string& key, const std::optional<std::string>& branch_id) const {
  require_signed_in();
  if (!persona_can(persona, key)) fail(MockResponse::denied(key));
  if (branch_id) require_branch(*branch_id);
}

void MockRequest::require_any_cap(const std::vector<std::string>& keys,
                                  const std::optional<std::string>& branch_id) const {
  // Without this, an empty list would reach keys.front() below, which is undefined on an empty
  // vector.
  if (keys.empty()) throw std::invalid_argument("require_any_cap needs at least one key");
  require_signed_in();
  const bool any = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return persona_can(persona, k); });
  // The refusal names just the first key, so the order of keys decides what the client reads.
  if (!any) fail(MockResponse::denied(keys.front()));
  if (branch_id) require_branch(*branch_id);
}

void MockRequest::require_branch_pin(const std::string& branch_id) const {
  require_signed_in();
  if (!persona_sees_branch(persona, branch_id)) fail(MockResponse::forbidden("Not assigned to this branch"));
}

void MockRequest::require_branch(const std::string& branch_id) const {
  require_branch_pin(branch_id);
  if (persona == Persona::platform) return;
  // Seeing every branch means every branch of the persona's own organisation.
  std::optional<std::string> branch_org;
  // The table is asked before the seed, which fills in when the table does not exist, lacks the
  // row, or the row has no org_id.
  if (db->has_table("branches")) {
    if (const Row* row = db->table("branches").find(branch_id)) branch_org = text_of(*row, "org_id");
  }
  if (!branch_org) {
    if (const auto* b = db->seed().find_branch(branch_id)) branch_org = text_of(*b, "org_id");
  }
  // A branch found in neither place has no organisation to compare and passes this check.
  if (branch_org && *branch_org != persona_org_id(persona)) fail(MockResponse::forbidden("Not assigned to this branch"));
}

void MockRequest::require_platform() const {
  require_signed_in();
  if (persona != Persona::platform) fail(MockResponse::forbidden("Super admin access required"));
}

void MockRequest::require_same_org(const std::optional<std::string>& org) const {
  require_signed_in();
  if (persona == Persona::platform) return;
  // A missing org is refused like a foreign one, so only the platform persona gets past without
  // it.
  if (!org || *org != persona_org_id(persona)) fail(MockResponse::forbidden("Access to this org is not allowed"));
}

void MockRequest::fail(MockResponse response) const { throw MockHttpError(std::move(response)); }
void MockRequest::bad_request(const std::string& message, const std::optional<std::string>& code) const {
  fail(MockResponse::bad_request(message, code));
}
void MockRequest::not_found(const std::string& what) const { fail(MockResponse::not_found(what)); }
void MockRequest::conflict(const std::string& message, const std::optional<std::string>& code) const {
  fail(MockResponse::conflict(message, code));
}
void MockRequest::unprocessable() const { fail(MockResponse::unprocessable()); }

// ---- Paging --------------------------------------------------------------------------------------------------

PageSpan page_span(int64_t total, const MockRequest& request, int64_t default_per_page, int64_t max_per_page) {
  PageSpan span;
  // A page that is not a number is a 400 from q_int, but zero and negative pages are raised to 1.
  span.page = request.q_int("page").value_or(1);
  if (span.page < 1) span.page = 1;
  span.per_page = std::clamp<int64_t>(request.q_int("per_page").value_or(default_per_page), 1, max_per_page);
  // (page - 1) * per_page saturates instead of overflowing for absurd page numbers.
  const int64_t skip = (span.page - 1) > total / span.per_page + 1 ? total : (span.page - 1) * span.per_page;
  // With total 45 and per_page 20, page 3 skips 40 and spans 40 to 45. Page 9 is beyond the last,
  // since 8 > 45 / 20 + 1 = 3, so skip becomes 45 and the span is empty.
  span.start = std::clamp<int64_t>(skip, 0, total);
  span.end = std::clamp<int64_t>(span.start + span.per_page, 0, total);
  return span;
}

namespace {
Json page_with(Json data, int64_t total, const PageSpan& span, const Json& extra) {
  Json out = Json::object();
  out.add("data", std::move(data));
  out.add("total", total);
  out.add("page", span.page);
  out.add("per_page", span.per_page);
  // Rounds up: 45 rows at 20 a page give 64 / 20 = 3 pages.
  out.add("total_pages", total == 0 ? int64_t{0} : (total + span.per_page - 1) / span.per_page);
  if (extra.is_object()) {
    for (const auto& [k, v] : extra.members()) set_member(out, k, v);
  }
  return out;
}
}  // namespace

Json page_of(const std::vector<Row*>& list, const MockRequest& request, int64_t default_per_page,
             int64_t max_per_page, const Json& extra) {
  const int64_t total = static_cast<int64_t>(list.size());
  const PageSpan span = page_span(total, request, default_per_page, max_per_page);
  Json data = Json::array();
  for (int64_t i = span.start; i < span.end; ++i) data.push(*list[static_cast<size_t>(i)]);
  return page_with(std::move(data), total, span, extra);
}

// rows must already be the page that span describes; nothing is cut here.
Json page_record(std::vector<Row> rows, int64_t total, const PageSpan& span, const Json& extra) {
  return page_with(Json(std::move(rows)), total, span, extra);
}

std::vector<Row*> slice_of(const std::vector<Row*>& list, const MockRequest& request, int64_t default_limit,
                           int64_t max_limit) {
  const int64_t length = static_cast<int64_t>(list.size());
  const int64_t limit = std::clamp<int64_t>(request.q_int("limit").value_or(default_limit), 1, max_limit);
  // Capping the offset at the length keeps both iterators inside the list: with 10 rows, offset 8
  // and limit 4 give the last two, and offset 50 gives none.
  const int64_t offset = std::clamp<int64_t>(request.q_int("offset").value_or(0), 0, length);
  const int64_t end = std::min(length, offset + limit);
  return {list.begin() + offset, list.begin() + end};
}

}  // namespace palvo::app::mock
