// The customers page offscreen over the demo: the list, a row opening the
// customer sheet, and pictures of both in both themes and both languages.

#include "customers_models.h"
#include "merge/merge_model.h"
#include "people_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleView;
using testing::PeopleWorld;
using testing::shots_dir;

// A popup's rows live under its content item, not among its children.
QQuickItem* find_by_name(QObject* popup, const QString& name) {
  auto* content = popup->property("contentItem").value<QQuickItem*>();
  return content ? palvo::testing::find_item(content, name) : nullptr;
}

// The empty list says why, with the people icon: no customers yet, or none
// that the search or filter finds.
TEST(CustomersPages, TheEmptyListSaysWhy) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QQuickItem* table = view.find("customersTable");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->property("emptyIcon").toString(), "users");
  EXPECT_EQ(table->property("emptyMessage").toString(),
            "Customers appear here once they order, book or join the loyalty programme.");
  auto* model = view.find("page")->findChild<CustomersPageModel*>();
  ASSERT_TRUE(model);
  model->setSearch("nobody by this name");
  view.pump(16);
  EXPECT_EQ(model->rows()->rowCount(), 0);
  EXPECT_EQ(table->property("emptyMessage").toString(), "Try another name or phone number, or clear the filter.");
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customers-empty-search.png"));
}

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
                                Q_ARG(QVariant, QStringLiteral("Customer")), Q_ARG(QVariant, false),
                                Q_ARG(QVariant, QString()), Q_ARG(QVariant, -1));
      view.pump(16);
      EXPECT_TRUE(merge->property("opened").toBool());
      auto* form = merge->findChild<MergeModel*>();
      ASSERT_TRUE(form);
      ASSERT_FALSE(form->candidates().isEmpty());
      // The picker's face opens the searched list in a popover, its search box focused;
      // pressing a row picks that customer and closes the list.
      auto* face = merge->findChild<QQuickItem*>("merge-pick");
      auto* picker = merge->findChild<QObject*>("merge-picker");
      ASSERT_TRUE(face && picker);
      EXPECT_FALSE(picker->property("opened").toBool());
      QMetaObject::invokeMethod(face, "activated");
      ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }, 3000));
      view.pump(8);
      QQuickItem* search = view.harness.window()->activeFocusItem();
      for (; search && search->objectName() != "merge-search"; search = search->parentItem()) {
      }
      EXPECT_TRUE(search) << "the search box holds the focus";
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-merge-picker-" + tag + ".png"));
      const QString first = form->candidates().at(0).toMap().value("id").toString();
      QQuickItem* row = find_by_name(picker, "merge-option-" + first);
      ASSERT_TRUE(row);
      QMetaObject::invokeMethod(row, "activated");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("opened").toBool(); }, 3000));
      view.pump(8);
      EXPECT_EQ(form->pickedId(), first);
      EXPECT_EQ(face->property("label").toString(), form->pickedName());
      EXPECT_FALSE(form->notes().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-merge-" + tag + ".png"));
    }
  }
}

// A member is marked by the pill beside the name; the columns follow the
// list's own order (name, phone, source, orders, spent, last visit).
TEST(CustomersPages, AMemberIsMarkedBesideTheName) {
 for (const std::string lang : {"en", "ar"}) {
  SCOPED_TRACE(lang);
  PeopleWorld w(mock::Persona::owner, lang);
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  auto* model = view.find("page")->findChild<CustomersPageModel*>();
  QQuickItem* table = view.find("customersTable");
  ASSERT_TRUE(model && table);
  QStringList ids;
  for (const QVariant& c : table->property("columns").toList()) ids << c.toMap().value("id").toString();
  QStringList want{"name", "phone"};
  if (model->balanceShown()) want << "balance";
  want << "sourceLabel" << "orders" << "spent" << "lastVisit";
  EXPECT_EQ(ids, want);
  int members = 0, others = 0;
  for (int i = 0; i < std::min(model->rows()->rowCount(), 8); ++i) {
    const QVariantMap row = model->rows()->get(i);
    const QString id = row.value("id").toString();
    QQuickItem* name = view.find("customer-name-" + id);
    QQuickItem* pill = palvo::testing::find_item(table, "customer-member-" + id);
    ASSERT_TRUE(name && pill) << id.toStdString();
    EXPECT_EQ(name->property("text").toString(), row.value("name").toString());
    EXPECT_EQ(pill->isVisible(), row.value("member").toBool()) << id.toStdString();
    // The name starts the cell, the pill after it: from the right in Arabic,
    // also for a name written in Latin letters.
    QQuickItem* line = name->parentItem();
    QQuickItem* cell = line->parentItem();
    if (lang == "ar") {
      EXPECT_NEAR(cell->width() - (line->x() + line->width()), 0, 0.5) << id.toStdString();
      if (pill->isVisible()) EXPECT_LT(pill->x(), name->x()) << id.toStdString();
    } else {
      EXPECT_NEAR(line->x(), 0, 0.5) << id.toStdString();
    }
    ++(row.value("member").toBool() ? members : others);
  }
  EXPECT_GT(members, 0);
  EXPECT_GT(others, 0);
 }
}

