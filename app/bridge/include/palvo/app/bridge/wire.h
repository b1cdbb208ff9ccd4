#pragma once
// The bridge's value codec, application half: the same bytes as corelink's
// (little-endian numbers, int32 counts, options as a flag byte, records as
// their fields in order). Reading is strict: bounded reads, counts checked
// against the bytes left, texts valid UTF-8.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "palvo/app/bridge/errors.h"
#include "palvo/app/bridge/generated_records.h"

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

  void write(bool v) { putByte(v ? 1 : 0); }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void write(T v) {
    std::memcpy(grow(sizeof(T)), &v, sizeof(T));
  }
  void write(const QString& v) { write(v.toUtf8()); }
  void write(const QByteArray& v);
  template <typename T>
  void write(const std::optional<T>& v) {
    putByte(v ? 1 : 0);
    if (v) write(*v);
  }
  template <typename T>
  void write(const QList<T>& v) {
    write(static_cast<qint32>(v.size()));
    for (const auto& item : v) write(item);
  }
  template <typename T>
    requires(std::is_class_v<T>)
  void write(const T& v) {
    encode(*this, v);
  }
  template <typename T>
    requires std::is_enum_v<T>
  void write(T v) {
    encode(*this, v);
  }

  void putByte(uint8_t b) { *grow(1) = b; }
  int32_t size() const { return used_; }
  const uint8_t* data() const { return data_; }
  QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(data_), used_); }

  // A reference that must be given back if the buffer is never handed over
  // (the call failed while encoding): the decrement export and the handle.
  void holdReference(void (*decrement)(const void*), quint64 handle);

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
  std::vector<std::pair<void (*)(const void*), quint64>> held_;
};

class Reader {
 public:
  Reader(const uint8_t* data, qsizetype size) : data_(data), size_(size) {}
  // Reads the bytes in place: they must outlive the reader.
  explicit Reader(const QByteArray& b) : Reader(reinterpret_cast<const uint8_t*>(b.constData()), b.size()) {}
  explicit Reader(QByteArray&&) = delete;

  void read(bool& v) { v = take(1)[0] != 0; }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  void read(T& v) {
    std::memcpy(&v, take(sizeof(T)), sizeof(T));
  }
  void read(QString& v);
  void read(QByteArray& v);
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
  void read(QList<T>& v) {
    qint32 n = readCount();
    v.clear();
    v.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
      T item{};
      read(item);
      v.push_back(std::move(item));
    }
  }
  template <typename T>
    requires(std::is_class_v<T>)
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
  qsizetype remaining() const { return size_ - pos_; }
  // Every byte of the message must have been read.
  void end() const;

 private:
  const uint8_t* take(qsizetype n);
  qint32 readCount();
  const uint8_t* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const uint8_t* p, qsizetype n);

// The error of every failing call except the API request (tag 0..6).
PalvoError decodePalvoError(Reader& r);

}  // namespace palvo::app::wire
