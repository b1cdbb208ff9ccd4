// The analytics chat: frames read from their data texts (bare JSON or an
// event-stream block), stored answers rebuilt into result blocks, and the
// chat driven by a scripted frame stream: every frame kind, a frame split at
// every byte, unknown and late frames, a stream that ends or breaks without
// its answer, and a question cancelled when its conversation is deleted.
#include <functional>
#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/app/services/query_cache.h"
#include "reports_world.h"
#include "talira/chat_frames.h"
#include "talira/talira_blocks.h"
#include "talira/talira_charts.h"
#include "palvo/app/mock/mock_ids.h"
#include "talira/talira_model.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QColor>

#include <limits>

#include <QDir>
#include <QAccessible>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

const std::string kBlock =
    R"({"columns":[{"key":"branch","label":"Branch","kind":"label"},{"key":"revenue","label":"Revenue","kind":"money"}],)"
    R"("rows":[{"branch":"Maadi","revenue":123450}],"row_count":1,"truncated":false,"grain":"categorical","viz":"bar",)"
    R"("scope":{"all_branches":true,"branches":["Maadi"],"label":"All branches"},"spec":{"dataset":"sales"}})";

std::string result_frame() { return R"({"event":"result","block":)" + kBlock + "}"; }
std::string answer_frame(const std::string& conv = "c-new") {
  return R"({"event":"answer","response":{"kind":"answer","text":"Maadi leads.","results":[)" + kBlock +
         R"(],"conversation_id":")" + conv + R"(","provider":"gemini","timezone":"Africa/Cairo"}})";
}

TEST(ChatFrames, DecodingTakesBareJsonOrTheFirstDataLine) {
  struct Case {
    std::string text;
    int kind;  // variant index, -1 for none
  };
  for (const Case& c : {Case{"  {\"event\":\"thinking\",\"step\":2}\n", 1},
                        Case{"event: answer\ndata: {\"event\":\"error\",\"message\":\"x\"}", 5},
                        Case{"event: x\ndata:{\"event\":\"error\",\"message\":\"x\"}", -1},
                        Case{"data: {\"event\":\"thinking\",\"step\":1}\ndata: {\"event\":\"error\",\"message\":\"y\"}", 1},
                        Case{"[1,2]", -1}, Case{"3", -1}, Case{"null", -1}, Case{"not json", -1},
                        Case{"{\"event\":\"celebrate\"}", -1}, Case{"{\"event\":\"thinking\",\"step\":\"two\"}", -1},
                        Case{result_frame(), 3}, Case{answer_frame(), 4}}) {
    const auto f = decode_chat_frame(c.text);
    EXPECT_EQ(f ? static_cast<int>(f->value.index()) : -1, c.kind) << c.text;
  }
}

TEST(ChatFrames, AFrameSplitAtAnyByteIsJoinedAndABrokenPieceDoesNotSwallowTheNext) {
  const std::string frame = result_frame();
  for (size_t at = 1; at < frame.size(); ++at) {
    ChatFrameJoiner j;
    EXPECT_FALSE(j.push(frame.substr(0, at)).has_value()) << at;
    const auto f = j.push(frame.substr(at));
    ASSERT_TRUE(f.has_value()) << at;
    EXPECT_EQ(f->value.index(), 3u) << at;
    EXPECT_FALSE(j.holding());
  }
  ChatFrameJoiner j;
  EXPECT_FALSE(j.push("{\"event\":\"thin").has_value());
  const auto next = j.push("{\"event\":\"thinking\",\"step\":3}");
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(std::get<api::ChatFrameThinking>(next->value).step, 3);
}

TEST(ChatFrames, StoredQueriesAndTheBlocksRebuiltFromThem) {
  auto parse = [](const char* t) { return json::parse(t).value(); };
  for (const char* none : {"{}", "null", "\"text\""}) EXPECT_TRUE(stored_queries(parse(none)).empty()) << none;
  const auto qs = stored_queries(parse(R"([1, {"title":"T"}])"));
  ASSERT_EQ(qs.size(), 1u);
  EXPECT_EQ(qs[0].title, "T");
  EXPECT_EQ(json::write(qs[0].spec), R"({"dataset":""})");
  EXPECT_FALSE(block_from_stored(qs[0]).has_value());
  EXPECT_THROW(stored_queries(parse(R"([{"title":5}])")), std::invalid_argument);
  const auto rebuilt = stored_queries(parse(
      R"([{"spec":{"dataset":"sales"},"captured_at":"2026-10-06T15:20:00.000Z","snapshot":{"rows":[{},{},{}],"truncated":"yes"}}])"));
  const auto b = block_from_stored(rebuilt.at(0));
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->row_count, 3);
  EXPECT_FALSE(b->truncated);
  EXPECT_EQ(b->viz.wire(), "table");
  EXPECT_EQ(b->grain.wire(), "table");
  EXPECT_TRUE(b->scope.all_branches);
}

TEST(ChatBlocks, CellsTicksAndAxisBounds) {
  auto rules = app::testing::native_rules();
  const DashFormat f(rules, "en", "Africa/Cairo");
  const TaliraText text = [](const std::string& k, const Json& a) { return k + json::write(a); };
  EXPECT_EQ(talira_cell(Json(), "money", f, text), "—");
  EXPECT_EQ(talira_cell(Json(59.4), "minutes", f, text), "talira.minutesShort{\"m\":\"59\"}");
  EXPECT_EQ(talira_cell(Json(60), "minutes", f, text), "talira.hoursShort{\"h\":1}");
  EXPECT_EQ(talira_cell(Json(135), "minutes", f, text), "talira.hoursMinutesShort{\"h\":2,\"m\":15}");
  EXPECT_EQ(talira_js_text(Json(3.0)), "3");
  // Axis values grouped as the language writes a number; a business day as every date reads.
  for (const auto& [x, t] : std::vector<std::pair<double, std::string>>{
           {2.5, "2.5"}, {0.1, "0.1"}, {1.25, "1.25"}, {1000, "1,000"}, {100000, "100,000"}})
    EXPECT_EQ(talira_tick(x, f), t);
  EXPECT_EQ(talira_cell(Json("2026-12-26"), "date", f, text), "26 Dec 2026");
  EXPECT_EQ(talira_cell(Json("someday"), "date", f, text), "someday");
  struct Case {
    double hi, max;
  };
  for (const Case& c : {Case{2400, 2500}, Case{101, 200}, Case{0.3, 0.5}, Case{0, 1}}) EXPECT_DOUBLE_EQ(talira_nice_ceil(c.hi), c.max);
  const auto [hi, lo] = talira_bounds({{-30, 70, std::nullopt}});
  EXPECT_DOUBLE_EQ(hi, 100);
  EXPECT_DOUBLE_EQ(lo, -50);
  EXPECT_EQ(talira_day("2026-10-06T22:30:00Z", *rules, "Africa/Cairo"), "2026-10-07");
}

