#include <gtest/gtest.h>

#include "test_ids.h"

#include <algorithm>
#include <deque>

#include "palvo/store/store.h"
#include "palvo/sync/page.h"

namespace palvo::sync {
namespace {

using test_ids::kBranch;

std::string all_types_except(std::string_view skip) {
  std::string out;
  for (auto t : snapshot_types()) {
    if (t == skip) continue;
    out += (out.empty() ? "\"" : ",\"") + std::string(t) + "\"";
  }
  return out;
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override { store = *store::Store::open(""); }

  Result<uint32_t> apply(const std::string& text, bool feed = true, SnapshotPaging* paging = nullptr,
                         ProtectedRows held = {}) {
    keep.push_back(text);
    auto d = decode_pull(keep.back());
    EXPECT_TRUE(d) << d.error().debug_string();
    if (!d) return d.error();
    pages.push_back(std::move(*d));
    return apply_page(*store, kBranch, pages.back(), held, feed, paging, sink);
  }
  std::string kv(const std::string& k) { return store->kv_get(k)->value_or("<none>"); }
  std::vector<std::string> ids(const std::string& type) {
    auto r = store->with_conn([&](store::Connection& c) -> Result<std::vector<std::string>> {
      auto st = c.prepare("SELECT id FROM sync_rows WHERE branch_id=?1 AND type=?2 ORDER BY id");
      st->bind(1, kBranch).bind(2, type);
      std::vector<std::string> out;
      while (*st->step()) out.push_back(st->as_text(0));
      return out;
    });
    return *r;
  }
  std::string change(const std::string& op, const std::string& type, const std::string& id, int seq,
                     const std::string& data) {
    return R"({"op":")" + op + R"(","type":")" + type + R"(","id":")" + id + R"(","seq":)" + std::to_string(seq) +
           R"(,"data":)" + data + "}";
  }

  std::shared_ptr<store::Store> store;
  LedgerSink sink;
  std::deque<std::string> keep;
  std::deque<DecodedPage> pages;
};

using test_ids::kA;
using test_ids::kB;

TEST_F(ApplyTest, IncrementalPagesMoveTheCursorOnlyAsFeedPages) {
  EXPECT_EQ(*apply(R"({"full":false,"has_more":false,"server_time":"x","next":42,"changes":[]})", false), 0u);
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "<none>");
  EXPECT_EQ(*apply(R"({"full":false,"has_more":false,"server_time":"x","next":42})"), 0u);
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "42");
}

TEST_F(ApplyTest, RowsFollowTheNewestFeedPositionAndQueuedCommandsProtectThem) {
  auto inc = [&](std::string changes) {
    return R"({"full":false,"has_more":false,"server_time":"x","next":50,"changes":[)" + changes + "]}";
  };
  EXPECT_EQ(*apply(inc(change("upsert", "menu_item", kA, 9, R"({"v":1})"))), 1u);
  EXPECT_EQ(*apply(inc(change("upsert", "menu_item", kA, 7, R"({"v":0})"))), 0u);  // older: ignored
  EXPECT_EQ(*apply(inc(change("upsert", "menu_item", kA, 9, R"({"v":2})"))), 1u);  // equal: rewritten
  // Held by a queued command: deletion keeps the row but records the tombstone.
  ProtectedRows held{{"menu_item", kA}};
  EXPECT_EQ(*apply(inc(change("upsert", "menu_item", kA, 20, "null")), true, nullptr, held), 0u);
  EXPECT_EQ(ids("menu_item"), std::vector<std::string>{kA});
  EXPECT_EQ(*apply(inc(change("delete", "menu_item", kA, 21, "{}"))), 1u);
  EXPECT_TRUE(ids("menu_item").empty());
  auto tomb = store->with_conn([&](store::Connection& c) -> Result<int64_t> {
    auto st = c.prepare("SELECT seq FROM sync_tombstones WHERE id=?1");
    st->bind(1, kA);
    if (!*st->step()) return int64_t{-1};
    return st->as_int64(0);
  });
  EXPECT_EQ(*tomb, 21);
}

