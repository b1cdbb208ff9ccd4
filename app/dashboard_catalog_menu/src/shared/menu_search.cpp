/*
 * Folds text to a plain, lower-case form, so that names and queries match whether or not either
 * carries accents.
 */
#include "menu_search.h"

namespace palvo::app::menu {

namespace {
// Maps small letters only, so the text must be lower-cased first.
QChar plain_letter(QChar c) {
  switch (c.unicode()) {
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: return QChar('a');
    case 0xE7: return QChar('c');
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return QChar('e');
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return QChar('i');
    case 0xF1: return QChar('n');
    case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: return QChar('o');
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: return QChar('u');
    case 0xFD: case 0xFF: return QChar('y');
    default: return c;
  }
}
}  // namespace

QString normalize_search(const QString& text) {
  const QString lowered = text.toLower();
  QString out;
  out.reserve(lowered.size());
  for (QChar c : lowered) {
    const char16_t u = c.unicode();
    // A decomposed é (e, U+0301) loses its mark here; a precomposed one (U+00E9) becomes e in
    // plain_letter().
    if ((u >= 0x0300 && u <= 0x036F) || (u >= 0x064B && u <= 0x0652)) continue;
    out.append(plain_letter(c));
  }
  return out.trimmed();
}

}  // namespace palvo::app::menu