// One value axis holds one kind: a count beside money is left out of the
// chart (orders drawn on the revenue axis read as pounds); two of one kind
// both chart, up to the bar chart's two.
TEST(ChatBlocks, AChartTakesTheMeasuresOfTheFirstOnesKind) {
  auto rules = app::testing::native_rules();
  const DashFormat f(rules, "en", "Africa/Cairo");
  const TaliraText text = [](const std::string& k, const Json&) { return k; };
  const auto view = [&](const char* viz, const char* kinds) {
    std::string cols = R"({"key":"day","label":"Day","kind":"date"})";
    std::string row = R"("day":"2026-12-26")";
    for (int i = 0; kinds[i] != 0; ++i) {
      const std::string kind = kinds[i] == 'm' ? "money" : "count";
      cols += R"(,{"key":"k)" + std::to_string(i) + R"(","label":"K)" + std::to_string(i) + R"(","kind":")" + kind + "\"}";
      row += R"(,"k)" + std::to_string(i) + R"(":)" + std::to_string(100 * (i + 1));
    }
    const std::string block = R"({"columns":[)" + cols + R"(],"rows":[{)" + row + R"(}],"row_count":1,"truncated":false,)"
                              R"("grain":"daily","viz":")" + viz + R"(","scope":{"all_branches":true,"branches":[],"label":"All"},"spec":{"dataset":"sales"}})";
    QStringList labels;
    for (const auto& s : talira_block_view(api::ResultBlock::from_json(json::parse(block).value()), false, f, text)
                             .value("series").toList())
      labels << s.toMap().value("label").toString();
    return labels.join(",").toStdString();
  };
  struct Case {
    const char* viz;
    const char* kinds;
    const char* charted;
  };
  for (const Case& c : {Case{"bar", "mc", "K0"}, Case{"bar", "mmm", "K0,K1"}, Case{"bar", "cmc", "K0,K2"},
                        Case{"line", "mcm", "K0,K2"}, Case{"area", "cc", "K0,K1"}, Case{"pie", "cm", "K0"}})
    EXPECT_EQ(view(c.viz, c.kinds), c.charted) << c.viz << " " << c.kinds;
}

// The area chart's x axis: steps, which labels show and which row a pointer picks.
TEST(ChatAreaChart, StepsLabelThinningAndThePick) {
  for (const auto& [labels, steps] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {3, 2}, {31, 30}})
    EXPECT_EQ(talira_area_steps(labels), steps) << labels;
  struct Case {
    int labels;
    double widest;
    int every;
    std::vector<int> shown;
  };
  // 448 available: 396 for the plot. 31 labels 40 wide: ⌈64 ÷ 13.2⌉ = 5, the
  // last one a multiple; 32 labels: ⌈64 ÷ 12.77⌉ = 6, the last one left out.
  for (const Case& c : {Case{31, 40, 5, {0, 5, 10, 15, 20, 25, 30}}, Case{32, 40, 6, {0, 6, 12, 18, 24, 30}},
                        Case{4, 40, 1, {0, 1, 2, 3}}, Case{1, 40, 1, {0}}}) {
    const TaliraAreaLayout l = talira_area_layout(QSizeF(456, 240), c.labels, c.widest);
    EXPECT_EQ(l.every, c.every) << c.labels;
    EXPECT_EQ(l.shownLabels, c.shown) << c.labels;
    EXPECT_DOUBLE_EQ(l.plot.left(), 52);
    EXPECT_DOUBLE_EQ(l.plot.right(), 448);
    EXPECT_DOUBLE_EQ(l.plot.bottom(), 240 - 28);
  }
  // Five rows 99 apart: within 10 px of a point picks it, further picks nothing.
  const TaliraAreaLayout l = talira_area_layout(QSizeF(456, 240), 5, 20);
  EXPECT_EQ(talira_area_pick(l, 5, 52 + 99 + 10), 1);
  EXPECT_EQ(talira_area_pick(l, 5, 52 + 99 - 9.5), 1);
  EXPECT_EQ(talira_area_pick(l, 5, 52 + 99 + 11), std::nullopt);
  EXPECT_EQ(talira_area_pick(l, 5, 45), 0);
  EXPECT_EQ(talira_area_pick(l, 5, 30), std::nullopt);
  EXPECT_EQ(talira_area_pick(l, 0, 52), std::nullopt);
  // One label: the single point at the axis' start.
  EXPECT_DOUBLE_EQ(talira_area_layout(QSizeF(456, 240), 1, 20).xOf(0), 52);
}

