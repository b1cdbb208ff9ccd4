/*
 * Draws the icons, which are stored as SVG path texts on a 24 by 24 grid. A PalvoGlyph value is
 * the index into both the name list and the shape table, which is built on first use. paintGlyph
 * fetches a glyph's shapes, has each text parsed into a QPainterPath through a cache, and fills,
 * strokes or dashes it under a transform that fits the grid into the box. The cache is one shared
 * map without a lock, so painting and parsing must stay on one thread at a time.
 */
#include "palvo/app/design/glyphs.h"
#include "palvo/numbers.h"

#include <QLocale>
#include <QPainter>
#include <QPen>

#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

namespace palvo::design {

namespace {

// Entry i is the name of enumerator i, so a new glyph goes in at the same place here and in
// PalvoGlyph. The array size does not catch a forgotten name: the last entry would just be empty.
constexpr std::array<std::string_view, kGlyphCount> kNames = {
    "chevronBack", "chevronForward", "arrowUpEnd", "arrowDownStart", "undo", "signOut", "backspace", "chevronUp",
    "chevronDown", "arrowUp", "arrowDown", "move", "close", "check", "plus", "minus", "search", "more", "refresh",
    "edit", "trash", "printer", "camera", "scan", "split", "percent", "bag", "grid", "inbox", "wallet", "receipt",
    "user", "users", "table", "flame", "bike", "bookmark", "settings", "globe", "bell", "tag", "star", "sparkle",
    "clock", "calendar", "list", "menu", "note", "phone", "lock", "banknote", "card", "wifi", "wifiOff", "pause",
    "chef", "half", "quarter", "hollow", "full", "ring", "checkCircle", "xCircle", "alertCircle", "alertTriangle",
    "squareCheck", "square", "radio", "mark"};

// Numbers as the shortest decimal form of a real: 7 is "7.0", 1.6 stays.
QString num(double v) {
  // The shortest form that reads back as the same double. Sizes must stay in the range written
  // without an exponent, since tokenize takes an 'e' for a command letter.
  QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
  return s;
}

// P, O and R make shapes with default flags, drawn as strokes; D, FR and filledP pass true as the
// second value for solid ones.
GlyphShape P(const char* path) { return GlyphShape{QString::fromLatin1(path)}; }
GlyphShape O(double cx, double cy, double r) { return GlyphShape{circlePath(cx, cy, r)}; }
GlyphShape D(double cx, double cy, double r) { return GlyphShape{circlePath(cx, cy, r), true}; }
GlyphShape R(double x, double y, double w, double h, double r) { return GlyphShape{rectPath(x, y, w, h, r)}; }
GlyphShape FR(double x, double y, double w, double h, double r) { return GlyphShape{rectPath(x, y, w, h, r), true}; }
GlyphShape filledP(const char* path) { return GlyphShape{QString::fromLatin1(path), true}; }

// The two common circles are formatted once, and the shapes made from them share the text.
const QString& disc9() { static const QString s = circlePath(12, 12, 9); return s; }
const QString& disc85() { static const QString s = circlePath(12, 12, 8.5); return s; }
GlyphShape O9() { return GlyphShape{disc9()}; }
GlyphShape O85() { return GlyphShape{disc85()}; }

using Table = std::array<std::vector<GlyphShape>, kGlyphCount>;

// Shapes are painted in list order, so what lies on top comes last: squareCheck lists its solid
// square before the tick drawn over it. The order of the set calls is free, because each one
// writes to its own index. A glyph without a call keeps an empty list and paints nothing.
Table buildTable() {
  using G = PalvoGlyph;
  Table t;
  auto set = [&t](G g, std::vector<GlyphShape> s) { t[static_cast<size_t>(g)] = std::move(s); };
  set(G::chevronBack, {P("m15 18-6-6 6-6")});
  set(G::chevronForward, {P("m9 18 6-6-6-6")});
  set(G::arrowUpEnd, {P("M7 17 17 7M8 7h9v9")});
  set(G::arrowDownStart, {P("M17 7 7 17M16 17H7V8")});
  set(G::undo, {P("M4 10h11a5 5 0 0 1 0 10h-3"), P("m8 6-4 4 4 4")});
  set(G::signOut, {P("M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4"), P("m16 17 5-5-5-5M21 12H9")});
  set(G::backspace, {P("M21 4H8l-6 8 6 8h13a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2z"), P("m18 9-6 6m0-6 6 6")});
  set(G::chevronUp, {P("m18 15-6-6-6 6")});
  set(G::chevronDown, {P("m6 9 6 6 6-6")});
  set(G::arrowUp, {P("M12 19V5m-7 7 7-7 7 7")});
  set(G::arrowDown, {P("M12 5v14m7-7-7 7-7-7")});
  set(G::move, {P("M12 3v18M3 12h18"), P("m9 6 3-3 3 3M9 18l3 3 3-3M6 9l-3 3 3 3M18 9l3 3-3 3")});
  set(G::close, {P("M18 6 6 18M6 6l12 12")});
  set(G::check, {P("m5 12.5 4.5 4.5L19 7.5")});
  set(G::plus, {P("M12 5v14M5 12h14")});
  set(G::minus, {P("M5 12h14")});
  set(G::search, {O(11, 11, 7), P("m20 20-4-4")});
  set(G::more, {D(5, 12, 1.6), D(12, 12, 1.6), D(19, 12, 1.6)});
  set(G::refresh, {P("M3.5 12a8.5 8.5 0 0 1 14.5-6L20.5 8.5M20.5 12a8.5 8.5 0 0 1-14.5 6L3.5 15.5"),
                   P("M20.5 3.5v5h-5M3.5 20.5v-5h5")});
  set(G::edit, {P("M16.5 3.5a2.1 2.1 0 0 1 3 3L8 18l-4.5 1.5L5 15z"), P("m13 7 4 4")});
  set(G::trash, {P("M3 6h18M8 6V4.5A1.5 1.5 0 0 1 9.5 3h5A1.5 1.5 0 0 1 16 4.5V6"),
                 P("M5 6l1.2 13.2A2 2 0 0 0 8.2 21h7.6a2 2 0 0 0 2-1.8L19 6z"), P("M10 10.5v6M14 10.5v6")});
  set(G::printer, {P("M7 9V3h10v6"), P("M7 17H5a2 2 0 0 1-2-2v-4a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v4a2 2 0 0 1-2 2h-2"),
                   R(7, 14, 10, 7, 1)});
  set(G::camera, {P("M14.5 4h-5L7.5 7H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2V9a2 2 0 0 0-2-2h-2.5z"),
                  O(12, 13, 3.5)});
  set(G::scan, {P("M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3M21 16v3a2 2 0 0 1-2 2h-3M8 21H5a2 2 0 0 1-2-2v-3"),
                P("M4 12h16")});
  set(G::split, {O9(), P("M12 3v18")});
  set(G::percent, {P("M19 5 5 19"), O(7, 7, 2.5), O(17, 17, 2.5)});
  set(G::bag, {P("M6 3 3.5 7v12a2 2 0 0 0 2 2h13a2 2 0 0 0 2-2V7L18 3z"), P("M3.5 7h17M16 11a4 4 0 0 1-8 0")});
  set(G::grid, {R(3, 3, 18, 18, 4), D(9, 9, 1.8), D(16, 9, 1.8), D(9, 16, 1.8), D(16, 16, 1.8)});
  set(G::inbox, {P("M5.5 5 2.5 12v6a2 2 0 0 0 2 2h15a2 2 0 0 0 2-2v-6l-3-7a2 2 0 0 0-1.8-1H7.3a2 2 0 0 0-1.8 1z"),
                 P("M2.5 12H8l1.5 3h5l1.5-3h5.5")});
  set(G::wallet, {R(3, 6, 18, 14, 3), P("M3 10h18"), D(16.5, 15, 1.5)});
  set(G::receipt, {P("M5 2.5v19l2.3-1.3 2.4 1.3 2.3-1.3 2.3 1.3 2.4-1.3 2.3 1.3v-19l-2.3 1.3-2.4-1.3-2.3 1.3-2.3-1.3"
                     "-2.4 1.3z"),
                   P("M9 8h6M9 12h6M9 16h4")});
  set(G::user, {O(12, 8, 4), P("M4 21a8 8 0 0 1 16 0")});
  set(G::users, {O(9, 8, 3.5), P("M2.5 20a6.5 6.5 0 0 1 13 0"), O(17, 9, 2.5), P("M17.5 14a4.5 4.5 0 0 1 4 6")});
  set(G::table, {R(3, 6, 18, 6, 2), P("M6 12v7M18 12v7")});
  set(G::flame, {P("M12 2.5c1 3.5 5.5 6 5.5 11a5.5 5.5 0 0 1-11 0c0-2.5 1.3-4.3 2.7-5.5.2 2 1 3.3 2.6 3.8"
                   "-.8-3-.3-6.3.2-9.3z")});
  set(G::bike, {O(6, 16, 3.5), O(18, 16, 3.5), P("M6 16 9.5 9H16l2 7M12 16 9.5 9M14.5 5.5h2l-.5 3.5")});
  set(G::bookmark, {P("M6 4h12v16l-6-3-6 3z")});
  set(G::settings, {P("M3 7h10M18 7h3M3 17h4M12 17h9"), O(15.5, 7, 2.5), O(9.5, 17, 2.5)});
  set(G::globe, {O9(), P("M3 12h18"), P("M12 3a13.5 13.5 0 0 1 0 18M12 3a13.5 13.5 0 0 0 0 18")});
  set(G::bell, {P("M6 9a6 6 0 0 1 12 0c0 6.5 2.5 8.5 2.5 8.5h-17S6 15.5 6 9z"), P("M10 21h4")});
  set(G::tag, {P("M3 3h8l10 10-8 8L3 11z"), D(8, 8, 1.5)});
  set(G::star, {P("m12 3 2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1L3.2 9.5l6.1-.9z")});
  set(G::sparkle, {P("M12 2.5v5M12 16.5v5M2.5 12h5M16.5 12h5M5.3 5.3l3.2 3.2M15.5 15.5l3.2 3.2M5.3 18.7l3.2-3.2"
                     "M15.5 8.5l3.2-3.2")});
  set(G::clock, {O9(), P("M12 7v5l3.5 2")});
  set(G::calendar, {R(3, 5, 18, 16, 3), P("M3 10h18M8 3v4M16 3v4")});
  set(G::list, {P("M8 6h13M8 12h13M8 18h13"), D(4, 6, 1.2), D(4, 12, 1.2), D(4, 18, 1.2)});
  set(G::menu, {P("M4 7h16M4 12h16M4 17h16")});
  set(G::note, {P("M20.5 15a2 2 0 0 1-2 2H8l-4.5 4V5a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2z")});
  set(G::phone, {P("M21.5 16.5v3a2 2 0 0 1-2.2 2A19.5 19.5 0 0 1 2.5 4.7 2 2 0 0 1 4.5 2.5h3a2 2 0 0 1 2 1.7"
                   "c.1.9.4 1.8.7 2.7a2 2 0 0 1-.5 2.1l-1.3 1.3a16 16 0 0 0 6.3 6.3l1.3-1.3a2 2 0 0 1 2.1-.5"
                   "c.9.3 1.8.6 2.7.7a2 2 0 0 1 1.7 2z")});
  set(G::lock, {R(4, 10, 16, 11, 3), P("M8 10V7a4 4 0 0 1 8 0v3")});
  set(G::banknote, {R(2, 6, 20, 12, 2), O(12, 12, 2.5), D(6, 12, 1), D(18, 12, 1)});
  set(G::card, {R(3, 5, 18, 14, 3), P("M3 10h18M7 15h4")});
  set(G::wifi, {P("M2.5 8.8a14 14 0 0 1 19 0M5.5 12.4a9.5 9.5 0 0 1 13 0M8.7 15.9a5 5 0 0 1 6.6 0"),
                D(12, 19.5, 1.2)});
  set(G::wifiOff, {P("M2.5 8.8a14 14 0 0 1 4.3-2.7M11 4.7a14 14 0 0 1 10.5 4.1M5.5 12.4a9.5 9.5 0 0 1 4-2.2"
                     "M16 10.9a9.5 9.5 0 0 1 2.5 1.5M8.7 15.9a5 5 0 0 1 6.6 0"),
                   D(12, 19.5, 1.2), P("m3 3 18 18")});
  set(G::pause, {FR(6.5, 5, 3.5, 14, 1), FR(14, 5, 3.5, 14, 1)});
  set(G::chef, {P("M6.5 17.5h11M6.5 21h11"),
                P("M6.5 21v-7.3A4 4 0 0 1 7.3 6 5 5 0 0 1 16.7 6a4 4 0 0 1 .8 7.7V21z")});
  set(G::half, {O85(), filledP("M12 3.5a8.5 8.5 0 0 1 0 17z")});
  set(G::quarter, {O85(), filledP("M12 3.5a8.5 8.5 0 0 1 8.5 8.5H12z")});
  set(G::hollow, {GlyphShape{disc85(), false, true}});
  set(G::full, {GlyphShape{disc85(), true}});
  set(G::ring, {O85()});
  set(G::checkCircle, {O9(), P("m8.5 12.5 2.5 2.5 5-5")});
  set(G::xCircle, {O9(), P("m9 9 6 6m0-6-6 6")});
  set(G::alertCircle, {O9(), P("M12 7v6"), D(12, 16.5, 1.2)});
  set(G::alertTriangle, {P("M12 3 2 20h20L12 3z"), P("M12 10v4"), D(12, 17, 1.2)});
  set(G::squareCheck, {FR(3, 3, 18, 18, 5), GlyphShape{QStringLiteral("m8 12.5 2.8 2.8L16.5 9"), false, false, true}});
  set(G::square, {R(3, 3, 18, 18, 5)});
  set(G::radio, {O9()});
  set(G::mark, {P("M7.5 21V3.5h5.5a5 5 0 0 1 0 10H7.5")});
  return t;
}

const Table& table() {
  static const Table t = buildTable();
  return t;
}

// ---- Parser -----------------------------------------------------------------------------------

struct Token {
  bool letter = false;
  QChar command;
  double value = 0;
};

// A letter, or a number: optional minus, digits with an optional point and
// digits, or a point and digits. Anything else only separates.
std::vector<Token> tokenize(const QString& text) {
  std::vector<Token> out;
  const int n = static_cast<int>(text.size());
  int i = 0;
  // Checks the bound itself, so callers may ask about a position past the end.
  auto isDigit = [&](int k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
  while (i < n) {
    const QChar c = text[i];
    // Takes any ASCII letter as a command; the parser rejects those it does not support.
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
      out.push_back(Token{true, c, 0});
      ++i;
      continue;
    }
    const int start = i;
    int k = i;
    // A minus starts a new number without needing a separator: "18-6-6" reads as 18, -6, -6.
    if (k < n && text[k] == QLatin1Char('-')) ++k;
    bool ok = false;
    if (isDigit(k)) {
      while (isDigit(k)) ++k;
      // A number takes one point at most, so a second point begins the next number: "-6.3.2-9.3"
      // reads as -6.3, .2, -9.3.
      if (k < n && text[k] == QLatin1Char('.')) {
        ++k;
        while (isDigit(k)) ++k;
      }
      ok = true;
    } else if (k < n && text[k] == QLatin1Char('.') && isDigit(k + 1)) {
      ++k;
      while (isDigit(k)) ++k;
      ok = true;
    }
    if (ok) {
      out.push_back(Token{false, QChar(), text.mid(start, k - start).toDouble()});
      i = k;
    } else {
      // Skips one character: a space, a comma, or a sign or point with no digit after it. This
      // also guarantees that the loop moves forward.
      ++i;
    }
  }
  return out;
}

// An SVG elliptical arc from `from` to `to`, as cubic segments of at most 90°.
void arcTo(QPainterPath& path, QPointF from, double rx, double ry, double rotationDeg, bool large, bool sweep,
           QPointF to) {
  // Equal end points draw nothing, so a full circle cannot be one arc; circlePath uses two halves.
  if (from == to) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // An arc without a radius is a straight line; this also keeps the divisions below away from
  // zero.
  if (rx == 0 || ry == 0) {
    path.lineTo(to);
    return;
  }
  const double phi = rotationDeg * std::numbers::pi / 180.0;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  // Half the chord, then turned by -phi, so that the ellipse's axes lie along x and y and the
  // chord's middle is the origin.
  const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
  const double x1 = cosPhi * dx + sinPhi * dy;
  const double y1 = -sinPhi * dx + cosPhi * dy;
  // Above 1 the ellipse is too small to reach both ends, and both radii grow by the same factor.
  // From (0,0) to (10,0) with radius 2, x1 is -5 and lambda 6.25, so the radii become 5.
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After the radii have been enlarged the quotient should be 0, but rounding can leave it
  // slightly negative; max keeps the root from becoming NaN.
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses of this size pass through both points, with centres on opposite sides of the
  // chord; the flags together choose one.
  if (large == sweep) coef = -coef;
  const double cx1 = coef * rx * y1 / ry;
  const double cy1 = -coef * ry * x1 / rx;
  const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
  const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;
  // Signed angle from u to v, between -π and π, taken from the cross and dot products.
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  // The angle above is the short way round, so a full turn is added or removed when its sign
  // disagrees with sweep: -90° with sweep set becomes 270°. Growing angles run clockwise on
  // screen, where y points down.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  // The small subtraction keeps a rounding error from adding a segment: 180° stays at 2 even if
  // the quotient comes out just above it. The lower bound of 1 covers very short arcs.
  const int segments = std::max(1, palvo::numbers::whole_number<int>(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9, palvo::numbers::Round::Up));
  const double step = delta / segments;
  // Handle length for a cubic that follows an arc of this step, about 0.5523 for 90°. It is
  // negative for a negative step, so the handles point along the direction of travel.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto point = [&](double t) {
    return QPointF(cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                   cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi);
  };
  // The derivative of point by its angle; its length carries the radii, so k needs no further
  // scaling.
  auto deriv = [&](double t) {
    return QPointF(-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                   -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi);
  };
  double t = theta1;
  for (int s = 0; s < segments; ++s) {
    const double t2 = t + step;
    const QPointF p1 = point(t), p2 = point(t2);
    const QPointF c1 = p1 + k * deriv(t);
    const QPointF c2 = p2 - k * deriv(t2);
    // The last segment ends on the given point itself, not on the computed one, so rounding does
    // not leave a gap before the next command.
    path.cubicTo(c1, c2, s + 1 == segments ? to : p2);
    t = t2;
  }
}

}  // namespace

