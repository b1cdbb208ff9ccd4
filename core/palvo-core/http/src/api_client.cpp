/*
 * Sends JSON calls over HTTP with the current bearer token, renews a staff token that is near its
 * expiry or was refused as expired, and learns the server's clock from response headers. Two
 * clients, one for requests and one for streams, are built from the same identity headers and
 * rebuilt together when the staff credential changes. The JSON methods all go through send_raw,
 * which maps transport errors to CoreError and passes the headers of each response to
 * observe_clock. Device, clients, staff credential, expiry and anchor each have their own lock and
 * their getters return copies; refresh_gate_ is the lock that stays held across a network call.
 */
#include "palvo/http/api_client.h"

#include <chrono>
#include <ctime>

#include "palvo/domain/payroll.h"
#include "palvo/http/net.h"
#include "palvo/text.h"

namespace palvo::http {

namespace {

class SystemClock final : public Clock {
 public:
  int64_t wall_ms() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t mono_ms() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

std::string trim_copy(std::string_view s) { return std::string(text::trim_ascii(s)); }

// Returns the first match, ignoring ASCII case, or null. The pointer refers into the list, so it
// must not outlive the headers it was found in.
const std::string* find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (text::iequals_ascii(n, name)) return &v;
  }
  return nullptr;
}

}  // namespace

// The stamp is kept as received and parsed on each call; a stamp that does not parse gives an
// empty result, not an error.
std::optional<int64_t> StaffAnchor::server_ms() const {
  auto parts = payroll::stamp::parse_anchor(stamp);
  if (!parts) return std::nullopt;
  return parts->server_ms;
}

std::shared_ptr<const Clock> system_clock() {
  // A function-local static is initialised once even when several threads arrive together, so all
  // clients without a clock of their own share this one.
  static const auto clock = std::make_shared<SystemClock>();
  return clock;
}

// Copies valid UTF-8 unchanged and puts U+FFFD in place of each broken sequence. The bytes E2 82
// 41 give one replacement and then 'A': E2 announces two more bytes, 82 fits, 41 does not, so two
// bytes are consumed and 41 is read again as a lead byte.
std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  size_t i = 0;
  const size_t n = s.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < n) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t need = 0;
    // Range allowed for the first continuation byte; later ones may use all of 80 to BF. The
    // narrower limits below shut out overlong forms after E0 and F0, surrogates after ED, and code
    // points above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out.append(kReplacement);
      ++i;
      continue;
    }
    // After the loop k is the number of bytes that fitted, lead byte included. It is at least 1,
    // so the scan moves forward even when the first continuation byte is wrong or the input ends.
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= n) break;
      const unsigned char b = byte(i + k);
      const unsigned char l = k == 1 ? lo : 0x80;
      const unsigned char h = k == 1 ? hi : 0xBF;
      if (b < l || b > h) break;
    }
    if (k == need + 1) {
      out.append(s.substr(i, need + 1));
      i += need + 1;
    } else {
      out.append(kReplacement);  // one replacement for the longest valid prefix
      i += k;
    }
  }
  return out;
}

namespace net {

// Headers that identify the device and program on every request of a client. A device value that
// is not a valid header value is left out silently, so a bad identifier does not stop the client
// from being built.
HeaderList default_headers(const std::optional<std::string>& device, const std::optional<std::string>& client_version,
                           const std::optional<std::string>& staff_device) {
  HeaderList headers;
  if (device && is_valid_header_value(*device)) headers.emplace_back("X-Palvo-Device", *device);
  if (staff_device && is_valid_header_value(*staff_device)) headers.emplace_back("X-Staff-Device", *staff_device);
  // A version that is absent or blank after trimming falls back to the default, so the tag does
  // not end up with an empty version.
  std::string version = client_version ? trim_copy(*client_version) : std::string();
  if (version.empty()) version = std::string(kDefaultClientVersion);
  std::string tag = "pos/" + version + " (" + std::string(kPlatformTag) + ")";
  if (is_valid_header_value(tag)) headers.emplace_back("X-Palvo-Client", std::move(tag));
  return headers;
}

Result<ClientPair> build_clients(std::string_view user_agent, const std::optional<std::string>& device,
                                 const std::optional<std::string>& client_version,
                                 const std::optional<std::string>& staff_device, const NetLimits& limits) {
  ClientSettings request;
  request.default_headers = default_headers(device, client_version, staff_device);
  request.connect_timeout = limits.connect_timeout;
  request.total_timeout = limits.request_timeout;
  request.user_agent = std::string(user_agent);
  request.max_body_bytes = limits.max_body_bytes;
  // Copied before request is moved into create below. The two settings differ in their timeouts
  // alone: the stream drops the total limit to zero and uses a read timeout, since a stream may
  // rightly last longer than any single request.
  ClientSettings stream = request;
  stream.total_timeout = std::chrono::milliseconds(0);
  stream.read_timeout = limits.stream_read_timeout;
  auto r = HttpClient::create(std::move(request));
  if (!r) return CoreError::internal("http client: " + r.error().detail());
  auto s = HttpClient::create(std::move(stream));
  if (!s) return CoreError::internal("stream client: " + s.error().detail());
  return ClientPair{std::move(*r), std::move(*s)};
}

// Accepts an optional sign and decimal digits, and gives a value only when it is above zero. "+12"
// gives 12; "0", "-5", "12a" and a lone "+" give nothing.
std::optional<int64_t> parse_sync_seq(const std::string* header) {
  if (header == nullptr || !is_visible_ascii(*header)) return std::nullopt;
  const std::string t = trim_copy(*header);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    const int d = t[i] - '0';
    // Tested before multiplying, because signed overflow is undefined. With value
    // 922337203685477580 the digit 7 still passes and gives INT64_MAX, while 8 makes the limit one
    // smaller and is refused.
    if (value > (INT64_MAX - d) / 10) return std::nullopt;  // beyond the signed 64-bit range
    value = value * 10 + d;
  }
  if (negative || value <= 0) return std::nullopt;
  return value;
}

}  // namespace net

