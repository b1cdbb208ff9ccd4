/*
 * Logs branch events under stable keys and sends them as signed lines to other devices on the
 * local network. LanCloudRelay::relay writes an event to lan_log, then publish_with_id signs it,
 * collects the targets and queues a line for each in SendLanes, whose threads call send_frame. On
 * receipt, verify_line checks signature, branch, age and repetition, in that order. The key of an
 * entry decides whether it is kept once or overwritten by a later version. Shared state is guarded
 * by mutexes, and SendLanes releases its own while sending.
 */
#include "palvo/sync/lan.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "palvo/store/store.h"

namespace palvo::lan_sync {

namespace {

// Keys with this prefix name a line whose state changes, so log_insert overwrites their entry;
// other keys are written once.
constexpr std::string_view kLine = "kline:";

bool versioned(std::string_view key) { return key.substr(0, kLine.size()) == kLine; }

// Null covers three cases at once: v is no object, the member is absent, or it is not a string.
// The result points into v and lives no longer than v.
const json::Value* text_at(const json::Value& v, std::string_view name) {
  const json::Value* m = v.is_object() ? v.find(name) : nullptr;
  return m != nullptr && m->is_string() ? m : nullptr;
}

bool plain_name(std::string_view op) {
  if (op.empty()) return false;
  return std::all_of(op.begin(), op.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

// Builds the identity under which an operation is logged, so that repeats of it meet in one row.
// Bump and unbump of item 7 both give kline:7 and compete for the same entry. Other operations
// give name:id, or the bare name when no id is found.
std::optional<std::string> op_key(const json::Value& v) {
  const json::Value* op = text_at(v, "op");
  if (op == nullptr) return std::nullopt;
  const std::string& name = op->text();
  if (name == "bump_kitchen_item" || name == "unbump_kitchen_item") {
    if (const json::Value* item = text_at(v, "item_id")) return std::string(kLine) + item->text();
    return std::nullopt;
  }
  if (name == "record_staff_drink") {
    const json::Value* request = v.find("request");
    if (const json::Value* id = request != nullptr ? text_at(*request, "id") : nullptr)
      return "record_staff_drink:" + id->text();
    return std::nullopt;
  }
  // A name with ":" (or "kline") could take another operation's identity.
  if (!plain_name(name) || name == "kline") return std::nullopt;
  if (const json::Value* request = v.is_object() ? v.find("request") : nullptr) {
    // A present idempotency_key wins even when it is not a string; client_ref is then not tried,
    // and the search goes on with the ids below.
    const json::Value* chosen =
        request->is_object() && request->find("idempotency_key") != nullptr ? request->find("idempotency_key")
        : request->is_object()                                              ? request->find("client_ref")
                                                                            : nullptr;
    if (chosen != nullptr && chosen->is_string()) return name + ":" + chosen->text();
  }
  for (const char* member : {"item_id", "order_id", "ticket_id"})
    if (const json::Value* id = text_at(v, member)) return name + ":" + id->text();
  // No id: the name alone, which no "op:id" key can equal.
  return name;
}

// A replay operation that is absent, does not parse or has no key falls back to the message id, so
// the event still gets a key.
std::string event_key(std::string_view message_id, const std::optional<std::string>& replay_op) {
  if (replay_op) {
    if (auto parsed = json::parse(*replay_op); parsed.ok())
      if (auto key = op_key(parsed.value())) return *key;
  }
  return std::string(message_id);
}

// Gives a version above the stored one even if this device's clock is behind. With 1000 stored, a
// clock at 900 or 1000 gives 1001 and a clock at 1500 gives 1500. Keys without the line prefix,
// missing rows and database errors all give the clock time.
int64_t next_line_version(store::Connection& c, std::string_view key, int64_t now_ms) {
  if (!versioned(key)) return now_ms;
  auto st = c.prepare("SELECT ver FROM lan_log WHERE key=?1");
  if (!st) return now_ms;
  st->bind(1, key);
  auto row = st->step();
  if (!row || !*row) return now_ms;
  auto v = st->int64(0);
  if (!v) return now_ms;
  // At the top of the range the version stays put, as adding one would overflow a signed integer.
  if (*v >= now_ms) return *v == INT64_MAX ? *v : *v + 1;
  return now_ms;
}

int64_t key_hash(std::string_view key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  uint64_t n = 0;
  // Packs the first eight digest bytes with the first as the most significant, so the result does
  // not depend on the machine's byte order.
  for (int i = 0; i < 8; ++i) n = (n << 8) | digest[i];
  // Dropping the lowest bit leaves 63 bits, so the signed value is never negative: eight bytes of
  // ff give INT64_MAX.
  return static_cast<int64_t>(n >> 1);
}

// Returns true when the row was inserted or replaced, and false when the entry already there was
// kept.
Result<bool> log_insert(store::Connection& c, std::string_view branch_id, const LogEntry& e, int64_t received_at_ms) {
  const bool is_line = versioned(e.key);
  std::string sql =
      "INSERT INTO lan_log(key, branch_id, topic, event_type, data, replay_op, origin, sent_at_ms, received_at_ms, "
      "hash, ver) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11) ";
  // The later sent_at_ms wins and equal times are settled by the greater origin, so devices that
  // see the same two versions in a different order end with the same row. At time 500, origin b
  // replaces a, but a does not replace b. The hash needs no update because it depends on the key
  // alone.
  sql += is_line ? "ON CONFLICT(key) DO UPDATE SET topic=excluded.topic, event_type=excluded.event_type, "
                   "data=excluded.data, replay_op=excluded.replay_op, origin=excluded.origin, "
                   "sent_at_ms=excluded.sent_at_ms, received_at_ms=excluded.received_at_ms, ver=excluded.ver "
                   "WHERE excluded.sent_at_ms > lan_log.sent_at_ms "
                   "OR (excluded.sent_at_ms = lan_log.sent_at_ms AND excluded.origin > lan_log.origin)"
                 : "ON CONFLICT(key) DO NOTHING";
  auto st = c.prepare(sql);
  if (!st) return st.error();
  st->bind(1, e.key)
      .bind(2, branch_id)
      .bind(3, e.topic)
      .bind(4, e.event_type)
      .bind(5, e.data)
      .bind(6, e.replay_op)
      .bind(7, e.origin)
      .bind(8, e.sent_at_ms)
      .bind(9, received_at_ms)
      .bind(10, key_hash(e.key))
      .bind(11, is_line ? e.sent_at_ms : int64_t{0});
  if (auto r = st->run(); !r) return r.error();
  return c.changes() > 0;
}

}  // namespace palvo::lan_sync

namespace palvo::lan {

namespace {

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::vector<uint8_t> generate_key() {
  std::vector<uint8_t> key(kMinKeyBytes);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) key.clear();  // refused by create()
  return key;
}

// The member names and kinds must match read_message, which refuses a message lacking any of them.
// That is why replay_op is written as null rather than left out.
std::string message_json(const LanMessage& m) {
  std::string out = "{\"msg_id\":";
  json::write_string(out, m.msg_id);
  out += ",\"branch_id\":";
  json::write_string(out, m.branch_id);
  out += ",\"topic\":";
  json::write_string(out, m.topic);
  out += ",\"event_type\":";
  json::write_string(out, m.event_type);
  out += ",\"data\":";
  json::write_string(out, m.data);
  out += ",\"hop\":" + std::to_string(m.hop) + ",\"sender_id\":";
  json::write_string(out, m.sender_id);
  out += ",\"sent_at_ms\":" + std::to_string(m.sent_at_ms) + ",\"replay_op\":";
  if (m.replay_op) {
    json::write_string(out, *m.replay_op);
  } else {
    out += "null";
  }
  out += "}";
  return out;
}

std::string frame_json(const SignedFrame& f) {
  std::string out = "{\"sig\":";
  json::write_string(out, f.sig);
  out += ",\"msg\":";
  json::write_string(out, f.msg);
  out += "}";
  return out;
}

// Gives 64 lowercase hex digits for the 32-byte SHA-256 code; a byte af becomes the two characters
// a and f.
std::string hmac_hex(const std::vector<uint8_t>& key, std::string_view text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // HMAC itself replaces a key longer than the block by its digest.
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), mac, &len);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 15];
  }
  return out;
}