std::string_view glyphName(PalvoGlyph g) { return kNames[static_cast<size_t>(g)]; }

// The match is exact, including case.
std::optional<PalvoGlyph> glyphByName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<PalvoGlyph>(i);
  }
  return std::nullopt;
}

// Depends on the enumerators' order: backspace is the last directional glyph. A new glyph that
// should mirror must go before it, any other after it.
bool isDirectional(PalvoGlyph g) { return static_cast<int>(g) <= static_cast<int>(PalvoGlyph::backspace); }

const std::vector<GlyphShape>& glyphShapes(PalvoGlyph g) { return table()[static_cast<size_t>(g)]; }

QString circlePath(double cx, double cy, double r) {
  return QStringLiteral("M%1 %2a%3 %3 0 1 0 %4 0a%3 %3 0 1 0 %5 0z")
      .arg(num(cx - r), num(cy), num(r), num(2 * r), num(-2 * r));
}

// Starts just after the top left corner and runs clockwise. The radius must not exceed half the
// shorter side, or the straight parts turn negative. For (7, 14, 10, 7, 1) the path starts at 8,
// 14 and the straight parts are 8 and 5 long.
QString rectPath(double x, double y, double w, double h, double r) {
  const QString rr = num(r);
  return QStringLiteral("M%1 %2h%3a%4 %4 0 0 1 %4 %4v%5a%4 %4 0 0 1 %6 %4h%7a%4 %4 0 0 1 %6 %6v%8a%4 %4 0 0 1 %4 %6z")
      .arg(num(x + r), num(y), num(w - 2 * r), rr, num(h - 2 * r), num(-r), num(-(w - 2 * r)), num(-(h - 2 * r)));
}

