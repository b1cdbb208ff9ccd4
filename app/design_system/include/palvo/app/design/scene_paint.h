#pragma once
// Scene-graph pieces that the items of a window share: the texture of an icon
// by look, and the textures of flat control faces (rounded boxes with their
// borders). Pages show the same few icons and faces many times (a glyph and a
// box in every button, card and pill), so each look is painted once per window
// and every item showing it draws the same texture: an item is one image node
// per piece, not an image, a texture and an item of its own.
//
// A box is painted the way Qt Quick's software renderer paints a Rectangle of
// the same size, radius, fill and border (corner discs drawn antialiased, the
// straight runs filled on whole pixels), so a control drawn from these pieces
// looks as one built of Rectangles did.
//
// Textures are made and let go on the window's render thread: inside
// updatePaintNode and in the destructors of the nodes that show them.

#include "palvo/app/design/colors.h"
#include "palvo/app/design/icons.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSGNode>

#include <memory>
#include <vector>

class QPainter;
class QQuickWindow;
class QSGImageNode;
class QSGSimpleTextureNode;
class QSGTexture;

namespace palvo::design {

// The texture of an icon drawn to fill `size` (logical pixels) in `color`.
// It is the window's: it lives as long as the window's scene graph and is
// never deleted by the caller.
QSGTexture* iconTexture(QQuickWindow* window, const IconResolution& icon, const QColor& color,
                        const QColor& knockout, bool rightToLeft, const QSizeF& size);

// A rounded box on whole pixels: its rectangle, corner radius, fill (none when
// transparent) and border (none when its width or colour is 0).
struct BoxShape {
  QRect rect;
  qreal radius = 0;
  QColor fill;
  int borderWidth = 0;
  QColor border;
  bool operator==(const BoxShape&) const = default;
};

// The box a Rectangle of that geometry and look shows: its rectangle aligned
// to whole pixels in the Rectangle's own coordinates, the border width as a
// Rectangle takes it (rounded; none when its colour is transparent).
BoxShape rectangleBox(const QRectF& rect, qreal radius, const QColor& fill, qreal borderWidth = 0,
                      const QColor& border = QColor(Qt::transparent));
// True when the box draws nothing.
bool isBlank(const BoxShape& box);
// Paints one box at device pixel ratio `dpr` (the painter's device must have it).
void paintBox(QPainter& painter, const BoxShape& box, qreal dpr);

// One layer of a face texture, in whole pixels from the piece's origin: a
// box, or an icon laid over what is beneath as an icon item of its own would be.
struct FaceLayer {
  enum class Kind { Box, Icon };
  Kind kind = Kind::Box;
  BoxShape box;             // Box
  QRect rect;               // Icon
  IconResolution icon;      // Icon
  QColor color;             // Icon
  QColor knockout;          // Icon
  bool rightToLeft = false; // Icon

  static FaceLayer ofBox(const BoxShape& box);
  static FaceLayer ofIcon(const QRect& rect, const IconResolution& icon, const QColor& color, const QColor& knockout,
                          bool rightToLeft);
  bool blank() const;
  QRect bounds() const { return kind == Kind::Box ? box.rect : rect; }
};

// One piece of a control's face, in the item's coordinates: layers painted
// back to front into one texture placed at `origin`, or an icon filling
// `rect` (an icon of its own draws at any position, a layer on whole pixels
// only).
struct FacePiece {
  enum class Kind { Layers, Icon };
  Kind kind = Kind::Layers;
  QPointF origin;                 // Layers: where the layers' (0, 0) stands
  std::vector<FaceLayer> layers;  // Layers: back to front
  QRectF rect;                    // Icon
  IconResolution icon;            // Icon
  QColor color;                   // Icon
  QColor knockout;                // Icon
  bool rightToLeft = false;       // Icon

  static FacePiece ofBoxes(const QPointF& origin, const std::vector<BoxShape>& boxes);
  static FacePiece ofLayers(const QPointF& origin, std::vector<FaceLayer> layers);
  static FacePiece ofIcon(const QRectF& rect, const IconResolution& icon, const QColor& color,
                          const QColor& knockout, bool rightToLeft);
};

class FaceTextures;

// The paint node of an item drawn from face pieces: one child node per piece
// (a tall face texture off whole pixels in a few bands), kept in step with
// the pieces each time they are given. A blank piece or a piece of nothing
// adds no node.
//
// It is a plain node, which Qt's software renderer does not keep the position
// of: a child added to it once it is in the scene would be drawn at the
// window's corner. So a change in the number of its children makes a new
// node in its place (its textures carried over); updatePaintNode returns it.
class FaceNode : public QSGNode {
 public:
  // The node to return from updatePaintNode: `old` brought in line with the
  // pieces, or a new node in its place (`old` then deleted).
  static FaceNode* update(QSGNode* old, QQuickWindow* window, const std::vector<FacePiece>& pieces);
  ~FaceNode() override;
  FaceNode(const FaceNode&) = delete;
  FaceNode& operator=(const FaceNode&) = delete;

 private:
  FaceNode() = default;
  struct Slot {
    FacePiece::Kind kind;
    QSGImageNode* node = nullptr;          // filtered, or
    QSGSimpleTextureNode* plain = nullptr;  // drawn unfiltered at its own size
    QByteArray key;  // Layers: the texture held
    QSGTexture* texture = nullptr;
    QRectF rect;
    QRectF source;
    bool exact = false;  // drawn unfiltered (a plain node)
  };
  struct Wanted {
    const FacePiece* piece;
    QRect bounds;  // Layers: the texture's extent, in whole pixels from the origin
    QRect band;    // Layers: the part of it this node draws
    bool exact;    // Layers: on whole pixels at its own size, drawn unfiltered
  };
  void fill(QQuickWindow* window, const Wanted* wanted, size_t count, bool fresh);
  void releaseSlot(Slot& slot);
  std::vector<Slot> slots_;
  std::shared_ptr<FaceTextures> textures_;
};

// The shadows of a box, as a CSS box shadow casts them (each blurred with a
// Gaussian of half its blur as its deviation, grown by its spread, moved
// down by its offset), with the box itself left clear so a box that is not
// opaque shows nothing of them through it.
//
// How far they reach beyond the box, in logical pixels.
qreal shadowReach(const std::vector<Shadow>& shadows);
// The shadows of a box of `size` with corner `radius`, in an image of the
// box and `shadowReach` around it, at `dpr`.
QImage shadowImage(const std::vector<Shadow>& shadows, qreal radius, const QSizeF& size, qreal dpr);

// The paint node of the shadows around an item's box (0, 0, size): from one
// texture per look and window, painted once. A box long enough between its
// corners is drawn from the texture of a smaller one, its corners as they
// are and its sides stretched (a shadow along a straight side is the same
// all the way); a smaller box has a texture of its own size.
class ShadowNode : public QSGNode {
 public:
  static ShadowNode* update(QSGNode* old, QQuickWindow* window, const std::vector<Shadow>& shadows, qreal radius,
                            const QSizeF& size);
  ShadowNode(const ShadowNode&) = delete;
  ShadowNode& operator=(const ShadowNode&) = delete;

 private:
  ShadowNode() = default;
  QSGImageNode* pieces_[8] = {};
};

}  // namespace palvo::design