// The signature covers the exact text of msg, which travels as a JSON string inside the frame. The
// receiver can thus hash the same bytes without having to write the message again in the same
// form.
SignedFrame sign_str(const std::vector<uint8_t>& key, std::string msg) {
  SignedFrame f;
  f.sig = hmac_hex(key, msg);
  f.msg = std::move(msg);
  return f;
}

SignedFrame sign_frame(const std::vector<uint8_t>& key, const LanMessage& m) { return sign_str(key, message_json(m)); }

namespace {

const std::string* text_member(const json::Value& obj, std::string_view key) {
  const json::Value* m = obj.find(key);
  return m != nullptr && m->is_string() ? &m->text() : nullptr;
}

// The message of a signed frame's text; none when a member is missing or of
// the wrong kind.
std::optional<LanMessage> read_message(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok() || !parsed.value().is_object()) return std::nullopt;
  const json::Value& v = parsed.value();
  LanMessage m;
  for (auto [key, out] : {std::pair{"msg_id", &m.msg_id}, std::pair{"branch_id", &m.branch_id},
                          std::pair{"topic", &m.topic}, std::pair{"event_type", &m.event_type},
                          std::pair{"data", &m.data}, std::pair{"sender_id", &m.sender_id}}) {
    const std::string* t = text_member(v, key);
    if (t == nullptr) return std::nullopt;
    *out = *t;
  }
  const json::Value* hop = v.find("hop");
  const std::optional<int64_t> h = hop != nullptr ? hop->as_i64() : std::nullopt;
  // hop is stored in a uint8_t, so the range is checked before the cast; 256 would otherwise turn
  // into 0.
  if (!h || *h < 0 || *h > 255) return std::nullopt;
  m.hop = static_cast<uint8_t>(*h);
  const json::Value* sent = v.find("sent_at_ms");
  const std::optional<int64_t> at = sent != nullptr ? sent->as_i64() : std::nullopt;
  if (!at) return std::nullopt;
  m.sent_at_ms = *at;
  const json::Value* op = v.find("replay_op");
  if (op == nullptr || !(op->is_null() || op->is_string())) return std::nullopt;
  if (op->is_string()) m.replay_op = op->text();
  return m;
}

}  // namespace

