// The orders and tills pages offscreen over the demo: what they show, the
// void offered only with its capability, and pictures of each page and dialog
// in both themes and both languages.

#include "orders/orders_models.h"
#include "sell_harness.h"
#include "tills/tills_models.h"
#include "palvo/testing/app/reader_list.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QStringList>

#include <algorithm>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace palvo::app::sell {
namespace {

using testing::SellView;
using testing::SellWorld;
using testing::shots_dir;

QQuickItem* find_prefix(QQuickItem* item, const QString& prefix) {
  if (item->objectName().startsWith(prefix) && item->isVisible()) return item;
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (QQuickItem* hit = find_prefix(child, prefix)) return hit;
  }
  return nullptr;
}

// Shows a page (its root named "page") and hands back one of its parts by name.
QObject* part_of(SellView& view, const char* page, const char* part) {
  const std::string qml = std::string(page) + " { objectName: \"page\"; anchors.fill: parent }";
  if (!view.load(qml.c_str())) return nullptr;
  view.pump(12);
  QQuickItem* shown = view.find("page");
  return shown ? shown->findChild<QObject*>(part) : nullptr;
}

// A row's menu offers the void where its sheet does, on the orders the
// service lets the person void: the owner every completed order; a teller
// only their own sale of the last ten minutes, rung on a till still open (the
// service refuses them any other, "A teller can void only their own orders,
// within 10 minutes of the sale.").
TEST(SellPages, OrdersPageShowsTheListAndOffersTheVoid) {
  for (const auto persona : {mock::Persona::owner, mock::Persona::limited, mock::Persona::voider}) {
    SCOPED_TRACE(mock::persona_name(persona));
    SellWorld w(persona);
    if (persona == mock::Persona::voider) {
      // A sale of the teller's five minutes ago, on a till still open.
      const std::string zamalek = mock::SeedIds::zamalek();
      mock::Row* sale = nullptr;
      for (mock::Row& o : w.db->table("orders").rows())
        if (!sale && mock::text_of(o, "branch_id") == zamalek &&
            mock::text_of(o, "status") == std::optional<std::string>("completed"))
          sale = &o;
      ASSERT_TRUE(sale);
      mock::Row* till = w.db->table("tills").find(mock::text_of(*sale, "till_id").value_or(""));
      ASSERT_TRUE(till);
      mock::set_member(*sale, "teller_id", mock::persona_user_id(mock::Persona::voider));
      mock::set_member(*sale, "created_at",
                       iso_string(DateTime(std::chrono::milliseconds(w.clock.now_ms() - 5 * 60 * 1000))));
      mock::set_member(*till, "status", "open");
      w.branch(zamalek);
    }
    SellView view(w);
    ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
    ASSERT_TRUE(view.find("ordersTable"));
    view.pump(10);
    std::vector<QQuickItem*> buttons;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName().startsWith("order-actions-")) buttons.push_back(item);
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(view.root);
    ASSERT_FALSE(buttons.empty());
    if (buttons.size() > 6) buttons.resize(6);  // the newest orders
    auto* menu = view.root->findChild<QObject*>("orderRowMenu");
    ASSERT_TRUE(menu);
    int voids = 0, others = 0;
    for (QQuickItem* button : buttons) {
      const QVariantMap record = button->property("record").toMap();
      QMetaObject::invokeMethod(button, "clicked");
      view.pump();
      ASSERT_TRUE(menu->property("opened").toBool()) << button->objectName().toStdString();
      const QVariantList items = menu->property("items").toList();
      const bool done = record.value("status").toString() == "completed";
      bool may_void = persona == mock::Persona::owner ? done : record.value("canVoid").toBool();
      if (persona == mock::Persona::voider) {
        // The service's rule, read from the stored sale and its till.
        const mock::Row* sale = w.db->table("orders").find(record.value("id").toString().toStdString());
        ASSERT_TRUE(sale);
        const mock::Row* till = w.db->table("tills").find(mock::text_of(*sale, "till_id").value_or(""));
        const auto made = parse_iso_date_time(mock::text_of(*sale, "created_at").value_or(""));
        ASSERT_TRUE(made);
        const int64_t age_ms =
            w.clock.now_ms() - std::chrono::duration_cast<std::chrono::milliseconds>(made->time_since_epoch()).count();
        may_void = done && mock::text_of(*sale, "teller_id") == mock::persona_user_id(mock::Persona::voider) &&
                   age_ms <= 10 * 60 * 1000 && till && mock::text_of(*till, "status") == std::optional<std::string>("open");
        others += done && !may_void;
      }
      ASSERT_EQ(items.size(), may_void ? 2 : 1) << button->objectName().toStdString();
      EXPECT_EQ(items[0].toMap().value("action").toString(), "details");
      const std::string id = record.value("id").toString().toStdString();
      if (may_void) {
        EXPECT_EQ(items[1].toMap().value("action").toString(), "void");
        ++voids;
        // Intent on the void entry reads nothing ahead.
        QMetaObject::invokeMethod(menu, "intended", Q_ARG(int, 1));
        w.settle();
        EXPECT_EQ(w.container->find(orderDetailProvider, id), nullptr) << id;
      }
      // Intent on the details entry reads the order's sheet ahead.
      QMetaObject::invokeMethod(menu, "intended", Q_ARG(int, 0));
      w.settle();
      EXPECT_NE(w.container->find(orderDetailProvider, id), nullptr) << id;
      QMetaObject::invokeMethod(menu, "close");
      view.pump();
    }
    if (persona == mock::Persona::owner) EXPECT_GT(voids, 0);
    if (persona == mock::Persona::voider) {
      EXPECT_GT(voids, 0) << "the teller's own recent sale";
      EXPECT_GT(others, 0) << "a completed sale the teller may not void is listed";
    }
  }
}

// Each delivery channel's card says its share of the report's revenue and
// draws it as a bar out of the largest channel's revenue (at least 2 % of it),
// the bar named with its channel: the shares of the channels add up to the
// whole, and the largest fills its bar.
TEST(SellPages, EachDeliveryChannelSaysItsShareWithItsBar) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
  view.pump(10);
  auto* model = view.root->findChild<OrdersPageModel*>();
  ASSERT_TRUE(model);
  const QVariantMap delivery = model->property("delivery").toMap();
  const QVariantList channels = delivery.value("channels").toList();
  ASSERT_EQ(channels.size(), 2) << "the demo's period delivers in the mall and outside";
  double largest = 0;
  double channels_revenue = 0;
  for (const QVariant& c : channels) {
    largest = std::max(largest, c.toMap().value("revenue").toDouble());
    channels_revenue += c.toMap().value("revenue").toDouble();
  }
  ASSERT_GT(largest, 0);
  ASSERT_EQ(channels_revenue, delivery.value("revenue").toDouble()) << "the report's revenue is its channels'";
  double shares = 0;
  for (const QVariant& c : channels) {
    const QVariantMap channel = c.toMap();
    const QString id = channel.value("channel").toString();
    SCOPED_TRACE(id.toStdString());
    QQuickItem* share = view.find("ordersDeliveryShare-" + id);
    QQuickItem* bar = view.find("ordersDeliveryBar-" + id);
    ASSERT_TRUE(share && bar);
    QString text = share->property("text").toString();
    ASSERT_TRUE(text.endsWith(u'%')) << text.toStdString();
    text.chop(1);
    bool read = false;
    shares += text.toDouble(&read);
    EXPECT_TRUE(read) << text.toStdString();
    const double revenue = channel.value("revenue").toDouble();
    EXPECT_EQ(bar->property("max").toDouble(), largest);
    EXPECT_EQ(bar->property("value").toDouble(), std::max(revenue, 0.02 * largest));
    EXPECT_TRUE(bar->property("label").toString().contains(channel.value("label").toString()))
        << bar->property("label").toString().toStdString();
  }
  EXPECT_NEAR(shares, 100, 0.2);
}