// Painted: straight segments, a gap at a missing value, and a fill fading
// from 0.28 under the line to 0.02 at the bottom.
TEST(ChatAreaChart, StraightLinesGapsAndTheFadingFill) {
  TaliraAreaSpec spec;
  spec.labels = {"a", "b", "c", "d", "e"};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  spec.series = {{100, 100, 0, nan, 50}};
  spec.colors = {QColor(0, 0, 255)};
  spec.max = 100;
  spec.ticks = {"0", "25", "50", "75", "100"};
  spec.gridColor = QColor(200, 0, 0);
  spec.labelColor = QColor(0, 0, 0);
  QImage image(456, 240, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint_talira_area(painter, spec, QSizeF(456, 240));
  painter.end();
  const TaliraAreaLayout l = talira_area_layout(QSizeF(456, 240), 5, 0);
  const auto alpha = [&](double x, double y) { return qAlpha(image.pixel(static_cast<int>(x), static_cast<int>(y))); };
  const auto blue = [&](double x, double y) { return qBlue(image.pixel(static_cast<int>(x), static_cast<int>(y))); };
  // Between b (100) and c (0) the line is straight: halfway it stands at 50.
  const double mid = (l.xOf(1) + l.xOf(2)) / 2;
  EXPECT_GT(alpha(mid, l.yOf(50, 0, 100)), 200);
  // The fill: strong near the top of the plot, faint near its bottom.
  const double under = (l.xOf(0) + l.xOf(1)) / 2;
  EXPECT_NEAR(alpha(under, l.plot.top() + 4), 0.28 * 255, 8);
  EXPECT_NEAR(alpha(under, l.plot.bottom() - 2), 0.02 * 255 + 1, 4);
  EXPECT_GT(blue(under, l.plot.top() + 4), 0);
  // Nothing drawn between c and e around d's missing value, above the grid.
  EXPECT_EQ(alpha(l.xOf(3), l.yOf(30, 0, 100)), 0);
  EXPECT_EQ(alpha(l.xOf(3), l.yOf(60, 0, 100)), 0);
  // The grid is dashed: along a grid line some pixels are lit and some not.
  const int gy = static_cast<int>(std::round(l.yOf(75, 0, 100)));
  int lit = 0;
  for (int x = 200; x < 212; ++x) lit += qRed(image.pixel(x, gy)) > 100 && qAlpha(image.pixel(x, gy)) > 200 ? 1 : 0;
  EXPECT_GE(lit, 4);
  EXPECT_LE(lit, 8);
}

// The chat over the demo server, with the stream answered by the test.
struct ChatWorld {
  ReportsWorld w;
  std::vector<StreamController<std::string>> streams;
  std::vector<Json> asked;
  int deletes = 0;
  std::vector<std::string> renamed, titles;
  size_t lists = 0;
  ChatWorld() {
    w.server->on_stream("POST", "/ai/chat/stream", [this](mock::MockRequest& r) {
      asked.push_back(r.json());
      streams.emplace_back();
      return streams.back().stream();
    });
    w.server->on("GET", "/ai/conversations", [this](mock::MockRequest&) {
      ++lists;
      return mock::MockResponse::ok(json::parse(
          R"({"conversations":[{"id":"c1","title":"Sales","turn_count":1,"compacted":false,"created_at":"2026-10-01T10:00:00Z"}]})").value());
    });
    w.server->on("DELETE", "/ai/conversations/{id}", [this](mock::MockRequest&) {
      ++deletes;
      return mock::MockResponse::empty();
    });
    w.server->on("PATCH", "/ai/conversations/{id}", [this](mock::MockRequest& r) {
      renamed.push_back(r.param("id"));
      if (const Json* t = r.json().find("title"); t && t->is_string()) titles.push_back(t->text());
      return mock::MockResponse::empty();
    });
  }
  void send(const std::string& text) {
    streams.back().add(text);
    w.clock.run_pending();
  }
};

TEST(TaliraChat, EveryFrameKindChangesOnlyItsExchange) {
  ChatWorld c;
  TaliraModel m;
  m.attach(c.w.container);
  c.w.clock.run_pending();
  m.ask("  how are the branches doing?  ");
  ASSERT_EQ(c.asked.size(), 1u);
  EXPECT_EQ(c.asked[0].find("question")->text(), "how are the branches doing?");
  EXPECT_EQ(c.asked[0].find("conversation_id"), nullptr);
  EXPECT_TRUE(m.chatBusy());
  m.ask("a second question while one runs");
  EXPECT_EQ(m.transcript().size(), 1u);
  c.send(R"({"event":"started","conversation_id":null})");
  c.send(R"({"event":"thinking","step":1})");
  EXPECT_EQ(m.transcript()[0].step, 1);
  c.send(R"({"event":"querying","dataset":"sales","title":"Revenue by branch"})");
  EXPECT_EQ(m.transcript()[0].querying, "Revenue by branch");
  c.send(result_frame());
  EXPECT_EQ(m.transcript()[0].results.size(), 1u);
  EXPECT_FALSE(m.transcript()[0].querying.has_value());
  c.send(R"({"event":"celebrate"})");  // unknown: ignored
  c.send(answer_frame("c-new"));
  const TaliraExchange& e = m.transcript()[0];
  EXPECT_FALSE(e.pending);
  EXPECT_EQ(e.kind, "answer");
  EXPECT_EQ(e.answer, "Maadi leads.");
  EXPECT_EQ(e.results.size(), 1u);
  EXPECT_FALSE(m.chatBusy());
  EXPECT_EQ(m.activeId(), "c-new");
  // A frame after the answer changes nothing.
  c.send(R"({"event":"error","message":"late"})");
  EXPECT_FALSE(m.transcript()[0].error.has_value());
  const QVariantMap view = m.exchanges().at(0).toMap();
  EXPECT_EQ(view.value("blocks").toList().size(), 1);
  EXPECT_EQ(view.value("blocks").toList()[0].toMap().value("viz").toString(), "bar");
}

TEST(TaliraChat, AStreamWithoutItsAnswerEndsFailedNeverPending) {
  struct Case {
    const char* name;
    std::function<void(ChatWorld&)> end;
    bool asks_again;
  };
  for (const Case& k : {Case{"closed after started",
                             [](ChatWorld& c) {
                               c.send(R"({"event":"started","conversation_id":"c1"})");
                               c.streams.back().close();
                               c.w.clock.run_pending();
                             },
                             true},
                        Case{"broken mid-frame",
                             [](ChatWorld& c) {
                               c.send(R"({"event":"thinking")");
                               c.streams.back().add_error(std::make_exception_ptr(ApiException(0, std::nullopt, "offline")));
                               c.w.clock.run_pending();
                             },
                             true},
                        Case{"an error frame, then blocks",
                             [](ChatWorld& c) {
                               c.send(R"({"event":"error","message":"Too busy"})");
                               c.send(result_frame());
                               c.streams.back().close();
                               c.w.clock.run_pending();
                             },
                             true}}) {
    ChatWorld c;
    TaliraModel m;
    m.attach(c.w.container);
    c.w.clock.run_pending();
    m.ask("sales today");
    k.end(c);
    ASSERT_EQ(m.transcript().size(), 1u) << k.name;
    const TaliraExchange& e = m.transcript()[0];
    EXPECT_FALSE(e.pending) << k.name;
    EXPECT_TRUE(e.error.has_value()) << k.name;
    EXPECT_FALSE(m.chatBusy()) << k.name;
    // Retrying asks again and adds a new exchange; the failed one stays.
    m.ask(QString::fromStdString(e.question));
    EXPECT_EQ(m.transcript().size(), 2u) << k.name;
  }
}

// Deleting the conversation on screen, once the service has deleted it,
// starts a new one and so stops its running answer: the open conversation, or
// a first question's whose id came with its first frame. A refused delete
// changes nothing but a toast: the answer goes on.
TEST(TaliraChat, DeletingTheOpenConversationCancelsItsRunningAnswer) {
  struct Case {
    const char* name;
    bool opened_before;  // else the conversation is the first question's
    bool refused;
  };
  for (const Case& k : {Case{"the open conversation", true, false},
                        Case{"a new conversation named by its first frame", false, false},
                        Case{"a refused delete", true, true}}) {
    ChatWorld c;
    if (k.refused) {
      c.w.server->on("DELETE", "/ai/conversations/{id}", [&c](mock::MockRequest&) {
        ++c.deletes;
        return mock::MockResponse::error(409, "Conflict: busy");
      });
    }
    TaliraModel m;
    m.attach(c.w.container);
    c.w.clock.run_pending();
    if (k.opened_before) {
      m.ask("first");
      c.send(answer_frame("c1"));
      EXPECT_EQ(m.activeId(), "c1") << k.name;
    }
    m.ask("second");
    c.send(R"({"event":"started","conversation_id":"c1"})");
    c.send(R"({"event":"thinking","step":1})");
    m.remove("c1");
    c.w.clock.run_pending();
    EXPECT_EQ(c.deletes, 1) << k.name;
    if (k.refused) {
      EXPECT_FALSE(c.streams.back().is_cancelled()) << k.name;
      EXPECT_TRUE(m.chatBusy()) << k.name;
      EXPECT_FALSE(m.transcript().empty()) << k.name;
      EXPECT_EQ(m.activeId(), "c1") << k.name;
      c.send(answer_frame("c1"));
      EXPECT_FALSE(m.transcript().back().pending) << k.name;
      EXPECT_FALSE(m.chatBusy()) << k.name;
      continue;
    }
    EXPECT_TRUE(c.streams.back().is_cancelled()) << k.name;
    EXPECT_FALSE(m.chatBusy()) << k.name;
    EXPECT_TRUE(m.transcript().empty()) << k.name;
    EXPECT_EQ(m.activeId(), "") << k.name;
    // A frame that still comes lands nowhere.
    c.streams.back().add(answer_frame("c1"));
    c.w.clock.run_pending();
    EXPECT_TRUE(m.transcript().empty()) << k.name;
    EXPECT_EQ(m.activeId(), "") << k.name;
  }
}

// A rename gives the conversation its new title and lets the answer that is
// streaming in it finish, whether the conversation was opened before or its
// id arrived with the answer's first frame; the new title shows once the list
// comes back. Deleting it is what stops a running answer.
TEST(TaliraChat, RenamingTheConversationOfARunningAnswerLetsItFinish) {
  struct Case {
    const char* name;
    bool in_open_conversation;
    std::string renamed;
  };
  for (const Case& k : {Case{"the open conversation", true, "c1"},
                        Case{"a new conversation named by its first frame", false, "c-new"},
                        Case{"another conversation", true, "c9"}}) {
    ChatWorld c;
    TaliraModel m;
    m.attach(c.w.container);
    c.w.clock.run_pending();
    if (k.in_open_conversation) {
      m.ask("first");
      c.send(answer_frame("c1"));
    }
    const size_t at = m.transcript().size();
    m.ask("second");
    c.send(k.in_open_conversation ? R"({"event":"started","conversation_id":"c1"})"
                                  : R"({"event":"started","conversation_id":"c-new"})");
    c.send(R"({"event":"thinking","step":1})");
    const size_t lists = c.lists;
    m.rename(QString::fromStdString(k.renamed), QStringLiteral("  Renamed  "));
    c.w.clock.run_pending();
    EXPECT_EQ(c.renamed, std::vector<std::string>{k.renamed}) << k.name;
    EXPECT_EQ(c.titles, std::vector<std::string>{"Renamed"}) << k.name << ": sent trimmed";
    EXPECT_GT(c.lists, lists) << k.name << ": the list is read again for the new title";
    EXPECT_FALSE(c.streams.back().is_cancelled()) << k.name;
    EXPECT_TRUE(m.chatBusy()) << k.name;
    EXPECT_TRUE(m.transcript().at(at).pending) << k.name;
    // The answer still arrives and completes the exchange.
    c.send(result_frame());
    c.send(answer_frame(k.in_open_conversation ? "c1" : "c-new"));
    const TaliraExchange& e = m.transcript().at(at);
    EXPECT_FALSE(e.pending) << k.name;
    EXPECT_FALSE(e.error.has_value()) << k.name;
    EXPECT_EQ(e.answer, "Maadi leads.") << k.name;
    EXPECT_EQ(e.results.size(), 1u) << k.name;
    EXPECT_FALSE(m.chatBusy()) << k.name;
    EXPECT_EQ(m.activeId().toStdString(), k.in_open_conversation ? "c1" : "c-new") << k.name;
  }
}

TEST(TaliraChat, ThePageRefreshReloadsTheListAndTheOpenConversation) {
  ReportsWorld w;
  TaliraModel m;
  m.attach(w.container);
  w.clock.run_pending();
  const std::string id = mock::mock_uuid("talira:conversation:top-products");
  m.open(QString::fromStdString(id));
  w.clock.run_pending();
  const auto count = [&w](const std::string& path) {
    return std::count_if(w.transport->sent.begin(), w.transport->sent.end(), [&](const ApiRequest& r) { return r.path == path; });
  };
  const auto lists = count("/ai/conversations"), reads = count("/ai/conversations/" + id);
  w.container->read(queryCacheProvider)->refetch_active();
  w.clock.run_pending();
  EXPECT_EQ(count("/ai/conversations"), lists + 1);
  EXPECT_EQ(count("/ai/conversations/" + id), reads + 1);
  EXPECT_EQ(m.transcript().size(), 2u);
}

// A language switch rewrites the conversation list at once (each line's
// count of questions and its date), as it does the rest of the page.
TEST(TaliraChat, TheConversationListFollowsTheLanguage) {
  ReportsWorld w;
  TaliraModel m;
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_FALSE(m.conversations().isEmpty());
  const QString english = m.conversations().first().toMap()["line"].toString();
  int told = 0;
  QObject::connect(&m, &TaliraModel::listChanged, [&told] { ++told; });
  w.container->notifier(localeProvider).set("ar");
  w.clock.run_pending();
  EXPECT_GT(told, 0);
  const QString arabic = m.conversations().first().toMap()["line"].toString();
  EXPECT_NE(arabic, english);
  EXPECT_TRUE(arabic.contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"))) << arabic.toStdString();
}

// A list that was never read says why in the rail (an empty rail would read
// as no conversations yet), and its retry reads it; once read, a later
// failure keeps the list and is told in a toast.
TEST(TaliraChat, AListNeverReadSaysSoAndAListReadBeforeStays) {
  class Toasts final : public NoticeSink {
   public:
    void notice(NoticeKind kind, const QString&) override { errors += kind == NoticeKind::Error ? 1 : 0; }
    int errors = 0;
  };
  ReportsWorld w;
  auto toasts = std::make_shared<Toasts>();
  w.container->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(toasts));
  w.server->fail_reads({"/ai/conversations"});
  TaliraModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_FALSE(m.loadingList());
  EXPECT_FALSE(m.listError().isEmpty());
  EXPECT_TRUE(m.conversations().isEmpty());
  EXPECT_EQ(toasts->errors, 0);  // said once, in the rail

  w.server->fail_reads({});
  m.refreshList();
  w.clock.run_pending();
  EXPECT_FALSE(m.listReading());
  EXPECT_TRUE(m.listError().isEmpty());
  const qsizetype listed = m.conversations().size();
  EXPECT_GT(listed, 0);

  w.server->fail_reads({"/ai/conversations"});
  m.refreshList();
  w.clock.run_pending();
  EXPECT_TRUE(m.listError().isEmpty());
  EXPECT_EQ(m.conversations().size(), listed);
  EXPECT_EQ(toasts->errors, 1);
}

class TaliraView : public app::testing::PageView {
 public:
  explicit TaliraView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width = 1440, int height = 1000) {
    // Mirrored overlays as the program's root has them: the sheet and dialogs open there.
    return PageView::load(surface("import Palvo.Reports\nimport Palvo.Kit", "TaliraPage { anchors.fill: parent } DashOverlayMirroring {}"),
                          width, height, 8);
  }
  TaliraModel* chat() { return find("taliraPage")->property("model").value<TaliraModel*>(); }
};