// Returns the message only if every check passes, with no reason given for a refusal. The message
// text is not parsed until its signature has matched.
std::optional<LanMessage> verify_line(const std::vector<uint8_t>& key, std::string_view line,
                                      std::string_view branch_id, int64_t now_ms, SeenSet& seen) {
  if (key.size() < kMinKeyBytes) return std::nullopt;
  if (line.substr(0, 4) != "MSG ") return std::nullopt;
  line.remove_prefix(4);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  auto parsed = json::parse(line);
  if (!parsed.ok() || !parsed.value().is_object()) return std::nullopt;
  const json::Value* sig = parsed.value().find("sig");
  const json::Value* msg = parsed.value().find("msg");
  if (sig == nullptr || !sig->is_string() || msg == nullptr || !msg->is_string()) return std::nullopt;
  const std::string expected = hmac_hex(key, msg->text());
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must agree first.
  if (sig->text().size() != expected.size()) return std::nullopt;
  // The comparison takes the same time wherever the first difference lies, unlike ==.
  if (CRYPTO_memcmp(sig->text().data(), expected.data(), expected.size()) != 0) return std::nullopt;
  // Signed by a device of the branch; now whether it is meant for here and now.
  auto m = read_message(msg->text());
  if (!m || m->branch_id != branch_id) return std::nullopt;
  int64_t age = 0;
  // sent_at_ms may be any 64-bit number, and a difference that does not fit is far outside the
  // allowed window anyway.
  if (__builtin_sub_overflow(now_ms, m->sent_at_ms, &age)) return std::nullopt;
  // The window runs both ways, so a sender whose clock is somewhat ahead is accepted as well as
  // one that is behind.
  if (age > kFrameFreshMs || age < -kFrameFreshMs) return std::nullopt;
  // Last, so that a frame refused above takes no place in the set.
  if (!seen.insert(m->msg_id)) return std::nullopt;
  return m;
}

// Only these three operation names are accepted; a value that is no object, or whose op is missing
// or not a string, is refused.
bool replayable_from_peer(const json::Value& op) {
  const json::Value* name = op.is_object() ? op.find("op") : nullptr;
  if (name == nullptr || !name->is_string()) return false;
  static const std::set<std::string, std::less<>> kAllowed = {"bump_kitchen_item", "unbump_kitchen_item",
                                                              "record_staff_drink"};
  return kAllowed.count(name->text()) > 0;
}