// Runs the tokens as drawing commands. cur is the current point, start is where Z returns to, and
// lastControl serves S. An unsupported command throws PathFormatError, and missing numbers throw
// std::out_of_range, so no partial path is returned.
QPainterPath parsePathUncached(const QString& text) {
  const auto tokens = tokenize(text);
  QPainterPath path;
  QPointF cur(0, 0), start(0, 0);
  QPointF lastControl;
  bool hasControl = false;
  QChar prev;
  size_t i = 0;
  auto fail = [&text](const QString& letter) {
    throw PathFormatError(QStringLiteral("unsupported path command %1 in \"%2\"").arg(letter, text).toStdString());
  };
  auto next = [&]() -> double {
    // A letter where a number is due counts as a missing number.
    if (i >= tokens.size() || tokens[i].letter) {
      throw std::out_of_range("path command without enough numbers in \"" + text.toStdString() + "\"");
    }
    return tokens[i++].value;
  };
  while (i < tokens.size()) {
    QChar cmd;
    if (tokens[i].letter) {
      cmd = tokens[i++].command;
    } else {
      // Numbers without a letter repeat the previous command, so a text cannot begin with one.
      if (prev.isNull()) fail(QString());
      cmd = prev;
      // Further pairs after a move are lines: "m15 18-6-6 6-6" moves to (15,18), then draws to
      // (9,12) and (15,6).
      if (cmd == QLatin1Char('M')) cmd = QLatin1Char('L');
      else if (cmd == QLatin1Char('m')) cmd = QLatin1Char('l');
      else if (cmd == QLatin1Char('Z') || cmd == QLatin1Char('z')) fail(QString(cmd));
    }
    const bool rel = cmd.isLower();
    const QPointF base = rel ? cur : QPointF(0, 0);
    switch (cmd.toUpper().toLatin1()) {
      case 'M': {
        // Declarators are evaluated from left to right, so x is read before y. Writing next()
        // twice among a function's arguments would leave that order open.
        const double x = next(), y = next();
        cur = base + QPointF(x, y);
        start = cur;
        path.moveTo(cur);
        hasControl = false;
        break;
      }
      case 'L': {
        const double x = next(), y = next();
        cur = base + QPointF(x, y);
        path.lineTo(cur);
        hasControl = false;
        break;
      }
      case 'H': {
        const double x = next();
        cur = QPointF(rel ? cur.x() + x : x, cur.y());
        path.lineTo(cur);
        hasControl = false;
        break;
      }
      case 'V': {
        const double y = next();
        cur = QPointF(cur.x(), rel ? cur.y() + y : y);
        path.lineTo(cur);
        hasControl = false;
        break;
      }
      case 'C': {
        const double x1 = next(), y1 = next(), x2 = next(), y2 = next(), x = next(), y = next();
        const QPointF c2 = base + QPointF(x2, y2);
        cur = base + QPointF(x, y);
        path.cubicTo(base + QPointF(x1, y1), c2, cur);
        lastControl = c2;
        hasControl = true;
        break;
      }
      case 'S': {
        const double x2 = next(), y2 = next(), x = next(), y = next();
        // Mirrors the previous control point through the current point for a smooth join: cur
        // (10,0) with control (8,3) gives (12,-3). With no cubic just before, the current point
        // itself is used.
        const QPointF c1 = hasControl ? 2 * cur - lastControl : cur;
        const QPointF c2 = base + QPointF(x2, y2);
        cur = base + QPointF(x, y);
        path.cubicTo(c1, c2, cur);
        lastControl = c2;
        hasControl = true;
        break;
      }
      case 'Q': {
        const double x1 = next(), y1 = next(), x = next(), y = next();
        cur = base + QPointF(x, y);
        path.quadTo(base + QPointF(x1, y1), cur);
        // S mirrors cubic control points only, so a quadratic leaves none behind.
        hasControl = false;
        break;
      }
      case 'A': {
        // The flags are read as ordinary numbers, so they need separators: "0 01" would give two
        // numbers, not three.
        const double rx = next(), ry = next(), rot = next(), large = next(), sweep = next(), x = next(), y = next();
        const QPointF to = base + QPointF(x, y);
        arcTo(path, cur, rx, ry, rot, large != 0, sweep != 0, to);
        cur = to;
        hasControl = false;
        break;
      }
      case 'Z': {
        path.closeSubpath();
        // A relative command after Z counts from the start of the closed subpath.
        cur = start;
        hasControl = false;
        break;
      }
      default:
        fail(QString(cmd));
    }
    // Stores the command after the change from move to line, so later pairs go on as lines.
    prev = cmd;
  }
  return path;
}