// The delivery section is the period's report: the order-type filter leaves
// it shown, and it comes and goes with the branch (one without deliveries has
// none); the filter row keeps its place, so the pointer on it stays on it.
TEST(SellPages, TheFilterRowKeepsStillAsTheDeliverySectionComesAndGoes) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
  view.pump(10);
  auto* model = view.root->findChild<OrdersPageModel*>();
  ASSERT_TRUE(model);
  QQuickItem* section = view.find("ordersDelivery");
  QQuickItem* type = view.find("ordersType");
  ASSERT_TRUE(section && type);
  ASSERT_TRUE(section->isVisible()) << "the demo's period has deliveries";
  const auto at = [&] { return type->mapToItem(view.root, QPointF(0, 0)); };
  const QPointF shown = at();
  model->setType("dine_in");
  w.settle();
  view.pump(10);
  EXPECT_TRUE(section->isVisible());
  EXPECT_EQ(at(), shown);
  model->setType("");
  // A branch without delivery orders (all rung at the counter) has none.
  for (mock::Row& o : w.db->table("orders").rows())
    if (mock::text_of(o, "branch_id") == mock::SeedIds::maadi() &&
        mock::text_of(o, "order_type") == std::optional<std::string>("delivery"))
      mock::set_member(o, "order_type", mock::Json("takeaway"));
  w.branch(mock::SeedIds::maadi());
  view.pump(10);
  ASSERT_FALSE(section->isVisible());
  EXPECT_EQ(at(), shown);
  w.branch(mock::SeedIds::heliopolis());
  view.pump(10);
  ASSERT_TRUE(section->isVisible());
  EXPECT_EQ(at(), shown);
}

// With neither a branch nor an organisation the page reads nothing: the table
// says there are no orders, with its hint and mark, and the export waits.
TEST(SellPages, OrdersPageWithoutAScope) {
  SellWorld w;
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
  for (ScreenModel* m : view.root->findChildren<ScreenModel*>()) m->setOrgId(QString());
  view.pump(10);
  QQuickItem* table = view.find("ordersTable");
  QQuickItem* exporter = view.find("ordersExport");
  ASSERT_TRUE(table && exporter);
  EXPECT_TRUE(table->property("source").toList().isEmpty());
  EXPECT_EQ(table->property("emptyTitle").toString(), QStringLiteral("No orders"));
  EXPECT_EQ(table->property("emptyMessage").toString(), QStringLiteral("No order matches the period and filters."));
  EXPECT_EQ(table->property("emptyIcon").toString(), QStringLiteral("receipt"));
  EXPECT_FALSE(exporter->isEnabled());
}

// The export panel closes from the close button in its header, and each
// opening is a new panel: what the last one chose (a preset, its sheets, a
// typed name, the open sheets' box) is gone.
TEST(SellPages, TheExportClosesFromItsHeaderAndOpensAfresh) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  QObject* ex = part_of(view, "OrdersPage", "ordersExportSheet");
  ASSERT_TRUE(ex);
  auto* model = ex->findChild<OrdersExportModel*>();
  ASSERT_TRUE(model);
  ASSERT_TRUE(QMetaObject::invokeMethod(ex, "ask", Q_ARG(QVariant, QVariantMap{})));
  view.pump(20);
  ASSERT_TRUE(ex->property("opened").toBool());
  model->setPreset("custom");
  model->toggleGrain("payment");
  model->setFileName("mine");
  // Customize shows or hides the sheets: a reader hears which.
  QQuickItem* customize = find_prefix(ex->property("contentItem").value<QQuickItem*>(), "export-customize");
  ASSERT_TRUE(customize);
  EXPECT_EQ(app::testing::disclosure_state(customize).toStdString(), "collapsed");
  ex->setProperty("customizeOpen", true);
  view.pump(2);
  EXPECT_EQ(app::testing::disclosure_state(customize).toStdString(), "expanded");
  QQuickItem* x = find_prefix(ex->property("header").value<QQuickItem*>(), "dialogClose");
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->isEnabled());
  QMetaObject::invokeMethod(x, "clicked");
  view.pump(20);
  EXPECT_FALSE(ex->property("opened").toBool());
  ASSERT_TRUE(QMetaObject::invokeMethod(ex, "ask", Q_ARG(QVariant, QVariantMap{})));
  view.pump(20);
  EXPECT_EQ(model->preset(), QStringLiteral("accountant_daily"));
  EXPECT_TRUE(model->grainsLocked());
  QStringList ticked;
  for (const QVariant& g : model->grains()) {
    if (g.toMap().value("ticked").toBool()) ticked << g.toMap().value("id").toString();
  }
  EXPECT_EQ(ticked, QStringList{"order"});
  EXPECT_TRUE(model->fileName().isEmpty());
  EXPECT_FALSE(ex->property("customizeOpen").toBool());
}

// The export's summary of the filters stands each caption over its value on
// the reading side: in Arabic both start at the right of their cell, not the
// caption at the left, far from the value it names.
TEST(SellPages, TheExportsFilterSummaryMirrorsInArabic) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    SellView view(w);
    QObject* ex = part_of(view, "OrdersPage", "ordersExportSheet");
    ASSERT_TRUE(ex);
    ASSERT_TRUE(QMetaObject::invokeMethod(ex, "ask", Q_ARG(QVariant, QVariantMap{})));
    view.pump(20);
    auto* snapshot = ex->findChild<QQuickItem*>("export-snapshot");
    ASSERT_TRUE(snapshot);
    int pairs = 0;
    std::vector<QQuickItem*> cells;
    const std::function<void(QQuickItem*)> gather = [&](QQuickItem* item) {
      cells.push_back(item);
      for (QQuickItem* child : item->childItems()) gather(child);
    };
    gather(snapshot);
    for (QQuickItem* cell : cells) {
      const auto texts = cell->childItems();
      if (!cell->inherits("QQuickColumn") || texts.size() != 2 || !texts[0]->inherits("QQuickText") ||
          !texts[1]->inherits("QQuickText"))
        continue;
      // Where a text's words start on the reading side, in the page's terms.
      const bool arabic = std::string(lang) == "ar";
      const auto reading_start = [&](QQuickItem* t) {
        const qreal words = std::min(t->width(), t->property("contentWidth").toReal());
        const int align = t->property("effectiveHorizontalAlignment").toInt();
        const qreal left = align == Qt::AlignRight ? t->width() - words : align == Qt::AlignHCenter ? (t->width() - words) / 2 : 0;
        const qreal x = t->mapToItem(view.root, QPointF(left, 0)).x();
        return arabic ? x + words : x;
      };
      const qreal start = reading_start(texts[0]), value_start = reading_start(texts[1]);
      EXPECT_NEAR(start, value_start, 1.5) << texts[0]->property("text").toString().toStdString()
                                           << " does not stand over its value "
                                           << texts[1]->property("text").toString().toStdString();
      ++pairs;
    }
    EXPECT_GT(pairs, 0) << "the summary shows no caption over a value";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-export-summary-" + QString::fromUtf8(lang) + ".png"));
  }
}

// A till's report opened from the keyboard puts the keyboard where its ring
// shows: a reader hears where the keyboard stands, and a person who sees
// finds it there without pressing Tab first.
TEST(SellPages, TheTillReportShowsTheRingWhereTheKeyboardStands) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  QObject* d = part_of(view, "TillsPage", "tillReportPanel");
  ASSERT_TRUE(d);
  QQuickWindow* window = view.harness.window();
  QQuickItem* frame = d->property("background").value<QQuickItem*>()->parentItem();
  d->setProperty("tillId", QString::fromStdString(mock::TillIds::helio_morning()));
  // Opened from the keyboard (the first dialog of the window, as when a row's
  // Enter opens it), then from a pointer: the ring shows to a keyboard user only.
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "pointer");
    if (keyboard) QTest::keyClick(window, Qt::Key_Shift);
    else QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    QMetaObject::invokeMethod(d, "open");
    view.pump(20);
    ASSERT_TRUE(d->property("opened").toBool());
    QQuickItem* now = window->activeFocusItem();
    ASSERT_TRUE(now);
    EXPECT_TRUE(frame->isAncestorOf(now)) << "the keyboard is in the report";
    EXPECT_EQ(now->property("focusShown").toBool(), keyboard) << now->property("text").toString().toStdString();
    QMetaObject::invokeMethod(d, "close");
    view.pump(20);
  }
}