// Returns false for an id already held. ids_ answers the lookup and order_ remembers arrival, so
// both must change together. At capacity the oldest id is dropped and would count as new again;
// seeing an id twice does not renew its place.
bool SeenSet::insert(const std::string& id) {
  MutexLock lock(mutex_);
  if (ids_.count(id)) return false;
  if (order_.size() >= kSeenCapacity) {
    ids_.erase(order_.front());
    order_.pop_front();
  }
  ids_.insert(id);
  order_.push_back(id);
  return true;
}

void PeerRegistry::upsert(const std::string& peer_id, Peer peer) {
  MutexLock lock(mutex_);
  peers_[peer_id] = std::move(peer);
}

std::vector<Peer> PeerRegistry::live_for_branch(std::string_view branch, int64_t now) const {
  MutexLock lock(mutex_);
  std::vector<Peer> out;
  for (const auto& [id, p] : peers_) {
    // A last-seen time ahead of our clock counts as live.
    int64_t age = 0;
    // On overflow the age is pinned to the end of the range it ran past: a last-seen time far in
    // the past counts as expired, one far in the future as live.
    if (__builtin_sub_overflow(now, p.last_seen_ms, &age)) age = now > p.last_seen_ms ? INT64_MAX : INT64_MIN;
    if (p.branch_id == branch && age < kPeerLiveMs) out.push_back(p);
  }
  return out;
}

// Takes no lock itself: live_for_branch locks and returns copies, so the loop works on its own
// list.
std::vector<Target> PeerRegistry::relay_targets(std::string_view branch, std::string_view own, int64_t now) const {
  std::vector<Target> out;
  for (const auto& p : live_for_branch(branch, now))
    if (p.device_id != own) out.emplace_back(p.host, p.port);
  return out;
}

Result<std::shared_ptr<LanRelay>> LanRelay::create(LanConfig config) {
  if (config.key.size() < kMinKeyBytes)
    return CoreError::validation("key", "the local-network key must hold at least 32 random bytes");
  return std::shared_ptr<LanRelay>(new LanRelay(std::move(config)));
}

void LanRelay::add_address(std::string host, uint16_t port) {
  MutexLock lock(extra_mutex_);
  extra_.emplace_back(std::move(host), port);
}

// Added addresses are used whether or not a peer was seen there. The search covers what was
// already appended, so an address that is also a live peer, or was added twice, gets one frame.
std::vector<Target> LanRelay::targets(int64_t now) const {
  auto out = peers_.relay_targets(config_.branch_id, config_.device_id, now);
  MutexLock lock(extra_mutex_);
  for (const auto& t : extra_)
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  return out;
}

// Queues a line for one target and returns at once; false means stopping or a full backlog, and
// the line is dropped. Each target has its own queue, so a slow peer fills only its own backlog.
bool SendLanes::post(const Target& to, std::string line) {
  MutexLock lock(mutex_);
  if (stopping_) return false;
  auto& waiting = waiting_[to];
  if (waiting.size() >= backlog_) return false;
  waiting.push_back(std::move(line));
  // A target is in ready_ at most once and not while a send to it is running. This keeps its lines
  // in order and stops one peer from taking several threads; work() puts it back if more lines
  // wait.
  if (waiting.size() == 1 && !sending_.count(to)) ready_.push_back(to);
  if (idle_ > 0) {
    // Threads are started on demand: a waiting one is woken first, and a new one is added only
    // below max_at_once_.
    cv_.notify_one();
  } else if (senders_.size() < max_at_once_) {
    senders_.emplace_back([this] { work(); });
  }
  return true;
}

void SendLanes::work() {
  MutexLock lock(mutex_);
  for (;;) {
    while (!stopping_ && ready_.empty()) {
      ++idle_;
      cv_.wait(mutex_);
      --idle_;
    }
    if (stopping_) return;
    const Target to = std::move(ready_.front());
    ready_.pop_front();
    auto waiting = waiting_.find(to);
    std::string line = std::move(waiting->second.front());
    waiting->second.pop_front();
    sending_.insert(to);
    // The lock is released for the send, which may take up to the time limit. Meanwhile post() can
    // add lines for any target, and `sending_` keeps this one out of ready_.
    lock.unlock();
    send_(to.first, to.second, line);
    lock.lock();
    sending_.erase(to);
    waiting = waiting_.find(to);
    if (waiting->second.empty()) {
      waiting_.erase(waiting);
    } else {
      // The target goes to the back of the line, so one with many waiting frames takes turns with
      // the others.
      ready_.push_back(to);
    }
  }
}

