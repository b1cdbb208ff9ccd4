/*
 * Draws a branch plan as cards joined by curved links and turns pointer, wheel and pinch input
 * into view changes or calls on the model. Positions are kept in canvas units; scale_ and the
 * origin map them to screen pixels, and setView stores a new view and tells listeners. A press
 * picks the gesture, moves feed it, and a release, a lost grab or a pinch ends it. Edits go to the
 * model, whose changed signal brings the canvas to fit, signal and repaint. Painting reads boxes
 * and links afresh from the plan, except that a drag reuses an image of the resting cards. A small
 * legend item draws its sample lines from the same link styles.
 */
#include "layout/builder_canvas.h"
#include "palvo/numbers.h"

#include "palvo/app/design/colors.h"
#include "palvo/app/design/icons.h"
#include "palvo/app/design/scene_paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <QCursor>
#include <QNativeGestureEvent>
#include <QPointingDevice>

#include <cmath>

namespace palvo::app::admin {

using namespace layout;

namespace {

// Shared by the canvas and the legend swatch, so both show a kind alike. A strong link takes the
// primary colour, the others the muted one.
struct LinkStyle {
  std::vector<qreal> dash;  // canvas units; empty: solid
  bool strong;
  double width;
};

LinkStyle style_of(LinkKind kind) {
  switch (kind) {
    case LinkKind::shows: return {{}, true, 2.0};
    case LinkKind::prints: return {{7, 5}, true, 2.0};
    case LinkKind::receipt: return {{}, false, 1.5};
    case LinkKind::host: return {{2, 5}, false, 1.5};
  }
  // Reached only by a value outside the four kinds; it gets the plain thin line.
  return {{}, false, 1.5};
}

}  // namespace

BuilderCanvas::BuilderCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setAntialiasing(true);
  setCursor(Qt::OpenHandCursor);
  connect(this, &BuilderCanvas::coloursChanged, this, [this] { update(); });
}

void BuilderCanvas::setModel(BranchBuilderModel* model) {
  if (model_ == model) return;
  // Without this the old model's changes would go on refitting and repainting this canvas.
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  fitted_ = false;
  // A model may hold its plan already: that plan is the one fitted, and the
  // next change (a press selecting a piece) is no new plan to fit again.
  fit_key_ = model_ ? model_->fit_key() : std::string();
  if (model_) {
    connect(model_, &BranchBuilderModel::changed, this, [this] {
      // Another branch's plan, or a plan that gained or lost its pieces, is
      // fitted afresh whatever the user did to the view before.
      const std::string key = model_->fit_key();
      // An empty key is not remembered, so a model that turns empty and comes back with the same
      // key asks for no new fit.
      if (!key.empty() && key != fit_key_) {
        fit_key_ = key;
        fitted_ = false;
        user_view_ = false;
      }
      fit_once();
      emit pillChanged();
      // During a drag the card list is held back here; mouseReleaseEvent, mouseUngrabEvent or
      // setPinching sends it once the drag is over.
      if (!dragging()) emit cardsChanged();
      update();
    });
  }
  fit_once();
  emit modelChanged();
  update();
}

// The first plan with pieces is fitted into view once, when the canvas has a size.
void BuilderCanvas::fit_once() {
  // While anything is missing fitted_ stays false, so the next model change or resize tries again.
  if (fitted_ || !model_ || !model_->plan() || model_->plan()->is_empty() || width() <= 0 || height() <= 0) return;
  // Set before fit(), whose setView emits signals: a handler that leads back here then returns at
  // once.
  fitted_ = true;
  fit();
}

void BuilderCanvas::geometryChange(const QRectF& now, const QRectF& before) {
  // The page settles its layout in steps (the toolbar, the inspector): until
  // the user pans or zooms, the plan is fitted to the size it ends with.
  QQuickPaintedItem::geometryChange(now, before);
  if (!user_view_) fitted_ = false;
  fit_once();
}

void BuilderCanvas::setLinking(bool on) {
  if (linking_ == on) return;
  linking_ = on;
  emit linkingChanged();
  update();
}

// The origin is the canvas point shown at the item's top left corner. The clamp keeps scale_
// within its limits for the divisions elsewhere. user_view_ is left alone: callers acting for the
// user set it themselves, so an automatic fit does not count as the user's view.
void BuilderCanvas::setView(double scale, double origin_x, double origin_y) {
  scale_ = std::clamp(scale, kMinScale, kMaxScale);
  origin_x_ = origin_x;
  origin_y_ = origin_y;
  // The still layer was painted with the old view and would no longer line up with the moving
  // cards.
  still_valid_ = false;
  emit viewChanged();
  emit pillChanged();
  emit cardsChanged();
  update();
}

void BuilderCanvas::zoomBy(double factor) {
  // Around the middle of the canvas.
  zoom_about(factor, to_world({width() / 2, height() / 2}));
}

// A pinch takes over from whatever one finger had begun: a running move is ended where it stands
// and a half-drawn link is given up. Presses and moves are then ignored until pinching is switched
// off.
void BuilderCanvas::setPinching(bool on) {
  if (pinching_ == on) return;
  pinching_ = on;
  if (on) {
    (void)drop_gesture();
    emit cardsChanged();
    update();
  }
  emit pinchingChanged();
}

