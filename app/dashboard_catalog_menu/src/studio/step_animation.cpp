/*
 * Turns the bytes of a keyframed vector file into a tree of layers and shapes and plays it in a Qt
 * Quick item. An address is first checked and split by step_animation_address, and
 * stepAnimationProvider requests only what that check lets through. read_vector_animation builds
 * the tree and refuses sizes, rates and spans that later code divides by, so painting and the
 * timer rely on its checks. AnimatedValue::at gives each property's value at a frame, and the
 * drawing functions ask it afresh on every paint. StepAnimationView holds the parsed animation and
 * the current frame, which its timer moves on.
 */
#include "studio/step_animation.h"
#include "palvo/numbers.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/json.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

namespace {

constexpr std::string_view kAnimationPrefix = "/recipes/step-presets/";
constexpr std::string_view kAnimationSuffix = "/animation";

// The allowed set leaves out "/", "." and "%", so a slug can neither add a path segment nor carry
// an encoded character.
bool plain_slug(std::string_view slug) {
  return !slug.empty() && std::all_of(slug.begin(), slug.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

// Only path and query are kept: a scheme, host or fragment in the address is dropped from the
// result.
std::optional<AnimationAddress> step_animation_address(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  // The path exactly as written: an encoded slash or dot must not turn into a
  // different path once the service decodes it.
  const std::string path = url.path(QUrl::FullyEncoded).toStdString();
  if (!path.starts_with(kAnimationPrefix) || !path.ends_with(kAnimationSuffix)) return std::nullopt;
  // The prefix ends and the suffix begins with a slash, so one slash can satisfy both tests.
  // "/recipes/step-presets/animation" has 31 characters against 22 + 10, and without this check
  // the length passed to substr would wrap below zero and yield "animation" as the slug.
  if (path.size() <= kAnimationPrefix.size() + kAnimationSuffix.size()) return std::nullopt;
  const std::string_view slug = std::string_view(path).substr(
      kAnimationPrefix.size(), path.size() - kAnimationPrefix.size() - kAnimationSuffix.size());
  if (!plain_slug(slug)) return std::nullopt;
  AnimationAddress out{.path = path, .query = {}};
  for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    out.query.emplace_back(k.toStdString(), v.toStdString());
  }
  return out;
}

FutureProvider<std::optional<std::string>> stepAnimationProvider(
    "stepAnimationProvider", [](Ref& ref) -> Future<std::optional<std::string>> {
      web_cache(ref);
      const auto address = step_animation_address(ref.key());
      // A refused address completes at once with no value, and no request is made for it.
      if (!address) return Future<std::optional<std::string>>::ready(std::nullopt);
      ApiRequest request{"GET", address->path, {}, std::nullopt, {}, {}};
      // Groups repeated names, because the request takes one list of values per name.
      // "a=1&b=2&a=3" becomes a with {1, 3} and b with {2}, names in order of first appearance and
      // values in their written order.
      std::vector<std::pair<std::string, std::vector<std::string>>> query;
      for (const auto& [k, v] : address->query) {
        // Named again for the lambda: clang 14 cannot capture a structured binding.
        const auto& name = k;
        auto it = std::find_if(query.begin(), query.end(), [&](const auto& e) { return e.first == name; });
        if (it == query.end()) it = query.insert(query.end(), {k, {}});
        it->second.push_back(v);
      }
      for (auto& [k, values] : query) request.query.set(k, std::move(values));
      return ref.read(transportProvider)
          ->send(request)
          .then([](const ApiResponse& r) -> std::optional<std::string> {
            if (r.status >= 300 || r.body.empty()) return std::nullopt;
            return r.body;
          })
          .recover([](std::exception_ptr e) -> std::optional<std::string> {
            // The service's refusal or no answer at all: a preview without animation.
            try {
              // Only ApiException is turned into "no animation"; an exception of another type
              // leaves this handler and stays a failure.
              std::rethrow_exception(e);
            } catch (const ApiException&) {
            }
            return std::nullopt;
          });
    });

// --- Reading -------------------------------------------------------------------

namespace {

// Reads a lone number as a list of one, so scalar and vector properties share one form. Entries
// that are not numbers are dropped rather than replaced, so the ones after them move up: [1, "x",
// 3] gives {1, 3}.
std::vector<double> numbers_of(const Json* v) {
  std::vector<double> out;
  if (v == nullptr) return out;
  if (v->is_number()) {
    out.push_back(v->as_double().value_or(0));
  } else if (v->is_array()) {
    for (const Json& n : v->items()) {
      if (n.is_number()) out.push_back(n.as_double().value_or(0));
    }
  }
  return out;
}

// The fallback is stored before anything is read, so a missing or malformed property, or a keyed
// one whose keys are all dropped, still evaluates to it.
AnimatedValue animated(const Json* prop, std::vector<double> fallback) {
  AnimatedValue out;
  out.fixed = std::move(fallback);
  if (prop == nullptr || !prop->is_object()) return out;
  const Json* k = prop->find("k");
  if (k == nullptr) return out;
  const Json* a = prop->find("a");
  // Both conditions are needed because a constant vector is an array too: only the flag "a" tells
  // a list of numbers from a list of keys.
  const bool keyed = a != nullptr && a->as_double().value_or(0) == 1 && k->is_array();
  if (!keyed) {
    auto fixed = numbers_of(k);
    if (!fixed.empty()) out.fixed = std::move(fixed);
    return out;
  }
  for (const Json& key : k->items()) {
    if (!key.is_object()) continue;
    const Json* t = key.find("t");
    auto value = numbers_of(key.find("s"));
    // Older files end a segment with its end value instead of a next key.
    if (value.empty()) value = numbers_of(key.find("e"));
    // A key without a numeric time or a value is left out, so each stored key has at least one
    // component.
    if (t == nullptr || !t->is_number() || value.empty()) continue;
    out.keys.push_back(AnimatedValue::Key{t->as_double().value_or(0), std::move(value)});
  }
  return out;
}

std::vector<AnimShape> read_shapes(const Json* list);

// Scale and opacity are percentages, so their fallback of 100 means unchanged. An empty object
// passed here therefore gives a transform that does nothing.
void read_transform(const Json& tr, AnimShape& group) {
  group.anchor = animated(tr.find("a"), {0, 0});
  group.offset = animated(tr.find("p"), {0, 0});
  group.scale = animated(tr.find("s"), {100, 100});
  group.rotation = animated(tr.find("r"), {0});
  group.group_opacity = animated(tr.find("o"), {100});
}

// Calls itself for the contents of a group, so the result nests as the file does. List order is
// kept, because draw_shapes depends on which outlines come before a fill or stroke.
std::vector<AnimShape> read_shapes(const Json* list) {
  std::vector<AnimShape> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const Json& item : list->items()) {
    if (!item.is_object()) continue;
    const Json* ty = item.find("ty");
    const std::string type = ty && ty->is_string() ? ty->text() : std::string();
    AnimShape s;
    if (type == "el" || type == "rc") {
      s.kind = type == "el" ? AnimShape::Kind::ellipse : AnimShape::Kind::rect;
      s.position = animated(item.find("p"), {0, 0});
      s.size = animated(item.find("s"), {0, 0});
      s.radius = animated(item.find("r"), {0});
    } else if (type == "fl" || type == "st") {
      s.kind = type == "fl" ? AnimShape::Kind::fill : AnimShape::Kind::stroke;
      s.color = animated(item.find("c"), {0, 0, 0, 1});
      s.opacity = animated(item.find("o"), {100});
      // A fill gets a width as well, but draw_shapes reads it only for strokes.
      s.width = animated(item.find("w"), {1});
    } else if (type == "gr") {
      s.kind = AnimShape::Kind::group;
      // Start from the neutral transform, since a group need not contain a "tr" item. If it holds
      // several, the last one wins.
      read_transform(Json::object(), s);
      const Json* items = item.find("it");
      if (items != nullptr && items->is_array()) {
        for (const Json& inner : items->items()) {
          const Json* inner_ty = inner.is_object() ? inner.find("ty") : nullptr;
          if (inner_ty && inner_ty->is_string() && inner_ty->text() == "tr") read_transform(inner, s);
        }
      }
      // The "tr" items are met again in this call and skipped there as an unknown type.
      s.items = read_shapes(items);
    } else {
      continue;  // paths, gradients, trims and the rest are not drawn
    }
    out.push_back(std::move(s));
  }
  return out;
}

double number_at(const Json& object, const char* key, double fallback) {
  const Json* v = object.find(key);
  return v != nullptr && v->is_number() ? v->as_double().value_or(fallback) : fallback;
}

// Reads a component that may be absent, so short lists from a file never lead to an out-of-range
// index.
double first(const std::vector<double>& v, size_t i, double fallback) { return i < v.size() ? v[i] : fallback; }

}  // namespace

// Keys are used in file order and are expected to ascend by frame. Before the first key and from
// the last one on, the end values hold.
std::vector<double> AnimatedValue::at(double frame) const {
  if (keys.empty()) return fixed;
  if (frame <= keys.front().frame) return keys.front().value;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // The segment is the first pair whose later key lies beyond the frame. A frame exactly on a
    // key belongs to the segment that starts there.
    if (frame >= b.frame) continue;
    const double span = b.frame - a.frame;
    // With keys {0} at frame 0 and {100} at frame 10, frame 2.5 gives u = 0.25 and the value 25.
    const double u = span > 0 ? (frame - a.frame) / span : 1;
    std::vector<double> out(a.value.size());
    // A component missing from the later key falls back to the earlier key's own value, so it
    // stays constant over the segment.
    for (size_t j = 0; j < out.size(); ++j) out[j] = a.value[j] + (first(b.value, j, a.value[j]) - a.value[j]) * u;
    return out;
  }
  return keys.back().value;
}

