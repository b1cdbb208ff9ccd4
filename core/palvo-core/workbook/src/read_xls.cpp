// The binary spreadsheet format (BIFF8) inside a compound document.
//
// The compound document is a small FAT file system; the workbook is its
// "Workbook" stream, a sequence of records (type, length, payload). Text
// longer than one record continues in CONTINUE records, and the characters of
// a string that crosses into one start with a fresh flags byte there.
#include <cstring>
#include <map>

#include "formats.h"
#include "utf8.h"

namespace palvo::workbook::detail {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;

uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// ---- Compound document -------------------------------------------------------

class CompoundFile {
 public:
  // Nothing when the bytes are not a compound document.
  static std::optional<CompoundFile> open(std::span<const uint8_t> bytes) {
    static const uint8_t sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes.size() < 512 || std::memcmp(bytes.data(), sig, 8) != 0) return std::nullopt;
    CompoundFile cf(bytes);
    uint16_t shift = le16(bytes.data() + 0x1E);
    uint16_t mini_shift = le16(bytes.data() + 0x20);
    if ((shift != 9 && shift != 12) || mini_shift != 6) return std::nullopt;
    cf.sector_size_ = size_t{1} << shift;
    cf.mini_cutoff_ = le32(bytes.data() + 0x38);

    // The FAT sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<uint32_t> fat_sectors;
    const uint32_t fat_count = le32(bytes.data() + 0x2C);
    const size_t max_sectors = bytes.size() / cf.sector_size_ + 1;
    if (fat_count > max_sectors) return std::nullopt;
    for (size_t i = 0; i < 109 && fat_sectors.size() < fat_count; ++i) {
      fat_sectors.push_back(le32(bytes.data() + 0x4C + 4 * i));
    }
    uint32_t difat = le32(bytes.data() + 0x44);
    size_t guard = 0;
    while (fat_sectors.size() < fat_count && difat != kEndOfChain && difat != kFreeSect) {
      const uint8_t* s = cf.sector(difat);
      if (s == nullptr || ++guard > max_sectors) return std::nullopt;
      size_t per = cf.sector_size_ / 4 - 1;
      for (size_t i = 0; i < per && fat_sectors.size() < fat_count; ++i) fat_sectors.push_back(le32(s + 4 * i));
      difat = le32(s + 4 * per);
    }
    for (uint32_t fs : fat_sectors) {
      const uint8_t* s = cf.sector(fs);
      if (s == nullptr) return std::nullopt;
      for (size_t i = 0; i < cf.sector_size_ / 4; ++i) cf.fat_.push_back(le32(s + 4 * i));
    }

    auto dir = cf.chain_bytes(le32(bytes.data() + 0x30), UINT64_MAX, cf.fat_, false);
    if (!dir) return std::nullopt;
    for (size_t off = 0; off + 128 <= dir->size(); off += 128) {
      const auto* e = reinterpret_cast<const uint8_t*>(dir->data() + off);
      Entry entry;
      uint16_t name_bytes = std::min<uint16_t>(le16(e + 64), 64);
      if (name_bytes >= 2) append_utf16le(entry.name, e, name_bytes / 2 - 1);
      entry.type = e[66];
      entry.start = le32(e + 116);
      entry.size = le32(e + 120);  // the high half is unreliable in version 3 files
      cf.entries_.push_back(std::move(entry));
    }
    if (cf.entries_.empty() || cf.entries_[0].type != 5) return std::nullopt;

    // The mini stream (the root entry's data) and its allocation table.
    auto ministream = cf.chain_bytes(cf.entries_[0].start, cf.entries_[0].size, cf.fat_, false);
    if (!ministream) return std::nullopt;
    cf.ministream_ = std::move(*ministream);
    auto minifat = cf.chain_bytes(le32(bytes.data() + 0x3C), UINT64_MAX, cf.fat_, false);
    if (minifat) {
      for (size_t i = 0; i + 4 <= minifat->size(); i += 4) {
        cf.minifat_.push_back(le32(reinterpret_cast<const uint8_t*>(minifat->data()) + i));
      }
    }
    return cf;
  }

  bool has_stream(std::string_view name) const { return find(name) != nullptr; }

  std::optional<std::string> stream(std::string_view name) const {
    const Entry* e = find(name);
    if (e == nullptr) return std::nullopt;
    if (e->size < mini_cutoff_) return chain_bytes(e->start, e->size, minifat_, true);
    return chain_bytes(e->start, e->size, fat_, false);
  }