// Pans first, then zooms about the new midpoint, so the point under the fingers stays under them.
// At scale 2 and origin 0, going from x 100 to 120 sets the origin to -10; canvas x 50, which was
// at 100, now shows at (50 + 10) * 2 = 120. The anchor must be worked out after the pan, because
// to_world reads the new origin.
void BuilderCanvas::pinchStep(double factor, QPointF from, QPointF to) {
  if (from != to) {
    user_view_ = true;
    setView(scale_, origin_x_ + (from.x() - to.x()) / scale_, origin_y_ + (from.y() - to.y()) / scale_);
  }
  if (factor > 0 && factor != 1) zoom_about(factor, to_world(to));
}

// Keeps the anchor, given in canvas units, at the same place on screen. With scale 1, origin 0,
// anchor 100 and factor 2, limits permitting, k is 0.5 and the origin becomes 100 - 100 * 0.5 =
// 50; the anchor shows at (100 - 50) * 2 = 100, as before.
void BuilderCanvas::zoom_about(double factor, QPointF anchor) {
  if (!std::isfinite(factor) || factor <= 0) return;
  const double next = std::clamp(scale_ * factor, kMinScale, kMaxScale);
  // At a zoom limit nothing changes, so nothing is emitted and the view does not become the
  // user's.
  if (next == scale_) return;
  user_view_ = true;
  const double k = scale_ / next;
  setView(next, anchor.x() - (anchor.x() - origin_x_) * k, anchor.y() - (anchor.y() - origin_y_) * k);
}

void BuilderCanvas::fit() {
  // Every card with a margin of at least 80 canvas units around them.
  const auto boxes = model_ && model_->plan() ? boxes_of(*model_->plan()) : std::vector<PieceBox>{};
  if (boxes.empty() || width() <= 0 || height() <= 0) return;
  const Bounds b = bounds_of(boxes);
  // The 160 is the 80-unit margin on both sides. Bounds of 640 by 240 at 0,0 in an 800 by 600
  // canvas give min(800 / 800, 600 / 400) = 1 and an origin of 320 - 400 = -80 and 120 - 300 =
  // -180. If the lower limit applies, the plan may overflow the canvas but stays centred.
  const double s = std::clamp(std::min(width() / (b.width + 160), height() / (b.height + 160)), kMinScale, kMaxScale);
  setView(s, b.x + b.width / 2 - width() / 2 / s, b.y + b.height / 2 - height() / 2 / s);
}

// An empty rectangle means there is no size to show anything in; reveal relies on that to do
// nothing.
QRectF BuilderCanvas::visibleWorld() const {
  if (width() <= 0 || height() <= 0 || scale_ <= 0) return {};
  return QRectF(to_world(QPointF(0, 0)), QSizeF(width() / scale_, height() / scale_));
}

// Moves the view by the least amount that shows the rectangle with 40 canvas units around it, and
// leaves it alone if that is already in view.
void BuilderCanvas::reveal(const QRectF& world) {
  const QRectF seen = visibleWorld();
  if (world.isEmpty() || seen.isEmpty()) return;
  const QRectF want = world.adjusted(-40, -40, 40, 40);
  if (seen.contains(want)) return;
  // No shift can show both edges of something larger than the view, so the whole plan is fitted
  // instead.
  if (want.width() > seen.width() || want.height() > seen.height()) {
    fit();
    return;
  }
  // The wanted span is no longer than the seen one here, so at most one end sticks out. Wanting
  // 480 to 560 while 0 to 500 is seen gives 60; wanting -30 to 50 gives -30.
  auto shift = [](double low, double high, double seen_low, double seen_high) {
    return low < seen_low ? low - seen_low : high > seen_high ? high - seen_high : 0.0;
  };
  user_view_ = true;
  setView(scale_, origin_x_ + shift(want.left(), want.right(), seen.left(), seen.right()),
          origin_y_ + shift(want.top(), want.bottom(), seen.top(), seen.bottom()));
}

// Inverse of to_screen: at scale 2 and origin 10, screen 100 is canvas 60, and (60 - 10) * 2 leads
// back to 100.
QPointF BuilderCanvas::to_world(QPointF s) const { return {s.x() / scale_ + origin_x_, s.y() / scale_ + origin_y_}; }
QPointF BuilderCanvas::to_screen(double x, double y) const {
  return {(x - origin_x_) * scale_, (y - origin_y_) * scale_};
}

std::optional<PieceBox> BuilderCanvas::card_at(QPointF w) const {
  if (!model_ || !model_->plan()) return std::nullopt;
  const auto boxes = boxes_of(*model_->plan());
  // Cards are painted in list order, so searching from the end finds the one on top where cards
  // overlap.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (w.x() >= it->x && w.x() <= it->x + it->width && w.y() >= it->y && w.y() <= it->y + it->height) return *it;
  }
  return std::nullopt;
}

