// The application's bindings against the real corelink, found in this process
// by name exactly as App finds it.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "bridge_frame.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/testing/wait.h"

namespace palvo::app {
namespace {

using palvo::testing::wait_until;

std::string hex(const char* text) {
  std::string digits;
  for (const char* p = text; *p != 0; ++p) {
    if (*p != ' ') digits += *p;
  }
  std::string out;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return out;
}

template <typename F>
std::string encoded(F write) {
  wire::Writer w;
  write(w);
  return w.bytes();
}


template <typename T>
void wait_finished(const Future<T>& f) {
  ASSERT_TRUE(wait_until([&] { return f.is_ready(); }));
}

// Order matters in this file: the bindings are process-wide, so the tests of
// an uninitialised bridge come first.

TEST(AppBridge, CallsBeforeInitialisationFailWithAStateError) {
  ASSERT_FALSE(DashboardBridge::is_initialized());
  EXPECT_THROW(rules::margin(1000, 750), BridgeStateError);
  EXPECT_THROW(offline_cache_zone_of("/x"), BridgeStateError);
  EXPECT_THROW(palvo_bridge_new_instance(port::PalvoConfig{}), BridgeStateError);
}

TEST(AppBridge, AForgedContentHashIsRefusedWithBothValues) {
  static int32_t forged = port::kBridgeContentHash ^ 1;
  SymbolSource symbols = [](const char* name) -> void* {
    if (std::strcmp(name, "zunb_get_quorv_content_hash") == 0) {
      return reinterpret_cast<void*>(+[]() -> int32_t { return forged; });
    }
    return dlsym(RTLD_DEFAULT, name);
  };
  try {
    DashboardBridge::init(symbols);
    FAIL() << "a forged hash was accepted";
  } catch (const BridgeStateError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find(std::to_string(port::kBridgeContentHash)), std::string::npos) << e.what();
    EXPECT_NE(text.find(std::to_string(forged)), std::string::npos) << e.what();
    EXPECT_NE(text.find("out of sync"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(DashboardBridge::is_initialized());
  // Starting again repeats the comparison.
  EXPECT_THROW(DashboardBridge::init(symbols), BridgeStateError);
}

TEST(AppBridge, AMissingExportIsAnArgumentError) {
  SymbolSource symbols = [](const char* name) -> void* {
    if (std::strcmp(name, "zunb_pde_ffi_dispatcher_sync") == 0) return nullptr;
    return dlsym(RTLD_DEFAULT, name);
  };
  try {
    DashboardBridge::init(symbols);
    FAIL();
  } catch (const BridgeArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("zunb_pde_ffi_dispatcher_sync"), std::string::npos);
  }
  EXPECT_FALSE(DashboardBridge::is_initialized());
}

class AppBridgeLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!DashboardBridge::is_initialized()) DashboardBridge::init();
  }
};

TEST_F(AppBridgeLive, InitialisingTwiceIsRefused) { EXPECT_THROW(DashboardBridge::init(), BridgeStateError); }

