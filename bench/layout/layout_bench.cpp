// A branch plan of 300 pieces and 400 links, as the builder handles it:
//  - one drag frame: the draft moves five selected cards (a live step), every
//    link is routed again, the layer of everything that stands still (painted
//    once when the drag starts, as the canvas does) is drawn and the moving
//    cards and their links are stroked over it, and the checks run again;
//    against the 16 ms frame budget (the whole scene painted in one frame is
//    printed beside it);
//  - 1,000 undo steps (edits, then undoing and redoing them all), with the
//    memory the history keeps: at most 100 whole plans behind the current one.
#include "../support/goal.h"

#include "palvo/app/admin/layout/plan_draft.h"
#include "palvo/app/admin/layout/plan_edits.h"
#include "palvo/app/admin/layout/plan_rules.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <map>
#include <set>

namespace {

using namespace palvo::app::admin::layout;

std::string id_of(const char* kind, int i) { return std::string(kind) + "-" + std::to_string(i); }

// 100 tills, 60 kitchen screens, 100 printers and 40 sections: 300 pieces.
// Links: 100 receipts, 160 shows and 140 prints = 400.
PlanPtr big_plan() {
  BuilderPlan p;
  for (int i = 0; i < 100; ++i) {
    p.devices.push_back({id_of("till", i), "pos", "Till " + std::to_string(i), id_of("rp", i / 2), std::nullopt,
                         static_cast<double>((i % 10) * 240), static_cast<double>((i / 10) * 120)});
  }
  for (int i = 0; i < 60; ++i) {
    p.devices.push_back({id_of("kds", i), "kitchen", "Screen " + std::to_string(i), std::nullopt, std::nullopt,
                         static_cast<double>(2600 + (i % 6) * 240), static_cast<double>((i / 6) * 120)});
  }
  for (int i = 0; i < 100; ++i) {
    BuilderPrinter pr;
    pr.id = id_of(i < 50 ? "rp" : "kp", i < 50 ? i : i - 50);
    pr.role = i < 50 ? "receipt" : "kitchen";
    pr.name = "Printer " + std::to_string(i);
    pr.connection = "network";
    pr.ip = "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
    pr.port = 9100;
    pr.x = static_cast<double>(4200 + (i % 10) * 240);
    pr.y = static_cast<double>((i / 10) * 120);
    p.printers.push_back(pr);
  }
  for (int i = 0; i < 40; ++i) {
    BuilderSection s{id_of("sec", i), "Section " + std::to_string(i), i == 0, {}, {}, {},
                     static_cast<double>(1300 + (i % 4) * 240), static_cast<double>((i / 4) * 150)};
    s.screen_ids = {id_of("kds", i % 60), id_of("kds", (i + 20) % 60), id_of("kds", (i + 40) % 60), id_of("kds", (i + 7) % 60)};
    s.printer_ids = {id_of("kp", i % 50), id_of("kp", (i + 25) % 50), id_of("kp", (i + 13) % 50)};
    if (i < 20) s.printer_ids.push_back(id_of("kp", (i + 37) % 50));
    p.sections.push_back(std::move(s));
  }
  return share(std::move(p));
}

// Paints the links and cards of `plan` whose keys are (or are not) in `moving`,
// as the canvas does: the still ones once per drag into a layer, the moving
// ones every frame over it.
void paint(QPainter& painter, const BuilderPlan& plan, const std::set<std::string>& moving, bool moving_pass) {
  const auto boxes = boxes_of(plan);
  std::map<std::string, const PieceBox*> by_key;
  for (const auto& b : boxes) by_key.emplace(b.key, &b);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double scale = 0.2;  // the whole plan in view
  auto at = [&](double x, double y) { return QPointF(x * scale, y * scale); };
  for (const auto& link : links_of(plan)) {
    auto a = by_key.find(link.from.key()), z = by_key.find(link.to.key());
    if (a == by_key.end() || z == by_key.end()) continue;
    const bool touches = moving.count(a->first) || moving.count(z->first);
    if (touches != moving_pass) continue;
    const Route r = route_between(*a->second, *z->second);
    QPainterPath path(at(r.p1.x, r.p1.y));
    path.cubicTo(at(r.c1.x, r.c1.y), at(r.c2.x, r.c2.y), at(r.p2.x, r.p2.y));
    QPen pen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap);
    // As the canvas: dashes under two pixels are drawn as a fainter solid line.
    if (link.kind == LinkKind::prints && 7 * scale >= 2) pen.setDashPattern({7 * scale / 1.6, 5 * scale / 1.6});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPointF tip = at(r.p2.x, r.p2.y);
    painter.drawPolygon(QPolygonF{tip, tip - QPointF(10, 4.5), tip - QPointF(10, -4.5)});
  }
  painter.setPen(QPen(Qt::gray, 1));
  painter.setBrush(Qt::white);
  for (const auto& b : boxes) {
    if ((moving.count(b.key) > 0) != moving_pass) continue;
    painter.drawRoundedRect(QRectF(at(b.x, b.y), QSizeF(b.width * scale, b.height * scale)), 12 * scale, 12 * scale);
  }
}

