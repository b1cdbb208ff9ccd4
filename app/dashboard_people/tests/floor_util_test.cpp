// The floor editor's arithmetic: snapping, bounds, alignment and spreading,
// the marquee, the clipboard (and the refusal of pasted values no table can
// have), labels, placement, seats, tones and capacity, the view's fit and
// zoom, the seats around a table; and the geometry store's history and saves.

#include "floor/floor_canvas.h"
#include "floor/floor_geometry.h"
#include "floor/floor_util.h"
#include "palvo/api/api_model.h"
#include "palvo/app/kit/number_readers.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>

namespace palvo::app::people {
namespace {

// Builds a table's geometry in the order id, x, y, w, h, rot. Tests that care about size pass it;
// the rest rely on 120 by 80, unrotated.
GeoItem g(const std::string& id, double x, double y, double w = 120, double h = 80, double rot = 0) {
  return {id, x, y, w, h, rot};
}

TEST(FloorUtil, SnapBoundsAngleAndMarquee) {
  struct Snap {
    bool snap;
    // With snapping on, values go to the nearest multiple of 10 and a half goes up, toward
    // positive infinity: 15 gives 20, but -15 gives -10. With it off, they are still rounded to
    // whole numbers, so 2.5 gives 3.
    double v, want;
  } snaps[] = {{true, 14.999, 10}, {true, 15, 20}, {true, -15, -10}, {false, 2.5, 3}, {false, 13, 13}};
  for (const auto& c : snaps) EXPECT_EQ(snap_to(c.snap, c.v), c.want) << c.v;

  // With no tables there is still a usable area, so a caller never gets an empty rectangle.
  EXPECT_EQ(bounds_of({}), (FloorRect{0, 0, 1000, 700}));
  // The bounds use a square around the table's centre whose side is the diagonal, which covers the
  // table at any angle. For 60 by 80 the diagonal is 100 and the centre (30, 40), so the square
  // starts at (-20, -10).
  EXPECT_EQ(bounds_of({g("a", 0, 0, 60, 80)}), (FloorRect{-20, -10, 100, 100}));

  // The result lies in the range from 0 up to but not including 360, so a full turn either way is
  // 0.
  for (const auto& [in, want] : {std::pair{-15.0, 345.0}, {360.0, 0.0}, {725.0, 5.0}, {-360.0, 0.0}})
    EXPECT_EQ(normalize_angle(in), want) << in;

  const std::vector<GeoItem> geos = {g("a", 0, 0, 60, 80), g("b", 200, 0, 60, 80)};
  // The square of "a" reaches to x 80: a marquee from 80 only touches it.
  EXPECT_EQ(marquee_hits({80, -50, 200, 100}, geos), std::vector<std::string>{"b"});
  // The square of "a" spans x -20 to 80 and that of "b" 180 to 280. Starting at 79 overlaps "a" by
  // one unit, which is enough: a table need not be enclosed to be hit.
  EXPECT_EQ(marquee_hits({79, -50, 200, 100}, geos), (std::vector<std::string>{"a", "b"}));
  // Drawn from bottom-right to top-left: the same tables.
  EXPECT_EQ(marquee_hits({279, 50, -200, -100}, geos), (std::vector<std::string>{"a", "b"}));
}

TEST(FloorUtil, AlignAndDistributeMoveOnlyWhatMustMove) {
  EXPECT_TRUE(align_items({g("a", 0, 0)}, FloorAlignment::left).empty());
  // Tables already on the line are left out of the result, so an empty result means there is
  // nothing to change.
  EXPECT_TRUE(align_items({g("a", 0, 0), g("b", 0, 100)}, FloorAlignment::left).empty());
  const auto moved = align_items({g("a", 0, 0), g("b", 50, 100)}, FloorAlignment::left);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].id, "b");
  EXPECT_EQ(moved[0].x, 0);
  // Both tables come back because the common centre line is neither one's own. Each is 80 high,
  // hence the 40 added below to get from top to centre.
  const auto centred = align_items({g("a", 0, 0), g("b", 100, 300)}, FloorAlignment::vcenter);
  ASSERT_EQ(centred.size(), 2u);
  EXPECT_EQ(centred[0].y + 40, centred[1].y + 40);