std::optional<size_t> BuilderCanvas::link_at(QPointF w) const {
  // The nearest line within 7 screen pixels, measured to 33 points along each
  // curve; on equal distances the later link wins.
  if (!model_ || !model_->plan()) return std::nullopt;
  const auto& plan = *model_->plan();
  std::map<std::string, PieceBox> by_key;
  for (const auto& b : boxes_of(plan)) by_key.emplace(b.key, b);
  const auto links = links_of(plan);
  // Distances are taken in canvas units, so the reach is divided by the scale: at scale 0.5 it is
  // 14 units, still 7 pixels on screen.
  double best = 7 / scale_;
  std::optional<size_t> found;
  for (size_t i = 0; i < links.size(); ++i) {
    auto a = by_key.find(links[i].from.key()), b = by_key.find(links[i].to.key());
    // A link with an end that has no card has no curve to hit. It is skipped but still counted, so
    // the result stays an index into links_of, which the model's selected link uses too.
    if (a == by_key.end() || b == by_key.end()) continue;
    const Route r = route_between(a->second, b->second);
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 32; ++k) {
      const Point at = bezier_at(r, k / 32.0);
      nearest = std::min(nearest, std::hypot(w.x() - at.x, w.y() - at.y));
    }
    if (nearest <= best) {
      best = nearest;
      found = i;
    }
  }
  return found;
}

// Works in screen pixels, unlike card_at, because ports are drawn at one size at every zoom.
// Outside editing there are no ports to find.
std::optional<std::string> BuilderCanvas::port_at(QPointF screen) const {
  if (!model_ || !model_->plan() || !model_->editing()) return std::nullopt;
  const auto boxes = boxes_of(*model_->plan());
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    const QPointF port = to_screen(it->x + it->width, it->y + it->height / 2);
    if (std::hypot(screen.x() - port.x(), screen.y() - port.y()) <= 22) return it->key;
  }
  return std::nullopt;
}

// Tells paint_scene which cards to ring while a link is drawn. The card the link starts from never
// accepts it, and a key that does not parse counts as a refusal instead of stopping the paint.
bool BuilderCanvas::accepts(const std::string& key) const {
  if (link_from_.empty() || key == link_from_ || !model_ || !model_->plan()) return false;
  try {
    return link_kind_for(*model_->plan(), PieceRef::parse(link_from_), PieceRef::parse(key)).has_value();
  } catch (const PlanFormatError&) {
    return false;
  }
}

// Takes the wording from the model's legend, so the hover tip, the pill and the legend name a kind
// alike. Without a model or a matching entry the label is empty.
QString BuilderCanvas::link_label(LinkKind kind) const {
  const char* name = kind == LinkKind::shows ? "shows" : kind == LinkKind::prints ? "prints" : kind == LinkKind::receipt ? "receipt" : "host";
  for (const QVariant& v : model_ ? model_->legend() : QVariantList()) {
    if (v.toMap()["kind"].toString() == QLatin1String(name)) return v.toMap()["label"].toString();
  }
  return {};
}

// The screen position of the selected link's midpoint, where the pill stands. A null point means
// there is no pill: nothing is selected, the index is past the end, or one of the two cards is
// gone. As it depends on the view, setView announces it again.
QPointF BuilderCanvas::pillAt() const {
  if (!model_ || !model_->plan() || !model_->selected_link()) return {};
  const auto links = links_of(*model_->plan());
  if (*model_->selected_link() >= links.size()) return {};
  std::optional<PieceBox> a, b;
  for (const auto& box : boxes_of(*model_->plan())) {
    if (box.key == links[*model_->selected_link()].from.key()) a = box;
    if (box.key == links[*model_->selected_link()].to.key()) b = box;
  }
  if (!a || !b) return {};
  const Route r = route_between(*a, *b);
  return to_screen(r.mid.x, r.mid.y);
}

QString BuilderCanvas::pillLabel() const {
  if (!model_ || !model_->plan() || !model_->selected_link() || pillAt().isNull()) return {};
  const auto links = links_of(*model_->plan());
  // The index needs no check of its own: pillAt gives a null point for one out of range, and that
  // has returned above.
  return link_label(links[*model_->selected_link()].kind);
}

// Describes each card in screen pixels for use outside the painter, which is why view changes emit
// cardsChanged as well. The label joins the texts that are not empty, so a title A and a detail B
// read "A, B".
QVariantList BuilderCanvas::cards() const {
  QVariantList out;
  if (!model_ || !model_->plan()) return out;
  for (const auto& b : boxes_of(*model_->plan())) {
    const BranchBuilderModel::CardFace face = model_->card_face(b.key);
    QStringList said;
    for (const QString& t : {face.title, face.subtitle, face.detail, face.presence}) {
      if (!t.isEmpty()) said << t;
    }
    const QPointF at = to_screen(b.x, b.y);
    out.push_back(QVariantMap{{"key", QString::fromStdString(b.key)},
                              {"x", at.x()},
                              {"y", at.y()},
                              {"width", b.width * scale_},
                              {"height", b.height * scale_},
                              {"label", said.join(", ")},
                              {"selected", model_->selection().count(b.key) > 0}});
  }
  return out;
}

void BuilderCanvas::update_cursor() { setCursor(link_from_.empty() ? Qt::OpenHandCursor : Qt::CrossCursor); }

void BuilderCanvas::hoverMoveEvent(QHoverEvent* e) {
  std::optional<size_t> link;
  const QPointF w = to_world(e->position());
  // A card hides the links that run beneath it, so they give no tip there.
  if (!card_at(w)) link = link_at(w);
  // Moving over empty canvas or cards costs no repaint. On a link each new position does, because
  // the tip follows the pointer.
  if (link == tip_link_ && (!link || e->position() == tip_at_)) return;
  tip_link_ = link;
  tip_at_ = e->position();
  update();
}

void BuilderCanvas::hoverLeaveEvent(QHoverEvent*) {
  if (!tip_link_) return;
  tip_link_.reset();
  update();
}

