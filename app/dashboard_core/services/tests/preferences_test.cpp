#include "palvo/app/services/preferences.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace palvo::app {
namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(FilePreferences, KeepsOnlyTextMembersAndRewritesThemInOrder) {
  palvo::testing::TempDir dir;
  const auto file = dir / "palvo_dashboard_prefs.json";
  write_file(file, R"({"palvo.lang":"ar","count":3,"palvo.theme":"dark"})");
  auto prefs = FilePreferences::open(file);
  EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
  EXPECT_FALSE(prefs->get_string("count"));
  prefs->set_string("palvo.sidebar.collapsed", "true");
  prefs->set_string("palvo.lang", "en");
  EXPECT_EQ(read_file(file), R"({"palvo.lang":"en","palvo.theme":"dark","palvo.sidebar.collapsed":"true"})");
  prefs->set_string("palvo.theme", std::nullopt);
  prefs->set_string("palvo.theme", "light");  // removed and set again: goes to the end
  EXPECT_EQ(read_file(file), R"({"palvo.lang":"en","palvo.sidebar.collapsed":"true","palvo.theme":"light"})");
}

TEST(FilePreferences, ABrokenFileOpensEmptyAndIsLeftAloneUntilAChange) {
  palvo::testing::TempDir dir;
  const std::string contents[] = {"[1,2]", "null", "{\"a\":\"\xFF\"}", "{\"a\":", std::string(5 * 1024 * 1024, ' ')};
  for (const auto& text : contents) {
    const auto file = dir / "p.json";
    write_file(file, text);
    auto prefs = FilePreferences::open(file);
    EXPECT_TRUE(prefs->entries().empty());
    EXPECT_EQ(read_file(file), text);  // not overwritten at open
    prefs->set_string("missing", std::nullopt);
    EXPECT_EQ(read_file(file), "{}");  // removing an absent key still writes
  }
}

TEST(FilePreferences, JsonValuesRoundTripAndNullReadsAsNone) {
  palvo::testing::TempDir dir;
  auto prefs = FilePreferences::open(dir / "nested" / "p.json");
  Json scope = Json::object();
  scope.add("org", "o1");
  scope.add("branch", Json());
  prefs->set_json("palvo.scope.branch", scope);
  EXPECT_EQ(prefs->get_string("palvo.scope.branch"), R"({"org":"o1","branch":null})");
  EXPECT_EQ(*prefs->get_json("palvo.scope.branch"), scope);
  prefs->set_json("x", Json());
  EXPECT_FALSE(prefs->get_json("x"));
  prefs->set_string("y", "not json");
  EXPECT_FALSE(prefs->get_json("y"));
  auto reopened = FilePreferences::open(dir / "nested" / "p.json");
  EXPECT_EQ(reopened->get_string("palvo.scope.branch"), R"({"org":"o1","branch":null})");
}

TEST(FilePreferences, AReadOnlyDirectoryKeepsChangesInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  palvo::testing::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  auto prefs = FilePreferences::open(dir / "p.json");
  auto done = prefs->set_string("palvo.lang", "ar");
  EXPECT_TRUE(done.has_value());
  EXPECT_EQ(prefs->get_string("palvo.lang"), "ar");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(std::filesystem::exists(dir / "p.json"));
}

}  // namespace
}  // namespace palvo::app