QString talira_shot(const char* what, bool dark, const char* lang) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  return dir + QStringLiteral("/talira-%1-%2-%3.png").arg(what, dark ? "dark" : "light", lang);
}

// With a real pointer: a press on a conversation lights it and no other, and
// its "more" button (shown as the pointer comes over the row) opens the
// rename and delete menu beside itself.
TEST(TaliraPage, APressOpensAConversationAndItsMenuButtonOpensTheMenu) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ReportsWorld w(lang);
    TaliraView view(w);
    ASSERT_TRUE(view.load());
    view.pump(8);
    QQuickWindow* win = view.harness.window();
    const auto centre = [](QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); };
    const auto row = [&](const std::string& key) {
      return view.find(QString::fromStdString("conversation-" + mock::mock_uuid("talira:conversation:" + key)));
    };
    for (const char* key : {"peak-ar", "daily-revenue"}) {
      QQuickItem* r = row(key);
      ASSERT_TRUE(r) << key;
      (void)win->grabWindow();
      QTest::mouseMove(win, centre(r));
      QTest::mouseClick(win, Qt::LeftButton, {}, centre(r));
      view.pump(8);
      EXPECT_EQ(view.chat()->activeId().toStdString(), mock::mock_uuid(std::string("talira:conversation:") + key));
      EXPECT_TRUE(row(key)->property("active").toBool()) << key;
    }
    EXPECT_FALSE(row("peak-ar")->property("active").toBool()) << "the one opened before is no longer lit";
    // The open conversation in the selection tint the kit's selected rows have; the one before, none.
    const auto fill = [&](const char* key) { return palvo::testing::find_item(row(key), QStringLiteral("conversationFill")); };
    ASSERT_TRUE(fill("daily-revenue") && fill("peak-ar"));
    EXPECT_EQ(fill("daily-revenue")->property("color").value<QColor>(), view.theme()->property("primaryShade2").value<QColor>());
    EXPECT_EQ(fill("daily-revenue")->opacity(), 1.0);
    EXPECT_EQ(fill("peak-ar")->opacity(), 0.0);
    QQuickItem* more = palvo::testing::find_item(row("peak-ar"), QStringLiteral("conversationMenu"));
    ASSERT_TRUE(more);
    QTest::mouseMove(win, centre(row("peak-ar")));
    view.pump(2);
    QTest::mouseMove(win, centre(more));
    QTest::mouseClick(win, Qt::LeftButton, {}, centre(more));
    view.pump(4);
    QObject* menu = more->findChild<QObject*>();
    for (QObject* o : more->children())
      if (QByteArray(o->metaObject()->className()).startsWith("DashMenu")) menu = o;
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("visible").toBool());
    const double y = menu->property("y").toDouble();
    const QPointF at = more->mapToScene(QPointF(0, 0));
    EXPECT_LT(std::min(std::abs(y - (at.y() + more->height())), std::abs(y + menu->property("height").toDouble() - at.y())), 16)
        << "beside its button";
    EXPECT_GT(menu->property("height").toDouble(), 40);
    view.harness.save_png(talira_shot("conversation-menu", false, lang));
    QTest::keyClick(win, Qt::Key_Escape);
    view.pump(4);
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