std::optional<VectorAnimation> read_vector_animation(std::string_view bytes) {
  const auto parsed = json::parse(bytes);
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  const Json& root = parsed.value();
  VectorAnimation a;
  a.width = number_at(root, "w", 0);
  a.height = number_at(root, "h", 0);
  a.frame_rate = number_at(root, "fr", 30);
  a.in_point = number_at(root, "ip", 0);
  a.out_point = number_at(root, "op", 0);
  const Json* layers = root.find("layers");
  // Written as negated comparisons so that a NaN is refused too. Later code divides by width,
  // height and frame rate and takes a remainder by the span from in to out point, so all of these
  // must be positive.
  if (!(a.width > 0) || !(a.height > 0) || !(a.frame_rate > 0) || !(a.out_point > a.in_point) || layers == nullptr ||
      !layers->is_array()) {
    return std::nullopt;
  }
  for (const Json& l : layers->items()) {
    if (!l.is_object() || number_at(l, "ty", -1) != 4) continue;  // shape layers only
    AnimLayer layer;
    // A layer without its own span is shown for the whole animation.
    layer.in_point = number_at(l, "ip", a.in_point);
    layer.out_point = number_at(l, "op", a.out_point);
    const Json* ks = l.find("ks");
    // Must be a named object that outlives t, which may refer to it while the transform is read.
    const Json empty = Json::object();
    const Json& t = ks != nullptr && ks->is_object() ? *ks : empty;
    layer.anchor = animated(t.find("a"), {0, 0});
    layer.position = animated(t.find("p"), {0, 0});
    layer.scale = animated(t.find("s"), {100, 100});
    layer.rotation = animated(t.find("r"), {0});
    layer.opacity = animated(t.find("o"), {100});
    layer.shapes = read_shapes(l.find("shapes"));
    a.layers.push_back(std::move(layer));
  }
  return a;
}

