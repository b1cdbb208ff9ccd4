/*
 * Answers API requests in process from registered routes. Templates are compiled into segments at
 * registration; a request's path is split the same way, and the most literal matching route runs
 * its handler on a MockRequest. A request from send passes dispatch, which replays remembered
 * keyed writes and records reads and refusals, then plain_dispatch, which applies the switches and
 * limits, then run, which wraps the handler in a database journal. Streams go through open_stream,
 * without a journal. Subscribers hear a published event within the publish call, unless the
 * running request is to be undone.
 */
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/text_limits.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace palvo::app::mock {

namespace {
std::string upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Empty pieces are dropped, so "/a//b/" and "a/b" both give "a" and "b", and a trailing slash
// makes no difference to matching.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether `part` from `pos` on reads as the segment's literals and parameters
// from piece `i` on, each parameter taking the fewest characters (at least
// one) that let the rest match. The depth is the template's parameter count,
// whatever the request's length.
bool mixed_from(const MockServer::Segment& seg, const std::string& part, size_t i, size_t pos,
                std::vector<std::string>& values) {
  // Literal i stands before parameter i and one more closes the segment, so literals[i + 1] exists
  // wherever a parameter i does.
  const std::string& lit = seg.literals[i];
  if (part.compare(pos, lit.size(), lit) != 0) return false;
  pos += lit.size();
  if (i == seg.names.size()) return pos == part.size();
  const std::string& next = seg.literals[i + 1];
  if (i + 1 == seg.names.size()) {
    // The last parameter runs up to the closing literal.
    if (part.size() < pos + 1 + next.size() || part.compare(part.size() - next.size(), next.size(), next) != 0)
      return false;
    // For "{a}-{b}.csv" and "x-y-z.csv", a takes "x" and b takes "y-z", all that is left before
    // ".csv". Only one end is possible here, so nothing is tried in turn.
    values.push_back(part.substr(pos, part.size() - next.size() - pos));
    return true;
  }
  // Each end where the next literal fits is tried, shortest first. Two parameters with nothing
  // between them have an empty literal there, which fits at once, so the first takes one character
  // unless the rest then fails.
  for (size_t end = pos + 1; end <= part.size(); ++end) {
    if (part.compare(end, next.size(), next) != 0) continue;
    values.push_back(part.substr(pos, end - pos));
    if (mixed_from(seg, part, i + 1, end, values)) return true;
    // Takes back the value of a failed try, so that values stays lined up with names.
    values.pop_back();
  }
  return false;
}

int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Runs on captured values after the path is split, so "%2F" (2 * 16 + 15 = 47) becomes a slash
// inside a value and does not start a new segment. A "%" without two hex digits after it stays as
// it is, and so does "+".
std::string percent_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexval(s[i + 1]) >= 0 && hexval(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexval(s[i + 1]) * 16 + hexval(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Literal segments rank above mixed ones, mixed above bare parameters.
int rank(MockServer::Segment::Kind k) {
  switch (k) {
    case MockServer::Segment::Kind::literal:
      return 2;
    case MockServer::Segment::Kind::mixed:
      return 1;
    default:
      return 0;
  }
}

// The metrics query is a read sent as a POST (its question is the body).
bool is_read(const ApiRequest& request) {
  const std::string method = upper(request.method);
  return method == "GET" || (method == "POST" && request.path.rfind("/metrics/query", 0) == 0);
}

// With captured null this only tests the segment. Otherwise names and decoded values are appended,
// and only once the whole segment fits, so a failed match adds nothing. Literal segments are
// compared as sent, without decoding.
bool segment_matches(const MockServer::Segment& seg, const std::string& part,
                     std::vector<std::pair<std::string, std::string>>* captured) {
  switch (seg.kind) {
    case MockServer::Segment::Kind::literal:
      return part == seg.source;
    case MockServer::Segment::Kind::parameter:
      if (part.empty()) return false;
      if (captured) captured->emplace_back(seg.names.front(), percent_decode(part));
      return true;
    case MockServer::Segment::Kind::mixed: {
      std::vector<std::string> values;
      if (!mixed_from(seg, part, 0, 0, values)) return false;
      if (captured) {
        for (size_t i = 0; i < seg.names.size(); ++i) captured->emplace_back(seg.names[i], percent_decode(values[i]));
      }
      return true;
    }
  }
  return false;
}
}  // namespace

MockServer::MockServer(std::shared_ptr<MockDb> db, Persona as) : persona(as), db_(std::move(db)) {}

// For "/tills/{id}.csv" the second segment gets the name "id" and the literals "" and ".csv".
// There is one literal more than there are names, even when they are empty, and mixed_from relies
// on that.
MockServer::Route MockServer::compile(const std::string& method, const std::string& tmpl) {
  Route route;
  route.method = upper(method);
  route.tmpl = tmpl;
  for (const auto& part : split_path(tmpl)) {
    Segment seg;
    seg.source = part;
    // "{name}" is a parameter; an unmatched "{" (no closing brace) is literal text.
    std::string literal;
    size_t pos = 0;
    while (pos < part.size()) {
      const size_t open = part.find('{', pos);
      const size_t close = open == std::string::npos ? std::string::npos : part.find('}', open + 1);
      if (close == std::string::npos) {
        literal.append(part, pos, std::string::npos);
        break;
      }
      if (close == open + 1) {  // "{}" names nothing
        literal.append(part, pos, close + 1 - pos);
        pos = close + 1;
        continue;
      }
      literal.append(part, pos, open - pos);
      seg.literals.push_back(std::move(literal));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // literal.
      literal.clear();
      seg.names.push_back(part.substr(open + 1, close - open - 1));
      pos = close + 1;
    }
    seg.literals.push_back(std::move(literal));
    if (seg.names.empty()) {
      seg.kind = Segment::Kind::literal;
    } else if (seg.names.size() == 1 && part == "{" + seg.names.front() + "}") {
      // Here the braces are the whole segment. "{id}.csv" also has a single name but goes on to be
      // mixed, which ranks higher in best_match.
      seg.kind = Segment::Kind::parameter;
    } else {
      seg.kind = Segment::Kind::mixed;
    }
    route.segments.push_back(std::move(seg));
  }
  return route;
}

// Registering a method and template again replaces the earlier route, however it was added: a
// stream route takes the place of a plain one, and on drops the operation that on_typed had set.
// The new route goes to the end, which counts when best_match meets a tie.
void MockServer::add(Route route) {
  std::erase_if(routes_, [&](const Route& r) { return r.method == route.method && r.tmpl == route.tmpl; });
  routes_.push_back(std::move(route));
}

void MockServer::on(const std::string& method, const std::string& tmpl, MockHandler handler) {
  Route r = compile(method, tmpl);
  r.handler = std::move(handler);
  add(std::move(r));
}

void MockServer::on_typed(const std::string& operation, const std::string& method, const std::string& tmpl,
                          MockHandler handler) {
  Route r = compile(method, tmpl);
  r.handler = std::move(handler);
  r.operation = operation;
  add(std::move(r));
}

// Kept apart from routes_: these handlers are asked only after the normal answer was a 404, and
// neither handles nor routes reports them.
void MockServer::on_not_found(const std::string& method, const std::string& tmpl, MockHandler handler) {
  Route r = compile(method, tmpl);
  r.handler = std::move(handler);
  std::erase_if(not_found_, [&](const Route& o) { return o.method == r.method && o.tmpl == r.tmpl; });
  not_found_.push_back(std::move(r));
}

void MockServer::on_stream(const std::string& method, const std::string& tmpl, MockStreamHandler handler) {
  Route r = compile(method, tmpl);
  r.stream_handler = std::move(handler);
  add(std::move(r));
}

// Takes method and path from operations_, so the caller cannot mistype them. An unknown id throws
// at registration instead of leaving a handler that no request reaches.
void MockServer::on_operation(const std::string& operation_id, MockHandler handler) {
  for (const auto& op : operations_) {
    if (op.id == operation_id) {
      on(op.method, op.path, std::move(handler));
      return;
    }
  }
  throw std::invalid_argument("Unknown operationId " + operation_id);
}

// Compares template text and not what it matches: "/a/{id}" is not found by asking for "/a/{key}",
// though both accept the same paths.
bool MockServer::handles(const std::string& method, const std::string& tmpl) const {
  const std::string m = upper(method);
  return std::any_of(routes_.begin(), routes_.end(), [&](const Route& r) { return r.method == m && r.tmpl == tmpl; });
}

std::vector<std::string> MockServer::routes() const {
  std::vector<std::string> out;
  for (const auto& r : routes_) out.push_back(r.method + " " + r.tmpl);
  return out;
}

std::vector<MockServer::TypedRoute> MockServer::typed_routes() const {
  std::vector<TypedRoute> out;
  for (const auto& r : routes_) {
    if (!r.operation.empty()) out.push_back({r.method, r.tmpl, r.operation});
  }
  return out;
}

std::string MockServer::realtime_channel(const std::optional<std::string>& branch_id) {
  return branch_id ? "realtime:" + *branch_id : std::string("realtime:org");
}

// Tokens come from one counter for all channels, so unsubscribe needs the token alone and searches
// the channels for it.
uint64_t MockServer::subscribe(const std::string& channel, EventSink sink) {
  const uint64_t token = next_token_++;
  channels_[channel].push_back({token, std::move(sink)});
  return token;
}

void MockServer::unsubscribe(uint64_t token) {
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    auto& list = it->second;
    const auto before = list.size();
    std::erase_if(list, [&](const Listener& l) { return l.token == token; });
    if (list.size() != before) {
      // A channel goes with its last listener, because channel_open looks only at whether the
      // entry exists. The return must follow, as erase leaves the loop's iterator invalid.
      if (list.empty()) channels_.erase(it);
      return;
    }
  }
}

bool MockServer::channel_open(const std::string& channel) const { return channels_.count(channel) != 0; }

size_t MockServer::listener_count(const std::string& channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? 0 : it->second.size();
}

void MockServer::publish(const std::string& channel, const std::string& event_text) {
  // run sets this during a request whose changes will be rolled back, so listeners hear nothing of
  // changes that do not last.
  if (muted_) return;
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  // A listener may unsubscribe while it is told; tell the ones present now.
  const auto listeners = it->second;
  // A listener that an earlier one removes during this round is still told of this event, as the
  // loop goes over the copy.
  for (const auto& l : listeners) l.sink(event_text);
}

void MockServer::require_org_patch(const MockRequest& request, const std::string& org_id) {
  request.require_cap("org.settings.edit");
  const Json patch = request.json();
  static const char* kPlatformFields[] = {"name",
                                          "slug",
                                          "currency_code",
                                          "tax_rate",
                                          "tax_inclusive",
                                          "service_charge_rate",
                                          "service_charge_taxable",
                                          "require_table_for_orders",
                                          "receipt_footer",
                                          "is_active",
                                          "timezone",
                                          "custom_branding"};
  // max_warehouses counts as soon as it is present, whatever its value; the listed fields count
  // only when is_none does not hold for them.
  bool platform = patch.find("max_warehouses") != nullptr;
  for (const char* f : kPlatformFields) {
    if (!is_none(patch.find(f))) platform = true;
  }
  // One such field is enough to demand the platform persona for the whole patch. Without one, the
  // persona's own organisation has to be org_id.
  if (platform) {
    request.require_platform();
  } else {
    request.require_same_org(org_id);
  }
}

const MockServer::Route* MockServer::match(const std::string& method, const std::string& path,
                                           std::vector<std::pair<std::string, std::string>>* params) const {
  return best_match(routes_, method, path, params);
}

// The result points into routes, so it is good only until that list changes; null means no match.
// params is replaced on a match and left alone otherwise.
const MockServer::Route* MockServer::best_match(const std::vector<Route>& routes, const std::string& method,
                                                const std::string& path,
                                                std::vector<std::pair<std::string, std::string>>* params) {
  const std::string m = upper(method);
  const auto parts = split_path(path);
  const Route* best = nullptr;
  for (const auto& r : routes) {
    if (r.method != m || r.segments.size() != parts.size()) continue;
    bool ok = true;
    // Only tests here; values are captured once, for the winner, after the loop.
    for (size_t i = 0; i < parts.size() && ok; ++i) ok = segment_matches(r.segments[i], parts[i], nullptr);
    if (!ok) continue;
    if (best == nullptr) {
      best = &r;
      continue;
    }
    // The more literal route wins, segment by segment from the left; among
    // equals the earlier registration keeps its place.
    for (size_t i = 0; i < parts.size(); ++i) {
      // For the path "/tills/current", the template "/tills/current" beats "/tills/{id}": the
      // first segments tie at 2, then 2 beats 0. Both routes passed the size test, so index i
      // exists in each.
      const int a = rank(r.segments[i].kind), b = rank(best->segments[i].kind);
      if (a != b) {
        if (a > b) best = &r;
        break;
      }
    }
  }
  if (best != nullptr && params != nullptr) {
    params->clear();
    for (size_t i = 0; i < parts.size(); ++i) segment_matches(best->segments[i], parts[i], params);
  }
  return best;
}

// db is a plain pointer to the server's database, so the request must not outlive it. The persona
// is the one passed in, which lets a caller dispatch as someone other than the server's own
// persona. signed_in is not set here; run does that.
MockRequest MockServer::make_request(const ApiRequest& request, Persona as,
                                     std::vector<std::pair<std::string, std::string>> params) {
  MockRequest r;
  r.db = db_.get();
  r.path = request.path;
  r.params = std::move(params);
  r.query = request.query;
  r.body = request.body;
  r.files = request.files;
  r.headers = request.headers;
  r.persona = as;
  return r;
}

namespace {

// The largest a money or quantity member of a write may hold: what one stored
// value may be, so that the sums and products the reports make over them stay
// inside 64 bits (palvo/numbers.h). 0 for a member that is neither.
double largest_of(std::string_view key) {
  const auto ends = [&](std::string_view s) { return key.size() >= s.size() && key.substr(key.size() - s.size()) == s; };
  // Matched by ending, so "unit_price" counts as money through "price". Money is tried first, and
  // a key that fits both lists gets the money limit.
  for (std::string_view m : {"_piastres", "_minor", "price", "cost", "cost_per_unit", "fee", "amount", "salary",
                             "float", "opening_cash", "closing_cash_declared", "surcharge", "tip"}) {
    if (ends(m)) return static_cast<double>(palvo::numbers::kMaxFieldPiastres);
  }
  // Quantities match at either end of the key: "min_quantity" and "quantity_ordered" both count.
  for (std::string_view q : {"quantity", "qty", "pack_size", "par_min", "par_max", "seats", "party_size", "guest_count",
                             "installments", "points"}) {
    if (ends(q) || key.substr(0, q.size()) == q) return static_cast<double>(palvo::numbers::kMaxFieldQuantity);
  }
  return 0;
}

// The first money or quantity member of `v` (at any depth) beyond its largest.
std::optional<std::pair<std::string, double>> beyond_largest(const Json& v) {
  if (v.is_array()) {
    for (const Json& item : v.items())
      if (auto found = beyond_largest(item)) return found;
  }
  if (!v.is_object()) return std::nullopt;
  for (const auto& [key, member] : v.members()) {
    const double most = largest_of(key);
    if (most > 0) {
      std::optional<double> x;
      // Amounts sent as text are held to the same limit as numbers; text that gives no number is
      // not refused here.
      if (member.is_number()) x = member.as_double();
      else if (member.is_string()) x = palvo::numbers::read_real(member.text());
      // Negated so that NaN, for which each comparison is false, is refused too. fabs holds
      // negative values to the same limit.
      if (x && !(std::fabs(*x) <= most)) return std::make_pair(key, most);
    }
    // Searched whatever the key is called, so the limits also hold inside nested objects and lists
    // of them.
    if (auto found = beyond_largest(member)) return found;
  }
  return std::nullopt;
}

}  // namespace

bool MockServer::undone(const ApiRequest& request) const {
  // The session's own ("/auth/..."), not the permissions' ("/authz/..."): a
  // walk stays signed in.
  return undoing_writes_ && !is_read(request) && request.path.rfind("/auth/", 0) != 0;
}

namespace {

// A read as the failing and answered lists name it: its path and its query.
std::string read_named(const ApiRequest& request) {
  std::string named = request.path;
  // A repeated parameter gives "/orders?status=open&status=paid": the first pair is joined by "?",
  // later ones by "&". Values go in without encoding.
  char joint = '?';
  for (const auto& [name, values] : request.query) {
    for (const auto& value : values) {
      named += joint + name + "=" + value;
      joint = '&';
    }
  }
  return named;
}

}  // namespace

MockResponse MockServer::dispatch(const ApiRequest& request, Persona as) {
  MockResponse answer = [&] {
    // A write that will be undone skips the key as well: if its answer were remembered, a later
    // write meant to last would get that answer back and store nothing.
    if (!is_read(request) && !undone(request)) {
      for (const auto& [name, value] : request.headers) {
        // Header names ignore case in HTTP, hence the upper-case comparison. An empty key counts
        // as none.
        if (upper(name) == "IDEMPOTENCY-KEY" && !value.empty()) return keyed_dispatch(request, as, value);
      }
    }
    return plain_dispatch(request, as);
  }();
  // Reads stopped by failing_reads_ are noted in failed_reads_ instead, named the same way, so the
  // two lists can be compared.
  if (answer.status >= 200 && answer.status <= 299 && is_read(request)) answered_reads_.insert(read_named(request));
  if (keeping_refusals_ && answer.status == 403) {
    Refusal refusal;
    refusal.method = upper(request.method);
    std::vector<std::pair<std::string, std::string>> params;
    // Looked up again because the answer does not say which route gave it. The template makes
    // refusals for different ids read alike; the bare path is used when no route matches.
    const Route* route = match(request.method, request.path, &params);
    refusal.route = refusal.method + " " + (route != nullptr ? route->tmpl : request.path);
    // A body that is not a JSON object leaves code and message empty, but the refusal is still
    // recorded.
    if (auto parsed = json::parse(answer.body); parsed.ok() && parsed.value().is_object()) {
      refusal.code = text_of(parsed.value(), "code").value_or("");
      refusal.message = text_of(parsed.value(), "error").value_or("");
    }
    refusals_.push_back(std::move(refusal));
  }
  return answer;
}

MockResponse MockServer::keyed_dispatch(const ApiRequest& request, Persona as, const std::string& key) {
  // Filled only as far as org_id needs. The organisation, method and path are part of the scope,
  // so the same key sent for another organisation or path is a different one.
  MockRequest who;
  who.db = db_.get();
  who.headers = request.headers;
  who.persona = as;
  const std::string scope =
      who.org_id().value_or("") + "\n" + upper(request.method) + " " + request.path + "\n" + key;
  // The JSON as written, followed by each file's field, name, type and bytes: a repeat counts as
  // the same request only if all of this is equal.
  std::string body = request.body ? json::write(*request.body) : std::string();
  for (const auto& f : request.files) {
    body += "\n" + f.field + "\n" + f.file_name + "\n" + f.content_type.value_or("") + "\n" + f.bytes;
  }
  const Instant now = db_->clock.now;
  // Age goes by the database's clock, so moving that clock forward expires keys. An answer exactly
  // 24 hours old is still kept.
  std::erase_if(keyed_answers_, [&](const KeyedAnswer& k) { return now - k.at > std::chrono::hours(24); });
  for (const auto& k : keyed_answers_) {
    if (k.scope != scope) continue;
    if (k.body != body)
      return MockResponse::conflict("This request key was already used with another body", "IDEMPOTENCY_KEY_REUSED");
    MockResponse again = k.answer;
    // Set on the copy, so the stored answer stays without the header.
    again.headers.set("Idempotent-Replayed", "true");
    return again;
  }
  MockResponse answer = plain_dispatch(request, as);
  // Only successes are remembered. After a refusal the same key runs the handler again, even with
  // another body. Beyond kRememberedKeys the oldest answers go first.
  if (answer.status >= 200 && answer.status <= 299) {
    keyed_answers_.push_back({scope, std::move(body), now, answer});
    while (keyed_answers_.size() > kRememberedKeys) keyed_answers_.pop_front();
  }
  return answer;
}

MockResponse MockServer::plain_dispatch(const ApiRequest& request, Persona as) {
  // The metrics query is a read sent as a POST (its question is the body).
  const std::string method = upper(request.method);
  const bool read = is_read(request);
  if (read) {
    // Both switches go by path prefix and come before routing, so they also catch paths that have
    // no route. A path under both fails with 500, as this loop runs first.
    for (const auto& prefix : failing_reads_) {
      if (request.path.rfind(prefix, 0) == 0) {
        failed_reads_.push_back(read_named(request));
        return MockResponse::error(500, "Internal error: reads are failing");
      }
    }
    // Permission reads are exempt from the refusing switch, though the failing one above still
    // applies to them.
    if (request.path.rfind("/authz/", 0) != 0) {
      for (const auto& prefix : refused_reads_) {
        if (request.path.rfind(prefix, 0) == 0) return MockResponse::forbidden("Not assigned to this read");
      }
    }
  }
  // A money or quantity beyond what one stored value may hold is refused in
  // words before any route sees it (9e18 piastres once wrapped the sums over it).
  if (!read && request.body) {
    if (const auto too_large = beyond_largest(*request.body)) {
      ErrorExtras extras = ErrorExtras::coded("VALUE_TOO_LARGE");
      extras.vars = Json::object().add("field", too_large->first).add("max", palvo::numbers::fixed_text(too_large->second, 0));
      return MockResponse::error(422, too_large->first + " is at most " + palvo::numbers::fixed_text(too_large->second, 0),
                                 extras);
    }
  }
  std::vector<std::pair<std::string, std::string>> params;
  const Route* route = match(request.method, request.path, &params);
  // The write is noted and refused before its handler runs, so nothing changes. The prefix has no
  // closing slash and thus lets "/authz/" writes through too, unlike the one in undone.
  if (!read && holding_writes_ && request.path.rfind("/auth", 0) != 0) {
    held_writes_.push_back(method + " " + (route != nullptr ? route->tmpl : request.path));
    return MockResponse::error(409, "Writes are held");
  }
  // The length limits depend on the template, so a write without a route skips both checks and
  // goes on to its 404.
  if (!read && route != nullptr) {
    if (auto refused = over_long_text(method, route->tmpl, request.body ? &*request.body : nullptr)) return *refused;
    if (auto refused = control_characters_in(method, request.body ? &*request.body : nullptr)) return *refused;
  }
  // A stream route has no plain handler, so a request for it here is answered as if no route
  // existed.
  MockResponse answer = route != nullptr && route->handler
                            ? run(*route, request, as, std::move(params))
                            : MockResponse::not_found("No route for " + upper(request.method) + " " + request.path);
  if (answer.status != 404) return answer;
  std::vector<std::pair<std::string, std::string>> second_params;
  // The first run has closed its journal by now, so the second handler gets one of its own. Its
  // answer counts unless it is a 404 too, in which case the first one's wording is kept.
  const Route* second = best_match(not_found_, request.method, request.path, &second_params);
  if (second == nullptr) return answer;
  MockResponse other = run(*second, request, as, std::move(second_params));
  return other.status == 404 ? answer : other;
}

// Stored as template text, so tmpl has to be spelled as it was registered. is_open_to_anyone first
// resolves a path to its best route and then looks for that route's method and template.
void MockServer::open_to_anyone(const std::string& method, const std::string& tmpl) {
  open_routes_.emplace_back(upper(method), tmpl);
}

bool MockServer::is_open_to_anyone(const std::string& method, const std::string& path) const {
  const Route* route = match(method, path, nullptr);
  // A stream route is not open even if its template is listed.
  if (route == nullptr || route->stream_handler) return false;
  const std::pair<std::string, std::string> key{route->method, route->tmpl};
  return std::find(open_routes_.begin(), open_routes_.end(), key) != open_routes_.end();
}

MockResponse MockServer::dispatch_signed_out(const ApiRequest& request) {
  std::vector<std::pair<std::string, std::string>> params;
  const Route* route = match(request.method, request.path, &params);
  if (route == nullptr || !route->handler || !is_open_to_anyone(request.method, request.path))
    return MockResponse::error(401, "Unauthorized: sign in first");
  // The persona carries no rights here: with signed_in false, org_id gives nothing and the
  // require_ checks answer 401.
  return run(*route, request, persona, std::move(params), false);
}

// A journal is begun before the handler and closed through end on each of the three ways out. A
// returned answer is committed even when its status is an error, so a handler that has changed
// rows and wants that reverted must throw.
MockResponse MockServer::run(const Route& route, const ApiRequest& request, Persona as,
                             std::vector<std::pair<std::string, std::string>> params, bool signed_in) {
  MockRequest r = make_request(request, as, std::move(params));
  r.signed_in = signed_in;
  const bool undo = undone(request);
  db_->begin_journal(undo);
  muted_ = undo;
  const auto end = [&](bool keep, bool refused = false) {
    // An undone request is rolled back even after success, while its answer still goes to the
    // caller. The refused flag lets the database tell a deliberate refusal from an unexpected
    // exception.
    if (keep && !undo) db_->commit_journal();
    else db_->rollback_journal(refused && !undo);
    muted_ = false;
  };
  try {
    MockResponse answer = route.handler(r);
    end(true);
    return answer;
  } catch (const MockHttpError& e) {
    end(false, true);
    return e.response;
  } catch (const std::exception& e) {
    end(false);
    return MockResponse::error(500, std::string("Internal error: ") + e.what());
  }
}

// Opens no journal and mutes nothing, unlike run. refusal may be null, and it is written only when
// the result is nullopt.
std::optional<Stream<std::string>> MockServer::open_stream(const ApiRequest& request, Persona as,
                                                           MockResponse* refusal) {
  std::vector<std::pair<std::string, std::string>> params;
  const Route* route = match(request.method, request.path, &params);
  if (route == nullptr || !route->stream_handler) {
    if (refusal) *refusal = MockResponse::not_found("No route for " + upper(request.method) + " " + request.path);
    return std::nullopt;
  }
  // A streamed write (the chat's question, stored with its answer) is held to
  // the text rule as every other write is.
  if (!is_read(request)) {
    if (auto refused = control_characters_in(upper(request.method), request.body ? &*request.body : nullptr)) {
      if (refusal) *refusal = *refused;
      return std::nullopt;
    }
  }
  MockRequest r = make_request(request, as, std::move(params));
  // Covers only the call that opens the stream; an error raised later, while events flow, is not
  // caught here.
  try {
    return route->stream_handler(r);
  } catch (const MockHttpError& e) {
    if (refusal) *refusal = e.response;
  } catch (const std::exception& e) {
    if (refusal) *refusal = MockResponse::error(500, std::string("Internal error: ") + e.what());
  }
  return std::nullopt;
}

// The message is the body's "error" member if there is one, otherwise the body's text. The parsed
// object goes along whole as details, so extras such as vars reach the caller.
ApiException api_exception_of(const MockResponse& response) {
  std::optional<std::string> code;
  std::string message = response.text();
  std::optional<Json> details;
  auto parsed = json::parse(response.body);
  if (parsed.ok() && parsed.value().is_object()) {
    details = parsed.value();
    code = text_of(parsed.value(), "code");
    if (auto e = text_of(parsed.value(), "error")) message = *e;
  }
  return ApiException(response.status, code, message, details);
}

Future<ApiResponse> MockServer::send(const ApiRequest& request) {
  // The handler has finished before this returns, so the future is already settled. Statuses from
  // 400 up become its failure; anything lower is a normal response.
  MockResponse r = dispatch(request, persona);
  if (r.status >= 400) return Future<ApiResponse>::failed_with(api_exception_of(r));
  ApiResponse out;
  out.status = r.status;
  out.headers = r.headers;
  out.body = std::move(r.body);
  return Future<ApiResponse>::ready(std::move(out));
}

// A refusal is not thrown: the caller gets a stream with one error that then closes, and so deals
// with failures where it listens.
Stream<std::string> MockServer::stream(const ApiRequest& request) {
  MockResponse refusal;
  if (auto s = open_stream(request, persona, &refusal)) return *s;
  StreamController<std::string> failed;
  failed.add_error(std::make_exception_ptr(api_exception_of(refusal)));
  failed.close();
  return failed.stream();
}

}  // namespace palvo::app::mock