// The add button, the customer dialog with its messages, the sheet's actions,
// the edit dialog and the erase question, in both themes and languages.
// The "members only" filter answers a press anywhere on it, its switch's knob
// as much as its label.
TEST(CustomersPages, TheMembersOnlySwitchTakesAPressOnItsKnobAndItsLabel) {
  PeopleWorld w(mock::Persona::owner, "en");
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  auto* model = view.find("page")->findChild<CustomersPageModel*>();
  QQuickItem* knob = view.find("customersMembersOnlySwitch");
  QQuickItem* whole = view.find("customersMembersOnly");
  ASSERT_TRUE(model && knob && whole);
  const auto press = [&](QQuickItem* item, QPointF at) {
    QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    view.pump(4);
  };
  ASSERT_FALSE(model->membersOnly());
  press(knob, QPointF(knob->width() / 2, knob->height() / 2));
  EXPECT_TRUE(model->membersOnly()) << "the knob";
  press(whole, QPointF(whole->width() - 12, whole->height() / 2));
  EXPECT_FALSE(model->membersOnly()) << "the label";
}

TEST(CustomersPages, CustomerDialogAndSheetActionsScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
      view.pump(12);
      QQuickItem* add = view.find("customers-add");
      ASSERT_TRUE(add);
      EXPECT_TRUE(add->isVisible());
      QQuickItem* page = view.find("page");
      QObject* dialog = page->findChild<QObject*>("customerDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(add, "clicked");
      view.pump(12);
      ASSERT_TRUE(dialog->property("opened").toBool());
      auto* form = dialog->findChild<CustomerDialogModel*>();
      ASSERT_TRUE(form);
      form->setName("  ");
      form->setPhone("phone");
      form->submit();
      view.pump(8);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-add-errors-" + tag + ".png"));
      // Saved: the dialog closes and the new customer's sheet opens.
      form->setName(lang == "ar" ? QStringLiteral("هالة عز") : QStringLiteral("Hala Ezz"));
      form->setPhone("0109 555 0101");
      form->submit();
      view.pump(20);
      EXPECT_FALSE(dialog->property("opened").toBool());
      QObject* sheet = page->findChild<QObject*>("customerSheet");
      ASSERT_TRUE(sheet);
      EXPECT_TRUE(sheet->property("opened").toBool());
      ASSERT_TRUE(sheet->findChild<QQuickItem*>("customerEdit"));
      EXPECT_TRUE(sheet->findChild<QQuickItem*>("customerEdit")->isVisible());
      EXPECT_TRUE(sheet->findChild<QQuickItem*>("customerErase")->isVisible());
      // The sheet's merge opens the picker of the customer to fold this one into.
      auto* mergeInto = sheet->findChild<QQuickItem*>("customerMerge");
      ASSERT_TRUE(mergeInto && mergeInto->isVisible());
      EXPECT_EQ(mergeInto->property("text").toString(),
                lang == "ar" ? QStringLiteral("دمج في عميل آخر") : QStringLiteral("Merge into another"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-sheet-new-" + tag + ".png"));

      // The edit dialog seeded from the customer, with the phone refused as another's.
      QMetaObject::invokeMethod(sheet->findChild<QQuickItem*>("customerEdit"), "clicked");
      view.pump(12);
      QObject* edit = sheet->findChild<QObject*>("customerDialog");
      ASSERT_TRUE(edit);
      ASSERT_TRUE(edit->property("opened").toBool());
      auto* editForm = edit->findChild<CustomerDialogModel*>();
      ASSERT_TRUE(editForm);
      EXPECT_EQ(editForm->phone(), "0109 555 0101");
      editForm->setNotes(lang == "ar" ? QStringLiteral("يفضل الطاولة بجوار النافذة") : QStringLiteral("Likes the window table"));
      editForm->setPhone(QString::fromStdString(
          mock::text_of(w.db->table("customers").view()[0], "phone").value_or("")));
      editForm->submit();
      view.pump(12);
      EXPECT_FALSE(editForm->phoneError().isEmpty());
      EXPECT_TRUE(edit->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-edit-taken-" + tag + ".png"));
      QMetaObject::invokeMethod(edit, "close");
      view.pump(12);

      // Saved elsewhere while the dialog was open: the save is held back and says so.
      QMetaObject::invokeMethod(sheet->findChild<QQuickItem*>("customerEdit"), "clicked");
      view.pump(12);
      editForm->setName(lang == "ar" ? QStringLiteral("هالة عز الدين") : QStringLiteral("Hala Ezz Eldin"));
      std::string added;
      for (const auto& row : w.db->table("customers").view())
        if (mock::text_of(row, "phone") == std::optional<std::string>("0109 555 0101")) added = mock::text_of(row, "id").value_or("");
      mock::Row* stored = w.db->table("customers").find(added);
      ASSERT_TRUE(stored);
      *stored->find("name") = Json(lang == "ar" ? "هالة" : "Hala");
      if (Json* notes = stored->find("notes")) *notes = Json(lang == "ar" ? "حساسية من المكسرات" : "Allergic to nuts");
      else stored->add("notes", lang == "ar" ? "حساسية من المكسرات" : "Allergic to nuts");
      editForm->submit();
      view.pump(12);
      EXPECT_FALSE(editForm->changedElsewhere().isEmpty());
      auto* notice = edit->findChild<QQuickItem*>("customer-changed-elsewhere");
      ASSERT_TRUE(notice);
      EXPECT_TRUE(notice->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-edit-changed-elsewhere-" + tag + ".png"));
      QMetaObject::invokeMethod(edit, "close");
      view.pump(12);

      QMetaObject::invokeMethod(sheet->findChild<QQuickItem*>("customerErase"), "clicked");
      view.pump(12);
      QObject* confirm = sheet->findChild<QObject*>("customerEraseConfirm");
      ASSERT_TRUE(confirm);
      EXPECT_TRUE(confirm->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-erase-" + tag + ".png"));
    }
  }
}

// A save answered while the dialog is still coming in closes it as any other
// save does: a quick hand (or a quick service) leaves no saved form standing.
TEST(CustomersPages, ASaveAnsweredWhileTheDialogComesInClosesIt) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QObject* dialog = view.find("page")->findChild<QObject*>("customerDialog");
  ASSERT_TRUE(dialog);
  // The dialog comes in as a person sees it, over its few hundred milliseconds.
  view.theme()->setReducedMotion(false);
  QMetaObject::invokeMethod(view.find("customers-add"), "clicked");
  view.pump(1);
  auto* form = dialog->findChild<CustomerDialogModel*>();
  ASSERT_TRUE(form);
  ASSERT_FALSE(dialog->property("opened").toBool()) << "the dialog had come in before the save was sent";
  bool saved = false;
  QObject::connect(form, &CustomerDialogModel::saved, [&] { saved = true; });
  form->setName(QStringLiteral("Hala Ezz"));
  form->setPhone(QStringLiteral("0109 555 0101"));
  form->submit();
  view.pump(1);
  ASSERT_TRUE(saved);
  view.pump(40);
  EXPECT_FALSE(dialog->property("visible").toBool()) << "saved while it came in, the dialog stays open";
}

// Notes are held to their 2,000 characters once trimmed, as they are saved:
// a note of 2,000 characters pasted with blanks around it keeps every one,
// and one of 2,001 keeps its first 2,000 and says so.
TEST(CustomersPages, TheNotesLimitCountsTheNoteWithoutTheBlanksAroundIt) {
  using namespace Qt::StringLiterals;
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QObject* dialog = view.find("page")->findChild<QObject*>("customerDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(view.find("customers-add"), "clicked");
  view.pump(12);
  ASSERT_TRUE(dialog->property("opened").toBool());
  auto* form = dialog->findChild<CustomerDialogModel*>();
  ASSERT_TRUE(form);
  auto* notes = dialog->findChild<QQuickItem*>("customer-notes");
  ASSERT_TRUE(notes);
  auto* box = notes->findChild<QQuickItem*>("textField");
  ASSERT_TRUE(box);
  const QString note = QString(1999, u'n') + u"\U0001F600"_s;
  const struct {
    QString pasted, kept;
    bool said;
  } cases[] = {
      {u" "_s + note + u"  "_s, note, false},
      {u"\n  "_s + note + u"x"_s, note, true},
      {u"  "_s + QString(1998, u'n') + u" "_s, u"  "_s + QString(1998, u'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted.left(3).toStdString());
    form->setNotes({});
    view.pump(2);
    box->forceActiveFocus();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(view.harness.window(), Qt::Key_V, Qt::ControlModifier);
    view.pump(2);
    const QString kept = form->notes();
    EXPECT_TRUE(kept == c.kept) << kept.size() << " units kept, starting \"" << kept.left(3).toStdString()
                                << "\" and ending \"" << kept.right(3).toStdString() << '"';
    EXPECT_EQ(!notes->property("inputRefusal").toString().isEmpty(), c.said);
  }
  // A space typed before a full note costs it nothing either.
  form->setNotes(QString(2000, u'n'));
  view.pump(2);
  box->forceActiveFocus();
  box->setProperty("cursorPosition", 0);
  QTest::keyClick(view.harness.window(), Qt::Key_Space);
  view.pump(2);
  EXPECT_TRUE(form->notes() == QString(2000, u'n')) << form->notes().size() << " units kept, starting \""
                                                    << form->notes().left(3).toStdString() << '"';
  EXPECT_TRUE(notes->property("inputRefusal").toString().isEmpty());
  // Saved, the note is its whole 2,000 characters (of one UTF-16 unit each:
  // the demo service keeps 2,000 of those).
  const QString saved(2000, u'm');
  form->setNotes({});
  view.pump(2);
  box->forceActiveFocus();
  QGuiApplication::clipboard()->setText(u"  "_s + saved + u" "_s);
  QTest::keyClick(view.harness.window(), Qt::Key_V, Qt::ControlModifier);
  form->setName(u"Hala Ezz"_s);
  form->submit();
  view.pump(20);
  EXPECT_FALSE(dialog->property("opened").toBool());
  bool found = false;
  for (const auto& row : w.db->table("customers").view())
    if (mock::text_of(row, "name") == std::optional<std::string>("Hala Ezz")) {
      found = true;
      const std::string stored = mock::text_of(row, "notes").value_or("");
      EXPECT_TRUE(stored == saved.toStdString()) << stored.size() << " bytes stored";
    }
  EXPECT_TRUE(found);
}

// What a screen reader is handed under `root` that is shown, by name.
void shown_names(QAccessibleInterface* root, QStringList& out, int depth = 0) {
  if (root == nullptr || depth > 60 || root->state().invisible) return;
  out << root->text(QAccessible::Name);
  for (int i = 0; i < root->childCount(); ++i) shown_names(root->child(i), out, depth + 1);
}

// A customer's sheet says it is loading while the customer is read, never
// that they have no orders, and then reads what it shows: the phone, the
// figures, the details and the notes, each with what it is.
TEST(CustomersPages, TheSheetSaysItIsLoadingThenReadsItsValues) {
  using namespace Qt::StringLiterals;
  PeopleWorld w;
  std::string id;
  for (const auto& row : w.db->table("customers").view()) {
    if (!mock::text_of(row, "notes").value_or("").empty() && !mock::text_of(row, "phone").value_or("").empty()) {
      id = mock::text_of(row, "id").value_or("");
      break;
    }
  }
  ASSERT_FALSE(id.empty());
  auto held = std::make_shared<app::testing::HoldingTransport>();
  held->inner = w.server;
  held->hold = [&id](const ApiRequest& r) { return r.method == "GET" && r.path == "/customers/" + id; };
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomersPage { id: p; objectName: \"page\"; anchors.fill: parent }"));
  view.pump(12);
  QQuickItem* page = view.find("page");
  QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, QString::fromStdString(id)));
  view.pump(12);
  QObject* sheet = page->findChild<QObject*>("customerSheet");
  ASSERT_TRUE(sheet && sheet->property("opened").toBool());
  auto* model = sheet->findChild<CustomerSheetModel*>();
  ASSERT_TRUE(model && !model->loaded());
  const auto said = [&] {
    QStringList names;
    shown_names(QAccessible::queryAccessibleInterface(view.harness.window()), names);
    return names;
  };
  const QString none = u"No orders yet"_s;
  EXPECT_TRUE(said().contains(u"Loading…"_s)) << said().join(" | ").toStdString();
  // Whatever the order the sheet takes its answer in, the empty list is never shown on the way.
  bool none_shown = false;
  QQuickItem* content = sheet->property("contentItem").value<QQuickItem*>();
  std::vector<QMetaObject::Connection> watching;
  std::function<void(QQuickItem*)> watch = [&](QQuickItem* at) {
    for (const auto children = at->childItems(); QQuickItem* child : children) {
      if (child->property("title").toString() == none)
        watching.push_back(QObject::connect(child, &QQuickItem::visibleChanged, [&none_shown, child] {
          none_shown = none_shown || child->isVisible();
        }));
      watch(child);
    }
  };
  watch(content);
  held->release();
  view.pump(12);
  ASSERT_TRUE(model->loaded());
  ASSERT_FALSE(model->orders().isEmpty());
  for (const auto& c : watching) QObject::disconnect(c);
  EXPECT_FALSE(none_shown) << "the sheet said there were no orders as its orders came";
  const QStringList now = said();
  EXPECT_FALSE(now.contains(u"Loading…"_s));
  EXPECT_FALSE(now.contains(none));
  const QVariantMap customer = model->customer();
  const QStringList values{u"Phone, "_s + customer.value("phoneShown").toString(), u"Notes, "_s + customer.value("notes").toString()};
  for (const QString& value : values) EXPECT_TRUE(now.contains(value)) << value.toStdString();
  // The figures and the details read in lines of several, each after its label: a reader that says what a
  // sheet holds as it opens passes over one as short as "Orders: 3" said alone.
  const QString read = now.join(u" | "_s);
  for (const QVariantList& shown : {model->stats(), model->identity()})
    for (const QVariant& row : shown) {
      const QString value = row.toMap().value("label").toString() + u": "_s + row.toMap().value("value").toString();
      EXPECT_TRUE(read.contains(value)) << value.toStdString() << " in " << read.toStdString();
    }
  for (const QString& name : now)
    EXPECT_FALSE(name.count(u' ') < 2 && name.contains(u": "_s)) << "said alone: " << name.toStdString();
}

// A sheet opened read-only from another area offers no action on the customer.
TEST(CustomersPages, AReadOnlySheetOffersNoActions) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\"; readOnly: true }"));
  ASSERT_TRUE(view.root);
  QObject* sheet = view.root->findChild<QObject*>("sheet");
  ASSERT_TRUE(sheet);
  QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
  view.pump(20);
  QQuickItem* actions = sheet->findChild<QQuickItem*>("customerActions");
  ASSERT_TRUE(actions);
  EXPECT_FALSE(actions->isVisible());
}

