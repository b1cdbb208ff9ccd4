// Reading people from a sheet: CSV splitting, the row checks and their
// bounds, and a run against the demo service that says how many were added.
#include "employees/employees_models.h"
#include "import/import_people.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/testing/wait.h"
#include "team_world.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <gtest/gtest.h>

namespace palvo::app::team {
namespace {

using testing::TeamWorld;

// Egyptian mobiles only, enough for the checks (the program uses the native rule).
std::optional<std::string> canon(const std::string& p) {
  std::string d;
  for (char c : p)
    if (c >= '0' && c <= '9') d += c;
  if (d.rfind("01", 0) == 0 && d.size() == 11) return "2" + d;
  if (d.rfind("201", 0) == 0 && d.size() == 12) return d;
  return std::nullopt;
}

const std::vector<std::pair<std::string, std::string>> kTwo = {{"b1", "Zamalek"}, {"b2", "Maadi"}};

TEST(ImportPeople, CsvSplitsQuotesLineEndsAndTheByteOrderMark) {
  const Rows rows = read_csv("\xEF\xBB\xBFname,note\r\n\"Ali, Jr\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",x\r\n\r\nlast,");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"name", "note"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Ali, Jr", "say \"hi\""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{""}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"last", ""}));
}

TEST(ImportPeople, RowsAreCheckedInOrderAndNumberedFromTheHeader) {
  const Rows rows = read_csv(
      " Full Name ,WhatsApp Number,Branch,Monthly Salary\n"
      "Mona,01001234567,zamalek,\"5,000\"\n"
      ",01001234568,Zamalek,\n"
      "\n"
      "Omar,123,Zamalek,\n"
      "Nour,+201001234567,Maadi,\n"
      "Heba,01001234569,Nowhere,\n"
      "Sara,01001234570,Maadi,0\n"
      "Dina,01001234571,,\n"
      "Amr,01001234572,Maadi,12.345\n");
  const ParsedPeople p = parse_people(rows, kTwo, canon);
  ASSERT_EQ(p.people.size(), 2u);
  EXPECT_EQ(p.people[0].row, 2);
  EXPECT_EQ(p.people[0].phone, "201001234567");
  EXPECT_EQ(p.people[0].branch_id, "b1");
  EXPECT_EQ(p.people[0].salary_piastres, 500000);
  EXPECT_EQ(p.people[1].row, 10);
  EXPECT_EQ(p.people[1].salary_piastres, 1235);
  std::vector<std::pair<int, std::string>> errors;
  for (const auto& e : p.errors) errors.emplace_back(e.row, e.reason + ":" + e.value.value_or(""));
  EXPECT_EQ(errors, (std::vector<std::pair<int, std::string>>{{3, "importNoName:"},
                                                              {5, "importBadPhone:123"},
                                                              {6, "importDuplicatePhone:+201001234567"},
                                                              {7, "importNoBranch:Nowhere"},
                                                              {8, "importBadSalary:0"},
                                                              {9, "importNoBranch:"}}));
}

TEST(ImportPeople, ASalaryIsAtLeastOnePiastreAndWithinWhatPiastresHold) {
  const struct {
    const char* salary;
    std::optional<int64_t> piastres;  // none: refused
  } cases[] = {
      {"1e300", std::nullopt},   // would wrap to a negative amount
      {"9.23e16", std::nullopt},  // past what a 64-bit count of piastres holds
      {"9.2e16", 9200000000000000000},  // just within it
      // Leading zeros hide nothing: 20,100,123,456,800,000,005 pounds are past it too.
      {"000000000000000000000000000000000000000000000000000000020100123456800000005", std::nullopt},
      {"0.001", std::nullopt},   // no whole piastre
      {"0.005", 1},
      {"9.1e16", 9100000000000000000},
  };
  for (const auto& c : cases) {
    const ParsedPeople p =
        parse_people(read_csv(std::string("name,phone,branch,salary\nMona,01001234567,Zamalek,") + c.salary + "\n"),
                     kTwo, canon);
    if (!c.piastres) {
      ASSERT_EQ(p.errors.size(), 1u) << c.salary;
      EXPECT_EQ(p.errors[0].reason, "importBadSalary") << c.salary;
      EXPECT_TRUE(p.people.empty()) << c.salary;
    } else {
      ASSERT_EQ(p.people.size(), 1u) << c.salary;
      EXPECT_EQ(p.people[0].salary_piastres, c.piastres) << c.salary;
    }
  }
}