// --- Drawing -------------------------------------------------------------------

namespace {

// Painter calls act on a point in reverse order: the anchor is subtracted, then scale, rotation
// and position follow. With anchor (50, 50), scale 200, no rotation and position (100, 100), the
// point (60, 50) becomes (10, 0), then (20, 0), then (120, 100).
void place(QPainter& p, const AnimatedValue& anchor, const AnimatedValue& position, const AnimatedValue& scale,
           const AnimatedValue& rotation, double frame) {
  const auto pos = position.at(frame);
  const auto anc = anchor.at(frame);
  const auto sc = scale.at(frame);
  p.translate(first(pos, 0, 0), first(pos, 1, 0));
  p.rotate(first(rotation.at(frame), 0, 0));
  // A scale with one component applies to both axes.
  p.scale(first(sc, 0, 100) / 100.0, first(sc, 1, first(sc, 0, 100)) / 100.0);
  p.translate(-first(anc, 0, 0), -first(anc, 1, 0));
}

QColor colour_of(const AnimShape& s, double frame, double opacity) {
  const auto c = s.color.at(frame);
  const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  QColor out = QColor::fromRgbF(static_cast<float>(clamp(first(c, 0, 0))), static_cast<float>(clamp(first(c, 1, 0))),
                                static_cast<float>(clamp(first(c, 2, 0))));
  // The three opacities multiply: colour alpha 1, shape opacity 50 and an inherited 0.5 give 0.25.
  out.setAlphaF(static_cast<float>(clamp(first(c, 3, 1) * first(s.opacity.at(frame), 0, 100) / 100.0 * opacity)));
  return out;
}

// The shapes of one list: every fill or stroke paints the outlines listed before it.
void draw_shapes(QPainter& p, const std::vector<AnimShape>& shapes, double frame, double opacity) {
  // Never cleared within a list, so a fill and a later stroke can paint the same outlines. Each
  // call has its own path: a fill after a group does not paint the shapes inside that group.
  QPainterPath outline;
  for (const AnimShape& s : shapes) {
    switch (s.kind) {
      case AnimShape::Kind::ellipse:
      case AnimShape::Kind::rect: {
        const auto c = s.position.at(frame);
        const auto size = s.size.at(frame);
        // The position is the centre: (50, 50) with size (20, 10) puts the top left corner at (40,
        // 45).
        const QRectF box(first(c, 0, 0) - first(size, 0, 0) / 2, first(c, 1, 0) - first(size, 1, 0) / 2,
                         first(size, 0, 0), first(size, 1, 0));
        if (s.kind == AnimShape::Kind::ellipse) {
          outline.addEllipse(box);
        } else {
          const double r = first(s.radius.at(frame), 0, 0);
          outline.addRoundedRect(box, r, r);
        }
        break;
      }
      case AnimShape::Kind::fill:
        p.fillPath(outline, colour_of(s, frame, opacity));
        break;
      case AnimShape::Kind::stroke:
        p.strokePath(outline, QPen(colour_of(s, frame, opacity), first(s.width.at(frame), 0, 1)));
        break;
      case AnimShape::Kind::group: {
        // Save and restore keep the group's transform from reaching the shapes listed after it.
        // Its opacity travels down as an argument instead of as painter state.
        p.save();
        place(p, s.anchor, s.offset, s.scale, s.rotation, frame);
        draw_shapes(p, s.items, frame, opacity * first(s.group_opacity.at(frame), 0, 100) / 100.0);
        p.restore();
        break;
      }
    }
  }
}

}  // namespace

