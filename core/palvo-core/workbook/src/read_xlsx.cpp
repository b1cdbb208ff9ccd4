// Office Open XML spreadsheets: a zip package of XML parts.
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "formats.h"
#include "sheet_xml.h"
#include "utf8.h"
#include "zip_package.h"

namespace palvo::workbook::detail {

// The workbook part named by the package's officeDocument relationship.
std::string office_document_part(ZipPackage& zip) {
  // The empty name asks for the relationships of the package itself, not those of one of its
  // parts.
  for (const auto& [id, rel] : zip.relationships("")) {
    size_t slash = rel.type.rfind('/');
    // Only the last segment of the type counts, so the differing URI prefixes of the strict and
    // transitional variants both match.
    if (slash != std::string::npos && rel.type.substr(slash + 1) == "officeDocument") return rel.target;
  }
  // An empty result is no error: both openers then try the customary path.
  return {};
}

namespace {

// Compares names without their namespace prefix, so <x:sheet> and <sheet> are the same element.
bool is(const pugi::xml_node& n, const char* local) {
  return std::strcmp(local_name(n.name()), local) == 0;
}

// Gives the first match or a null node. pugixml lets a null node be queried and yields nothing, so
// callers chain .children() or .attribute() without a check.
pugi::xml_node child(const pugi::xml_node& n, const char* local) {
  for (auto c : n.children()) {
    if (is(c, local)) return c;
  }
  return {};
}

// Text of a string item: its <t> runs, phonetic runs (<rPh>) left out.
void collect_text(const pugi::xml_node& n, std::string& out) {
  for (auto c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    if (is(c, "t")) {
      out += c.text().get();
    } else if (!is(c, "rPh")) {
      // Descends through wrappers such as the <r> of a formatted run:
      // <r><t>ab</t></r><r><t>c</t></r> gives "abc".
      collect_text(c, out);
    }
  }
}

// Parses in place: the document points into the text and alters it, so the string must outlive the
// document. Callers therefore declare the text first.
void parse_xml(pugi::xml_document& doc, std::string& text, const std::string& part) {
  // Whitespace-only text survives when it is the sole content of an element; by default pugixml
  // drops it, and <t> </t> would lose its space.
  auto r = doc.load_buffer_inplace(text.data(), text.size(),
                                   pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata);
  if (!r) throw ReadError("cannot parse " + part + ": " + r.description());
}

class XlsxWorkbook : public OpenedWorkbook {
 public:
  XlsxWorkbook(std::unique_ptr<ZipPackage> zip, std::string part) : zip_(std::move(zip)), part_(std::move(part)) {}

  // False when the package holds no readable workbook of this format.
  bool load() {
    auto text = zip_->read(part_);
    if (!text) return false;
    pugi::xml_document doc;
    // A parse failure here returns false instead of throwing, as the package may still belong to
    // another format.
    if (!doc.load_buffer_inplace(text->data(), text->size())) return false;
    auto wb = doc.document_element();
    if (!is(wb, "workbook")) return false;
    auto pr = child(wb, "workbookPr");
    // A missing element or attribute yields an empty string, which leaves the 1900 date system in
    // force.
    std::string d1904 = pr.attribute("date1904").value();
    date1904_ = d1904 == "1" || d1904 == "true";
    auto rels = zip_->relationships(part_);
    for (auto sheet : child(wb, "sheets").children()) {
      if (!is(sheet, "sheet")) continue;
      if (names_.size() >= Limits::kSheets) throw ReadError("too many sheets");
      std::string target;
      // The sheet's relationship id is a prefixed attribute, usually r:id. The prefix is free to
      // vary, so any prefixed "id" is accepted, while a bare one is not.
      for (auto attr : sheet.attributes()) {
        if (std::strcmp(local_name(attr.name()), "id") == 0 && std::strchr(attr.name(), ':') != nullptr) {
          auto it = rels.find(attr.value());
          // The size test guards the subtraction: a type shorter than the nine letters of
          // "worksheet" would wrap the offset.
          if (it != rels.end() && it->second.type.size() >= 9 &&
              it->second.type.compare(it->second.type.size() - 9, 9, "worksheet") == 0) {
            target = it->second.target;
          }
        }
      }
      names_.emplace_back(sheet.attribute("name").value());
      // Added even when empty, so that names_ and targets_ keep the same indexes.
      targets_.push_back(target);
    }
    for (const auto& [id, rel] : rels) {
      if (rel.type.ends_with("/sharedStrings")) shared_part_ = rel.target;
      if (rel.type.ends_with("/styles")) styles_part_ = rel.target;
    }
    return true;
  }

  const std::vector<std::string>& sheet_names() const override { return names_; }
  bool date1904() const override { return date1904_; }

  void read_sheet(size_t index, SheetSink& sink) override {
    // Styles are not loaded here, unlike in the binary reader: format_of fetches them when the
    // first numeric cell needs one.
    load_shared();
    if (targets_[index].empty()) return;  // a chart sheet or the like: no cells
    auto text = zip_->read(targets_[index]);
    if (!text) throw ReadError("sheet part missing: " + targets_[index]);
    // Cells arrive in document order, in an object the scanner reuses, so read_cell must be done
    // with it before returning.
    scan_sheet_xml(*text, targets_[index], [&](const XmlCell& c) { read_cell(c, sink); });
  }