TEST_F(AppBridgeLive, CodecAgreesWithTheNativeBytes) {
  using namespace wire;
  EXPECT_EQ(encoded([](Writer& w) { w.write_text("ab"); }), hex("02000000 6162"));
  EXPECT_EQ(encoded([](Writer& w) { w.write_text("\u00e9"); }), hex("02000000 C3A9"));
  EXPECT_EQ(encoded([](Writer& w) { encode(w, port::ZoneOf{std::nullopt}); }), hex("00"));
  EXPECT_EQ(encoded([](Writer& w) { encode(w, port::ZoneOf{"ab"}); }), hex("01 02000000 6162"));
  EXPECT_EQ(encoded([](Writer& w) { encode(w, port::CacheRequest{}); }),
            hex("00000000 00000000 00000000 00000000"));
  EXPECT_EQ(encoded([](Writer& w) { w.write(int64_t{-1}); }), hex("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(encoded([](Writer& w) { encode(w, port::ReconcileTotal{"c", std::nullopt, false, 0, 0}); }),
            hex("01000000 63 00 00 00000000000000000000000000000000"));
  port::ApiStreamItem item;
  item.failure = port::ApiFailure{404, std::nullopt, "", port::ApiFailureKind::server, std::nullopt};
  EXPECT_EQ(encoded([&](Writer& w) { encode(w, item); }),
            hex("00 00000000 00000000 00 01 9401 00 00000000 05000000 00"));
  port::SessionSnapshot s;
  s.user_id = "u";
  EXPECT_EQ(encoded([&](Writer& w) { encode(w, s); }),
            hex("01000000 75 00000000 00000000 00 00 00000000 0000000000000000 00 0000000000000000 00 00 00 00"));
  // Bytes are not texts: any byte string goes as it is.
  EXPECT_EQ(encoded([](Writer& w) { encode(w, port::CachedAnswer{"\xff", 1}); }),
            hex("01000000 FF 0100000000000000"));

  // Reading the native forms back.
  const std::string zone = hex("01 01 02000000 6231");
  Reader z(zone);
  std::optional<port::ZoneOf> zone_of;
  ASSERT_TRUE(z.read_flag());
  zone_of.emplace();
  decode(z, *zone_of);
  EXPECT_EQ(zone_of, std::optional<port::ZoneOf>(port::ZoneOf{"b1"}));
  z.end();
  const std::string flag_bytes = hex("02 02000000 6162 05");
  Reader flags(flag_bytes);
  EXPECT_TRUE(flags.read_flag());
  EXPECT_EQ(flags.get_text(), "ab");
  EXPECT_TRUE(flags.get<bool>());
  const std::string server_bytes = hex("04000000 F701 01000000 78 00000000");
  Reader e(server_bytes);
  port::PalvoError server = decode_palvo_error(e);
  EXPECT_EQ(server.to_string(), "PalvoError.server(status: 503, code: x, detail: )");

  for (const char* bad : {"FFFFFFFF", "05000000 61", "02000000 C328", "02000000 EDA080"}) {
    const std::string bytes = hex(bad);
    Reader r(bytes);
    EXPECT_THROW(r.get_text(), BridgeDecodeError) << bad;
  }
  const std::string kind_bytes = hex("08000000");
  Reader kind(kind_bytes);
  port::ApiFailureKind k{};
  EXPECT_THROW(decode(kind, k), BridgeDecodeError);
  const std::string tag_bytes = hex("07000000");
  Reader tag(tag_bytes);
  EXPECT_THROW(decode_palvo_error(tag), BridgeDecodeError);
}

TEST_F(AppBridgeLive, RulesAnswerThroughTheSynchronousDispatcher) {
  EXPECT_EQ(rules::margin(1000, 750), std::optional<double>(0.25));
  EXPECT_EQ(rules::margin(0, 1), std::nullopt);
  EXPECT_EQ(rules::milli(1.0005), 1001);
  EXPECT_EQ(rules::milli(std::nan("")), 0);
  EXPECT_EQ(rules::charged_subtotal(int64_t{1} << 62, 4), 0);
  EXPECT_EQ(rules::scale_qty(0.1, 3), 0.3);
  // Record conversions between the rule libraries and the wire.
  EXPECT_EQ(rules::food_cost_band(100, 0), std::nullopt);
  EXPECT_EQ(rules::food_cost_band(20, 100), std::optional<std::string>("good"));
  EXPECT_EQ(rules::delivery_cost(1.0, int64_t{-1}, std::nullopt, 100, 1.0), std::nullopt);
  EXPECT_EQ(rules::units_of("kg"), (std::vector<std::string>{"g", "kg"}));
  EXPECT_EQ(rules::units_of("xyz"), std::vector<std::string>{"xyz"});
  EXPECT_EQ(rules::loyalty_card(10, 3), (port::LoyaltyCard{3, 1, 2, true}));
  EXPECT_EQ(rules::local_parts("UTC", 0), std::optional<port::LocalParts>(port::LocalParts{"1970-01-01", 0, 0}));
  EXPECT_EQ(rules::business_date("Nowhere/Zone", 0), std::nullopt);
  EXPECT_EQ(rules::recipe_cost({port::CostLine{2, 150.0}, port::CostLine{1, std::nullopt}}),
            (port::RecipeCost{300, true}));
  auto refusal = rules::reconcile_refusal({port::ReconcileTotal{"cash", std::nullopt, false, 0, 0}}, 0, 0,
                                          std::nullopt,
                                          {port::ReconcileInput{"cash", "disagreed", std::nullopt, std::nullopt}});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->code, std::optional<std::string>("RECONCILIATION_AMOUNT_REQUIRED"));
  EXPECT_EQ(refusal->detail, "cash");
  EXPECT_EQ(rules::week_start("2025-01-01"), std::optional<std::string>("2024-12-28"));
  EXPECT_EQ(offline_cache_zone_of("/reports/branches/b1/sales/timeseries"),
            std::optional<port::ZoneOf>(port::ZoneOf{"b1"}));
  EXPECT_EQ(offline_cache_zone_of("/reports/branches/b1/sales/timeseries/"), std::nullopt);
}

