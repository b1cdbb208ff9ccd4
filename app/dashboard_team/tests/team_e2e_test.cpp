// The team area end to end, offscreen: the real boot and corelink against the
// local demo service on a free port. Sign in, open Employees from the sidebar,
// add an employee through the dialog, put them in a department through the
// employee dialog, and import three people from a pasted sheet with one bad row;
// run the setup wizard from a branch without its pin to the end.

#include "employees/employee_dialog_model.h"
#include "employees/employees_models.h"
#include "import/import_people.h"
#include "setup/setup_wizard_model.h"
#include "shell_model.h"
#include "shifts/shifts_models.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include "running_app.h"
#include "test_books.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

size_t employees_in(mock::DemoService& service) {
  return service.with_server([](mock::MockServer& s) { return s.db().table("employees").length(); });
}

TEST(TeamEndToEnd, AddEditAndImportPeople) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));

  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/employees") && app.control("nav-/staff/employees")->isVisible(); }));
  app.click("nav-/staff/employees");
  ASSERT_TRUE(app.wait([&] { return app.control("employeesPage") != nullptr; }));
  auto* staff = app.control("employeesPage")->findChild<team::EmployeesPageModel*>();
  ASSERT_TRUE(staff);
  ASSERT_TRUE(app.wait([&] { return staff->rows()->count() > 0; }));
  const int shown = staff->rows()->count();
  const size_t before = employees_in(service);

  // Add one person through the dialog's model and its save button.
  app.click("employeesAdd");
  auto* dialog = app.root->findChild<QObject*>("addEmployeeDialog");
  ASSERT_TRUE(dialog);
  auto* form = dialog->findChild<team::AddEmployeeModel*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return !form->branchOptions().isEmpty(); }));
  form->setName("Salma Fathy");
  form->setPhone("01002223344");
  form->toggleBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  form->setJobTitle("Barista");
  // The salary typed in its box with its thousands grouped, and left: the
  // box refuses nothing, and the person is added with that salary.
  auto* monthly = dialog->findChild<QQuickItem*>("salaryMonthly");
  ASSERT_TRUE(monthly);
  auto* salary_box = monthly->property("control").value<QQuickItem*>();
  ASSERT_TRUE(salary_box);
  salary_box->property("input").value<QQuickItem*>()->forceActiveFocus();
  QMetaObject::invokeMethod(salary_box, "edited", Q_ARG(QString, QStringLiteral("1,500")));
  app.root->findChild<QQuickItem*>("addEmployeeName")->property("control").value<QQuickItem*>()->property("input").value<QQuickItem*>()->forceActiveFocus();
  auto* salary_input = salary_box->property("input").value<QQuickItem*>();
  ASSERT_TRUE(app.wait([&] { return !salary_input->hasActiveFocus(); }));
  EXPECT_EQ(salary_box->property("refusal").toString().toStdString(), "");
  EXPECT_EQ(form->salary().toStdString(), "1,500");
  ASSERT_TRUE(form->ready()) << form->needs().toStdString();
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("addEmployeeSave"), "clicked");
  ASSERT_TRUE(app.wait([&] { return employees_in(service) == before + 1; }));
  EXPECT_EQ(service.with_server([](mock::MockServer& s) {
    for (const auto& row : s.db().table("employees").view())
      if (mock::text_of(row, "name") == std::optional<std::string>("Salma Fathy")) return mock::int_of(row, "base_salary_piastres");
    return int64_t{-1};
  }), 150000);
  ASSERT_TRUE(app.wait([&] { return staff->rows()->count() == shown + 1; }));

  // Edit them: put them in a department.
  std::string added_id;
  service.with_server([&](mock::MockServer& s) {
    for (const auto& row : s.db().table("employees").view())
      if (mock::text_of(row, "name") == std::optional<std::string>("Salma Fathy")) added_id = *mock::text_of(row, "id");
    return 0;
  });
  ASSERT_FALSE(added_id.empty());
  QMetaObject::invokeMethod(app.control("employeesPage"), "openEmployee", Q_ARG(QVariant, QString::fromStdString(added_id)));
  auto* person_dialog = app.root->findChild<QObject*>("employeeDialog");
  ASSERT_TRUE(person_dialog);
  auto* person = person_dialog->findChild<team::EmployeeDialogModel*>();
  ASSERT_TRUE(person);
  ASSERT_TRUE(app.wait([&] { return person->loaded() && person->departmentOptions().size() > 1; }));
  const QString bar = person->departmentOptions().at(1).toMap().value("value").toString();
  person->set("department", bar);
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("employeeSave"), "clicked");
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const auto* row = s.db().table("employees").find(added_id);
      return row && mock::text_of(*row, "department_id") == std::optional<std::string>(bar.toStdString());
    });
  }));

  // Import three people, one of them a bad row.
  app.click("employeesImport");
  auto* sheet_dialog = app.root->findChild<QObject*>("importPeopleDialog");
  ASSERT_TRUE(sheet_dialog);
  auto* sheet = sheet_dialog->findChild<team::ImportPeopleModel*>();
  ASSERT_TRUE(sheet);
  sheet_dialog->setProperty("pastedText", "Name\tWhatsApp\tBranch\n"
                                          "Rana Adel\t01003334455\tZamalek\n"
                                          "Omar Said\t01004445566\tMaadi\n"
                                          "Nobody\t123\tZamalek\n");
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("importRead"), "clicked");
  ASSERT_TRUE(app.wait([&] { return sheet->read(); }));
  EXPECT_EQ(sheet->toSend(), 2);
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("importRun"), "clicked");
  ASSERT_TRUE(app.wait([&] { return !sheet->running() && sheet->toSend() == 0; }));
  EXPECT_EQ(employees_in(service), before + 3);
  ASSERT_TRUE(app.wait([&] { return staff->rows()->count() == shown + 3; }));
}

