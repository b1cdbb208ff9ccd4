/*
 * Lays out and paints a card with a label, a figure and a footer line. Setters store a value, mark
 * the figure's fit stale where needed and call relayout(), which places the child texts and
 * records the rectangles of the glyph and the change chip. paintFace() later draws the card, glyph
 * and chip from those rectangles, so they must be current before update() is called. The texts'
 * own size changes lead back to relayout(), which a flag keeps from nesting. A figure shown for
 * the first time counts up from 0, each step replacing the text.
 */
#include "kit_controls.h"

#include "kit_object.h"
#include "palvo/app/design/scene_paint.h"
#include "palvo/app/design/theme.h"

#include <QEasingCurve>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace palvo::kit {

using design::FaceLayer;
using design::FaceNode;
using design::FacePiece;

namespace {

bool onWholePixels(const QRectF& r) { return r == QRectF(r.toRect()); }

// A label cut to one line with an ellipsis, starting at its box's start in
// either script (as the kit's clipped text).
const PartSettings kClippedLine{
    {"horizontalAlignment", int(Qt::AlignLeft)},
    {"elide", int(Qt::ElideRight)},
    {"maximumLineCount", 1},
    {"wrapMode", 0},
};
// A counted figure: one line, never wrapped.
const PartSettings kFigureLine{
    {"objectName", QStringLiteral("statFigure")},
    {"maximumLineCount", 1},
    {"wrapMode", 0},
};

}  // namespace

DashStatCardItem::DashStatCardItem(QQuickItem* parent) : KitPressable(parent) {
  setFlag(ItemHasContents, true);
  setOwnImplicitWidth(240);
  // A card is plain content until setTappable() makes it a button.
  setAnnounceAsButton(false);
  connect(this, &KitPressable::activated, this, &DashStatCardItem::tapped);
}

DashStatCardItem::~DashStatCardItem() = default;

// Before completion there is nothing to lay out. The base's componentComplete() calls
// faceChanged(), which is relayout() here, for the first pass.
void DashStatCardItem::changed() {
  if (completed()) relayout();
}

void DashStatCardItem::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  emit labelChanged();
  defaultsChanged();
  fit_.valid = false;
  changed();
}

void DashStatCardItem::setValue(const QVariant& v) {
  // QVariant finds an integer 5 and a double 5.0 equal, so the type is compared too.
  if (v == value_ && v.typeId() == value_.typeId()) return;
  value_ = v;
  emit figureChanged();
  fit_.valid = false;
  changed();
}

void DashStatCardItem::setFormat(int v) {
  if (v == format_) return;
  format_ = v;
  emit formatChanged();
  fit_.valid = false;
  changed();
}

void DashStatCardItem::setIcon(const QString& v) {
  if (v == icon_) return;
  icon_ = v;
  emit iconChanged();
  changed();
}

void DashStatCardItem::setTone(int v) {
  if (v == tone_) return;
  tone_ = v;
  emit toneChanged();
  changed();
}

void DashStatCardItem::setDelta(const QVariant& v) {
  if (v == delta_ && v.typeId() == delta_.typeId()) return;
  delta_ = v;
  emit deltaChanged();
  changed();
}

void DashStatCardItem::setHint(const QString& v) {
  if (v == hint_) return;
  hint_ = v;
  emit hintChanged();
  changed();
}

void DashStatCardItem::setLoading(bool v) {
  if (v == loading_) return;
  loading_ = v;
  emit loadingChanged();
  changed();
}

void DashStatCardItem::setRefused(bool v) {
  if (v == refused_) return;
  refused_ = v;
  // value_ and delta_ stay as they were set. What the card shows of them changes, hence both
  // signals.
  emit figureChanged();
  emit deltaChanged();
  changed();
}

void DashStatCardItem::setFailed(bool v) {
  if (v == failed_) return;
  failed_ = v;
  emit figureChanged();
  emit deltaChanged();
  changed();
}

void DashStatCardItem::setCompact(bool v) {
  if (v == compact_) return;
  compact_ = v;
  emit compactChanged();
  fit_.valid = false;
  changed();
}

void DashStatCardItem::setTrailing(QQmlComponent* v) {
  if (v == trailing_) return;
  trailing_ = v;
  emit trailingChanged();
  changed();
}

