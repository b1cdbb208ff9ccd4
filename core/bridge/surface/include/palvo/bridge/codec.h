#pragma once
// The bridge's value codec, native half.
//
// A value crosses as bytes in one flat buffer: no header, no tags, no padding;
// numbers little-endian; texts, byte vectors and lists as an int32 count and
// their content; an option as a flag byte before its value. Records are their
// fields back to back (their decode/encode pairs are generated from the surface
// description into generated_records.h).
//
// BridgeReader is strict: every read is bounded by the used length, a count is
// checked against the bytes that remain before anything is reserved, texts must
// be valid UTF-8, and end() requires the cursor to stand exactly at the used
// length. Any fault throws CodecError, which the dispatcher answers as a panic
// reply (action 3). The reader owns the argument buffer and frees it when it
// goes away, whether decoding succeeded or not.
//
// Thread-safety: none needed; each call owns its reader and writer.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the bridge's byte order is the host order");

namespace palvo::bridge {

// A fault raised inside a native operation or while its arguments are read; it
// only ever crosses the boundary as an action-3 reply carrying what().
class BridgePanic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CodecError : public BridgePanic {
 public:
  using BridgePanic::BridgePanic;
};

// The smallest number of bytes a value of T can take on the wire. Lists use it
// to refuse a count that the remaining bytes cannot possibly hold.
template <typename T>
struct WireMin {
  static constexpr size_t value = 1;
};

enum class Action : uint8_t { Success = 0, Error = 1, StreamClosed = 2, Panic = 3 };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

template <typename T>
constexpr size_t wire_min() {
  if constexpr (std::is_arithmetic_v<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value) {
    return 4;
  } else if constexpr (IsOptional<T>::value) {
    return 1;
  } else {
    return WireMin<T>::value;
  }
}

class BridgeReader {
 public:
  // Takes ownership of a buffer made by the byte-vector allocation export
  // (malloc'd). A null pointer is accepted only with both lengths 0.
  BridgeReader(uint8_t* data, int32_t capacity, int32_t used);
  // A reader over bytes it does not own (application-side messages, tests).
  static BridgeReader borrowing(const uint8_t* data, size_t size);
  ~BridgeReader();
  BridgeReader(const BridgeReader&) = delete;
  BridgeReader& operator=(const BridgeReader&) = delete;
  BridgeReader(BridgeReader&& other) noexcept;
  BridgeReader& operator=(BridgeReader&&) = delete;

  size_t remaining() const { return size_ - pos_; }
  size_t position() const { return pos_; }

  void read(bool& v) { v = take(1)[0] != 0; }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void read(T& v) {
    std::memcpy(&v, take(sizeof(T)), sizeof(T));
  }
  void read(std::string& v);
  void read(std::vector<uint8_t>& v);
  // A byte vector held in either container (no UTF-8 check).
  void read_bytes(std::vector<uint8_t>& v) { read(v); }
  void read_bytes(std::string& v);
  template <typename T>
  void read(std::optional<T>& v) {
    bool present = false;
    read(present);
    if (present) {
      T inner{};
      read(inner);
      v = std::move(inner);
    } else {
      v.reset();
    }
  }
  template <typename T>
    requires(!std::is_same_v<T, uint8_t>)
  void read(std::vector<T>& v) {
    size_t n = read_count(wire_min<T>());
    v.clear();
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      T item{};
      read(item);
      v.push_back(std::move(item));
    }
  }
  template <typename T>
    requires(std::is_class_v<T> && !IsOptional<T>::value && !IsVector<T>::value &&
             !std::is_same_v<T, std::string>)
  void read(T& v) {
    decode(*this, v);
  }

  template <typename T>
    requires std::is_enum_v<T>
  void read(T& v) {
    decode(*this, v);
  }

  template <typename T>
  T get() {
    T v{};
    read(v);
    return v;
  }

  // The cursor must stand exactly at the used length; frees an owned buffer.
  void end();

 private:
  BridgeReader() = default;
  const uint8_t* take(size_t n);
  // Reads an int32 count, refusing a negative one or one that the remaining
  // bytes cannot hold at min_each bytes per element.
  size_t read_count(size_t min_each);
  void release();

  uint8_t* owned_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

class BridgeWriter {
 public:
  BridgeWriter();
  ~BridgeWriter();
  BridgeWriter(const BridgeWriter&) = delete;
  BridgeWriter& operator=(const BridgeWriter&) = delete;
  BridgeWriter(BridgeWriter&& other) noexcept;
  BridgeWriter& operator=(BridgeWriter&&) = delete;

  void write(bool v) { put_byte(v ? 1 : 0); }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void write(T v) {
    std::memcpy(grow(sizeof(T)), &v, sizeof(T));
  }
  void write(const std::string& v) { write_counted(v.data(), v.size()); }
  void write(const char* v) { write_counted(v, std::strlen(v)); }
  void write(const std::vector<uint8_t>& v) { write_counted(v.data(), v.size()); }
  void write_bytes(const std::vector<uint8_t>& v) { write_counted(v.data(), v.size()); }
  void write_bytes(const std::string& v) { write_counted(v.data(), v.size()); }
  template <typename T>
  void write(const std::optional<T>& v) {
    if (v) {
      put_byte(1);
      write(*v);
    } else {
      put_byte(0);
    }
  }
  template <typename T>
    requires(!std::is_same_v<T, uint8_t>)
  void write(const std::vector<T>& v) {
    write(checked_count(v.size()));
    for (const auto& item : v) write(item);
  }
  template <typename T>
    requires(std::is_class_v<T> && !IsOptional<T>::value && !IsVector<T>::value &&
             !std::is_same_v<T, std::string>)
  void write(const T& v) {
    encode(*this, v);
  }
  template <typename T>
    requires std::is_enum_v<T>
  void write(T v) {
    encode(*this, v);
  }

  void put_byte(uint8_t b) { *grow(1) = b; }
  void put_bytes(const void* p, size_t n);
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }

  // Hands the buffer over, shrunk to its length (malloc'd; free() releases it).
  // The writer is empty afterwards.
  uint8_t* release(int32_t& length);

 private:
  uint8_t* grow(size_t n);
  void write_counted(const void* p, size_t n);
  static int32_t checked_count(size_t n);

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace palvo::bridge