 private:
  struct Entry {
    std::string name;
    uint8_t type = 0;
    uint32_t start = 0;
    uint64_t size = 0;
  };

  explicit CompoundFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  const Entry* find(std::string_view name) const {
    for (const auto& e : entries_) {
      if (e.type != 2 || e.name.size() != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i) same = (e.name[i] | 0x20) == (name[i] | 0x20);
      if (same) return &e;
    }
    return nullptr;
  }

  const uint8_t* sector(uint32_t index) const {
    uint64_t off = (uint64_t{index} + 1) * sector_size_;
    if (off + sector_size_ > bytes_.size()) return nullptr;
    return bytes_.data() + off;
  }

  // The bytes of a chain, at most `limit` of them; nothing for a broken chain.
  std::optional<std::string> chain_bytes(uint32_t start, uint64_t limit, const std::vector<uint32_t>& table,
                                         bool mini) const {
    std::string out;
    const size_t unit = mini ? 64 : sector_size_;
    uint32_t cur = start;
    size_t steps = 0;
    while (cur != kEndOfChain && out.size() < limit) {
      if (cur >= table.size() || ++steps > table.size()) return std::nullopt;  // broken or looping chain
      if (mini) {
        uint64_t off = uint64_t{cur} * 64;
        if (off + 64 > ministream_.size()) return std::nullopt;
        out.append(ministream_, static_cast<size_t>(off), 64);
      } else {
        const uint8_t* s = sector(cur);
        if (s == nullptr) return std::nullopt;
        out.append(reinterpret_cast<const char*>(s), unit);
      }
      cur = table[cur];
    }
    if (limit != UINT64_MAX) {
      if (out.size() < limit) return std::nullopt;  // the stream is shorter than declared
      out.resize(static_cast<size_t>(limit));
    }
    return out;
  }

  std::span<const uint8_t> bytes_;
  size_t sector_size_ = 512;
  uint32_t mini_cutoff_ = 4096;
  std::vector<uint32_t> fat_, minifat_;
  std::vector<Entry> entries_;
  std::string ministream_;
};

// ---- BIFF8 records -----------------------------------------------------------

enum : uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// One record with the CONTINUE records that follow it, read as one payload
// whose segment boundaries matter only to strings.
class Record {
 public:
  uint16_t type = 0;
  std::vector<std::pair<const uint8_t*, size_t>> segments;

  size_t size() const { return segments.empty() ? 0 : segments[0].second; }
  const uint8_t* data() const { return segments.empty() ? nullptr : segments[0].first; }
};

class RecordStream {
 public:
  RecordStream(const std::string& s, size_t pos)
      : p_(reinterpret_cast<const uint8_t*>(s.data())), size_(s.size()), pos_(pos) {}

  bool next(Record& r) {
    if (pos_ + 4 > size_) return false;
    r.type = le16(p_ + pos_);
    r.segments.clear();
    size_t len = le16(p_ + pos_ + 2);
    if (pos_ + 4 + len > size_) throw ReadError("record runs past the end of the stream");
    r.segments.emplace_back(p_ + pos_ + 4, len);
    pos_ += 4 + len;
    while (pos_ + 4 <= size_ && le16(p_ + pos_) == kContinue) {
      size_t clen = le16(p_ + pos_ + 2);
      if (pos_ + 4 + clen > size_) throw ReadError("record runs past the end of the stream");
      r.segments.emplace_back(p_ + pos_ + 4, clen);
      pos_ += 4 + clen;
    }
    return true;
  }

 private:
  const uint8_t* p_;
  size_t size_;
  size_t pos_;
};

class Cursor {
 public:
  explicit Cursor(const Record& r) : r_(r) {}