// The picker of a test: each pick answers the next file queued, as chosen.
class QueuedPicker final : public FilePickerService {
 public:
  QList<PickedPlatformFile> pick_files(const QString&, const QStringList&, bool, bool) override {
    if (queued.empty()) return {};
    PickedPlatformFile next = queued.front();
    queued.erase(queued.begin());
    return {next};
  }
  std::vector<PickedPlatformFile> queued;
};

struct ImportingApp : testing::RunningApp {
  testing::SavePanel save_panel{QString::fromStdString(dir.path().string())};
  QueuedPicker picker;
  testing::PrintDialog print_dialog;
  bool boot(const std::string& base_url) {
    return RunningApp::boot(
        base_url,
        [this](BootDeps& deps) {
          deps.export_gateway = core_export_gateway();
          deps.file_gateway = std::make_shared<PlatformFileGateway>(&save_panel, &picker, &print_dialog);
        },
        1300, 900);
  }
  // Whether any item in the window shows `words` (a toast among them).
  bool shows(const QString& words) const {
    std::function<bool(QQuickItem*)> in = [&](QQuickItem* item) {
      if (item->isVisible() && item->property("text").toString() == words) return true;
      for (QQuickItem* child : item->childItems())
        if (in(child)) return true;
      return false;
    };
    return in(harness.window()->contentItem());
  }
};

// A workbook of one sheet whose rows are inline texts, or a cell's own XML.
QByteArray workbook(const std::vector<std::vector<std::string>>& rows) {
  std::string xml;
  for (size_t r = 0; r < rows.size(); ++r) {
    xml += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
      const std::string& cell = rows[r][c];
      if (cell.rfind("<f>", 0) == 0) xml += "<c r=\"" + ref + "\">" + cell + "</c>";
      else xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
    }
    xml += "</row>";
  }
  const auto bytes = workbook::testing::minimal_xlsx(xml);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// People read from a CSV file and a workbook are held to the fields' text rule