  // The two outermost tables stay put, so it takes a third to have something to move.
  EXPECT_TRUE(distribute_items({g("a", 0, 0), g("b", 500, 0)}).empty());
  // The tables are given out of order on purpose: the ends are found by position, not by place in
  // the list. With widths of 120, "b" at 500 leaves a gap of 380 on each side.
  const auto spread = distribute_items({g("a", 0, 0), g("c", 1000, 0), g("b", 100, 0)});
  ASSERT_EQ(spread.size(), 1u);
  EXPECT_EQ(spread[0].id, "b");
  EXPECT_DOUBLE_EQ(spread[0].x, 500);  // halfway between the two that stay
}

TEST(FloorUtil, ClipboardRoundTripAndRefusals) {
  // dx and dy are offsets from the left and top edges of the copied group, not floor positions:
  // 160.5 - 100 gives 60.5 for the second table.
  const std::string text = serialize_tables({{"T1", 4, "rect"}, {"T2", 2, "circle"}},
                                            {g("a", 100, 40), g("b", 160.5, 40, 120.5, 80)});
  EXPECT_EQ(text,
            R"({"kind":"palvo.floor.tables.v1","tables":[{"label":"T1","seats":4,"shape":"rect","w":120,"h":80,"rot":0,"dx":0,"dy":0},)"
            R"({"label":"T2","seats":2,"shape":"circle","w":120.5,"h":80,"rot":0,"dx":60.5,"dy":0}]})");
  const ClipboardRead back = parse_clipboard(text);
  ASSERT_EQ(back.tables.size(), 2u);
  EXPECT_EQ(back.tables[1].label, "T2");
  EXPECT_EQ(back.tables[1].dx, 60.5);

  // Not a floor clipboard: nothing, and no message.
  for (const char* not_floor : {"", "hello", "[1,2]", R"({"kind":"other","tables":[{}]})",
                                R"({"kind":"palvo.floor.tables.v1","tables":[]})",
                                R"({"kind":"palvo.floor.tables.v1","tables":[{"dx":"0","dy":0,"w":5}]})"}) {
    // The last text has the right kind, but its only entry has a string for dx. Such an entry does
    // not count as a table, and with none left the text is treated as foreign rather than refused.
    const ClipboardRead r = parse_clipboard(not_floor);
    EXPECT_FALSE(r.floor) << not_floor;
    EXPECT_TRUE(r.tables.empty());
    EXPECT_TRUE(r.refusal.empty());
  }
  // Lenient defaults for what is missing.
  const ClipboardRead lenient =
      parse_clipboard(R"({"kind":"palvo.floor.tables.v1","tables":[{"label":7,"shape":3,"dx":0,"dy":0,"w":90}]})");
  ASSERT_EQ(lenient.tables.size(), 1u);
  // A numeric label is turned into text, missing seats become 2, a shape that is not a string
  // becomes "rect", and a missing height takes the width, here 90.
  EXPECT_EQ(lenient.tables[0].label, "7");
  EXPECT_EQ(lenient.tables[0].seats, 2);
  EXPECT_EQ(lenient.tables[0].shape, "rect");
  EXPECT_EQ(lenient.tables[0].h, 90);

  // A place or size the canvas cannot draw, or a seat count no whole number
  // holds, refuses the whole paste.
  struct Bad {
    const char* entry;
    // The refusal is a short code, not a sentence. "size" covers offsets as well as width and
    // height, as the dx of 1e9 shows.
    const char* refusal;
  } bad[] = {
      {R"({"seats":1e300,"dx":0,"dy":0,"w":90})", "seats"},
      {R"({"dx":0,"dy":0,"w":0})", "size"},
      {R"({"dx":0,"dy":0,"w":-5})", "size"},
      {R"({"dx":0,"dy":0,"w":2001})", "size"},
      {R"({"dx":0,"dy":0,"w":90,"h":1e300})", "size"},
      {R"({"dx":1e9,"dy":0,"w":90})", "size"},
  };
  for (const auto& c : bad) {
    // A good entry goes before each bad one, so the empty table list checked below shows that
    // nothing is pasted in part.
    const std::string t = std::string(R"({"kind":"palvo.floor.tables.v1","tables":[{"dx":0,"dy":0,"w":90},)") +
                          c.entry + "]}";
    const ClipboardRead r = parse_clipboard(t);
    EXPECT_EQ(r.refusal, c.refusal) << c.entry;
    EXPECT_TRUE(r.tables.empty()) << c.entry;
  }
}

