// The employees page loaded offscreen over the team demo: it shows the seeded
// staff and its write controls follow the permissions; screenshots of the
// page and its two dialogs are saved in both themes and both languages.
#include "team_world.h"

#include "employees/employee_dialog_model.h"
#include "employees/employees_models.h"
#include "import/import_people.h"
#include "shared/team_calls.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/kit/kit_inputs.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/kit/kit_focus.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <functional>
#include <map>
#include <algorithm>

#include <QDir>
#include <QRegularExpression>
#include <QImage>
#include <QTextLayout>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqml.h>

namespace palvo::app::team {
namespace {

using testing::TeamWorld;

class TeamView : public app::testing::PageView {
 public:
  explicit TeamView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load_body(const QByteArray& body, int width, int height) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team", QByteArray("DashOverlayMirroring {} ") + body), width, height);
  }
  QQuickItem* load(int width = 1440, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} EmployeesPage { anchors.fill: parent }")),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

TEST(EmployeesPageView, ShowsTheStaffAndTheWriteControlsByPermission) {
  {
    TeamWorld w;
    TeamView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("employeesTable"));
    EXPECT_TRUE(view.find("employeesTable")->isVisible());
    EXPECT_TRUE(view.find("employeesAdd")->isVisible());
  }
  {
    TeamWorld w(mock::Persona::limited);
    TeamView view(w);
    ASSERT_TRUE(view.load());
    EXPECT_FALSE(view.find("employeesAdd")->isVisible());
  }
}

// A salary not set yet is the warning pill whose hint shows on hover.
TEST(EmployeesPageView, ASalaryNotSetIsAWarningPillWithItsHint) {
  TeamWorld w;
  for (const mock::Row& r : w.db->table("employees").view()) {
    const std::string id = mock::text_of(r, "id").value_or("");
    w.db->table("employees").update(id, Json::object().add("base_salary_piastres", Json()));
  }
  TeamView view(w);
  ASSERT_TRUE(view.load());
  // The salary column stands at the row's end, a sideways scroll away.
  auto* grid = palvo::testing::find_item(view.find("employeesTable"), "tableGrid");
  ASSERT_TRUE(grid);
  grid->setProperty("contentX", std::max<qreal>(0, grid->property("contentWidth").toReal() - grid->width()));
  view.pump();
  QQuickItem* hint = nullptr;
  std::function<void(QQuickItem*)> find_hint = [&](QQuickItem* item) {
    if (!hint && item->objectName() == "salaryNotSetHint" && item->parentItem() && item->parentItem()->isVisible()) hint = item;
    for (const auto children = item->childItems(); auto* child : children) find_hint(child);
  };
  find_hint(view.find("employeesTable"));
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->property("message").toString(), "No salary yet: the payroll can't be approved until it is set.");
  EXPECT_TRUE(hint->property("active").toBool());
}

// In the window's own toasts, a second refresh failure of one kind while the
// first one's toast still shows takes that toast's place: one toast, the newer text.
TEST(EmployeesPageView, ANewerRefreshFailureReplacesTheWindowsToast) {
  TeamWorld w;
  w.container->override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>());  // the engine's toasts
  TeamView view(w);
  ASSERT_TRUE(view.load());
  auto* page = view.root->findChild<EmployeesPageModel*>();
  ASSERT_TRUE(page);
  ASSERT_FALSE(page->employees().empty());
  QQmlEngine* engine = qmlEngine(view.root);
  ASSERT_TRUE(engine);
  QObject* toasts = engine->singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_TRUE(toasts);
  const int before = toasts->property("count").toInt();
  int failures = 0;
  w.server->on("GET", "/staff/employees", [&failures](mock::MockRequest&) {
    return mock::MockResponse::error(422, "Refused " + std::to_string(++failures));
  });
  for (int i = 0; i < 2; ++i) {
    page->refetch();
    view.pump();
  }
  ASSERT_EQ(failures, 2);
  EXPECT_EQ(toasts->property("count").toInt(), before + 1);
}

// The item named `name` inside a dialog (its content is in the overlay, not under the page).
QObject* in_dialog(QObject* dialog, const char* name) {
  if (!dialog) return nullptr;
  if (QObject* o = dialog->findChild<QObject*>(name)) return o;
  return palvo::testing::find_item(dialog->property("contentItem").value<QQuickItem*>(), name);
}

// The columns of a grab of the window that hold drawing other than the
// item's most common colour (its background), from the first to the last.
std::pair<int, int> inked_columns(QQuickWindow* win, QQuickItem* item) {
  const QImage shot = win->grabWindow();
  const qreal dpr = shot.devicePixelRatio();
  const QRect r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  const QRect px(qRound(r.x() * dpr), qRound(r.y() * dpr), qRound(r.width() * dpr), qRound(r.height() * dpr));
  std::map<QRgb, int> counts;
  for (int y = px.top(); y <= px.bottom(); ++y)
    for (int x = px.left(); x <= px.right(); ++x) ++counts[shot.pixel(x, y)];
  const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int first = -1, last = -1;
  for (int x = px.left(); x <= px.right(); ++x)
    for (int y = px.top(); y <= px.bottom(); ++y)
      if (qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 40) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {qRound(first / dpr) - r.x(), qRound(last / dpr) - r.x()};
}

