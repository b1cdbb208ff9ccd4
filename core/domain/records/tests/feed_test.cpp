// The change feed's page, rows, checksums, cursor, window, bundle and request.
#include <gtest/gtest.h>

#include "palvo/records/models/pull_records.h"
#include "record_cases.h"
#include "samples.h"

namespace palvo::records {
namespace {

using namespace samples;
using testing::reads;
using testing::refuses;
using testing::round_trips;
using testing::run_cases;

// The smallest page that reads: these three keys are required. It doubles as the expected text for
// pages whose extra content is dropped.
const std::string kPage = "{\"full\":false,\"has_more\":false,\"server_time\":\"2025-05-01T00:00:00Z\"}";

// data goes in as raw JSON, not as a quoted text. The keys stand in the order they are written, so
// the result also serves as expected output.
std::string change(const std::string& data) {
  return "{\"data\":" + data + ",\"id\":" + q(kU1) + ",\"op\":\"upsert\",\"seq\":41,\"type\":\"order\"}";
}

// The reader takes server_time as plain text, so `x` will do; it is not checked as a timestamp.
std::string with_next(const std::string& next) {
  return "{\"full\":false,\"has_more\":false,\"next\":" + next + ",\"server_time\":\"x\"}";
}
std::string with_id(const std::string& id) {
  return "{\"data\":null,\"id\":" + id + ",\"op\":\"upsert\",\"seq\":41,\"type\":\"order\"}";
}
// seq comes as text so that a case can pass a number beyond the signed 64-bit range.
std::string with_seq(const std::string& seq) {
  return "{\"data\":null,\"id\":" + q(kU1) + ",\"op\":\"upsert\",\"seq\":" + seq + ",\"type\":\"order\"}";
}

TEST(PullResponse, Cases) {
  // One change carries nested data and the other null. data takes null as a value, but the key
  // itself must be there.
  const std::string full =
      "{\"asset_bundle\":{\"bytes\":-1,\"seq\":3,\"sha256\":\"ab\",\"url\":\"https://cdn/x.tar\"},\"changes\":[" +
      change("{\"id\":\"x\",\"nested\":[1,{\"a\":null}]}") + "," + change("null") +
      "],\"checksums\":{\"order\":{\"checksum\":\"00ff\",\"count\":2}},\"full\":true,\"has_more\":true,"
      "\"ledger_window\":{\"from\":\"2025-04-01\"},\"next\":42,\"resync_required\":false,\"server_time\":\"t\","
      "\"since\":null,\"snapshot_cursor\":{\"after_seq\":1,\"horizon\":2,\"started_at\":\"s\",\"window_from\":\"w\"},"
      "\"types\":[\"order\",\"till\"]}";
  // A null changes list is dropped on writing, while next is three-state and keeps its null. A key
  // repeated in the checksums map keeps its last value, but a repeated field of a record is
  // refused; there substr(1) cuts the opening brace so that another `op` can be put in front.
  // Records also read from arrays in key order, so a change of four values stops at index 4, where
  // `type` belongs. The seq refused is 2^63, one more than a signed 64-bit integer holds.
  run_cases<models::PullResponse>({
      round_trips("full, has_more and server_time only", kPage),
      round_trips("every member", full),
      round_trips("next null", with_next("null")),
      reads("changes null", "{\"changes\":null,\"full\":false,\"has_more\":false,\"server_time\":\"2025-05-01T00:00:00Z\"}",
            kPage),
      round_trips("changes empty", "{\"changes\":[],\"full\":false,\"has_more\":false,\"server_time\":\"x\"}"),
      reads("a type named twice keeps the second",
            "{\"checksums\":{\"a\":{\"checksum\":\"1\",\"count\":1},\"a\":[\"2\",2]},\"full\":false,\"has_more\":false,"
            "\"server_time\":\"x\"}",
            "{\"checksums\":{\"a\":{\"checksum\":\"2\",\"count\":2}},\"full\":false,\"has_more\":false,"
            "\"server_time\":\"x\"}"),
      reads("unknown key with a large value",
            "{\"sync_size\":{\"a\":[[[[[[1]]]]],{\"b\":{\"c\":\"d\"}}]},\"full\":false,\"has_more\":false,"
            "\"server_time\":\"2025-05-01T00:00:00Z\"}",
            kPage),
      refuses("change without data", "{\"changes\":[{\"id\":" + q(kU1) +
                                         ",\"op\":\"upsert\",\"seq\":1,\"type\":\"order\"}],\"full\":false,"
                                         "\"has_more\":false,\"server_time\":\"x\"}",
              "missing field `data`"),
      refuses("change id not a uuid", "{\"changes\":[" + with_id("\"row-1\"") + "],\"full\":false,\"has_more\":false,"
                                      "\"server_time\":\"x\"}",
              "UUID parsing failed: invalid length: expected length 32 for simple format, found 5"),
      refuses("change of four values", "{\"changes\":[[{}," + q(kU1) + ",\"upsert\",1]],\"full\":false,"
                                       "\"has_more\":false,\"server_time\":\"x\"}",
              "invalid length 4, expected struct PullChange with 5 elements"),
      refuses("seq beyond 64 bits", "{\"changes\":[" + with_seq("9223372036854775808") +
                                        "],\"full\":false,\"has_more\":false,\"server_time\":\"x\"}",
              "invalid value: integer `9223372036854775808`, expected i64"),
      refuses("repeated key in a row", "{\"changes\":[{\"op\":\"a\"," + change("1").substr(1) +
                                           "],\"full\":false,\"has_more\":false,\"server_time\":\"x\"}",
              "duplicate field `op`"),
      refuses("without full", "{\"has_more\":false,\"server_time\":\"x\"}", "missing field `full`"),
      refuses("bundle of three", "{\"asset_bundle\":[1,2,\"s\"],\"full\":false,\"has_more\":false,\"server_time\":\"x\"}",
              "invalid length 3, expected struct AssetBundleRef with 4 elements"),
      refuses("window an empty array", "{\"full\":false,\"has_more\":false,\"ledger_window\":[],\"server_time\":\"x\"}",
              "invalid length 0, expected struct LedgerWindow with 1 element"),
  });
  auto page = read_text<models::PullResponse>(kPage);
  ASSERT_TRUE(page.ok());
  EXPECT_TRUE(page->next.is_unset());
  EXPECT_TRUE(page->asset_bundle.is_unset());
  // Plain optionals convert to bool by presence, so resync_required passes here because it is
  // absent, not because it is false.
  EXPECT_FALSE(page->changes || page->checksums || page->types || page->resync_required);
  // Array positions follow the written key order: data, id, op, seq, type. Writing gives the
  // object form although an array was read.
  auto array_change = read_text<models::PullChange>("[{\"a\":1}," + q(kU1) + ",\"upsert\",41,\"order\"]");
  ASSERT_TRUE(array_change.ok());
  EXPECT_EQ(write_text(array_change.value()), change("{\"a\":1}"));
}

TEST(PullRequest, Written) {
  models::PullRequest request;
  // Unset fields leave no key, so a new request writes branch_id alone, and the id given as bare
  // digits comes out as kU1.
  request.branch_id = *Uuid::parse("0F8FAD5BD9CB469FA16570867728950E");
  EXPECT_EQ(write_text(request), "{\"branch_id\":" + q(kU1) + "}");
  request.types.set_null();
  EXPECT_EQ(write_text(request), "{\"branch_id\":" + q(kU1) + ",\"types\":null}");
  request.device_id = *Uuid::parse(kU2);
  request.ledger_page_size = 500;
  request.snapshot_cursor = models::SnapshotCursor{7, 9, "s", "w"};
  // Assigning a list replaces the null set above; a three-state field holds one state at a time.
  request.types = std::vector<std::string>{"order", "till"};
  EXPECT_EQ(write_text(request), "{\"branch_id\":" + q(kU1) + ",\"device_id\":" + q(kU2) +
                                     ",\"ledger_page_size\":500,\"snapshot_cursor\":{\"after_seq\":7,\"horizon\":9,"
                                     "\"started_at\":\"s\",\"window_from\":\"w\"},\"types\":[\"order\",\"till\"]}");
  // There are two writing paths, one through a json::Value tree and one straight to text, and
  // their output must be identical.
  EXPECT_EQ(json::write(write_value(request)), write_text(request));
}

}  // namespace
}  // namespace palvo::records