void SendLanes::stop() {
  std::vector<std::thread> senders;
  {
    MutexLock lock(mutex_);
    stopping_ = true;
    waiting_.clear();
    ready_.clear();
    // The threads are moved out under the lock and joined after it is released, because work()
    // needs the mutex to see stopping_ and return.
    senders.swap(senders_);
    cv_.notify_all();
  }
  for (auto& sender : senders) sender.join();
}

LanRelay::LanRelay(LanConfig config)
    : config_(std::move(config)), lanes_(send_frame, kMaxSendsAtOnce, kPeerBacklog) {}

void LanRelay::publish_with_id(const std::string& msg_id, const std::string& topic, const std::string& event_type,
                               const std::string& data, const std::optional<std::string>& replay_op,
                               int64_t sent_at_ms) {
  // The id is recorded before anything is sent, so publishing it again does nothing while the set
  // still holds it.
  if (!seen_.insert(msg_id)) return;
  LanMessage m{msg_id, config_.branch_id, topic, event_type, data, 0, config_.device_id, sent_at_ms, replay_op};
  const std::string line = "MSG " + frame_json(sign_frame(config_.key, m));
  const auto targets_now = targets(now_ms());
  // A configured send function replaces the lanes and is called directly on this thread, one
  // target after another.
  if (config_.send) {
    for (const auto& [host, port] : targets_now) config_.send(host, port, line);
    return;
  }
  // A peer whose backlog is full misses this frame, as on any failed send.
  for (const auto& target : targets_now) lanes_.post(target, line);
}

void LanRelay::stop() {
  // No listener or discovery daemon runs in this program; the senders are
  // the relay's only threads.
  lanes_.stop();
  MutexLock lock(status_mutex_);
  status_frames_ = 0;
  status_peers_ = 0;
}

namespace {

// A name lookup that outlived its sender's time limit; freed once the
// resolver is done with it.
struct Lookup {
  gaicb cb{};
  addrinfo hints{};
  std::string host;
  std::string service;
};

// Must be held for any use of the list from late_lookups().
std::mutex late_mutex;
std::vector<std::unique_ptr<Lookup>>& late_lookups() {
  static auto* late = new std::vector<std::unique_ptr<Lookup>>();  // outlives every sender
  return *late;
}

void reap_late_lookups() {
  std::lock_guard lock(late_mutex);
  auto& late = late_lookups();
  std::erase_if(late, [](const std::unique_ptr<Lookup>& l) {
    // A lookup still running has to stay, since the resolver may yet write to it; a finished one
    // is released together with its addresses.
    if (gai_error(&l->cb) == EAI_INPROGRESS) return false;
    if (l->cb.ar_result != nullptr) freeaddrinfo(l->cb.ar_result);
    return true;
  });
}

// The addresses of (host, port), looked up within `left_ms()`; none when the
// lookup fails or takes longer. An address needs no lookup at all.
template <class Left>
addrinfo* resolve_within(const std::string& host, uint16_t port, const Left& left_ms) {
  const std::string service = std::to_string(port);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // Accepts only a numeric address here, so no name server is asked and no time limit is needed.
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) return found;
  reap_late_lookups();
  auto l = std::make_unique<Lookup>();
  l->host = host;
  l->service = service;
  l->hints.ai_socktype = SOCK_STREAM;
  l->hints.ai_flags = AI_NUMERICSERV;
  l->cb.ar_name = l->host.c_str();
  l->cb.ar_service = l->service.c_str();
  l->cb.ar_request = &l->hints;
  gaicb* list[1] = {&l->cb};
  if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) return nullptr;
  while (gai_error(&l->cb) == EAI_INPROGRESS) {
    const int left = left_ms();
    if (left <= 0) {
      (void)gai_cancel(&l->cb);
      // Cancelling may fail when the lookup is already being worked on. It is then handed to the
      // late list, which a later name lookup clears.
      if (gai_error(&l->cb) == EAI_INPROGRESS) {
        std::lock_guard lock(late_mutex);
        late_lookups().push_back(std::move(l));
        return nullptr;
      }
      // The lookup was cancelled or ended just now; the checks after the loop tell which, and a
      // result that came in time is still used.
      break;
    }
    // Splits milliseconds into seconds and nanoseconds: 1500 gives 1 s and 500000000 ns. Waking
    // early does no harm, as the loop asks for the state again.
    const timespec wait{left / 1000, static_cast<long>(left % 1000) * 1000000L};
    const gaicb* waiting[1] = {&l->cb};
    (void)gai_suspend(waiting, 1, &wait);
  }
  // The address list passes to the caller, who must call freeaddrinfo; the Lookup itself is freed
  // on return.
  if (gai_error(&l->cb) == 0) return l->cb.ar_result;
  if (l->cb.ar_result != nullptr) freeaddrinfo(l->cb.ar_result);
  return nullptr;
}

}  // namespace