TEST(ImportPeople, OneBranchIsTheDefaultAndAnUnknownHeaderReadsEmpty) {
  const std::vector<std::pair<std::string, std::string>> one = {{"b1", "Zamalek"}};
  const ParsedPeople p = parse_people(read_csv("name,phone number\nMona,01001234567\n"), one, canon);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].reason, "importBadPhone");
  const ParsedPeople q = parse_people(read_csv("name,phone\nMona,01001234567\n"), one, canon);
  ASSERT_EQ(q.people.size(), 1u);
  EXPECT_EQ(q.people[0].branch_id, "b1");
}

TEST(ImportPeople, SheetsAndCellsAreBounded) {
  std::string big = "name,phone,branch\n";
  for (size_t i = 0; i <= kMaxRows; ++i) big += "P" + std::to_string(i) + ",01001234567,Zamalek\n";
  const ParsedPeople refused = parse_people(read_csv(big), kTwo, canon);
  EXPECT_EQ(refused.refusal, std::optional<std::string>("importTooManyRows"));
  EXPECT_TRUE(refused.people.empty());

  const ParsedPeople cell =
      parse_people(read_csv("name,phone,branch\n" + std::string(kMaxCell + 1, 'a') + ",01001234567,Zamalek\n"), kTwo, canon);
  ASSERT_EQ(cell.errors.size(), 1u);
  EXPECT_EQ(cell.errors[0].reason, "importCellTooLong");
  EXPECT_EQ(cell.errors[0].field, std::optional<std::string>("name"));

  // A long cell in a column the import does not read is named by the
  // sheet's header of that column, or by its letter when it has none.
  const std::string notes(5000, 'n');
  const ParsedPeople unread = parse_people(
      read_csv("name,phone,branch,Notes,\nMona,01001234567,Zamalek," + notes + ",\nOmar,01001234568,Zamalek,x," + notes +
               "\n"),
      kTwo, canon);
  ASSERT_EQ(unread.errors.size(), 2u);
  EXPECT_EQ(unread.errors[0].row, 2);
  EXPECT_EQ(unread.errors[0].value, std::optional<std::string>("Notes"));
  EXPECT_FALSE(unread.errors[0].field.has_value());
  EXPECT_EQ(unread.errors[1].row, 3);
  EXPECT_EQ(unread.errors[1].value, std::optional<std::string>("E"));
  EXPECT_EQ(column_letters(0), "A");
  EXPECT_EQ(column_letters(25), "Z");
  EXPECT_EQ(column_letters(26), "AA");
  EXPECT_EQ(column_letters(701), "ZZ");
  EXPECT_EQ(column_letters(702), "AAA");

  // In words: the column and the row.
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    ImportPeopleModel sheet;
    sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    sheet.attach(w.container);
    w.settle();
    sheet.paste(QString::fromStdString("name,whatsapp,branch,Notes\nMona,01001234561,Zamalek," + notes + "\n" +
                                       std::string(300, 'a') + ",01001234562,Zamalek,\n"));
    ASSERT_EQ(sheet.preview().size(), 2);
    const QString first = sheet.preview()[0].toMap().value("message").toString();
    EXPECT_TRUE(first.contains("Notes")) << first.toStdString();
    EXPECT_TRUE(first.contains("2")) << first.toStdString();
    const QString second = sheet.preview()[1].toMap().value("message").toString();
    EXPECT_TRUE(second.contains(std::string(lang) == "ar" ? QString::fromUtf8("الاسم") : QStringLiteral("Name")))
        << second.toStdString();
    EXPECT_TRUE(second.contains("3")) << second.toStdString();
  }
}