// Labels and seat counts are the service's to judge as each table is made: a
// long label, 100 seats, a negative count and 300 tables are read as copied.
TEST(FloorUtil, APastedLabelOrSeatCountIsTakenAsCopied) {
  const std::string long_label(41, 'L');
  std::string tables = R"({"label":")" + long_label + R"(","seats":100,"dx":0,"dy":0,"w":90},{"seats":-1,"dx":0,"dy":0,"w":90})";
  // Two special entries and 298 plain ones make the 300 expected below.
  for (int i = 0; i < 298; ++i) tables += R"(,{"dx":0,"dy":0,"w":90})";
  const ClipboardRead r = parse_clipboard(R"({"kind":"palvo.floor.tables.v1","tables":[)" + tables + "]}");
  EXPECT_TRUE(r.refusal.empty()) << r.refusal;
  ASSERT_EQ(r.tables.size(), 300u);
  EXPECT_EQ(r.tables[0].label, long_label);
  EXPECT_EQ(r.tables[0].seats, 100);
  EXPECT_EQ(r.tables[1].seats, -1);
}

TEST(FloorUtil, LabelsPlacementAndSeats) {
  // A trailing " (n)" is stripped before searching, so a copy of a copy does not become "T3 (4)
  // (2)". The base "T3" is taken, and numbering starts again at 2, the first free number.
  EXPECT_EQ(unique_label("T3 (4)", {"T3"}), "T3 (2)");
  EXPECT_EQ(unique_label("Bar", {}), "Bar");
  // Without the space, "(2)" is part of the name and not a copy number, so the label is free as it
  // stands.
  EXPECT_EQ(unique_label("T3(2)", {"T3"}), "T3(2)");
  EXPECT_EQ(unique_label("T3", {"T3", "T3 (2)"}), "T3 (3)");
  // Labels are trimmed and matched in either case, so "  t7 " counts as 7 and "T03" as 3. The
  // highest is 7, which gives T8.
  EXPECT_EQ(suggest_label({"T1", "  t7 ", "Bar", "T03"}), "T8");
  // A number too long to hold is passed over like "Bar", so numbering starts at 1 instead of
  // overflowing.
  EXPECT_EQ(suggest_label({"Bar", "T99999999999999999999999"}), "T1");
  // The next number follows the highest one; the gap between 2 and 9 is not filled.
  EXPECT_EQ(suggest_label({"T1", "T2", "T9"}), "T10");

  EXPECT_EQ(spawn_position({}), (std::pair<double, double>{0, 0}));
  std::vector<GeoItem> seven;
  // The last table, i = 6, has its top at 120 and is 60 high, which gives the lowest bottom of
  // 180.
  for (int i = 0; i < 7; ++i) seven.push_back(g("t", 10.0 * i, 20.0 * i, 80, 60));
  EXPECT_EQ(spawn_position(seven), (std::pair<double, double>{60, 200}));  // column 2; lowest bottom 180 + 20
  EXPECT_EQ(default_table_size("circle"), (std::pair<double, double>{90, 90}));
  EXPECT_EQ(default_table_size("rect"), (std::pair<double, double>{120, 80}));

  // The seats of a table, as the floor's dialogs and inspector read them (kit::parse_seats).
  struct Seats {
    const char* text;
    // No value means the text is refused, while empty text is read as 0. Whole numbers from 0 to
    // 99 pass in decimal or exponent form, so "1e1" is 10, but hexadecimal is not read.
    std::optional<int64_t> want;
  } seats[] = {{"4", 4}, {"4.0", 4}, {" 0 ", 0}, {"", 0}, {"99", 99}, {"100", std::nullopt}, {"-1", std::nullopt},
               {"2.5", std::nullopt}, {"1e1", 10}, {"0x4", std::nullopt}, {"007", 7}};
  for (const auto& c : seats) EXPECT_EQ(::palvo::kit::parse_seats(c.text), c.want) << c.text;
}