 private:
  void read_cell(const XmlCell& c, SheetSink& sink) {
    const uint32_t r = c.row, col = c.col;
    std::string_view t = c.type;
    // Handled ahead of the value test, because such a cell keeps its text in <is> and normally has
    // no <v>.
    if (t == "inlineStr") {
      if (c.has_inline) sink.text(r, col, unescape_xstring(c.inline_text));
      return;
    }
    // No stored value, or an empty one (a formula never calculated, or a
    // styled blank; some writers leave `<v/>`): an empty cell, as the
    // workbook shows it.
    if (!c.has_value) return;
    const std::string& text = c.value;
    // Spaces alone count as no value except for text types: a "str" result of two spaces is real
    // text and is kept.
    if (t != "s" && t != "str" && text.find_first_not_of(' ') == std::string::npos) return;
    if (t == "s") {
      uint64_t i = UINT64_MAX;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
      if (ec != std::errc() || i >= shared_.size()) throw ReadError("shared string index out of range");
      sink.text(r, col, shared_[i]);
    } else if (t == "str") {
      sink.text(r, col, unescape_xstring(text));
    } else if (t == "b") {
      // Anything other than "0" and "false" counts as true.
      sink.boolean(r, col, text != "0" && text != "false");
    } else if (t == "e") {
      // The error is already spelled out here, for example #N/A, so it goes out as text; the
      // binary format passes a code to sink.error instead.
      sink.text(r, col, text);
    } else if (t == "d") {
      sink.iso_date(r, col, text);
    } else {
      // A missing or unknown type is read as a number. std::from_chars accepts neither leading
      // spaces nor a plus sign, so those are skipped by hand: " +1.5 " gives 1.5.
      double d = 0;
      const char* end = text.data() + text.size();
      const char* start = text.data();
      while (start < end && (*start == ' ' || *start == '+')) ++start;
      auto [p, ec] = std::from_chars(start, end, d);
      while (p < end && *p == ' ') ++p;
      // Trailing characters ("1.5x") and magnitudes a double cannot hold ("1e999") both fail the
      // whole read instead of giving a wrong number.
      if (ec != std::errc() || p != end) throw ReadError("bad number " + text);
      sink.number(r, col, d, format_of(c.style));
    }
  }

  // Loads the styles on first use, so a workbook without numeric cells never has its styles
  // parsed.
  NumberFormat format_of(uint32_t style) {
    load_styles();
    if (style >= xf_formats_.size()) return NumberFormat::Plain;
    return xf_formats_[style];
  }

  void load_shared() {
    if (shared_loaded_) return;
    shared_loaded_ = true;
    if (shared_part_.empty()) return;
    auto text = zip_->read(shared_part_);
    if (!text) return;
    pugi::xml_document doc;
    parse_xml(doc, *text, shared_part_);
    for (auto si : doc.document_element().children()) {
      if (!is(si, "si")) continue;
      if (shared_.size() >= Limits::kSharedStrings) throw ReadError("shared-string table too large");
      std::string s;
      collect_text(si, s);
      // Unescaped after the runs are joined, and added even when empty, since cells address items
      // by position.
      shared_.push_back(unescape_xstring(s));
    }
  }

  void load_styles() {
    if (styles_loaded_) return;
    styles_loaded_ = true;
    if (styles_part_.empty()) return;
    auto text = zip_->read(styles_part_);
    if (!text) return;
    pugi::xml_document doc;
    parse_xml(doc, *text, styles_part_);
    auto root = doc.document_element();
    std::map<uint32_t, NumberFormat> custom;
    for (auto f : child(root, "numFmts").children()) {
      if (is(f, "numFmt")) {
        // If an id is defined twice, the later definition wins.
        custom[f.attribute("numFmtId").as_uint()] = classify_format_code(f.attribute("formatCode").value());
      }
    }
    // The s attribute of a cell counts entries of cellXfs alone; the similar list in cellStyleXfs
    // must not be mixed in. Elements other than xf are skipped so they do not shift the count.
    for (auto xf : child(root, "cellXfs").children()) {
      if (!is(xf, "xf")) continue;
      uint32_t id = xf.attribute("numFmtId").as_uint(0);
      auto it = custom.find(id);
      xf_formats_.push_back(it != custom.end() ? it->second : classify_builtin_format(id));
    }
  }

  // Kept for the life of the workbook, because sheets, shared strings and styles are read only on
  // demand.
  std::unique_ptr<ZipPackage> zip_;
  std::string part_;
  bool date1904_ = false;
  std::vector<std::string> names_;
  std::vector<std::string> targets_;
  std::string shared_part_, styles_part_;
  bool shared_loaded_ = false, styles_loaded_ = false;
  std::vector<std::string> shared_;
  std::vector<NumberFormat> xf_formats_;
};

}  // namespace

std::unique_ptr<OpenedWorkbook> open_xlsx(std::span<const uint8_t> bytes) {
  auto zip = ZipPackage::open(bytes);
  if (!zip) return nullptr;
  try {
    std::string part = office_document_part(*zip);
    if (part.empty() && zip->has("xl/workbook.xml")) part = "xl/workbook.xml";
    // A binary workbook ends in .bin and is refused here, which leaves it to open_xlsb.
    if (part.empty() || !part.ends_with(".xml")) return nullptr;
    // The workbook takes over the package, so the lookups that need zip have to come before this
    // line.
    auto wb = std::make_unique<XlsxWorkbook>(std::move(zip), part);
    if (!wb->load()) return nullptr;
    return wb;
  } catch (const ReadError&) {
    return nullptr;  // a package this broken does not open as xlsx
  }
}

}  // namespace palvo::workbook::detail