// A cell the import reads is held to its field's rule: a right-to-left
// override, a bell or a tab (a name is one line) refuses its row, the cell
// named by its header; text that
// looks like a formula or markup is a name like any other, kept as typed. A
// sheet with nothing under its header, or nothing at all, says so.
TEST(ImportPeople, CellsKeepTheFieldsTextRuleAndAnEmptySheetSaysSo) {
  const ParsedPeople p = parse_people(read_csv("Name,WhatsApp,Branch\n"
                                               "ab\u202Edc,01001234561,Zamalek\n"
                                               "x\x07" "bel,01001234562,Zamalek\n"
                                               "=cmd|' /C calc'!A0,01001234563,Zamalek\n"
                                               "<b>bold</b>,01001234564,Zamalek\n"
                                               "Mona,01001234565,Zama\u2067lek\n"
                                               "Tab\there,01001234566,Maadi\n"),
                                      kTwo, canon);
  std::vector<std::string> errors;
  for (const auto& e : p.errors) errors.push_back(std::to_string(e.row) + " " + e.reason + " " + e.field.value_or("-"));
  EXPECT_EQ(errors, (std::vector<std::string>{"2 importControls name", "3 importControls name", "6 importControls branch",
                                              "7 importControls name"}));
  std::vector<std::string> names;
  for (const auto& person : p.people) names.push_back(person.name);
  EXPECT_EQ(names, (std::vector<std::string>{"=cmd|' /C calc'!A0", "<b>bold</b>"}));

  for (const char* empty : {"", "Name,WhatsApp,Branch\n", "Name,WhatsApp\n,\n"}) {
    const ParsedPeople none = parse_people(read_csv(empty), kTwo, canon);
    EXPECT_EQ(none.refusal, std::optional<std::string>("importNoRows")) << empty;
    EXPECT_TRUE(none.people.empty() && none.errors.empty());
  }
  EXPECT_EQ(parse_people(rows_of({}), kTwo, canon).refusal, std::optional<std::string>("importNoRows"));

  // In words, in the dialog's language: the cell, by its column as the
  // preview's header shows it (whatever the sheet's own header), and what it
  // holds; the sheet and why.
  struct Said {
    const char* lang;
    const char* name;   // a name cell's reason
    const char* phone;  // a WhatsApp cell's reason
    const char* no_rows;
  };
  const Said said[] = {
      {"en",
       "The \u2068Name\u2069 cell holds an invisible control character (such as a right-to-left override or a bell), "
       "which would garble the name: take it out in the sheet",
       "The \u2068WhatsApp number\u2069 cell holds an invisible control character (such as a right-to-left override or "
       "a bell), which would garble the number: take it out in the sheet",
       "This sheet holds no rows of people: put a header row (Name, WhatsApp, Branch, Salary) and one person a row under "
       "it."},
      {"ar", "خانة \u2068الاسم\u2069 فيها حرف تحكم مخفي (زي عكس الاتجاه أو الجرس) بيبوّظ الاسم: شيله من الشيت",
       "خانة \u2068رقم الواتساب\u2069 فيها حرف تحكم مخفي (زي عكس الاتجاه أو الجرس) بيبوّظ الرقم: شيله من الشيت",
       "الشيت ده مفيهوش صفوف أشخاص: حط صف عناوين (الاسم، واتساب، الفرع، الراتب) وتحته شخص في كل صف."}};
  for (const Said& c : said) {
    SCOPED_TRACE(c.lang);
    TeamWorld w(mock::Persona::owner, c.lang);
    ImportPeopleModel sheet;
    sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    sheet.attach(w.container);
    w.settle();
    sheet.paste("name,whatsapp,branch\nab\u202Edc,01001234561,Zamalek\nMona,0100123\u20674562,Zamalek\n");
    ASSERT_EQ(sheet.preview().size(), 2);
    EXPECT_EQ(sheet.preview()[0].toMap().value("message").toString().toStdString(), c.name);
    EXPECT_EQ(sheet.preview()[1].toMap().value("message").toString().toStdString(), c.phone);
    EXPECT_EQ(sheet.toSend(), 0);
    sheet.paste("");
    EXPECT_EQ(sheet.refusal().toStdString(), c.no_rows);
  }
}

// The import of the first demo business, its reads answered.
void attach_sheet(TeamWorld& w, ImportPeopleModel& sheet) {
  sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  sheet.attach(w.container);
  w.settle();
}