// Another area opens a customer's sheet through the page's address: the
// sheet opens read-only and the address loses the customer again.
TEST(CustomersPages, AnAddressNamingACustomerOpensTheirSheet) {
  const std::string id = mock::MockSeed::customer_id(0);
  const std::string location = customer_sheet_location(id, true);
  EXPECT_EQ(location_query(QString::fromStdString(location), "customer").toStdString(), id);
  EXPECT_EQ(location_without(QString::fromStdString(location), {"customer", "readOnly"}), "/customers");
  EXPECT_EQ(customer_sheet_location("a b&c", false), "/customers?customer=a%20b%26c");
  EXPECT_EQ(location_query(QString::fromStdString(customer_sheet_location("a b&c", false)), "customer"), "a b&c");

  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load(QByteArray("QtObject { id: fakeShell; objectName: \"shell\"; property string location: \"") +
                        QByteArray::fromStdString(location) +
                        "\"; function navigate(p) { location = p } } "
                        "CustomersPage { objectName: \"page\"; anchors.fill: parent; shell: fakeShell }"));
  view.pump(20);
  QQuickItem* page = view.find("page");
  ASSERT_TRUE(page);
  QObject* sheet = page->findChild<QObject*>("customerSheet");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(sheet->property("readOnly").toBool());
  EXPECT_EQ(sheet->property("customerId").toString().toStdString(), id);
  EXPECT_EQ(page->property("location").toString(), "/customers");
}

