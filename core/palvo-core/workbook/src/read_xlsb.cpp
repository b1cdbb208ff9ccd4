// Binary Office Open XML spreadsheets: a zip package whose parts are streams
// of binary records (a varint type, a varint size, the payload).
#include <cstring>

#include "formats.h"
#include "utf8.h"
#include "zip_package.h"

namespace palvo::workbook::detail {

// Defined in read_xlsx.cpp, so the two signatures must stay the same and this declaration must
// stay outside the unnamed namespace to link.
std::string office_document_part(ZipPackage& zip);

namespace {

// Record types used here.
enum : uint32_t {
  kRowHdr = 0x0000,
  kCellBlank = 0x0001,
  kCellRk = 0x0002,
  kCellError = 0x0003,
  kCellBool = 0x0004,
  kCellReal = 0x0005,
  kCellSt = 0x0006,
  kCellIsst = 0x0007,
  kFmlaString = 0x0008,
  kFmlaNum = 0x0009,
  kFmlaBool = 0x000A,
  kFmlaError = 0x000B,
  // The short forms of the cell records leave out the column: each is the
  // cell right after the previous one of its row (column 0 when it starts
  // the row). Writers use them for runs of adjacent cells.
  kShortBlank = 0x000C,
  // Every short id lies 0x0B above its long form, in the same order: 0x000D stands for 0x0002 and
  // 0x0012 for 0x0007. read_sheet subtracts that distance, so these values cannot be moved singly.
  kShortRk = 0x000D,
  kShortError = 0x000E,
  kShortBool = 0x000F,
  kShortReal = 0x0010,
  kShortSt = 0x0011,
  kShortIsst = 0x0012,
  kSstItem = 0x0013,
  kFmt = 0x002C,
  kCellRString = 0x003E,  // text with formatting runs: only the text is wanted
  kXf = 0x002F,
  kWbProp = 0x0099,
  kBundleSh = 0x009C,
  kBeginCellXfs = 0x0269,
  kEndCellXfs = 0x026A,
};

// One record of a part. The data pointer aims into the string the reader was built on; nothing is
// copied, so a record is usable only while that string lives.
struct Record {
  uint32_t type;
  const uint8_t* data;
  size_t size;
};

class RecordReader {
 public:
  // Keeps bare pointers into the string, which must outlive the reader and stay unmodified.
  explicit RecordReader(const std::string& s) : p_(reinterpret_cast<const uint8_t*>(s.data())), end_(p_ + s.size()) {}