// The shown form of a valid phone ("+20 100 111 0006") stands under its field
// at the reading start, the right edge in Arabic, in the add-employee dialog
// and the employee dialog alike (it stood at the left edge in Arabic before).
TEST(EmployeesPageView, APhonesShownFormStandsAtTheReadingStart) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool rtl = std::string(lang) == "ar";
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load());
    const auto check = [&](QObject* dialog, const char* field_name, const QString& shot) {
      QObject* field = in_dialog(dialog, field_name);
      ASSERT_TRUE(field) << field_name;
      QMetaObject::invokeMethod(field, "changed", Q_ARG(QString, QStringLiteral("01001110006")));
      view.pump();
      auto* line = palvo::testing::find_item(qobject_cast<QQuickItem*>(field), "fieldMessage");
      ASSERT_TRUE(line && line->isVisible()) << field_name;
      EXPECT_TRUE(line->property("text").toString().contains(QStringLiteral("+20 100 111 0006"))) << field_name;
      const auto [first, last] = inked_columns(view.harness.window(), line);
      ASSERT_GE(first, 0) << field_name << ": the line draws nothing";
      if (rtl) {
        EXPECT_GT(last, line->width() - 8) << field_name << ": ends at the right edge";
        EXPECT_GT(first, line->width() / 2) << field_name;
      } else {
        EXPECT_LT(first, 8) << field_name << ": starts at the left edge";
        EXPECT_LT(last, line->width() / 2) << field_name;
      }
      // Its figures still read left to right: "+20" before "0006".
      const QString text = line->property("text").toString();
      QTextLayout layout(text, line->property("font").value<QFont>());
      QTextOption option;
      option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine laid = layout.createLine();
      laid.setLineWidth(1.0e6);
      layout.endLayout();
      const int country = text.indexOf(QStringLiteral("20")), subscriber = text.indexOf(QStringLiteral("0006"));
      EXPECT_LT(laid.cursorToX(country), laid.cursorToX(subscriber)) << field_name;
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + shot + "-phone-shown-" + lang + ".png"));
    };
    QMetaObject::invokeMethod(view.find("employeesAdd"), "clicked");
    view.pump();
    QObject* add = view.root->findChild<QObject*>("addEmployeeDialog");
    ASSERT_TRUE(add);
    check(add, "addEmployeePhone", "add-employee");
    QMetaObject::invokeMethod(add, "close");
    view.pump();
    QMetaObject::invokeMethod(view.find("employeesPage"), "openEmployee",
                              Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A6"))));
    view.pump();
    QObject* person = view.root->findChild<QObject*>("employeeDialog");
    ASSERT_TRUE(person);
    check(person, "employeePhone", "employee");
  }
}

// Every opening of the page's dialogs starts from the record or the defaults:
// what was typed and closed with Cancel or Escape is gone (a press outside
// leaves a dialog holding it open, with what was typed), a person added is
// not offered again, and an employee opened again shows their record.
TEST(EmployeesPageView, EveryOpeningOfADialogStartsFresh) {
  TeamWorld w;
  TeamView view(w);
  ASSERT_TRUE(view.load());
  const auto open_add = [&] {
    QMetaObject::invokeMethod(view.find("employeesAdd"), "clicked");
    view.pump();
    QObject* dialog = view.root->findChild<QObject*>("addEmployeeDialog");
    return dialog ? dialog->findChild<AddEmployeeModel*>() : nullptr;
  };
  const auto fill = [&](QObject* dialog, const QString& name, const QString& phone) {
    QMetaObject::invokeMethod(in_dialog(dialog, "addEmployeeName"), "changed", Q_ARG(QString, name));
    QMetaObject::invokeMethod(in_dialog(dialog, "addEmployeePhone"), "changed", Q_ARG(QString, phone));
    dialog->findChild<AddEmployeeModel*>()->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
    view.pump();
  };

  // Cancel and Escape each discard the entries; a press outside first leaves them be.
  AddEmployeeModel* add = open_add();
  ASSERT_TRUE(add);
  QObject* dialog = view.root->findChild<QObject*>("addEmployeeDialog");
  for (const char* way : {"cancel", "escape", "outside"}) {
    fill(dialog, "Half typed", "0100 999 0001");
    ASSERT_TRUE(add->ready()) << way;
    if (std::string(way) == "cancel") {
      QMetaObject::invokeMethod(in_dialog(dialog, "addEmployeeCancel"), "clicked");
    } else if (std::string(way) == "escape") {
      QTest::keyClick(view.harness.window(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, QPoint(4, 4));
      view.pump();
      EXPECT_TRUE(dialog->property("visible").toBool()) << "a press outside keeps what was typed";
      EXPECT_EQ(add->name(), "Half typed");
      QTest::keyClick(view.harness.window(), Qt::Key_Escape);
    }
    view.pump();
    EXPECT_FALSE(dialog->property("visible").toBool()) << way;
    ASSERT_EQ(open_add(), add);
    EXPECT_EQ(add->name(), "") << way;
    EXPECT_EQ(add->phone(), "") << way;
    EXPECT_TRUE(add->branchIds().isEmpty()) << way;
    EXPECT_FALSE(add->ready()) << way;
    EXPECT_TRUE(add->shownProblems().isEmpty()) << way;
  }

  // After a successful add, the next opening is empty: a second press cannot send the same person.
  fill(dialog, "Salma Fathy", "0100 222 3344");
  const size_t before = w.db->table("employees").length();
  QMetaObject::invokeMethod(in_dialog(dialog, "addEmployeeSave"), "clicked");
  view.pump();
  w.settle();
  view.pump();
  EXPECT_EQ(w.db->table("employees").length(), before + 1);
  EXPECT_FALSE(dialog->property("visible").toBool());
  ASSERT_EQ(open_add(), add);
  EXPECT_EQ(add->name(), "");
  EXPECT_FALSE(add->ready());
  QMetaObject::invokeMethod(in_dialog(dialog, "addEmployeeSave"), "clicked");
  view.pump();
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), before + 1);
  QMetaObject::invokeMethod(dialog, "close");
  view.pump();

  // An employee's discarded edits and their marks do not come back with the same employee.
  const QString a6 = QString::fromStdString(mock::SeedIds::employee("A6"));
  const auto open_employee = [&] {
    QMetaObject::invokeMethod(view.find("employeesPage"), "openEmployee", Q_ARG(QVariant, a6));
    view.pump();
    w.settle();
    view.pump();
    QObject* d = view.root->findChild<QObject*>("employeeDialog");
    return d ? d->findChild<EmployeeDialogModel*>() : nullptr;
  };
  EmployeeDialogModel* person = open_employee();
  ASSERT_TRUE(person);
  ASSERT_TRUE(person->loaded());
  const QVariantMap stored = person->values();
  person->set("name", " ");
  person->set("jobTitle", "Discarded");
  person->save();  // refused: the marks show
  EXPECT_FALSE(person->shownProblems().isEmpty());
  QObject* employee_dialog = view.root->findChild<QObject*>("employeeDialog");
  QMetaObject::invokeMethod(in_dialog(employee_dialog, "employeeCancel"), "clicked");
  view.pump();
  ASSERT_EQ(open_employee(), person);
  EXPECT_EQ(person->values(), stored);
  EXPECT_TRUE(person->shownProblems().isEmpty());
  EXPECT_FALSE(person->edited());
  QMetaObject::invokeMethod(employee_dialog, "close");
  view.pump();

  // The departments dialog drops a half-typed name.
  QMetaObject::invokeMethod(view.find("employeesDepartments"), "clicked");
  view.pump();
  QObject* departments = view.root->findChild<QObject*>("departmentsDialog");
  ASSERT_TRUE(departments);
  QMetaObject::invokeMethod(in_dialog(departments, "departmentName"), "changed", Q_ARG(QString, "Pastr"));
  view.pump();
  auto* model = departments->findChild<DepartmentsModel*>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->name(), "Pastr");
  QTest::keyClick(view.harness.window(), Qt::Key_Escape);
  view.pump();
  QMetaObject::invokeMethod(view.find("employeesDepartments"), "clicked");
  view.pump();
  EXPECT_EQ(model->name(), "");
  QMetaObject::invokeMethod(departments, "close");
  view.pump();
}