// Sends one line over a new connection and closes it. Failures are not reported, and only the
// first address found is tried.
void send_frame(const std::string& host, uint16_t port, const std::string& line) {
  // One deadline covers lookup, connecting and sending together, so a slow step leaves less time
  // for the next.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  auto left_ms = [&] {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
  };
  addrinfo* found = resolve_within(host, port, left_ms);
  if (found == nullptr) return;
  int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
  if (fd < 0) {
    freeaddrinfo(found);
    return;
  }
  // A non-blocking connect normally reports EINPROGRESS. errno is read here, before freeaddrinfo
  // could change it.
  bool ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS;
  freeaddrinfo(found);
  if (ok) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    // The socket also becomes writable when connecting failed, so SO_ERROR must be read: a refused
    // connection gives poll 1 but a nonzero err.
    ok = poll(&p, 1, left_ms()) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
  // The newline ends the line on the stream; verify_line strips it before parsing.
  const std::string out = line + "\n";
  size_t sent = 0;
  while (ok && sent < out.size()) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, left_ms()) != 1) break;
    // With MSG_NOSIGNAL a closed connection gives an error instead of SIGPIPE, which by default
    // would end the process. A short write only advances `sent`, and the loop sends the remainder.
    ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  close(fd);
}

// The returned pointer shares ownership, so a caller can finish with its relay even if set()
// replaces it meanwhile.
std::shared_ptr<LanRelay> RelaySlot::get() const {
  MutexLock lock(mutex_);
  return relay_;
}
void RelaySlot::set(std::shared_ptr<LanRelay> relay) {
  std::shared_ptr<LanRelay> old;
  {
    MutexLock lock(mutex_);
    old = std::move(relay_);
    relay_ = std::move(relay);
  }
  // The replaced relay stops when its last holder lets go, outside the lock.
}

// Takes the part before the first dot: booking.created gives bookings and order.paid gives order.
// A name without a dot is used whole.
std::string lan_topic_of(std::string_view name) {
  std::string_view head = name.substr(0, name.find('.'));
  return head == "booking" ? std::string("bookings") : std::string(head);
}

// The same time serves as sent and received. The result is dropped, so a failed write does not
// keep the caller from sending the event.
void log_cloud_relay(store::Store& store, std::string_view branch_id, std::string_view origin, std::string_view key,
                     const http::SseFrame& event, int64_t at_ms) {
  lan_sync::LogEntry e{std::string(key), lan_topic_of(event.event), event.event, event.data, std::string(origin),
                       std::nullopt, at_ms};
  (void)store.with_conn([&](store::Connection& c) { return lan_sync::log_insert(c, branch_id, e, at_ms); });
}

void LanCloudRelay::relay(const std::string& id, const http::SseFrame& event) {
  // The key holds no device id, so two devices of a branch that relay the same event give it the
  // same key, and the log and the seen set recognise the repeat.
  const std::string key = "cloud:" + branch_id_ + ":" + id;
  const int64_t now = now_ms();
  if (store_) log_cloud_relay(*store_, branch_id_, device_id_, key, event, now);
  // The store and the slot are each optional: without a relay the event is only logged, and
  // without a store it is only sent.
  auto relay = slot_ ? slot_->get() : nullptr;
  if (!relay) return;
  // Publishing only queues the frames: a slow network never holds up the
  // live stream.
  relay->publish_with_id(key, lan_topic_of(event.event), event.event, event.data, std::nullopt, now);
}

}  // namespace palvo::lan
