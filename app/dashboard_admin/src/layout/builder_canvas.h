#pragma once
// The builder's canvas, painted in C++: a grid, the links between pieces as
// curves with arrow heads, and a card per piece. It pans (drag on the empty
// canvas), zooms (wheel, around the pointer), moves the selected cards (one
// undo step per drag) and draws links (drag from a card with Shift held, or
// with `linking` on, and drop on another card).

#include "layout/builder_model.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace palvo::app::admin {

class BuilderCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::admin::BranchBuilderModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(double viewScale READ viewScale NOTIFY viewChanged)
  Q_PROPERTY(double originX READ originX NOTIFY viewChanged)
  Q_PROPERTY(double originY READ originY NOTIFY viewChanged)
  Q_PROPERTY(bool linking READ linking WRITE setLinking NOTIFY linkingChanged)
  // Where the selected link's pill stands (screen point of the curve's middle)
  // and what it says; no label: no pill.
  Q_PROPERTY(QPointF pillAt READ pillAt NOTIFY pillChanged)
  Q_PROPERTY(QString pillLabel READ pillLabel NOTIFY pillChanged)
  // Each card on screen ({key, x, y, width, height, label, selected}) for the
  // page's focusable, announced stand-ins over the painted cards; not renewed
  // during a drag.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  // True while two fingers pinch: the pointer gesture under way stops (a drag
  // keeps where it got to, a link being drawn is dropped).
  Q_PROPERTY(bool pinching READ pinching WRITE setPinching NOTIFY pinchingChanged)
  Q_PROPERTY(QColor backgroundColor MEMBER background_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor surfaceColor MEMBER surface_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor borderColor MEMBER border_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor textColor MEMBER text_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor mutedColor MEMBER muted_ NOTIFY coloursChanged)
  // A card's detail line and a presence other than online.
  Q_PROPERTY(QColor secondaryColor MEMBER secondary_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor primaryColor MEMBER primary_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor dangerColor MEMBER danger_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor warningColor MEMBER warning_ NOTIFY coloursChanged)
  Q_PROPERTY(QColor successColor MEMBER success_ NOTIFY coloursChanged)
  // The theme's dark form: the hover chip's shadow follows it.
  Q_PROPERTY(bool darkTheme MEMBER dark_ NOTIFY coloursChanged)

 public:
  static constexpr double kMinScale = 0.1;
  static constexpr double kMaxScale = 4.0;

  explicit BuilderCanvas(QQuickItem* parent = nullptr);

  BranchBuilderModel* model() const { return model_; }
  void setModel(BranchBuilderModel* model);
  double viewScale() const { return scale_; }
  double originX() const { return origin_x_; }
  double originY() const { return origin_y_; }
  bool linking() const { return linking_; }
  bool pinching() const { return pinching_; }
  void setPinching(bool on);
  void setLinking(bool on);

  Q_INVOKABLE void zoomBy(double factor);
  // A two-finger pinch's steps: the picture follows the fingers' midpoint (a
  // screen point on the canvas) and zooms about it.
  Q_INVOKABLE void pinchStep(double factor, QPointF from, QPointF to);
  // Zooms about a world point, which keeps its place on the screen; the scale
  // stays within kMinScale..kMaxScale and an unchanged scale changes nothing.
  void zoom_about(double factor, QPointF anchor_world);
  QPointF pillAt() const;
  QString pillLabel() const;
  QVariantList cards() const;
  // The link hovered by the mouse, for its tip (none: no tip).
  std::optional<size_t> hovered_link() const { return tip_link_; }
  // Fits every card in view (the empty plan's area when there is none).
  Q_INVOKABLE void fit();
  // The part of the plan's world the canvas shows now.
  Q_INVOKABLE QRectF visibleWorld() const;
  // Pans, at the same zoom, just far enough to show a world rectangle with 40
  // around it (fits every card when it cannot show that much); nothing when it
  // shows already or the rectangle is empty.
  Q_INVOKABLE void reveal(const QRectF& world);
  Q_INVOKABLE void setView(double scale, double origin_x, double origin_y);

  void paint(QPainter* painter) override;

 signals:
  void modelChanged();
  void viewChanged();
  void linkingChanged();
  void coloursChanged();
  void pillChanged();
  void cardsChanged();
  void pinchingChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The press was taken away (a touch the page's scrolling claimed, a window
  // gone): the gesture ends as a release would, and a link being drawn is dropped.
  void mouseUngrabEvent() override;
  void wheelEvent(QWheelEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  bool event(QEvent* event) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;

 private:
  QPointF to_world(QPointF screen) const;
  QPointF to_screen(double x, double y) const;
  std::optional<layout::PieceBox> card_at(QPointF world) const;
  std::optional<size_t> link_at(QPointF world) const;
  // The piece whose port (the middle of its right edge) lies within 22 screen
  // pixels of a screen point, topmost first; none while locked.
  std::optional<std::string> port_at(QPointF screen) const;
  // Whether a link being drawn could end on this piece.
  bool accepts(const std::string& key) const;
  QString link_label(layout::LinkKind kind) const;
  void update_cursor();
  // Ends the gesture under way (a drag, a link being drawn) without acting on
  // it: a drag's moves stand, the rest is forgotten. Whether a drag ended.
  bool drop_gesture();
  bool dragging() const { return gesture_ == Gesture::move && gesture_started_; }
  // What a pass paints: everything, all but the cards being dragged (and their
  // links), or only those.
  enum class Pass { all, still, moving };
  void paint_scene(QPainter& p, Pass pass);
  void paint_links(QPainter& p, const layout::BuilderPlan& plan, const std::vector<layout::PieceBox>& boxes, Pass pass);
  void paint_card(QPainter& p, const layout::PieceBox& box);
  void paint_overlays(QPainter& p, const std::vector<layout::PieceBox>& boxes);
  void fit_once();

  enum class Gesture { none, pan, move, link };
  QPointer<BranchBuilderModel> model_;
  double scale_ = 1;
  double origin_x_ = -40;
  double origin_y_ = -40;
  bool linking_ = false;
  bool pinching_ = false;
  bool fitted_ = false;
  bool user_view_ = false;  // the user panned or zoomed: no refit on resize
  std::string fit_key_;     // the model's fit key the view was last fitted for
  Gesture gesture_ = Gesture::none;
  bool gesture_started_ = false;
  QPointF press_;
  QPointF last_;
  std::string link_from_;
  QPointF link_end_;
  std::string link_target_;  // the piece under the pointer while a link is drawn
  QPointF drag_press_world_;
  std::optional<size_t> tip_link_;
  QPointF tip_at_;
  layout::Positions drag_start_;
  // While cards are dragged, everything else is painted once into this layer
  // and each frame paints only the dragged cards and their links over it.
  QImage still_layer_;
  bool still_valid_ = false;
  QColor background_{0xF7, 0xF7, 0xF5}, surface_{0xFF, 0xFF, 0xFF}, border_{0xDD, 0xDD, 0xDA}, text_{0x1A, 0x1A, 0x1A},
      muted_{0x70, 0x70, 0x70}, secondary_{0x55, 0x55, 0x55}, primary_{0x0D, 0x62, 0x73}, danger_{0xC2, 0x41, 0x41},
      warning_{0xB7, 0x79, 0x1F}, success_{0x2E, 0x8B, 0x57};
  bool dark_ = false;
  // The hover chip's popover shadow, painted once for its size and theme.
  QImage tip_shadow_;
  QSize tip_shadow_size_;
  bool tip_shadow_dark_ = false;
};

// One link kind's line for the legend: its colour, width and dash in pixels.
class BuilderLegendSwatch : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kind MEMBER kind_ NOTIFY styleChanged)
  Q_PROPERTY(QColor primaryColor MEMBER primary_ NOTIFY styleChanged)
  Q_PROPERTY(QColor mutedColor MEMBER muted_ NOTIFY styleChanged)

 public:
  explicit BuilderLegendSwatch(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

 signals:
  void styleChanged();

 private:
  QString kind_;
  QColor primary_, muted_;
};

}  // namespace palvo::app::admin