TEST(EmployeesPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      TeamView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("employeesAdd"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/add-employee-" + tag + ".png"));
      // Before a hire date is chosen the first pay is worked out from today.
      auto* salary = view.root->findChild<QObject*>("addEmployeeSalary");
      ASSERT_TRUE(salary);
      EXPECT_FALSE(salary->property("hireDate").toString().isEmpty());
      QMetaObject::invokeMethod(salary, "changed", Q_ARG(QString, "9000"));
      view.pump();
      auto* first_pay = salary->findChild<QQuickItem*>("salaryFirstPay");
      ASSERT_TRUE(first_pay);
      EXPECT_TRUE(first_pay->isVisible());
      EXPECT_FALSE(first_pay->property("text").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/add-employee-salary-" + tag + ".png"));
      // The hire date's month card with its year picker.
      auto* hire = view.root->findChild<QObject*>("addEmployeeHireDate");
      ASSERT_TRUE(hire);
      QMetaObject::invokeMethod(hire->findChild<QObject*>("hireDateTrigger"), "activated");
      view.pump();
      // The card is the kit's dialog, 384 wide, over the form; a picked day
      // closes it and becomes the field's date.
      auto* card = hire->findChild<QObject*>("hireDateDialog");
      ASSERT_TRUE(card);
      EXPECT_TRUE(card->property("opened").toBool() || card->property("visible").toBool());
      EXPECT_EQ(card->property("width").toReal(), 384.0);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/hire-date-" + tag + ".png"));
      auto* calendar = palvo::testing::find_item(card->property("contentItem").value<QQuickItem*>(), "hireDateCalendar");
      ASSERT_TRUE(calendar);
      QMetaObject::invokeMethod(calendar, "dayPicked", Q_ARG(QString, "2026-03-10"));
      EXPECT_TRUE(palvo::testing::wait_until([&] {
        view.pump();
        return hire->property("value").toString() == "2026-03-10";
      }));
      EXPECT_FALSE(card->property("visible").toBool());
      auto* add = view.root->findChild<QObject*>("addEmployeeDialog");
      ASSERT_TRUE(add);
      QMetaObject::invokeMethod(add, "close");
      view.pump();
      QMetaObject::invokeMethod(view.find("employeesDepartments"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/departments-" + tag + ".png"));
      // Deleting asks first, naming the department.
      const QString bar = QString::fromStdString("departmentDelete-" + mock::TeamSeedIds::department("cafe", "bar"));
      auto* departments = view.root->findChild<QObject*>("departmentsDialog");
      ASSERT_TRUE(departments);
      auto* remove = palvo::testing::find_item(departments->property("contentItem").value<QQuickItem*>(), bar);
      ASSERT_TRUE(remove);
      QMetaObject::invokeMethod(remove, "clicked");
      view.pump();
      auto* ask = view.root->findChild<QObject*>("departmentDeleteConfirm");
      ASSERT_TRUE(ask);
      EXPECT_TRUE(ask->property("visible").toBool());
      EXPECT_TRUE(ask->property("title").toString().contains("Bar")) << ask->property("title").toString().toStdString();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/department-delete-" + tag + ".png"));
      QMetaObject::invokeMethod(ask, "close");
      view.pump();
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("departmentsDialog"), "close");
      view.pump();
      // A row's dialog, made when first opened.
      EXPECT_FALSE(view.root->findChild<QObject*>("employeeDialog"));
      QMetaObject::invokeMethod(view.find("employeesPage"), "openEmployee",
                                Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A6"))));
      view.pump();
      auto* person = view.root->findChild<QObject*>("employeeDialog");
      ASSERT_TRUE(person);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employee-" + tag + ".png"));
      // The name heads the dialog at the reading start, a Latin name in Arabic too.
      auto* title = person->findChild<QQuickItem*>("employeeTitle");
      if (title == nullptr) title = palvo::testing::find_item(person->property("contentItem").value<QQuickItem*>(), "employeeTitle");
      ASSERT_TRUE(title);
      EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(),
                std::string(lang) == "ar" ? int(Qt::AlignRight) : int(Qt::AlignLeft));
      // The date fields' today is the business's, not the device's.
      const QString business = QString::fromStdString(business_today(w.container.get()));
      for (const char* field : {"addEmployeeHireDate", "employeeHireDate", "employeeTerminationDate"})
        EXPECT_EQ(view.root->findChild<QObject*>(field)->property("today").toString(), business) << field;
      QMetaObject::invokeMethod(person, "close");
      view.pump();
      QMetaObject::invokeMethod(view.find("employeesImport"), "clicked");
      view.pump();
      auto* sheet = view.root->findChild<QObject*>("importPeopleDialog");
      ASSERT_TRUE(sheet);
      sheet->setProperty("pastedText", "Name\tWhatsApp\tBranch\tSalary\nRana Adel\t01002223344\tZamalek\t9000\n"
                                       "Twin\t01001110006\tZamalek\t\nNobody\t123\tZamalek\t\n");
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("importRead"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/import-" + tag + ".png"));
      // Wide: a table whose lines are keyed by the sheet's row numbers.
      auto* table = view.root->findChild<QQuickItem*>("importPreviewTable");
      ASSERT_TRUE(table);
      EXPECT_TRUE(table->isVisible());
      for (const char* key : {"import-row-2", "import-row-3", "import-row-4"})
        EXPECT_TRUE(palvo::testing::find_item(table, key)) << key;
      // The checked rows follow the pasted text as it is edited: the preview never goes stale.
      auto* paste = view.root->findChild<QObject*>("importPaste");
      ASSERT_TRUE(paste);
      QMetaObject::invokeMethod(paste, "changed", Q_ARG(QString, QStringLiteral("Name\tWhatsApp\tBranch\nRana Adel\t01002223344\tZamalek\n")));
      view.pump();
      EXPECT_TRUE(palvo::testing::find_item(table, "import-row-2"));
      EXPECT_FALSE(palvo::testing::find_item(table, "import-row-3"));
      // Cells the fields would not keep refuse their rows, each named; a name
      // that looks like markup shows as typed. (Read as a file's rows are: a
      // paste into the box loses its control characters at the box.)
      QMetaObject::invokeMethod(sheet->findChild<ImportPeopleModel*>(), "paste", Q_ARG(QString, QStringLiteral(
          "Name\tWhatsApp\tBranch\nab\u202edc\t01002223344\tZamalek\nx\u0007bel\t01002223345\tZamalek\n"
          "=cmd|' /C calc'!A0\t01002223346\tZamalek\n<b>bold</b>\t01002223347\tZamalek\n")));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/import-text-rule-" + tag + ".png"));
      // Opened again, the dialog starts from an empty sheet, not the last paste.
      QMetaObject::invokeMethod(sheet, "close");
      view.pump();
      QMetaObject::invokeMethod(view.find("employeesImport"), "clicked");
      view.pump();
      EXPECT_EQ(sheet->property("pastedText").toString(), QString());
      EXPECT_FALSE(table->isVisible());
    }
  }
}

// What a reader is told of an accessible item and what it holds, as
// "role:name" lines, depth first.
void read_tree(QAccessibleInterface* at, QStringList& out, int depth = 0) {
  if (at == nullptr || depth > 8) return;
  for (int i = 0; i < at->childCount(); ++i) {
    QAccessibleInterface* c = at->child(i);
    if (c == nullptr || c->state().invisible) continue;
    const char* role = c->role() == QAccessible::Row ? "row" : c->role() == QAccessible::Cell ? "cell"
                     : c->role() == QAccessible::ColumnHeader ? "head" : c->role() == QAccessible::ListItem ? "item" : nullptr;
    if (role != nullptr) out << QStringLiteral("%1:%2").arg(QLatin1String(role), c->text(QAccessible::Name));
    read_tree(c, out, depth + 1);
  }
}

// The import's preview is read as what it shows: a table of the sheet's
// rows under its heads, each person's cells, a refused row's reason and
// "Skipped", and once the run is over each person's result; on a phone a
// list of cards, each in its words.
TEST(EmployeesPageView, TheImportPreviewIsReadAsItShows) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load());
    const auto words = w.container->read(wordsProvider);
    const auto said = [&](const char* key) { return QString::fromStdString(words->text(key, "")); };
    QMetaObject::invokeMethod(view.find("employeesImport"), "clicked");
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("importPeopleDialog");
    ASSERT_TRUE(dialog);
    auto* sheet = dialog->findChild<ImportPeopleModel*>();
    ASSERT_TRUE(sheet);
    sheet->paste(QStringLiteral("Name\tWhatsApp\tBranch\nRana Adel\t01002223344\tZamalek\nNobody\t123\tZamalek\n"));
    view.pump();
    auto* table = view.root->findChild<QQuickItem*>("importPreviewTable");
    ASSERT_TRUE(table && table->isVisible());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::Table);
    EXPECT_EQ(read->text(QAccessible::Name), said("kelmo.importPreview"));
    const QVariantList rows = sheet->preview();
    ASSERT_EQ(rows.size(), 2);
    const QString refusal = rows[1].toMap().value("message").toString().remove(QRegularExpression("[\u200E\u200F\u2066-\u2069]"));
    QStringList tree;
    read_tree(read, tree);
    const QString shown = tree.join(" | ");
    for (const QString& part : {"head:" + said("kelmo.importRowNumber"), "head:" + said("staff.name"), "head:" + said("kelmo.whatsapp"),
                                QStringLiteral("cell:2"), QStringLiteral("cell:Rana Adel"), QStringLiteral("cell:+20 100 222 3344"),
                                QStringLiteral("cell:Zamalek"), QStringLiteral("cell:3"), "cell:" + refusal,
                                "cell:" + said("kelmo.importSkipped")})
      EXPECT_TRUE(tree.contains(part)) << part.toStdString() << " is not read in: " << shown.toStdString();
    EXPECT_EQ(tree.filter(QRegularExpression("^row:")).size(), 3) << shown.toStdString();
    // The run over: the person's row reads its result.
    sheet->run();
    w.settle();
    view.pump();
    tree.clear();
    read_tree(read, tree);
    EXPECT_TRUE(tree.contains("cell:" + said("kelmo.importAdded"))) << tree.join(" | ").toStdString();
    QMetaObject::invokeMethod(dialog, "close");
    view.pump();
  }
  // A phone's window: one card a row, each read in its words.
  TeamWorld w(mock::Persona::owner, "en");
  TeamView view(w);
  ASSERT_TRUE(view.load(390, 844));
  QMetaObject::invokeMethod(view.find("employeesImport"), "clicked");
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("importPeopleDialog");
  ASSERT_TRUE(dialog);
  dialog->findChild<ImportPeopleModel*>()->paste(QStringLiteral("Name\tWhatsApp\tBranch\nRana Adel\t01002223344\tZamalek\n"));
  view.pump();
  auto* cards = view.root->findChild<QQuickItem*>("importPreviewCards");
  ASSERT_TRUE(cards && cards->isVisible());
  QStringList tree;
  read_tree(QAccessible::queryAccessibleInterface(cards), tree);
  EXPECT_TRUE(tree.contains(QStringLiteral("item:2, Rana Adel, +20 100 222 3344, Zamalek, \u2014"))) << tree.join(" | ").toStdString();
}