Result<std::shared_ptr<ApiClient>> ApiClient::with_device(std::string base_url,
                                                          std::shared_ptr<std::atomic<int64_t>> clock_skew,
                                                          std::optional<std::string> device,
                                                          std::optional<std::string> client_version,
                                                          NetLimits limits, std::shared_ptr<const Clock> clock) {
  // The address is checked before any client is built, so a bad one costs nothing and the error
  // names the field.
  if (auto checked = check_url(base_url, "base_url"); !checked) return checked.error();
  // Must run before device and client_version are moved into the object below. There is no staff
  // credential yet; set_staff_device adds it later and rebuilds the clients.
  auto pair = net::build_clients(kUserAgent, device, client_version, std::nullopt, limits);
  if (!pair) return pair.error();
  std::shared_ptr<ApiClient> client(new ApiClient());
  client->base_url_ = std::move(base_url);
  client->user_agent_ = std::string(kUserAgent);
  client->client_version_ = std::move(client_version);
  client->limits_ = limits;
  client->clock_ = clock ? std::move(clock) : system_clock();
  // A counter given by the caller is shared with it, so corrections stored by observe_clock show
  // up on both sides. Without one the client makes its own, which keeps the pointer non-null for
  // observe_clock.
  client->clock_skew_ = clock_skew ? std::move(clock_skew) : std::make_shared<std::atomic<int64_t>>(0);
  // Not shared with anyone yet, but the fields are written as everywhere else.
  {
    WriterLock lock(client->device_mutex_);
    client->device_ = std::move(device);
  }
  {
    WriterLock lock(client->request_mutex_);
    client->request_ = std::move(pair->request);
  }
  {
    WriterLock lock(client->stream_mutex_);
    client->stream_ = std::move(pair->stream);
  }
  return client;
}

std::optional<std::string> ApiClient::device() const {
  ReaderLock lock(device_mutex_);
  return device_;
}

// Handing out a shared_ptr lets a call already under way keep its client alive while
// rebuild_clients puts another in its place.
std::shared_ptr<HttpClient> ApiClient::request_client() const {
  ReaderLock lock(request_mutex_);
  return request_;
}

std::shared_ptr<HttpClient> ApiClient::stream_client() const {
  ReaderLock lock(stream_mutex_);
  return stream_;
}

RealtimeClient ApiClient::realtime_client() const { return RealtimeClient{base_url_, stream_client(), bearer_}; }

// Both clients are built before either lock is taken, so a failed build leaves the old pair in use
// and readers wait for no more than a pointer swap.
Status ApiClient::rebuild_clients() {
  const auto dev = device();
  const auto staff = staff_device();
  auto pair = net::build_clients(user_agent_, dev, client_version_, staff, limits_);
  if (!pair) return pair.error();
  {
    WriterLock lock(request_mutex_);
    request_ = std::move(pair->request);
  }
  {
    WriterLock lock(stream_mutex_);
    stream_ = std::move(pair->stream);
  }
  return ok_status();
}

