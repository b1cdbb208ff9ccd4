// The floor canvas with 300 tables: one drag frame (the dragged table's new
// geometry through the store, then the whole plane painted at 1280 × 800)
// against painting the bare grid of the same canvas; 1,000 undo steps over
// the store, with the memory its history holds. The customers list over
// 10,000 customers: one search keystroke, from the setter to the rebuilt
// rows, the in-process demo's answer included, against the same list read
// with no search. Goals and ratios are printed after the run.
#include "floor/floor_canvas.h"
#include "floor/floor_geometry.h"
#include "customers_models.h"
#include "goal.h"
#include "people_harness.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

using namespace palvo::app;
using namespace palvo::app::people;
namespace bench = palvo::bench;
namespace api = palvo::api;

constexpr int kTables = 300;

// Tables stand 20 to a row, 150 apart across and 130 down, so even the widest (120) and tallest
// (90) do not overlap, and 300 of them fill 15 rows. The status tests run in order: table 77
// divides by both 7 and 11 and comes out seated, not dirty.
api::FloorTable bench_table(int i) {
  api::FloorTable t;
  t.id = "t" + std::to_string(i);
  t.label = "T" + std::to_string(i + 1);
  t.pos_x = (i % 20) * 150.0;
  t.pos_y = (i / 20) * 130.0;
  t.width = i % 3 == 0 ? 90 : 120;
  t.height = i % 3 == 0 ? 90 : 80;
  t.shape = i % 3 == 0 ? "circle" : "rect";
  t.seats = 2 + i % 6;
  t.status = i % 7 == 0 ? "seated" : i % 11 == 0 ? "dirty" : "free";
  t.is_active = true;
  return t;
}