// Docked (1280 wide and more) a conversation's "More actions" button is
// drawn only while its row is hovered, but a screen reader browsing the list
// finds it on every row, named for its conversation.
TEST(TaliraPage, EveryRowsMoreActionsStaysInTheAccessibilityTreeWhileUndrawn) {
  for (const int width : {1280, 1440}) {
    SCOPED_TRACE(width);
    ReportsWorld w;
    TaliraView view(w);
    ASSERT_TRUE(view.load(width, 900));
    view.pump(8);
    QQuickItem* r = view.find(QString::fromStdString("conversation-" + mock::mock_uuid("talira:conversation:peak-ar")));
    ASSERT_TRUE(r);
    QQuickItem* more = palvo::testing::find_item(r, QStringLiteral("conversationMenu"));
    ASSERT_TRUE(more);
    double drawn = 1;
    for (QQuickItem* p = more; p != nullptr; p = p->parentItem()) drawn *= p->opacity();
    EXPECT_EQ(drawn, 0.0);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(more);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->state().invisible);
    EXPECT_EQ(read->role(), QAccessible::Button);
    // Reached from the row, as a reader walks the list, and named with its conversation's title.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(r);
    ASSERT_TRUE(row);
    const QString title = row->text(QAccessible::Name).section(QStringLiteral(", "), 0, 0);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(read->text(QAccessible::Name).contains(title)) << read->text(QAccessible::Name).toStdString();
    std::function<bool(QAccessibleInterface*)> holds = [&](QAccessibleInterface* in) {
      for (int i = 0; i < in->childCount(); ++i) {
        QAccessibleInterface* c = in->child(i);
        if (c && (c->object() == more || holds(c))) return true;
      }
      return false;
    };
    EXPECT_TRUE(holds(row));
  }
}