// row by row: a right-to-left override and a bell refuse their rows, the cell
// named; text that looks like a formula or markup is added as typed, and the
// list shows it so. A formula cell whose stored result is empty is an empty
// cell, and a sheet with no rows says so.
TEST(TeamEndToEnd, ImportedPeopleKeepTheFieldsTextRule) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  ImportingApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/employees") && app.control("nav-/staff/employees")->isVisible(); }));
  app.click("nav-/staff/employees");
  ASSERT_TRUE(app.wait([&] { return app.control("employeesPage") != nullptr; }));
  auto* staff = app.control("employeesPage")->findChild<team::EmployeesPageModel*>();
  ASSERT_TRUE(staff);
  ASSERT_TRUE(app.wait([&] { return staff->rows()->count() > 0; }));
  app.click("employeesImport");
  auto* sheet = app.root->findChild<QObject*>("importPeopleDialog")->findChild<team::ImportPeopleModel*>();
  ASSERT_TRUE(sheet);
  const size_t before = employees_in(*service);

  struct File {
    QString name;
    QByteArray bytes;
    int first_phone;
  } files[] = {
      {"people.csv",
       "Name,WhatsApp,Branch\n"
       "ab\xE2\x80\xAE" "dc,01003330001,Zamalek\n"
       "x\x07" "bel,01003330002,Zamalek\n"
       "\"=cmd|' /C calc'!A0\",01003330003,Zamalek\n"
       "<b>bold</b>,01003330004,Zamalek\n",
       1},
      {"people.xlsx",
       workbook({{"Name", "WhatsApp", "Branch"},
                 {"ab\xE2\x80\xAE" "dc", "01003330011", "Zamalek"},
                 {"x&#7;bel", "01003330012", "Zamalek"},
                 {"=cmd|' /C calc'!A0", "01003330013", "Zamalek"},
                 {"&lt;b&gt;bold&lt;/b&gt;", "01003330014", "Zamalek"}}),
       11},
  };
  const QString refused =
      "The \u2068Name\u2069 cell holds an invisible control character (such as a right-to-left override or a bell), "
      "which would garble the name: take it out in the sheet";
  for (const File& f : files) {
    SCOPED_TRACE(f.name.toStdString());
    const size_t had = employees_in(*service);
    app.picker.queued.push_back({"/tmp/" + f.name, f.name, f.bytes});
    app.click("importChooseFile");
    ASSERT_TRUE(app.wait([&] { return sheet->property("fileName").toString() == f.name; }));
    ASSERT_EQ(sheet->property("toSend").toInt(), 2);
    const QVariantList preview = sheet->property("preview").toList();
    ASSERT_EQ(preview.size(), 4);
    EXPECT_EQ(preview[0].toMap().value("message").toString(), refused);
    EXPECT_EQ(preview[1].toMap().value("message").toString(), refused);
    EXPECT_EQ(preview[2].toMap().value("name").toString(), "=cmd|' /C calc'!A0");
    EXPECT_EQ(preview[3].toMap().value("name").toString(), "<b>bold</b>");
    EXPECT_TRUE(app.shows(refused));
    EXPECT_TRUE(app.shows("<b>bold</b>"));
    QMetaObject::invokeMethod(app.control("importRun"), "clicked");
    ASSERT_TRUE(app.wait([&] { return !sheet->property("running").toBool() && sheet->property("toSend").toInt() == 0; }));
    EXPECT_EQ(employees_in(*service), had + 2);
  }
  EXPECT_EQ(employees_in(*service), before + 4);
  service->with_server([](mock::MockServer& s) {
    for (const auto& row : s.db().table("employees").view()) {
      const std::string name = mock::text_of(row, "name").value_or("");
      EXPECT_EQ(name.find("\xE2\x80\xAE"), std::string::npos);
      EXPECT_EQ(name.find('\x07'), std::string::npos);
    }
    return 0;
  });

  // A formula whose stored result is empty reads as an empty cell: the row it
  // stands in is refused by the field's own rule, and the rows beside it are
  // read. An empty sheet says it holds no rows.
  app.picker.queued.push_back({"/tmp/formula.xlsx", "formula.xlsx",
                               workbook({{"Name", "WhatsApp", "Branch", "Salary"},
                                         {"<f>A1</f><v></v>", "01003330021", "Zamalek", "9000"},
                                         {"Rana Fouad", "01003330022", "Zamalek", "<f>A1</f><v/>"}})});
  app.click("importChooseFile");
  ASSERT_TRUE(app.wait([&] { return sheet->property("fileName").toString() == "formula.xlsx"; }));
  {
    const QVariantList preview = sheet->property("preview").toList();
    ASSERT_EQ(preview.size(), 2);
    EXPECT_EQ(preview[0].toMap().value("message").toString(), "No name");
    EXPECT_EQ(preview[1].toMap().value("name").toString(), "Rana Fouad");
    EXPECT_EQ(sheet->property("toSend").toInt(), 1);
  }
  app.picker.queued.push_back({"/tmp/empty.xlsx", "empty.xlsx", workbook({})});
  app.click("importChooseFile");
  ASSERT_TRUE(app.wait([&] { return sheet->property("fileName").toString() == "empty.xlsx"; }));
  EXPECT_EQ(sheet->property("refusal").toString().toStdString(),
            "This sheet holds no rows of people: put a header row (Name, WhatsApp, Branch, Salary) and one person a row "
            "under it.");
  EXPECT_TRUE(app.shows(sheet->property("refusal").toString()));
  EXPECT_FALSE(app.control("importRun")->isEnabled());
}

