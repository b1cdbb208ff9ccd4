#pragma once
// The step library's animations and a small player for them. An animation is
// a vector file of shape layers (the library's format): ellipses and rounded
// rectangles, grouped, filled or stroked, each layer and group placed by
// anchor, position, scale, rotation and opacity, every value a constant or
// keyframes between which it moves linearly. Anything else a file holds is
// skipped; bytes that are not such a file read as no animation.
//
// The animation read fetches only the library's own animation addresses, so a
// preset's address cannot send the user's credentials to any other path.

#include "palvo/app/state/container.h"

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace palvo::app::menu {

// The request path and query of an animation address ("/recipes/step-presets/<slug>/animation",
// the slug letters, digits, "-" and "_" only); none for any other address.
struct AnimationAddress {
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
};
std::optional<AnimationAddress> step_animation_address(const std::string& address);

// The animation's bytes; none when the address is refused, the read fails at
// the service or the answer is empty.
extern FutureProvider<std::optional<std::string>> stepAnimationProvider;

struct AnimatedValue {
  struct Key {
    double frame = 0;
    std::vector<double> value;
  };
  std::vector<double> fixed;  // without keys
  std::vector<Key> keys;
  std::vector<double> at(double frame) const;
};

struct AnimShape {
  enum class Kind { ellipse, rect, group, fill, stroke } kind = Kind::ellipse;
  AnimatedValue position, size, radius;      // ellipse and rect
  AnimatedValue color, opacity, width;       // fill and stroke
  std::vector<AnimShape> items;              // group
  AnimatedValue anchor, offset, scale, rotation, group_opacity;  // group transform
};

struct AnimLayer {
  double in_point = 0, out_point = 0;
  AnimatedValue anchor, position, scale, rotation, opacity;
  std::vector<AnimShape> shapes;
};

struct VectorAnimation {
  double width = 0, height = 0, frame_rate = 30, in_point = 0, out_point = 0;
  std::vector<AnimLayer> layers;  // top-most first
};

std::optional<VectorAnimation> read_vector_animation(std::string_view bytes);
// Draws the frame into a box of the given size (the animation scaled to fit).
void paint_vector_animation(QPainter& painter, const VectorAnimation& animation, double frame, double width,
                            double height);

// A square that shows an animation: playing in a loop or standing at its first frame.
class StepAnimationView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The animation's bytes; empty shows nothing.
  Q_PROPERTY(QByteArray source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
  // The bytes held an animation this player can draw.
  Q_PROPERTY(bool valid READ valid NOTIFY sourceChanged)
  Q_PROPERTY(double frame READ frame WRITE setFrame NOTIFY frameChanged)

 public:
  explicit StepAnimationView(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  QByteArray source() const { return source_; }
  void setSource(const QByteArray& bytes);
  bool playing() const { return playing_; }
  void setPlaying(bool on);
  bool valid() const { return animation_.has_value(); }
  double frame() const { return frame_; }
  void setFrame(double frame);

 signals:
  void sourceChanged();
  void playingChanged();
  void frameChanged();

 private:
  void follow_clock();
  QByteArray source_;
  std::optional<VectorAnimation> animation_;
  bool playing_ = false;
  double frame_ = 0;
  QTimer timer_;
};

}  // namespace palvo::app::menu
