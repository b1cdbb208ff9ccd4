// The legal report: its tabs by capability, words and labels, export sheets,
// the view-model over the demo (tax and audit tabs, the no-tax notice) and the
// page offscreen with screenshots of the tax tab and three audit trails.
#include "legal/legal_model.h"
#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QMap>
#include <QQuickItem>

#include <functional>
#include <set>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

TEST(LegalTabs, VisibleByCapabilityInTheirOrder) {
  struct Case {
    std::set<std::string> caps;
    size_t count;
    std::string last;
  };
  for (const Case& c : {Case{{}, 7, "loyaltyAdjustments"}, Case{{"hr.payroll.read"}, 9, "loyaltyAdjustments"},
                        Case{{"hr.attendance.read"}, 8, "attendanceCorrections"},
                        Case{{"hr.payroll.read", "hr.attendance.read"}, 10, "attendanceCorrections"}}) {
    const auto tabs = visible_legal_tabs([&](const std::string& k) { return c.caps.count(k) > 0; });
    EXPECT_EQ(tabs.size(), c.count);
    EXPECT_EQ(tabs.front(), "tax");
    EXPECT_EQ(tabs.back(), c.last);
  }
  EXPECT_EQ(legal_path("priceOverrides", "o"), "/reports/orgs/o/price-overrides");
  EXPECT_EQ(legal_path("tax", "o"), "/reports/orgs/o/tax");
}

TEST(LegalWords, LabelsKindsActionsAndBasisPoints) {
  const LegalText t = [](const std::string& k) { return "<" + k + ">"; };
  const LegalHas has = [](const std::string& k) { return k == "orders.voidReasons.entered_by_mistake"; };
  using O = std::optional<std::string>;
  struct Case {
    std::string label;
    O code;
    std::string want;
  };
  for (const Case& c : {Case{"Cold drink", std::nullopt, "Cold drink"},
                        Case{"waived", std::nullopt, "<reports.legal.reason.waived>"},
                        Case{"x", O("manual_percent"), "<discounts.kind.manualPercent>"},
                        Case{"x", O("entered_by_mistake"), "<orders.voidReasons.entered_by_mistake>"},
                        Case{"x", O("fixed"), "<discounts.fixed>"}, Case{"Something", O("mystery"), "Something"}}) {
    EXPECT_EQ(audit_label_text(t, has, c.label, c.code), c.want) << c.label;
  }
  // In a breakdown by branch the row without a branch is the organisation's
  // own; a reason breakdown keeps its "no reason given".
  struct Branch {
    std::string label;
    O code;
    bool by_branch;
    std::string want;
  };
  for (const Branch& c : {Branch{"unspecified", std::nullopt, true, "<reports.legal.wholeOrg>"},
                          Branch{"unspecified", std::nullopt, false, "<reports.legal.reason.unspecified>"},
                          Branch{"Maadi", std::nullopt, true, "Maadi"},
                          Branch{"x", O("unspecified"), true, "<reports.legal.reason.unspecified>"}}) {
    EXPECT_EQ(audit_label_text(t, has, c.label, c.code, c.by_branch), c.want) << c.label << " " << c.by_branch;
  }
  EXPECT_EQ(discount_kind_label(t, std::nullopt), "<discounts.kind.unattributed>");
  EXPECT_EQ(discount_kind_label(t, O("other")), "<discounts.kind.unattributed>");
  EXPECT_EQ(history_action_text(t, "unwaive"), "<reports.legal.historyUnwaived>");
  EXPECT_EQ(history_action_text(t, "rescind"), "rescind");
  struct Bps {
    std::optional<int64_t> bps;
    std::optional<std::string> want;
  };
  for (const Bps& b : {Bps{1250, "12.5%"}, Bps{1000, "10%"}, Bps{1205, "12.05%"}, Bps{1234, "12.34%"},
                       Bps{std::nullopt, std::nullopt}}) {
    EXPECT_EQ(bps_label(b.bps), b.want);
  }
}