// A new answer is brought into view whole: the transcript ends at its end
// once the answer's chart has laid itself out; its sentence writes the day
// as every date reads and the chart's axis groups its figures.
TEST(TaliraPage, ANewAnswerIsBroughtIntoViewWhole) {
  ReportsWorld w;
  TaliraView view(w);
  ASSERT_TRUE(view.load(1280, 640));
  TaliraModel* chat = view.chat();
  ASSERT_TRUE(chat);
  for (const char* q : {"compare the branches", "Show the daily revenue trend"}) {
    chat->ask(QString::fromLatin1(q));
    view.pump(8);
  }
  QQuickItem* transcript = view.find("talira-transcript");
  ASSERT_TRUE(transcript);
  const double end = transcript->property("contentHeight").toDouble() - transcript->height();
  ASSERT_GT(end, 0) << "two answers do not fit: the transcript scrolls";
  EXPECT_NEAR(transcript->property("contentY").toDouble(), end, 1);
  const QString sentence = QString::fromStdString(chat->transcript().back().answer.value_or(""));
  EXPECT_FALSE(sentence.contains(QRegularExpression("\\d{4}-\\d{2}-\\d{2}"))) << sentence.toStdString();
}

TEST(TaliraPage, AskStreamOpenAndScreenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      TaliraView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(8);
      TaliraModel* chat = view.chat();
      ASSERT_TRUE(chat);
      EXPECT_FALSE(chat->loadingList());
      EXPECT_EQ(chat->summaries().size(), 5u);
      view.harness.save_png(talira_shot("welcome", dark, lang));
      // The demo answers a sales question with its chart, kept in a new conversation.
      chat->ask(std::string(lang) == "ar" ? QStringLiteral("قارن بين الفروع") : QStringLiteral("compare the branches"));
      view.pump(8);
      ASSERT_EQ(chat->transcript().size(), 1u);
      EXPECT_FALSE(chat->transcript()[0].pending);
      EXPECT_EQ(chat->transcript()[0].results.size(), 1u);
      EXPECT_FALSE(chat->activeId().isEmpty());
      EXPECT_TRUE(view.find("blockBars") && view.find("blockBars")->isVisible());
      view.harness.save_png(talira_shot("answered", dark, lang));
      // Selecting a branch's bars shows its tooltip: the branch as the title and
      // the revenue as the result's own money text, kept inside the chart.
      QQuickItem* bars = view.find("blockBars");
      bars->setProperty("selected", 0);
      view.pump(4);
      QQuickItem* tip = view.find("barTip");
      ASSERT_TRUE(tip && tip->isVisible());
      EXPECT_EQ(view.find("barTipTitle")->property("text").toString(), bars->property("labels").toStringList().value(0));
      EXPECT_FALSE(view.find("barTipValue")->property("text").toString().isEmpty());
      EXPECT_GE(tip->x(), 0);
      EXPECT_LE(tip->x() + tip->width(), bars->width() + 0.5);
      EXPECT_LE(tip->width(), 240);
      view.harness.save_png(talira_shot("bartip", dark, lang));
      // To a screen reader the bars are a chart named by its block's title,
      // each branch a point read with its label and the value the tooltip shows.
      {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bars);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::Chart) << lang;
        // In plain words: the marks that keep the title in its direction are left out.
        EXPECT_EQ(read->text(QAccessible::Name), palvo::kit::plainWords(bars->property("block").toMap().value("title").toString()))
            << lang;
        EXPECT_FALSE(read->text(QAccessible::Name).isEmpty()) << lang;
        const QStringList labels = bars->property("labels").toStringList();
        const QString value = view.find("barTipValue")->property("text").toString();
        QStringList points;
        for (int i = 0; i < read->childCount(); ++i)
          if (QAccessibleInterface* point = read->child(i); point && point->role() == QAccessible::ListItem)
            points << point->text(QAccessible::Name);
        ASSERT_EQ(points.size(), labels.size()) << lang;
        EXPECT_TRUE(points.value(0).startsWith(labels.value(0))) << points.value(0).toStdString();
        EXPECT_TRUE(points.value(0).contains(palvo::kit::plainWords(value)))
            << points.value(0).toStdString() << " / " << value.toStdString();
      }
      // A mouse over the last category's bar picks it; over empty plot, none.
      {
        bars->setProperty("selected", -1);
        const int last = static_cast<int>(bars->property("labels").toStringList().size()) - 1;
        ASSERT_GE(last, 0);
        const double slot = bars->property("slot").toDouble();
        const double band = bars->property("axisBand").toDouble();
        const double plot = bars->property("plotLength").toDouble();
        QQuickWindow* win = view.harness.window();
        QTest::mouseMove(win, bars->mapToScene(QPointF(band + (last + 0.5) * slot, plot - 2)).toPoint());
        view.pump(2);
        EXPECT_EQ(bars->property("selected").toInt(), last) << lang;
        QTest::mouseMove(win, bars->mapToScene(QPointF(band + (last + 0.5) * slot, 2)).toPoint());
        view.pump(2);
        if (last > 0) EXPECT_EQ(bars->property("selected").toInt(), -1) << "far above a shorter bar: " << lang;
        QTest::mouseMove(win, QPoint(1, 1));
        view.pump(2);
        bars->setProperty("selected", -1);
      }
      // Revenue and orders answered: the bars chart the revenue alone (a count
      // read off the money axis would mislead), so no legend is needed.
      {
        QQuickItem* legend = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
          if (it->objectName() == QStringLiteral("blockLegend") && it->isVisible()) legend = it;
          for (const auto children = it->childItems(); QQuickItem* c : children) walk(c);
        };
        walk(view.find("taliraPage"));
        EXPECT_EQ(bars->property("series").toList().size(), 1) << lang;
        EXPECT_FALSE(legend) << lang;
      }
      bars->setProperty("selected", -1);
      // Stored conversations: the peak hours heat map and the daily trend.
      for (const auto& [key, shot] : std::vector<std::pair<std::string, const char*>>{{"peak-ar", "heatmap"}, {"daily-revenue", "area"}}) {
        const std::string id = mock::mock_uuid("talira:conversation:" + key);
        chat->open(QString::fromStdString(id));
        view.pump(8);
        ASSERT_FALSE(chat->transcript().empty()) << key;
        EXPECT_TRUE(chat->transcript()[0].stored);
        // The answer's sentence is read where it stands.
        {
          QQuickItem* answer = nullptr;
          std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            if (it->objectName() == QStringLiteral("taliraAnswer") && it->isVisible()) answer = it;
            for (const auto children = it->childItems(); QQuickItem* c : children) walk(c);
          };
          walk(view.find("taliraPage"));
          ASSERT_TRUE(answer) << key;
          QAccessibleInterface* read = QAccessible::queryAccessibleInterface(answer);
          ASSERT_TRUE(read);
          EXPECT_EQ(read->role(), QAccessible::StaticText) << key;
          EXPECT_EQ(read->text(QAccessible::Name), palvo::kit::plainWords(answer->property("text").toString())) << key;
        }
        view.harness.save_png(talira_shot(shot, dark, lang));
        if (key == "peak-ar") {
          // Every hour's column stands inside the map, the last one included.
          QQuickItem* heat = nullptr;
          std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            if (it->objectName() == QStringLiteral("blockHeatmap") && it->isVisible()) heat = it;
            for (const auto children = it->childItems(); QQuickItem* c : children) walk(c);
          };
          walk(view.find("taliraPage"));
          ASSERT_TRUE(heat);
          EXPECT_LE(heat->property("contentWidth").toReal(), heat->width() + 0.5) << lang << ": nothing cut at the end";
          // Each cell tells its keys and value when the pointer rests on it,
          // the same words a reader reads it by: the map is a list of its cells.
          int hinted = 0;
          const auto& result = chat->transcript()[0].results.at(0);
          ASSERT_FALSE(result.columns.empty());
          const QString measure = QString::fromStdString(result.columns.back().label);
          std::function<void(QQuickItem*)> hints = [&](QQuickItem* it) {
            if (it->property("message").isValid() && it->parentItem() &&
                it->parentItem()->property("modelData").isValid()) {
              ++hinted;
              EXPECT_TRUE(it->property("message").toString().contains(QStringLiteral(" · "))) << lang;
              // The value says what it counts, in the words the result names its measure by.
              EXPECT_TRUE(it->property("message").toString().contains(measure)) << it->property("message").toString().toStdString();
              QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(it->parentItem());
              ASSERT_TRUE(cell);
              EXPECT_EQ(cell->role(), QAccessible::ListItem) << lang;
              EXPECT_EQ(cell->text(QAccessible::Name), it->property("message").toString()) << lang;
              QAccessibleInterface* map = cell->parent();
              ASSERT_TRUE(map);
              EXPECT_EQ(map->role(), QAccessible::List) << lang;
            }
            for (const auto children = it->childItems(); QQuickItem* c : children) hints(c);
          };
          hints(heat);
          EXPECT_GT(hinted, 24) << lang;
          // Every key, the rows' included, is shown whole: the key column is as wide as its longest.
          int keys = 0;
          std::function<void(QQuickItem*)> texts = [&](QQuickItem* it) {
            if (it->inherits("QQuickText") && !it->property("text").toString().isEmpty()) {
              ++keys;
              EXPECT_GE(it->width() + 0.5, it->implicitWidth()) << lang << ": " << it->property("text").toString().toStdString();
            }
            for (const auto children = it->childItems(); QQuickItem* c : children) texts(c);
          };
          texts(heat);
          EXPECT_GT(keys, 2) << lang;
        }
        if (key == "daily-revenue") {
          // The trend's tooltip gives the day's revenue as the result's money text.
          // The shown trend among the transcript's delegates (walked as items:
          // a list's delegates are not the page's object children).
          QQuickItem* area = nullptr;
          std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            if (it->objectName() == QStringLiteral("blockArea") && it->isVisible()) area = it;
            for (const auto children = it->childItems(); QQuickItem* c : children) walk(c);
          };
          walk(view.find("taliraPage"));
          ASSERT_TRUE(area);
          area->setProperty("selected", area->property("labels").toStringList().size() - 2);
          view.pump(4);
          QQuickItem* areaTip = nullptr;
          for (const auto children = area->childItems(); QQuickItem* c : children)
            if (c->objectName() == QStringLiteral("areaTip")) areaTip = c;
          ASSERT_TRUE(areaTip && areaTip->isVisible());
          EXPECT_GE(areaTip->x(), 0);
          EXPECT_LE(areaTip->x() + areaTip->width(), area->width() + 0.5);
          EXPECT_LE(areaTip->width(), 240);
          view.harness.save_png(talira_shot("areatip", dark, lang));
          area->setProperty("selected", -1);
        }
      }
      // A table answer: the kit's table with its search, sorting and pages.
      chat->startNew();
      view.pump(4);
      chat->ask(std::string(lang) == "ar" ? QStringLiteral("كل الطلبات") : QStringLiteral("list orders"));
      view.pump(8);
      EXPECT_TRUE(view.find("blockDataTable") && view.find("blockDataTable")->isVisible());
      view.harness.save_png(talira_shot("table", dark, lang));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

