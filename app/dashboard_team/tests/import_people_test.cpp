// Reading people from a sheet: CSV splitting, the row checks and their
// bounds, and a run against the demo service that says how many were added.
#include "import/import_people.h"
#include "team_world.h"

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
}

TEST(ImportPeople, ARunSaysHowManyWereAddedAndWhyNotTheOthers) {
  TeamWorld w;
  ImportPeopleModel sheet;
  sheet.setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
  sheet.attach(w.container);
  w.settle();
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
  EXPECT_EQ(w.notices->errors[0], "1 of 2 people added. 1 failed and 1 rows were skipped: see each row for why.");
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

}  // namespace
}  // namespace palvo::app::team
