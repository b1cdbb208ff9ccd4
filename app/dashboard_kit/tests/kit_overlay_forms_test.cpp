// Popover placement, the toast layer on a driven clock, option filtering,
// the inline money cell, pasted rows and the uploader's checks.
#include "palvo/app/kit/kit_forms.h"
#include "palvo/app/kit/kit_overlay.h"

#include <gtest/gtest.h>

namespace palvo::kit {
namespace {

PopoverQuery query(QRectF trigger, QSizeF window = {800, 600}) {
  PopoverQuery q;
  q.trigger = trigger;
  q.window = window;
  return q;
}

TEST(PopoverPlacementTest, SidesWidthsAndEdges) {
  // Near the bottom: a tall panel opens above.
  auto q = query({100, 520, 120, 40});
  auto p = placePopover(q);
  EXPECT_LT(popoverTop(q, p, 300), 520);
  // Middle of a short window, tall panel: the side with more room, never below 120.
  q = query({100, 150, 120, 40}, {800, 400});
  p = placePopover(q);
  EXPECT_DOUBLE_EQ(p.heightLimit, std::max(p.spaceAbove, p.spaceBelow));
  EXPECT_DOUBLE_EQ(popoverTop(q, p, 500), 190 + 8);  // 194 below vs 134 above
  q = query({100, 40, 120, 40}, {800, 150});
  EXPECT_DOUBLE_EQ(placePopover(q).heightLimit, 120);
  // Right-to-left start alignment: right edges line up; pushed in from the left edge.
  q = query({400, 100, 120, 40});
  q.rightToLeft = true;
  p = placePopover(q);
  EXPECT_DOUBLE_EQ(p.x + p.width, 520);
  q = query({20, 100, 120, 40});
  q.rightToLeft = true;
  EXPECT_DOUBLE_EQ(placePopover(q).x, 16);
  // Narrow window.
  q = query({0, 0, 50, 40}, {300, 600});
  EXPECT_DOUBLE_EQ(placePopover(q).width, 268);
  q = query({100, 0, 400, 40});
  q.atLeastTriggerWidth = true;
  EXPECT_DOUBLE_EQ(placePopover(q).width, 400);
  EXPECT_DOUBLE_EQ(sidePanelWidth(480, 400), 360);
  EXPECT_DOUBLE_EQ(sidePanelWidth(480, 1200), 480);
}

TEST(ToastLayerTest, NewestFirstAtMostThreeAndTimersThatFollowUpdates) {
  auto clock = std::make_shared<app::ManualClock>();
  ToastLayer layer(clock);
  int changes = 0;
  layer.changed = [&] { ++changes; };
  const auto a = layer.show(ToastKind::Success, "a");
  layer.show(ToastKind::Info, "b");
  layer.show(ToastKind::Info, "c");
  const auto d = layer.show(ToastKind::Error, "d", "why");
  ASSERT_EQ(layer.entries().size(), 3u);
  EXPECT_EQ(layer.entries().front().id, d);
  EXPECT_NE(layer.entries().back().id, a);
  EXPECT_EQ(changes, 4);
  clock->advance(4000);
  EXPECT_TRUE(layer.entries().empty());

  const auto l = layer.show(ToastKind::Loading, "saving", {}, 1000);  // a loading toast never times out
  clock->advance(60000);
  ASSERT_EQ(layer.entries().size(), 1u);
  EXPECT_TRUE(layer.update(l, ToastKind::Loading, "still"));
  clock->advance(60000);
  EXPECT_EQ(layer.entries().size(), 1u);
  layer.update(l, ToastKind::Success, "saved");
  EXPECT_TRUE(layer.entries().front().description.isEmpty());
  clock->advance(3999);
  EXPECT_EQ(layer.entries().size(), 1u);
  clock->advance(1);
  EXPECT_TRUE(layer.entries().empty());
  layer.dismiss(l);  // twice, after the timer: nothing
  EXPECT_FALSE(layer.update(l, ToastKind::Info, "x"));

  bool ran = false;
  const auto act = layer.show(ToastKind::Message, "undo?", {}, 10000, "Undo", [&] { ran = true; });
  layer.activate(act);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(layer.entries().empty());
}

TEST(OptionTest, MatchesAcrossFieldsAndMovesTheActiveRow) {
  EXPECT_TRUE(optionMatches("Flour", "", "kg", "  KG "));
  EXPECT_TRUE(optionMatches("Chicken", "", "", "chi"));
  EXPECT_TRUE(optionMatches("Beef", "Fresh", "kg", "fresh k"));  // across the joining space
  EXPECT_FALSE(optionMatches(QString::fromUtf8("قهوة"), "", "", QString::fromUtf8("قَهوة")));
  EXPECT_EQ(moveActive(-1, 1, 5), 0);
  EXPECT_EQ(moveActive(-1, -1, 5), 0);
  EXPECT_EQ(moveActive(4, 1, 5), 4);
  EXPECT_EQ(moveActive(0, -1, 5), 0);
  EXPECT_EQ(moveActive(2, 1, 0), -1);
}

TEST(MoneyCellTest, StartsFromPiastresAndCommitsExactAmounts) {
  EXPECT_EQ(moneyEditText(4500), "45");
  EXPECT_EQ(moneyEditText(4550), "45.5");
  EXPECT_EQ(moneyEditText(5), "0.05");
  EXPECT_EQ(moneyCommit("45.50"), 4550);
  EXPECT_EQ(moneyCommit("1,250.5"), 125050);
  EXPECT_FALSE(moneyCommit("12,5"));
  // A third decimal rounds to the nearest piastre, halves away from zero.
  EXPECT_EQ(moneyCommit("0.125"), 13);
  EXPECT_EQ(moneyCommit("1.005"), 101);
  EXPECT_EQ(moneyCommit("12.345"), 1235);
  EXPECT_FALSE(moneyCommit("4a2"));
  EXPECT_FALSE(moneyCommit("1e3"));
  EXPECT_EQ(moneyCommit(QString::fromUtf8("٤٥٫٥")), 4550);
  EXPECT_FALSE(moneyCommit("-3"));
  EXPECT_FALSE(moneyCommit(QString::fromUtf8("−3")));
  EXPECT_FALSE(moneyCommit("abc"));
  EXPECT_FALSE(moneyCommit("92233720368547758.08"));
}

// A money box left with an amount shows what it will save; what it cannot
// save stays as typed for its words to speak of.
TEST(MoneyCellTest, ALeftBoxShowsTheAmountItWillSave) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"4.567", "4.57"}, Case{"1,250.5", "1250.5"}, Case{"12,5", "12,5"}, Case{"0.005", "0.01"}, Case{"45.50", "45.5"},
                        Case{"٤٫٥", "4.5"}, Case{"007", "7"}, Case{"4a2", "4a2"}, Case{"-3", "-3"}, Case{"", ""}}) {
    EXPECT_EQ(settledMoneyText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
  }
}