namespace {
std::unordered_map<QString, QPainterPath>& cache() {
  // Entries are not removed, so the map grows with each different path text.
  static std::unordered_map<QString, QPainterPath> c;
  return c;
}
}  // namespace

// The reference stays valid while the map grows, because unordered_map does not move its elements
// on rehash. A text that fails to parse throws before anything is stored, and is parsed again at
// the next call.
const QPainterPath& parseSvgPath(const QString& text) {
  auto& c = cache();
  if (auto it = c.find(text); it != c.end()) return it->second;
  return c.emplace(text, parsePathUncached(text)).first->second;
}

size_t pathCacheSize() { return cache().size(); }

// Cuts each contour into dashes of 4 units with gaps of 3.5, starting the pattern afresh for each.
// A contour of length 10 gets dashes from 0 to 4 and from 7.5 to 10.
QPainterPath dashPath(const QPainterPath& path) {
  QPainterPath out;
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    // Arc length along the flattened contour.
    std::vector<double> at(static_cast<size_t>(contour.size()), 0.0);
    for (int k = 1; k < contour.size(); ++k) {
      const QPointF d = contour[k] - contour[k - 1];
      at[static_cast<size_t>(k)] = at[static_cast<size_t>(k - 1)] + std::hypot(d.x(), d.y());
    }
    const double length = at.empty() ? 0 : at.back();
    auto pointAt = [&](double s) {
      for (int k = 1; k < contour.size(); ++k) {
        if (at[static_cast<size_t>(k)] >= s) {
          const double seg = at[static_cast<size_t>(k)] - at[static_cast<size_t>(k - 1)];
          // Repeated points make a segment of length zero, which must not be divided by.
          const double f = seg > 0 ? (s - at[static_cast<size_t>(k - 1)]) / seg : 0;
          return contour[k - 1] + f * (contour[k] - contour[k - 1]);
        }
      }
      // Catches a distance that lies beyond the last vertex, and a contour without points.
      return contour.isEmpty() ? QPointF() : contour.last();
    };
    for (double d = 0; d < length; d += 7.5) {
      const double end = std::min(d + 4, length);
      out.moveTo(pointAt(d));
      for (int k = 1; k < contour.size(); ++k) {
        const double s = at[static_cast<size_t>(k)];
        // Adds the vertices inside the dash so that it follows bends; both ends are excluded
        // because pointAt supplies them.
        if (s > d && s < end) out.lineTo(contour[k]);
      }
      out.lineTo(pointAt(end));
    }
  }
  return out;
}

