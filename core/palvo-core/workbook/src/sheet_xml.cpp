/*
 * Reads the cells of a worksheet part in one forward pass, without building a document tree. The
 * scanner walks from one markup item to the next, keeps a stack of open elements to check nesting,
 * and uses a few flags to know whether text belongs to a cell value or an inline string. It fills
 * one reused cell and passes it to the callback at the cell's end tag. Malformed markup, rows or
 * references end the scan with a ReadError, by which time earlier cells have already been
 * delivered.
 */
#include "sheet_xml.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "cells.h"
#include "utf8.h"

namespace palvo::workbook::detail {
namespace {

// "x:row" gives "row". The result is a view into the same text, not a copy.
std::string_view local(std::string_view name) {
  size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool name_char(char c) {
  return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '/' && c != '>' && c != '=';
}

class Scanner {
 public:
  // Copies neither the XML nor the part name, so both must outlive the scanner.
  Scanner(std::string_view xml, const std::string& part) : s_(xml), part_(part) {}

  // The offset is the start of the text or markup being handled, since pos_ moves on only once an
  // item has been read to its end.
  [[noreturn]] void fail(const std::string& why) const {
    throw ReadError("cannot parse " + part_ + ": " + why + " at byte " + std::to_string(pos_));
  }

  // Appends text with the five named entities and character references decoded.
  void append_decoded(std::string& out, std::string_view text) const {
    size_t i = 0;
    while (i < text.size()) {
      size_t amp = text.find('&', i);
      if (amp == std::string_view::npos) {
        out.append(text.substr(i));
        return;
      }
      out.append(text.substr(i, amp - i));
      size_t semi = text.find(';', amp);
      if (semi == std::string_view::npos) fail("unterminated entity");
      // The part between & and ;. For &#x41; this is "#x41", its digits are "41", and the result
      // is the letter A.
      std::string_view ent = text.substr(amp + 1, semi - amp - 1);
      if (ent == "lt") {
        out += '<';
      } else if (ent == "gt") {
        out += '>';
      } else if (ent == "amp") {
        out += '&';
      } else if (ent == "quot") {
        out += '"';
      } else if (ent == "apos") {
        out += '\'';
      } else if (ent.size() > 1 && ent[0] == '#') {
        uint32_t cp = 0;
        bool hex = ent[1] == 'x' || ent[1] == 'X';
        std::string_view digits = ent.substr(hex ? 2 : 1);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The digits must be used up entirely, and surrogates are refused because they have no
        // valid UTF-8 form.
        if (ec != std::errc() || p != digits.data() + digits.size() || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF) || digits.empty()) {
          fail("bad character reference");
        }
        append_utf8(out, cp);
      } else {
        fail("unknown entity");
      }
      i = semi + 1;
    }
  }

  void run(const std::function<void(const XmlCell&)>& emit) {
    // Holds names with their prefixes, as views into the XML.
    std::vector<std::string_view> open;  // element names, for well-formedness
    bool in_data = false;
    // The positions, from 0, for a row or cell that does not state its own.
    uint32_t next_row = 0, row = 0, next_col = 0;
    XmlCell cell;
    bool in_cell = false, in_v = false, in_is = false, in_t = false;
    int phonetic = 0;

    while (pos_ < s_.size()) {
      size_t lt = s_.find('<', pos_);
      if (lt == std::string_view::npos) lt = s_.size();
      if (lt > pos_) {
        std::string_view text = s_.substr(pos_, lt - pos_);
        // Appended, not assigned, because comments and CDATA sections split a text: 1<!--x-->2
        // arrives as two pieces and gives "12". Text outside a value or inline string is passed
        // over undecoded.
        if (in_v) append_decoded(cell.value, text);
        if (in_t && phonetic == 0) append_decoded(cell.inline_text, text);
        pos_ = lt;
        if (pos_ == s_.size()) break;
      }
      // Markup.
      if (s_.compare(pos_, 4, "<!--") == 0) {
        size_t end = s_.find("-->", pos_ + 4);
        if (end == std::string_view::npos) fail("unterminated comment");
        pos_ = end + 3;
        continue;
      }
      // This test and the one for comments must precede the general "<!" test, which matches both
      // openings and would stop at the first ">".
      if (s_.compare(pos_, 9, "<![CDATA[") == 0) {
        size_t end = s_.find("]]>", pos_ + 9);
        if (end == std::string_view::npos) fail("unterminated CDATA section");
        std::string_view text = s_.substr(pos_ + 9, end - pos_ - 9);
        // CDATA is literal, so an &amp; in it stays as those five characters.
        if (in_v) cell.value.append(text);
        if (in_t && phonetic == 0) cell.inline_text.append(text);
        pos_ = end + 3;
        continue;
      }
      if (s_.compare(pos_, 2, "<?") == 0) {
        size_t end = s_.find("?>", pos_ + 2);
        if (end == std::string_view::npos) fail("unterminated processing instruction");
        pos_ = end + 2;
        continue;
      }
      if (s_.compare(pos_, 2, "<!") == 0) {  // a document type declaration: skipped, never expanded
        size_t end = s_.find('>', pos_ + 2);
        if (end == std::string_view::npos) fail("unterminated declaration");
        pos_ = end + 1;
        continue;
      }
      if (s_.compare(pos_, 2, "</") == 0) {
        size_t end = s_.find('>', pos_ + 2);
        if (end == std::string_view::npos) fail("unterminated end tag");
        std::string_view name = s_.substr(pos_ + 2, end - pos_ - 2);
        while (!name.empty() &&
               (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r')) {
          name.remove_suffix(1);
        }
        // The full name must equal that of the innermost open element, so crossed tags such as
        // <a><b></a> fail.
        if (open.empty() || open.back() != name) fail("mismatched end tag");
        open.pop_back();
        pos_ = end + 1;
        std::string_view n = local(name);
        if (n == "sheetData") {
          in_data = false;
        } else if (in_data && n == "c" && in_cell) {
          // Delivered only now because the value and inline text are complete. A self-closing <c/>
          // never gets here: it moves the column on but is not reported.
          emit(cell);
          in_cell = false;
        } else if (n == "v") {
          in_v = false;
        } else if (n == "is") {
          in_is = false;
        } else if (n == "t") {
          in_t = false;
        } else if (n == "rPh") {
          --phonetic;
        }
        continue;
      }
      // A start tag.
      size_t p = pos_ + 1;
      while (p < s_.size() && name_char(s_[p])) ++p;
      std::string_view name = s_.substr(pos_ + 1, p - pos_ - 1);
      if (name.empty()) fail("bad tag");
      std::string_view n = local(name);
      std::string_view attr_r, attr_s, attr_t;
      bool self_closing = false;
      for (;;) {
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\n' || s_[p] == '\r')) ++p;
        if (p >= s_.size()) fail("unterminated start tag");
        if (s_[p] == '>') {
          ++p;
          break;
        }
        if (s_[p] == '/') {
          if (p + 1 >= s_.size() || s_[p + 1] != '>') fail("bad tag");
          self_closing = true;
          p += 2;
          break;
        }
        size_t a = p;
        while (p < s_.size() && name_char(s_[p])) ++p;
        std::string_view attr = s_.substr(a, p - a);
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\n' || s_[p] == '\r')) ++p;
        if (attr.empty() || p >= s_.size() || s_[p] != '=') fail("bad attribute");
        ++p;
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\n' || s_[p] == '\r')) ++p;
        if (p >= s_.size() || (s_[p] != '"' && s_[p] != '\'')) fail("bad attribute");
        char quote = s_[p];
        // Searches for the same quote character that opened the value, so the other kind, or a
        // ">", may appear inside.
        size_t close = s_.find(quote, p + 1);
        if (close == std::string_view::npos) fail("unterminated attribute");
        std::string_view value = s_.substr(p + 1, close - p - 1);
        p = close + 1;
        // Only unprefixed names count, and the values stay undecoded.
        if (attr == "r") attr_r = value;
        if (attr == "s") attr_s = value;
        if (attr == "t") attr_t = value;
      }
      pos_ = p;
      // A self-closing element has no end tag to pop it, so it is not pushed; for the same reason
      // the flags below are set only for elements that stay open.
      if (!self_closing) open.push_back(name);

      if (n == "sheetData") {
        in_data = !self_closing;
      } else if (in_data && n == "row") {
        // A row without a number follows the previous one: after r="5" (row 4 from 0) the next is
        // row 5.
        row = next_row;
        if (!attr_r.empty()) {
          uint64_t v = 0;
          auto [e, ec] = std::from_chars(attr_r.data(), attr_r.data() + attr_r.size(), v);
          // Range-checked in 64 bits before narrowing; row numbers in the XML start at 1, so 0 is
          // invalid.
          if (ec != std::errc() || e != attr_r.data() + attr_r.size() || v == 0 || v > Limits::kRows) {
            throw ReadError("bad row number");
          }
          row = static_cast<uint32_t>(v - 1);
        }
        next_row = row + 1;
        next_col = 0;
      } else if (in_data && n == "c") {
        cell.row = row;
        cell.col = next_col;
        // A reference overrides both the row and the running column. After r="C1" a cell without
        // one lands in column 3, that is D.
        if (!attr_r.empty() && !cell_reference(attr_r, cell.row, cell.col)) {
          throw ReadError("bad cell reference " + std::string(attr_r));
        }
        next_col = cell.col + 1;
        cell.type = attr_t;
        cell.style = 0;
        if (!attr_s.empty()) {
          auto [e, ec] = std::from_chars(attr_s.data(), attr_s.data() + attr_s.size(), cell.style);
          // An unreadable style falls back to 0 and does not fail the sheet, unlike a bad row or
          // reference.
          if (ec != std::errc()) cell.style = 0;
        }
        // The object still holds the previous cell, whose text would otherwise leak into this one.
        cell.has_value = false;
        cell.value.clear();
        cell.has_inline = false;
        cell.inline_text.clear();
        in_cell = !self_closing;
      } else if (in_cell && n == "v") {
        // Set for <v/> too. The callback then sees a value that is present but empty, and decides
        // what that means.
        cell.has_value = true;
        in_v = !self_closing;
      } else if (in_cell && n == "is") {
        cell.has_inline = true;
        in_is = !self_closing;
      } else if (in_is && n == "t") {
        in_t = !self_closing;
      } else if (in_is && n == "rPh") {
        // While the count is above zero, the text of <t> elements is ignored, which keeps
        // pronunciation hints out of the cell text.
        if (!self_closing) ++phonetic;
      }
    }
    // Every tag was well formed, but the part stopped early; without this a truncated sheet would
    // pass as complete.
    if (!open.empty()) fail("unexpected end of the part");
  }

  // "BC12" -> column 54, row 11 (both from 0).
  static bool cell_reference(std::string_view ref, uint32_t& row, uint32_t& col) {
    uint64_t c = 0;
    size_t i = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
      // Letters are digits from 1 to 26, with case folded by the 0x20 bit: B is 2, then 2 * 26 + 3
      // = 55 for BC, and column 54 once counted from 0.
      c = c * 26 + static_cast<uint64_t>((ref[i] | 0x20) - 'a' + 1);
      // Tested after each letter, so a long run of letters cannot overflow the sum.
      if (c > Limits::kColumns) return false;
      ++i;
    }
    // No letters were read, as in "12".
    if (c == 0) return false;
    uint64_t r = 0;
    auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // Digits must fill the rest of the reference, so "A1B" and "A0" are refused. The outputs are
    // written only after all checks have passed.
    if (ec != std::errc() || end != ref.data() + ref.size() || r == 0 || r > Limits::kRows) return false;
    row = static_cast<uint32_t>(r - 1);
    col = static_cast<uint32_t>(c - 1);
    return true;
  }

 private:
  std::string_view s_;
  // A reference, used only to name the part in error messages.
  const std::string& part_;
  size_t pos_ = 0;
};

}  // namespace

void scan_sheet_xml(std::string_view xml, const std::string& part, const std::function<void(const XmlCell&)>& cell) {
  // The scanner is a temporary that lasts for this one statement, so its borrowed views stay valid
  // throughout.
  Scanner(xml, part).run(cell);
}

}  // namespace palvo::workbook::detail