// The close-till dialog left by its header's close button leaves the till
// open; left by a close, the till is closed. Either way no report opens over
// the page, and with another till still open at the branch nothing warns.
TEST(SellPages, LeavingTheCloseTillDialogOpensNothingElse) {
  struct Case {
    bool submit;
    const char* status;
  };
  for (const Case& c : {Case{false, "open"}, Case{true, "closed"}}) {
    SellWorld w;
    w.branch(mock::SeedIds::heliopolis());
    SellView view(w);
    QObject* d = part_of(view, "TillsPage", "closeTillDialog");
    ASSERT_TRUE(d);
    QQuickItem* page = view.find("page");
    const std::string till = mock::TillIds::helio_morning();
    d->setProperty("tillId", QString::fromStdString(till));
    QMetaObject::invokeMethod(d, "open");
    view.pump(20);
    ASSERT_TRUE(d->property("opened").toBool());
    if (c.submit) {
      auto* form = d->findChild<CloseTillModel*>();
      ASSERT_TRUE(form);
      form->setCounted("1500");
      for (int i = 0; i < form->methods().size(); ++i) form->setMethodStatus(i, "checked");
      form->submit();
    } else {
      QQuickItem* x = find_prefix(d->property("header").value<QQuickItem*>(), "dialogClose");
      ASSERT_TRUE(x);
      QMetaObject::invokeMethod(x, "clicked");
    }
    view.pump(20);
    EXPECT_FALSE(d->property("opened").toBool()) << c.status;
    const mock::Row* row = w.db->table("tills").find(till);
    ASSERT_TRUE(row);
    EXPECT_EQ(mock::text_of(*row, "status"), std::optional<std::string>(c.status));
    EXPECT_FALSE(page->findChild<QObject*>("tillReportPanel")->property("opened").toBool()) << c.status;
    EXPECT_FALSE(page->findChild<QObject*>("lastTillWarning")->property("opened").toBool()) << c.status;
  }
}

// The figures, the tills open now and the open-till button are a branch's:
// the whole organisation shows none of them. The filters stand under the
// title, above everything the page lists.
TEST(SellPages, TillsPageFiguresBelongToABranch) {
  struct Case {
    std::optional<std::string> branch;
    bool shown;
  };
  for (const Case& c : {Case{mock::SeedIds::heliopolis(), true}, Case{std::nullopt, false}}) {
    SellWorld w;
    w.branch(c.branch);
    SellView view(w);
    ASSERT_TRUE(view.load("TillsPage { anchors.fill: parent }"));
    view.pump(12);
    QQuickItem* figures = view.find("tills-kpis");
    QQuickItem* open_now = view.find("open-now");
    QQuickItem* open_till = view.find("open-till");
    QQuickItem* filters = view.find("tills-filters");
    QQuickItem* table = view.find("tills-table");
    ASSERT_TRUE(figures && open_now && open_till && filters && table);
    EXPECT_EQ(figures->isVisible(), c.shown);
    EXPECT_EQ(open_now->isVisible(), c.shown);
    if (!c.shown) EXPECT_FALSE(open_till->isVisible());
    const auto top_of = [&](QQuickItem* item) { return item->mapToItem(view.root, QPointF(0, 0)).y(); };
    EXPECT_LT(top_of(filters) + filters->height(), top_of(c.shown ? figures : table));
  }
}

// The open bills' figures are read with the right to the tickets: one who
// lacks it (the one-branch cashier) has them left out of the branch's
// figures, which are not read, rather than shown refused.
TEST(SellPages, TillsFiguresLeaveOutTheBillsOfOneWhoMayNotReadThem) {
  struct Case {
    mock::Persona who;
    std::string branch;
    QStringList cards;
  };
  for (const Case& c : {Case{mock::Persona::owner, mock::SeedIds::heliopolis(), {"open", "bills", "old", "flagged"}},
                        Case{mock::Persona::limited, mock::SeedIds::maadi(), {"open", "flagged"}}}) {
    SCOPED_TRACE(mock::persona_name(c.who));
    SellWorld w(c.who);
    w.branch(c.branch);
    SellView view(w);
    ASSERT_TRUE(view.load("TillsPage { anchors.fill: parent }"));
    view.pump(12);
    QQuickItem* figures = view.find("tills-kpis");
    ASSERT_TRUE(figures && figures->isVisible());
    QObject* strip = nullptr;
    for (QObject* o : figures->findChildren<QObject*>())
      if (!strip && QByteArray(o->metaObject()->className()).startsWith("DashLedgerStrip")) strip = o;
    ASSERT_TRUE(strip);
    QStringList cards;
    for (const QVariant& card : strip->property("items").toList()) {
      cards << card.toMap().value("id").toString();
      EXPECT_FALSE(card.toMap().value("refused").toBool()) << card.toMap().value("id").toString().toStdString();
    }
    EXPECT_EQ(cards, c.cards);
  }
}

// Deleting a till asks the kit's question with the time it was opened.
TEST(SellPages, TheDeleteQuestionNamesTheOpeningTime) {
  SellWorld w;
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  QObject* confirm = part_of(view, "TillsPage", "tillConfirm");
  ASSERT_TRUE(confirm);
  confirm->setProperty("action", QStringLiteral("delete"));
  confirm->setProperty("when", QStringLiteral("8 Oct 2026, 07:55"));
  EXPECT_EQ(confirm->property("message").toString(), QStringLiteral("Delete 8 Oct 2026, 07:55?"));
}

// An order's number is never cut, also beside a delivery's channel badge,
// in either language.
TEST(SellPages, OrderNumbersStayWholeBesideTheirChannel) {
  for (const std::string lang : {"en", "ar"}) {
    SellWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    SellView view(w);
    ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
    view.pump(12);
    int refs = 0, badged = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      const QString name = item->objectName();
      if (name.startsWith("order-ref-")) {
        ++refs;
        EXPECT_FALSE(item->property("truncated").toBool()) << lang << " " << item->property("text").toString().toStdString();
      }
      if (name.startsWith("order-channel-")) {
        ++badged;
        const QRectF cell = item->parentItem()->parentItem()->mapRectToItem(view.root, item->parentItem()->parentItem()->boundingRect());
        const QRectF badge = item->mapRectToItem(view.root, item->boundingRect());
        EXPECT_TRUE(cell.contains(badge)) << lang << " " << name.toStdString();
      }
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(view.root);
    EXPECT_GT(refs, 0) << lang;
    EXPECT_GT(badged, 0) << lang << ": the morning's deliveries are listed";
  }
}

// In a window that leaves the columns their least widths, a teller's or a
// customer's name takes a second line rather than being cut.
TEST(SellPages, NamesTakeASecondLineRatherThanBeingCut) {
  for (const std::string lang : {"en", "ar"}) {
    SellWorld w(mock::Persona::owner, lang);
    // Customers with a name wider than the column.
    for (mock::Row& order : w.db->table("orders").rows())
      if (!mock::text_of(order, "customer_name").value_or("").empty())
        mock::set_member(order, "customer_name", Json("Nourhan Abdelaziz"));
    SellView view(w);
    ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }", 1000, 2400));
    if (lang == "ar") view.theme()->setMode(design::Theme::Mode::Dark);
    view.pump(12);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-narrow-" + QString::fromStdString(lang) + ".png"));
    int tellers = 0, customers = 0, wrapped_tellers = 0, wrapped_customers = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      const QString name = item->objectName();
      QQuickItem* words = nullptr;
      if (name.startsWith("order-teller-")) {
        ++tellers;
        words = item;
      } else if (name.startsWith("order-customer-")) {
        ++customers;
        for (const auto children = item->childItems(); QQuickItem* child : children)
          if (child->property("lineCount").isValid()) words = child;
      }
      if (words) {
        EXPECT_FALSE(words->property("truncated").toBool()) << lang << " " << words->property("text").toString().toStdString();
        if (words->property("lineCount").toInt() > 1) ++(words == item ? wrapped_tellers : wrapped_customers);
      }
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(view.root);
    EXPECT_GT(tellers, 0) << lang;
    EXPECT_GT(customers, 0) << lang;
    // Here some tellers' names and the customers' are wider than their column.
    EXPECT_GT(wrapped_tellers, 0) << lang;
    EXPECT_GT(wrapped_customers, 0) << lang;
  }
}

