#pragma once
// The bridge's value codec, application half: the same bytes as corelink's
// (little-endian numbers, int32 counts, options as a flag byte, records as
// their fields in order). Reading is strict: bounded reads, counts checked
// against the bytes left, texts valid UTF-8 (the foundation's one check: no
// overlong forms, no surrogates, nothing above U+10FFFF). Texts and byte strings are both
// std::string here; the generated codec calls the text or the bytes form as
// the surface description says.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "palvo/app/bridge/errors.h"

namespace palvo::app::wire {

// Where a writer's buffer comes from. Calls use corelink's allocation exports,
// so that the dispatcher can take the buffer over without a copy.
struct Allocator {
  uint8_t* (*allocate)(int32_t len);
  uint8_t* (*resize)(uint8_t* ptr, int32_t old_len, int32_t new_len);
  void (*release)(uint8_t* ptr, int32_t len);
  static const Allocator& heap();
};

class Writer {
 public:
  explicit Writer(const Allocator& alloc = Allocator::heap());
  ~Writer();
  Writer(Writer&& o) noexcept;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  Writer& operator=(Writer&&) = delete;

  void write(bool v) { put_byte(v ? 1 : 0); }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void write(T v) {
    std::memcpy(grow(sizeof(T)), &v, sizeof(T));
  }
  // A text (the caller's bytes are UTF-8) or a byte string: a count, then the bytes.
  void write_text(std::string_view v) { write_bytes(v); }
  void write_bytes(std::string_view v);
  // A list's count; more than an int32 can hold is refused.
  void write_count(std::size_t n);
  void put_byte(uint8_t b) { *grow(1) = b; }

  int32_t size() const { return used_; }
  const uint8_t* data() const { return data_; }
  std::string bytes() const { return std::string(reinterpret_cast<const char*>(data_), static_cast<size_t>(used_)); }

  // A reference that must be given back if the buffer is never handed over
  // (the call failed while encoding): the decrement export and the handle.
  void hold_reference(void (*decrement)(const void*), uint64_t handle);

  struct Taken {
    int32_t used;
    uint8_t* data;
    int32_t allocated;
  };
  // Hands the buffer over (to a dispatcher); the writer is empty afterwards.
  // Taking twice is an error.
  Taken take();

 private:
  uint8_t* grow(int32_t n);
  const Allocator* alloc_;
  uint8_t* data_ = nullptr;
  int32_t allocated_ = 0;
  int32_t used_ = 0;
  bool taken_ = false;
  // At most one handle per call: no allocation on the way.
  std::pair<void (*)(const void*), uint64_t> held_{nullptr, 0};
};

class Reader {
 public:
  // Reads the bytes in place: they must outlive the reader.
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit Reader(std::string_view b) : Reader(reinterpret_cast<const uint8_t*>(b.data()), b.size()) {}

  void read(bool& v) { v = take(1)[0] != 0; }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void read(T& v) {
    std::memcpy(&v, take(sizeof(T)), sizeof(T));
  }
  void read_text(std::string& v);
  void read_bytes(std::string& v);
  bool read_flag() { return take(1)[0] != 0; }
  int32_t read_count();
  template <typename T>
    requires std::is_arithmetic_v<T>
  T get() {
    T v{};
    read(v);
    return v;
  }
  std::string get_text() {
    std::string v;
    read_text(v);
    return v;
  }
  std::size_t remaining() const { return size_ - pos_; }
  // Every byte of the message must have been read.
  void end() const;

 private:
  const uint8_t* take(std::size_t n);
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The error of every failing call except the API request (tag 0..6).
port::PalvoError decode_palvo_error(Reader& r);

}  // namespace palvo::app::wire
