#pragma once
// Named icons: a name shows one of the design system's own glyphs when the
// glyph alias table has it; otherwise, in right-to-left text, a directional
// name is first swapped for its partner; then the icon font's table gives the
// font glyph. A name in no table resolves to nothing (a zero-size icon), which
// is not an error.

#include "palvo/app/design/glyphs.h"

#include <QColor>
#include <QRectF>

class QPainter;

#include <optional>
#include <string_view>
#include <vector>

namespace palvo::design {

struct IconResolution {
  enum class Kind { None, Glyph, Font };
  Kind kind = Kind::None;
  PalvoGlyph glyph = PalvoGlyph::check;
  char32_t codepoint = 0;  // in the icon font (Kind::Font)
};

std::optional<PalvoGlyph> glyphForAlias(std::string_view name);
// The partner of a name in the mirror table ("chevron.right" ↔ "chevron.left", …).
std::optional<std::string_view> mirroredName(std::string_view name);
// The icon-font glyph of a name.
std::optional<char32_t> fontCodepoint(std::string_view name);
IconResolution resolveIcon(std::string_view name, bool rightToLeft);
// Paints a resolved icon filling `box` (what PalvoIconItem draws), for
// painters that draw icons themselves.
void paintIcon(QPainter& painter, const QRectF& box, const IconResolution& icon, const QColor& color,
               const QColor& knockout = QColor(Qt::white), bool rightToLeft = false);

// The tables' sizes, for checks: alias names, mirror names, font names, font glyphs.
struct IconTableCounts {
  size_t aliasNames = 0;
  size_t mirrorNames = 0;
  size_t fontNames = 0;
  size_t fontGlyphs = 0;
};
IconTableCounts iconTableCounts();

}  // namespace palvo::design