// A split payment shows each leg, its method and amount, as a piece of its own.
TEST(SellPages, ASplitPaymentShowsEachLeg) {
  for (const std::string lang : {"en", "ar"}) {
    SellWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::zamalek());
    SellView view(w);
    ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }", 1280, 2200));
    view.pump(12);
    QStringList legs;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName() == "order-payment-leg") legs << item->property("text").toString();
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(view.root);
    ASSERT_GE(legs.size(), 2) << lang << ": the morning's split sale";
    // The showcase sale took 300.00 in cash and the rest by card.
    const Translator& t = w.container->read(tProvider);
    const QString cash = QString::fromStdString(t.text("payments.cash", "") + " " +
                                                w.container->read(formatProvider).fmt_money(30000.0));
    const qsizetype at = legs.indexOf(cash);
    ASSERT_GE(at, 0) << lang << " " << legs.join(" | ").toStdString();
    ASSERT_LT(at + 1, legs.size());
    EXPECT_TRUE(legs[at + 1].startsWith(QString::fromStdString(t.text("payments.card", "")) + " ")) << lang;
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-split-light-" + QString::fromStdString(lang) + ".png"));
  }
}

// The items-sold card carries the exclusion control: its list loads when it
// opens, a tick counts on the trigger, clear empties it.
TEST(SellPages, ItemsSoldCardLeavesMenuItemsOut) {
  SellWorld w;
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
  view.pump(10);
  QQuickItem* trigger = find_prefix(view.root, "orders-exclude-trigger");
  ASSERT_TRUE(trigger);
  QQuickItem* count = find_prefix(trigger, "orders-exclude-count");
  EXPECT_EQ(count, nullptr) << "no count while nothing is left out";
  QMetaObject::invokeMethod(trigger, "clicked");
  view.pump(10);
  auto* model = view.root->findChild<OrdersPageModel*>();
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->excludeLoaded());
  const QVariantList choices = model->excludeChoices();
  ASSERT_FALSE(choices.isEmpty());
  QQuickItem* top = view.root->window()->contentItem();
  const QString first = choices[0].toMap().value("id").toString();
  QQuickItem* row = find_prefix(top, "orders-exclude-" + first);
  ASSERT_TRUE(row);
  // A screen reader meets the list as a panel named by what it does, each row a tick with its state.
  const auto reading = [](QQuickItem* item) { return QAccessible::queryAccessibleInterface(item); };
  QAccessibleInterface* panel = nullptr;
  for (QQuickItem* at = row; at && !panel; at = at->parentItem())
    if (QAccessibleInterface* r = reading(at); r && r->role() == QAccessible::Dialog) panel = r;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->text(QAccessible::Name).toStdString(), "Leave items out of the count");
  ASSERT_TRUE(reading(row));
  EXPECT_EQ(reading(row)->role(), QAccessible::CheckBox);
  EXPECT_FALSE(reading(row)->state().checked);
  QMetaObject::invokeMethod(row, "activated");
  view.pump(10);
  EXPECT_EQ(model->excluded(), QStringList{first});
  row = find_prefix(top, "orders-exclude-" + first);
  ASSERT_TRUE(row && reading(row));
  EXPECT_TRUE(reading(row)->state().checked) << "a ticked row reads as ticked";
  trigger = find_prefix(view.root, "orders-exclude-trigger");
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(find_prefix(trigger, "orders-exclude-count"));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-exclude-light-en.png"));
  QQuickItem* clear = find_prefix(top, "orders-exclude-clear");
  ASSERT_TRUE(clear);
  QMetaObject::invokeMethod(clear, "clicked");
  view.pump(10);
  EXPECT_TRUE(model->excluded().isEmpty());
}

// Right to left the list's heading stands at the panel's start, its right
// edge, as its rows' ticks do.
TEST(SellPages, TheLeftOutListReadsFromItsStartInArabic) {
  SellWorld w(mock::Persona::owner, "ar");
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { anchors.fill: parent }"));
  view.pump(10);
  QQuickItem* trigger = find_prefix(view.root, "orders-exclude-trigger");
  ASSERT_TRUE(trigger);
  QMetaObject::invokeMethod(trigger, "clicked");
  view.pump(10);
  QQuickItem* top = view.root->window()->contentItem();
  QQuickItem* heading = find_prefix(top, "orders-exclude-heading");
  QQuickItem* search = find_prefix(top, "orders-exclude-search");
  ASSERT_TRUE(heading && search);
  // Where its drawn text ends: the box's right edge when it aligns right, else its left edge and the text's width.
  const bool right = heading->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight;
  const qreal textRight = right ? heading->mapToScene(QPointF(heading->width(), 0)).x()
                                : heading->mapToScene(QPointF(0, 0)).x() + heading->property("contentWidth").toReal();
  const qreal searchRight = search->mapToScene(QPointF(search->width(), 0)).x();
  EXPECT_NEAR(textRight, searchRight, 8) << "the heading's text ends " << searchRight - textRight << " px short of the panel's start";
}

// Texts of the page in its visual tree, drawn or not.
void collect_texts(QQuickItem* item, QStringList& out) {
  if (!item->isVisible()) return;
  const QVariant text = item->property("text");
  if (text.isValid() && !text.toString().isEmpty()) out << text.toString();
  for (const auto children = item->childItems(); QQuickItem* child : children) collect_texts(child, out);
}