TEST_F(ApplyTest, APageIsAppliedWholeOrNotAtAll) {
  const std::string bad = std::string(R"({"full":true,"has_more":false,"server_time":"x","next":9,"types":[)") +
                          R"("menu_item"],"data":{"menu_item":[{"id":"a","seq":1},{"id":"b","seq":1,"x":tru}]}})";
  // The scanner lets "tru" through only if it is a literal: it is not, so the page is refused whole.
  EXPECT_FALSE(decode_pull(bad));
  // A row that scans but does not read (a repeated key) fails at application time.
  const std::string dup = std::string(R"({"full":true,"has_more":false,"server_time":"x","next":9,"types":[)") +
                          R"("menu_item"],"data":{"menu_item":[{"id":"a","seq":1},{"id":"b","id":"c"}]}})";
  auto r = apply(dup);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().detail().rfind("decode: ", 0), 0u);
  EXPECT_TRUE(ids("menu_item").empty());
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "<none>");
}

// Records the ledger sweeps a page asks for: the type and the keys it keeps.
class SweepLog : public LedgerSink {
 public:
  Result<uint32_t> sweep_absent(store::Connection&, std::string_view, std::string_view type,
                                const std::unordered_set<std::string>& present, const LedgerContext&) override {
    std::vector<std::string> keys(present.begin(), present.end());
    std::sort(keys.begin(), keys.end());
    std::string line(type);
    for (const auto& k : keys) line += " " + k;
    sweeps.push_back(line);
    return uint32_t{0};
  }
  std::vector<std::string> sweeps;
};

TEST_F(ApplyTest, ASnapshotOverSeveralPagesSweepsEachRowTypeOnItsPageAndTheLedgerOnTheLast) {
  // Rows that the snapshot no longer carries, of two row types.
  ASSERT_TRUE(apply(R"({"full":true,"has_more":false,"server_time":"x","types":["menu_item","category"],)"
                    R"("data":{"menu_item":[{"id":"old","seq":1}],"category":[{"id":"stale","seq":1}]}})"));
  SweepLog ledger;
  SnapshotPaging paging;
  auto snap = [&](bool more, std::string types, std::string data) {
    std::string text = std::string(R"({"full":true,"server_time":"x","next":77,"has_more":)") +
                       (more ? "true" : "false") + R"(,"types":[)" + types + R"(],"data":{)" + data + "}}";
    keep.push_back(text);
    pages.push_back(*decode_pull(keep.back()));
    return apply_page(*store, kBranch, pages.back(), {}, true, &paging, ledger);
  };
  // Page 1 lists the menu items (whole) and the first till keys.
  ASSERT_TRUE(snap(true, R"("menu_item","till")",
                   R"("menu_item":[{"id":"m1","seq":5}],"till":[{"id":"t1","seq":5}])"));
  EXPECT_EQ(ids("menu_item"), (std::vector<std::string>{"m1"}));  // swept on the page that lists it
  EXPECT_EQ(ids("category"), (std::vector<std::string>{"stale"}));
  // Page 2 lists the categories and more till keys.
  ASSERT_TRUE(snap(true, R"("category","till")", R"("category":[{"id":"c1","seq":5}],"till":[{"id":"t2","seq":5}])"));
  EXPECT_EQ(ids("category"), (std::vector<std::string>{"c1"}));
  EXPECT_EQ(ids("menu_item"), (std::vector<std::string>{"m1"}));  // a later page leaves it alone
  EXPECT_TRUE(ledger.sweeps.empty());                              // the ledger waits for the last page
  ASSERT_TRUE(snap(false, R"("till")", R"("till":[{"id":"t3","seq":5}])"));
  EXPECT_EQ(ledger.sweeps, (std::vector<std::string>{"till t1 t2 t3"}));
  // The snapshot lacked most types: no completion markers.
  EXPECT_EQ(kv(std::string("sync:last_full_at:") + kBranch), "<none>");
}

TEST_F(ApplyTest, CompleteSnapshotWritesItsMarkers) {
  const std::string all = all_types_except("");
  const std::string text =
      R"({"full":true,"has_more":false,"server_time":"x","next":88,"types":[)" + all +
      R"(],"ledger_window":{"from":"2024-04-01T00:00:00Z"},"data":{"till":[{"id":"t1","seq":3,"opened_at":"2024-05-01T08:00:00Z"}]}})";
  auto r = apply(text);
  ASSERT_TRUE(r) << r.error().debug_string();
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "88");
  EXPECT_NE(kv(std::string("sync:last_full_at:") + kBranch), "<none>");
  auto till = store->with_conn([](store::Connection& c) -> Result<int64_t> {
    auto st = c.prepare("SELECT COUNT(*) FROM ledger_tills WHERE id='t1'");
    (void)*st->step();
    return st->as_int64(0);
  });
  EXPECT_EQ(*till, 1);
  // The same page as a repair writes no marker.
  ASSERT_TRUE(store->kv_delete(std::string("sync:next:") + kBranch));
  ASSERT_TRUE(apply(text, false));
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "<none>");
  // One type short: none either.
  const std::string short_list =
      R"({"full":true,"has_more":false,"server_time":"x","next":99,"types":[)" + all_types_except("refund") + "]}";
  ASSERT_TRUE(apply(short_list));
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "<none>");
}