// The list draws each person's job title under the name, the kind as a badge
// and the status as a pill in its tone.
TEST(EmployeesPageView, RowsCarryTheJobTitleTheKindBadgeAndATonedStatus) {
  TeamWorld w;
  TeamView view(w);
  ASSERT_TRUE(view.load());
  auto* page = view.root->findChild<EmployeesPageModel*>();
  ASSERT_TRUE(page);
  ASSERT_FALSE(page->employees().empty());
  int pills = 0;
  for (const auto& e : page->employees()) {
    QQuickItem* status = view.find(QString::fromStdString("employeeStatus-" + e.id));
    if (status == nullptr) continue;  // on a later page of the table
    ++pills;
    const int tone = status->property("tone").toInt();
    const int wanted = e.employment_status == "active"      ? int(design::DashTone::Success)
                       : e.employment_status == "suspended" ? int(design::DashTone::Warning)
                                                            : int(design::DashTone::Neutral);
    EXPECT_EQ(tone, wanted) << e.name;
    QQuickItem* title = view.find(QString::fromStdString("employeeJobTitle-" + e.id));
    ASSERT_TRUE(title) << e.name;
    EXPECT_FALSE(title->property("text").toString().isEmpty()) << e.name;
    QQuickItem* kind = view.find(QString::fromStdString("employeeKind-" + e.id));
    ASSERT_TRUE(kind) << e.name;
    // Never cut: a badge wider than its column is drawn smaller instead.
    EXPECT_LE(kind->implicitWidth() * kind->scale(), kind->parentItem()->width() + 0.5) << e.name;
  }
  EXPECT_GT(pills, 0);
}

