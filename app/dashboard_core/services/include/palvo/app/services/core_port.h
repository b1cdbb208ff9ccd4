#pragma once
// What the application's services need of the started native core, as small
// interfaces of their own. The bridge client implements them over the bridge
// object and the offline answer cache; tests implement them with scripted fakes.
// Records mirror the bridged records field for field, in the same order.

#include "palvo/app/state/future.h"
#include "palvo/app/state/stream.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app::port {

struct Pair {
  std::string name;
  std::string value;
  friend bool operator==(const Pair&, const Pair&) = default;
};

struct File {
  std::string field_name;
  std::string file_name;
  std::optional<std::string> content_type;
  std::string bytes;
  friend bool operator==(const File&, const File&) = default;
};

struct Call {
  std::string method;
  std::string path;
  std::vector<Pair> query;
  std::vector<Pair> headers;
  std::optional<std::string> body;  // JSON text
  std::vector<Pair> form;
  std::vector<File> files;
  friend bool operator==(const Call&, const Call&) = default;
};

struct Reply {
  uint16_t status = 0;
  std::vector<Pair> headers;
  std::string body;
};

enum class FailureKind {
  offline,
  blockedUpstream,
  unauthenticated,
  forbidden,
  validation,
  server,
  transient,
  internal
};

// The bridge's failed answer of an API call; thrown by api_request.
struct Failure : std::exception {
  uint16_t status = 0;
  std::optional<std::string> code;
  std::string message;
  FailureKind kind = FailureKind::internal;
  std::optional<std::string> envelope;
  Failure() = default;
  Failure(uint16_t s, std::optional<std::string> c, std::string m, FailureKind k, std::optional<std::string> e)
      : status(s), code(std::move(c)), message(std::move(m)), kind(k), envelope(std::move(e)) {}
  const char* what() const noexcept override { return message.c_str(); }
};

struct StreamItem {
  bool opened = false;
  std::string event;
  std::string data;
  std::optional<std::string> id;
  std::optional<Failure> failure;
};

struct CacheRequest {
  std::string method;
  std::string path;
  std::vector<Pair> query;
  std::vector<Pair> headers;
  friend bool operator==(const CacheRequest&, const CacheRequest&) = default;
};
struct CacheScope {
  std::string user_id;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  friend bool operator==(const CacheScope&, const CacheScope&) = default;
};
struct CachedAnswer {
  std::string body;
  int64_t saved_at_ms = 0;
};
struct ZoneOf {
  std::optional<std::string> branch_id;
};

struct SessionSnapshot {
  std::string user_id;
  std::string display_name;
  std::string role;
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  std::string currency_code;
  double tax_rate = 0;
  bool tax_inclusive = false;
  double service_charge_rate = 0;
  bool service_charge_taxable = false;
  bool require_table_for_orders = false;
  bool online = false;
  bool permissions_loaded = false;
};

// The error of the bridge's other calls, by variant.
class PalvoError : public std::exception {
 public:
  enum class Tag {
    offline = 0,
    unauthenticated = 1,
    forbidden = 2,
    validation = 3,
    server = 4,
    transient = 5,
    internal = 6
  };
  static PalvoError offline(std::string detail) { return PalvoError(Tag::offline, {}, {}, std::move(detail), 0, {}); }
  static PalvoError unauthenticated(std::string detail) {
    return PalvoError(Tag::unauthenticated, {}, {}, std::move(detail), 0, {});
  }
  static PalvoError forbidden(std::string resource, std::string action) {
    return PalvoError(Tag::forbidden, std::move(resource), std::move(action), {}, 0, {});
  }
  static PalvoError validation(std::string field, std::string detail) {
    return PalvoError(Tag::validation, std::move(field), {}, std::move(detail), 0, {});
  }
  static PalvoError server(uint16_t status, std::string code, std::string detail) {
    return PalvoError(Tag::server, {}, {}, std::move(detail), status, std::move(code));
  }
  static PalvoError transient(std::string detail) {
    return PalvoError(Tag::transient, {}, {}, std::move(detail), 0, {});
  }
  static PalvoError internal(std::string detail) { return PalvoError(Tag::internal, {}, {}, std::move(detail), 0, {}); }

  Tag tag() const { return tag_; }
  const std::string& detail() const { return detail_; }
  const std::string& resource() const { return first_; }  // forbidden
  const std::string& action() const { return second_; }   // forbidden
  const std::string& field() const { return first_; }     // validation
  uint16_t status() const { return status_; }             // server
  const std::string& code() const { return code_; }       // server
  // "PalvoError.server(status: 500, code: X, detail: Y)" and the like.
  std::string to_string() const;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  PalvoError(Tag tag, std::string first, std::string second, std::string detail, uint16_t status, std::string code);
  Tag tag_;
  std::string first_, second_, detail_;
  uint16_t status_;
  std::string code_;
  std::string text_;
};

// The bridge object's API path (request, stream, cancel).
class CoreApi {
 public:
  virtual ~CoreApi() = default;
  // Fails with a Failure for a refusal or an unreached service; other failures are bridge faults.
  virtual Future<Reply> api_request(const Call& call) = 0;
  // Items of a native stream; a failure of the stream itself arrives as an error event.
  virtual Stream<StreamItem> api_stream(const Call& call, const std::string& stream_id) = 0;
  virtual void api_stream_cancel(const std::string& stream_id) = 0;
};

// The bridge object's session, scope, locale and translation calls.
class CoreSession {
 public:
  virtual ~CoreSession() = default;
  virtual Future<SessionSnapshot> dashboard_sign_in(const std::string& email, const std::string& password,
                                                    const std::optional<std::string>& org_id) = 0;  // PalvoError
  virtual std::optional<SessionSnapshot> restore_session_cached() = 0;
  virtual std::optional<SessionSnapshot> current_session() = 0;
  virtual Future<Done> logout(bool wipe_queue) = 0;  // PalvoError
  virtual void set_active_scope(const std::optional<std::string>& org_id,
                                const std::optional<std::string>& branch_id) = 0;
  virtual void set_locale(const std::string& locale) = 0;
  virtual std::string tr(const std::string& key) = 0;
};

// The offline answer cache. Calls are synchronous; failing ones throw PalvoError.
class OfflineCache {
 public:
  virtual ~OfflineCache() = default;
  virtual void claim(const std::string& user_id) = 0;
  virtual void forget_recent() = 0;
  virtual std::optional<std::string> recent(const CacheScope& scope, const CacheRequest& request, int64_t now_ms,
                                            const std::optional<std::string>& zone) = 0;
  virtual void save(const CacheScope& scope, const CacheRequest& request, const std::vector<Pair>& headers,
                    const std::string& body, int64_t saved_at_ms) = 0;
  virtual std::optional<CachedAnswer> saved(const CacheScope& scope, const CacheRequest& request,
                                            const std::optional<std::string>& zone) = 0;
  virtual void wipe() = 0;
  virtual std::optional<ZoneOf> zone_of(const std::string& path) = 0;
};

}  // namespace palvo::app::port