void paintGlyph(QPainter& painter, const QRectF& box, PalvoGlyph glyph, const QColor& color, const QColor& knockout,
                bool mirror) {
  // The shorter side sets the scale and the glyph is centred: a 48x24 box gives scale 1 with free
  // space left and right.
  const double s = std::min(box.width(), box.height()) / 24.0;
  // Leaves before save, so the early return owes no restore.
  if (s <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(box.center());
  // Applied to points in reverse order of the calls: the grid's centre moves to the origin, is
  // scaled, then lands on the box's centre. Mirroring therefore flips the glyph in place. The
  // caller decides on it; isDirectional is not asked here.
  painter.scale(mirror ? -s : s, s);
  painter.translate(-12, -12);
  // The width is in grid units and scales with the glyph: 2.5 becomes 5 in a 48x48 box.
  QPen stroke(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  for (const GlyphShape& shape : glyphShapes(glyph)) {
    const QPainterPath& p = parseSvgPath(shape.path);
    // The flags are tested in order, so filled wins over dashed, and dashed over knockout.
    if (shape.filled) {
      painter.fillPath(p, color);
    } else if (shape.dashed) {
      painter.strokePath(dashPath(p), stroke);
    } else if (shape.knockout) {
      // Recolours a copy, so that later shapes still get the normal pen. The knockout colour is
      // painted over the earlier shapes and should match what lies behind the glyph to look cut
      // out.
      QPen k = stroke;
      k.setColor(knockout);
      painter.strokePath(p, k);
    } else {
      painter.strokePath(p, stroke);
    }
  }
  painter.restore();
}

}  // namespace palvo::design