void floor_bench() {
  // Declared ahead of both stores that are handed it, so it is destroyed after them.
  ManualClock clock;
  std::vector<api::FloorTable> tables;
  for (int i = 0; i < kTables; ++i) tables.push_back(bench_table(i));
  // The callbacks are empty and the save handler returns a default Future without reading its
  // request, so no service takes part in the timings.
  auto geo = std::make_shared<FloorGeometry>(
      clock, "b", [](std::exception_ptr, bool) {}, [] {},
      [](const api::SaveLayoutRequest&) { return Future<std::vector<api::FloorTable>>(); });
  geo->sync_tables(tables);
  FloorPaintInput in;
  in.palette = FloorPalette::of(nullptr);
  in.seats_word = "seats";
  std::vector<GeoItem> all;
  for (const auto& t : tables) all.push_back(geo_of_table(t));
  // Fitted once to the starting positions, so moving a table does not change the scale between
  // frames.
  in.view = fit_view(bounds_of(all), 1280, 800);
  // Ids count from 0, so this is tables[42], the one dragged below, although its label reads T43.
  in.selection = {"t42"};
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  // Rebuilt in each drag frame: position and size are asked of the store, so the drag shows up in
  // the picture, while the rest comes from the unchanging table list.
  const auto visuals = [&] {
    std::vector<FloorVisual> out;
    for (const auto& t : tables) {
      FloorVisual v;
      v.id = t.id;
      v.shape = t.shape;
      v.label = t.label;
      v.status = t.status;
      v.seats = t.seats;
      v.geo = geo->geo_of(t);
      if (t.status == "seated") v.ticket = "T-" + t.label;
      out.push_back(std::move(v));
    }
    return out;
  };
  // One gesture spans all the drag frames, unlike the undo run below, which begins a new one for
  // each step.
  geo->begin_gesture();
  int step = 0;
  const bench::Pair frame = bench::interleaved(
      41,
      [&] {
        return bench::elapsed_ms([&] {
          GeoItem g = geo->geo_of(tables[42]);
          // Odd steps move left and even ones right, so the table swings between x 300 and 290 and
          // never drifts away, however many frames are run.
          g.x += (++step % 2 == 0) ? 10 : -10;
          geo->set_geo({g});
          in.visuals = visuals();
          in.handles = g;
          image.fill(Qt::white);
          QPainter p(&image);
          paint_floor(p, 1280, 800, in);
        });
      },
      [&] {
        // Copying the input and emptying it happen before the timer starts, so the anchor counts
        // only the fill and the paint, at the same view and palette as the drag frame.
        FloorPaintInput bare = in;
        bare.visuals.clear();
        bare.handles.reset();
        return bench::elapsed_ms([&] {
          image.fill(Qt::white);
          QPainter p(&image);
          paint_floor(p, 1280, 800, bare);
        });
      });
  std::printf("floor drag frame, 300 tables: %.2f ms (bare grid %.2f ms), goal < 16 ms: %s\n", frame.measure,
              frame.anchor, frame.measure < 16 ? "met" : "not met");
  bench::report_goal("The floor's drag frame with 300 tables", "the bare grid painted",
                     bench::versus(frame.measure, frame.anchor, "ms"), "<= 16 ms", frame.measure <= 16);

  // 1,000 steps, each moving one table (all 300 reached), then undone to the cap.
  auto store = std::make_shared<FloorGeometry>(
      clock, "b", [](std::exception_ptr, bool) {}, [] {},
      [](const api::SaveLayoutRequest&) { return Future<std::vector<api::FloorTable>>(); });
  store->sync_tables(tables);
  const double steps_ms = bench::elapsed_ms([&] {
    for (int i = 0; i < 1000; ++i) {
      store->begin_gesture();
      // 1,000 steps are three rounds of 300 and 100 more, so tables 0 to 99 move four times and
      // end 40 to the right, the others 30.
      GeoItem g = store->geo_of(tables[static_cast<size_t>(i % kTables)]);
      g.x += 10;
      store->set_geo({g});
    }
  });
  size_t entries = 0, bytes = 0;
  for (const auto& state : store->history().past) {
    entries += state.size();
    // An estimate from sizes, not a reading from the allocator. Each state is walked in full, so a
    // table that appears in several states is counted in each.
    for (const auto& [id, g] : state) bytes += sizeof(GeoItem) + 2 * id.capacity() + 48;  // key, value, node
  }
  // Has to be read before the undo loop, which uses up the history being counted.
  const size_t kept = store->history().past.size();
  int undone = 0;
  const double undo_ms = bench::elapsed_ms([&] {
    while (store->can_undo()) {
      store->undo();
      ++undone;
    }
  });
  std::printf("1,000 steps on 300 tables: %.1f ms; history kept %zu states, %zu table entries, about %.1f MiB; "
              "%d undos in %.1f ms\n",
              steps_ms, kept, entries,
              static_cast<double>(bytes) / (1024.0 * 1024.0), undone, undo_ms);
  // Advanced only here, once both timings are over.
  clock.advance(10'000);
}

void customers_bench() {
  using palvo::app::people::testing::PeopleWorld;
  PeopleWorld w;
  auto& customers = w.db->table("customers");
  // Copied out before the loop because the inserts below change the table this view reads. At
  // least one seeded row is needed, since the loop takes a remainder by their count.
  const std::vector<mock::Row> seeded(customers.view().begin(), customers.view().end());
  // Counting starts at the number already there, so the table ends at 10,000 rows in all: 8 seeded
  // rows would mean 9,992 inserts.
  for (int i = static_cast<int>(seeded.size()); i < 10'000; ++i) {
    mock::Row r = seeded[static_cast<size_t>(i) % seeded.size()];
    // Id, name and phone are made distinct by the row number; the other members stay as in the
    // seeded row, which keeps the data varied.
    mock::set_member(r, "id", mock::mock_uuid("bench-customer:" + std::to_string(i)));
    mock::set_member(r, "name", mock::text_of(r, "name").value_or("") + " " + std::to_string(i));
    char phone[24];
    // Padding to eight digits keeps the numbers equally long: 42 becomes +201000000042.
    std::snprintf(phone, sizeof phone, "+2010%08d", i);
    mock::set_member(r, "phone", std::string(phone));
    customers.insert(r, false);
  }
  auto m = w.make<CustomersPageModel>();
  // Mostly growing prefixes, as when a name or phone number is typed, used in turn and started
  // again after the eighth.
  const char* queries[] = {"a", "am", "ami", "amir", "01", "010", "0100", "Sara"};
  int q = 0;
  const auto keystroke = [&](const QString& text) {
    return bench::elapsed_ms([&] {
      m->setSearch(text);
      w.settle();
    });
  };
  const bench::Pair pair = bench::interleaved(
      16, [&] { return keystroke(QString::fromLatin1(queries[q++ % 8])); },
      [&] {
        // Untimed: it puts a search in place first, so that the timed clearing is a real change
        // that has to bring back the whole list.
        m->setSearch(QStringLiteral("zz-none"));
        w.settle();
        return keystroke(QString());
      });
  std::printf("customers search over 10,000: %.2f ms per keystroke (whole list %.2f ms), goal < 16 ms: %s; rows %d\n",
              pair.measure, pair.anchor, pair.measure < 16 ? "met" : "not met", m->rows()->count());
  // The 16 ms goal written as a multiple of the anchor: a 4 ms whole list allows a ratio of 4. The
  // floor of 0.5 ms caps the allowance at 32, so a very fast anchor cannot make the limit
  // meaningless.
  bench::report_ratio("customers search keystroke (10,000)", "list read without search",
                      bench::versus(pair.measure, pair.anchor, "ms"), pair.ratio(), 16.0 / std::max(pair.anchor, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which loads the platform plugin; drawing text into
  // the image in turn needs that object to exist.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  floor_bench();
  customers_bench();
  return 0;
}