// Every dialog of the employees page closes from the mark in its header, and
// the add dialog keeps its buttons in sight on a short window, the form
// scrolling between the title and them.
TEST(EmployeesPageView, DialogsCloseFromTheirHeaderAndKeepTheirButtonsInSight) {
  TeamWorld w;
  TeamView view(w);
  ASSERT_TRUE(view.load(1280, 640));
  const auto closes = [&](const char* opener, const char* dialog_name, const char* mark) {
    if (opener) QMetaObject::invokeMethod(view.find(opener), "clicked");
    view.pump();
    auto* dialog = view.root->findChild<QObject*>(dialog_name);
    ASSERT_TRUE(dialog) << dialog_name;
    ASSERT_TRUE(dialog->property("visible").toBool()) << dialog_name;
    auto* close = palvo::testing::find_item(dialog->property("header").value<QQuickItem*>(), mark);
    ASSERT_TRUE(close) << mark;
    EXPECT_TRUE(close->isVisible()) << mark;
    QMetaObject::invokeMethod(close, "clicked");
    view.pump();
    EXPECT_FALSE(dialog->property("visible").toBool()) << dialog_name;
  };
  QMetaObject::invokeMethod(view.find("employeesAdd"), "clicked");
  view.pump();
  auto* add = view.root->findChild<QObject*>("addEmployeeDialog");
  ASSERT_TRUE(add);
  auto* content = add->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(content);
  auto* save = palvo::testing::find_item(content, "addEmployeeSave");
  auto* body = palvo::testing::find_item(content, "addEmployeeBody");
  ASSERT_TRUE(save && body);
  const QRectF shown = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
  const QRectF button = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
  EXPECT_TRUE(shown.contains(button)) << button.y() << " " << shown.bottom();
  EXPECT_LE(button.bottom(), view.harness.window()->height());
  // The form is taller than the room left: it scrolls, the buttons stay.
  EXPECT_GT(body->property("contentHeight").toReal(), body->height());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/add-employee-short-window.png"));
  closes(nullptr, "addEmployeeDialog", "dialogClose");
  closes("employeesDepartments", "departmentsDialog", "dialogClose");
  closes("employeesImport", "importPeopleDialog", "dialogClose");
  QMetaObject::invokeMethod(view.find("employeesPage"), "openEmployee",
                            Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A6"))));
  closes(nullptr, "employeeDialog", "dialogClose");
}

// At the width a 1440-wide window leaves the page beside the sidebar, the
// columns are wider than the table: a bar under the rows says so and moves
// them; the status pill is whole; right to left the grid starts at the names.
TEST(EmployeesPageView, ColumnsWiderThanThePageScrollWithABarAndKeepTheirPills) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load(1150, 900));
    auto* table = view.find("employeesTable");
    ASSERT_TRUE(table);
    auto* bar = palvo::testing::find_item(table, "tableScrollBar");
    ASSERT_TRUE(bar) << lang;
    EXPECT_TRUE(bar->isVisible()) << lang;
    QQuickItem* pill = nullptr;
    std::function<void(QQuickItem*)> find_pill = [&](QQuickItem* item) {
      if (!pill && item->objectName().startsWith("employeeStatus-") && item->isVisible()) pill = item;
      for (const auto children = item->childItems(); auto* child : children) find_pill(child);
    };
    // The status column is in sight once the grid is moved to the row's end.
    auto* grid = palvo::testing::find_item(table, "tableGrid");
    ASSERT_TRUE(grid);
    const qreal end = std::string(lang) == "ar" ? 0.0 : grid->property("contentWidth").toReal() - grid->width();
    grid->setProperty("contentX", end);
    view.pump();
    find_pill(table);
    ASSERT_TRUE(pill) << lang;
    auto* cell = pill->parentItem();
    const QRectF p = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    const QRectF c = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
    EXPECT_GE(p.left(), c.left() - 0.5) << lang;
    EXPECT_LE(p.right(), c.right() + 0.5) << lang;
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-1150-" + lang + ".png"));
  }
}

// The page beside the sidebar of a 1280, 1440 and 1920 wide window, for the
// owner (with the salary column) and a manager: at the row's start no cell
// is cut through at the grid's edge, so a status pill in sight reads whole;
// moved to the row's end, every status pill (the longest words of both
// languages among them) stands whole inside its cell and in sight.
TEST(EmployeesPageView, AtEachWindowWidthNoCellIsCutAndEveryStatusPillIsWhole) {
  constexpr int kBesideTheSidebar = 1440 - 1150;
  for (const int window : {1280, 1440, 1920}) {
    for (const char* lang : {"en", "ar"}) {
      for (const mock::Persona who : {mock::Persona::owner, mock::Persona::manager}) {
        const std::string tag = std::to_string(window) + "-" + lang + (who == mock::Persona::owner ? "-owner" : "-manager");
        SCOPED_TRACE(tag);
        TeamWorld w(who, lang);
        int n = 0;
        for (const mock::Row& r : w.db->table("employees").view()) {
          const std::string id = mock::text_of(r, "id").value_or("");
          const char* status = n % 3 == 0 ? "suspended" : n % 3 == 1 ? "terminated" : "active";
          w.db->table("employees").update(id, Json::object().add("employment_status", status));
          ++n;
        }
        TeamView view(w);
        ASSERT_TRUE(view.load(window - kBesideTheSidebar, 900));
        auto* table = view.find("employeesTable");
        ASSERT_TRUE(table);
        auto* grid = palvo::testing::find_item(table, "tableGrid");
        ASSERT_TRUE(grid);
        view.pump(4);
        const QRectF sight = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
        const auto cells = [&] {
          std::vector<QQuickItem*> out;
          auto* content = grid->property("contentItem").value<QQuickItem*>();
          for (const auto children = content->childItems(); QQuickItem* c : children)
            if (c->isVisible() && c->width() > 0 && c->inherits("palvo::kit::DashTableCellItem")) out.push_back(c);
          return out;
        };
        const auto pills = [&] {
          std::vector<QQuickItem*> out;
          std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().startsWith("employeeStatus-") && item->isVisible()) out.push_back(item);
            for (const auto children = item->childItems(); auto* child : children) walk(child);
          };
          walk(grid);
          return out;
        };
        const auto scene = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        const std::vector<QQuickItem*> shown_cells = cells();
        EXPECT_FALSE(shown_cells.empty());
        for (QQuickItem* cell : shown_cells) {
          const QRectF c = scene(cell);
          // (A pixel of a cell's padding may lie past the edge.)
          const bool inside = c.left() >= sight.left() - 1.5 && c.right() <= sight.right() + 1.5;
          const bool outside = c.right() <= sight.left() + 1.5 || c.left() >= sight.right() - 1.5;
          EXPECT_TRUE(inside || outside) << "a cell cut at the grid's edge: " << c.left() << ".." << c.right() << " in "
                                         << sight.left() << ".." << sight.right();
        }
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-" + QString::fromStdString(tag) + ".png"));
        // The row's end: right to left, the grid's left end.
        const qreal end = std::string(lang) == "ar" ? 0.0 : grid->property("contentWidth").toReal() - grid->width();
        grid->setProperty("contentX", std::max<qreal>(0, end));
        view.pump(4);
        int whole = 0;
        for (QQuickItem* pill : pills()) {
          const QRectF p = scene(pill), c = scene(pill->parentItem());
          if (p.right() < sight.left() || p.left() > sight.right()) continue;  // a row off the page's sight
          ++whole;
          const std::string label = pill->property("label").toString().toStdString();
          EXPECT_GE(p.left(), c.left() - 0.5) << label << " " << p.width() << " in " << c.width();
          EXPECT_LE(p.right(), c.right() + 0.5) << label << " " << p.width() << " in " << c.width();
          EXPECT_GE(p.left(), sight.left() - 0.5) << label;
          EXPECT_LE(p.right(), sight.right() + 0.5) << label;
        }
        EXPECT_GT(whole, 0);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-" + QString::fromStdString(tag) + "-end.png"));
      }
    }
  }
}

