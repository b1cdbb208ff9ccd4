#pragma once
// The floor's plane: a grid, every shown table drawn with its seats, tone,
// label and chip, the dashed outline of selected tables, the handles of the
// one selected table while editing and the marquee. Pointer input pans and
// zooms, selects, and while editing moves, resizes and turns tables; the
// canvas changes nothing itself, it hands selections and geometry to the page.

#include "floor_models.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>

#include <optional>

class QPainter;

namespace palvo::app::people {

struct FloorPalette {
  QColor background, surface, border, text, text2, primary, success, warning, danger;
  static FloorPalette of(const QObject* theme);
};

struct FloorPaintInput {
  FloorView view;
  std::vector<FloorVisual> visuals;
  std::set<std::string> selection;
  std::optional<GeoItem> handles;
  std::optional<FloorRect> marquee;
  FloorPalette palette;
  QString seats_word;
  bool rtl = false;
};

void paint_floor(QPainter& p, double width, double height, const FloorPaintInput& in);
// Where the seats of a table go: (angle in degrees, x, y) relative to the unrotated top-left corner.
struct SeatSlot {
  double angle, x, y;
};
std::vector<SeatSlot> seat_slots(const std::string& shape, int64_t count, double w, double h);
// What a table's hint says: the label, its seats and its ticket (or, without one, its booking).
QString table_title(const FloorVisual& v, const QString& seats_word);
// What a reader hears a table's button by, in the page's words: its label,
// its seats, its state and its ticket or booking ("T5, 6 seats, Free").
QString table_spoken(const FloorVisual& v, const FloorPageModel& words);
std::optional<std::string> chip_text_for(const std::optional<std::string>& ticket,
                                         const std::optional<std::string>& booking, TableTone tone, double w);
// The chip as drawn on a table `w` wide at scale `s`: its text, shortened
// further when the font draws it wider than the table has room for, and the
// pill's width in plan units, wide enough for that text and its padding.
struct ChipFit {
  QString text;
  double width = 0;
};
ChipFit fit_chip(const QString& text, const QFontMetricsF& metrics, double s, double w);

class FloorCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::people::FloorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
  Q_PROPERTY(QObject* theme READ theme WRITE setTheme NOTIFY themeChanged)
  // The shown tables' ids in drawing order; it changes only when that list
  // does, so the boxes over the tables are not made again while panning.
  Q_PROPERTY(QStringList tableIds READ tableIds NOTIFY tableIdsChanged)
  // Counts every change of where tables stand on screen or how they read.
  Q_PROPERTY(int boxRevision READ boxRevision NOTIFY boxRevisionChanged)

 public:
  explicit FloorCanvas(QQuickItem* parent = nullptr);
  FloorPageModel* page() const { return page_; }
  void setPage(FloorPageModel* page);
  QObject* theme() const { return theme_; }
  void setTheme(QObject* theme);
  void paint(QPainter* painter) override;
  FloorPaintInput paint_input() const;
  QStringList tableIds() const { return ids_; }
  int boxRevision() const { return box_revision_; }
  // One screen box per shown table, in drawing order, for its hint, its
  // read-ahead and assistive technology: id, x, y, width, height, title,
  // tone and selected.
  QVariantList tableBoxes() const;
  // One table's box (empty when it is not shown); `revision` only makes a
  // binding read it again. Its `spoken` is what a reader hears the table's
  // button by: the label, the seats, the state and the ticket or booking.
  Q_INVOKABLE QVariantMap tableBox(const QString& id, int revision) const;
  // What a press on the table does to the selection, for its button's Enter,
  // Space and a reader's press: it alone is selected, but while editing a
  // table already selected keeps the others with it (they move together).
  Q_INVOKABLE void pressTable(const QString& id);

  // Pointer steps in item coordinates, as the events give them (tests drive these too).
  // A finger on empty plane pans even while editing (a marquee needs a mouse or a pen).
  void press(QPointF at, bool shift, bool middle = false, bool touch = false);
  void move(QPointF at, bool alt = false);
  void release();
  void wheel(QPointF at, double dx, double dy, bool zoom_modifier);
  // Zooms by `factor` about a point of the item (two fingers, a trackpad's pinch).
  void pinch(QPointF at, double factor);

 signals:
  void pageChanged();
  void themeChanged();
  void tableIdsChanged();
  void boxRevisionChanged();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void touchEvent(QTouchEvent* e) override;
  bool event(QEvent* e) override;
  void geometryChange(const QRectF& next, const QRectF& old) override;

 private:
  enum class Gesture { none, pan, marquee, drag, resize, rotate };
  QPointF to_world(QPointF p) const;
  QPointF to_screen(double x, double y) const;
  const FloorVisual* table_at(QPointF world) const;
  bool handle_at(QPointF screen);
  void boxes_moved();
  // The open hand over a plane that only pans; the plain arrow while editing.
  void follow_editing();
  QVariantMap box_of(const FloorVisual& v, const QString& seats_word) const;
  QStringList ids_;
  int box_revision_ = 0;

  QPointer<FloorPageModel> page_;
  QPointer<QObject> theme_;
  Gesture gesture_ = Gesture::none;
  QPointF last_;
  QPointF start_;
  std::vector<GeoItem> dragged_;
  std::optional<FloorRect> marquee_;
  bool marquee_add_ = false;
  // Resize and rotate: the table, the corner's signs, its rotation and the fixed point.
  std::string target_;
  double sx_ = 1, sy_ = 1, rad_ = 0;
  QPointF anchor_;
  // Two fingers on a touch screen: their distance at the last step (0: not pinching).
  double pinch_distance_ = 0;
};

}  // namespace palvo::app::people