// A cell is held to the one-line rule the service holds a name to, as the
// import reads it (the blanks around it left off): a line separator, a
// paragraph separator or a line break inside quotes, and a byte order mark
// at a cell's start, refuse the row with the cell named; what the preview
// takes, the service adds, every one.
TEST(ImportPeople, ThePreviewHoldsEveryCellToTheServicesOneLineRule) {
  TeamWorld w;
  ImportPeopleModel sheet;
  attach_sheet(w, sheet);
  sheet.paste("Name,WhatsApp,Branch\n"
              "Line\u2028Separator,01002220001,Zamalek\n"
              "Para\u2029Graph,01002220002,Zamalek\n"
              "\"Two\nLines\",01002220003,Zamalek\n"
              "\uFEFFMarked,01002220004,Zamalek\n"
              "Rana Adel,\uFEFF01002220005,Zamalek\n"
              "Omar Said,01002220006,\"Zama\rlek\"\n"
              "\"Mona Ali\n\",01002220007,Zamalek\n");
  struct Row {
    const char* row;
    const char* message;  // empty: taken
  };
  const Row expected[] = {
      {"2", "The \u2068Name\u2069 cell breaks onto another line, and a name is one line: put it on one line in the sheet"},
      {"3", "The \u2068Name\u2069 cell breaks onto another line, and a name is one line: put it on one line in the sheet"},
      {"4", "The \u2068Name\u2069 cell breaks onto another line, and a name is one line: put it on one line in the sheet"},
      {"5", "The \u2068Name\u2069 cell holds an invisible control character (such as a right-to-left override or a bell), "
            "which would garble the name: take it out in the sheet"},
      {"6", "The \u2068WhatsApp number\u2069 cell holds an invisible control character (such as a right-to-left override "
            "or a bell), which would garble the number: take it out in the sheet"},
      {"7", "The \u2068Branch\u2069 cell breaks onto another line, and a branch's name is one line: put it on one line in "
            "the sheet"},
      {"8", ""}};
  const QVariantList preview = sheet.preview();
  ASSERT_EQ(preview.size(), static_cast<qsizetype>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const QVariantMap m = preview[static_cast<qsizetype>(i)].toMap();
    SCOPED_TRACE(m.value("row").toString().toStdString());
    EXPECT_EQ(m.value("row").toString(), QStringLiteral("\u2066%1\u2069").arg(expected[i].row));
    EXPECT_EQ(m.value("refused").toBool(), *expected[i].message != 0);
    EXPECT_EQ(m.value("message").toString().toStdString(), expected[i].message);
  }
  ASSERT_EQ(sheet.toSend(), 1);
  const size_t before = w.db->table("employees").length();
  sheet.run();
  w.settle();
  EXPECT_TRUE(w.notices->errors.empty()) << w.notices->errors.front();
  EXPECT_EQ(w.db->table("employees").length(), before + 1);
  EXPECT_EQ(mock::text_of(w.db->table("employees").view().back(), "name"), std::optional<std::string>("Mona Ali"));
}

TEST(ImportPeople, ARunSaysHowManyWereAddedAndWhyNotTheOthers) {
  TeamWorld w;
  ImportPeopleModel sheet;
  attach_sheet(w, sheet);
  // Three people: one whose number an app user already has, one bad row.
  sheet.paste("Name\tWhatsApp\tBranch\n"
              "Rana Adel\t01002223344\tZamalek\n"
              "Twin\t01001110006\tZamalek\n"
              "Nobody\t123\tZamalek\n");
  ASSERT_TRUE(sheet.read());
  EXPECT_EQ(sheet.toSend(), 2);
  const size_t before = w.db->table("employees").length();
  sheet.run();
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), before + 1);
  ASSERT_EQ(w.notices->errors.size(), 1u);
  EXPECT_EQ(w.notices->errors[0], "1 of 2 people added. See each row for why the others were not.");
  EXPECT_EQ(sheet.toSend(), 1);
  bool said = false;
  for (const auto& v : sheet.preview()) {
    const auto m = v.toMap();
    if (m.value("name") == "Twin") {
      said = true;
      EXPECT_EQ(m.value("result").toString().toStdString(), "Someone here already signs in with +201001110006.");
    }
  }
  EXPECT_TRUE(said);
}