bool has_arabic(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// A language switch with the tills page open: headings, figures and cells all
// follow, and the page keeps to the window's width.
TEST(SellPages, TillsPageFollowsALanguageSwitch) {
  SellWorld w(mock::Persona::owner, "ar");
  w.branch(mock::SeedIds::heliopolis());
  SellView view(w);
  ASSERT_TRUE(view.load("TillsPage { objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  w.container->notifier(localeProvider).set("en");
  view.pump(12);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // cells released by the grid
  QStringList texts;
  collect_texts(view.root, texts);
  EXPECT_TRUE(texts.contains(QStringLiteral("TELLER"))) << texts.join(" | ").toStdString();
  for (const QString& t : texts) EXPECT_FALSE(has_arabic(t)) << t.toStdString();
  QQuickItem* table = view.find("tills-table");
  ASSERT_TRUE(table);
  EXPECT_LE(table->width(), 1280);
}

// The tickets running at the branch's tables on the tills page: how many
// bills are open, what they come to (the seeded tickets' items), and the one
// open longer than the branch's three hours.
TEST(SellPages, TillsPageShowsTheOpenBills) {
  SellWorld w(mock::Persona::owner, "en");
  w.branch(mock::SeedIds::heliopolis());
  int64_t amount = 0;
  int count = 0;
  for (const mock::Row& t : w.db->table("open_tickets").view()) {
    if (mock::text_of(t, "branch_id") != std::optional<std::string>(mock::SeedIds::heliopolis())) continue;
    amount += mock::int_of(t, "subtotal");
    ++count;
  }
  ASSERT_EQ(count, 2);
  ASSERT_GT(amount, 0);
  SellView view(w);
  ASSERT_TRUE(view.load("TillsPage { objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QQuickItem* line = view.find("open-bills-notice");
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isVisible());
  QStringList texts;
  collect_texts(line, texts);
  const QString joined = texts.join(" | ");
  const QString money = QString::fromStdString(w.container->read(formatProvider).fmt_money(static_cast<double>(amount)));
  EXPECT_TRUE(joined.contains(QStringLiteral("2 bills open since"))) << joined.toStdString();
  EXPECT_TRUE(joined.contains(money)) << joined.toStdString() << " / " << money.toStdString();
  QQuickItem* old = view.find("old-bills");
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->isVisible());
  EXPECT_EQ(old->property("label").toString(), QStringLiteral("1 older than 3 h"));

  // In Arabic two bills take the dual form (they fell back to English).
  SellWorld ar(mock::Persona::owner, "ar");
  ar.branch(mock::SeedIds::heliopolis());
  SellView arabic(ar);
  ASSERT_TRUE(arabic.load("TillsPage { objectName: \"page\"; anchors.fill: parent }"));
  arabic.pump(12);
  QStringList ar_texts;
  collect_texts(arabic.find("open-bills-notice"), ar_texts);
  EXPECT_TRUE(ar_texts.join(" ").contains(QStringLiteral("فاتورتان مفتوحتان منذ"))) << ar_texts.join(" | ").toStdString();
}

// A till opened while another was open links to that other till from its
// flag in the table: a pressable with its words, a stop of the Tab order, and
// Space on it shows the other till's report.
TEST(SellPages, AFlaggedTillLinksToTheOtherTillByKeyboard) {
  SellWorld w(mock::Persona::owner, "en");
  w.branch(mock::SeedIds::heliopolis());
  const std::string flagged = mock::TillIds::helio_second();
  const std::optional<std::string> other = mock::text_of(*w.db->table("tills").find(flagged), "other_till_id");
  ASSERT_TRUE(other);
  SellView view(w);
  ASSERT_TRUE(view.load("TillsPage { objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QQuickItem* link = view.find(QString::fromStdString("flag-link-" + flagged));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->isVisible());
  EXPECT_GE(link->height(), 44);
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->role(), QAccessible::Button);
  EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Open the other till"));

  // Tab from the stop before it lands on it.
  QQuickItem* before = link->nextItemInFocusChain(false);
  ASSERT_TRUE(before && before != link);
  before->forceActiveFocus(Qt::TabFocusReason);
  QQuickWindow* window = view.root->window();
  QTest::keyClick(window, Qt::Key_Tab);
  view.pump();
  EXPECT_EQ(window->activeFocusItem(), link);
  QTest::keyClick(window, Qt::Key_Space);
  view.pump(12);
  auto* model = view.find("page")->findChild<TillsPageModel*>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->reportTill().toStdString(), *other);
}

// The cash movement's two directions are one choice of two: each reads to a
// screen reader as a radio button with its checked state, in both languages,
// and choosing the other moves the check; they read as check boxes.
TEST(SellPages, TheCashDirectionsReadAsOneChoiceOfTwo) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    SellWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::heliopolis());
    SellView view(w);
    ASSERT_TRUE(view.load("TillsPage { objectName: \"page\"; anchors.fill: parent }"));
    view.pump(12);
    QObject* dialog = view.find("page")->findChild<QObject*>("cashMovementDialog");
    ASSERT_TRUE(dialog);
    dialog->setProperty("tillId", QString::fromStdString(mock::TillIds::helio_morning()));
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(20);
    QQuickItem* top = view.root->window()->contentItem();
    QQuickItem* in = find_prefix(top, "cash-direction-in");
    QQuickItem* out = find_prefix(top, "cash-direction-out");
    ASSERT_TRUE(in && out);
    auto read = [](QQuickItem* tile) { return QAccessible::queryAccessibleInterface(tile); };
    ASSERT_TRUE(read(in) && read(out));
    const Translator& t = w.container->read(tProvider);
    struct Tile {
      QQuickItem* item;
      const char* key;
    };
    for (const Tile& tile : {Tile{in, "tills.cashIn"}, Tile{out, "tills.cashOut"}}) {
      QAccessibleInterface* node = read(tile.item);
      EXPECT_EQ(node->role(), QAccessible::RadioButton) << tile.key;
      EXPECT_TRUE(node->state().checkable) << tile.key;
      EXPECT_EQ(node->text(QAccessible::Name).toStdString(), t.text(tile.key, "")) << tile.key;
    }
    EXPECT_TRUE(read(in)->state().checked);
    EXPECT_FALSE(read(out)->state().checked);
    QMetaObject::invokeMethod(out, "activate");
    view.pump(4);
    EXPECT_FALSE(read(in)->state().checked);
    EXPECT_TRUE(read(out)->state().checked);
    // The pair stands in a group named for what it chooses.
    QQuickItem* group = find_prefix(top, "cash-direction");
    ASSERT_TRUE(group);
    EXPECT_EQ(read(group)->role(), QAccessible::Grouping);
    EXPECT_EQ(read(group)->text(QAccessible::Name).toStdString(), t.text("tills.cashDialog.direction", ""));
    QMetaObject::invokeMethod(dialog, "close");
    view.pump(10);
  }
}

// Which way a drawn chevron points: the ink of its middle row stands nearer
// its apex than the ink of its top quarter does. -1 to the left, 1 to the right.
int chevron_points(QQuickWindow* window, QQuickItem* icon) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QImage image = window->grabWindow();
  const qreal dpr = image.devicePixelRatio();
  const QRect box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toAlignedRect();
  const QRgb paper = image.pixel(static_cast<int>(box.left() * dpr), static_cast<int>(box.top() * dpr));
  auto ink_x = [&](int y) {
    double sum = 0;
    int n = 0;
    for (int x = static_cast<int>(box.left() * dpr); x < static_cast<int>(box.right() * dpr); ++x) {
      const QRgb c = image.pixel(x, y);
      if (std::abs(qGray(c) - qGray(paper)) > 40) {
        sum += x;
        ++n;
      }
    }
    return n ? sum / n : -1.0;
  };
  const int top = static_cast<int>((box.top() + box.height() * 0.3) * dpr);
  const int middle = static_cast<int>((box.top() + box.height() * 0.5) * dpr);
  const double at_top = ink_x(top), at_middle = ink_x(middle);
  if (at_top < 0 || at_middle < 0) return 0;
  return at_middle < at_top ? -1 : 1;
}

// A line's folded ingredients in Arabic: the head stands at the reading edge
// with the chevron pointing on in the reading direction (left), and the stock
// units read in Arabic, each quantity read from the right; in English as
// before. The head stood at the left with a "›", and the units read "g",
// "ml", "pcs".
TEST(SellPages, AnOrderLinesIngredientsReadInThePersonsLanguage) {
  struct Case {
    const char* lang;
    int forward;  // where the folded chevron points
    QStringList units;
  };
  for (const Case& c : {Case{"en", 1, {" g\u2069", " ml\u2069", " pcs\u2069"}},
                        Case{"ar", -1, {" g\u2069", " ml\u2069", " pcs\u2069"}}}) {
    SCOPED_TRACE(c.lang);
    const bool rtl = std::string(c.lang) == "ar";
    SellWorld w(mock::Persona::owner, c.lang);
    w.branch(mock::SeedIds::heliopolis());
    SellView view(w);
    ASSERT_TRUE(view.load("OrdersPage { objectName: \"page\"; anchors.fill: parent }"));
    view.pump(12);
    QQuickItem* page = view.find("page");
    page->setProperty("order", QString::fromStdString(mock::mock_uuid("order:showcase:combo")));
    view.pump(20);
    QQuickWindow* window = view.root->window();
    QQuickItem* line = find_prefix(window->contentItem(), "order-line-");
    ASSERT_TRUE(line);
    QQuickItem* fold = find_prefix(line, "ingredients-");
    ASSERT_TRUE(fold);
    QQuickItem* icon = nullptr;
    QQuickItem* words = nullptr;
    for (QQuickItem* item : fold->findChildren<QQuickItem*>()) {
      if (!icon && item->property("kind").isValid() && item->property("rightToLeft").isValid()) icon = item;
      if (!words && item->property("contentWidth").isValid() && !item->property("text").toString().isEmpty()) words = item;
    }
    ASSERT_TRUE(icon && words);
    EXPECT_EQ(chevron_points(window, icon), c.forward) << icon->property("name").toString().toStdString();
    // The head's words and chevron start at the fold's reading edge.
    const QRectF edge = fold->mapRectToScene(QRectF(0, 0, fold->width(), fold->height()));
    const QRectF glyph = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
    const QRectF said = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
    if (rtl) {
      EXPECT_GT(glyph.left(), said.left()) << "the chevron leads, at the right";
      EXPECT_NEAR(glyph.right(), edge.right(), 12.0) << "fold " << edge.left() << "-" << edge.right();
    } else {
      EXPECT_LT(glyph.right(), said.right());
      EXPECT_NEAR(glyph.left(), edge.left(), 12.0) << "fold " << edge.left() << "-" << edge.right();
    }
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/order-line-ingredients-folded-" + QString::fromStdString(c.lang) + ".png"));
    // Opened, each ingredient's amount names its unit as the stock does.
    auto* sheet = page->findChild<QObject*>("orderSheet");
    ASSERT_TRUE(sheet);
    auto* model = sheet->findChild<OrderSheetModel*>();
    ASSERT_TRUE(model);
    int seen = 0;
    for (const QVariant& item : model->lines()) {
      for (const QVariant& ingredient : item.toMap().value("ingredients").toList()) {
        const QString text = ingredient.toMap().value("text").toString();
        ++seen;
        EXPECT_TRUE(std::any_of(c.units.begin(), c.units.end(), [&](const QString& u) { return text.endsWith(u); }))
            << text.toStdString();
        // The amount reads left to right; in Arabic the line reads from the
        // right, its name first whatever its script.
        const QString amount = text.mid(text.indexOf(QStringLiteral(": ")) + 2);
        EXPECT_TRUE(amount.startsWith(QStringLiteral("\u2066"))) << text.toStdString();
        if (rtl) EXPECT_TRUE(text.startsWith(QStringLiteral("\u200F\u2068"))) << text.toStdString();
      }
    }
    EXPECT_GT(seen, 0);
  }
}