bool BuilderCanvas::event(QEvent* e) {
  // A trackpad pinch zooms about the point under the fingers.
  if (e->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      // The event carries the change in scale, so a value of 0.05 zooms by 1.05.
      zoom_about(1 + g->value(), to_world(g->position()));
      return true;
    }
  }
  return QQuickPaintedItem::event(e);
}

void BuilderCanvas::mousePressEvent(QMouseEvent* e) {
  // Only the primary button alone does anything.
  if (e->buttons() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  if (pinching_) return;
  forceActiveFocus();
  // A mouse drag that starts here stays here: a page scrolling around the
  // canvas does not take it over. Fingers stay free to become a pinch.
  setKeepMouseGrab(e->pointingDevice() != nullptr && e->pointingDevice()->type() == QInputDevice::DeviceType::Mouse);
  press_ = last_ = e->position();
  gesture_started_ = false;
  if (tip_link_) {
    tip_link_.reset();
    update();
  }
  if (!model_) return;
  const QPointF w = to_world(e->position());
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  // A port starts a link; so does any card while link drawing is switched on.
  std::optional<std::string> from = port_at(e->position());
  const auto card = card_at(w);
  if (!from && card && linking_ && model_->editing()) from = card->key;
  if (from) {
    // Starting a link leaves the selection as it is.
    gesture_ = Gesture::link;
    link_from_ = *from;
    link_end_ = w;
    link_target_.clear();
    update_cursor();
    update();
    return;
  }
  if (card) {
    model_->selectLink(-1);
    // Shift (or Ctrl) adds or takes away a piece and starts nothing.
    if (shift || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
      model_->select(QString::fromStdString(card->key), true);
      gesture_ = Gesture::none;
      return;
    }
    // Pressing a card that is already selected keeps the whole selection, so that a drag moves all
    // of it together.
    if (!model_->selection().count(card->key)) model_->select(QString::fromStdString(card->key), false);
    // A plan that is not being edited cannot be rearranged, so dragging a card moves the view.
    if (!model_->editing()) {
      gesture_ = Gesture::pan;
      return;
    }
    gesture_ = Gesture::move;
    drag_press_world_ = w;
    // Recorded after the selection is settled. These positions are the base for every later move,
    // and their keys also tell the painter which cards belong to the moving pass. The model hears
    // of a drag only at the first move, so a plain click does not begin one.
    drag_start_.clear();
    for (const auto& b : boxes_of(*model_->plan())) {
      if (model_->selection().count(b.key)) drag_start_[b.key] = {b.x, b.y};
    }
    return;
  }
  if (auto link = link_at(w)) {
    model_->selectLink(static_cast<int>(*link));
    gesture_ = Gesture::none;
    return;
  }
  // With Shift held, a press on empty canvas pans without losing the selection.
  if (!shift) model_->clearSelection();
  gesture_ = Gesture::pan;
}

void BuilderCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (pinching_) return;
  const QPointF delta = e->position() - last_;
  last_ = e->position();
  switch (gesture_) {
    case Gesture::pan:
      user_view_ = true;
      // The origin goes against the pointer: 20 pixels to the right at scale 2 lower it by 10
      // units, and the plan follows the hand.
      setView(scale_, origin_x_ - delta.x() / scale_, origin_y_ - delta.y() / scale_);
      break;
    case Gesture::move: {
      // From the press: on the 10-unit grid, or in whole units with Alt.
      const QPointF moved = to_world(e->position()) - drag_press_world_;
      if (!gesture_started_) {
        gesture_started_ = true;
        // An image kept from before this drag would still show the cards that are now moving.
        still_valid_ = false;
        model_->begin_drag();
      }
      const bool fine = e->modifiers() & Qt::AltModifier;
      // Rounds the final position, not the distance, so a card off the grid lands on it: 103 moved
      // by 14 is 117, which becomes 120, or stays 117 with Alt. Halves go up, also below zero: 15
      // becomes 20 and -15 becomes -10.
      auto place = [fine](double v) { return fine ? std::floor(v + 0.5) : std::floor(v / 10 + 0.5) * 10; };
      Positions next;
      // Starting from the recorded positions each time keeps rounding from adding up over many
      // moves.
      for (const auto& [key, at] : drag_start_) next[key] = {place(at.first + moved.x()), place(at.second + moved.y())};
      model_->drag_to(next);
      break;
    }
    case Gesture::link: {
      link_end_ = to_world(e->position());
      const auto card = card_at(link_end_);
      // Any card under the pointer is noted, even one that cannot take the link; accepts decides
      // in the painter whether it gets a ring.
      link_target_ = card ? card->key : std::string();
      update();
      break;
    }
    case Gesture::none:
      break;
  }
}

void BuilderCanvas::mouseReleaseEvent(QMouseEvent* e) {
  setKeepMouseGrab(false);
  if (gesture_ == Gesture::link && model_) {
    // Letting go over empty canvas or over the starting card makes no link.
    if (auto card = card_at(to_world(e->position())); card && card->key != link_from_) {
      model_->link(QString::fromStdString(link_from_), QString::fromStdString(card->key));
    }
    link_from_.clear();
    link_target_.clear();
    update_cursor();
    update();
  }
  // Read before gesture_ is cleared. A press that never moved has not called begin_drag, so it
  // must not call end_drag either.
  const bool dragged = gesture_ == Gesture::move && gesture_started_;
  if (dragged && model_) model_->end_drag();
  gesture_ = Gesture::none;
  drag_start_.clear();
  still_valid_ = false;
  // Gives back the memory of a canvas-sized image that only a drag needs.
  still_layer_ = QImage();
  if (dragged) emit cardsChanged();
  update();
}