TEST(LegalSheets, AuditSheetsByKindAndTheTaxSheet) {
  const LegalText t = [](const std::string& k) { return k; };
  const LegalHas has = [](const std::string&) { return false; };
  api::AuditReport r;
  r.total_count = 3;
  r.total_amount_minor = 12345;
  r.by_issuer.resize(1);
  const auto money = audit_sheets(AuditAmount::money, "Refunds", std::string(40, 'b'), r, t, has);
  ASSERT_EQ(money.size(), 2u);
  EXPECT_EQ(money[0].name.size(), 31u);
  EXPECT_EQ(money[0].subtitle->size(), 40u);
  // An Arabic title is cut after 31 letters, not 31 bytes (which end inside the sixteenth).
  std::string arabic;
  for (int i = 0; i < 6; ++i) arabic += "مبيعات ";
  EXPECT_EQ(audit_sheets(AuditAmount::money, "Refunds", arabic, r, t, has)[0].name, "مبيعات مبيعات مبيعات مبيعات مبي");
  EXPECT_EQ(money[0].row_count(), 0u);
  EXPECT_EQ(money[1].row_count(), 1u);
  ASSERT_EQ(money[0].stats.size(), 2u);
  EXPECT_DOUBLE_EQ(std::get<double>(money[0].stats[1].value), 123.45);
  const auto none = audit_sheets(AuditAmount::none, "Attendance", "By reason", r, t, has);
  EXPECT_EQ(none[0].columns.size(), 2u);
  EXPECT_EQ(none[0].stats.size(), 1u);
  const auto points = audit_sheets(AuditAmount::points, "Loyalty", "By branch", r, t, has);
  EXPECT_EQ(points[0].columns[2].header, "reports.legal.eventPoints");
  EXPECT_EQ(points[0].stats[1].kind, "number");
  r.history = std::vector<api::DeductionOverrideEvent>(1);
  EXPECT_EQ(audit_sheets(AuditAmount::money, "D", "By type", r, t, has).size(), 3u);

  api::TaxReport tax;
  tax.subtotal = 100;
  tax.discount_amount = 250;
  const auto figures = tax_figures(tax);
  ASSERT_EQ(figures.size(), 6u);
  EXPECT_EQ(figures[0].value, -150);  // the discount may exceed the subtotal
  EXPECT_FALSE(has_tax(tax));
  tax.refunded_tax = 1;
  EXPECT_TRUE(has_tax(tax));
  EXPECT_EQ(tax_sheet(t, "note", figures).row_count(), 6u);
}

TEST(LegalModel, TaxAndEveryAuditTrailOverTheDemo) {
  ReportsWorld w;
  LegalReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(m.tab(), "tax");
  ASSERT_FALSE(m.awaitingFirst());
  EXPECT_FALSE(m.failed());
  EXPECT_TRUE(m.hasTax());
  EXPECT_EQ(m.figures().size(), 6);
  // The figures go to the cards as money amounts, not as ready-made texts, so
  // a card too narrow for a large amount shortens it visibly instead of
  // cutting it off.
  for (const QVariant& v : m.figures()) {
    const QVariantMap fig = v.toMap();
    EXPECT_EQ(fig.value("format").toString(), "money") << fig.value("id").toString().toStdString();
    EXPECT_TRUE(fig.value("value").isValid()) << fig.value("id").toString().toStdString();
    EXPECT_FALSE(fig.contains("text")) << fig.value("id").toString().toStdString();
  }
  EXPECT_FALSE(m.rateNote().isEmpty());
  EXPECT_EQ(m.export_config().file_base_name.rfind("Palvo-", 0), std::string::npos);
  for (const QString& tab : m.tabIds()) {
    if (tab == "tax") continue;
    m.setTab(tab);
    w.clock.run_pending();
    EXPECT_FALSE(m.failed()) << tab.toStdString();
    // The demo records no service-charge waivers or price overrides (its one refund is the drink the
    // stock's waste names).
    if (tab == "waivers" || tab == "priceOverrides") {
      EXPECT_TRUE(m.empty()) << tab.toStdString();
      continue;
    }
    EXPECT_FALSE(m.empty()) << tab.toStdString();
    EXPECT_GE(m.cards().size(), 2) << tab.toStdString();
    EXPECT_EQ(m.figures().size(), tab == "attendanceCorrections" ? 1 : 2) << tab.toStdString();
    // The count is a number; the amount is money, or points for the loyalty trail.
    EXPECT_EQ(m.figures()[0].toMap().value("format").toString(), "number") << tab.toStdString();
    if (m.figures().size() == 2) {
      EXPECT_EQ(m.figures()[1].toMap().value("format").toString(),
                tab == "loyaltyAdjustments" ? "number" : "money")
          << tab.toStdString();
    }
    EXPECT_EQ(m.export_config().file_base_name.rfind("Palvo-", 0), 0u) << tab.toStdString();
  }
  m.setTab("discounts");
  w.clock.run_pending();
  std::set<QString> kinds;
  for (const auto& c : m.cards()) kinds.insert(c.toMap().value("key").toString());
  EXPECT_TRUE(kinds.count("kind") && kinds.count("entries"));
  m.setTab("deductionOverrides");
  w.clock.run_pending();
  kinds.clear();
  for (const auto& c : m.cards()) kinds.insert(c.toMap().value("key").toString());
  EXPECT_TRUE(kinds.count("history"));
  EXPECT_EQ(m.export_config().sheets.size(), 3u);
}

