#pragma once
// The design system's own line icons ("glyphs"): 69 glyphs drawn from short
// path texts in a 24 × 24 box, the small path language and its parser with a
// cache of parsed paths, and the glyph painter. UI thread only (the cache is
// not locked).

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace palvo::design {

enum class PalvoGlyph {
  chevronBack, chevronForward, arrowUpEnd, arrowDownStart, undo, signOut, backspace, chevronUp, chevronDown,
  arrowUp, arrowDown, move, close, check, plus, minus, search, more, refresh, edit, trash, printer, camera, scan,
  split, percent, bag, grid, inbox, wallet, receipt, user, users, table, flame, bike, bookmark, settings, globe,
  bell, tag, star, sparkle, clock, calendar, list, menu, note, phone, lock, banknote, card, wifi, wifiOff, pause,
  chef, half, quarter, hollow, full, ring, checkCircle, xCircle, alertCircle, alertTriangle, squareCheck, square,
  radio, mark
};
inline constexpr int kGlyphCount = 69;

// The glyph's name as the enumeration spells it ("chevronBack").
std::string_view glyphName(PalvoGlyph g);
std::optional<PalvoGlyph> glyphByName(std::string_view name);
// The first seven glyphs point along the reading direction and are mirrored
// in right-to-left text.
bool isDirectional(PalvoGlyph g);

struct GlyphShape {
  QString path;
  bool filled = false;
  bool dashed = false;
  bool knockout = false;  // stroked in the knockout colour (the surface)
};
// The glyph's shapes in drawing order; the table is built once.
const std::vector<GlyphShape>& glyphShapes(PalvoGlyph g);

// A closed circle and a closed rounded rectangle as path texts.
QString circlePath(double cx, double cy, double r);
QString rectPath(double x, double y, double w, double h, double r);

// A malformed path text: an unsupported command letter.
class PathFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Parses a path text (M L H V C S Q A Z, both cases, implicit repeats) without
// the cache. Throws PathFormatError for an unsupported letter
// ("unsupported path command X in \"…\"") and std::out_of_range for a command
// with too few numbers.
QPainterPath parsePathUncached(const QString& text);
// The parsed path of a text: parsed once per run, then from the cache.
const QPainterPath& parseSvgPath(const QString& text);
// How many distinct texts the cache holds.
size_t pathCacheSize();

// Dashes of 4 units every 7.5 units along each contour, from its start.
QPainterPath dashPath(const QPainterPath& path);

// Paints a glyph into `box` (its shorter side is the 24-unit box): strokes
// 2.5 units wide with round caps and joins; filled, dashed and knockout shapes
// as their flags say. `mirror` flips it left to right.
void paintGlyph(QPainter& painter, const QRectF& box, PalvoGlyph glyph, const QColor& color,
                const QColor& knockout, bool mirror);

}  // namespace palvo::design