// Platform staff get a wallet button at the end of a member's row; others none.
TEST(CustomersPages, PlatformStaffSeeTheWalletButtonOnMembersRows) {
  for (const auto& [persona, offered] : {std::pair{mock::Persona::platform, true}, {mock::Persona::owner, false}}) {
    PeopleWorld w(persona);
    w.db->default_org_id = mock::SeedIds::cafe_org();  // the organisation platform staff look into
    PeopleView view(w);
    ASSERT_TRUE(view.load("CustomersPage { anchors.fill: parent }"));
    view.pump(12);
    const std::string member = mock::MockSeed::customer_id(0);
    QQuickItem* button = nullptr;
    auto* model = view.root->findChild<CustomersPageModel*>();
    ASSERT_TRUE(model);
    // Platform staff look into an organisation they pick.
    model->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    view.pump(12);
    ASSERT_EQ(model->rows()->rowCount(), 50) << model->errorText().toStdString();
    button = view.find(QString::fromStdString("customer-wallet-" + member));
    EXPECT_EQ(button != nullptr && button->isVisible(), offered) << mock::persona_role(persona);
    if (offered) {
      // Its hint names the dialog it opens, as the loyalty settings' own button does.
      EXPECT_EQ(button->property("label").toString(), "Google Wallet pass");
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customers-platform.png"));
    }
  }
}