TEST(ImportPeople, EveryoneAddedIsGoodNewsEvenBesideASkippedRow) {
  TeamWorld w;
  ImportPeopleModel sheet;
  sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  sheet.attach(w.container);
  w.settle();
  sheet.paste("Name\tWhatsApp\tBranch\nRana Adel\t01002223344\tZamalek\nNobody\t123\tZamalek\n");
  ASSERT_EQ(sheet.toSend(), 1);
  sheet.run();
  w.settle();
  EXPECT_TRUE(w.notices->errors.empty());
  EXPECT_EQ(w.notices->successes, (std::vector<std::string>{"1 person added"}));
  EXPECT_EQ(sheet.toSend(), 0);
}

TEST(ImportPeople, ARunGoesOnToItsEndWhenTheDialogCloses) {
  TeamWorld w;
  auto sheet = std::make_unique<ImportPeopleModel>();
  sheet->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  sheet->attach(w.container);
  w.settle();
  sheet->paste("Name\tWhatsApp\tBranch\n"
               "Rana Adel\t01002223344\tZamalek\n"
               "Omar Said\t01002223355\tZamalek\n"
               "Mona Ali\t01002223366\tZamalek\n");
  ASSERT_EQ(sheet->toSend(), 3);
  const size_t before = w.db->table("employees").length();
  sheet->run();
  sheet.reset();  // closed while the first person is on its way
  w.settle();
  EXPECT_EQ(w.db->table("employees").length(), before + 3);
  EXPECT_EQ(w.notices->successes, (std::vector<std::string>{"All 3 people added"}));
}

TEST(ImportPeople, SalariesShowAndGoOnlyWithTheRightToSetPay) {
  const struct {
    mock::Persona persona;
    bool dropped;
    const char* shown;
  } cases[] = {{mock::Persona::owner, false, "EGP 9,000.00"}, {mock::Persona::manager, true, "\u2014"}};
  for (const auto& c : cases) {
    TeamWorld w(c.persona);
    ImportPeopleModel sheet;
    sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    sheet.attach(w.container);
    w.settle();
    sheet.paste("Name,WhatsApp,Branch,Salary\nRana Adel,01002223344,Zamalek,9000\n");
    EXPECT_EQ(sheet.salariesDropped(), c.dropped);
    ASSERT_EQ(sheet.preview().size(), 1);
    EXPECT_EQ(sheet.preview()[0].toMap().value("salary").toString(), QString::fromUtf8(c.shown));
  }
}

// Hands the dialog one file, as the user's choice, or none (cancelled).
class PickedFiles final : public FileGateway {
 public:
  std::optional<PickedFile> next;
  std::vector<std::string> asked;
  Future<std::optional<std::string>> save_bytes(const QByteArray&, const std::string&, const std::string&) override {
    return Future<std::optional<std::string>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>& extensions) override {
    for (const auto& e : extensions) asked.push_back(e);
    return Future<std::optional<PickedFile>>::ready(next);
  }
  Future<std::optional<PickedFile>> pick_image() override { return pick_file({}); }
};

std::shared_ptr<ExportGateway> native_workbooks() {
  if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  return std::make_shared<CoreExportGateway>(bridge_core_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
}

QByteArray fixture_workbook() {
  QFile f(QStringLiteral(PALVO_WORKBOOK_FIXTURES "/people.xlsx"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(ImportPeople, AWorkbookSavedByASpreadsheetProgramReadsItsFirstSheetAsText) {
  auto exports = native_workbooks();
  auto rows = read_sheet(PickedFile{"People.XLSX", fixture_workbook()}, *exports);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return rows.is_ready(); }));
  ASSERT_FALSE(rows.has_error());
  const Rows& r = rows.get();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"Name", "Age", "Joined", "Active", "Score", "Note"}));
  // Whole numbers without a point, dates as days, booleans as words.
  EXPECT_EQ(r[1], (std::vector<std::string>{"Mona", "34", "2023-03-15", "true", "2.5", "first line"}));
  // The sheet names people but no phones: every named row is refused for its number.
  const ParsedPeople p = parse_people(r, kTwo, canon);
  EXPECT_TRUE(p.people.empty());
  ASSERT_FALSE(p.errors.empty());
  EXPECT_EQ(p.errors[0].reason, "importBadPhone");
  EXPECT_EQ(p.errors[0].value, std::optional<std::string>(""));
}

