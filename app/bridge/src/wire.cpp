#include "palvo/app/bridge/wire.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace palvo::app {

PalvoError::PalvoError(Kind kind, QString first, QString second, quint16 status)
    : BridgeError("PalvoError"), kind_(kind), first_(std::move(first)), second_(std::move(second)), status_(status) {}

QString PalvoError::toString() const {
  switch (kind_) {
    case Kind::Offline:
      return QStringLiteral("PalvoError.offline(detail: ") + second_ + u')';
    case Kind::Unauthenticated:
      return QStringLiteral("PalvoError.unauthenticated(detail: ") + second_ + u')';
    case Kind::Forbidden:
      return QStringLiteral("PalvoError.forbidden(resource: ") + first_ + QStringLiteral(", action: ") + second_ +
             u')';
    case Kind::Validation:
      return QStringLiteral("PalvoError.validation(field: ") + first_ + QStringLiteral(", detail: ") + second_ + u')';
    case Kind::Server:
      return QStringLiteral("PalvoError.server(status: ") + QString::number(status_) + QStringLiteral(", code: ") +
             first_ + QStringLiteral(", detail: ") + second_ + u')';
    case Kind::Transient:
      return QStringLiteral("PalvoError.transient(detail: ") + second_ + u')';
    case Kind::Internal:
      return QStringLiteral("PalvoError.internal(detail: ") + second_ + u')';
  }
  return {};
}

ApiFailureError::ApiFailureError(ApiFailure f)
    : BridgeError(("ApiFailure(" + QString::number(f.status) + "): " + f.message).toStdString()),
      failure(std::move(f)) {}

namespace wire {

namespace {
uint8_t* heapNew(int32_t n) { return static_cast<uint8_t*>(std::calloc(n > 0 ? n : 1, 1)); }
uint8_t* heapResize(uint8_t* p, int32_t old_len, int32_t new_len) {
  auto* q = static_cast<uint8_t*>(std::realloc(p, new_len > 0 ? new_len : 1));
  if (q != nullptr && new_len > old_len) std::memset(q + old_len, 0, static_cast<size_t>(new_len - old_len));
  return q;
}
void heapFree(uint8_t* p, int32_t) { std::free(p); }
}  // namespace

const Allocator& Allocator::heap() {
  static const Allocator a{&heapNew, &heapResize, &heapFree};
  return a;
}

Writer::Writer(const Allocator& alloc) : alloc_(&alloc) {
  data_ = alloc_->allocate(8);
  if (data_ == nullptr) throw std::bad_alloc();
  allocated_ = 8;
}

Writer::~Writer() {
  if (!taken_) {
    if (data_ != nullptr) alloc_->release(data_, allocated_);
    // The call never went out: give back the references it was to carry.
    for (auto [decrement, handle] : held_) decrement(reinterpret_cast<const void*>(static_cast<uintptr_t>(handle)));
  }
}

Writer::Writer(Writer&& o) noexcept
    : alloc_(o.alloc_), data_(o.data_), allocated_(o.allocated_), used_(o.used_), taken_(o.taken_),
      held_(std::move(o.held_)) {
  o.data_ = nullptr;
  o.taken_ = true;
  o.held_.clear();
}

uint8_t* Writer::grow(int32_t n) {
  if (taken_) throw BridgeStateError(QStringLiteral("the argument buffer was already handed over"));
  if (n > std::numeric_limits<int32_t>::max() - used_) throw BridgeArgumentError(QStringLiteral("arguments too large"));
  int32_t needed = used_ + n;
  if (needed > allocated_) {
    int64_t doubled = static_cast<int64_t>(allocated_) * 2;
    int32_t next = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(doubled, needed),
                                                          std::numeric_limits<int32_t>::max()));
    uint8_t* p = alloc_->resize(data_, allocated_, next);
    if (p == nullptr) throw std::bad_alloc();
    data_ = p;
    allocated_ = next;
  }
  uint8_t* at = data_ + used_;
  used_ = needed;
  return at;
}

void Writer::write(const QByteArray& v) {
  write(static_cast<qint32>(v.size()));
  if (!v.isEmpty()) std::memcpy(grow(static_cast<int32_t>(v.size())), v.constData(), static_cast<size_t>(v.size()));
}

void Writer::holdReference(void (*decrement)(const void*), quint64 handle) { held_.emplace_back(decrement, handle); }

Writer::Taken Writer::take() {
  if (taken_) throw BridgeStateError(QStringLiteral("the argument buffer was already handed over"));
  taken_ = true;
  held_.clear();
  Taken t{used_, data_, allocated_};
  data_ = nullptr;
  return t;
}

const uint8_t* Reader::take(qsizetype n) {
  if (n > size_ - pos_) {
    throw BridgeDecodeError(QStringLiteral("result ends early: %1 bytes needed, %2 left").arg(n).arg(size_ - pos_));
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

qint32 Reader::readCount() {
  qint32 n = 0;
  read(n);
  if (n < 0) throw BridgeDecodeError(QStringLiteral("negative count %1").arg(n));
  if (n > remaining()) throw BridgeDecodeError(QStringLiteral("count %1 exceeds the bytes left").arg(n));
  return n;
}

void Reader::read(QString& v) {
  qint32 n = readCount();
  const uint8_t* p = take(n);
  if (!isValidUtf8(p, n)) throw BridgeDecodeError(QStringLiteral("text is not valid UTF-8"));
  v = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
}

void Reader::read(QByteArray& v) {
  qint32 n = readCount();
  const uint8_t* p = take(n);
  v = QByteArray(reinterpret_cast<const char*>(p), n);
}

void Reader::end() const {
  if (pos_ != size_) throw BridgeDecodeError(QStringLiteral("%1 bytes left over in a result").arg(size_ - pos_));
}

bool isValidUtf8(const uint8_t* s, qsizetype n) {
  qsizetype i = 0;
  while (i < n) {
    uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

PalvoError decodePalvoError(Reader& r) {
  qint32 tag = r.get<qint32>();
  switch (tag) {
    case 0:
      return PalvoError::offline(r.get<QString>());
    case 1:
      return PalvoError::unauthenticated(r.get<QString>());
    case 2: {
      QString resource = r.get<QString>();
      return PalvoError::forbidden(resource, r.get<QString>());
    }
    case 3: {
      QString field = r.get<QString>();
      return PalvoError::validation(field, r.get<QString>());
    }
    case 4: {
      quint16 status = r.get<quint16>();
      QString code = r.get<QString>();
      return PalvoError::server(status, code, r.get<QString>());
    }
    case 5:
      return PalvoError::transient(r.get<QString>());
    case 6:
      return PalvoError::internal(r.get<QString>());
    default:
      throw BridgeDecodeError(QStringLiteral("UnimplementedError: PalvoError tag %1").arg(tag));
  }
}

}  // namespace wire
}  // namespace palvo::app