TEST(FloorUtil, TonesCapacityAndView) {
  // A reference on the table outranks the stored status, so a table marked dirty still shows as
  // seated.
  EXPECT_EQ(tone_for("dirty", std::string("T-1"), false), TableTone::seated);
  // Without a reference, dirty outranks the held flag; the flag shows only on a table that is
  // otherwise free.
  EXPECT_EQ(tone_for("dirty", std::nullopt, true), TableTone::dirty);
  EXPECT_EQ(tone_for("free", std::nullopt, true), TableTone::held);
  // An empty reference counts as none.
  EXPECT_EQ(tone_for("free", std::string(""), false), TableTone::available);
  // Only the first table has a reference, so its 4 seats are the ones not free. The 6 seats of the
  // dirty table without one count as free as well as clearing, giving 6 + 2 = 8.
  const Capacity c = capacity_of({{std::string("T-1"), 4, "dirty"}, {std::nullopt, 6, "dirty"}, {std::nullopt, 2, "free"}});
  EXPECT_EQ(c.clearing, 1);
  EXPECT_EQ(c.free, 8);
  EXPECT_EQ(c.total, 12);

  const FloorView v = fit_view({0, 0, 1000, 700}, 900, 600);
  // The content gets a margin of 80 on each side: 1000 + 160 and 700 + 160. The smaller ratio wins
  // so that both directions fit; here height decides, about 0.70 against 0.78.
  EXPECT_NEAR(v.zoom, std::min(900.0 / 1160, 600.0 / 860), 1e-12);
  // The view's x is the floor position at the left edge, so adding half the visible width must
  // land on the content's middle, 500.
  EXPECT_NEAR(v.x + 900 / (2 * v.zoom), 500, 1e-9);
  const FloorView top{10, 10, 4};
  // Zoom 4 is the upper limit. Zooming in further must leave x and y alone too, or the floor would
  // drift at each attempt.
  EXPECT_EQ(zoom_at(top, 1.25, 50, 50), top);
  // At zoom 2 the left edge must move to 50, since (100 - 50) * 2 = 100; likewise the top moves to
  // 30.
  const FloorView z = zoom_at({0, 0, 1}, 2, 100, 60);
  EXPECT_NEAR((100 - z.x) * z.zoom, 100, 1e-9);  // the focus stays where it was on screen
  EXPECT_NEAR((60 - z.y) * z.zoom, 60, 1e-9);
}