// Open the work shifts from the sidebar, add a shift through its dialog, and
// put one person on it for a weekday through the weekly roster.
TEST(TeamEndToEnd, AddAShiftAndRosterSomeoneOnIt) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/shifts") && app.control("nav-/staff/shifts")->isVisible(); }));
  app.click("nav-/staff/shifts");
  ASSERT_TRUE(app.wait([&] { return app.control("workShiftsPage") != nullptr; }));
  auto* page = app.control("workShiftsPage")->findChild<team::WorkShiftsPageModel*>();
  auto* roster = app.control("workShiftsPage")->findChild<team::RosterGridModel*>();
  ASSERT_TRUE(page && roster);
  ASSERT_TRUE(app.wait([&] { return page->count() == 2 && roster->state() == "table"; }));

  // A new shift, from the Night preset, through the dialog's save button.
  app.click("shifts-new");
  auto* dialog = app.root->findChild<QObject*>("workShiftDialog");
  ASSERT_TRUE(dialog);
  auto* form = dialog->findChild<team::WorkShiftDialogModel*>();
  ASSERT_TRUE(form);
  form->choosePreset(3);
  form->setText("name", "Bakery night");
  QMetaObject::invokeMethod(app.root->findChild<QObject*>("shift-save"), "clicked");
  ASSERT_TRUE(app.wait([&] { return page->count() == 3; }));
  std::string night;
  for (const auto& s : page->list())
    if (s.name == "Bakery night") night = s.id;
  ASSERT_FALSE(night.empty());

  // Someone whose week is free on Friday works it there from now on.
  const auto& slot = mock::team_roster().front();
  const std::string person = mock::text_of(slot.employee, "id").value_or("");
  const int friday = 5;
  auto fridays = [&] {
    return service.with_server([&](mock::MockServer& s) {
      std::vector<std::string> out;
      for (const auto& a : s.db().table("schedule_assignments").view())
        if (mock::text_of(a, "employee_id") == std::optional<std::string>(person) && mock::int_of(a, "day_of_week") == friday &&
            mock::member(a, "day_of_week") && !mock::member(a, "day_of_week")->is_null())
          out.push_back(mock::text_of(a, "work_shift_id").value_or(""));
      return out;
    });
  };
  roster->setCell(QString::fromStdString(person), friday, QString::fromStdString(night));
  ASSERT_TRUE(app.wait([&] { return fridays() == std::vector<std::string>{night}; }));
}

// The setup wizard over the demo: one branch has lost its check-in radius and
// the rules were never saved. Pin the branch, walk the steps, accept the rules.
TEST(TeamEndToEnd, RunTheSetupWizardToTheEnd) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  const std::string zamalek = mock::SeedIds::zamalek();
  service.with_server([&](mock::MockServer& s) {
    s.db().table("branches").update(zamalek, Json::object().add("geo_radius_meters", 0));
    return 0;
  });
  // The first business's seeded rules go, so the wizard's rules step is its first save.
  service.with_server([](mock::MockServer& s) {
    s.db().table("attendance_settings").remove_where(
        [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
  });

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  auto* shell = app.root->findChild<shell::ShellModel*>();
  ASSERT_TRUE(shell);
  shell->navigate("/staff/setup");
  ASSERT_TRUE(app.wait([&] { return app.control("teamSetupPage") != nullptr; }));
  auto* wizard = app.control("teamSetupPage")->findChild<team::SetupWizardModel*>();
  ASSERT_TRUE(wizard);
  ASSERT_TRUE(app.wait([&] { return wizard->ready(); })) << wizard->loadError().toStdString();
  EXPECT_EQ(wizard->current(), "branches");
  EXPECT_EQ(wizard->openBranch().toStdString(), zamalek);

  // The pin pasted from a map, the radius left at its 200 m, saved with the button.
  wizard->paste("https://www.google.com/maps/place/x/@30.06,31.22,17z/data=!3d30.0609!4d31.2197");
  EXPECT_EQ(wizard->pinText(), "30.06090, 31.21970");
  ASSERT_TRUE(app.wait([&] { return wizard->canSavePin(); }));
  app.click(QString::fromStdString("setup-save-pin-" + zamalek));
  ASSERT_TRUE(app.wait([&] {
    return service.with_server([&](mock::MockServer& s) {
      const auto* row = s.db().table("branches").find(zamalek);
      return row && mock::int_of(*row, "geo_radius_meters") == 200;
    });
  }));
  ASSERT_TRUE(app.wait([&] { return wizard->steps()[0].toMap().value("done").toBool(); }));
  EXPECT_EQ(wizard->current(), "branches");  // a step stays on screen once done

  // On through people and shifts to the rules, which are accepted as shown.
  for (const char* step : {"employees", "shifts", "rules"}) {
    app.click("setupNext");
    ASSERT_TRUE(app.wait([&] { return wizard->current() == step; })) << step;
  }
  ASSERT_TRUE(app.wait([&] { return app.control("setupSaveRules") && app.control("setupSaveRules")->isVisible(); }));
  app.click("setupSaveRules");
  ASSERT_TRUE(app.wait([&] { return wizard->complete(); }));
  EXPECT_EQ(wizard->doneCount(), 4);
  ASSERT_TRUE(app.wait([&] { return app.control("setupComplete") && app.control("setupComplete")->isVisible(); }));
  EXPECT_TRUE(service.with_server([&](mock::MockServer& s) {
    for (const auto& row : s.db().table("attendance_settings").view())
      if (mock::member(row, "rules_saved_at") && !mock::member(row, "rules_saved_at")->is_null()) return true;
    return false;
  }));
}

}  // namespace
}  // namespace palvo::app
