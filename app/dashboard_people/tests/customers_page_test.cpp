// The customers page offscreen over the demo: the list, a row opening the
// customer sheet, and pictures of both in both themes and both languages.

#include "customers_models.h"
#include "merge/merge_model.h"
#include "people_harness.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleView;
using testing::PeopleWorld;
using testing::shots_dir;

TEST(CustomersPages, ListAndSheetScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));

      ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
      view.pump(12);
      ASSERT_TRUE(view.find("customersTable"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customers-" + tag + ".png"));
      QQuickItem* page = view.find("page");
      ASSERT_TRUE(page);
      auto* model = page->findChild<CustomersPageModel*>();
      ASSERT_TRUE(model);
      EXPECT_EQ(model->rows()->rowCount(), 50);
      QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
      view.pump(20);
      QObject* sheet = page->findChild<QObject*>("customerSheet");
      ASSERT_TRUE(sheet);
      EXPECT_TRUE(sheet->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-sheet-" + tag + ".png"));

      // The merge dialog from the sheet, with a second customer picked.
      QObject* merge = page->findChild<QObject*>("mergeDialog");
      ASSERT_TRUE(merge);
      QMetaObject::invokeMethod(merge, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))),
                                Q_ARG(QVariant, QStringLiteral("Customer")), Q_ARG(QVariant, false));
      view.pump(16);
      EXPECT_TRUE(merge->property("opened").toBool());
      auto* form = merge->findChild<MergeModel*>();
      ASSERT_TRUE(form);
      ASSERT_FALSE(form->candidates().isEmpty());
      form->pick(form->candidates().at(0).toMap().value("id").toString());
      view.pump(8);
      EXPECT_FALSE(form->notes().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-merge-" + tag + ".png"));
    }
  }
}

TEST(CustomersPages, NoAccessShowsOnlyTheNotice) {
  PeopleWorld w;
  MyAuthz a;
  a.user_id = "u1";
  w.container->override_value(authzProvider, Authz::from(a));
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { anchors.fill: parent }"));
  view.pump(8);
  QQuickItem* notice = view.find("customersNoAccess");
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isVisible());
  QQuickItem* list = view.find("customersList");
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customers-no-access.png"));
}

}  // namespace
}  // namespace palvo::app::people