OfflineCacheImpl memory_cache() {
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.new_writer();
  w.write(int64_t{30000});
  return impl.call_sync<OfflineCacheImpl>(27, w, ErrorDecoder::Palvo,
                                          [](wire::Reader& r, OfflineCacheImpl& v) { wire::decode(r, v); });
}

void forget_recent_by_id(uint64_t id) {
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.new_writer();
  w.write(id);
  impl.call_sync<Done>(26, w, ErrorDecoder::None, [](wire::Reader&, Done&) {});
}

TEST_F(AppBridgeLive, OfflineCacheThroughItsHandle) {
  OfflineCacheImpl cache = memory_cache();
  ASSERT_FALSE(cache.is_null());
  port::CacheScope scope{"u1", "o1", std::nullopt};
  port::CacheRequest request{"GET", "/menu/items", {{"page", "1"}}, {}};
  std::vector<port::ApiPair> json{{"Content-Type", "application/json"}};
  cache.claim("u1");
  cache.save(scope, request, json, "[1,2]", 42);
  auto answer = cache.saved(scope, request, std::nullopt);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "[1,2]");
  EXPECT_EQ(answer->saved_at_ms, 42);
  EXPECT_EQ(cache.recent(scope, request, 50, std::nullopt), std::nullopt);
  cache.forget_recent();
  cache.wipe();
  EXPECT_FALSE(cache.saved(scope, request, std::nullopt).has_value());

  // Copies share the native object; the last handle to go releases it.
  uint64_t id = cache.handle();
  {
    OfflineCacheImpl copy = cache;
    cache = OfflineCacheImpl();
    copy.forget_recent();
  }
  auto& impl = DashboardBridge::instance();
  impl.exports().cache_increment(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
  EXPECT_THROW(forget_recent_by_id(id), BridgePanic);
}

TEST_F(AppBridgeLive, AnEncodingThatNeverGoesOutGivesItsReferenceBack) {
  OfflineCacheImpl cache = memory_cache();
  auto& impl = DashboardBridge::instance();
  {
    wire::Writer w = impl.new_writer();
    encode_borrowed(w, cache);  // adds a reference the native side never sees
  }
  cache.forget_recent();  // the object is still there and counted right
  uint64_t id = cache.handle();
  cache = OfflineCacheImpl();
  EXPECT_THROW(forget_recent_by_id(id), BridgePanic) << "one handle, one release";
}

TEST_F(AppBridgeLive, NativeFaultsBecomePanics) {
  EXPECT_NO_THROW(rules::loyalty_card(10, 3)) << "a well-formed call answers its value";
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.new_writer();
  w.write(1.0);
  w.put_byte(0);  // one byte too many
  EXPECT_THROW(impl.call_sync<int64_t>(56, w, ErrorDecoder::None, [](wire::Reader& r, int64_t& v) { r.read(v); }),
               BridgePanic);
}

TEST_F(AppBridgeLive, AsyncCallsCompleteOnTheMainLoop) {
  // The construction's future completes exactly once, on this loop.
  port::PalvoConfig config{"http://127.0.0.1:9", "test", "", "en", std::nullopt};
  Future<PalvoBridgeImpl> f = palvo_bridge_new_instance(config);
  wait_finished(f);
  size_t before = DashboardBridge::instance().open_mailboxes();
  // A service that cannot be reached is no reason to refuse the object: it is built.
  PalvoBridgeImpl b = f.get();
  EXPECT_FALSE(b.is_null());
  EXPECT_EQ(DashboardBridge::instance().open_mailboxes(), before);

  Future<std::string> read = xlsx_read("not a workbook");
  wait_finished(read);
  EXPECT_THROW(read.get(), port::PalvoError);
}