TEST(LegalModel, NoTaxShowsTheNoticeAndAFailureOffersRetry) {
  ReportsWorld w;
  int calls = 0;
  w.server->on("GET", "/reports/orgs/{org_id}/tax", [&calls](mock::MockRequest&) {
    if (++calls == 1) return mock::MockResponse::error(500, "Tax service down");
    return mock::MockResponse::ok(Json::object()
                                      .add("discount_amount", 0)
                                      .add("net_revenue", 5000)
                                      .add("net_tax_due", 0)
                                      .add("order_count", 3)
                                      .add("org_tax_rate", 0.0)
                                      .add("refunded_tax", 0)
                                      .add("service_charge_amount", 100)
                                      .add("subtotal", 5000)
                                      .add("tax_collected", 0)
                                      .add("voided_orders", 0));
  });
  LegalReportModel m;
  m.attach(w.container);
  w.clock.run_pending();
  EXPECT_TRUE(m.failed());
  m.retry();
  w.clock.run_pending();
  EXPECT_FALSE(m.failed());
  EXPECT_FALSE(m.hasTax());  // revenue alone is no tax
}

class LegalView : public app::testing::PageView {
 public:
  explicit LegalView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width = 1280) {
    return PageView::load(surface("import Palvo.Reports", "LegalReportPage { anchors.fill: parent }"), width, 1000, 8);
  }
  void open(const char* tab) {
    find("legalReportPage")->setProperty("tab", QString::fromLatin1(tab));
    pump(8);
  }
};

bool legal_shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }

TEST(LegalPage, TaxAndAuditTabsWithScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      // As in the program, the permissions are known before the page opens.
      Subscription held = w.container->listen(authzProvider, [](const Authz&) {}, false);
      w.clock.run_pending();
      ASSERT_TRUE(w.container->read(authzProvider).loaded());
      LegalView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      // The strip's labels are the tables' words, not their keys.
      const QVariantList strip = view.find("legalTabs")->property("tabs").toList();
      ASSERT_FALSE(strip.isEmpty());
      for (const auto& t : strip) {
        const QString label = t.toMap().value("label").toString();
        EXPECT_FALSE(label.isEmpty() || label.startsWith("reports.")) << lang << " " << label.toStdString();
      }
      for (const char* tab : {"tax", "voids", "discounts", "loyaltyAdjustments", "deductionOverrides"}) {
        view.open(tab);
        EXPECT_TRUE(legal_shown(view.find("legalFigures"))) << tab;
        if (std::string(tab) != "tax") {
          EXPECT_TRUE(legal_shown(view.find("legal-card-reason"))) << tab;
        }
        if (std::string(tab) == "loyaltyAdjustments") {
          // The organisation's own adjustment, made at no branch, is named as
          // such in the by-branch card, not as a missing reason.
          auto* model = view.root->findChild<LegalReportModel*>();
          ASSERT_TRUE(model);
          QStringList labels;
          for (const auto& card : model->cards())
            if (card.toMap().value("key") == "reason")
              for (const auto& row : card.toMap().value("rows").toList()) labels << row.toMap().value("label").toString();
          const bool ar = std::string(lang) == "ar";
          EXPECT_TRUE(labels.contains(ar ? QString::fromUtf8("المؤسسة كلها") : QString("Whole organisation")))
              << lang << " " << labels.join(" | ").toStdString();
          EXPECT_FALSE(labels.contains(ar ? QString::fromUtf8("بدون سبب") : QString("No reason given"))) << lang;
        }
        view.harness.save_png(dir + QStringLiteral("/legal-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang));
      }
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// A discount entry carries the flagged badge when it was flagged, and only
// then: an entry that was not carries no badge at all, shown or hidden.
TEST(LegalPage, OnlyAFlaggedDiscountEntryCarriesTheFlaggedBadge) {
  ReportsWorld w("en");
  Subscription held = w.container->listen(authzProvider, [](const Authz&) {}, false);
  w.clock.run_pending();
  LegalView view(w);
  ASSERT_TRUE(view.load());
  view.open("discounts");
  QQuickItem* card = view.find("legal-card-entries");
  ASSERT_TRUE(legal_shown(card));
  auto* model = view.root->findChild<LegalReportModel*>();
  ASSERT_TRUE(model);
  QVariantList rows;
  for (const auto& c : model->cards())
    if (c.toMap().value("key") == "entries") rows = c.toMap().value("rows").toList();
  // The entries whose lines are made (those in view), by their order's name.
  QMap<QString, bool> flagged;
  for (const auto& r : rows) flagged[r.toMap().value("order").toString()] = r.toMap().value("flagged").toBool();
  // Everything the card shows, by the items it stands over.
  QList<QQuickItem*> shown;
  std::function<void(QQuickItem*)> gather = [&](QQuickItem* at) {
    for (QQuickItem* child : at->childItems()) {
      shown << child;
      gather(child);
    }
  };
  gather(card);
  int made = 0, want = 0, unflagged = 0;
  for (QQuickItem* item : shown) {
    if (item->objectName() != QLatin1String("legalRowLabel")) continue;
    ++made;
    const bool is_flagged = flagged.value(item->property("text").toString());
    want += is_flagged ? 1 : 0;
    unflagged += is_flagged ? 0 : 1;
  }
  ASSERT_GT(made, 0);
  ASSERT_GT(unflagged, 0) << "the demo holds entries that were not flagged";
  int badges = 0;
  for (QQuickItem* item : shown) {
    if (!item->inherits("palvo::kit::DashBadgeItem")) continue;
    ++badges;
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->property("label").toString(), QStringLiteral("Flagged"));
  }
  EXPECT_EQ(badges, want) << made << " lines made";
}

// The history of deduction changes: on a wide row each change stands at the
// row's end beside its lines, on a row narrower than 560 under them; the
// detail lines read in the muted colour, the tax rate note too.
TEST(LegalPage, AHistoryRowsChangeStandsBesideItsLinesOrUnderThemWhenNarrow) {
  for (const int width : {1280, 520}) {
    ReportsWorld w("en");
    Subscription held = w.container->listen(authzProvider, [](const Authz&) {}, false);
    w.clock.run_pending();
    LegalView view(w);
    ASSERT_TRUE(view.load(width));
    view.open("tax");
    QQuickItem* note = view.find("legalRateNote");
    ASSERT_TRUE(legal_shown(note));
    EXPECT_EQ(note->property("color").value<QColor>(), view.theme()->property("textMuted").value<QColor>());
    view.open("deductionOverrides");
    QQuickItem* card = view.find("legal-card-history");
    ASSERT_TRUE(legal_shown(card)) << width;
    QQuickItem* detail = palvo::testing::find_item(card, "legalRowDetail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->property("color").value<QColor>(), view.theme()->property("textMuted").value<QColor>());
    // The first row with an amount change: its lines' box and the change.
    QQuickItem* row = detail->parentItem()->parentItem();
    ASSERT_TRUE(row);
    QQuickItem* lines = detail->parentItem();
    QQuickItem* change = nullptr;
    for (const auto children = row->childItems(); QQuickItem* child : children)
      if (child != lines && !child->property("text").toString().isEmpty()) change = child;
    // The demo's first history row changes an amount: a row that lost its
    // change beside its lines is the fault this test is about.
    ASSERT_NE(change, nullptr) << "the first history row shows no change beside its lines, " << width;
    const bool under = row->width() < 560;
    EXPECT_EQ(change->y() >= lines->y() + lines->height(), under) << width;
    if (!under) EXPECT_LE(lines->x() + lines->width(), change->x()) << width;
  }
}

// A deduction change's reason, written in English, stands at the start of the
// row in Arabic too: at the right, ending where the row's lines end.
TEST(LegalPage, AHistoryReasonStandsAtTheReadingStart) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    Subscription held = w.container->listen(authzProvider, [](const Authz&) {}, false);
    w.clock.run_pending();
    LegalView view(w);
    ASSERT_TRUE(view.load());
    view.open("deductionOverrides");
    QQuickItem* reason = view.find("legalHistoryReason");
    ASSERT_TRUE(legal_shown(reason)) << lang;
    const bool rtl = std::string(lang) == "ar";
    const int effective = reason->property("effectiveHorizontalAlignment").toInt();
    EXPECT_EQ(effective, rtl ? Qt::AlignRight : Qt::AlignLeft) << lang;
  }
}

// The legal read takes no branch: with one chosen the page says the figures
// are every branch's, naming it, on the tax tab and an audit trail alike, and
// the workbook says it under each sheet's title; with every branch in scope
// nothing is said.
TEST(LegalPage, WithABranchChosenThePageAndItsWorkbookSayTheFiguresAreEveryBranchs) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SCOPED_TRACE(std::string(lang) + (dark ? " dark" : " light"));
      ReportsWorld w(lang);
      LegalView view(w);
      ASSERT_TRUE(view.load(1440));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* model = view.root->findChild<LegalReportModel*>();
      ASSERT_TRUE(model);
      EXPECT_FALSE(legal_shown(view.find("legalEveryBranch")));
      EXPECT_FALSE(model->export_config().subtitle.has_value());

      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
      view.pump(8);
      const QString want = model->qtext("reports.legal.everyBranchNamed", Json::object().add("branch", "Zamalek"));
      ASSERT_FALSE(want.contains("reports.legal"));
      for (const char* tab : {"tax", "voids"}) {
        view.open(tab);
        EXPECT_TRUE(legal_shown(view.find("legalFigures"))) << tab;
        QQuickItem* note = view.find("legalEveryBranch");
        ASSERT_TRUE(legal_shown(note)) << tab;
        EXPECT_EQ(model->everyBranchNote(), want) << tab;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(note);
        ASSERT_TRUE(read) << tab;
        EXPECT_EQ(read->text(QAccessible::Name), want) << tab;
        // It stands above the figures, inside the page.
        EXPECT_LT(note->mapToScene(QPointF(0, 0)).y(), view.find("legalFigures")->mapToScene(QPointF(0, 0)).y()) << tab;
        const ExcelConfig config = model->export_config();
        ASSERT_TRUE(config.subtitle.has_value()) << tab;
        EXPECT_EQ(*config.subtitle, want.toStdString()) << tab;
        view.harness.save_png(dir + QStringLiteral("/legal-branch-%1-%2-%3.png").arg(tab, dark ? "dark" : "light", lang));
      }
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

// On a window too narrow for the ten tabs the strip scrolls: the last tab,
// chosen from the page, stands wholly inside the strip, at the strip's far
// end in either direction.
TEST(LegalPage, OnANarrowWindowTheChosenTabIsScrolledIntoView) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      LegalView view(w);
      ASSERT_TRUE(view.load(900));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QQuickItem* strip = view.find("legalTabs");
      ASSERT_TRUE(strip);
      const QVariantList tabs = strip->property("tabs").toList();
      ASSERT_GE(tabs.size(), 10) << lang;
      const QString last = tabs.back().toMap().value("value").toString();
      QQuickItem* flick = palvo::testing::find_item(strip, QStringLiteral("tabStripView"));
      ASSERT_TRUE(flick);
      EXPECT_GT(flick->property("contentWidth").toReal(), flick->width()) << lang << ": the tabs do not fit";
      view.open(last.toLatin1().constData());
      QQuickItem* tab = palvo::testing::find_item(strip, QStringLiteral("tab:") + last);
      ASSERT_TRUE(tab) << lang;
      const QRectF box(strip->mapToScene(QPointF(0, 0)), strip->size());
      const QRectF shown(tab->mapToScene(QPointF(0, 0)), tab->size());
      EXPECT_GE(shown.left(), box.left() - 0.5) << lang;
      EXPECT_LE(shown.right(), box.right() + 0.5) << lang;
      view.harness.save_png(dir + QStringLiteral("/legal-narrow-%1-%2.png").arg(dark ? "dark" : "light", lang));
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