// The bar that moves columns wider than the page stands under the rows, not
// over them: at the width a 1440 × 900 window leaves the page, no word of a
// row in sight (the last row's job title, a device's second line) lies under
// it, in either language or theme.
TEST(EmployeesPageView, TheColumnsBarStandsUnderTheRowsAndCoversNoWord) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      SCOPED_TRACE(tag.toStdString());
      TeamWorld w(mock::Persona::owner, lang);
      TeamView view(w);
      ASSERT_TRUE(view.load(1150, 900));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(4);
      auto* table = view.find("employeesTable");
      ASSERT_TRUE(table);
      auto* grid = palvo::testing::find_item(table, "tableGrid");
      auto* bar = palvo::testing::find_item(table, "tableScrollBar");
      ASSERT_TRUE(grid && bar);
      ASSERT_TRUE(bar->isVisible());
      const auto scene = [](const QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
      const QRectF sight = scene(grid), under = scene(bar);
      int words = 0;
      qreal lowest = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
          // The lines the text draws, where they show in the grid.
          const QRectF drawn = QRectF(item->mapToScene(QPointF(0, 0)),
                                      QSizeF(item->width(), item->property("contentHeight").toReal())) & sight;
          if (!drawn.isEmpty()) {
            ++words;
            lowest = std::max(lowest, drawn.bottom());
            EXPECT_FALSE(drawn.intersects(under)) << "\"" << item->property("text").toString().toStdString()
                                                  << "\" lies under the bar: " << drawn.top() << ".." << drawn.bottom()
                                                  << ", the bar " << under.top() << ".." << under.bottom();
          }
        }
        for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
      };
      walk(grid->property("contentItem").value<QQuickItem*>());
      EXPECT_GT(words, 0);
      EXPECT_LE(lowest, under.top() + 0.5);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-1440x900-bar-" + tag + ".png"));
    }
  }
}

// The employees table reads as the table it says it is: every row in sight
// holds a cell for each of its columns, those scrolled out to the side too;
// the name's cell reads the job title under the name; and Left and Right go
// from cell to cell across a row as the cells are drawn (mirrored right to
// left), the grid following to the side.
TEST(EmployeesPageView, TheTableReadsEveryColumnAndTheArrowsCrossARow) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool rtl = std::string(lang) == "ar";
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load(1150, 900));
    QQuickWindow* window = view.root->window();
    palvo::kit::keepFocus(window);
    view.pump(4);
    auto* grid = palvo::testing::find_item(view.find("employeesTable"), "tableGrid");
    ASSERT_TRUE(grid);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleTableInterface* t = table->tableInterface();
    const int columns = t->columnCount();
    EXPECT_EQ(columns, 11);  // ten columns with the salary's, and the row's actions
    int rows = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
      if (t->cellAt(r, 0) == nullptr) continue;  // a row out of sight
      ++rows;
      for (int c = 0; c < columns; ++c) {
        QAccessibleInterface* cell = t->cellAt(r, c);
        ASSERT_TRUE(cell) << "row " << r << " says " << columns << " columns and has no cell " << c;
        EXPECT_EQ(cell->role(), QAccessible::Cell) << r << " " << c;
        EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty()) << r << " " << c;
        ASSERT_TRUE(cell->tableCellInterface());
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), r);
      }
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(table->childCount(), rows * columns);

    // The first row: the name's cell with the job title under it.
    QQuickItem* stop = nullptr;
    std::function<void(QQuickItem*)> find_stop = [&](QQuickItem* item) {
      if (!stop && item->objectName().startsWith("tableRow-") && item->isVisible() &&
          item->mapToItem(grid, QPointF(0, 0)).y() < 20)
        stop = item;
      for (const auto children = item->childItems(); QQuickItem* child : children) find_stop(child);
    };
    find_stop(grid);
    ASSERT_TRUE(stop);
    // (The stop goes with its cell once the grid scrolls that out of sight.)
    const QString stopName = stop->objectName();
    const QString key = stopName.mid(QStringLiteral("tableRow-").size());
    QQuickItem* title = view.find("employeeJobTitle-" + key);
    ASSERT_TRUE(title);
    const QString name = QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
    EXPECT_TRUE(name.contains(title->property("text").toString())) << name.toStdString();

    // Across the row, as drawn, to its last column and back.
    const Qt::Key onward = rtl ? Qt::Key_Left : Qt::Key_Right, back = rtl ? Qt::Key_Right : Qt::Key_Left;
    stop->forceActiveFocus(Qt::TabFocusReason);
    view.pump();
    QTest::keyClick(window, back);  // at the row's start: nowhere further
    view.pump();
    EXPECT_EQ(window->activeFocusItem(), stop);
    for (int c = 1; c < columns - 1; ++c) {
      QTest::keyClick(window, onward);
      view.pump();
      QQuickItem* at = window->activeFocusItem();
      ASSERT_TRUE(at);
      EXPECT_EQ(at->objectName().toStdString(), QStringLiteral("tableCell-%1-%2").arg(key).arg(c).toStdString());
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(at);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->role(), QAccessible::Cell);
      EXPECT_EQ(read->text(QAccessible::Name).toStdString(), t->cellAt(0, c)->text(QAccessible::Name).toStdString()) << c;
      EXPECT_EQ(read->tableCellInterface()->columnIndex(), c);
      // In the grid's sight.
      const QRectF box = at->mapRectToItem(grid, QRectF(0, 0, at->width(), at->height()));
      EXPECT_GE(box.left(), -1) << c;
      EXPECT_LE(box.right(), grid->width() + 1) << c;
      if (c == columns - 2)
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employees-cell-keyboard-" + QString::fromLatin1(lang) + ".png"));
    }
    QTest::keyClick(window, onward);  // the last column: nowhere further
    view.pump();
    EXPECT_EQ(window->activeFocusItem()->objectName().toStdString(),
              QStringLiteral("tableCell-%1-%2").arg(key).arg(columns - 2).toStdString());
    for (int c = columns - 3; c >= 0; --c) {
      QTest::keyClick(window, back);
      view.pump();
    }
    EXPECT_EQ(window->activeFocusItem()->objectName().toStdString(), stopName.toStdString());
  }
}