void DashStatCardItem::setReserveFooter(bool v) {
  if (v == reserveFooter_) return;
  reserveFooter_ = v;
  emit reserveFooterChanged();
  changed();
}

void DashStatCardItem::setInsets(qreal v) {
  // There is no test for an equal value, since setting one also replaces the default insets.
  insetsSet_ = true;
  insets_ = v;
  emit layoutChanged();
  changed();
}

void DashStatCardItem::resetInsets() {
  insetsSet_ = false;
  emit layoutChanged();
  changed();
}

void DashStatCardItem::setTappable(bool v) {
  if (v == tappable_) return;
  tappable_ = v;
  // One switch drives the button announcement, the shrink on press and the role given by
  // reading(). defaultsChanged() then lets the base compare its derived values again.
  setAnnounceAsButton(v);
  setTactile(v);
  emit tappableChanged();
  defaultsChanged();
  changed();
}

// Made when content is first added, with the card's present geometry; relayout() keeps it in step
// from then on.
QQuickItem* DashStatCardItem::holder() {
  if (!holder_) {
    holder_ = new QQuickItem(this);
    holder_->setParentItem(this);
    const qreal ins = insets();
    holder_->setPosition(QPointF(ins, ins));
    // Held at 0 for a card smaller than its insets: a width of 20 with insets of 16 would give
    // -12.
    holder_->setSize(QSizeF(std::max(0.0, width() - 2 * ins), std::max(0.0, height() - 2 * ins)));
  }
  return holder_;
}

QQmlListProperty<QObject> DashStatCardItem::content() {
  return QQmlListProperty<QObject>(this, nullptr, &appendContent, &contentCount, &contentAt, &clearContent);
}

void DashStatCardItem::appendContent(QQmlListProperty<QObject>* list, QObject* object) {
  auto* card = static_cast<DashStatCardItem*>(list->object);
  QQuickItem* h = card->holder();
  // The QObject parent gives the holder ownership, and the item parent puts a visual child into
  // the scene. An object that is no item gets just the first.
  object->setParent(h);
  if (auto* item = qobject_cast<QQuickItem*>(object)) item->setParentItem(h);
}

qsizetype DashStatCardItem::contentCount(QQmlListProperty<QObject>* list) {
  auto* card = static_cast<DashStatCardItem*>(list->object);
  // The holder's QObject children serve as the list, so no second one has to be kept in step.
  // Before the first append there is no holder and the list is empty.
  return card->holder_ ? card->holder_->children().size() : 0;
}

QObject* DashStatCardItem::contentAt(QQmlListProperty<QObject>* list, qsizetype index) {
  auto* card = static_cast<DashStatCardItem*>(list->object);
  return card->holder_ ? card->holder_->children().value(index) : nullptr;
}

void DashStatCardItem::clearContent(QQmlListProperty<QObject>* list) {
  auto* card = static_cast<DashStatCardItem*>(list->object);
  if (!card->holder_) return;
  for (QObject* child : card->holder_->children()) delete child;
}

void DashStatCardItem::componentComplete() {
  KitPressable::componentComplete();
  // Has to follow the base's call, which finds the parts.
  if (parts() && parts()->kit)
    connect(parts()->kit, &Kit::languageChanged, this, &DashStatCardItem::onLanguageChanged);
}

void DashStatCardItem::onLanguageChanged() {
  // The texts in fit_ were made in the former language, and their widths may differ in the new
  // one.
  fit_.valid = false;
  relayout();
}

void DashStatCardItem::geometryChange(const QRectF& now, const QRectF& before) {
  KitPressable::geometryChange(now, before);
  if (now.size() != before.size()) {
    // The figure is fitted to the line's width, so a change in height alone keeps the fit.
    if (now.width() != before.width()) fit_.valid = false;
    changed();
  }
}

void DashStatCardItem::faceChanged() { relayout(); }