TEST(ImportPeople, CellTextsOfAWorkbook) {
  const struct {
    const char* json;
    const char* text;
  } cases[] = {{"null", ""},  {"5000", "5000"},   {"5000.5", "5000.5"}, {"-12", "-12"},
               {"true", "true"}, {"false", "false"}, {"\"x\"", "x"},      {"0.1", "0.1"},
               // From 10^21 on, a number's shortest text takes an exponent, as a number's text does.
               {"1e21", "1e+21"}, {"1e308", "1e+308"}, {"-2.5e22", "-2.5e+22"}};
  for (const auto& c : cases) EXPECT_EQ(cell_text(palvo::json::parse(c.json).value()), c.text) << c.json;
}

// A salary cell holding a number too large for any salary is refused for its
// amount, not for the length of a text the sheet never held.
TEST(ImportPeople, AHugeSalaryIsRefusedForItsAmount) {
  std::vector<SheetData> sheets(1);
  const auto cell = [](const char* json) { return palvo::json::parse(json).value(); };
  sheets[0].rows = {{cell("\"Name\""), cell("\"WhatsApp\""), cell("\"Branch\""), cell("\"Salary\"")},
                    {cell("\"Mona\""), cell("\"01001234567\""), cell("\"Zamalek\""), cell("1e308")}};
  const ParsedPeople p = parse_people(rows_of(sheets), kTwo, canon);
  EXPECT_TRUE(p.people.empty());
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].reason, "importBadSalary");
  EXPECT_EQ(p.errors[0].value, std::optional<std::string>("1e+308"));
}

TEST(ImportPeople, FilesAreReadByTheirNameAndContent) {
  auto exports = native_workbooks();
  const struct {
    const char* name;
    QByteArray bytes;
    bool fails;
    size_t rows;
  } cases[] = {
      {"staff.csv", QByteArray("\xEF\xBB\xBFName,WhatsApp\r\nMona,01001234567\r\n"), false, 2},
      {"STAFF.CSV", QByteArray("Name\nbad \xFF byte\n"), false, 2},
      {"notes.txt", QByteArray("Name,WhatsApp\n"), true, 0},
      {"renamed.xlsx", QByteArray("Name,WhatsApp\n"), true, 0},
      {"broken.xlsx", QByteArray("PK\x03\x04not really a zip"), true, 0},
  };
  for (const auto& c : cases) {
    auto rows = read_sheet(PickedFile{c.name, c.bytes}, *exports);
    ASSERT_TRUE(palvo::testing::wait_until([&] { return rows.is_ready(); })) << c.name;
    EXPECT_EQ(rows.has_error(), c.fails) << c.name;
    if (!c.fails) {
      EXPECT_EQ(rows.get().size(), c.rows) << c.name;
      EXPECT_EQ(rows.get()[0][0], "Name") << c.name;
    }
  }
  EXPECT_TRUE(looks_like_xlsx(fixture_workbook()));
  EXPECT_FALSE(looks_like_xlsx(QByteArray("PK")));
}

