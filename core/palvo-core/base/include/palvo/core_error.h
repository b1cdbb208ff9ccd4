#pragma once
// The native core's one error type. Every fallible operation answers either its
// value or a CoreError; the bridge maps the seven kinds one to one onto the
// error it hands to the application (the kind's index is the wire tag), so the
// order of the kinds must never change.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace palvo {

class CoreError {
 public:
  enum class Kind : uint8_t {
    Offline = 0,
    Unauthenticated = 1,
    Forbidden = 2,
    Validation = 3,
    Server = 4,
    Transient = 5,
    Internal = 6,
  };

  static CoreError offline(std::string detail) { return {Kind::Offline, {}, std::move(detail)}; }
  static CoreError unauthenticated(std::string detail) {
    return {Kind::Unauthenticated, {}, std::move(detail)};
  }
  static CoreError forbidden(std::string resource, std::string action) {
    return {Kind::Forbidden, std::move(resource), std::move(action)};
  }
  static CoreError validation(std::string field, std::string detail) {
    return {Kind::Validation, std::move(field), std::move(detail)};
  }
  static CoreError server(uint16_t status, std::string code, std::string detail) {
    CoreError e{Kind::Server, std::move(code), std::move(detail)};
    e.status_ = status;
    return e;
  }
  static CoreError transient(std::string detail) { return {Kind::Transient, {}, std::move(detail)}; }
  static CoreError internal(std::string detail) { return {Kind::Internal, {}, std::move(detail)}; }
  // Database failures: Internal with "db: " and SQLite's own text.
  static CoreError db(std::string_view sqlite_message);
  // JSON reading and writing failures: Internal with "json: " and the reader's text.
  static CoreError json(std::string_view json_message);

  Kind kind() const { return kind_; }
  bool is_offline() const { return kind_ == Kind::Offline; }
  bool is_unauthenticated() const { return kind_ == Kind::Unauthenticated; }
  bool is_forbidden() const { return kind_ == Kind::Forbidden; }
  bool is_validation() const { return kind_ == Kind::Validation; }
  bool is_server() const { return kind_ == Kind::Server; }
  bool is_transient() const { return kind_ == Kind::Transient; }
  bool is_internal() const { return kind_ == Kind::Internal; }

  // Field accessors. Which ones carry meaning depends on the kind:
  //   Offline, Unauthenticated, Transient, Internal: detail()
  //   Forbidden: resource(), action()
  //   Validation: field(), detail()
  //   Server: status(), code(), detail()
  const std::string& detail() const { return kind_ == Kind::Forbidden ? empty_ : second_; }
  const std::string& resource() const { return kind_ == Kind::Forbidden ? first_ : empty_; }
  const std::string& action() const { return kind_ == Kind::Forbidden ? second_ : empty_; }
  const std::string& field() const { return kind_ == Kind::Validation ? first_ : empty_; }
  const std::string& code() const { return kind_ == Kind::Server ? first_ : empty_; }
  uint16_t status() const { return status_; }

  // "offline: …", "auth required: …", "forbidden: r/a", "invalid: f: d",
  // "server 503: CODE" (detail left out), "transient: …", "internal: …".
  std::string to_string() const;
  // Names the variant and every field: Server { status: 503, code: "X", detail: "y" }.
  std::string debug_string() const;

  friend bool operator==(const CoreError&, const CoreError&) = default;

 private:
  CoreError(Kind kind, std::string first, std::string second)
      : kind_(kind), first_(std::move(first)), second_(std::move(second)) {}

  Kind kind_;
  uint16_t status_ = 0;
  std::string first_;   // resource, field or code
  std::string second_;  // detail or action
  static const std::string empty_;
};

// A value or a CoreError. Small on purpose: the core has no use for monadic
// chaining, only for "did it work, and if not, why".
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(CoreError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  const CoreError& error() const { return std::get<1>(v_); }
  CoreError&& take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, CoreError> v_;
};

// Result of an operation that only succeeds or fails.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace palvo
