#pragma once
// The value forms that the service's records share: UUIDs held as 16 bytes,
// timestamps that keep the offset they were sent with, and the three-state
// field that tells an absent key, an explicit null and a value apart.
// Plain values; any thread.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace palvo::records {

// A UUID read from any of its usual text forms (hyphenated, 32 digits, braced,
// "urn:uuid:"), in either letter case; always written hyphenated lower-case.
struct Uuid {
  std::array<uint8_t, 16> bytes{};

  // The value, or nullopt with the reason in *why (when given).
  static std::optional<Uuid> parse(std::string_view text, std::string* why = nullptr);
  std::string to_string() const;  // 36 characters, lower case
  void append_to(std::string& out) const;
  bool is_nil() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

// A date and time of day with a fixed offset from UTC. The local fields are
// those of the offset, so a timestamp read with +02:00 is written with +02:00
// and the same local time; equality compares fields and offset alike.
struct Timestamp {
  int32_t year = 1970;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint32_t nanos = 0;          // 0..999'999'999
  int32_t offset_seconds = 0;  // east of UTC, |offset| < 24 h

  // RFC 3339, read leniently: 'T', 't' or ' ' between date and time, an
  // optional fraction, optional white space, then "Z"/"z", "UTC" in any case,
  // or ±hh:mm / ±hhmm; white space may follow. nullopt with the reason in *why.
  static std::optional<Timestamp> parse(std::string_view text, std::string* why = nullptr);
  // "2024-05-01T10:00:00Z", "2024-05-01T10:00:00.500+02:00": a fraction only
  // when not zero, in 3, 6 or 9 digits; "Z" for a zero offset.
  std::string to_string() const;
  void append_to(std::string& out) const;
  // Seconds since 1970-01-01T00:00:00Z.
  int64_t unix_seconds() const;

  friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// A field whose key may be absent (unset), present with null, or present with
// a value; reading and writing keep the three apart.
template <class T>
class ThreeState {
 public:
  ThreeState() = default;  // unset
  ThreeState(T value) : state_(State::Value), value_(std::move(value)) {}  // NOLINT: a value is the common case
  static ThreeState null() {
    ThreeState s;
    s.state_ = State::Null;
    return s;
  }

  bool is_unset() const { return state_ == State::Unset; }
  bool is_null() const { return state_ == State::Null; }
  bool has_value() const { return state_ == State::Value; }
  // Requires: has_value().
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  // The value when there is one, else nullptr (unset and null alike).
  const T* get() const { return has_value() ? &*value_ : nullptr; }
  T* get() { return has_value() ? &*value_ : nullptr; }

  void set(T value) {
    state_ = State::Value;
    value_ = std::move(value);
  }
  void set_null() {
    state_ = State::Null;
    value_.reset();
  }
  void reset() {
    state_ = State::Unset;
    value_.reset();
  }

  friend bool operator==(const ThreeState& a, const ThreeState& b) {
    return a.state_ == b.state_ && a.value_ == b.value_;
  }

 private:
  enum class State : uint8_t { Unset, Null, Value };
  State state_ = State::Unset;
  std::optional<T> value_;
};

}  // namespace palvo::records