void BuilderCanvas::mouseUngrabEvent() {
  // After an ordinary release everything is already cleared, and there is nothing left to drop.
  if (gesture_ == Gesture::none && link_from_.empty()) return;
  if (drop_gesture()) emit cardsChanged();
  update();
}

// Ends whatever gesture is running without completing a link; a move that has begun is closed in
// the model at its last position. Returns whether there was such a move, so that the caller can
// send the card list it held back.
bool BuilderCanvas::drop_gesture() {
  const bool dragged = gesture_ == Gesture::move && gesture_started_;
  if (dragged && model_) model_->end_drag();
  gesture_ = Gesture::none;
  link_from_.clear();
  link_target_.clear();
  drag_start_.clear();
  still_valid_ = false;
  still_layer_ = QImage();
  update_cursor();
  return dragged;
}

void BuilderCanvas::wheelEvent(QWheelEvent* e) {
  // In pixels, positive downwards (a wheel notch is 100 pixels).
  const QPointF d = !e->pixelDelta().isNull() ? -QPointF(e->pixelDelta()) : -QPointF(e->angleDelta()) * (100.0 / 120.0);
  if (d.isNull()) return;
  if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
    // Scrolling down 100 pixels zooms out by e, about the pointer.
    zoom_about(std::exp(-d.y() * 0.01), to_world(e->position()));
    return;
  }
  user_view_ = true;
  // The scroll distance is in pixels, so 100 pixels at scale 2 move the view by 50 canvas units.
  setView(scale_, origin_x_ + d.x() / scale_, origin_y_ + d.y() / scale_);
}

// Outside a drag the whole scene is painted. During one, everything at rest is painted once into
// an image, and each frame copies that image and adds only the moving cards and their links.
// Moving cards therefore lie above all resting ones, whatever their place in the plan.
void BuilderCanvas::paint(QPainter* painter) {
  QPainter& p = *painter;
  const bool dragging = gesture_ == Gesture::move && gesture_started_ && !drag_start_.empty();
  if (!dragging) {
    paint_scene(p, Pass::all);
    return;
  }
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize size(palvo::numbers::whole_number<int>(width() * dpr, palvo::numbers::Round::Up), palvo::numbers::whole_number<int>(height() * dpr, palvo::numbers::Round::Up));
  // A new size or pixel ratio mostly shows as a different image size; a changed view clears the
  // flag in setView.
  if (!still_valid_ || still_layer_.size() != size) {
    still_layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // The image has device pixels, so it stays sharp, yet is painted in the same logical
    // coordinates as the item.
    still_layer_.setDevicePixelRatio(dpr);
    QPainter layer(&still_layer_);
    paint_scene(layer, Pass::still);
    still_valid_ = true;
  }
  p.drawImage(QPointF(0, 0), still_layer_);
  paint_scene(p, Pass::moving);
}

// The all pass paints everything; still and moving divide the same scene in two. Background and
// grid belong to still, ports, tip and the link being drawn to moving, since they lie on top.
void BuilderCanvas::paint_scene(QPainter& p, Pass pass) {
  p.setRenderHint(QPainter::Antialiasing, true);
  if (pass != Pass::moving) {
    p.fillRect(QRectF(0, 0, width(), height()), background_);
    // Grid every 50 canvas units.
    QColor grid = border_;
    grid.setAlphaF(0.5f);
    p.setPen(QPen(grid, 1));
    // Begins at the multiple of 50 at or before the view's edge: origin 120 starts at 100, origin
    // -20 at -50. Rounding and adding 0.5 puts the one-pixel line on the middle of a pixel, which
    // keeps it crisp.
    for (double x = std::floor(origin_x_ / 50) * 50;; x += 50) {
      const double sx = std::round((x - origin_x_) * scale_) + 0.5;
      if (sx > width()) break;
      p.drawLine(QPointF(sx, 0), QPointF(sx, height()));
    }
    for (double y = std::floor(origin_y_ / 50) * 50;; y += 50) {
      const double sy = std::round((y - origin_y_) * scale_) + 0.5;
      if (sy > height()) break;
      p.drawLine(QPointF(0, sy), QPointF(width(), sy));
    }
  }
  if (!model_ || !model_->plan()) return;
  const BuilderPlan& plan = *model_->plan();
  const auto boxes = boxes_of(plan);
  paint_links(p, plan, boxes, pass);
  for (const auto& b : boxes) {
    const bool moving = drag_start_.count(b.key) > 0;
    // The moving pass takes the cards recorded at the press, the still pass all others, so no card
    // is painted twice or left out.
    if (pass == Pass::all || (pass == Pass::moving) == moving) {
      // While a link is drawn: rings on the pieces that can take it (strong
      // under the pointer), the others faded.
      const bool drawing = !link_from_.empty();
      const bool accepted = drawing && accepts(b.key);
      p.save();
      if (drawing && !accepted && b.key != link_from_) p.setOpacity(0.4);
      if (accepted) {
        const double u = scale_;
        const QRectF r(to_screen(b.x, b.y), QSizeF(b.width * u, b.height * u));
        QColor ring = primary_;
        if (link_target_ != b.key) ring.setAlphaF(0.35f);
        // The ring lies wholly outside the card: growing the rectangle by half the band puts the
        // inner edge of the stroke on the card's edge. At scale 1 under the pointer the band is 3,
        // the growth 1.5 and the radius 13.5.
        const double band = (link_target_ == b.key ? 3 : 2) * u;
        p.setPen(QPen(ring, band));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(-band / 2, -band / 2, band / 2, band / 2), 12 * u + band / 2, 12 * u + band / 2);
      }
      paint_card(p, b);
      p.restore();
    }
  }
  if (pass != Pass::still) paint_overlays(p, boxes);
  if (pass != Pass::still && !link_from_.empty()) {
    for (const auto& b : boxes) {
      if (b.key != link_from_) continue;
      // The pointer stands in as a card of no size, so the unfinished link is routed like a
      // finished one.
      const PieceBox end{"", link_end_.x(), link_end_.y(), 0, 0};
      const Route r = route_between(b, end);
      QPainterPath path(to_screen(r.p1.x, r.p1.y));
      path.cubicTo(to_screen(r.c1.x, r.c1.y), to_screen(r.c2.x, r.c2.y), to_screen(r.p2.x, r.p2.y));
      QPen pen(primary_, 2);
      pen.setDashPattern({2, 2});  // 4 on, 4 off at a 2-pixel width
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  }
}