// A user with loyalty access but not "customers.view" sees the member in the
// sheet's header with the loyalty block and nothing of the customer record;
// a member that cannot be read says so with the loyalty wording.
TEST(CustomersPages, AMemberOnlySheetScreenshots) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      PeopleWorld w(mock::Persona::owner, lang);
      MyAuthz a;
      a.user_id = "u1";
      a.capabilities = {"loyalty.read"};
      w.container->override_value(authzProvider, Authz::from(a));
      PeopleView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", QString::fromStdString(lang));
      ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }"));
      QObject* sheet = view.root->findChild<QObject*>("sheet");
      ASSERT_TRUE(sheet);
      QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
      view.pump(20);
      auto* model = sheet->findChild<CustomerSheetModel*>();
      ASSERT_TRUE(model);
      EXPECT_TRUE(sheet->property("memberOnly").toBool());
      auto* name = sheet->findChild<QQuickItem*>("personName");
      ASSERT_TRUE(name);
      EXPECT_EQ(name->property("text").toString(), model->member().value("name").toString());
      auto* phone = sheet->findChild<QQuickItem*>("personPhone");
      ASSERT_TRUE(phone);
      EXPECT_TRUE(phone->isVisible());
      EXPECT_TRUE(sheet->findChild<QQuickItem*>("customerLoyalty")->isVisible());
      for (const char* hidden : {"customerStats", "customerActions", "customerBookings", "customerOrders",
                                 "customerAddresses", "customerLoadFailed"}) {
        EXPECT_FALSE(sheet->findChild<QQuickItem*>(hidden)->isVisible()) << hidden;
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-sheet-member-only-" + tag + ".png"));

      ASSERT_TRUE(view.load("CustomerSheet { objectName: \"missing\" }"));
      sheet = view.root->findChild<QObject*>("missing");
      ASSERT_TRUE(sheet);
      QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QStringLiteral("nobody")));
      view.pump(20);
      auto* failed = sheet->findChild<QQuickItem*>("customerLoadFailed");
      ASSERT_TRUE(failed);
      EXPECT_TRUE(failed->isVisible());
      if (lang == "en") {
        EXPECT_EQ(failed->property("title").toString(), "Could not load this member");
      }
      EXPECT_FALSE(sheet->findChild<QQuickItem*>("customerLoyalty")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-sheet-member-only-failed-" + tag + ".png"));
    }
  }
}

// Without "customers.view" the member was all the sheet showed: once they
// leave the programme, the sheet closes.
TEST(CustomersPages, AMemberOnlySheetClosesWhenTheMemberLeaves) {
  PeopleWorld w;
  MyAuthz a;
  a.user_id = "u1";
  a.capabilities = {"loyalty.members.list", "loyalty.members.delete"};
  w.container->override_value(authzProvider, Authz::from(a));
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }"));
  QObject* sheet = view.root->findChild<QObject*>("sheet");
  ASSERT_TRUE(sheet);
  QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
  view.pump(20);
  auto* button = sheet->findChild<QQuickItem*>("customer-leave-programme");
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->isVisible());
  QMetaObject::invokeMethod(button, "clicked");
  view.pump(10);
  QObject* leave = sheet->findChild<QObject*>("leaveProgrammeDialog");
  ASSERT_TRUE(leave);
  ASSERT_TRUE(leave->property("opened").toBool());
  QMetaObject::invokeMethod(leave->findChild<QQuickItem*>("leave-confirm"), "clicked");
  view.pump(20);
  EXPECT_FALSE(leave->property("opened").toBool());
  EXPECT_FALSE(sheet->property("opened").toBool());
}