TEST(TaliraPage, MidStreamAndNarrowWindow) {
  for (const char* lang : {"en", "ar"}) {
    ChatWorld c;
    if (std::string(lang) == "ar") c.w.container->notifier(localeProvider).set("ar");
    TaliraView view(c.w);
    ASSERT_TRUE(view.load(1100, 900));
    EXPECT_TRUE(view.find("taliraShowConversations")->isVisible());
    TaliraModel* chat = view.chat();
    chat->ask("how are the branches doing?");
    c.send(R"({"event":"started"})");
    c.send(R"({"event":"thinking","step":1})");
    c.send(result_frame());
    c.send(R"({"event":"querying","dataset":"sales","title":"Orders"})");
    view.pump(4);
    EXPECT_TRUE(view.find("taliraWorking")->isVisible());
    // The working line is read where it stands (and said as it changes).
    QAccessibleInterface* working = QAccessible::queryAccessibleInterface(view.find("taliraWorkingText"));
    ASSERT_TRUE(working);
    EXPECT_EQ(working->role(), QAccessible::StaticText);
    EXPECT_FALSE(working->text(QAccessible::Name).isEmpty());
    // The working line and the disclaimer read in the muted colour.
    const QColor muted = view.theme()->property("textMuted").value<QColor>();
    EXPECT_EQ(view.find("taliraWorkingText")->property("color").value<QColor>(), muted);
    EXPECT_EQ(view.find("taliraDisclaimer")->property("color").value<QColor>(), muted);
    view.harness.save_png(talira_shot("midstream", false, lang));
    c.streams.back().close();
    view.pump(4);
    EXPECT_TRUE(view.find("taliraFailure")->isVisible());
    view.harness.save_png(talira_shot("failed", false, lang));
  }
}