AccessibleReading DashStatCardItem::reading() const {
  AccessibleReading r = KitPressable::reading();
  r.role = tappable_ ? QAccessible::Button : QAccessible::StaticText;
  r.control = tappable_;
  r.busy = loading_;
  Kit* kit = parts() ? parts()->kit : nullptr;
  // While loading, the base's name is kept and no figure is read out.
  if (loading_ || kit == nullptr) return r;
  QString figure;
  if (refused_) figure = kit->text(QStringLiteral("common.noAccess"), {});
  else if (failed_) figure = kit->text(QStringLiteral("common.loadFailed"), {});
  else if (hasValue()) figure = fit_.valid ? fit_.fullText : kit->statText(value_.toDouble(), format_, 0);
  else figure = text().isEmpty() ? QStringLiteral("\u2014") : text();
  // The figure is read in full even where the card shows it shortened. A label "Visitors" with the
  // figure 1,204 gives "Visitors: 1,204".
  if (!figure.isEmpty()) r.name = label_.isEmpty() ? figure : label_ + QStringLiteral(": ") + figure;
  QStringList after;
  if (hasDelta()) {
    const double d = delta_.toDouble();
    // The sign is put before the percentage of the absolute value, so a negative change gets a
    // true minus sign and not a hyphen.
    after << (d >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + kit->percent(std::abs(d));
  }
  if (!hint_.isEmpty() && !withheld()) after << hint_;
  r.description = after.join(QStringLiteral(", "));
  return r;
}

QString DashStatCardItem::figureText(double shown) const {
  Kit* kit = parts() ? parts()->kit : nullptr;
  return kit ? kit->statText(shown, format_, fit_.form) : QString();
}

// A fresh figure is one that was not showing in the last layout, so a figure that returns after
// being withheld counts up again.
void DashStatCardItem::followCount(bool fresh) {
  const double target = value_.toDouble();
  design::Theme* t = theme();
  if (fresh && !(t && t->reducedMotion())) {
    // Counts up from 0 when the figure is first shown.
    if (count_ == nullptr) {
      count_ = new QVariantAnimation(this);
      count_->setDuration(1100);
      QEasingCurve curve(QEasingCurve::BezierSpline);
      curve.addCubicBezierSegment(QPointF(0.25, 1), QPointF(0.5, 1), QPointF(1, 1));
      count_->setEasingCurve(curve);
      connect(count_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shownValue_ = v.toDouble();
        // Each step uses the fitted form, so the counting text is written like the final one. Its
        // width changes call relayout(), which reads shownValue_ and so does not jump ahead to the
        // target.
        figure_.setText(figureText(shownValue_));
      });
    }
    count_->stop();
    count_->setStartValue(0.0);
    count_->setEndValue(target);
    shownValue_ = 0;
    count_->start();
    return;
  }
  // A later value shows at once.
  if (count_) count_->stop();
  shownValue_ = target;
}

void DashStatCardItem::followClipped(TextPart& part, QPointer<QQuickItem>& hint, const QString& full) {
  if (!part.made()) return;
  QQuickItem* text = part.item();
  // Half a unit is allowed for rounding: content 100.3 wide in a text of 100 counts as fitting,
  // 101 as cut.
  const bool clipped = part.truncated() || part.contentWidth() > text->width() + 0.5 ||
                       part.contentHeight() > text->height() + 0.5;
  // The hint is made the first time the text is cut; it stays silent while the text fits again.
  if (hint) writeProperty(hint, "message", clipped ? full : QString());
  else if (clipped && parts()) hint = parts()->make(Part::HoldHint, text, {{"message", full}});
}