// The orders page holds one void draft: a note typed, the reason and the
// restore switch chosen stay through a cancel, shown as they were, also when
// the dialog opens for another order; once a void goes through the reason and
// the note start over and the restore switch keeps what was chosen.
TEST(SellPages, TheVoidDialogKeepsThePagesDraftUntilAVoid) {
  SellWorld w;
  SellView view(w);
  ASSERT_TRUE(view.load("OrdersPage { objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QObject* dialog = view.find("page")->findChild<QObject*>("voidOrderDialog");
  ASSERT_TRUE(dialog);
  QQuickWindow* window = view.root->window();
  std::vector<std::string> completed;
  for (const auto& o : w.db->table("orders").view())
    if (completed.size() < 2 && mock::text_of(o, "status") == std::optional<std::string>("completed"))
      completed.push_back(mock::text_of(o, "id").value_or(""));
  ASSERT_EQ(completed.size(), 2u);
  auto ask = [&](const std::string& id) {
    QMetaObject::invokeMethod(dialog, "ask", Q_ARG(QVariant, QString::fromStdString(id)), Q_ARG(QVariant, QStringLiteral("#1")));
    view.pump(20);
    ASSERT_TRUE(dialog->property("opened").toBool());
  };
  auto note_input = [&]() -> QQuickItem* {
    QQuickItem* note = find_prefix(window->contentItem(), "void-note");
    return note ? note->property("control").value<QQuickItem*>()->property("input").value<QQuickItem*>() : nullptr;
  };
  // What the dialog shows, and what its form would send.
  auto shown = [&](const char* when, const std::string& reason, const std::string& note, bool restore) {
    SCOPED_TRACE(when);
    auto* form = dialog->findChild<VoidDialogModel*>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->reason().toStdString(), reason);
    EXPECT_EQ(form->note().toStdString(), note);
    EXPECT_EQ(form->restoreInventory(), restore);
    QQuickItem* input = note_input();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString().toStdString(), note);
    QQuickItem* reason_field = find_prefix(window->contentItem(), "void-reason");
    ASSERT_TRUE(reason_field);
    EXPECT_EQ(reason_field->property("value").toString().toStdString(), reason);
    QQuickItem* restore_field = find_prefix(window->contentItem(), "void-restore");
    ASSERT_TRUE(restore_field);
    EXPECT_EQ(restore_field->property("value").toBool(), restore);
  };
  auto type_note = [&](const std::string& keys) {
    QQuickItem* input = note_input();
    ASSERT_TRUE(input);
    input->forceActiveFocus(Qt::TabFocusReason);
    input->setProperty("cursorPosition", input->property("length"));
    view.pump(2);
    for (const char c : keys) QTest::keyClick(window, c);
    view.pump(2);
  };
  ask(completed[0]);
  shown("first opening", "customer_request", "", true);
  type_note("Guest");
  auto* form = dialog->findChild<VoidDialogModel*>();
  ASSERT_TRUE(form);
  form->setReason("other");
  form->setRestoreInventory(false);
  view.pump(2);
  QMetaObject::invokeMethod(dialog, "close");
  view.pump(20);
  ask(completed[0]);
  shown("the same order after a cancel", "other", "Guest", false);
  QMetaObject::invokeMethod(dialog, "close");
  view.pump(20);
  ask(completed[1]);
  shown("another order", "other", "Guest", false);
  // Typing goes on from what stands in the field.
  type_note(" left");
  shown("typed on", "other", "Guest left", false);
  QQuickItem* submit = find_prefix(window->contentItem(), "void-submit");
  ASSERT_TRUE(submit);
  QMetaObject::invokeMethod(submit, "clicked");
  ASSERT_TRUE(palvo::testing::wait_until([&] {
    view.pump(1);
    return !dialog->property("opened").toBool();
  }));
  const auto& voided = *w.db->table("orders").find(completed[1]);
  EXPECT_EQ(mock::text_of(voided, "status"), std::optional<std::string>("voided"));
  EXPECT_EQ(mock::text_of(voided, "void_note"), std::optional<std::string>("Guest left"));
  ask(completed[0]);
  shown("after a void", "customer_request", "", false);
}

// The open-till button comes with a branch picked on the page and goes when
// every branch is picked again, without the page being opened anew.
TEST(SellPages, TheOpenTillButtonFollowsTheBranchPicked) {
  SellWorld w;
  SellView view(w);
  ASSERT_TRUE(view.load("TillsPage { anchors.fill: parent }"));
  view.pump(12);
  auto shown = [&] {
    QQuickItem* button = view.find("open-till");
    return button != nullptr && button->isVisible();
  };
  EXPECT_FALSE(shown()) << "every branch";
  w.branch(mock::SeedIds::zamalek());
  view.pump(12);
  EXPECT_TRUE(shown()) << "Zamalek";
  w.branch(std::nullopt);
  view.pump(12);
  EXPECT_FALSE(shown()) << "every branch again";
}

