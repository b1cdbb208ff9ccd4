#pragma once
// Text counted and cut by characters, for QString: the same rule as the
// foundation's UTF-8 forms (palvo/utf8.h), so a limit reads the same in a
// view-model, in QML (through the kit) and in the native core. A QString's
// own size(), left() and truncate() count UTF-16 units and can split an
// emoji in two. Pure functions; safe on any thread.

#include <QString>

namespace palvo::app {

// The characters (code points) of `text`.
qsizetype char_count(const QString& text);
// The UTF-16 units of `text`, spelt out for the limits written in those.
inline qsizetype utf16_count(const QString& text) {
  return text.size();
}

// The longest start of `text` of at most `max_chars` characters that keeps
// every character whole with the marks written on it; `text` when it fits.
QString cut_chars(const QString& text, qsizetype max_chars);
// The same with the limit counted in UTF-16 units.
QString cut_utf16(const QString& text, qsizetype max_units);
// The first character of `text` with its marks ("" for "").
QString first_character(const QString& text);

}  // namespace palvo::app
