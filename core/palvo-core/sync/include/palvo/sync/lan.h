#pragma once
// The branch's local network: the event log that records what this device
// published or accepted (deduplicated by identity across restarts), and the
// publishing side of the relay that passes events to the branch's other
// devices as signed frames, one short TCP connection per frame and peer.
//
// Frames are signed with HMAC-SHA256 under a branch key of at least 32
// bytes; a frame is only believed after a constant-time check of its
// signature, and only an allow-list of operations is ever replayed from a
// peer. Thread-safe.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/sync.h"
#include "palvo/sync/realtime.h"

namespace palvo::store {
class Connection;
class Store;
}  // namespace palvo::store

namespace palvo::lan_sync {

// One row of lan_log as a caller hands it over.
struct LogEntry {
  std::string key;
  std::string topic;
  std::string event_type;
  std::string data;
  std::string origin;
  std::optional<std::string> replay_op;
  int64_t sent_at_ms = 0;
};

// The identity of an operation (a parsed replay operation), or none. Kitchen
// line toggles share "kline:" + item id. Other operations are op + ":" + an
// identifying id; an operation that carries no id at all is keyed by its
// name alone, so it can never take the identity of an operation whose id
// happens to equal its name. Operation names are letters, digits and "_".
std::optional<std::string> op_key(const json::Value& op);
// The operation key when the replay operation gives one, else the message id.
std::string event_key(std::string_view message_id, const std::optional<std::string>& replay_op);
// The send time of a kitchen line toggle: strictly after the stored one.
int64_t next_line_version(store::Connection& c, std::string_view key, int64_t now_ms);
// Inserts (or, for a kitchen line, updates to the latest) row; whether a row
// changed. Errors: Internal "db: …".
Result<bool> log_insert(store::Connection& c, std::string_view branch_id, const LogEntry& entry,
                        int64_t received_at_ms);
// The 63-bit bucket digest of a key.
int64_t key_hash(std::string_view key);

}  // namespace palvo::lan_sync

namespace palvo::lan {

inline constexpr size_t kMinKeyBytes = 32;
inline constexpr size_t kSeenCapacity = 4096;
inline constexpr int64_t kPeerLiveMs = 12001;
inline constexpr int kSendTimeoutMs = 1500;
// A frame is believed only this close to the receiver's clock, either way
// (the devices of a branch keep roughly the same time).
inline constexpr int64_t kFrameFreshMs = 120000;
// Sends under way at once, across every peer of a relay.
inline constexpr size_t kMaxSendsAtOnce = 8;
// Frames waiting for one peer; past this, that peer misses new frames (as on
// any failure of its sends), and no other peer does.
inline constexpr size_t kPeerBacklog = 1024;

// A fresh branch key of 32 random bytes.
std::vector<uint8_t> generate_key();

struct LanMessage {
  std::string msg_id;
  std::string branch_id;
  std::string topic;
  std::string event_type;
  std::string data;
  uint8_t hop = 0;
  std::string sender_id;
  int64_t sent_at_ms = 0;
  std::optional<std::string> replay_op;
};
struct SignedFrame {
  std::string sig;  // 64 lower-case hex digits
  std::string msg;  // the message text exactly as signed
};

std::string message_json(const LanMessage& m);
std::string frame_json(const SignedFrame& f);
std::string hmac_hex(const std::vector<uint8_t>& key, std::string_view text);
SignedFrame sign_str(const std::vector<uint8_t>& key, std::string msg);
SignedFrame sign_frame(const std::vector<uint8_t>& key, const LanMessage& m);
// Whether a peer's replay operation may be applied here: only the listed
// operations (kitchen line toggles and staff drinks), whatever the peer says.
bool replayable_from_peer(const json::Value& op);

// The ids of the last 4,096 messages that passed through this device.
class SeenSet {
 public:
  // True when the id was new (and is now held).
  bool insert(const std::string& id) EXCLUDES(mutex_);

 private:
  Mutex mutex_;
  std::unordered_set<std::string> ids_ GUARDED_BY(mutex_);
  std::deque<std::string> order_ GUARDED_BY(mutex_);
};

// The message of a received line ("MSG " + frame), believed only when its
// signature checks out under the key (compared in constant time), it names
// `branch_id`, its send time lies within kFrameFreshMs of `now_ms`, and its
// id has not passed through here before (it is then held in `seen`). A
// captured frame therefore cannot be played again. None otherwise.
std::optional<LanMessage> verify_line(const std::vector<uint8_t>& key, std::string_view line,
                                      std::string_view branch_id, int64_t now_ms, SeenSet& seen);

struct Peer {
  std::string device_id;
  std::string branch_id;
  std::string host;
  uint16_t port = 0;
  int64_t last_seen_ms = 0;
};
using Target = std::pair<std::string, uint16_t>;

class PeerRegistry {
 public:
  void upsert(const std::string& peer_id, Peer peer) EXCLUDES(mutex_);
  std::vector<Peer> live_for_branch(std::string_view branch, int64_t now_ms) const EXCLUDES(mutex_);
  std::vector<Target> relay_targets(std::string_view branch, std::string_view own_device, int64_t now_ms) const
      EXCLUDES(mutex_);