// A device cell draws both its lines, the model and since when it is used,
// each whole.
TEST(EmployeesPageView, ADevicesCellDrawsItsModelAndSinceWhen) {
  TeamWorld w(mock::Persona::owner, "en");
  TeamView view(w);
  ASSERT_TRUE(view.load(1440, 900));
  auto* grid = palvo::testing::find_item(view.find("employeesTable"), "tableGrid");
  ASSERT_TRUE(grid);
  view.pump(4);
  int drawn = 0;
  auto* content = grid->property("contentItem").value<QQuickItem*>();
  for (const auto cells = content->childItems(); QQuickItem* cell : cells) {
    if (!cell->isVisible() || cell->property("columnId").toString() != QLatin1String("device")) continue;
    const QString display = cell->property("display").toString();
    if (!display.contains(u'\n')) continue;
    QQuickItem* text = nullptr;
    for (const auto children = cell->childItems(); QQuickItem* c : children)
      if (c->inherits("QQuickText") && c->isVisible()) text = c;
    ASSERT_TRUE(text) << display.toStdString();
    EXPECT_EQ(text->property("lineCount").toInt(), 2) << display.toStdString();
    EXPECT_FALSE(text->property("truncated").toBool()) << display.toStdString();
    ++drawn;
  }
  EXPECT_GT(drawn, 0);  // the demo's staff hold signed-in devices
}

// A salary that cannot be read is worded under the three boxes, whole, and
// the boxes stay in one line; the dialog's title stays clear of the toasts.
TEST(EmployeesPageView, ASalaryErrorStandsUnderTheBoxesWhichStayInLine) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load());
    QMetaObject::invokeMethod(view.find("employeesAdd"), "clicked");
    view.pump();
    auto* salary = view.root->findChild<QObject*>("addEmployeeSalary");
    ASSERT_TRUE(salary);
    QMetaObject::invokeMethod(salary, "changed", Q_ARG(QString, "9000x"));
    view.pump();
    auto* error = salary->findChild<QQuickItem*>("salaryError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible()) << lang;
    EXPECT_FALSE(error->property("text").toString().isEmpty()) << lang;
    EXPECT_GE(error->width(), salary->property("width").toReal() - 0.5) << lang;
    const auto top_of = [&](const char* name) {
      auto* box = salary->findChild<QQuickItem*>(name);
      return box ? box->mapToScene(QPointF(0, 0)).y() + box->height() : -1.0;
    };
    EXPECT_EQ(top_of("salaryMonthly"), top_of("salaryDaily")) << lang;
    EXPECT_EQ(top_of("salaryMonthly"), top_of("salaryHourly")) << lang;
    auto* title = view.root->findChild<QQuickItem*>("addEmployeeTitle");
    ASSERT_TRUE(title);
    EXPECT_GE(title->mapToScene(QPointF(0, 0)).y(), 88) << lang;
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/add-employee-salary-error-" + lang + ".png"));
  }
}

// Each opening of a person's dialog starts at the top of the form.
TEST(EmployeesPageView, ThePersonsDialogOpensAtTheTopOfItsForm) {
  TeamWorld w;
  TeamView view(w);
  ASSERT_TRUE(view.load(1280, 640));
  auto* page = view.find("employeesPage");
  const QString id = QString::fromStdString(mock::SeedIds::employee("A6"));
  QMetaObject::invokeMethod(page, "openEmployee", Q_ARG(QVariant, id));
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("employeeDialog");
  ASSERT_TRUE(dialog);
  auto* form = dialog->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(form);
  ASSERT_GT(form->property("contentHeight").toReal(), form->height());
  form->setProperty("contentY", 200);
  QMetaObject::invokeMethod(dialog, "close");
  view.pump();
  QMetaObject::invokeMethod(page, "openEmployee", Q_ARG(QVariant, id));
  view.pump();
  EXPECT_EQ(form->property("contentY").toReal(), 0);
}