void paint_vector_animation(QPainter& painter, const VectorAnimation& a, double frame, double width, double height) {
  if (!(width > 0) || !(height > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The smaller ratio keeps the proportions and centres the rest: a 100 by 50 animation in a 200
  // by 200 box is scaled by 2, with 50 left above and below.
  const double fit = std::min(width / a.width, height / a.height);
  painter.translate((width - a.width * fit) / 2, (height - a.height * fit) / 2);
  painter.scale(fit, fit);
  // Set after the scaling, so the rectangle is in the animation's own units and cuts off whatever
  // a layer draws beyond its canvas.
  painter.setClipRect(QRectF(0, 0, a.width, a.height));
  // The first layer of a file is drawn on top.
  for (auto it = a.layers.rbegin(); it != a.layers.rend(); ++it) {
    const AnimLayer& layer = *it;
    // The in point is included and the out point is not, so layers that follow each other do not
    // overlap for one frame.
    if (frame < layer.in_point || frame >= layer.out_point) continue;
    painter.save();
    place(painter, layer.anchor, layer.position, layer.scale, layer.rotation, frame);
    draw_shapes(painter, layer.shapes, frame, first(layer.opacity.at(frame), 0, 100) / 100.0);
    painter.restore();
  }
  painter.restore();
}

// --- The view ------------------------------------------------------------------

StepAnimationView::StepAnimationView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!animation_) return;
    const double span = animation_->out_point - animation_->in_point;
    double next = frame_ + 1;
    // Wraps past the out point and keeps a fractional part: with a span from 10 to 40, frame 39
    // goes to 10 and 39.5 to 10.5.
    if (next >= animation_->out_point) next = animation_->in_point + std::fmod(next - animation_->in_point, span);
    setFrame(next);
  });
  connect(this, &QQuickItem::visibleChanged, this, [this] { follow_clock(); });
}

void StepAnimationView::paint(QPainter* painter) {
  if (animation_) paint_vector_animation(*painter, *animation_, frame_, width(), height());
}

void StepAnimationView::setSource(const QByteArray& bytes) {
  if (bytes == source_) return;
  source_ = bytes;
  animation_ = bytes.isEmpty() ? std::nullopt : read_vector_animation(std::string_view(bytes.constData(), bytes.size()));
  // Playback starts at the in point, which need not be 0. All members are set before the signals
  // go out, so a handler sees source, validity and frame agree.
  frame_ = animation_ ? animation_->in_point : 0;
  emit sourceChanged();
  emit frameChanged();
  // The new animation may have another frame rate, or there may be none, so the timer has to be
  // set again.
  follow_clock();
  update();
}

void StepAnimationView::setPlaying(bool on) {
  if (on == playing_) return;
  playing_ = on;
  emit playingChanged();
  follow_clock();
}

// Used by the timer and by the QML property alike. The frame is not limited to the animation's
// span; layers whose own span does not hold it are not painted.
void StepAnimationView::setFrame(double frame) {
  if (frame == frame_) return;
  frame_ = frame;
  emit frameChanged();
  update();
}

// Must run after every change to playing, animation or visibility, as all three decide whether the
// timer runs.
void StepAnimationView::follow_clock() {
  // Only a shown, playing animation keeps a clock running.
  if (playing_ && animation_ && isVisible()) {
    // The interval is in whole milliseconds, and at least 1 because a QTimer with interval 0 fires
    // whenever the event loop is idle.
    timer_.start(std::max(1, palvo::numbers::whole_number<int>(1000.0 / animation_->frame_rate)));
  } else {
    timer_.stop();
  }
}

}  // namespace palvo::app::menu