double frame_ms(PlanDraft& draft, const QImage& still, QImage& image, const std::set<std::string>& moving, int step) {
  return palvo::bench::elapsed_ms([&] {
    Positions moved;
    int i = 0;
    for (const auto& key : moving) moved[key] = {10.0 + step, 20.0 * i++};
    draft.live([&](const PlanPtr& p) { return move_pieces(p, moved); });
    const BuilderPlan& plan = *draft.plan();
    // Every link routed again (the painter routes only what it paints; this
    // counts all of them).
    const auto boxes = boxes_of(plan);
    std::map<std::string, const PieceBox*> by_key;
    for (const auto& b : boxes) by_key.emplace(b.key, &b);
    double sum = 0;
    for (const auto& link : links_of(plan)) {
      auto a = by_key.find(link.from.key()), z = by_key.find(link.to.key());
      if (a != by_key.end() && z != by_key.end()) sum += route_between(*a->second, *z->second).mid.x;
    }
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), still);
    paint(painter, plan, moving, true);
    painter.end();
    const auto problems = check_plan(plan);
    if (problems.size() > 100000 || sum < -1e300) std::printf("?");
  });
}

// The whole scene painted every frame, for comparison.
double full_frame_ms(const BuilderPlan& plan, QImage& image) {
  return palvo::bench::elapsed_ms([&] {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    paint(painter, plan, {}, false);
  });
}

size_t plan_bytes(const BuilderPlan& p) {
  size_t n = sizeof(BuilderPlan);
  for (const auto& d : p.devices) n += sizeof d + d.id.capacity() + d.name.capacity() + d.kind.capacity();
  for (const auto& pr : p.printers) n += sizeof pr + pr.id.capacity() + pr.name.capacity() + pr.role.capacity();
  for (const auto& s : p.sections) {
    n += sizeof s + s.id.capacity() + s.name.capacity();
    for (const auto& v : {&s.category_ids, &s.screen_ids, &s.printer_ids}) {
      for (const auto& id : *v) n += sizeof id + id.capacity();
    }
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const PlanPtr plan = big_plan();
  std::printf("plan: %zu pieces, %zu links\n", plan->piece_count(), links_of(*plan).size());

  PlanDraft draft;
  draft.receive(plan, 1);
  draft.begin_gesture();
  const std::set<std::string> moving = {piece_key(PieceKind::device, id_of("till", 0)),
                                        piece_key(PieceKind::device, id_of("till", 1)),
                                        piece_key(PieceKind::section, id_of("sec", 0)),
                                        piece_key(PieceKind::section, id_of("sec", 1)),
                                        piece_key(PieceKind::printer, id_of("kp", 0))};
  QImage still(1280, 800, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&still);
    painter.fillRect(still.rect(), Qt::white);
    paint(painter, *plan, moving, false);
  }
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> frames, full;
  for (int i = 0; i < 120; ++i) frames.push_back(frame_ms(draft, still, image, moving, i));
  for (int i = 0; i < 20; ++i) full.push_back(full_frame_ms(*plan, image));
  const double frame = palvo::bench::median(frames);
  std::printf("painting the whole scene in one frame instead: %.1f ms\n", palvo::bench::median(full));
  palvo::bench::report_ratio("A drag frame on 300 pieces and 400 links (five cards moved, links re-routed, painted, checked)",
                             "the 16 ms frame budget", palvo::bench::versus(frame, 16.0, "ms"), frame / 16.0, 1.0);

  PlanDraft history;
  history.receive(plan, 1);
  const double steps = palvo::bench::elapsed_ms([&] {
    for (int i = 0; i < 1000; ++i) {
      history.change([i](const PlanPtr& p) {
        return move_pieces(p, {{piece_key(PieceKind::section, id_of("sec", i % 40)), {static_cast<double>(i), 0.0}}});
      });
    }
    while (history.can_undo()) history.undo();
    while (history.can_redo()) history.redo();
  });
  std::set<const BuilderPlan*> kept;
  for (const auto& p : history.history().past) kept.insert(p.get());
  for (const auto& p : history.history().future) kept.insert(p.get());
  size_t bytes = 0;
  for (const auto* p : kept) bytes += plan_bytes(*p);
  std::printf("1000 edits then every undo and redo: %.1f ms (%.3f ms a step); history keeps %zu plans, about %.1f MiB\n",
              steps, steps / 1200.0, kept.size(), static_cast<double>(bytes) / (1024.0 * 1024.0));
  palvo::bench::report_ratio("One undo step on 300 pieces", "the 16 ms frame budget",
                             palvo::bench::versus(steps / 1200.0, 16.0, "ms"), steps / 1200.0 / 16.0, 1.0);
  return 0;
}