  // False at the end of the stream; throws on a record that runs past it.
  bool next(Record& r) {
    // Only an end that falls exactly between two records is a normal end; running out inside a
    // header or payload throws.
    if (p_ == end_) return false;
    uint32_t type = 0;
    for (int i = 0; i < 2; ++i) {
      if (p_ == end_) throw ReadError("truncated record header");
      uint8_t b = *p_++;
      // Seven bits per byte, lowest first, with the high bit meaning that more follow: the bytes
      // 9C 01 give 0x1C | 0x80 = 0x9C, which is kBundleSh.
      type |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
      // A type has at most two bytes, so a second byte that still asks for more is refused.
      if (i == 1) throw ReadError("bad record type");
    }
    uint32_t size = 0;
    // The size is coded the same way in up to four bytes, hence at most 28 bits: 80 02 gives 2 <<
    // 7 = 256.
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) throw ReadError("truncated record header");
      uint8_t b = *p_++;
      size |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
      if (i == 3) throw ReadError("bad record size");
    }
    // Compares against the bytes left instead of advancing the pointer first, so p_ never passes
    // end_.
    if (size > static_cast<size_t>(end_ - p_)) throw ReadError("record runs past the end of its part");
    r = {type, p_, size};
    p_ += size;
    return true;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Bounds-checked reading of one record's payload.
class Payload {
 public:
  explicit Payload(const Record& r) : p_(r.data), left_(r.size) {}
  // All the readers below go through here, so a payload that is too short throws before a byte of
  // it is touched.
  const uint8_t* take(size_t n) {
    if (n > left_) throw ReadError("record too short");
    const uint8_t* at = p_;
    p_ += n;
    left_ -= n;
    return at;
  }
  uint8_t u8() { return *take(1); }
  uint16_t u16() {
    const uint8_t* b = take(2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  uint32_t u32() {
    const uint8_t* b = take(4);
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  }
  double f64() {
    double d;
    // Copied bytewise because a value can start at any offset in the part, with no alignment to
    // rely on.
    std::memcpy(&d, take(8), 8);
    return d;
  }
  // A length-prefixed UTF-16 text.
  std::string wide_string() {
    uint32_t units = u32();
    // Has to come before the length check, which would otherwise reject this marker as an
    // oversized text.
    if (units == 0xFFFFFFFFu) return {};  // the nullable form's "no text"
    // The count is in 16-bit units. Halving the bytes left, instead of doubling the count, keeps
    // the test free of overflow.
    if (units > left_ / 2) throw ReadError("text runs past its record");
    std::string out;
    append_utf16le(out, take(size_t{units} * 2), units);
    return out;
  }

 private:
  const uint8_t* p_;
  size_t left_;
};

class XlsbWorkbook : public OpenedWorkbook {
 public:
  XlsbWorkbook(std::unique_ptr<ZipPackage> zip, std::string part) : zip_(std::move(zip)), part_(std::move(part)) {}

  // Collects the sheet list and the paths of the side tables without reading a cell. False means
  // the part is missing or holds no records; malformed records throw ReadError, which open_xlsb
  // turns into a null result.
  bool load() {
    auto text = zip_->read(part_);
    if (!text) return false;
    auto rels = zip_->relationships(part_);
    RecordReader reader(*text);
    Record r;
    bool any = false;
    while (reader.next(r)) {
      any = true;
      if (r.type == kWbProp) {
        Payload p(r);
        date1904_ = (p.u32() & 1) != 0;
      } else if (r.type == kBundleSh) {
        Payload p(r);
        p.u32();  // visibility: every sheet is read
        p.u32();  // tab id
        std::string rel = p.wide_string();
        std::string name = p.wide_string();
        if (names_.size() >= Limits::kSheets) throw ReadError("too many sheets");
        auto it = rels.find(rel);
        bool worksheet = it != rels.end() && it->second.type.ends_with("/worksheet");
        // Both lists grow together so that one index serves name and target. A sheet that is not a
        // worksheet keeps its name but gets an empty target, and read_sheet then delivers no cells
        // for it.
        names_.push_back(std::move(name));
        targets_.push_back(worksheet ? it->second.target : std::string());
      }
    }
    // Only the paths are noted here; the tables themselves are read at the first read_sheet call.
    for (const auto& [id, rel] : rels) {
      if (rel.type.ends_with("/sharedStrings")) shared_part_ = rel.target;
      if (rel.type.ends_with("/styles")) styles_part_ = rel.target;
    }
    return any;
  }

  const std::vector<std::string>& sheet_names() const override { return names_; }
  bool date1904() const override { return date1904_; }

  // Makes one pass over the sheet and hands each cell to the sink as it is met. The index must be
  // below sheet_names().size(), as it is not checked here.
  void read_sheet(size_t index, SheetSink& sink) override {
    load_shared();
    load_styles();
    if (targets_[index].empty()) return;
    auto text = zip_->read(targets_[index]);
    if (!text) throw ReadError("sheet part missing: " + targets_[index]);
    RecordReader reader(*text);
    Record r;
    uint32_t row = 0;
    uint32_t next_col = 0;
    while (reader.next(r)) {
      if (r.type == kRowHdr) {
        Payload p(r);
        // The row number holds for all cells up to the next row header, since cell records carry
        // only a column.
        row = p.u32();
        next_col = 0;
        continue;
      }
      // The wanted ids run from 0x0001 to 0x0012, with the rich-string cell at 0x003E as the one
      // outlier.
      if ((r.type < kCellBlank || r.type > kShortIsst) && r.type != kCellRString) continue;
      Payload p(r);
      const bool is_short = r.type >= kShortBlank && r.type <= kShortIsst;
      // The payload is read strictly in order: column (long form only), style, value. Reading a
      // column from a short record would consume its style instead.
      uint32_t col = is_short ? next_col : p.u32();
      // Saturates so that a blank in the last column cannot wrap the next
      // short cell round to column 0 (the sink refuses the column instead).
      next_col = col < Limits::kColumns ? col + 1 : Limits::kColumns;
      // The style index is the low 24 bits; the top byte is masked off, so 0x01000005 means style
      // 5.
      uint32_t style = p.u32() & 0x00FFFFFF;
      // Folds a short id onto its long form, so one set of cases serves both: 0x0012 - 0x0B =
      // 0x0007, kCellIsst.
      switch (is_short ? r.type - (kShortBlank - kCellBlank) : r.type) {
        case kCellRk: {
          bool integer = false;
          int64_t iv = 0;
          double d = rk_value(p.u32(), integer, iv);
          NumberFormat f = format_of(style);
          // Only an unformatted whole number goes out as an integer. With any other format the
          // double is sent along with that format, which the integer call has no argument for.
          if (integer && f == NumberFormat::Plain) {
            sink.integer(row, col, iv);
          } else {
            sink.number(row, col, d, f);
          }
          break;
        }
        case kCellReal:
        // A formula record is treated like a constant: its stored result is read and the rest of
        // the payload is ignored.
        case kFmlaNum:
          sink.number(row, col, p.f64(), format_of(style));
          break;
        case kCellError:
        case kFmlaError:
          sink.error(row, col, p.u8());
          break;
        case kCellBool:
        case kFmlaBool:
          sink.boolean(row, col, p.u8() != 0);
          break;
        case kCellSt:
        case kFmlaString:
          sink.text(row, col, p.wide_string());
          break;
        case kCellRString:
          p.u8();  // rich-text and phonetic flags
          sink.text(row, col, p.wide_string());
          break;
        case kCellIsst: {
          uint32_t i = p.u32();
          // Without a shared-string part the table is empty, so any reference to it ends here.
          if (i >= shared_.size()) throw ReadError("shared string index out of range");
          sink.text(row, col, shared_[i]);
          break;
        }
        default:
          break;  // blank
      }
    }
  }

 private:
  NumberFormat format_of(uint32_t style) const {
    // Covers a workbook without a styles part, where the table is empty, as well as an index past
    // its end.
    return style < xf_formats_.size() ? xf_formats_[style] : NumberFormat::Plain;
  }

  void load_shared() {
    if (shared_loaded_) return;
    // Set before the work, so an absent part is looked up once and not again for every sheet.
    shared_loaded_ = true;
    if (shared_part_.empty()) return;
    auto text = zip_->read(shared_part_);
    if (!text) return;
    RecordReader reader(*text);
    Record r;
    while (reader.next(r)) {
      // Cells refer to items by position, so every item must add exactly one entry, even an empty
      // text.
      if (r.type != kSstItem) continue;
      if (shared_.size() >= Limits::kSharedStrings) throw ReadError("shared-string table too large");
      Payload p(r);
      p.u8();  // rich-text and phonetic flags: only the plain text is wanted
      shared_.push_back(p.wide_string());
    }
  }

  void load_styles() {
    if (styles_loaded_) return;
    styles_loaded_ = true;
    if (styles_part_.empty()) return;
    auto text = zip_->read(styles_part_);
    if (!text) return;
    RecordReader reader(*text);
    Record r;
    std::map<uint32_t, NumberFormat> custom;
    // Format records of the same type can also stand outside the cell block. Counting those would
    // shift the indexes that cells use, so only the ones between begin and end are taken.
    bool in_cell_xfs = false;
    while (reader.next(r)) {
      if (r.type == kFmt) {
        Payload p(r);
        uint16_t id = p.u16();
        custom[id] = classify_format_code(p.wide_string());
      } else if (r.type == kBeginCellXfs) {
        in_cell_xfs = true;
      } else if (r.type == kEndCellXfs) {
        in_cell_xfs = false;
      } else if (r.type == kXf && in_cell_xfs) {
        Payload p(r);
        p.u16();  // parent
        uint16_t id = p.u16();
        auto it = custom.find(id);
        // A format defined in the workbook wins over a built-in one with the same id. The lookup
        // happens at once, so it sees only definitions that came earlier in the stream.
        xf_formats_.push_back(it != custom.end() ? it->second : classify_builtin_format(id));
      }
    }
  }

  std::unique_ptr<ZipPackage> zip_;
  std::string part_;
  bool date1904_ = false;
  std::vector<std::string> names_, targets_;
  std::string shared_part_, styles_part_;
  bool shared_loaded_ = false, styles_loaded_ = false;
  std::vector<std::string> shared_;
  // Indexed by the style number of a cell; format_of guards the range.
  std::vector<NumberFormat> xf_formats_;
};

}  // namespace

// A null result means "not this format", and the caller goes on to its next opener. That includes
// packages whose workbook part is damaged.
std::unique_ptr<OpenedWorkbook> open_xlsb(std::span<const uint8_t> bytes) {
  auto zip = ZipPackage::open(bytes);
  if (!zip) return nullptr;
  try {
    std::string part = office_document_part(*zip);
    if (part.empty() && zip->has("xl/workbook.bin")) part = "xl/workbook.bin";
    // The relationship is the same for XML and binary workbooks, so the extension tells them
    // apart; open_xlsx asks for .xml.
    if (part.empty() || !part.ends_with(".bin")) return nullptr;
    // The package moves into the workbook, which reads further parts from it later; zip is null
    // from here on.
    auto wb = std::make_unique<XlsbWorkbook>(std::move(zip), part);
    if (!wb->load()) return nullptr;
    return wb;
  } catch (const ReadError&) {
    return nullptr;
  }
}

}  // namespace palvo::workbook::detail
