/*
 * Decodes a call's argument buffer and builds the malloc'd bytes of its reply. The reader checks a
 * length against the bytes left before it moves on, and throws CodecError when it does not fit.
 * The writer grows one block and hands it over in release, which leaves the writer empty. A move
 * clears the source's pointer, so a block has one owner.
 */
#include "palvo/bridge/codec.h"

#include <limits>
#include <new>
#include <string_view>

#include "palvo/json.h"

namespace palvo::bridge {

// The destructor does not run when a constructor throws, so the free has to happen here. Null data
// with capacity 0 passes as an empty buffer.
BridgeReader::BridgeReader(uint8_t* data, int32_t capacity, int32_t used) : owned_(data), data_(data) {
  if (capacity < 0 || used < 0 || used > capacity || (data == nullptr && capacity != 0)) {
    // A buffer whose lengths do not describe it is not read at all, but it was
    // handed over with the call, so it is freed all the same.
    std::free(data);
    owned_ = nullptr;
    throw CodecError("argument buffer lengths are invalid (allocated " + std::to_string(capacity) +
                     ", used " + std::to_string(used) + ")");
  }
  size_ = static_cast<size_t>(used);
}

BridgeReader BridgeReader::borrowing(const uint8_t* data, size_t size) {
  BridgeReader r;
  r.data_ = data;
  r.size_ = size;
  return r;
}

BridgeReader::~BridgeReader() { release(); }

BridgeReader::BridgeReader(BridgeReader&& other) noexcept
    : owned_(other.owned_), data_(other.data_), size_(other.size_), pos_(other.pos_) {
  other.owned_ = nullptr;
  other.data_ = nullptr;
  other.size_ = 0;
  other.pos_ = 0;
}

void BridgeReader::release() {
  if (owned_ != nullptr) {
    std::free(owned_);
    owned_ = nullptr;
  }
}

const uint8_t* BridgeReader::take(size_t n) {
  // pos_ stays at or below size_, so this subtraction cannot wrap, whereas pos_ + n could for a
  // huge n.
  if (n > size_ - pos_) {
    throw CodecError("argument buffer ends early: " + std::to_string(n) + " bytes needed at offset " +
                     std::to_string(pos_) + ", " + std::to_string(size_ - pos_) + " left");
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

size_t BridgeReader::read_count(size_t min_each) {
  int32_t count = 0;
  read(count);
  if (count < 0) throw CodecError("negative count " + std::to_string(count));
  size_t n = static_cast<size_t>(count);
  if (min_each == 0) min_each = 1;
  // With 10 bytes left and min_each 4, 10 / 4 = 2, so a count of 3 is refused before anything is
  // sized by it. Dividing also avoids an overflow of n * min_each.
  if (n > remaining() / min_each) {
    throw CodecError("count " + std::to_string(n) + " exceeds the " + std::to_string(remaining()) +
                     " bytes left");
  }
  return n;
}

void BridgeReader::read(std::string& v) {
  size_t n = read_count(1);
  const uint8_t* p = take(n);
  std::string_view text(reinterpret_cast<const char*>(p), n);
  if (!palvo::json::is_valid_utf8(text)) throw CodecError("text is not valid UTF-8");
  v.assign(text);
}

void BridgeReader::read(std::vector<uint8_t>& v) {
  size_t n = read_count(1);
  const uint8_t* p = take(n);
  v.assign(p, p + n);
}

// Same layout as the text read but without the UTF-8 check, so the string may hold arbitrary
// bytes.
void BridgeReader::read_bytes(std::string& v) {
  size_t n = read_count(1);
  const uint8_t* p = take(n);
  v.assign(reinterpret_cast<const char*>(p), n);
}

// Belongs after the last argument: it frees an owned buffer, so pointers from take are dead
// afterwards.
void BridgeReader::end() {
  if (pos_ != size_) {
    throw CodecError("argument buffer has " + std::to_string(size_ - pos_) + " bytes left over");
  }
  release();
}

BridgeWriter::BridgeWriter() = default;

BridgeWriter::~BridgeWriter() { std::free(data_); }

BridgeWriter::BridgeWriter(BridgeWriter&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

uint8_t* BridgeWriter::grow(size_t n) {
  if (n > capacity_ - size_) {
    size_t wanted = size_ + n;
    if (wanted > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw BridgePanic("reply larger than 2 GiB");
    }
    // At capacity 64 with 60 bytes used, adding 100 needs 160; doubling gives only 128, so cap
    // becomes 160. The members change only once realloc succeeds, so on failure the writer still
    // owns the old block.
    size_t cap = capacity_ == 0 ? 64 : capacity_ * 2;
    if (cap < wanted) cap = wanted;
    auto* p = static_cast<uint8_t*>(std::realloc(data_, cap));
    if (p == nullptr) throw std::bad_alloc();
    data_ = p;
    capacity_ = cap;
  }
  uint8_t* at = data_ + size_;
  size_ += n;
  return at;
}

void BridgeWriter::put_bytes(const void* p, size_t n) {
  if (n == 0) return;
  std::memcpy(grow(n), p, n);
}

int32_t BridgeWriter::checked_count(size_t n) {
  if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw BridgePanic("count too large for the bridge");
  }
  return static_cast<int32_t>(n);
}

void BridgeWriter::write_counted(const void* p, size_t n) {
  write(checked_count(n));
  put_bytes(p, n);
}

uint8_t* BridgeWriter::release(int32_t& length) {
  length = static_cast<int32_t>(size_);
  uint8_t* out = data_;
  // An empty message still gets a real one-byte block, with length 0. If shrinking fails, the
  // larger block stays valid and is handed out.
  if (size_ == 0) {
    std::free(out);
    out = static_cast<uint8_t*>(std::malloc(1));
    if (out == nullptr) throw std::bad_alloc();
  } else if (capacity_ != size_) {
    auto* p = static_cast<uint8_t*>(std::realloc(out, size_));
    if (p != nullptr) out = p;
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  return out;
}

}  // namespace palvo::bridge
