/*
 * Counts characters in a QString and shortens it by characters or UTF-16 units, with the cuts made
 * on a UTF-8 copy by palvo::utf8 and turned back into a QString.
 */
#include "palvo/app/format/text_cut.h"

#include "palvo/utf8.h"

#include <QByteArray>

#include <string_view>

namespace palvo::app {
namespace {

// cut must return a view into the text it is given; bytes stays alive until the result is built
// from that view. If nothing was cut, the original is returned without decoding.
template <typename Cut>
QString cut_with(const QString& text, Cut cut) {
  const QByteArray bytes = text.toUtf8();
  const std::string_view kept = cut(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (kept.size() == static_cast<size_t>(bytes.size())) return text;
  return QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
}

// A negative limit means nothing is kept; a bare cast would make it a huge one.
size_t limit_of(qsizetype n) {
  return n < 0 ? 0 : static_cast<size_t>(n);
}

}  // namespace

qsizetype char_count(const QString& text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character; a lone surrogate counts as one too.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

QString cut_chars(const QString& text, qsizetype max_chars) {
  // A text never has more characters than UTF-16 units, so this skips the conversion for short
  // texts.
  if (text.size() <= max_chars) return text;
  return cut_with(text, [&](std::string_view s) { return utf8::cut(s, limit_of(max_chars)); });
}

QString cut_utf16(const QString& text, qsizetype max_units) {
  if (text.size() <= max_units) return text;
  return cut_with(text, [&](std::string_view s) { return utf8::cut_utf16(s, limit_of(max_units)); });
}

QString first_character(const QString& text) {
  return cut_with(text, [](std::string_view s) { return utf8::first_character(s); });
}

}  // namespace palvo::app
