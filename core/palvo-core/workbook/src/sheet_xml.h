#pragma once
// A streaming reader of a worksheet part's <sheetData>: it walks the XML text
// once and reports each cell, without building a document tree (a tree of a
// large sheet takes several times the text's size).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace palvo::workbook::detail {

struct XmlCell {
  uint32_t row = 0;         // from 0
  uint32_t col = 0;         // from 0
  std::string_view type;    // the "t" attribute
  uint32_t style = 0;       // the "s" attribute
  bool has_value = false;   // a <v> element was present
  std::string value;        // its text, entities decoded
  bool has_inline = false;  // an <is> element was present
  std::string inline_text;  // its <t> runs, phonetic runs left out
};

// Calls `cell` for every cell in document order; throws ReadError naming
// `part` when the XML is not well formed or a reference is out of range.
void scan_sheet_xml(std::string_view xml, const std::string& part, const std::function<void(const XmlCell&)>& cell);

}  // namespace palvo::workbook::detail