// While the member is being taken out of the programme, the dialog's close
// mark is off and says why: a press on it leaves the dialog open, and the
// dialog closes with the answer.
TEST(CustomersPages, TheLeaveDialogStaysOpenWhileTheMemberIsTakenOut) {
  PeopleWorld w;
  MyAuthz a;
  a.user_id = "u1";
  a.capabilities = {"loyalty.members.list", "loyalty.members.delete"};
  w.container->override_value(authzProvider, Authz::from(a));
  auto held = std::make_shared<app::testing::HoldingTransport>();
  held->inner = w.server;
  held->hold = [](const ApiRequest& r) { return r.method == "DELETE"; };
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
  PeopleView view(w);
  ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }"));
  QObject* sheet = view.root->findChild<QObject*>("sheet");
  ASSERT_TRUE(sheet);
  QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
  view.pump(20);
  QMetaObject::invokeMethod(sheet->findChild<QQuickItem*>("customer-leave-programme"), "clicked");
  view.pump(10);
  QObject* leave = sheet->findChild<QObject*>("leaveProgrammeDialog");
  ASSERT_TRUE(leave && leave->property("opened").toBool());
  QQuickItem* mark = leave->findChild<QQuickItem*>("dialogClose");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->isEnabled());
  QMetaObject::invokeMethod(leave->findChild<QQuickItem*>("leave-confirm"), "clicked");
  view.pump(6);
  ASSERT_EQ(held->held.size(), 1u) << "the delete is on its way";
  EXPECT_FALSE(mark->isEnabled());
  EXPECT_EQ(mark->property("tooltip").toString(), "Wait while the member is taken out of the programme.");
  QQuickWindow* win = mark->window();
  const QPoint at = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
  QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, at);
  view.pump(4);
  EXPECT_TRUE(leave->property("opened").toBool()) << "a press on the close mark closed the dialog mid-delete";
  held->release();
  view.pump(20);
  EXPECT_FALSE(leave->property("opened").toBool());
  EXPECT_EQ(leave->property("outcome").toBool(), true) << "closed by the answer";
}

// Every item under `root` with this object name, drawn or not.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
  for (const auto children = root->childItems(); QQuickItem* child : children) {
    if (child->objectName() == name) out << child;
    collect(child, name, out);
  }
}
QList<QQuickItem*> named(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> out;
  collect(root, name, out);
  return out;
}

// The member section: four figures in a row on a wide window with the ledger
// as a table under its header, two figures a row on a phone with the ledger
// as blocks; both themes and languages.
TEST(CustomersPages, TheMemberSectionWideAndOnAPhone) {
  for (const bool dark : {false, true}) {
    for (const std::string lang : {"en", "ar"}) {
      for (const int width : {1280, 420}) {
        PeopleWorld w(mock::Persona::owner, lang);
        PeopleView view(w);
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        const bool phone = width < 640;
        const QString tag =
            QStringLiteral("%1-%2-%3").arg(dark ? "dark" : "light", QString::fromStdString(lang), phone ? "phone" : "wide");
        // A note written in Arabic, the newest movement.
        Json note = Json::object();
        note.add("id", "arabic-note");
        note.add("customer_id", mock::MockSeed::customer_id(0));
        note.add("branch_id", mock::SeedIds::heliopolis());
        note.add("created_at", "2030-01-01T10:00:00Z");
        note.add("currency", "visits");
        note.add("kind", "adjust");
        note.add("source", "manual");
        note.add("points", 0);
        note.add("note", "\xD8\xB7\xD8\xA7\xD8\xA8\xD8\xB9 \xD8\xA5\xD8\xB6\xD8\xA7\xD9\x81\xD9\x8A");
        w.db->table("loyalty_ledger").insert(note, false);
        ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }", width, 900));
        QObject* sheet = view.root->findChild<QObject*>("sheet");
        ASSERT_TRUE(sheet);
        QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
        view.pump(20);
        auto* loyalty = sheet->findChild<QQuickItem*>("customerLoyalty");
        ASSERT_TRUE(loyalty && loyalty->isVisible());
        auto* figures = sheet->findChild<QQuickItem*>("memberFigures");
        ASSERT_TRUE(figures);
        EXPECT_EQ(figures->property("rowCount").toInt(), phone ? 2 : 1);
        auto* header = sheet->findChild<QQuickItem*>("ledgerHeader");
        ASSERT_TRUE(header);
        EXPECT_EQ(header->isVisible(), !phone);
        const auto blocks = named(loyalty, "ledgerBlock");
        ASSERT_FALSE(blocks.isEmpty());
        EXPECT_EQ(blocks.first()->isVisible(), phone);
        // A movement from an order links to it.
        bool linked = false;
        for (QQuickItem* link : named(loyalty, "ledgerOrder")) linked = linked || link->isVisible();
        EXPECT_TRUE(linked);
        // The order link stands at the start of its column: on the right in Arabic.
        for (QQuickItem* link : named(loyalty, "ledgerOrder")) {
          if (!link->isVisible()) continue;
          const double gap = lang == "ar" ? link->parentItem()->width() - (link->x() + link->width()) : link->x();
          EXPECT_NEAR(gap, 0, 0.5);
        }
        // The Arabic note reads from the right within its quotes, whatever the screen's language.
        bool arabic_note = false;
        for (QQuickItem* n : named(loyalty, "ledgerNote")) {
          if (!n->property("text").toString().contains(QChar(0x0637))) continue;
          arabic_note = true;
          EXPECT_EQ(n->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }
        EXPECT_TRUE(arabic_note);
        auto* cut = sheet->findChild<QQuickItem*>("ledgerTruncated");
        ASSERT_TRUE(cut);
        EXPECT_FALSE(cut->isVisible());
        // Scrolled to the loyalty block so the picture shows it.
        if (auto* flick = sheet->findChild<QQuickItem*>("personBody")) flick->setProperty("contentY", loyalty->y());
        view.pump(4);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-member-" + tag + ".png"));
      }
    }
  }
}