  uint8_t u8() {
    settle();
    if (seg_ >= r_.segments.size()) throw ReadError("record too short");
    return r_.segments[seg_].first[pos_++];
  }
  uint16_t u16() {
    uint8_t a = u8();
    return static_cast<uint16_t>(a | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t a = u16();
    return a | (uint32_t{u16()} << 16);
  }
  double f64() {
    uint8_t b[8];
    for (auto& x : b) x = u8();
    double d;
    std::memcpy(&d, b, 8);
    return d;
  }
  void skip(uint64_t n) {
    while (n > 0) {
      settle();
      if (seg_ >= r_.segments.size()) throw ReadError("record too short");
      size_t take = static_cast<size_t>(std::min<uint64_t>(n, r_.segments[seg_].second - pos_));
      pos_ += take;
      n -= take;
    }
  }

  // An XLUnicodeString or its rich, extended form (`len16`: 16-bit length).
  std::string unicode_string(bool len16) {
    uint16_t cch = len16 ? u16() : u8();
    uint8_t flags = u8();
    uint16_t runs = (flags & 0x08) != 0 ? u16() : 0;
    uint32_t ext = (flags & 0x04) != 0 ? u32() : 0;
    bool high = (flags & 0x01) != 0;
    std::string out;
    size_t left = cch;
    while (left > 0) {
      if (seg_ < r_.segments.size() && pos_ == r_.segments[seg_].second) {
        // Characters continue in the next segment, behind a fresh flags byte.
        ++seg_;
        pos_ = 0;
        if (seg_ >= r_.segments.size() || r_.segments[seg_].second == 0) throw ReadError("string runs past its record");
        high = (r_.segments[seg_].first[pos_++] & 0x01) != 0;
      }
      if (seg_ >= r_.segments.size()) throw ReadError("string runs past its record");
      const uint8_t* base = r_.segments[seg_].first + pos_;
      size_t avail = (r_.segments[seg_].second - pos_) / (high ? 2 : 1);
      if (avail == 0) throw ReadError("string runs past its record");
      size_t n = std::min(left, avail);
      if (high) {
        append_utf16le(out, base, n);
        pos_ += 2 * n;
      } else {
        for (size_t i = 0; i < n; ++i) append_utf8(out, base[i]);  // Latin-1 code units
        pos_ += n;
      }
      left -= n;
    }
    skip(uint64_t{runs} * 4 + ext);
    return out;
  }

 private:
  void settle() {
    while (seg_ < r_.segments.size() && pos_ == r_.segments[seg_].second) {
      ++seg_;
      pos_ = 0;
    }
  }
  const Record& r_;
  size_t seg_ = 0;
  size_t pos_ = 0;
};

class XlsWorkbook : public OpenedWorkbook {
 public:
  explicit XlsWorkbook(std::string stream) : stream_(std::move(stream)) {}

  // False when the stream is not a readable BIFF8 workbook (or is encrypted).
  bool load() {
    RecordStream rs(stream_, 0);
    Record r;
    if (!rs.next(r) || r.type != kBof || r.size() < 4) return false;
    if (le16(r.data()) != 0x0600 || le16(r.data() + 2) != 0x0005) return false;
    std::map<uint32_t, NumberFormat> custom;
    std::vector<uint16_t> xf_ids;
    while (rs.next(r)) {
      Cursor c(r);
      switch (r.type) {
        case kEof:
          goto done;
        case kFilePass:
          return false;  // encrypted: refused like any workbook that does not open
        case kDateMode:
          date1904_ = c.u16() == 1;
          break;
        case kFormat: {
          uint16_t id = c.u16();
          custom[id] = classify_format_code(c.unicode_string(true));
          break;
        }
        case kXf:
          c.u16();
          xf_ids.push_back(c.u16());
          break;
        case kBoundSheet: {
          uint32_t pos = c.u32();
          c.u8();                 // visibility: hidden sheets are read too
          uint8_t kind = c.u8();  // 0 worksheet, 1 macro sheet, 2 chart, 6 module
          if (names_.size() >= Limits::kSheets) throw ReadError("too many sheets");
          names_.push_back(c.unicode_string(false));
          offsets_.push_back(kind == 0 || kind == 1 ? pos : UINT32_MAX);
          break;
        }
        case kSst: {
          c.u32();  // total references
          uint32_t count = c.u32();
          if (count > Limits::kSharedStrings) throw ReadError("shared-string table too large");
          shared_.reserve(std::min<uint32_t>(count, 65536));
          for (uint32_t i = 0; i < count; ++i) shared_.push_back(c.unicode_string(true));
          break;
        }
        default:
          break;
      }
    }
  done:
    for (uint16_t id : xf_ids) {
      auto it = custom.find(id);
      xf_formats_.push_back(it != custom.end() ? it->second : classify_builtin_format(id));
    }
    return true;
  }

  const std::vector<std::string>& sheet_names() const override { return names_; }
  bool date1904() const override { return date1904_; }