TEST(PasteTest, ParsesTabsOrCommasAndCapsRowsAndCells) {
  auto r = parsePasted("Latte\t45\r\n\r\n  \nCappuccino\t40\n");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.columns, 2);
  EXPECT_EQ(r.rows[1], (QStringList{"Cappuccino", "40"}));
  r = parsePasted("one");
  EXPECT_EQ(r.columns, 1);
  r = parsePasted("a,b\tc\nd,e");
  EXPECT_EQ(r.rows[0], (QStringList{"a,b", "c"}));
  EXPECT_EQ(r.rows[1], (QStringList{"d,e"}));
  r = parsePasted("\"x,y\",z");
  EXPECT_EQ(r.rows[0], (QStringList{"\"x", "y\"", "z"}));
  EXPECT_TRUE(r.refusal.isEmpty());

  QString many;
  for (int i = 0; i < kMaxPasteRows + 5; ++i) many += QStringLiteral("row%1\n").arg(i);
  r = parsePasted(many);
  EXPECT_EQ(r.rows.size(), static_cast<size_t>(kMaxPasteRows));
  EXPECT_EQ(r.refusal, "grid.pasteTooManyRows");
  r = parsePasted(QString(kMaxPasteCellChars + 10, u'x') + "\tok");
  EXPECT_EQ(r.rows[0][0].size(), kMaxPasteCellChars);
  EXPECT_EQ(r.refusal, "grid.pasteCellTooLong");
  EXPECT_TRUE(extraKitText("en", "grid.pasteTooManyRows", {{"count", "2000"}})->contains("2000"));
  EXPECT_FALSE(extraKitText("en", "nope"));

  EXPECT_EQ(initialMapping(3, {"name", "price"}), (QStringList{"name", "price", kIgnoreColumn}));
  const auto maps = rowMaps({{"Latte", "45", "x", "extra"}, {"Mocha"}}, {"name", "price", kIgnoreColumn});
  EXPECT_EQ(maps[0].size(), 2);
  EXPECT_EQ(maps[1].value("name"), "Mocha");
  EXPECT_FALSE(maps[1].contains("price"));
  const auto same = rowMaps({{"a", "b"}}, {"name", "name"});
  EXPECT_EQ(same[0].value("name"), "b");
}