void DashStatCardItem::relayout() {
  if (!completed() || inRelayout_ || parts() == nullptr) return;
  // Texts resized below signal back into this method, and the flag turns those calls away; sizes
  // are read after they are set, so the pass already takes them in. No return may be added before
  // the flag is cleared, or the card would not lay out again.
  inRelayout_ = true;
  design::Theme* t = theme();
  Kit* kit = parts()->kit;
  const design::PalvoColors& p = t ? t->palette() : design::PalvoColors::light();
  const bool m = mirrored();
  const qreal ins = insets();
  const qreal lw = lineWidth();
  const qreal holderW = width() - 2 * ins;
  const qreal fh = figureHeight();
  const bool iconShown = !icon_.isEmpty();

  // footerY() counts the gap before the footer, so it is taken back when there is none. With
  // footerY 76, gap 8 and pad 16 the height is 76 + 20 + 32 = 128 with a footer and 76 - 8 + 32 =
  // 100 without.
  setOwnImplicitHeight(footerY() - (footerShown() ? 0 : gap()) + (footerShown() ? 20 : 0) + 2 * pad());
  if (holder_) {
    holder_->setPosition(QPointF(ins, ins));
    holder_->setSize(QSizeF(std::max(0.0, holderW), std::max(0.0, height() - 2 * ins)));
  }

  // Header line: the glyph, then the label.
  iconRect_ = iconShown && !loading_ ? QRectF(ins + (m ? holderW - 16 : 0), ins + 2, 16, 16) : QRectF();
  if (!label_.isEmpty() || labelText_.made()) {
    // The glyph takes 16 and a gap of 6, the trailing control 32: a line of 208 with both leaves
    // 154 for the label.
    const qreal w = lw - (iconShown ? 22 : 0) - (trailing_ ? 32 : 0);
    labelText_.setText(label_);
    if (t) {
      labelText_.setFont(t->font(QStringLiteral("meta"), -1, 500));
      labelText_.setColor(p.textSecondary);
    }
    labelText_.setWidth(w);
    // Connected in the branch that makes the Text, so each Text is connected once. Later changes
    // in its height or clipping lay the card out again.
    if (!labelText_.made() && labelText_.make(this, kClippedLine)) {
      connect(labelText_.item(), &QQuickItem::heightChanged, this, &DashStatCardItem::relayout);
      connectByName(labelText_.item(), "truncatedChanged()", this, "relayout()");
    }
    // Mirrored, the label ends 6 before the glyph: 208 - 16 - 6 - 154 = 32, which leaves the
    // trailing control's 32 free at the left.
    const qreal x = iconShown ? (m ? holderW - 16 - 6 - w : 22) : (m ? holderW - w : 0);
    labelText_.setPosition(QPointF(ins + x, ins + (20 - labelText_.height()) / 2));
    labelText_.setVisible(!loading_);
    followClipped(labelText_, labelHint_, label_);
  }

  // Figure line: the fitted figure, or the ready-made text.
  const bool showValue = hasValue();
  // The counted figure and the ready-made text are built with different fixed settings, so a
  // switch between them replaces the Text. The trigger belongs to the old figure, and the hint was
  // made as a child of the old Text.
  if (showValue != valueShown_ && figure_.made()) {
    figure_.destroy();
    delete trigger_.data();
    figureHint_ = nullptr;
  }
  // Must be worked out before valueShown_ is overwritten below.
  const bool fresh = showValue && !valueShown_;
  valueShown_ = showValue;
  if (showValue) {
    if (!fit_.valid && kit) {
      // Candidate sizes run from largest to smallest, with a compact card starting lower. The
      // result is kept until fit_.valid is cleared, so the passes set off by a running count do
      // not fit the figure again.
      const QVariantList sizes = compact_ ? QVariantList{20, 18, 16, 15, 14} : QVariantList{24, 22, 20, 18, 16};
      const QVariantMap f = kit->statFit(value_.toDouble(), format_, sizes, lw);
      fit_ = Fit{f.value(QStringLiteral("form")).toInt(), f.value(QStringLiteral("size")).toDouble(),
                 f.value(QStringLiteral("shortened")).toBool(), f.value(QStringLiteral("fullText")).toString(), true};
    }
    // A pass caused by something else leaves a running count alone. This comes after the fit,
    // whose form the counted text uses.
    if (fresh || value_ != countedValue_) {
      countedValue_ = value_;
      followCount(fresh);
    }
    if (t) {
      figure_.setFont(t->statFigure(fit_.size));
      figure_.setColor(p.textPrimary);
    }
    figure_.setText(figureText(shownValue_));
    if (!figure_.made() && figure_.make(this, kFigureLine)) {
      connect(figure_.item(), &QQuickItem::widthChanged, this, &DashStatCardItem::relayout);
      connect(figure_.item(), &QQuickItem::heightChanged, this, &DashStatCardItem::relayout);
    }
    const qreal fw = figure_.width();
    // Mirrored, the figure ends at the line's end: 60 wide in a line of 208, it starts at 148.
    // centred() keeps whole heights on whole pixels: a figure 29 high in a line of 32 sits 16 - 15
    // = 1 down, not 1.5.
    const QRectF at(ins + (m ? lw - fw : 0), ins + figureY() + centred(fh, figure_.height()), fw, figure_.height());
    figure_.setPosition(at.topLeft());
    figure_.setVisible(!loading_);
    // A shortened figure is underlined with dots and opens its full text on tap.
    if (fit_.shortened && !trigger_) trigger_ = parts()->make(Part::StatTrigger, this);
    // Once made, the trigger is kept and merely hidden while the figure fits in full. It has to
    // follow the figure's place and size in every pass, since it is the tap target over it.
    if (trigger_) {
      trigger_->setVisible(fit_.shortened && !loading_);
      trigger_->setPosition(at.topLeft());
      trigger_->setSize(at.size());
      writeProperty(trigger_, "caption", label_);
      writeProperty(trigger_, "fullText", fit_.fullText);
      writeProperty(trigger_, "figureWidth", figure_.contentWidth());
      // Three fifths of the line, but at least 192: a line of 400 gives 240, one of 208 would give
      // 124.8 and gets 192.
      writeProperty(trigger_, "popoverWidth", std::max(192.0, 0.6 * lw));
    }
  } else {
    // A refused or failed read shows no figure at all: neither 0 nor what it last read.
    const QString shown = refused_ && kit              ? kit->text(QStringLiteral("common.noAccess"), {})
                          : failed_ && kit             ? kit->text(QStringLiteral("common.loadFailed"), {})
                          : text().isEmpty() || withheld() ? QStringLiteral("\u2014")
                                                           : text();
    figure_.setText(shown);
    if (t) {
      // The words for a withheld read are set as body text, since they are a message and not a
      // figure.
      figure_.setFont(withheld() ? t->font(QStringLiteral("body"), -1, 500) : t->statFigure(compact_ ? 18 : 24));
      figure_.setColor(withheld() ? p.textSecondary : p.textPrimary);
    }
    // Unlike the counted figure, this text gets the line's width, so that it is cut with an
    // ellipsis and followClipped() can offer it in full.
    figure_.setWidth(lw);
    if (!figure_.made() && figure_.make(this, kClippedLine)) {
      connect(figure_.item(), &QQuickItem::heightChanged, this, &DashStatCardItem::relayout);
      connectByName(figure_.item(), "truncatedChanged()", this, "relayout()");
    }
    figure_.setPosition(QPointF(ins, ins + figureY() + centred(fh, figure_.height())));
    figure_.setVisible(!loading_);
    followClipped(figure_, figureHint_, shown);
  }

  // Footer line: the change chip and the hint, each only when given.
  const bool footerVisible = !loading_ && (hasFooter() || reserveFooter_);
  const qreal footerTop = ins + footerY();
  // Cleared in each pass, so that paintFace() draws no chip once the change is gone.
  chipRect_ = arrowRect_ = QRectF();
  qreal chipX = 0, chipW = 0;
  if (hasDelta()) {
    // The chip is drawn in the card's face; its item only holds where it
    // stands (in the card's coordinates) and whether it shows. It stays out
    // of the scene, where every item costs a node in each frame, and its
    // change figure stands on the card itself.
    if (!chip_) {
      chip_ = new QQuickItem;  // a QQuickItem made with a parent item would join the scene
      chip_->setParent(this);
      chip_->setObjectName(QStringLiteral("deltaChip"));
    }
    const QColor tone = design::toneForeground(rise() ? design::DashTone::Success : design::DashTone::Danger, p);
    if (kit) deltaText_.setText(kit->dashFigure(kit->percent(std::abs(delta_.toDouble()))));
    if (t) deltaText_.setFont(t->font(QStringLiteral("monoMedium"), 12));
    deltaText_.setColor(tone);
    if (!deltaText_.made() && deltaText_.make(this)) {
      connect(deltaText_.item(), &QQuickItem::widthChanged, this, &DashStatCardItem::relayout);
      connect(deltaText_.item(), &QQuickItem::heightChanged, this, &DashStatCardItem::relayout);
    }
    const auto arrow = design::resolveIcon(rise() ? "arrow-up-right" : "arrow-down-right", m);
    const qreal arrowW = arrow.kind == design::IconResolution::Kind::None ? 0 : 12;
    const qreal tw = deltaText_.width(), th = deltaText_.height();
    // Padding of 6 at each end and 2 between arrow and text: 12 + 2 + 30 + 12 = 56 for a text 30
    // wide. An icon that does not resolve takes no width.
    chipW = arrowW + 2 + tw + 12;
    const qreal chipH = std::max(arrowW, th) + 4;
    chipX = m ? lw - chipW : 0;
    chipRect_ = QRectF(ins + chipX, footerTop + centred(20, chipH), chipW, chipH);
    chip_->setPosition(chipRect_.topLeft());
    chip_->setSize(chipRect_.size());
    chip_->setVisible(footerVisible);
    deltaText_.setVisible(footerVisible);
    // In a chip of 56 the arrow stands at 6 and the text at 20. Mirrored, the arrow stands at 56 -
    // 6 - 12 = 38 and the text at 38 - 2 - 30 = 6.
    const qreal arrowX = m ? chipW - 6 - arrowW : 6;
    // Given in the card's coordinates, as paintFace() draws the arrow on the card's own face.
    arrowRect_ = QRectF(chipRect_.x() + arrowX, chipRect_.y() + centred(chipH, arrowW), arrowW, arrowW);
    deltaText_.setPosition(chipRect_.topLeft() +
                           QPointF(m ? arrowX - 2 - tw : arrowX + arrowW + 2, centred(chipH, th)));
  } else if (chip_) {
    chip_->setVisible(false);
    deltaText_.setVisible(false);
  }
  // A card that has not been given a hint makes no Text for it; one already made is still updated
  // when the hint becomes empty.
  if (!hint_.isEmpty() || hintText_.made()) {
    // The hint keeps 8 from the chip. With a chip of 56 in a line of 208 it runs from 64 to 208,
    // or mirrored from 0 to 144: 144 wide either way.
    const qreal left = !m && hasDelta() ? chipX + chipW + 8 : 0;
    const qreal right = m && hasDelta() ? chipX - 8 : lw;
    hintText_.setText(hint_);
    if (t) {
      hintText_.setFont(t->smallFont());
      hintText_.setColor(p.textSecondary);
    }
    hintText_.setWidth(right - left);
    if (!hintText_.made() && hintText_.make(this, kClippedLine)) {
      connect(hintText_.item(), &QQuickItem::heightChanged, this, &DashStatCardItem::relayout);
      connectByName(hintText_.item(), "truncatedChanged()", this, "relayout()");
    }
    hintText_.setPosition(QPointF(ins + left, footerTop + centred(20, hintText_.height())));
    hintText_.setVisible(footerVisible && !hint_.isEmpty() && !withheld());
    followClipped(hintText_, hintHint_, hint_);
  }

  // Loading placeholders: made the first time the card loads and kept, shown
  // only while loading. They stand at the line's start, the glyph's at its end.
  if (loading_ && !placeholders_) {
    placeholders_ = new QQuickItem(this);
    placeholders_->setObjectName(QStringLiteral("statPlaceholders"));
    placeholders_->setParentItem(this);
    for (int i = 0; i < 3; ++i) parts()->make(Part::Skeleton, placeholders_);
  }
  if (placeholders_) {
    placeholders_->setVisible(loading_);
    placeholders_->setPosition(QPointF(ins, ins));
    placeholders_->setWidth(lw);
    const auto bars = placeholders_->childItems();
    // make() can return null, so the bars are placed by index only when all three exist. They are,
    // in the order made, for the label, the glyph and the figure.
    if (bars.size() == 3) {
      // On a line narrower than 80 the label's bar shrinks with it.
      const qreal first = std::min(80.0, lw);
      bars[0]->setSize(QSizeF(first, 16));
      bars[0]->setPosition(QPointF(m ? lw - first : 0, 2));
      bars[1]->setSize(QSizeF(16, 16));
      bars[1]->setPosition(QPointF(m ? 0 : lw - 16, 2));
      bars[1]->setVisible(iconShown);
      bars[2]->setSize(QSizeF(96, fh));
      bars[2]->setPosition(QPointF(m ? lw - 96 : 0, figureY()));
    }
  }

  // The trailing control's holder, made once the card is given one.
  if (trailing_ && !trailingHolder_) {
    trailingHolder_ = parts()->make(Part::Loader, this, {{"objectName", QStringLiteral("statTrailing")}});
  }
  if (trailingHolder_) {
    trailingHolder_->setSize(QSizeF(44, 44));
    // With a pad of 16 the 44 wide box ends 6 before the holder's far edge, or mirrored starts 6
    // after its near one, and stands 4 below the inset.
    trailingHolder_->setPosition(QPointF(ins + (m ? pad() - 10 : holderW - (pad() - 10) - 44), ins + pad() - 12));
    writeProperty(trailingHolder_, "sourceComponent", QVariant::fromValue(trailing_.data()));
    // An inactive Loader drops what it loaded, so the trailing control is made anew after each
    // loading phase.
    writeProperty(trailingHolder_, "active", trailing_ != nullptr && !loading_);
  }

  // Still under the flag, so a handler that leads back to relayout() does not start a nested pass.
  emit layoutChanged();
  update();
  inRelayout_ = false;
}