  void read_sheet(size_t index, SheetSink& sink) override {
    if (offsets_[index] == UINT32_MAX) return;  // charts and modules hold no cells
    if (offsets_[index] >= stream_.size()) throw ReadError("sheet offset beyond the stream");
    RecordStream rs(stream_, offsets_[index]);
    Record r;
    if (!rs.next(r) || r.type != kBof) throw ReadError("sheet does not start with a BOF record");
    int depth = 1;  // embedded charts bring BOF/EOF pairs of their own
    bool pending_string = false;
    uint32_t pending_row = 0, pending_col = 0;
    while (depth > 0 && rs.next(r)) {
      if (r.type == kBof) {
        ++depth;
        continue;
      }
      if (r.type == kEof) {
        --depth;
        continue;
      }
      if (depth > 1) continue;
      Cursor c(r);
      switch (r.type) {
        case kNumber: {
          uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          sink.number(row, col, c.f64(), format_of(xf));
          break;
        }
        case kRk: {
          uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          rk(sink, row, col, xf, c.u32());
          break;
        }
        case kMulRk: {
          uint16_t row = c.u16(), first = c.u16();
          size_t count = r.size() >= 6 ? (r.size() - 6) / 6 : 0;
          for (size_t i = 0; i < count; ++i) {
            uint16_t xf = c.u16();
            rk(sink, row, static_cast<uint32_t>(first + i), xf, c.u32());
          }
          break;
        }
        case kLabelSst: {
          uint16_t row = c.u16(), col = c.u16();
          c.u16();
          uint32_t i = c.u32();
          if (i >= shared_.size()) throw ReadError("shared string index out of range");
          sink.text(row, col, shared_[i]);
          break;
        }
        case kLabel:
        case kRString: {
          uint16_t row = c.u16(), col = c.u16();
          c.u16();
          sink.text(row, col, c.unicode_string(true));
          break;
        }
        case kBoolErr: {
          uint16_t row = c.u16(), col = c.u16();
          c.u16();
          uint8_t value = c.u8(), is_error = c.u8();
          if (is_error != 0) {
            sink.error(row, col, value);
          } else {
            sink.boolean(row, col, value != 0);
          }
          break;
        }
        case kFormula: {
          uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
          uint8_t v[8];
          for (auto& b : v) b = c.u8();
          pending_string = false;
          if (v[6] == 0xFF && v[7] == 0xFF) {
            switch (v[0]) {
              case 0:  // the text result follows in a STRING record
                pending_string = true;
                pending_row = row;
                pending_col = col;
                break;
              case 1:
                sink.boolean(row, col, v[2] != 0);
                break;
              case 2:
                sink.error(row, col, v[2]);
                break;
              case 3:
                sink.text(row, col, std::string());
                break;
              default:
                break;
            }
          } else {
            double d;
            std::memcpy(&d, v, 8);
            sink.number(row, col, d, format_of(xf));
          }
          break;
        }
        case kString:
          if (pending_string) sink.text(pending_row, pending_col, c.unicode_string(true));
          pending_string = false;
          break;
        default:
          break;
      }
    }
  }

 private:
  NumberFormat format_of(uint16_t xf) const { return xf < xf_formats_.size() ? xf_formats_[xf] : NumberFormat::Plain; }

  void rk(SheetSink& sink, uint32_t row, uint32_t col, uint16_t xf, uint32_t value) const {
    bool integer = false;
    int64_t iv = 0;
    double d = rk_value(value, integer, iv);
    NumberFormat f = format_of(xf);
    if (integer && f == NumberFormat::Plain) {
      sink.integer(row, col, iv);
    } else {
      sink.number(row, col, d, f);
    }
  }

  std::string stream_;
  bool date1904_ = false;
  std::vector<std::string> names_;
  std::vector<uint32_t> offsets_;
  std::vector<std::string> shared_;
  std::vector<NumberFormat> xf_formats_;
};

}  // namespace

std::unique_ptr<OpenedWorkbook> open_xls(std::span<const uint8_t> bytes) {
  auto cf = CompoundFile::open(bytes);
  if (!cf) return nullptr;
  try {
    auto stream = cf->stream("Workbook");
    if (!stream) return nullptr;
    auto wb = std::make_unique<XlsWorkbook>(std::move(*stream));
    if (!wb->load()) return nullptr;
    return wb;
  } catch (const ReadError&) {
    return nullptr;
  }
}

}  // namespace palvo::workbook::detail