 private:
  mutable Mutex mutex_;
  std::map<std::string, Peer> peers_ GUARDED_BY(mutex_);
};

struct LanConfig {
  std::string device_id;
  std::string branch_id;
  std::vector<uint8_t> key;  // at least 32 bytes
  // Replaces the network send when set (host, port, frame line).
  std::function<void(const std::string&, uint16_t, const std::string&)> send;
};

// Each frame goes to each peer as a send of its own: at most
// `max_at_once` run at once, and one peer has at most one send under way, so
// a peer that does not answer holds back only its own frames (each of its
// sends ends within its time-out) and a peer's frames reach it in order.
// Peers with frames waiting take the free senders in turn. Thread-safe.
class SendLanes {
 public:
  using Send = std::function<void(const std::string& host, uint16_t port, const std::string& line)>;
  SendLanes(Send send, size_t max_at_once, size_t backlog_per_peer)
      : send_(std::move(send)), max_at_once_(max_at_once), backlog_(backlog_per_peer) {}
  ~SendLanes() { stop(); }
  SendLanes(const SendLanes&) = delete;
  SendLanes& operator=(const SendLanes&) = delete;

  // Queues `line` for `to`; false when stopped or that peer's backlog is full.
  bool post(const Target& to, std::string line) EXCLUDES(mutex_);
  // Drops what waits and ends the senders, waiting for the sends in hand.
  void stop() EXCLUDES(mutex_);

 private:
  void work() EXCLUDES(mutex_);

  const Send send_;
  const size_t max_at_once_;
  const size_t backlog_;
  Mutex mutex_;
  CondVar cv_;
  std::map<Target, std::deque<std::string>> waiting_ GUARDED_BY(mutex_);
  // Peers with frames waiting and no send under way, in the order they came.
  std::deque<Target> ready_ GUARDED_BY(mutex_);
  std::set<Target> sending_ GUARDED_BY(mutex_);
  std::vector<std::thread> senders_ GUARDED_BY(mutex_);
  size_t idle_ GUARDED_BY(mutex_) = 0;
  bool stopping_ GUARDED_BY(mutex_) = false;
};

class LanRelay {
 public:
  // Refuses a key shorter than 32 bytes: Validation("key", …).
  static Result<std::shared_ptr<LanRelay>> create(LanConfig config);
  ~LanRelay() { stop(); }
  LanRelay(const LanRelay&) = delete;
  LanRelay& operator=(const LanRelay&) = delete;

  // Signs the event and hands it to a send of its own for every live peer of
  // the branch (and each extra address) unless its id already passed through
  // here. Returns at once; each send ends within 1.5 s, name lookup
  // included, and a slow peer delays no other. Never fails.
  void publish_with_id(const std::string& msg_id, const std::string& topic, const std::string& event_type,
                       const std::string& data, const std::optional<std::string>& replay_op, int64_t sent_at_ms);
  // Drops the frames not yet sent and ends the senders (waiting for the
  // frames in hand, at most their 1.5 s).
  void stop() EXCLUDES(status_mutex_);

  // The ids that passed through this device, for checking received frames.
  SeenSet& seen() { return seen_; }

  PeerRegistry& peers() { return peers_; }
  void add_address(std::string host, uint16_t port) EXCLUDES(extra_mutex_);
  const LanConfig& config() const { return config_; }
  std::vector<Target> targets(int64_t now_ms) const EXCLUDES(extra_mutex_);

 private:
  explicit LanRelay(LanConfig config);

  LanConfig config_;
  SeenSet seen_;
  SendLanes lanes_;
  PeerRegistry peers_;
  mutable Mutex extra_mutex_;
  std::vector<Target> extra_ GUARDED_BY(extra_mutex_);
  Mutex status_mutex_;
  int64_t status_frames_ GUARDED_BY(status_mutex_) = 0;
  uint16_t status_peers_ GUARDED_BY(status_mutex_) = 0;
};

// Sends one line to a peer within 1.5 s, the lookup of a host name
// included; every failure is dropped.
void send_frame(const std::string& host, uint16_t port, const std::string& line);

// The core's slot for the running relay: empty, or one relay.
class RelaySlot {
 public:
  std::shared_ptr<LanRelay> get() const EXCLUDES(mutex_);
  void set(std::shared_ptr<LanRelay> relay) EXCLUDES(mutex_);

 private:
  mutable Mutex mutex_;
  std::shared_ptr<LanRelay> relay_ GUARDED_BY(mutex_);
};

// The local-network topic of a cloud event name ("booking.*" -> "bookings").
std::string lan_topic_of(std::string_view event_name);
// Records a cloud event in lan_log; a failure is dropped.
void log_cloud_relay(store::Store& store, std::string_view branch_id, std::string_view origin, std::string_view key,
                     const http::SseFrame& event, int64_t at_ms);

// Passes the cloud's live delivery and booking events on to the branch's
// other devices, under a key every device computes alike.
class LanCloudRelay final : public sync::realtime::CloudRelay {
 public:
  LanCloudRelay(std::string branch_id, std::string device_id, std::shared_ptr<RelaySlot> slot,
                std::shared_ptr<store::Store> store)
      : branch_id_(std::move(branch_id)),
        device_id_(std::move(device_id)),
        slot_(std::move(slot)),
        store_(std::move(store)) {}
  void relay(const std::string& id, const http::SseFrame& event) override;

 private:
  std::string branch_id_;
  std::string device_id_;
  std::shared_ptr<RelaySlot> slot_;
  std::shared_ptr<store::Store> store_;
};

}  // namespace palvo::lan
