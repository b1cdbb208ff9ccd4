// OpenDocument spreadsheets: a zip package whose content.xml holds the tables.
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "formats.h"
#include "palvo/numbers.h"
#include "utf8.h"
#include "zip_package.h"

namespace palvo::workbook::detail {
namespace {

constexpr std::string_view kMimetype = "application/vnd.oasis.opendocument.spreadsheet";

bool named(const pugi::xml_node& n, const char* qualified) {
  return std::strcmp(n.name(), qualified) == 0;
}

uint64_t repeat_count(const pugi::xml_node& n, const char* attr) {
  unsigned long long v = n.attribute(attr).as_ullong(1);
  return v == 0 ? 1 : v;
}

// The text of a cell: its paragraphs joined by line breaks, with the
// element forms of spaces, tabs and breaks spelled out.
void inline_text(const pugi::xml_node& n, std::string& out) {
  for (auto c : n.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      if (named(c, "text:s")) {
        out.append(std::min<uint64_t>(repeat_count(c, "text:c"), 1024), ' ');
      } else if (named(c, "text:tab")) {
        out += '\t';
      } else if (named(c, "text:line-break")) {
        out += '\n';
      } else if (named(c, "office:annotation") || named(c, "text:note")) {
        // comments are not cell content
      } else {
        inline_text(c, out);
      }
    }
  }
}

std::string cell_text(const pugi::xml_node& cell) {
  std::string out;
  bool first = true;
  for (auto p : cell.children()) {
    if (!(named(p, "text:p") || named(p, "text:h"))) continue;
    if (!first) out += '\n';
    first = false;
    inline_text(p, out);
  }
  return out;
}

class OdsWorkbook : public OpenedWorkbook {
 public:
  explicit OdsWorkbook(std::unique_ptr<ZipPackage> zip) : zip_(std::move(zip)) {}

  bool load() {
    auto mime = zip_->read("mimetype");
    if (!mime) return false;
    std::string_view m = *mime;
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r' || m.back() == ' ')) m.remove_suffix(1);
    if (m != kMimetype) return false;
    if (auto manifest = zip_->read("META-INF/manifest.xml")) {
      // An encrypted package names its encryption in the manifest: it does not open.
      if (manifest->find("encryption-data") != std::string::npos) return false;
    }
    auto text = zip_->read("content.xml");
    if (!text) return false;
    content_ = std::move(*text);
    auto r = doc_.load_buffer_inplace(content_.data(), content_.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r) return false;
    auto spreadsheet = doc_.document_element().child("office:body").child("office:spreadsheet");
    if (!spreadsheet) return false;
    for (auto t : spreadsheet.children("table:table")) {
      if (tables_.size() >= Limits::kSheets) throw ReadError("too many sheets");
      names_.emplace_back(t.attribute("table:name").value());
      tables_.push_back(t);
    }
    return true;
  }

  const std::vector<std::string>& sheet_names() const override { return names_; }
  bool date1904() const override { return false; }

  void read_sheet(size_t index, SheetSink& sink) override {
    uint64_t row = 0;
    read_rows(tables_[index], row, sink);
  }

 private:
  // Rows may sit in groups and header sections at any depth.
  void read_rows(const pugi::xml_node& parent, uint64_t& row, SheetSink& sink) {
    for (auto n : parent.children()) {
      if (named(n, "table:table-row")) {
        uint64_t repeat = repeat_count(n, "table:number-rows-repeated");
        if (has_content(n)) {
          // Repeated rows with content are real rows; the cell cap bounds them.
          for (uint64_t k = 0; k < repeat && row < Limits::kRows; ++k, ++row)
            read_row(n, static_cast<uint32_t>(row), sink);
        } else {
          row += repeat;  // empty rows are only counted, never built
        }
        if (row >= Limits::kRows) return;
      } else if (named(n, "table:table-row-group") || named(n, "table:table-header-rows") ||
                 named(n, "table:table-rows")) {
        read_rows(n, row, sink);
      }
    }
  }

  static bool cell_has_content(const pugi::xml_node& c) {
    return c.attribute("office:value-type") || c.child("text:p") || c.child("text:h");
  }

  static bool has_content(const pugi::xml_node& row) {
    for (auto c : row.children()) {
      if ((named(c, "table:table-cell") || named(c, "table:covered-table-cell")) && cell_has_content(c)) return true;
    }
    return false;
  }

  void read_row(const pugi::xml_node& r, uint32_t row, SheetSink& sink) {
    uint64_t col = 0;
    for (auto c : r.children()) {
      if (!(named(c, "table:table-cell") || named(c, "table:covered-table-cell"))) continue;
      uint64_t repeat = repeat_count(c, "table:number-columns-repeated");
      if (!cell_has_content(c)) {
        col += repeat;
        continue;
      }
      const CellValue value = cell_value(c);
      for (uint64_t k = 0; k < repeat && col < Limits::kColumns; ++k, ++col) {
        sink.put(row, static_cast<uint32_t>(col), value);
      }
      if (col >= Limits::kColumns) return;
    }
  }

  // The value of a cell, worked out once however often the cell repeats.
  static CellValue cell_value(const pugi::xml_node& c) {
    std::string_view type = c.attribute("office:value-type").value();
    std::string_view calc_type = c.attribute("calcext:value-type").value();
    if (calc_type == "error") return cell_text(c);
    if (type == "float" || type == "percentage" || type == "currency") {
      // pugixml reads with strtod, which follows the C library's numeric
      // locale: under de_DE "12.5" would read as 12.
      const auto d = palvo::numbers::read_real(c.attribute("office:value").value());
      if (!d || !std::isfinite(*d)) return std::monostate{};
      return *d;
    }
    if (type == "boolean") {
      std::string_view v = c.attribute("office:boolean-value").value();
      return v == "true" || v == "1";
    }
    if (type == "date") {
      // The date part of an ISO 8601 date-time: its first 10 characters.
      std::u32string cps = decode_utf8(c.attribute("office:date-value").value());
      if (cps.size() > 10) cps.resize(10);
      return encode_utf8(cps);
    }
    if (type == "time") return std::string(c.attribute("office:time-value").value());
    if (type == "string" || type.empty()) {
      auto sv = c.attribute("office:string-value");
      return sv ? std::string(sv.value()) : cell_text(c);
    }
    return cell_text(c);
  }

  std::unique_ptr<ZipPackage> zip_;
  std::string content_;
  pugi::xml_document doc_;
  std::vector<std::string> names_;
  std::vector<pugi::xml_node> tables_;
};

}  // namespace

std::unique_ptr<OpenedWorkbook> open_ods(std::span<const uint8_t> bytes) {
  auto zip = ZipPackage::open(bytes);
  if (!zip) return nullptr;
  try {
    auto wb = std::make_unique<OdsWorkbook>(std::move(zip));
    if (!wb->load()) return nullptr;
    return wb;
  } catch (const ReadError&) {
    return nullptr;
  }
}

}  // namespace palvo::workbook::detail