void BuilderCanvas::paint_links(QPainter& p, const BuilderPlan& plan, const std::vector<PieceBox>& boxes, Pass pass) {
  std::map<std::string, const PieceBox*> by_key;
  // Holds pointers into boxes, which must stay unchanged while this runs.
  for (const auto& b : boxes) by_key.emplace(b.key, &b);
  const auto links = links_of(plan);
  const auto selected = model_->selected_link();
  for (size_t i = 0; i < links.size(); ++i) {
    auto a = by_key.find(links[i].from.key()), b = by_key.find(links[i].to.key());
    if (a == by_key.end() || b == by_key.end()) continue;
    if (pass != Pass::all) {
      // A link follows either of its ends, so one moving card is enough to put it in the moving
      // pass.
      const bool moving = drag_start_.count(a->first) > 0 || drag_start_.count(b->first) > 0;
      if ((pass == Pass::moving) != moving) continue;
    }
    const Route r = route_between(*a->second, *b->second);
    const LinkStyle st = style_of(links[i].kind);
    // Below scale 0.8 lines stop getting thinner, so links stay visible when zoomed out: a strong
    // one at scale 0.5 is 2 * 0.8 = 1.6 pixels wide, or 2.8 when selected.
    const double w = (st.width + (selected && *selected == i ? 1.5 : 0)) * std::max(scale_, 0.8);
    QColor colour = st.strong ? primary_ : muted_;
    if (!link_from_.empty()) colour.setAlphaF(0.35f);
    QPainterPath path(to_screen(r.p1.x, r.p1.y));
    path.cubicTo(to_screen(r.c1.x, r.c1.y), to_screen(r.c2.x, r.c2.y), to_screen(r.p2.x, r.p2.y));
    QPen pen(colour, w, Qt::SolidLine, Qt::FlatCap);
    if (!st.dash.empty() && st.dash[0] * scale_ >= 2) {
      // Qt's pattern is in pen widths; the pattern is fixed in canvas units.
      QList<qreal> pattern;
      // At scale 1 a 7 and 5 dash on a pen 2 wide becomes 3.5 and 2.5. A selected link has a wider
      // pen but keeps its dash lengths.
      for (qreal d : st.dash) pattern << d * scale_ / w;
      pen.setDashPattern(pattern);
    } else if (!st.dash.empty()) {
      // Dashes under two pixels blur into a fainter line anyway, and cutting
      // hundreds of long curves into sub-pixel pieces costs whole frames.
      QColor faint = colour;
      // Lightens a solid line by the share the dashes would cover: 7 of 12, about 0.58, for prints
      // and 2 of 7, about 0.29, for host. Multiplying keeps any fading already in the colour.
      faint.setAlphaF(colour.alphaF() * static_cast<float>(st.dash[0] / (st.dash[0] + st.dash[1])));
      pen.setColor(faint);
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The line from the last control point to the end is the curve's direction there, so the
    // arrowhead continues the curve.
    const QPointF tip = to_screen(r.p2.x, r.p2.y), c2 = to_screen(r.c2.x, r.c2.y);
    QPointF u = tip - c2;
    const double len = std::hypot(u.x(), u.y());
    // Without a length there is no direction, and dividing by it would give unusable points.
    if (len <= 0) continue;
    u /= len;
    // The head grows with the line: at a width of 2 it is 12.6 pixels long and 11.2 across. It
    // keeps the full colour even where the line was made fainter.
    const QPointF base = tip - u * 6.3 * w;
    const QPointF n(-u.y(), u.x());
    QPolygonF head{tip, base + n * 2.8 * w, base - n * 2.8 * w};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
  }
}

// Called after the cards so that ports and tip lie on top of them, and only once paint_scene has
// found a model with a plan.
void BuilderCanvas::paint_overlays(QPainter& p, const std::vector<PieceBox>& boxes) {
  // Ports, while editing: an 11-pixel ring at the middle of each card's right
  // edge, the same size at every zoom.
  if (model_->editing()) {
    p.setPen(QPen(primary_, 1.75));
    p.setBrush(surface_);
    for (const auto& b : boxes) p.drawEllipse(to_screen(b.x + b.width, b.y + b.height / 2), 5.5, 5.5);
  }
  // The hovered link's kind beside the pointer.
  if (tip_link_ && model_->plan()) {
    const auto links = links_of(*model_->plan());
    // The index dates from the last hover, and the plan may have fewer links by now.
    if (*tip_link_ >= links.size()) return;
    const QString label = link_label(links[*tip_link_].kind);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QRectF chip(tip_at_ + QPointF(12, 12), QSizeF(std::ceil(fm.horizontalAdvance(label)) + 24, 28));
    const auto shadows = design::popoverShadows(dark_);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The tip is repainted at each pointer move, so its shadow is kept until the chip's size, the
    // theme or the pixel ratio changes.
    if (tip_shadow_.isNull() || tip_shadow_size_ != chip.size().toSize() || tip_shadow_dark_ != dark_ ||
        tip_shadow_.devicePixelRatio() != dpr) {
      tip_shadow_ = design::shadowImage(shadows, 14, chip.size(), dpr);
      tip_shadow_size_ = chip.size().toSize();
      tip_shadow_dark_ = dark_;
    }
    // The shadow image extends past the chip by this much on each side, so it is drawn that far up
    // and to the left.
    const qreal reach = design::shadowReach(shadows);
    p.drawImage(chip.topLeft() - QPointF(reach, reach), tip_shadow_);
    p.setPen(QPen(border_, 1));
    p.setBrush(surface_);
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.setPen(text_);
    p.drawText(chip, Qt::AlignCenter, label);
  }
}

void BuilderCanvas::paint_card(QPainter& p, const PieceBox& box) {
  // Laid out in canvas units and scaled with the view, so text, icons and
  // borders zoom with the canvas.
  const BranchBuilderModel::CardFace face = model_->card_face(box.key);
  const double u = scale_;
  const QPointF tl = to_screen(box.x, box.y);
  const QRectF r(tl, QSizeF(box.width * u, box.height * u));
  const bool selected = model_->selection().count(box.key) > 0;
  const double radius = 12 * u;
  // A card reads from its start: in Arabic the tile stands at the right and
  // the texts end at the left (the plan's positions and ports stay as they are).
  const bool rtl = model_->rightToLeft();
  // Everything below is laid out from left to right and flipped inside the card at the end. In a
  // card from 100 to 300, a box from 112 to 148 moves to 252 to 288, still 12 from the edge.
  auto mirrored = [&](const QRectF& q) {
    return rtl ? QRectF(r.left() + r.right() - q.right(), q.top(), q.width(), q.height()) : q;
  };
  const Qt::Alignment text_align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  auto with_alpha = [](QColor c, double a) {
    c.setAlphaF(static_cast<float>(a));
    return c;
  };

  // The soft ring of a selected card, then the body and its outline (dashed
  // for a device slot no device has claimed).
  if (selected) {
    p.setPen(QPen(with_alpha(primary_, 0.35), 2 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(-1 * u, -1 * u, 1 * u, 1 * u), radius + u, radius + u);
  }
  p.setBrush(surface_);
  // One canvas unit wide, inside the card's edge; the dash pattern counts in
  // pen widths, so it zooms with the pen.
  QPen edge(selected ? primary_ : face.unclaimed ? muted_ : border_, u);
  if (face.unclaimed) edge.setDashPattern({4, 4});
  p.setPen(edge);
  p.drawRoundedRect(r.adjusted(0.5 * u, 0.5 * u, -0.5 * u, -0.5 * u), radius, radius);
  // At this scale the 13-unit title would be under 4 pixels high.
  if (u < 0.3) return;  // too small to read: the outline alone

  const double pad = 12 * u;
  const double tile_size = 36 * u;
  const bool two_rows = !face.detail.isEmpty() || !face.presence.isEmpty();
  const double row1_h = tile_size;
  const double row2_h = two_rows ? 16 * u : 0;
  const double gap = two_rows ? 6 * u : 0;
  // Centres the rows as one block: two rows take 36 + 6 + 16 = 58 units, so a card 82 high leaves
  // 12 above and below.
  const double top = r.top() + (r.height() - row1_h - gap - row2_h) / 2;

  // First row: the icon tile, the texts, the problem mark.
  const QRectF tile = mirrored(QRectF(r.left() + pad, top, tile_size, tile_size));
  p.setPen(Qt::NoPen);
  p.setBrush(with_alpha(face.unclaimed ? muted_ : primary_, 0.12));
  p.drawRoundedRect(tile, 8 * u, 8 * u);
  const design::IconResolution icon = design::resolveIcon(face.icon.toStdString(), rtl);
  design::paintIcon(p, QRectF(tile.center() - QPointF(9 * u, 9 * u), QSizeF(18 * u, 18 * u)), icon,
                    face.unclaimed ? muted_ : primary_, surface_, rtl);
  // Keeps the mark's 16 units and a gap of 8 out of the text width, so a long title is shortened
  // before it reaches the mark.
  const double problem_w = face.problem > 0 ? 16 * u + 8 * u : 0;
  const double text_left = r.left() + pad + tile_size + 10 * u;
  const double text_width = r.right() - pad - problem_w - text_left;
  QFont title;
  // Qt wants a pixel size above zero, hence the lower bound of 1.
  title.setPixelSize(std::max(1, palvo::numbers::whole_number<int>(13 * u)));
  title.setWeight(QFont::DemiBold);
  QFont small;
  small.setPixelSize(std::max(1, palvo::numbers::whole_number<int>(11 * u)));
  if (text_width > 4) {
    p.setPen(text_);
    p.setFont(title);
    const QString t = QFontMetricsF(title).elidedText(face.title, Qt::ElideRight, text_width);
    p.drawText(mirrored(QRectF(text_left, top, text_width, 18 * u)), text_align, t);
    // The subtitle takes what the badge leaves.
    double badge_w = 0;
    if (!face.badge.isEmpty()) badge_w = QFontMetricsF(small).horizontalAdvance(face.badge) + 12 * u;
    const double sub_w = std::max(0.0, text_width - (badge_w > 0 ? badge_w + 6 * u : 0));
    p.setPen(muted_);
    p.setFont(small);
    const QString sub = QFontMetricsF(small).elidedText(face.subtitle, Qt::ElideRight, sub_w);
    const QRectF sub_box(text_left, top + 19 * u, sub_w, 16 * u);
    p.drawText(mirrored(sub_box), text_align, sub);
    if (badge_w > 0) {
      // The badge follows the subtitle as drawn, not the room it was given. At scale 1, with 150
      // for the texts and a badge of 42, the subtitle may take 102; if it needs only 60, the badge
      // starts at 66.
      const double used = std::min(sub_w, QFontMetricsF(small).horizontalAdvance(sub));
      const QRectF pill = mirrored(QRectF(text_left + used + 6 * u, top + 20 * u, badge_w, 14 * u));
      p.setPen(Qt::NoPen);
      p.setBrush(with_alpha(primary_, 0.12));
      p.drawRoundedRect(pill, 7 * u, 7 * u);
      p.setPen(primary_);
      p.drawText(pill, Qt::AlignCenter, face.badge);
    }
  }
  if (face.problem > 0) {
    const QRectF mark = mirrored(QRectF(r.right() - pad - 16 * u, top + 1 * u, 16 * u, 16 * u));
    design::paintIcon(p, mark, design::resolveIcon("triangle-alert", rtl), face.problem == 2 ? danger_ : warning_,
                      surface_, rtl);
  }

  // Second row, under the texts: the presence dot and its label, then the detail.
  if (!two_rows) return;
  const double row2_top = top + row1_h + gap;
  // The 46 units are the tile's 36 and the gap of 10, which lines this row up with the texts
  // above.
  double x = r.left() + pad + 46 * u;
  const double end = r.right() - pad;
  p.setFont(small);
  const QFontMetricsF fm(small);
  if (!face.presence.isEmpty()) {
    const QRectF dot = mirrored(QRectF(x, row2_top + 4 * u, 8 * u, 8 * u));
    if (face.tone == layout::Presence::unclaimed) {
      QPen dashed(muted_, u);
      dashed.setDashPattern({2, 2});
      p.setPen(dashed);
      p.setBrush(Qt::NoBrush);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(face.tone == layout::Presence::online ? success_ : with_alpha(muted_, 0.6));
    }
    p.drawEllipse(dot);
    x += 12 * u;
    // The presence label gets its room first and the detail has what remains; the bound at zero
    // covers a row with no room left.
    const double w = std::max(0.0, std::min(fm.horizontalAdvance(face.presence), end - x));
    p.setPen(face.tone == layout::Presence::online ? success_ : secondary_);
    p.drawText(mirrored(QRectF(x, row2_top, w, row2_h)), text_align, fm.elidedText(face.presence, Qt::ElideRight, w));
    x += w + 8 * u;
  }
  // With 4 pixels or less remaining, the detail is left out altogether.
  if (!face.detail.isEmpty() && end - x > 4) {
    p.setPen(secondary_);
    p.drawText(mirrored(QRectF(x, row2_top, end - x, row2_h)), text_align,
               fm.elidedText(face.detail, Qt::ElideRight, end - x));
  }
}

BuilderLegendSwatch::BuilderLegendSwatch(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BuilderLegendSwatch::styleChanged, this, [this] { update(); });
}

// A name that matches no kind is drawn as shows. The line has no zoom, so the dash lengths are
// divided by the pen width alone: 7 and 5 at width 2 give 3.5 and 2.5.
void BuilderLegendSwatch::paint(QPainter* painter) {
  LinkKind kind = LinkKind::shows;
  for (LinkKind k : {LinkKind::shows, LinkKind::prints, LinkKind::receipt, LinkKind::host}) {
    if (kind_.toStdString() == link_name(k)) kind = k;
  }
  const LinkStyle st = style_of(kind);
  QPen pen(st.strong ? primary_ : muted_, st.width, Qt::SolidLine, Qt::FlatCap);
  if (!st.dash.empty()) {
    QList<qreal> pattern;
    for (qreal d : st.dash) pattern << d / st.width;
    pen.setDashPattern(pattern);
  }
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(pen);
  painter->drawLine(QPointF(1, height() / 2), QPointF(width() - 1, height() / 2));
}

}  // namespace palvo::app::admin