// Save and Cancel stand in sight whatever the form's height: on a short
// window the fields scroll, the buttons (and what is said about the save,
// such as a copy saved elsewhere meanwhile) stay pinned at the dialog's foot.
TEST(EmployeesPageView, ThePersonsDialogKeepsSaveAndCancelInSight) {
  TeamWorld w;
  TeamView view(w);
  ASSERT_TRUE(view.load(1280, 640));
  auto* page = view.find("employeesPage");
  QMetaObject::invokeMethod(page, "openEmployee", Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A6"))));
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("employeeDialog");
  ASSERT_TRUE(dialog);
  auto* form = dialog->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(form);
  ASSERT_GT(form->property("contentHeight").toReal(), form->height()) << "the fields are taller than the dialog";
  const QRectF seen = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
  const auto in_sight = [&](const char* name) {
    QQuickItem* button = palvo::testing::find_item(form, name);
    if (button == nullptr || !button->isVisible()) return false;
    const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    return seen.contains(box);
  };
  EXPECT_TRUE(in_sight("employeeSave"));
  EXPECT_TRUE(in_sight("employeeCancel"));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/employee-dialog-short-window.png"));
  // Scrolled to the end, the last field is not left under the buttons.
  form->setProperty("contentY", form->property("contentHeight").toReal() - form->height());
  view.pump();
  EXPECT_TRUE(in_sight("employeeSave"));
}

// "Make employee" from the users screen: the add dialog for that user, its
// kind fixed to linked and the user picker locked.
TEST(EmployeesPageView, TheMakeEmployeeDialogIsForOneUser) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      TeamView view(w);
      const QByteArray body = "AddEmployeeDialog { id: made; forUser: \"" + QByteArray::fromStdString(mock::SeedIds::user("rana")) +
                              "\" }";
      ASSERT_TRUE(view.load_body(body, 1280, 900));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      auto* dialog = view.root->findChild<QObject*>("addEmployeeDialog");
      ASSERT_TRUE(dialog);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump();
      auto* content = dialog->property("contentItem").value<QQuickItem*>();
      ASSERT_TRUE(content);
      auto* title = palvo::testing::find_item(content, "addEmployeeTitle");
      ASSERT_TRUE(title);
      if (std::string(lang) == "en") {
        EXPECT_EQ(title->property("text").toString(), "Make employee");
      }
      auto* kind = palvo::testing::find_item(content, "addEmployeeKind");
      ASSERT_TRUE(kind);
      EXPECT_FALSE(kind->isVisible());
      auto* picker = palvo::testing::find_item(content, "addEmployeeUser");
      ASSERT_TRUE(picker);
      EXPECT_TRUE(picker->isVisible());
      EXPECT_FALSE(picker->isEnabled());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/make-employee-" + tag + ".png"));
    }
  }
}

// On a phone-sized window the import preview is a card a row, keyed by the
// sheet's row numbers, the refused row with its reason.
TEST(EmployeesPageView, TheImportPreviewIsCardsOnAPhone) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      TeamView view(w);
      ASSERT_TRUE(view.load(390, 844));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      QMetaObject::invokeMethod(view.find("employeesImport"), "clicked");
      view.pump();
      auto* sheet = view.root->findChild<QObject*>("importPeopleDialog");
      ASSERT_TRUE(sheet);
      sheet->setProperty("pastedText", "Name\tWhatsApp\tBranch\tSalary\nRana Adel\t01002223344\tZamalek\t9000\n"
                                       "Twin\t01001110006\tZamalek\t\nNobody\t123\tZamalek\t\n");
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("importRead"), "clicked");
      view.pump();
      auto* cards = view.root->findChild<QQuickItem*>("importPreviewCards");
      ASSERT_TRUE(cards);
      EXPECT_TRUE(cards->isVisible());
      EXPECT_FALSE(view.root->findChild<QQuickItem*>("importPreviewTable")->isVisible());
      auto* refused = palvo::testing::find_item(cards, "import-row-4");
      ASSERT_TRUE(refused);
      EXPECT_TRUE(palvo::testing::find_item(cards, "import-row-2"));
      EXPECT_TRUE(palvo::testing::find_item(cards, "import-row-3"));
      // The cards fit the window.
      const QRectF r = refused->mapRectToScene(QRectF(0, 0, refused->width(), refused->height()));
      EXPECT_GE(r.left(), 0);
      EXPECT_LE(r.right(), 390);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      // The preview scrolled into view.
      for (QQuickItem* up = cards->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")) {
          up->setProperty("contentY", cards->y() - 24);
          break;
        }
      }
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/import-phone-" + tag + ".png"));
    }
  }
}

TEST(TeamTimeRangeView, ShowsTheSpanTheNextDayMarkAndTheFix) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    TeamView view(w);
    ASSERT_TRUE(view.load_body("Column { x: 24; y: 24; spacing: 24; width: 420;"
                               " TeamTimeRangeField { objectName: \"overnight\"; width: 420; start: \"22:00\"; end: \"06:00\"; startLabel: \"Start\"; endLabel: \"End\"; groupLabel: \"Shift times\" }"
                               " TeamTimeRangeField { objectName: \"longOvernight\"; width: 420; start: \"14:00\"; end: \"11:00\"; startLabel: \"Start\"; endLabel: \"End\" }"
                               " TeamTimeRangeField { width: 420; start: \"09:00\"; end: \"09:00\"; startLabel: \"Start\"; endLabel: \"End\" }"
                               " TeamTimeRangeField { objectName: \"compactRange\"; compact: true; width: 420; start: \"09:00\"; end: \"17:00\"; startLabel: \"From\"; endLabel: \"To\" } }",
                               480, 520));
    // Each input's own label stands above it, except in the compact form.
    const auto shown_text = [](QQuickItem* root, const QString& text) {
      std::function<bool(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item == nullptr || !item->isVisible()) return false;
        if (item->inherits("QQuickText") && item->property("text").toString() == text) return true;
        for (const auto children = item->childItems(); QQuickItem* child : children)
          if (walk(child)) return true;
        return false;
      };
      return walk(root);
    };
    EXPECT_TRUE(shown_text(view.find("overnight"), "Start"));
    EXPECT_TRUE(shown_text(view.find("overnight"), "End"));
    EXPECT_FALSE(shown_text(view.find("compactRange"), "From"));
    EXPECT_FALSE(shown_text(view.find("compactRange"), "To"));
    // 14:00 to 11:00 offers 23:00, written as the time fields write a time.
    QQuickItem* fix = palvo::testing::find_item(view.find("longOvernight"), "timeRangeFix");
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->isVisible());
    const auto words = words_in(w.container.get());
    const std::string at = kit::timeofday::twelveHour("23:00", std::string(lang) == "ar").toStdString();
    EXPECT_EQ(fix->property("text").toString().toStdString(),
              words->text("inputs.didYouMean", "", Json::object().add("time", at)));
    // The overnight range carries the next-day pill in its own words.
    QQuickItem* pill = palvo::testing::find_item(view.find("overnight"), "timeRangeNextDay");
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->property("label").toString().toStdString(), words->text("inputs.endsNextDay", "", Json::object()));
    EXPECT_EQ(pill->property("icon").toString(), QStringLiteral("moon-star"));
    // Read as one named group, whose length line (with the next-day mark) and
    // error are announced as they change.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(view.find("overnight"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Shift times"));
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(palvo::testing::find_item(view.find("overnight"), "timeRangeStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->role(), QAccessible::AlertMessage);
    EXPECT_TRUE(status->text(QAccessible::Name).endsWith(pill->property("label").toString())) << status->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/time-range-" + lang + ".png"));
  }
}

}  // namespace
}  // namespace palvo::app::team
