// A loyalty member's balance adjusted by hand over the real demo handlers: the
// amount read exactly and range checked, the reason and branch required, a
// deduction held to the balance, and the ledger after it.

#include "customers_models.h"
#include "loyalty/leave_programme_model.h"
#include "loyalty/points_adjust_model.h"
#include "people_harness.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/words.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

TEST(PointsAdjust, TheAmountIsReadExactlyAndRangeChecked) {
  struct Case {
    const char* typed;
    std::optional<int64_t> want;
  };
  const Case cases[] = {
      {"50", 50},           {"1,000,000", 1000000}, {"1000000", 1000000}, {"\xD9\xA1\xD9\xA2", 12},
      {"0", 0},             {"1.5", std::nullopt},  {"-3", std::nullopt}, {"1000001", std::nullopt},
      {"1e3", std::nullopt}, {"", std::nullopt},     {"99999999999999999999", std::nullopt},
      // A whole number written with a zero fraction, or in the Persian digits, is that number.
      {"10.0", 10},         {"\xDB\xB1\xDB\xB0", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(read_points_amount(c.typed), c.want) << c.typed;
}

TEST(PointsAdjust, ARefusalAsksForANoteOnlyInItsOwnWords) {
  EXPECT_TRUE(asks_for_note("Bad request: Say why the points are being adjusted (note)"));
  EXPECT_TRUE(asks_for_note("points adjusted: say why"));
  EXPECT_FALSE(asks_for_note("a note about something else"));
}

// A loyalty refusal that asks for a reason says so in the user's words, for
// the adjustment and for leaving the programme alike; any other refusal reads
// as every sales refusal does.
TEST(PointsAdjust, LoyaltyRefusalsKeepTheirWords) {
  const BuiltInWords words;
  const auto fail = [](const char* message) {
    return std::make_exception_ptr(ApiException(400, std::nullopt, message));
  };
  EXPECT_EQ(loyalty_failure_words(fail("Bad request: Say why the points are being adjusted (note)"), words),
            "The service needs a reason for this adjustment.");
  const auto other = fail("Bad request: member not found");
  EXPECT_EQ(loyalty_failure_words(other, words), sell::sell_error_text(other, words));
}

TEST(PointsAdjust, AddThenDeductNoMoreThanTheBalance) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  const std::string id = mock::MockSeed::customer_id(0);
  auto sheet = w.make<CustomerSheetModel>();
  sheet->setCustomerId(QString::fromStdString(id));
  w.settle();
  ASSERT_TRUE(sheet->memberShown());
  const qlonglong before = sheet->member().value("balanceCount").toLongLong();
  const bool visits = sheet->member().value("visits").toBool();

  auto m = w.make<PointsAdjustModel>();
  ASSERT_TRUE(m->allowed());
  m->start(QString::fromStdString(id), "Mariam Adel", before, visits);
  w.settle();
  // The demo's programme counts stamps: the amount's label says so.
  EXPECT_EQ(m->amountLabel(), visits ? "Amount (stamps)" : "Amount (points)");
  // With several branches none is taken for the user, not even the one in
  // scope: the field shows empty and is asked for.
  EXPECT_TRUE(m->showBranch());
  EXPECT_TRUE(m->branchPick().isEmpty());
  m->setAmount("1.5");
  m->setReason("ab   ");
  m->submit();
  EXPECT_FALSE(m->amountError().isEmpty());
  EXPECT_FALSE(m->reasonError().isEmpty());
  EXPECT_FALSE(m->branchError().isEmpty());
  m->setBranchPick(QString::fromStdString(mock::SeedIds::heliopolis()));

  m->setAmount("5");
  m->setReason("  Birthday gift ");
  QSignalSpy adjusted(m.get(), &PointsAdjustModel::adjusted);
  m->submit();
  w.settle();
  ASSERT_EQ(adjusted.count(), 1);
  EXPECT_EQ(w.invalidations.back(), (std::vector<std::string>{"/customers", "/loyalty/"}));
  w.settle();
  EXPECT_EQ(sheet->member().value("balanceCount").toLongLong(), before + 5);
  ASSERT_FALSE(sheet->ledger().isEmpty());

  m->start(QString::fromStdString(id), "Mariam Adel", before + 5, visits);
  w.settle();
  m->setBranchPick(QString::fromStdString(mock::SeedIds::heliopolis()));
  m->setMode("deduct");
  m->setAmount(QString::number(before + 6));
  m->setReason("Correction");
  m->submit();
  const qlonglong held = before + 5;
  const std::string unit = visits ? (held == 1 ? "stamp" : "stamps") : (held == 1 ? "point" : "points");
  EXPECT_EQ(m->amountError(),
            QString::fromStdString("Mariam Adel has only " + std::to_string(held) + " " + unit));
  m->setAmount(QString::number(before + 5));
  m->submit();
  w.settle();
  EXPECT_EQ(adjusted.count(), 2);
  EXPECT_EQ(sheet->member().value("balanceCount").toLongLong(), 0);
}

// The reason's least length is counted in characters, so two emoji are two
// characters (four UTF-16 units) and too short; the amount is left out so
// nothing is sent.
TEST(PointsAdjust, TheReasonIsCountedInCharacters) {
  struct Case {
    const char* reason;
    bool refused;
  };
  const Case cases[] = {
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},
      {"  ab  ", true},
      {"abc", false},
      {"\xD8\xB4\xD9\x83\xD8\xB1", false},
  };
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<PointsAdjustModel>();
  m->start(QString::fromStdString(mock::MockSeed::customer_id(0)), "Mariam Adel", 6, true);
  w.settle();
  const size_t before = w.invalidations.size();
  for (const Case& c : cases) {
    m->setAmount("");
    m->setReason(QString::fromUtf8(c.reason));
    m->submit();
    EXPECT_EQ(!m->reasonError().isEmpty(), c.refused) << c.reason;
  }
  w.settle();
  EXPECT_EQ(w.invalidations.size(), before);
}