QSGNode* DashStatCardItem::paintFace(QSGNode* old, QQuickWindow* win) {
  const design::PalvoColors& p = palette();
  const bool m = mirrored();
  const QColor knockout = p.surface;
  // Selection wins over hover for the fill, while both share the stronger border.
  const QColor fill = selected() ? p.primaryShade2 : hot() ? design::mix(p.surface, p.primaryShade2, 0.3) : p.surface;
  const QColor border = selected() || hot() ? design::mix(p.divider, p.textPrimary, 0.2) : p.divider;

  // The card, and on it what stands on whole pixels: the glyph, the change
  // chip and its arrow (each as a piece of its own where it would not).
  std::vector<FacePiece> pieces;
  // Layers are painted in order, so the card's box must come first.
  std::vector<FaceLayer> layers{FaceLayer::ofBox(design::rectangleBox(QRectF(0, 0, width(), height()), 16, fill, 1, border))};
  std::vector<FacePiece> loose;
  if (!iconRect_.isNull()) {
    // Any other tone leaves the glyph in the secondary text colour.
    const bool toned = tone_ == int(design::DashTone::Success) || tone_ == int(design::DashTone::Warning) ||
                       tone_ == int(design::DashTone::Danger);
    const QColor color = toned ? design::toneForeground(static_cast<design::DashTone>(tone_), p) : p.textSecondary;
    const auto r = design::resolveIcon(icon_.toStdString(), m);
    if (onWholePixels(iconRect_)) layers.push_back(FaceLayer::ofIcon(iconRect_.toRect(), r, color, knockout, m));
    else loose.push_back(FacePiece::ofIcon(iconRect_, r, color, knockout, m));
  }
  const bool footerVisible = !loading_ && (hasFooter() || reserveFooter_);
  if (!chipRect_.isNull() && footerVisible) {
    const design::BoxShape chip = design::rectangleBox(QRectF(QPointF(0, 0), chipRect_.size()), chipRect_.height() / 2,
                                                       rise() ? p.successSoft : p.dangerSoft);
    const QColor tone = design::toneForeground(rise() ? design::DashTone::Success : design::DashTone::Danger, p);
    const auto arrow = design::resolveIcon(rise() ? "arrow-up-right" : "arrow-down-right", m);
    // Just the chip's corner is tested, through a 1 by 1 rectangle: its width follows the text and
    // may be fractional, which does not matter for where it is placed. The arrow must be whole in
    // position and size.
    if (onWholePixels(QRectF(chipRect_.topLeft(), QSizeF(1, 1))) && onWholePixels(arrowRect_)) {
      design::BoxShape placed = chip;
      // As a layer the chip shares the card's origin, so its box is moved to its place; as a loose
      // piece below it keeps a box at (0, 0) and carries the position itself.
      placed.rect.translate(chipRect_.topLeft().toPoint());
      layers.push_back(FaceLayer::ofBox(placed));
      layers.push_back(FaceLayer::ofIcon(arrowRect_.toRect(), arrow, tone, knockout, m));
    } else {
      loose.push_back(FacePiece::ofBoxes(chipRect_.topLeft(), {chip}));
      loose.push_back(FacePiece::ofIcon(arrowRect_, arrow, tone, knockout, m));
    }
  }
  pieces.push_back(FacePiece::ofLayers(QPointF(0, 0), std::move(layers)));
  // The radius matches the card's corner of 16; focusRing() widens it for the ring outside. Loose
  // pieces follow, as they have to lie over the card.
  if (tappable_ && focusShown()) pieces.push_back(focusRing(16));
  for (FacePiece& piece : loose) pieces.push_back(std::move(piece));
  return FaceNode::update(old, win, pieces);
}

}  // namespace palvo::kit