Status ApiClient::set_staff_device(std::optional<std::string> credential) {
  {
    // Stored first, and the lock released, because rebuild_clients reads the credential back
    // through staff_device() and takes the same lock.
    WriterLock lock(staff_device_mutex_);
    staff_device_ = std::move(credential);
  }
  return rebuild_clients();
}

std::optional<std::string> ApiClient::staff_device() const {
  ReaderLock lock(staff_device_mutex_);
  return staff_device_;
}

// Without an expiry staff_token_due answers false, so renewal then waits until the service refuses
// the token as expired.
void ApiClient::set_staff_expiry(const std::optional<std::string>& expires_at) {
  std::optional<int64_t> ms;
  if (expires_at) ms = net::parse_rfc3339_ms(*expires_at);
  WriterLock lock(staff_expiry_mutex_);
  staff_expiry_ = ms;
}

std::optional<int64_t> ApiClient::staff_expiry() const {
  ReaderLock lock(staff_expiry_mutex_);
  return staff_expiry_;
}

// Staff mode follows from holding the credential, not from holding a bearer token, so it stays
// true while the token is missing or expired.
bool ApiClient::is_staff() const { return staff_device().has_value(); }

bool ApiClient::staff_token_due() const {
  if (!is_staff()) return false;
  const auto expiry = staff_expiry();
  if (!expiry) return false;
  // Due one minute ahead, so a token does not run out while a call is on its way. With an expiry
  // of 1,000,000 ms the answer turns true at a wall time of 940,000 ms.
  return clock_->wall_ms() + 60000 >= *expiry;
}

// The two headers are handled independently: an unusable stamp keeps the previous anchor but still
// lets Date correct the skew, and an unusable Date keeps the previous skew.
void ApiClient::observe_clock(const HeaderList& headers) {
  if (const std::string* stamp = find_header(headers, "x-kelmo-time");
      stamp != nullptr && !stamp->empty() && net::is_visible_ascii(*stamp)) {
    // Both clocks are read at arrival and stored beside the stamp, which ties the server's time to
    // local monotonic and wall time.
    StaffAnchor anchor{*stamp, clock_->mono_ms(), clock_->wall_ms()};
    WriterLock lock(anchor_mutex_);
    staff_anchor_ = std::move(anchor);
  }
  const std::string* date = find_header(headers, "date");
  if (date == nullptr || !net::is_visible_ascii(*date)) return;
  const auto server = net::parse_http_date(*date);
  if (!server) return;
  const int64_t wall = clock_->wall_ms();
  // Whole local seconds, the fraction dropped (floor, also before 1970).
  const int64_t local = wall >= 0 ? wall / 1000 : -((-wall + 999) / 1000);
  int64_t diff = 0;
  // The subtraction can overflow only when the two values have opposite signs, so comparing them
  // tells which end of the range to use before clamping.
  if (__builtin_sub_overflow(*server, local, &diff)) diff = *server > local ? INT64_MAX : INT64_MIN;
  clock_skew_->store(net::clamp_skew(diff));
}

std::optional<StaffAnchor> ApiClient::staff_anchor() const {
  ReaderLock lock(anchor_mutex_);
  return staff_anchor_;
}

ApiConfiguration ApiClient::config() const {
  return ApiConfiguration{base_url_, user_agent_, request_client(), bearer()};
}

std::variant<HttpResponse, CoreError> ApiClient::send_raw(const HttpRequest& request) {
  auto client = request_client();
  auto outcome = client->send(request);
  if (auto* err = std::get_if<TransportError>(&outcome)) return net::classify_transport_error(*err);
  auto& response = std::get<HttpResponse>(outcome);
  // Runs for every status, since a refusal carries the server's time as well as a success does.
  observe_clock(response.headers);
  return std::move(response);
}

// One attempt, with no token renewal. A failure without a status means that no response arrived;
// one with a status also carries the response text.
TextOutcome ApiClient::send_json_once(std::string_view method, std::string_view path,
                                      const std::optional<json::Value>& body) {
  HttpRequest request;
  request.method = std::string(method);
  request.url = base_url_ + std::string(path);
  if (body) {
    request.body_kind = HttpRequest::BodyKind::Bytes;
    request.body = json::write(*body);
    request.headers.emplace_back("Content-Type", "application/json");
  }
  if (auto token = bearer()) request.headers.emplace_back("Authorization", "Bearer " + *token);
  auto sent = send_raw(request);
  if (auto* err = std::get_if<CoreError>(&sent)) return CallFailure{std::move(*err), std::nullopt, {}};
  auto& response = std::get<HttpResponse>(sent);
  std::string text = utf8_lossy(response.body);
  if (response.status >= 200 && response.status <= 299) return text;
  // The error is made before text is moved into the failure on the next line; the other order
  // would read a moved-from string.
  CoreError error = net::status_to_error(response.status, text);
  return CallFailure{std::move(error), response.status, std::move(text)};
}