// In the composer Enter sends the question and types no line break;
// Shift+Enter adds a line; Enter on a blank composer sends nothing.
TEST(TaliraPage, EnterSendsAndShiftEnterAddsALine) {
  ChatWorld c;
  TaliraView view(c.w);
  ASSERT_TRUE(view.load(1440, 900));
  TaliraModel* chat = view.chat();
  QQuickItem* field = view.find("taliraInput")->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(field);
  field->forceActiveFocus();
  QQuickWindow* w = view.harness.window();
  const auto type = [w](const char* text) {
    for (const char* ch = text; *ch; ++ch) QTest::keyClick(w, *ch);
  };
  QTest::keyClick(w, Qt::Key_Return);
  view.pump(2);
  EXPECT_TRUE(c.asked.empty()) << "a blank composer sends nothing";
  type("Sales");
  QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);
  type("by branch");
  view.pump(2);
  EXPECT_EQ(view.find("taliraPage")->property("composerText").toString(), "Sales\nby branch");
  EXPECT_TRUE(c.asked.empty());
  QTest::keyClick(w, Qt::Key_Return);
  view.pump(2);
  ASSERT_EQ(c.asked.size(), 1u) << "Enter sends";
  EXPECT_EQ(c.asked[0].find("question")->text(), "Sales\nby branch");
  EXPECT_EQ(view.find("taliraPage")->property("composerText").toString(), "");
  EXPECT_TRUE(chat->chatBusy());
  // Emptied once sent, the composer refused nothing that was typed.
  EXPECT_FALSE(view.find("taliraInput")->property("refused").toBool()) << "the sent composer reads as refused";
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description).isEmpty());
}

// On a narrow window the conversations are a sheet from the start edge, 86 %
// of the window but at most 340 wide, sliding in from beyond that edge (at
// once under reduced motion); opening a conversation from it closes it.
TEST(TaliraPage, TheConversationSheetSlidesInFromTheStartEdge) {
  for (const bool reduced : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      const bool rtl = std::string(lang) == "ar";
      ReportsWorld w(lang);
      TaliraView view(w);
      ASSERT_TRUE(view.load(1100, 900));
      view.theme()->setReducedMotion(reduced);
      QObject* sheet = view.root->findChild<QObject*>(QStringLiteral("taliraRailSheet"));
      ASSERT_TRUE(sheet);
      EXPECT_DOUBLE_EQ(sheet->property("width").toDouble(), 340);
      const double rest = rtl ? 1100 - 340 : 0;
      QMetaObject::invokeMethod(sheet, "open");
      // It starts one panel width beyond the start edge and slides to rest.
      if (!reduced) {
        EXPECT_DOUBLE_EQ(sheet->property("slide").toDouble(), rtl ? 340 : -340) << lang;
      }
      view.pump(reduced ? 2 : 45);
      EXPECT_DOUBLE_EQ(sheet->property("x").toDouble(), rest) << lang;
      EXPECT_DOUBLE_EQ(sheet->property("slide").toDouble(), 0) << lang;
      EXPECT_TRUE(sheet->property("visible").toBool());
      if (!reduced) {
        view.harness.save_png(talira_shot("sheet", false, lang));
      }
      const std::string id = mock::mock_uuid("talira:conversation:top-products");
      QMetaObject::invokeMethod(view.find("taliraPage"), "openConversation", Q_ARG(QVariant, QString::fromStdString(id)));
      view.pump(45);
      EXPECT_FALSE(sheet->property("visible").toBool()) << lang;
      EXPECT_EQ(view.chat()->activeId().toStdString(), id);
      // Deleting the open conversation from the sheet closes the sheet once
      // the service has deleted it, with the transcript emptied.
      QMetaObject::invokeMethod(sheet, "open");
      view.pump(reduced ? 2 : 45);
      ASSERT_TRUE(sheet->property("visible").toBool()) << lang;
      QObject* confirm = view.root->findChild<QObject*>(QStringLiteral("taliraDeleteConfirm"));
      ASSERT_TRUE(confirm);
      confirm->setProperty("conversationId", QString::fromStdString(id));
      QMetaObject::invokeMethod(confirm, "answered", Q_ARG(bool, true));
      view.pump(45);
      EXPECT_FALSE(sheet->property("visible").toBool()) << lang;
      EXPECT_EQ(view.chat()->activeId().toStdString(), "") << lang;
      EXPECT_TRUE(view.chat()->transcript().empty()) << lang;
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// The rename dialog opens with the current title and saves only a title that
// is not blank once trimmed.
TEST(TaliraPage, TheRenameDialogSavesOnlyATitleThatIsNotBlank) {
  for (const char* lang : {"en", "ar"}) {
    ChatWorld c;
    if (std::string(lang) == "ar") c.w.container->notifier(localeProvider).set("ar");
    TaliraView view(c.w);
    ASSERT_TRUE(view.load(1440, 900));
    QObject* dialog = view.root->findChild<QObject*>(QStringLiteral("taliraRenameDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "ask", Q_ARG(QVariant, QStringLiteral("c1")), Q_ARG(QVariant, QStringLiteral("Sales")));
    view.pump(30);
    QQuickItem* save = palvo::testing::find_item(view.harness.window()->contentItem(), QStringLiteral("taliraRenameSave"));
    QQuickItem* input = palvo::testing::find_item(view.harness.window()->contentItem(), QStringLiteral("taliraRenameInput"));
    ASSERT_TRUE(save && input);
    EXPECT_EQ(input->property("value").toString(), QStringLiteral("Sales"));
    EXPECT_TRUE(save->isEnabled());
    view.harness.save_png(talira_shot("rename", false, lang));
    dialog->setProperty("edited", QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled());
    QMetaObject::invokeMethod(dialog, "save");
    view.pump(4);
    EXPECT_TRUE(c.renamed.empty());
    EXPECT_TRUE(dialog->property("visible").toBool());
    dialog->setProperty("edited", QStringLiteral("Branches"));
    QMetaObject::invokeMethod(dialog, "save");
    view.pump(30);
    EXPECT_EQ(c.renamed, std::vector<std::string>{"c1"});
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

TEST(TaliraTable, ABlocksRowsBecomeTheKitTablesRowsAndColumns) {
  QVariantList rows;
  for (int i = 0; i < 30; ++i) rows.push_back(QVariantList{QStringLiteral("Item %1").arg(i), QStringLiteral("%1").arg(i)});
  TaliraTableRows table;
  table.setBlock(QVariantMap{{"columns", QVariantList{QVariantMap{{"key", "name"}, {"label", "Name"}, {"numeric", false}},
                                                      QVariantMap{{"key", "qty"}, {"label", "Sold"}, {"numeric", true}}}},
                             {"rows", rows}});
  ASSERT_EQ(table.columns().size(), 2);
  EXPECT_EQ(table.columns()[1].toMap().value("id").toString(), "c1");
  EXPECT_TRUE(table.columns()[1].toMap().value("numeric").toBool());
  ASSERT_EQ(table.rows()->count(), 30);  // every row, paged by the table
  EXPECT_EQ(table.rows()->get(29).value("c0").toString(), "Item 29");
  // Another block replaces the rows.
  table.setBlock(QVariantMap{{"columns", QVariantList{}}, {"rows", QVariantList{}}});
  EXPECT_EQ(table.rows()->count(), 0);
}

}  // namespace
}  // namespace palvo::app::reports
