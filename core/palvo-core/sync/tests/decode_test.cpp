#include <gtest/gtest.h>

#include "palvo/sync/page.h"

namespace palvo::sync {
namespace {

constexpr const char* kBase = R"("full":true,"has_more":false,"server_time":"2024-05-01T10:00:00Z")";

std::string page(std::string extra) {
  return "{" + std::string(kBase) + extra + "}";
}

TEST(DecodePull, RawRowsStayExactTexts) {
  const std::string text = page(R"(,"data":{"menu_item":[ {"id":"a", "seq":1} ,{"id":"a", "seq":1}],"t\u0061x":[]})");
  auto d = decode_pull(text);
  ASSERT_TRUE(d) << d.error().debug_string();
  ASSERT_TRUE(d->rows);
  const auto& rows = d->rows->at("menu_item");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], R"({"id":"a", "seq":1})");
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(d->rows->count("tax"), 1u);
  EXPECT_TRUE(d->page.full);
}

TEST(DecodePull, DataStatesAndRefusals) {
  EXPECT_FALSE(decode_pull(page(R"(,"data":null)"))->rows.has_value());
  EXPECT_TRUE(decode_pull(page(R"(,"data":{})"))->rows->empty());
  EXPECT_FALSE(decode_pull(page(""))->rows.has_value());
  // The later of a repeated top-level member wins.
  auto twice = decode_pull(R"({"full":true,"has_more":true,"has_more":false,"server_time":"x"})");
  ASSERT_TRUE(twice) << twice.error().debug_string();
  EXPECT_FALSE(twice->page.has_more);

  const std::string refused[] = {
      "",
      "   ",
      "[]",
      page(R"(,"data":{"menu_item":3})"),
      page(R"(,"data":[1])"),
      page("") + "x",
      R"({"f\u0075ll":true,"has_more":false,"server_time":"x"})",
      "{}",
      page(R"(,"data":{"menu_item":[{"id":"a"]})"),
  };
  for (const std::string& text : refused) {
    auto d = decode_pull(text);
    ASSERT_FALSE(d) << text;
    EXPECT_EQ(d.error().detail().rfind("decode: ", 0), 0u) << d.error().detail();
  }
}

TEST(PullRequestBody, SnapshotAndTypes) {
  const std::string branch = "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d11";
  auto inc = pull_request_body(branch, "not-a-uuid", std::nullopt, std::nullopt);
  ASSERT_TRUE(inc);
  EXPECT_EQ(json::write(*inc), R"({"branch_id":")" + branch + R"("})");
  auto snap = pull_request_body(branch, "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d12", SnapshotRequest{}, std::nullopt);
  EXPECT_NE(json::write(*snap).find(R"("ledger_page_size":5000)"), std::string::npos);
  EXPECT_EQ(json::write(*snap).find("snapshot_cursor"), std::string::npos);
  auto bad = pull_request_body("b1", "", std::nullopt, std::nullopt);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().field(), "branch_id");
}

TEST(ParseDecimal, Strict) {
  EXPECT_EQ(parse_decimal("42"), 42);
  EXPECT_EQ(parse_decimal("+42"), 42);
  EXPECT_EQ(parse_decimal("-7"), -7);
  EXPECT_EQ(parse_decimal("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "+", "4 2", "9223372036854775808", "0x1", " 1"})
    EXPECT_EQ(parse_decimal(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace palvo::sync