// The flag's link to the other till stands inside its status cell, whatever
// the window leaves that column: at 1440 wide the sidebar leaves the page 1184,
// and over every branch the branch column narrows it further; the link ran on
// under the opening cash beside it.
TEST(SellPages, TheFlagLinkStaysInsideItsStatusCell) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      for (const bool every_branch : {true, false}) {
        const QString tag = QStringLiteral("%1-%2-%3")
                                .arg(dark ? "dark" : "light", QString::fromStdString(lang),
                                     every_branch ? "every-branch" : "heliopolis");
        SCOPED_TRACE(tag.toStdString());
        SellWorld w(mock::Persona::owner, lang);
        if (!every_branch) w.branch(mock::SeedIds::heliopolis());
        SellView view(w);
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        ASSERT_TRUE(view.load("TillsPage { objectName: \"page\"; anchors.fill: parent }", 1184, 900));
        view.pump(12);
        QQuickItem* link = view.find(QString::fromStdString("flag-link-" + mock::TillIds::helio_second()));
        ASSERT_TRUE(link && link->isVisible()) << "the flagged till is on the first page";
        // The cell is the item the table sizes; the badges' flow stands in it.
        QQuickItem* badges = view.find(QString::fromStdString("till-badges-" + mock::TillIds::helio_second()));
        ASSERT_TRUE(badges && badges->parentItem());
        QQuickItem* cell = badges->parentItem();
        const QRectF room = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        ASSERT_GT(room.width(), 0);
        // The words (not the taller target, which stands over the line's edges).
        QQuickItem* words = link->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(words);
        const QRectF box = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
        const qreal cw = words->property("contentWidth").toReal(), ch = words->property("contentHeight").toReal();
        const qreal left = words->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight ? box.right() - cw : box.left();
        const QRectF drawn(left, box.top() + (box.height() - ch) / 2, cw, ch);
        EXPECT_GE(drawn.left(), room.left() - 0.5) << "cell " << room.left() << "-" << room.right() << ", link " << drawn.left() << "-" << drawn.right();
        EXPECT_LE(drawn.right(), room.right() + 0.5) << "cell " << room.left() << "-" << room.right() << ", link " << drawn.left() << "-" << drawn.right();
        EXPECT_GE(drawn.top(), room.top() - 0.5) << "row " << room.top() << "-" << room.bottom() << ", link " << drawn.top() << "-" << drawn.bottom();
        EXPECT_LE(drawn.bottom(), room.bottom() + 0.5) << "row " << room.top() << "-" << room.bottom() << ", link " << drawn.top() << "-" << drawn.bottom();
        // Every pill of the cell too.
        for (QQuickItem* pill : badges->findChildren<QQuickItem*>()) {
          if (!pill->isVisible() || !pill->objectName().endsWith(QString::fromStdString("-" + mock::TillIds::helio_second())))
            continue;
          const QRectF r = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
          EXPECT_TRUE(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) << pill->objectName().toStdString();
        }
        EXPECT_FALSE(words->property("truncated").toBool()) << "the link's words are whole";
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/tills-1440-" + tag + ".png"));
      }
    }
  }
}

// Where a text's words start, in the window: its left end left to right, its
// right end right to left (a text wider than its words drawn at its alignment).
qreal words_start(QQuickItem* text, bool rtl) {
  const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
  const qreal words = text->property("contentWidth").toReal();
  const int align = text->property("effectiveHorizontalAlignment").toInt();
  const qreal left = align == Qt::AlignRight ? box.right() - words : align == Qt::AlignHCenter ? box.center().x() - words / 2 : box.left();
  return rtl ? left + words : left;
}

// Each line of an order's sheet that says who sold it and how it was paid
// puts its value at the row's end, the payment's badges too: in Arabic at
// the row's left, as a value's words stand.
TEST(SellPages, TheOrderSheetsValuesStandAtTheirRowsEnd) {
  for (const std::string lang : {"en", "ar"}) {
    SellWorld w(mock::Persona::owner, lang);
    w.branch(mock::SeedIds::zamalek());
    SellView view(w);
    QQuickItem* page = view.load("OrdersPage { objectName: \"page\"; anchors.fill: parent }");
    ASSERT_TRUE(page);
    view.pump(12);
    // Sales of one way of paying, and a split sale (its legs a badge each).
    QStringList orders;
    for (const mock::Row& order : w.db->table("orders").rows()) {
      const Json* legs = order.find("payment_legs");
      const bool split = legs && legs->is_array() && legs->items().size() >= 2;
      if (orders.size() < 4 || (split && orders.size() < 5))
        orders << QString::fromStdString(mock::text_of(order, "id").value_or(""));
    }
    const bool rtl = lang == "ar";
    int badges_seen = 0;
    for (const QString& id : orders) {
      view.find("page")->setProperty("order", id);
      view.pump(20);
      QQuickItem* info = find_prefix(view.root->window()->contentItem(), "order-sheet-info");
      if (!info) continue;
      std::function<void(QQuickItem*)> rows = [&](QQuickItem* item) {
        if (item->objectName().startsWith("order-sheet-row-") && item->isVisible()) {
          const QRectF row = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
          const qreal end = rtl ? row.left() : row.right();
          // Where the value's drawing ends: its badges' outer edge, else its words'.
          std::optional<qreal> drawn;
          std::function<void(QQuickItem*)> ends = [&](QQuickItem* part) {
            if (!part->isVisible()) return;
            if (part->inherits("palvo::kit::DashBadgeItem")) {
              ++badges_seen;
              const QRectF box = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
              drawn = rtl ? std::min(drawn.value_or(box.left()), box.left()) : std::max(drawn.value_or(box.right()), box.right());
              return;
            }
            for (QQuickItem* child : part->childItems()) ends(child);
          };
          for (QQuickItem* child : item->childItems())
            if (!child->inherits("QQuickText")) ends(child);
          if (drawn)
            EXPECT_NEAR(*drawn, end, 1.5) << lang << " " << item->objectName().toStdString() << " of " << id.toStdString()
                                          << ": its badges end at " << *drawn << ", the row at " << end;
        }
        for (QQuickItem* child : item->childItems()) rows(child);
      };
      rows(info);
    }
    EXPECT_GT(badges_seen, 1) << lang << ": no payment's badge was seen";
  }
}

