// Fuzz target for the paste dialog's reading of pasted rows: whatever is
// pasted, the rows stay within the caps, every cell is trimmed and at most
// the cell cap in characters, no cut leaves half a character behind, and
// the rows map onto record columns.
//
// The input is the pasted text (UTF-8).

#include <cstdlib>

#include "palvo/app/kit/kit_forms.h"

namespace {

qsizetype characters(const QString& s) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (!s[i].isLowSurrogate() || i == 0 || !s[i - 1].isHighSurrogate()) ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::kit;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PastedRows r = parsePasted(text);
  if (r.rows.size() > static_cast<size_t>(kMaxPasteRows)) std::abort();
  if (!r.rows.empty() && r.columns != r.rows.front().size()) std::abort();
  for (const auto& row : r.rows) {
    for (const auto& cell : row) {
      if (cell != cell.trimmed() || characters(cell) > kMaxPasteCellChars || !cell.isValidUtf16()) std::abort();
    }
  }
  (void)rowMaps(r.rows, initialMapping(r.columns, {"name", "price"}));
  return 0;
}