// Each cap cuts at its limit and names itself, whatever the limits (the fuzz
// target reads with small ones).
TEST(PasteTest, EachCapCutsAtItsLimitAndNamesIt) {
  const PasteLimits small{.rows = 2, .cellChars = 3, .textChars = 12};
  struct Case {
    QString text;
    std::vector<QStringList> rows;
    QString refusal;
    int cap;
  };
  const std::vector<Case> cases = {
      {"a\nb", {{"a"}, {"b"}}, "", 0},
      {"a\nb\nc", {{"a"}, {"b"}}, "grid.pasteTooManyRows", 2},
      {"abcd,e", {{"abc", "e"}}, "grid.pasteCellTooLong", 3},
      // A cut that ends among the cell's inner spaces leaves none at its end.
      {"ab \v\vcd", {{"ab"}}, "grid.pasteCellTooLong", 3},
      // A character outside the first plane counts once and is never halved.
      {QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
       {{QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80")}}, "grid.pasteCellTooLong", 3},
      // Past the text cap only the start is read, and the refusal says so.
      {"ab,cd,ef,gh,ij", {{"ab", "cd", "ef", "gh", ""}}, "grid.pasteTextTooLong", 0},
  };
  for (const auto& c : cases) {
    const auto r = parsePasted(c.text, small);
    EXPECT_EQ(r.rows, c.rows) << c.text.toStdString();
    EXPECT_EQ(r.refusal, c.refusal) << c.text.toStdString();
    EXPECT_EQ(r.cap, c.cap) << c.text.toStdString();
  }
}

TEST(UploaderTest, DecidesTheTypeFromTheFirstBytesAndTheLimitInclusive) {
  const QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
  const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A464946");
  const QByteArray webp = QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16);
  EXPECT_EQ(sniffImageType(png), "image/png");
  EXPECT_EQ(sniffImageType(jpeg), "image/jpeg");
  EXPECT_EQ(sniffImageType(webp), "image/webp");
  EXPECT_EQ(sniffImageType("%PDF-1.7"), "");
  EXPECT_EQ(sniffImageType("GIF89a"), "");
  EXPECT_EQ(sniffImageType(""), "");
  QByteArray exact = png + QByteArray(kMaxImageBytes - png.size(), '\0');
  EXPECT_EQ(checkImage(exact), ImageCheck::Ok);
  EXPECT_EQ(checkImage(exact + 'x'), ImageCheck::TooLarge);
  // The type is tested first: a large PDF is "not an image".
  EXPECT_EQ(checkImage(QByteArray("%PDF") + QByteArray(kMaxImageBytes, '\0')), ImageCheck::NotAnImage);
}

TEST(UploaderTest, MultipartNamesCannotBreakOutOfTheirHeader) {
  EXPECT_EQ(contentDisposition("file", "logo.png"), "form-data; name=\"file\"; filename=\"logo.png\"");
  EXPECT_EQ(contentDisposition("file", "a\"b\r\nX-Evil: 1.png"), "form-data; name=\"file\"; filename=\"abX-Evil: 1.png\"");
  const QByteArray ar = contentDisposition("file", QString::fromUtf8("شعار.png"));
  EXPECT_TRUE(ar.contains("filename=\"____.png\"")) << ar.toStdString();
  EXPECT_TRUE(ar.contains("filename*=UTF-8''%D8%B4%D8%B9%D8%A7%D8%B1.png")) << ar.toStdString();
  EXPECT_EQ(contentDisposition("file", "\"\""), "form-data; name=\"file\"; filename=\"image\"");
}

}  // namespace
}  // namespace palvo::kit