TEST(SellPages, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      SellWorld w(mock::Persona::owner, lang);
      w.branch(mock::SeedIds::heliopolis());
      SellView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));

      QQuickItem* orders = view.load("OrdersPage { id: p; objectName: \"page\"; anchors.fill: parent }");
      ASSERT_TRUE(orders);
      view.pump(12);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-" + tag + ".png"));
      // The first row's actions menu.
      if (QQuickItem* more = find_prefix(view.root, "order-actions-")) {
        QMetaObject::invokeMethod(more, "clicked");
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-row-menu-" + tag + ".png"));
        QMetaObject::invokeMethod(view.root->findChild<QObject*>("orderRowMenu"), "close");
        view.pump();
      }
      QQuickItem* page = view.find("page");
      ASSERT_TRUE(page);
      auto* model = page->findChild<OrdersPageModel*>();
      ASSERT_TRUE(model);
      // The delivery on its way this morning: its card, its progress and who takes it.
      const QString id = QString::fromStdString(mock::mock_uuid("order:delivery:heliopolis:2026-10-08:8"));
      ASSERT_TRUE(w.db->table("orders").find(id.toStdString()));
      // The morning's deliveries show their section; the newest order is the one on its way.
      QQuickItem* delivery = view.find("ordersDelivery");
      ASSERT_TRUE(delivery);
      EXPECT_TRUE(delivery->isVisible());
      if (w.db->table("order_details").find(id.toStdString()) == nullptr) {
        // Delivery details, so the picture shows the delivery card.
        Json details = Json::object();
        details.add("id", id.toStdString());
        Json info = Json::object();
        info.add("channel", "outside");
        info.add("customer_phone", "01000000000");
        info.add("address_line", "14 Baghdad St");
        info.add("floor", "4");
        info.add("zone_name", "Heliopolis - Zone A");
        info.add("road_distance_meters", 2100);
        details.add("delivery", info);
        w.db->table("order_details").insert(details, false);
      }
      page->setProperty("order", id);
      view.pump(20);
      QQuickItem* timeline = find_prefix(view.root->window()->contentItem(), "order-sheet-timeline");
      EXPECT_TRUE(timeline);
      if (timeline) {
        // Each step says whether it came, not only its name: the delivery on
        // its way has not been handed over yet.
        QStringList said;
        const std::function<void(QQuickItem*)> read = [&](QQuickItem* item) {
          if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
              a && a->role() == QAccessible::StaticText)
            said << a->text(QAccessible::Name);
          for (QQuickItem* child : item->childItems()) read(child);
        };
        read(timeline);
        const QString ahead = lang == "ar" ? QString::fromUtf8("تم التوصيل: لم يحدث بعد") : QStringLiteral("Delivered: Not yet");
        EXPECT_TRUE(said.contains(ahead)) << "the step not reached yet does not say so; a reader hears: "
                                          << said.join(" | ").toStdString();
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/order-sheet-" + tag + ".png"));
      {
        // When it was made stands under the reference, from the same edge.
        QQuickItem* top = view.root->window()->contentItem();
        QQuickItem* ref = find_prefix(top, "order-sheet-title");
        QQuickItem* date = find_prefix(top, "order-sheet-date");
        ASSERT_TRUE(ref && date);
        EXPECT_NEAR(words_start(date, lang == "ar"), words_start(ref, lang == "ar"), 1.5) << tag.toStdString();
      }
      // The showcase sales: a combo with a deal beside it, a staff drink; a line's ingredients opened.
      for (const char* name : {"combo", "staff"}) {
        page->setProperty("order", QString::fromStdString(mock::mock_uuid(std::string("order:showcase:") + name)));
        view.pump(20);
        QQuickItem* line = find_prefix(view.root->window()->contentItem(), "order-line-");
        ASSERT_TRUE(line) << name;
        // The fold is a control of its own: Tab reaches it and Space opens it.
        QQuickItem* fold = find_prefix(line, "ingredients-");
        ASSERT_TRUE(fold && fold->isVisible()) << name;
        EXPECT_TRUE(fold->activeFocusOnTab()) << name;
        fold->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.root->window(), Qt::Key_Space);
        view.pump(4);
        EXPECT_TRUE(line->property("open").toBool()) << name;
        EXPECT_TRUE(fold->property("expanded").toBool()) << name;
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/order-sheet-" + name + "-" + tag + ".png"));
      }
      // An order that cannot be read: its error with a retry, nothing of the last one and no void.
      page->setProperty("order", QStringLiteral("00000000-0000-4000-8000-00000000dead"));
      view.pump(20);
      QQuickItem* failed = find_prefix(view.root->window()->contentItem(), "order-sheet-error");
      ASSERT_TRUE(failed);
      EXPECT_TRUE(failed->isVisible());
      QQuickItem* voiding = find_prefix(view.root->window()->contentItem(), "order-sheet-void");
      EXPECT_TRUE(voiding == nullptr || !voiding->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/order-sheet-missing-" + tag + ".png"));
      QObject* sheet = page->findChild<QObject*>("orderSheet");
      ASSERT_TRUE(sheet);
      QMetaObject::invokeMethod(sheet, "close");
      view.pump(20);
      QObject* voider = page->findChild<QObject*>("voidOrderDialog");
      ASSERT_TRUE(voider);
      QMetaObject::invokeMethod(voider, "ask", Q_ARG(QVariant, id),
                                Q_ARG(QVariant, QStringLiteral("HL-261008-T1-0001")));
      view.pump(20);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/void-dialog-" + tag + ".png"));
      QMetaObject::invokeMethod(voider, "close");
      view.pump(20);
      {
        // The export panel with its sheets shown, the preset's locking them.
        QObject* ex = page->findChild<QObject*>("ordersExportSheet");
        ASSERT_TRUE(ex);
        const QVariantMap filters{{"status", "completed"}};
        ASSERT_TRUE(QMetaObject::invokeMethod(ex, "ask", Q_ARG(QVariant, filters)));
        ex->setProperty("customizeOpen", true);
        view.pump(20);
        EXPECT_TRUE(ex->property("opened").toBool());
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/orders-export-" + tag + ".png"));
        QMetaObject::invokeMethod(ex, "close");
        view.pump(20);
      }

      QQuickItem* tills = view.load("TillsPage { id: p; objectName: \"page\"; anchors.fill: parent }");
      ASSERT_TRUE(tills);
      view.pump(12);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/tills-" + tag + ".png"));
      EXPECT_TRUE(find_prefix(view.root, "status-badge-"));
      QQuickItem* tpage = view.find("page");
      auto open_dialog = [&](const char* name, const char* shot, const QString& till) {
        QObject* d = tpage->findChild<QObject*>(name);
        ASSERT_TRUE(d) << name;
        if (!till.isEmpty()) d->setProperty("tillId", till);
        QMetaObject::invokeMethod(d, "open");
        view.pump(20);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + shot + "-" + tag + ".png"));
        QMetaObject::invokeMethod(d, "close");
        view.pump(20);
      };
      const QString helio = QString::fromStdString(mock::TillIds::helio_morning());
      open_dialog("openTillDialog", "open-till", {});
      open_dialog("cashMovementDialog", "cash-movement", helio);
      {
        QObject* d = tpage->findChild<QObject*>("closeTillDialog");
        ASSERT_TRUE(d);
        d->setProperty("tillId", helio);
        QMetaObject::invokeMethod(d, "open");
        view.pump(20);
        auto* form = d->findChild<CloseTillModel*>();
        ASSERT_TRUE(form);
        form->setCounted("1500");
        if (!form->methods().isEmpty()) form->setMethodStatus(0, "disagreed");
        form->submit();  // a differing method without its amount and note: shown refused, nothing sent
        view.pump(10);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/close-till-" + tag + ".png"));
        QMetaObject::invokeMethod(d, "close");
        view.pump(20);
      }
      {
        QObject* d = tpage->findChild<QObject*>("lastTillWarning");
        ASSERT_TRUE(d);
        // Each count takes its language's number form ("طاولتان", not "2 طاولة").
        const struct {
          int bills, tables;
          const char* en;
          const char* ar;
        } counts[] = {
            {3, 2, "but 3 bills are open (EGP 412.50) and 2 tables are seated.",
             "لكن ما زال فيه 3 فواتير مفتوحة (EGP 412.50) وطاولتان مشغولتان."},
            {1, 1, "but 1 bill is open (EGP 412.50) and 1 table is seated.",
             "لكن ما زال فيه فاتورة واحدة مفتوحة (EGP 412.50) وطاولة واحدة مشغولة."},
            {12, 11, "but 12 bills are open (EGP 412.50) and 11 tables are seated.",
             "لكن ما زال فيه 12 فاتورة مفتوحة (EGP 412.50) و11 طاولة مشغولة."},
        };
        for (const auto& c : counts) {
          d->setProperty("warning", QVariantMap{{"bills", c.bills}, {"amount", "EGP 412.50"}, {"tables", c.tables}});
          view.pump(2);
          QObject* body = d->findChild<QObject*>("lastTillBody");
          ASSERT_TRUE(body);
          const QString said = body->property("text").toString();
          EXPECT_TRUE(said.endsWith(QString::fromUtf8(lang == "ar" ? c.ar : c.en))) << said.toStdString();
        }
        d->setProperty("warning", QVariantMap{{"bills", 3}, {"amount", "EGP 412.50"}, {"tables", 2}});
        QMetaObject::invokeMethod(d, "open");
        view.pump(20);
        // A screen reader meets the warning named by its title.
        QQuickItem* frame = d->property("background").value<QQuickItem*>()->parentItem();
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/last-till-warning-" + tag + ".png"));
        QMetaObject::invokeMethod(d, "close");
        view.pump(20);
      }
      open_dialog("tillReportPanel", "till-report", helio);
      // The till opened beside another shows its flag with the link to the other.
      {
        QObject* d = tpage->findChild<QObject*>("tillReportPanel");
        d->setProperty("tillId", QString::fromStdString(mock::TillIds::helio_second()));
        QMetaObject::invokeMethod(d, "open");
        view.pump(20);
        // The panel lives in the window's overlay, not under the page.
        QQuickItem* top = view.root->window()->contentItem();
        EXPECT_TRUE(find_prefix(top, "flag-link"));
        EXPECT_TRUE(find_prefix(top, "till-spot-views"));
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/till-report-flagged-" + tag + ".png"));
        // The title and the teller's name under it start from the panel's reading edge.
        QQuickItem* title = find_prefix(top, "till-report-title");
        QQuickItem* teller = find_prefix(top, "till-report-teller");
        ASSERT_TRUE(title && teller);
        QQuickItem* summary = find_prefix(top, "till-summary");
        ASSERT_TRUE(summary);
        const QRectF card = summary->mapRectToScene(QRectF(0, 0, summary->width(), summary->height()));
        const qreal edge = lang == "ar" ? card.right() : card.left();
        EXPECT_NEAR(words_start(title, lang == "ar"), edge, 1.5) << tag.toStdString();
        EXPECT_NEAR(words_start(teller, lang == "ar"), edge, 1.5) << tag.toStdString();
        QMetaObject::invokeMethod(d, "close");
        view.pump(20);
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::sell