// The display pieces on their own: figure rows of four from a 640-wide
// window, else two, with empty cells filling the last row; a ruled box draws
// a rule only between two rows; a small link is underlined at rest.
TEST(PeopleComponents, FigureRowsRulesAndLinks) {
  PeopleWorld w;
  PeopleView view(w);
  ASSERT_TRUE(view.load(
      "Column { width: 600\n"
      "  StatGrid { objectName: \"five\"; width: 600; windowWidth: 639\n"
      "    cells: [{label: \"a\", value: \"1\"}, {label: \"b\", value: \"2\"}, {label: \"c\", value: \"3\"},\n"
      "            {label: \"d\", value: \"4\"}, {label: \"e\", value: \"5\"}] }\n"
      "  StatGrid { objectName: \"seven\"; width: 600; windowWidth: 640\n"
      "    cells: [{label: \"a\", value: \"1\"}, {label: \"b\", value: \"2\"}, {label: \"c\", value: \"3\"},\n"
      "            {label: \"d\", value: \"4\"}, {label: \"e\", value: \"5\"}, {label: \"f\", value: \"6\"},\n"
      "            {label: \"g\", value: \"EGP 1,200\"}] }\n"
      "  StatGrid { objectName: \"none\"; width: 600 }\n"
      "  RuledBox { objectName: \"one\"; width: 300; Item { width: 300; height: 20 } }\n"
      "  RuledBox { objectName: \"three\"; width: 300; Item { width: 300; height: 20 } Item { width: 300; height: 20 }\n"
      "             Item { width: 300; height: 20 } }\n"
      "  LinkText { objectName: \"smallLink\"; label: \"View order\"; glyph: \"receipt\"; small: true }\n"
      "  LinkText { objectName: \"plainLink\"; label: \"12:30\"; medium: true }\n"
      "}"));
  view.pump(6);
  EXPECT_EQ(view.find("five")->property("rowCount").toInt(), 3);
  EXPECT_EQ(view.find("seven")->property("rowCount").toInt(), 2);
  EXPECT_EQ(view.find("none")->property("rowCount").toInt(), 0);
  EXPECT_EQ(view.find("none")->height(), 0);
  // Every cell of the last row of seven is there, the eighth empty.
  EXPECT_EQ(named(view.find("seven"), "statBoxValue").size(), 8);
  int shown = 0;
  for (QQuickItem* v : named(view.find("seven"), "statBoxValue")) shown += v->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(named(view.find("one"), "ruledBoxRule").size(), 0);
  EXPECT_EQ(named(view.find("three"), "ruledBoxRule").size(), 2);
  EXPECT_GE(view.find("smallLink")->height(), 44);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/people-components.png"));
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

namespace palvo::app::people {
namespace {

// A customer's history is the organisation's: the sheet lists the orders and
// the loyalty movements of every branch, each naming its branch; to a branch
// manager an order at another branch is named in plain text, with no link to
// open it (its sheet is not theirs to read), while the owner may open every one.
TEST(CustomersPages, OrdersOfOtherBranchesAreListedButOpenOnlyWhereThePersonReads) {
  struct Case {
    mock::Persona persona;
    int width;
  };
  for (const Case& c : {Case{mock::Persona::owner, 1280}, Case{mock::Persona::manager, 1280},
                        Case{mock::Persona::manager, 420}}) {
    SCOPED_TRACE(std::string(mock::persona_name(c.persona)) + " at " + std::to_string(c.width));
    PeopleWorld w(c.persona);
    const std::string own = mock::persona_branch_ids(mock::Persona::manager)->front();
    std::map<std::string, std::string> branch_names;
    for (const mock::Row& b : w.db->table("branches").view())
      branch_names[mock::text_of(b, "id").value_or("")] = mock::text_of(b, "name").value_or("");
    // A member who bought at the manager's branch and at another, their
    // stamps for orders at both.
    std::map<std::string, std::set<std::string>> bought_at, stamped_at;
    for (const mock::Row& o : w.db->table("orders").view())
      bought_at[mock::text_of(o, "customer_id").value_or("")].insert(mock::text_of(o, "branch_id").value_or(""));
    for (const mock::Row& e : w.db->table("loyalty_ledger").view())
      if (!mock::text_of(e, "order_id").value_or("").empty())
        stamped_at[mock::text_of(e, "customer_id").value_or("")].insert(mock::text_of(e, "branch_id").value_or(""));
    std::string id;
    for (const mock::Row& cu : w.db->table("customers").view()) {
      const std::string at = mock::text_of(cu, "id").value_or("");
      if (id.empty() && bought_at[at].count(own) && bought_at[at].size() > 1 && stamped_at[at].count(own) &&
          stamped_at[at].size() > 1)
        id = at;
    }
    ASSERT_FALSE(id.empty());
    // The manager's account is of their branch, as they sign in.
    if (c.persona == mock::Persona::manager)
      w.container->override_value(ownScopeBranchProvider, std::optional<std::string>(own));
    PeopleView view(w);
    ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }", c.width, 900));
    QObject* sheet = view.root->findChild<QObject*>("sheet");
    ASSERT_TRUE(sheet);
    QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(id)));
    view.pump(20);
    auto* orders = sheet->findChild<QQuickItem*>("customerOrders");
    ASSERT_TRUE(orders && orders->isVisible());
    const QString own_name = QString::fromStdString(branch_names[own]);
    const bool kept = c.persona == mock::Persona::manager;
    // Each shown order: pressable as a link, or its reference in plain text.
    int own_orders = 0, other_orders = 0;
    QList<QQuickItem*> all;
    std::function<void(QQuickItem*)> gather = [&](QQuickItem* at) {
      for (const auto children = at->childItems(); QQuickItem* child : children) {
        all << child;
        gather(child);
      }
    };
    gather(orders);
    for (QQuickItem* row : all) {
      if (!row->objectName().startsWith("customer-order-")) continue;
      QString branch;
      QQuickItem* link = nullptr;
      QQuickItem* plain = nullptr;
      std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
        for (const auto children = at->childItems(); QQuickItem* child : children) {
          if (!child->isVisible()) continue;
          const QString text = child->property("text").toString();
          for (const auto& [bid, name] : branch_names)
            if (!name.empty() && text.startsWith(QString::fromStdString(name))) branch = QString::fromStdString(name);
          if (child->property("mono").toBool() && child->metaObject()->indexOfProperty("semanticLabel") >= 0) link = child;
          if (child->objectName() == "customerOrderRef") plain = child;
          look(child);
        }
      };
      look(row);
      ASSERT_FALSE(branch.isEmpty()) << row->objectName().toStdString();
      const bool openable = !kept || branch == own_name;
      (openable ? own_orders : other_orders)++;
      EXPECT_EQ(link != nullptr, openable) << row->objectName().toStdString() << " at " << branch.toStdString();
      EXPECT_EQ(plain != nullptr, !openable) << row->objectName().toStdString() << " at " << branch.toStdString();
      if (plain) EXPECT_FALSE(plain->property("text").toString().trimmed().isEmpty());
    }
    EXPECT_GT(own_orders, 0);
    EXPECT_EQ(other_orders > 0, kept);  // the owner opens every branch's
    // The ledger lists every branch's movements; "View order" only where the order opens.
    auto* ledger = sheet->findChild<QQuickItem*>("memberLedger");
    ASSERT_TRUE(ledger && ledger->isVisible());
    int own_links = 0, other_links = 0;
    QVariantList rows = sheet->findChild<CustomerSheetModel*>()->ledger();
    for (const QVariant& e : rows) {
      const QVariantMap m = e.toMap();
      if (m.value("orderId").toString().isEmpty()) continue;
      QQuickItem* row = nullptr;
      for (QQuickItem* r : named(ledger, "ledger-row-" + m.value("id").toString())) row = r;
      ASSERT_TRUE(row) << m.value("id").toString().toStdString();
      bool shown = false;
      for (QQuickItem* l : named(row, "ledgerOrder")) shown = shown || l->isVisible();
      const bool openable = !kept || m.value("branch").toString() == own_name;
      (openable ? own_links : other_links)++;
      EXPECT_EQ(shown, openable) << m.value("branch").toString().toStdString();
    }
    EXPECT_GT(own_links, 0);
    EXPECT_EQ(other_links > 0, kept);
    if (auto* flick = sheet->findChild<QQuickItem*>("personBody")) flick->setProperty("contentY", orders->y());
    view.pump(4);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/customer-orders-%1-%2.png")
                                                        .arg(QString::fromStdString(mock::persona_name(c.persona)))
                                                        .arg(c.width)));
  }
}