TEST_F(AppBridgeLive, StreamMailboxesBufferUntilListenedAndCloseOnce) {
  auto& impl = DashboardBridge::instance();
  auto post = detail::post_function();
  auto message = [](const std::string& b) {
    auto* p = static_cast<uint8_t*>(std::malloc(b.size()));
    std::memcpy(p, b.data(), b.size());
    return p;
  };
  auto item_message = [](const port::ApiStreamItem& i) {
    return hex("00") + encoded([&](wire::Writer& w) { wire::encode(w, i); });
  };
  auto stream = impl.open_stream();
  std::string opened = item_message(port::ApiStreamItem{true, "", "", std::nullopt, std::nullopt});
  std::string event = item_message(port::ApiStreamItem{false, "tick", "1", "7", std::nullopt});
  ASSERT_TRUE(post(stream.port, message(opened), static_cast<int32_t>(opened.size())));
  ASSERT_TRUE(post(stream.port, message(event), static_cast<int32_t>(event.size())));
  ASSERT_TRUE(post(stream.port, message(hex("02")), 1));
  QCoreApplication::processEvents();
  wait_until([&] { return impl.open_mailboxes() == 0; });

  std::vector<port::ApiStreamItem> items;
  bool done = false;
  auto sub = stream.events.listen([&](const port::ApiStreamItem& i) { items.push_back(i); },
                                  [](std::exception_ptr) { FAIL(); }, [&] { done = true; });
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].opened);
  EXPECT_EQ(items[1].event, "tick");
  EXPECT_EQ(items[1].id, std::optional<std::string>("7"));
  EXPECT_TRUE(done);
  auto* late = message(opened);
  EXPECT_FALSE(post(stream.port, late, static_cast<int32_t>(opened.size()))) << "closed mailbox";
  std::free(late);

  // An error message ends a stream with its text.
  auto failing = impl.open_stream();
  std::string error;
  auto failing_sub = failing.events.listen([](const port::ApiStreamItem&) {}, [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      error = x.what();
    }
  });
  std::string panic = hex("03") + encoded([](wire::Writer& w) { w.write_text("boom"); });
  ASSERT_TRUE(post(failing.port, message(panic), static_cast<int32_t>(panic.size())));
  wait_until([&] { return !error.empty(); });
  EXPECT_EQ(error, "boom");
  auto* after = message(opened);
  EXPECT_FALSE(post(failing.port, after, static_cast<int32_t>(opened.size()))) << "closed after the error";
  std::free(after);

  // A reply port takes exactly one message.
  struct Count final : MailboxHandler {
    int* n;
    explicit Count(int* c) : n(c) {}
    void deliver(const uint8_t*, int32_t) override { ++*n; }
  };
  int delivered = 0;
  int64_t once = impl.open_mailbox(true, std::make_unique<Count>(&delivered));
  ASSERT_TRUE(post(once, message(hex("00")), 1));
  auto* second = message(hex("00"));
  EXPECT_FALSE(post(once, second, 1));
  std::free(second);
  wait_until([&] { return delivered == 1; });
  EXPECT_EQ(delivered, 1);

  // A burst of results is delivered in order, every one of them.
  std::vector<int> order;
  struct Record final : MailboxHandler {
    std::vector<int>* out;
    int n;
    Record(std::vector<int>* o, int i) : out(o), n(i) {}
    void deliver(const uint8_t*, int32_t) override { out->push_back(n); }
  };
  std::vector<int64_t> ports;
  for (int i = 0; i < 50; ++i) ports.push_back(impl.open_mailbox(true, std::make_unique<Record>(&order, i)));
  for (int64_t p : ports) ASSERT_TRUE(post(p, message(hex("00")), 1));
  wait_until([&] { return order.size() == 50; });
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

}  // namespace
}  // namespace palvo::app