// The branch the sheet was opened for is the one booked, over the branch in scope.
TEST(PointsAdjust, TheSheetsBranchIsBooked) {
  PeopleWorld w;
  w.branch(mock::SeedIds::heliopolis());
  auto m = w.make<PointsAdjustModel>();
  m->start(QString::fromStdString(mock::MockSeed::customer_id(0)), "Mariam Adel", 6, true,
           QString::fromStdString(mock::SeedIds::zamalek()));
  w.settle();
  EXPECT_EQ(m->branchPick().toStdString(), mock::SeedIds::zamalek());
  EXPECT_TRUE(m->showBranch());
}

TEST(LeaveProgramme, AMemberLeavesAndTheSheetForgetsTheCard) {
  PeopleWorld w;
  const std::string id = mock::MockSeed::customer_id(0);
  auto sheet = w.make<CustomerSheetModel>();
  sheet->setCustomerId(QString::fromStdString(id));
  w.settle();
  ASSERT_TRUE(sheet->customer().value("member").toBool());
  auto m = w.make<LeaveProgrammeModel>();
  ASSERT_TRUE(m->allowed());
  QSignalSpy left(m.get(), &LeaveProgrammeModel::left);
  m->confirm(QString::fromStdString(id));
  w.settle();
  ASSERT_EQ(left.count(), 1);
  EXPECT_EQ(w.invalidations.back(), (std::vector<std::string>{"/customers", "/loyalty/"}));
  EXPECT_FALSE(sheet->customer().value("member").toBool());
  // Again: the service answers alike, and the sheet still shows no member.
  m->confirm(QString::fromStdString(id));
  w.settle();
  EXPECT_EQ(left.count(), 2);
  EXPECT_FALSE(w.notices->has(NoticeKind::Error));
  EXPECT_FALSE(sheet->customer().value("member").toBool());
}

TEST(LeaveProgramme, WithoutTheRightNothingIsSent) {
  PeopleWorld w(mock::Persona::limited);
  auto m = w.make<LeaveProgrammeModel>();
  EXPECT_FALSE(m->allowed());
  const size_t before = w.invalidations.size();
  m->confirm(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  EXPECT_EQ(w.invalidations.size(), before);
}

TEST(PointsAdjust, TheDialogFromTheCustomerSheetScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      w.branch(mock::SeedIds::heliopolis());
      testing::PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
      view.pump(10);
      QQuickItem* page = view.find("page");
      ASSERT_TRUE(page);
      QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
      view.pump(16);
      QObject* dialog = page->findChild<QObject*>("pointsAdjustDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->property("allowed").toBool());
      QMetaObject::invokeMethod(dialog, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))),
                                Q_ARG(QVariant, QString("Mariam Adel")), Q_ARG(QVariant, 12), Q_ARG(QVariant, false),
                                Q_ARG(QVariant, QString()));
      view.pump(10);
      EXPECT_TRUE(dialog->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/points-adjust-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump(8);
      QObject* leave = page->findChild<QObject*>("leaveProgrammeDialog");
      ASSERT_TRUE(leave);
      QMetaObject::invokeMethod(leave, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))),
                                Q_ARG(QVariant, QString("Mariam Adel")));
      view.pump(10);
      EXPECT_TRUE(leave->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(testing::shots_dir() + "/leave-programme-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::people