// The start of a row is on the right in Arabic: a booking's or an address's icon
// leads there, and a booking's status pill stands at the other end, clear of the text.
TEST(CustomersPages, BookingAndAddressRowsReadFromTheStartInBothLanguages) {
  for (const std::string lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    PeopleWorld w(mock::Persona::owner, lang);
    PeopleView view(w);
    ASSERT_TRUE(view.load("CustomerSheet { objectName: \"sheet\" }", 1280, 900));
    QObject* sheet = view.root->findChild<QObject*>("sheet");
    ASSERT_TRUE(sheet);
    QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::MockSeed::customer_id(0))));
    view.pump(20);
    auto* bookings = sheet->findChild<QQuickItem*>("customerBookings");
    ASSERT_TRUE(bookings && bookings->isVisible());
    const bool rtl = lang == "ar";
    int rows = 0;
    QList<QQuickItem*> items;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
      for (const auto children = at->childItems(); QQuickItem* child : children) {
        items << child;
        walk(child);
      }
    };
    walk(bookings->parentItem());
    for (QQuickItem* row : items) {
      const QString name = row->objectName();
      const bool booking = name.startsWith("customer-booking-") && name != "customer-booking-open";
      if (!(booking || name.startsWith("customer-address-")) || !row->isVisible()) continue;
      ++rows;
      const QList<QQuickItem*> parts = row->childItems();
      ASSERT_GE(parts.size(), 2) << name.toStdString();
      QQuickItem* icon = parts.first();
      QQuickItem* text = parts.at(1);
      const QRectF row_box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      const QRectF icon_box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
      const QRectF text_box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
      // The icon at the row's start edge, the text after it.
      if (rtl) {
        EXPECT_NEAR(row_box.right() - icon_box.right(), 12, 1) << name.toStdString();
        EXPECT_LE(text_box.right(), icon_box.left()) << name.toStdString();
      } else {
        EXPECT_NEAR(icon_box.left() - row_box.left(), 12, 1) << name.toStdString();
        EXPECT_GE(text_box.left(), icon_box.right()) << name.toStdString();
      }
      if (booking) {
        QQuickItem* pill = parts.last();
        const QRectF pill_box = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
        EXPECT_FALSE(pill_box.intersects(text_box)) << name.toStdString();
        EXPECT_FALSE(pill_box.intersects(icon_box)) << name.toStdString();
      }
    }
    EXPECT_GT(rows, 0);
    if (auto* flick = sheet->findChild<QQuickItem*>("personBody")) flick->setProperty("contentY", bookings->y() - 300);
    view.pump(4);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/customer-sheet-rows-" + QString::fromStdString(lang) + ".png"));
  }
}

}  // namespace
}  // namespace palvo::app::people
