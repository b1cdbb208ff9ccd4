// Fuzz target for the paste dialog's reading of pasted rows: whatever is
// pasted, the rows stay within the caps, every cell is trimmed and at most
// the cell cap in characters, no cut leaves half a character behind, a text
// past a cap is refused in that cap's words, and the rows map onto record
// columns.
//
// The input is the pasted text (UTF-8). It is read with small caps: with the
// dialog's own (2,000 rows, a million characters) an input reached the row
// cap only at thousands of lines and the text cap never, and every input
// paid for thousands of rows; with these, inputs of a few hundred bytes reach
// each cap, the same code deciding.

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
  static const PasteLimits limits{.rows = 24, .cellChars = 32, .textChars = 1500};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PastedRows r = parsePasted(text, limits);
  if (r.rows.size() > static_cast<size_t>(limits.rows)) std::abort();
  if (!r.rows.empty() && r.columns != r.rows.front().size()) std::abort();
  if (characters(text) > limits.textChars && r.refusal.isEmpty()) std::abort();
  if (r.refusal == "grid.pasteTooManyRows" && (r.rows.size() != static_cast<size_t>(limits.rows) || r.cap != limits.rows))
    std::abort();
  for (const auto& row : r.rows) {
    for (const auto& cell : row) {
      if (cell != cell.trimmed() || characters(cell) > limits.cellChars || !cell.isValidUtf16()) std::abort();
    }
  }
  (void)rowMaps(r.rows, initialMapping(r.columns, {"name", "price"}));
  return 0;
}