TEST(FloorUtil, SeatsAroundATable) {
  struct Case {
    const char* shape;
    int64_t count;
    double w, h;
    // Expected seats per side. An odd seat goes to the right, or to the bottom when the table is
    // taller than wide: 5 seats at 60 by 120 put 2 at the bottom. With 13 seats no slots are given
    // at all.
    int top, bottom, left, right;
  } cases[] = {
      {"rect", 2, 80, 80, 1, 1, 0, 0},  {"rect", 5, 120, 60, 1, 1, 1, 2}, {"rect", 5, 60, 120, 1, 2, 1, 1},
      {"rect", 1, 80, 80, 0, 0, 0, 1},  {"rect", 1, 60, 120, 0, 1, 0, 0}, {"rect", 0, 80, 80, 0, 0, 0, 0},
      {"rect", 13, 200, 80, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int top = 0, bottom = 0, left = 0, right = 0;
    for (const SeatSlot& s : seat_slots(c.shape, c.count, c.w, c.h)) {
      // The sides are told apart by position alone. A slot lies outside the table, so whatever is
      // not above, below or left of it is counted as right.
      if (s.y < 0) ++top;
      else if (s.y > c.h) ++bottom;
      else if (s.x < 0) ++left;
      else ++right;
    }
    EXPECT_EQ(top, c.top) << c.count << " " << c.w << "x" << c.h;
    EXPECT_EQ(bottom, c.bottom) << c.count << " " << c.w << "x" << c.h;
    EXPECT_EQ(left, c.left) << c.count << " " << c.w << "x" << c.h;
    EXPECT_EQ(right, c.right) << c.count << " " << c.w << "x" << c.h;
  }
  const auto round = seat_slots("circle", 12, 90, 90);
  ASSERT_EQ(round.size(), 12u);
  EXPECT_NEAR(round[0].x, 45, 1e-9);  // the first at the top
  EXPECT_LT(round[0].y, 0);
  // A booking's guest keeps the start of the name; a bill's reference keeps
  // its end, which tells the bills of one branch apart ("T-ZM-…" told nothing).
  EXPECT_EQ(chip_text_for(std::nullopt, std::string("Nour Hassan"), TableTone::seated, 60), "Nou\xE2\x80\xA6");
  // The literal is split after the ellipsis because a hex escape takes in every hex digit that
  // follows; joined, the "006" would become part of the escape.
  EXPECT_EQ(chip_text_for(std::string("T-ZM-261008-0006"), std::nullopt, TableTone::seated, 60), "\xE2\x80\xA6" "006");
  EXPECT_EQ(chip_text_for(std::string("T-ZM-261008-0006"), std::nullopt, TableTone::seated, 120),
            "\xE2\x80\xA6" "61008-0006");
  // A dirty table shows no chip even when a guest name is given.
  EXPECT_EQ(chip_text_for(std::nullopt, std::string("Laila"), TableTone::dirty, 120), std::nullopt);
  // When both are present the bill's reference wins over the guest's name.
  EXPECT_EQ(chip_text_for(std::string("T-1"), std::string("Laila"), TableTone::seated, 120), "T-1");
}

// The chip's pill holds what it shows: in a font that draws wider than the
// characters' count allows (as the Arabic interface's font draws a Latin bill
// reference), the pill grows to the table's room and the text loses
// characters before its ellipsis, never spilling past the pill's ends.
TEST(FloorUtil, AChipsPillHoldsItsTextInAnyFont) {
  // This text already ends in an ellipsis, so shortening it further must still leave one at the
  // end.
  const QString cut = QString::fromUtf8("T-HL-26100\u2026");
  const struct {
    const char* what;
    QString text;
    // spacing widens each letter to imitate a wider font, s is the zoom and w the table's width in
    // floor units.
    double spacing, s, w;
    std::optional<bool> shortened;  // none: as the installed font draws it
  } cases[] = {
      {"short text, plain font", "T-1", 0, 1, 120, false},
      {"cut reference, plain font", cut, 0, 1, 120, std::nullopt},
      {"cut reference, wide font", cut, 3, 1, 120, true},
      {"cut reference, wide font, zoomed out", cut, 3, 0.6, 120, true},
      {"Arabic name, wide font, narrow table", QString::fromUtf8("مريم عادل"), 2, 1, 60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFont font;
    // The font is built at screen size, so its measurements are in zoomed units: at zoom 0.6, 13
    // becomes 7.8 and rounds to 8.
    font.setPixelSize(static_cast<int>(std::lround(13 * c.s)));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, c.spacing * c.s);
    const QFontMetricsF metrics(font);
    const ChipFit fit = fit_chip(c.text, metrics, c.s, c.w);
    // The room is the table's width less 12, but at least 48: a width of 120 gives 108, and 60
    // gives 48.
    const double room = std::max(c.w - 12, 48.0);
    EXPECT_LE(fit.width, room);
    // Dividing by the zoom brings the measured text back to floor units before comparing it with
    // the pill. The 18 is the space the pill keeps beside its text.
    EXPECT_LE(metrics.horizontalAdvance(fit.text) / c.s + 18, fit.width + 1e-9) << fit.text.toStdString();
    // Never narrower than the characters' count gives, within the room.
    EXPECT_GE(fit.width, std::min(room, 8.0 * static_cast<double>(fit.text.size()) + 18) - 1e-9);
    if (c.shortened) EXPECT_EQ(fit.text != c.text, *c.shortened) << fit.text.toStdString();
    if (fit.text != c.text) EXPECT_TRUE(fit.text.endsWith(QString::fromUtf8("\u2026")));
  }
}

// ---- The geometry store -------------------------------------------------------------------------------

api::FloorTable table(const std::string& id, double x) {
  api::FloorTable t;
  t.id = id;
  t.label = id;
  t.pos_x = x;
  t.pos_y = 0;
  t.width = 100;
  t.height = 80;
  t.seats = 4;
  t.shape = "rect";
  t.status = "free";
  t.is_active = true;
  // Every table starts at version 1000; a save must name this value until an answer brings a newer
  // one.
  t.updated_at = api::DateTime(std::chrono::seconds(1000));
  return t;
}

// Stands in for the service and the page: sent[i] is answered through answers[i], so a test
// decides when and how each save ends.
struct SaveLog {
  std::vector<api::SaveLayoutRequest> sent;
  // A deque, because completing one answer can start the next save at once, which appends here.
  // Appending to a deque leaves references to its elements valid; a vector could move the promise
  // while it is being completed.
  std::deque<Promise<std::vector<api::FloorTable>>> answers;
  std::vector<bool> failures;  // conflict flags, one per failure reported
  int saved = 0;
};

// The callbacks hold the log by reference, so clock and log must outlive the store; the tests
// declare both before it.
std::shared_ptr<FloorGeometry> store(ManualClock& clock, SaveLog& log) {
  auto geo = std::make_shared<FloorGeometry>(
      clock, "b1", [&log](std::exception_ptr, bool conflict) { log.failures.push_back(conflict); },
      [&log] { ++log.saved; },
      [&log](const api::SaveLayoutRequest& r) {
        log.sent.push_back(r);
        log.answers.emplace_back();
        return log.answers.back().future();
      });
  geo->sync_tables({table("a", 0), table("b", 200)});
  return geo;
}

// Answers as the service would after accepting a save: the same ids and x positions with a new
// version. The other fields come from table(), not from the request.
std::vector<api::FloorTable> answer(const api::SaveLayoutRequest& r, int64_t version) {
  std::vector<api::FloorTable> out;
  for (const auto& p : r.tables) {
    api::FloorTable t = table(p.id, p.pos_x);
    t.updated_at = api::DateTime(std::chrono::seconds(version));
    out.push_back(t);
  }
  return out;
}

TEST(FloorGeometryStore, UndoPastTheFirstChangeRestoresTheServicePlaceAndSavesIt) {
  ManualClock clock;
  SaveLog log;
  auto geo = store(clock, log);
  geo->begin_gesture();
  geo->set_geo({g("a", 50, 0, 100, 80)});
  geo->set_geo({g("a", 70, 0, 100, 80)});  // one gesture, one step
  EXPECT_EQ(geo->save_state(), FloorSaveState::pending);
  EXPECT_EQ(geo->history().past.size(), 1u);
  // The step before the first change holds no local place for "a", so undo falls back to the
  // service's.
  geo->undo();
  EXPECT_EQ(geo->geo_of(table("a", 0)).x, 0);
  EXPECT_TRUE(geo->can_redo());
  // The save waits 600 on the clock after the last change; one short of that, nothing may go out.
  clock.advance(599);
  EXPECT_TRUE(log.sent.empty());
  clock.advance(1);
  ASSERT_EQ(log.sent.size(), 1u);
  ASSERT_EQ(log.sent[0].tables.size(), 1u);
  // The place is sent although it equals the service's last known one, and "b", never touched, is
  // not sent.
  EXPECT_EQ(log.sent[0].tables[0].pos_x, 0);
  EXPECT_EQ(log.sent[0].tables[0].expected_updated_at, api::DateTime(std::chrono::seconds(1000)));
  // Redo returns to where the gesture ended, 70, and not to its midway place of 50.
  geo->redo();
  EXPECT_EQ(geo->geo_of(table("a", 0)).x, 70);
}

TEST(FloorGeometryStore, HistoryKeepsTheNewestHundredSteps) {
  ManualClock clock;
  SaveLog log;
  auto geo = store(clock, log);
  for (int i = 0; i < 150; ++i) {
    geo->begin_gesture();
    geo->set_geo({g("a", i, 0, 100, 80)});
  }
  EXPECT_EQ(geo->history().past.size(), kHistoryCap);
  int undone = 0;
  while (geo->can_undo()) {
    geo->undo();
    ++undone;
  }
  EXPECT_EQ(undone, 100);
  // Each step holds the state before its gesture. The first 50 of 150 are dropped, so the oldest
  // one left is the state before i = 50, where x was 49.
  EXPECT_EQ(geo->geo_of(table("a", 0)).x, 49);
}

// Saves go out one at a time, each with the versions the one before brought back.
TEST(FloorGeometryStore, SavesAreSerialisedWithTheLatestVersions) {
  ManualClock clock;
  SaveLog log;
  auto geo = store(clock, log);
  geo->set_geo({g("a", 10, 0, 100, 80)});
  clock.advance(600);
  ASSERT_EQ(log.sent.size(), 1u);
  EXPECT_TRUE(geo->save_in_flight());
  geo->set_geo({g("a", 20, 0, 100, 80)});
  clock.advance(600);
  EXPECT_EQ(log.sent.size(), 1u) << "a second save must wait for the first answer";
  // The waiting save goes out inside this call, without moving the clock, because its delay has
  // already passed.
  log.answers[0].complete(answer(log.sent[0], 2000));
  ASSERT_EQ(log.sent.size(), 2u);
  EXPECT_EQ(log.sent[1].tables[0].pos_x, 20);
  EXPECT_EQ(log.sent[1].tables[0].expected_updated_at, api::DateTime(std::chrono::seconds(2000)));
  log.answers[1].complete(answer(log.sent[1], 3000));
  EXPECT_EQ(geo->save_state(), FloorSaveState::saved);
  EXPECT_EQ(log.saved, 2);
}

TEST(FloorGeometryStore, FailuresKeepTheChangesAndTellConflictFromError) {
  ManualClock clock;
  SaveLog log;
  auto geo = store(clock, log);
  geo->set_geo({g("a", 10, 0, 100, 80)});
  clock.advance(600);
  // Status 409 is what makes a failure a conflict; other failures, such as status 0 below, are
  // plain errors.
  log.answers[0].fail(std::make_exception_ptr(api::ApiException(409, std::nullopt, "stale")));
  EXPECT_EQ(geo->save_state(), FloorSaveState::conflict);
  EXPECT_EQ(log.failures, std::vector<bool>{true});
  EXPECT_EQ(geo->dirty(), std::vector<std::string>{"a"});
  // flush sends at once, without waiting for the delay, and the failed change is still there to be
  // sent again.
  geo->flush();
  ASSERT_EQ(log.sent.size(), 2u);
  log.answers[1].fail(std::make_exception_ptr(api::ApiException(0, std::nullopt, "offline")));
  EXPECT_EQ(geo->save_state(), FloorSaveState::error);
  EXPECT_EQ(log.failures, (std::vector<bool>{true, false}));
  // reload drops the unsaved changes, so "a" is back at the service's place and no save is
  // pending.
  geo->reload();
  EXPECT_TRUE(geo->dirty().empty());
  EXPECT_EQ(geo->geo_of(table("a", 0)).x, 0);
  EXPECT_EQ(geo->save_state(), FloorSaveState::idle);
}

// Closing the page sends what waits; a failure after that is still reported.
TEST(FloorGeometryStore, DisposeSendsWhatWaitsAndReportsALateFailure) {
  ManualClock clock;
  SaveLog log;
  int late = 0;
  // A weak pointer watches the store's lifetime without extending it.
  std::weak_ptr<FloorGeometry> weak;
  {
    auto geo = std::make_shared<FloorGeometry>(
        clock, "b1", [&log](std::exception_ptr, bool c) { log.failures.push_back(c); }, [] {},
        [&log](const api::SaveLayoutRequest& r) {
          log.sent.push_back(r);
          log.answers.emplace_back();
          return log.answers.back().future();
        },
        [&late](std::exception_ptr) { ++late; });
    geo->sync_tables({table("a", 0)});
    geo->set_geo({g("a", 10, 0, 100, 80)});
    clock.advance(600);
    geo->set_geo({g("a", 30, 0, 100, 80)});  // waits behind the first save
    // The second change is still within its delay and behind an open save. dispose must drop
    // neither: it goes out as soon as the first answer arrives.
    geo->dispose();
    weak = geo;
  }
  EXPECT_FALSE(weak.expired()) << "the store keeps itself until its saves end";
  ASSERT_EQ(log.sent.size(), 1u);
  log.answers[0].complete(answer(log.sent[0], 2000));
  ASSERT_EQ(log.sent.size(), 2u);
  EXPECT_EQ(log.sent[1].tables[0].pos_x, 30);
  // With the page closed, this failure goes to the last callback given to the constructor instead
  // of the usual one. It also ends the last save, so the store lets go of itself.
  log.answers[1].fail(std::make_exception_ptr(api::ApiException(500, std::nullopt, "down")));
  EXPECT_EQ(late, 1);
  EXPECT_TRUE(log.failures.empty()) << "the closed page is not called";
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace palvo::app::people