// Sends at most twice. The second attempt happens only for a staff session whose first answer was
// TOKEN_EXPIRED, and its outcome is returned whatever it is.
TextOutcome ApiClient::send_json_raw(std::string_view method, std::string_view path,
                                     const std::optional<json::Value>& body) {
  if (staff_token_due()) {
    Status renewed = refresh_staff(bearer());
    // Other renewal errors do not stop the call: the token may have up to a minute left, so it is
    // still worth trying.
    if (!renewed && renewed.error().is_unauthenticated()) return CallFailure{renewed.error(), std::nullopt, {}};
  }
  // Noted before sending, so that refresh_staff can tell whether another caller has replaced this
  // token in the meantime.
  const auto used = bearer();
  TextOutcome first = send_json_once(method, path, body);
  auto* failure = std::get_if<CallFailure>(&first);
  if (failure == nullptr || !failure->error.is_unauthenticated() || failure->error.detail() != "TOKEN_EXPIRED" ||
      !is_staff()) {
    return first;
  }
  if (Status renewed = refresh_staff(used); !renewed) return CallFailure{renewed.error(), std::nullopt, {}};
  return send_json_once(method, path, body);
}

// Single attempt like send_json_once, but it also returns the status and the sync sequence number
// from the response. A missing or unusable number leaves seq empty and does not turn a success
// into a failure.
SeqOutcome ApiClient::post_json_seq_raw(std::string_view path, const json::Value& body, const HeaderList& extra) {
  HttpRequest request;
  request.method = "POST";
  request.url = base_url_ + std::string(path);
  request.body_kind = HttpRequest::BodyKind::Bytes;
  request.body = json::write(body);
  request.headers.emplace_back("Content-Type", "application/json");
  if (auto token = bearer()) request.headers.emplace_back("Authorization", "Bearer " + *token);
  for (const auto& h : extra) {
    if (net::is_valid_header_value(h.second)) request.headers.push_back(h);
  }
  auto sent = send_raw(request);
  if (auto* err = std::get_if<CoreError>(&sent)) return CallFailure{std::move(*err), std::nullopt, {}};
  auto& response = std::get<HttpResponse>(sent);
  const auto seq = net::parse_sync_seq(response.header("x-palvo-sync-seq"));
  std::string text = utf8_lossy(response.body);
  if (response.status >= 200 && response.status <= 299) return SeqAnswer{response.status, std::move(text), seq};
  CoreError error = net::status_to_error(response.status, text);
  return CallFailure{std::move(error), response.status, std::move(text)};
}

// Renews the token at most once for callers that fail together. Two calls are refused with token
// A; the first obtains B, and the second then enters the gate with seen A and held B, so it
// returns at once unless B is itself due. When seen equals held, including both being empty, the
// renewal goes ahead.
Status ApiClient::refresh_staff(const std::optional<std::string>& seen) {
  MutexLock gate(refresh_gate_);
  const auto held = bearer();
  bool needed = true;
  if (held && seen != held) needed = staff_token_due();  // renewed meanwhile by another caller
  if (!held && seen) needed = staff_token_due();
  if (!needed) return ok_status();

  HttpRequest request;
  request.method = "POST";
  request.url = base_url_ + "/auth/staff/refresh";
  // No Authorization: the staff credential in X-Staff-Device identifies the session.
  auto sent = send_raw(request);
  if (auto* err = std::get_if<CoreError>(&sent)) return std::move(*err);
  auto& response = std::get<HttpResponse>(sent);
  const std::string text = utf8_lossy(response.body);
  if (response.status < 200 || response.status > 299) return net::status_to_error(response.status, text);
  auto parsed = json::parse(text);
  const json::Value* token = parsed.ok() ? parsed.value().find("token") : nullptr;
  // Reported as transient, not as a refused session, so an odd reply does not read as a sign-out.
  // The token is null whenever parsing failed, which is what makes reading parsed.value() further
  // down valid.
  if (token == nullptr || !token->is_string()) return CoreError::transient("refresh: no token");
  set_bearer(token->text());
  const json::Value* expires = parsed.value().find("expires_at");
  // A reply without expires_at clears the old expiry; keeping it would make the new token look due
  // by the old token's time.
  set_staff_expiry(expires != nullptr && expires->is_string() ? std::optional<std::string>(expires->text())
                                                              : std::nullopt);
  return ok_status();
}

}  // namespace palvo::http