TEST_F(ApplyTest, TicketCustomerMarksRetireWithoutWildcardsFromTheTicketId) {
  // A ticket id with LIKE wildcards must not match another ticket's command.
  store::NewOutboxOp op;
  op.id = "ticket-customer:tkXZ:1";
  op.op_type = "set_ticket_customer";
  op.idempotency_key = "k";
  op.payload = "{}";
  op.event_at = "2024-05-01T10:00:00Z";
  ASSERT_TRUE(store->enqueue(op));
  ASSERT_TRUE(store->kv_put("ticket_customer:tk%_", R"({"sent_seq":1})"));
  ASSERT_TRUE(store->kv_put("ticket_customer:tkXZ", R"({"sent_seq":1})"));
  const std::string text = R"({"full":false,"has_more":false,"server_time":"x","changes":[)" +
                           change("upsert", "open_ticket", kA, 5, R"({"customer_id":"c"})") + "]}";
  // The feed's ids are UUIDs; store rows under the marks' ids directly.
  ASSERT_TRUE(store->with_conn([&](store::Connection& c) {
    return c.exec(std::string("INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('open_ticket','tk%_','") +
                  kBranch + "',5,'{\"customer_id\":\"c\"}'),('open_ticket','tkXZ','" + kBranch +
                  "',5,'{\"customer_id\":\"c\"}')");
  }));
  ASSERT_TRUE(apply(text));
  EXPECT_EQ(kv("ticket_customer:tk%_"), "<none>");             // nothing pending for it: retired
  EXPECT_EQ(kv("ticket_customer:tkXZ"), R"({"sent_seq":1})");  // its command still pending
}

TEST_F(ApplyTest, StaffDrinksAreMirroredUnlessAQueuedCommandHoldsThem) {
  auto inc = [&](const std::string& changes) {
    return R"({"full":false,"has_more":false,"server_time":"x","next":60,"changes":[)" + changes + "]}";
  };
  auto drink = [&](const std::string& id, int quantity) {
    return std::string(R"({"id":")") + id + R"(","branch_id":")" + kBranch +
           R"(","business_date":"2024-05-01","quantity":)" + std::to_string(quantity) +
           R"(,"recorded_at":"2024-05-01T10:00:00Z"})";
  };
  auto mirrored = [&](const std::string& id) {
    return *store->with_conn([&](store::Connection& c) -> Result<std::string> {
      auto st = c.prepare("SELECT quantity || ':' || origin FROM ledger_staff_drinks WHERE id=?1");
      st->bind(1, id);
      if (!*st->step()) return std::string("<none>");
      return st->as_text(0);
    });
  };
  ASSERT_TRUE(apply(inc(change("upsert", "staff_drink", kA, 3, drink(kA, 2)))));
  EXPECT_EQ(mirrored(kA), "2:server");
  ASSERT_TRUE(apply(inc(change("upsert", "staff_drink", kA, 4, drink(kA, 3)))));
  EXPECT_EQ(mirrored(kA), "3:server");

  // A drink recorded here and still queued keeps its own row.
  store::NewOutboxOp op;
  op.id = "drink-b";
  op.op_type = "record_staff_drink";
  op.entity_type = "record_staff_drink";
  op.entity_id = kB;
  op.idempotency_key = "kb";
  op.payload = "{}";
  op.event_at = "2024-05-01T10:00:00Z";
  ASSERT_TRUE(store->enqueue(op));
  ASSERT_TRUE(apply(inc(change("upsert", "staff_drink", kB, 5, drink(kB, 7)))));
  EXPECT_EQ(mirrored(kB), "<none>");

  ASSERT_TRUE(apply(inc(change("delete", "staff_drink", kA, 6, "{}"))));
  EXPECT_EQ(mirrored(kA), "<none>");
}

}  // namespace
}  // namespace palvo::sync
