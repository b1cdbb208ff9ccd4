#include "palvo/app/bridge/wire.h"

#include "palvo/json.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace palvo::app::wire {

namespace {
uint8_t* heap_new(int32_t n) { return static_cast<uint8_t*>(std::calloc(n > 0 ? static_cast<size_t>(n) : 1, 1)); }
uint8_t* heap_resize(uint8_t* p, int32_t old_len, int32_t new_len) {
  auto* q = static_cast<uint8_t*>(std::realloc(p, new_len > 0 ? static_cast<size_t>(new_len) : 1));
  if (q != nullptr && new_len > old_len) std::memset(q + old_len, 0, static_cast<size_t>(new_len - old_len));
  return q;
}
void heap_free(uint8_t* p, int32_t) { std::free(p); }

// Most calls' arguments fit here without a resize.
constexpr int32_t kFirstBuffer = 256;
}  // namespace

const Allocator& Allocator::heap() {
  static const Allocator a{&heap_new, &heap_resize, &heap_free};
  return a;
}

Writer::Writer(const Allocator& alloc) : alloc_(&alloc) {
  data_ = alloc_->allocate(kFirstBuffer);
  if (data_ == nullptr) throw std::bad_alloc();
  allocated_ = kFirstBuffer;
}

Writer::~Writer() {
  if (!taken_) {
    if (data_ != nullptr) alloc_->release(data_, allocated_);
    // The call never went out: give back the reference it was to carry.
    if (held_.first != nullptr) held_.first(reinterpret_cast<const void*>(static_cast<uintptr_t>(held_.second)));
  }
}

Writer::Writer(Writer&& o) noexcept
    : alloc_(o.alloc_), data_(o.data_), allocated_(o.allocated_), used_(o.used_), taken_(o.taken_), held_(o.held_) {
  o.data_ = nullptr;
  o.taken_ = true;
  o.held_ = {nullptr, 0};
}

uint8_t* Writer::grow(int32_t n) {
  if (taken_) throw BridgeStateError("the argument buffer was already handed over");
  if (n > std::numeric_limits<int32_t>::max() - used_) throw BridgeArgumentError("arguments too large");
  int32_t needed = used_ + n;
  if (needed > allocated_) {
    int64_t doubled = static_cast<int64_t>(allocated_) * 2;
    int32_t next = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(doubled, needed), std::numeric_limits<int32_t>::max()));
    uint8_t* p = alloc_->resize(data_, allocated_, next);
    if (p == nullptr) throw std::bad_alloc();
    data_ = p;
    allocated_ = next;
  }
  uint8_t* at = data_ + used_;
  used_ = needed;
  return at;
}

void Writer::write_count(std::size_t n) {
  if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw BridgeArgumentError("a list or text too long for the bridge");
  }
  write(static_cast<int32_t>(n));
}

void Writer::write_bytes(std::string_view v) {
  write_count(v.size());
  if (!v.empty()) std::memcpy(grow(static_cast<int32_t>(v.size())), v.data(), v.size());
}

void Writer::hold_reference(void (*decrement)(const void*), uint64_t handle) {
  if (held_.first != nullptr) throw BridgeStateError("a call carries at most one handle");
  held_ = {decrement, handle};
}

Writer::Taken Writer::take() {
  if (taken_) throw BridgeStateError("the argument buffer was already handed over");
  taken_ = true;
  held_ = {nullptr, 0};
  Taken t{used_, data_, allocated_};
  data_ = nullptr;
  return t;
}

const uint8_t* Reader::take(std::size_t n) {
  if (n > size_ - pos_) {
    throw BridgeDecodeError("result ends early: " + std::to_string(n) + " bytes needed, " +
                            std::to_string(size_ - pos_) + " left");
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

int32_t Reader::read_count() {
  int32_t n = 0;
  read(n);
  if (n < 0) throw BridgeDecodeError("negative count " + std::to_string(n));
  if (static_cast<std::size_t>(n) > remaining()) {
    throw BridgeDecodeError("count " + std::to_string(n) + " exceeds the bytes left");
  }
  return n;
}

void Reader::read_text(std::string& v) {
  const auto n = static_cast<std::size_t>(read_count());
  const uint8_t* p = take(n);
  // The one UTF-8 check, shared with the JSON reader and the native codec.
  if (!palvo::json::is_valid_utf8(std::string_view(reinterpret_cast<const char*>(p), n))) {
    throw BridgeDecodeError("text is not valid UTF-8");
  }
  v.assign(reinterpret_cast<const char*>(p), n);
}

void Reader::read_bytes(std::string& v) {
  const auto n = static_cast<std::size_t>(read_count());
  const uint8_t* p = take(n);
  v.assign(reinterpret_cast<const char*>(p), n);
}

void Reader::end() const {
  if (pos_ != size_) throw BridgeDecodeError(std::to_string(size_ - pos_) + " bytes left over in a result");
}

port::PalvoError decode_palvo_error(Reader& r) {
  const int32_t tag = r.get<int32_t>();
  switch (tag) {
    case 0:
      return port::PalvoError::offline(r.get_text());
    case 1:
      return port::PalvoError::unauthenticated(r.get_text());
    case 2: {
      std::string resource = r.get_text();
      return port::PalvoError::forbidden(std::move(resource), r.get_text());
    }
    case 3: {
      std::string field = r.get_text();
      return port::PalvoError::validation(std::move(field), r.get_text());
    }
    case 4: {
      const auto status = r.get<uint16_t>();
      std::string code = r.get_text();
      return port::PalvoError::server(status, std::move(code), r.get_text());
    }
    case 5:
      return port::PalvoError::transient(r.get_text());
    case 6:
      return port::PalvoError::internal(r.get_text());
    default:
      throw BridgeDecodeError("UnimplementedError: PalvoError tag " + std::to_string(tag));
  }
}

}  // namespace palvo::app::wire