// A file chosen is read and its rows shown; one that is no spreadsheet (a
// renamed text file, an empty file, a broken workbook) is named with the
// reader's words for it, in the person's language, and the sheet read
// before goes, so that nothing shown is another file's; a workbook after
// it starts over.
TEST(ImportPeople, ChoosingAFileShowsItsRowsAndAFileNoSheetSaysSo) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    auto files = std::make_shared<PickedFiles>();
    w.container->override_value(fileGatewayProvider, std::shared_ptr<FileGateway>(files));
    w.container->override_value(exportGatewayProvider, native_workbooks());
    w.container->invalidate(fileGatewayProvider);
    w.container->invalidate(exportGatewayProvider);
    ImportPeopleModel sheet;
    sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    sheet.attach(w.container);
    w.settle();

    const QByteArray good("Name,WhatsApp,Branch\nRana Adel,01002223344,Zamalek\nNobody,123,Zamalek\n");
    files->next = PickedFile{"people.csv", good};
    sheet.chooseFile();
    w.settle();
    EXPECT_EQ(files->asked, (std::vector<std::string>{"xlsx", "csv"}));
    ASSERT_TRUE(sheet.read());
    EXPECT_EQ(sheet.fileName().toStdString(), "people.csv");
    EXPECT_EQ(sheet.preview().size(), 2);
    EXPECT_EQ(sheet.toSend(), 1);
    EXPECT_TRUE(sheet.fileError().isEmpty());

    // Cancelled: nothing changes.
    files->next.reset();
    sheet.chooseFile();
    w.settle();
    EXPECT_EQ(sheet.fileName().toStdString(), "people.csv");
    EXPECT_EQ(sheet.toSend(), 1);

    const struct {
      const char* name;
      QByteArray bytes;
    } refused[] = {{"people.pdf", QByteArray("%PDF-1.7")},
                   {"renamed.xlsx", QByteArray("Name,WhatsApp\n")},
                   {"empty.xlsx", QByteArray()},
                   {"broken.xlsx", QByteArray("PK\x03\x04not really a zip")}};
    for (const auto& f : refused) {
      SCOPED_TRACE(f.name);
      // Each after a sheet that was read.
      files->next = PickedFile{"people.csv", good};
      sheet.chooseFile();
      w.settle();
      ASSERT_EQ(sheet.toSend(), 1);
      files->next = PickedFile{f.name, f.bytes};
      sheet.chooseFile();
      ASSERT_TRUE(palvo::testing::wait_until([&] {
        w.settle();
        return !sheet.fileError().isEmpty();
      })) << "no words for a file that is no spreadsheet";
      const std::string words = sheet.fileError().toStdString();
      EXPECT_EQ(words, std::string(std::string(lang) == "ar" ? "«" : "“") + f.name +
                           (std::string(lang) == "ar" ? "» مش جدول بيانات. اختار ملف xlsx أو csv."
                                                      : "” is not a spreadsheet. Choose an .xlsx workbook or a .csv file."));
      EXPECT_EQ(sheet.fileName().toStdString(), f.name);
      EXPECT_FALSE(sheet.read());
      EXPECT_TRUE(sheet.preview().isEmpty());
      EXPECT_EQ(sheet.toSend(), 0);
      EXPECT_TRUE(w.notices->errors.empty()) << "a toast of " << w.notices->errors.front();
    }

    // A workbook replaces what was refused and starts over.
    files->next = PickedFile{"people.xlsx", fixture_workbook()};
    sheet.chooseFile();
    ASSERT_TRUE(palvo::testing::wait_until([&] {
      w.settle();
      return sheet.fileName() == "people.xlsx" && sheet.read();
    }));
    EXPECT_TRUE(sheet.fileError().isEmpty());
    EXPECT_EQ(sheet.toSend(), 0);
    EXPECT_FALSE(sheet.preview().isEmpty());
  }
}

// A person may work at a warehouse: every branch of the organisation is
// offered, by the add and edit dialogs and by the import alike.
TEST(ImportPeople, AWarehouseIsABranchPeopleWorkAt) {
  TeamWorld w;
  mock::Row store = w.db->table("branches").get(mock::SeedIds::zamalek(), std::string("no Zamalek"));
  mock::set_member(store, "id", "warehouse-1");
  mock::set_member(store, "name", "Central Store");
  mock::set_member(store, "kind", "warehouse");
  w.db->table("branches").insert(store);

  ImportPeopleModel sheet;
  sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  sheet.attach(w.container);
  w.settle();
  sheet.paste("Name\tWhatsApp\tBranch\nRana Adel\t01002223344\tCentral Store\n");
  ASSERT_TRUE(sheet.read());
  EXPECT_EQ(sheet.toSend(), 1);

  const auto offers_store = [](const QVariantList& options) {
    return std::any_of(options.begin(), options.end(),
                       [](const QVariant& o) { return o.toMap().value("value").toString() == "warehouse-1"; });
  };
  AddEmployeeModel add;
  add.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  add.attach(w.container);
  w.settle();
  EXPECT_TRUE(offers_store(add.branchOptions()));
}

}  // namespace
}  // namespace palvo::app::team
