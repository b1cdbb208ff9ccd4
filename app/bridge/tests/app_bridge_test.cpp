// The application's bindings against the real corelink, found in this process
// by name exactly as App finds it.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "bridge_frame.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/bridge/rules.h"

namespace palvo::app {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

template <typename T>
QByteArray encoded(const T& v) {
  wire::Writer w;
  w.write(v);
  return w.bytes();
}

// Runs the event loop until `done` holds (bounded).
bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

template <typename T>
void waitFinished(const QFuture<T>& f) {
  ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
}

// Order matters in this file: the bindings are process-wide, so the tests of
// an uninitialised bridge come first.

TEST(AppBridge, CallsBeforeInitialisationFailWithAStateError) {
  ASSERT_FALSE(DashboardBridge::isInitialized());
  EXPECT_THROW(rules::margin(1000, 750), BridgeStateError);
  EXPECT_THROW(OfflineCache::zoneOf(QStringLiteral("/x")), BridgeStateError);
  EXPECT_THROW(PalvoBridge::newInstance(PalvoConfig{}), BridgeStateError);
}

TEST(AppBridge, AForgedContentHashIsRefusedWithBothValues) {
  static int32_t forged = kBridgeContentHash ^ 1;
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
    QString text = QString::fromUtf8(e.what());
    EXPECT_TRUE(text.contains(QString::number(kBridgeContentHash))) << e.what();
    EXPECT_TRUE(text.contains(QString::number(forged))) << e.what();
    EXPECT_TRUE(text.contains(QStringLiteral("out of sync"))) << e.what();
  }
  EXPECT_FALSE(DashboardBridge::isInitialized());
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
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("zunb_pde_ffi_dispatcher_sync")));
  }
  EXPECT_FALSE(DashboardBridge::isInitialized());
}

class AppBridgeLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!DashboardBridge::isInitialized()) DashboardBridge::init();
  }
};

TEST_F(AppBridgeLive, InitialisingTwiceIsRefused) { EXPECT_THROW(DashboardBridge::init(), BridgeStateError); }

TEST_F(AppBridgeLive, CodecAgreesWithTheNativeBytes) {
  EXPECT_EQ(encoded(QStringLiteral("ab")), hex("02000000 6162"));
  EXPECT_EQ(encoded(QStringLiteral("\u00e9")), hex("02000000 C3A9"));
  EXPECT_EQ(encoded(std::optional<QString>()), hex("00"));
  EXPECT_EQ(encoded(std::optional<QString>(QStringLiteral("ab"))), hex("01 02000000 6162"));
  EXPECT_EQ(encoded(QList<QString>()), hex("00000000"));
  EXPECT_EQ(encoded(qint64{-1}), hex("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(encoded(ReconcileTotal{QStringLiteral("c"), std::nullopt, false, 0, 0}),
            hex("01000000 63 00 00 00000000000000000000000000000000"));
  ApiStreamItem item;
  item.failure = ApiFailure{404, std::nullopt, QString(), ApiFailureKind::server, std::nullopt};
  EXPECT_EQ(encoded(item), hex("00 00000000 00000000 00 01 9401 00 00000000 05000000 00"));
  SessionSnapshot s;
  s.userId = QStringLiteral("u");
  EXPECT_EQ(encoded(s),
            hex("01000000 75 00000000 00000000 00 00 00000000 0000000000000000 00 0000000000000000 00 00 00 00"));

  // Reading the native forms back.
  const QByteArray zone = hex("01 01 02000000 6231");
  wire::Reader z(zone);
  EXPECT_EQ(z.get<std::optional<ZoneOf>>(), std::optional<ZoneOf>(ZoneOf{QStringLiteral("b1")}));
  z.end();
  const QByteArray flagBytes = hex("02 02000000 6162 05");
  wire::Reader flags(flagBytes);
  EXPECT_EQ(flags.get<std::optional<QString>>(), std::optional<QString>(QStringLiteral("ab")));
  EXPECT_TRUE(flags.get<bool>());
  const QByteArray serverBytes = hex("04000000 F701 01000000 78 00000000");
  wire::Reader e(serverBytes);
  PalvoError server = wire::decodePalvoError(e);
  EXPECT_EQ(server.toString(), QStringLiteral("PalvoError.server(status: 503, code: x, detail: )"));

  for (const char* bad : {"FFFFFFFF", "05000000 61", "02000000 C328", "02000000 EDA080"}) {
    const QByteArray bytes = hex(bad);
    wire::Reader r(bytes);
    EXPECT_THROW(r.get<QString>(), BridgeDecodeError) << bad;
  }
  const QByteArray kindBytes = hex("08000000");
  wire::Reader kind(kindBytes);
  EXPECT_THROW(kind.get<ApiFailureKind>(), BridgeDecodeError);
  const QByteArray tagBytes = hex("07000000");
  wire::Reader tag(tagBytes);
  EXPECT_THROW(wire::decodePalvoError(tag), BridgeDecodeError);
}

TEST_F(AppBridgeLive, RulesAnswerThroughTheSynchronousDispatcher) {
  EXPECT_EQ(rules::margin(1000, 750), std::optional<double>(0.25));
  EXPECT_EQ(rules::margin(0, 1), std::nullopt);
  EXPECT_EQ(rules::milli(1.0005), 1001);
  EXPECT_EQ(rules::milli(std::nan("")), 0);
  EXPECT_EQ(rules::chargedSubtotal(qint64{1} << 62, 4), 0);
  EXPECT_EQ(rules::scaleQty(0.1, 3), 0.3);
  // Record conversions between the rule libraries and the wire.
  EXPECT_EQ(rules::foodCostBand(100, 0), std::nullopt);
  EXPECT_EQ(rules::foodCostBand(20, 100), std::optional<QString>(QStringLiteral("good")));
  EXPECT_EQ(rules::deliveryCost(1.0, qint64{-1}, std::nullopt, 100, 1.0), std::nullopt);
  EXPECT_EQ(rules::unitsOf(QStringLiteral("kg")), (QList<QString>{QStringLiteral("g"), QStringLiteral("kg")}));
  EXPECT_EQ(rules::unitsOf(QStringLiteral("xyz")), QList<QString>{QStringLiteral("xyz")});
  EXPECT_EQ(rules::loyaltyCard(10, 3), (LoyaltyCard{3, 1, 2, true}));
  EXPECT_EQ(rules::localParts(QStringLiteral("UTC"), 0), std::optional<LocalParts>(LocalParts{"1970-01-01", 0, 0}));
  EXPECT_EQ(rules::businessDate(QStringLiteral("Nowhere/Zone"), 0), std::nullopt);
  EXPECT_EQ(rules::recipeCost({CostLine{2, 150.0}, CostLine{1, std::nullopt}}), (RecipeCost{300, true}));
  auto refusal = rules::reconcileRefusal({ReconcileTotal{QStringLiteral("cash"), std::nullopt, false, 0, 0}}, 0, 0,
                                         std::nullopt,
                                         {ReconcileInput{QStringLiteral("cash"), QStringLiteral("disagreed"),
                                                         std::nullopt, std::nullopt}});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->code, std::optional<QString>(QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED")));
  EXPECT_EQ(refusal->detail, QStringLiteral("cash"));
  EXPECT_EQ(rules::weekStart(QStringLiteral("2025-01-01")), std::optional<QString>(QStringLiteral("2024-12-28")));
  EXPECT_EQ(OfflineCache::zoneOf(QStringLiteral("/reports/branches/b1/sales/timeseries")),
            std::optional<ZoneOf>(ZoneOf{QStringLiteral("b1")}));
  EXPECT_EQ(OfflineCache::zoneOf(QStringLiteral("/reports/branches/b1/sales/timeseries/")), std::nullopt);
}

OfflineCacheImpl memoryCache() {
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.newWriter();
  w.write(qint64{30000});
  return impl.callSync<OfflineCacheImpl>(27, w, ErrorDecoder::Palvo);
}

TEST_F(AppBridgeLive, OfflineCacheThroughItsHandle) {
  OfflineCacheImpl cache = memoryCache();
  ASSERT_FALSE(cache.isNull());
  CacheScope scope{QStringLiteral("u1"), QStringLiteral("o1"), std::nullopt};
  CacheRequest request{QStringLiteral("GET"), QStringLiteral("/menu/items"), {{QStringLiteral("page"), "1"}}, {}};
  QList<ApiPair> json{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  cache.claim(QStringLiteral("u1"));
  cache.save(scope, request, json, QByteArray("[1,2]"), 42);
  auto answer = cache.saved(scope, request, std::nullopt);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, QByteArray("[1,2]"));
  EXPECT_EQ(answer->savedAtMs, 42);
  EXPECT_EQ(cache.recent(scope, request, 50, std::nullopt), std::nullopt);
  cache.forgetRecent();
  cache.wipe();
  EXPECT_FALSE(cache.saved(scope, request, std::nullopt).has_value());

  // Copies share the native object; the last wrapper to go releases it.
  quint64 id = cache.handle();
  {
    OfflineCacheImpl copy = cache;
    cache = OfflineCacheImpl();
    copy.forgetRecent();
  }
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.newWriter();
  impl.exports().cacheIncrement(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
  w.write(id);
  EXPECT_THROW(impl.callSync<void>(26, w, ErrorDecoder::None), BridgePanic);
}

TEST_F(AppBridgeLive, AnEncodingThatNeverGoesOutGivesItsReferenceBack) {
  OfflineCacheImpl cache = memoryCache();
  auto& impl = DashboardBridge::instance();
  {
    wire::Writer w = impl.newWriter();
    encodeBorrowed(w, cache);  // adds a reference the native side never sees
  }
  cache.forgetRecent();  // the object is still there and counted right
  quint64 id = cache.handle();
  cache = OfflineCacheImpl();
  wire::Writer w = impl.newWriter();
  w.write(id);
  EXPECT_THROW(impl.callSync<void>(26, w, ErrorDecoder::None), BridgePanic) << "one wrapper, one release";
}

TEST_F(AppBridgeLive, NativeFaultsBecomePanics) {
  try {
    rules::loyaltyCard(10, 3);
    SUCCEED();  // wired: answers a value
  } catch (const BridgePanic& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
  auto& impl = DashboardBridge::instance();
  wire::Writer w = impl.newWriter();
  w.write(1.0);
  w.putByte(0);  // one byte too many
  EXPECT_THROW(impl.callSync<qint64>(56, w, ErrorDecoder::None), BridgePanic);
}

TEST_F(AppBridgeLive, AsyncCallsCompleteOnTheMainLoop) {
  // Until the core object is part of corelink the construction answers its
  // honest error; either way the future completes exactly once on this loop.
  PalvoConfig config{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("test"), QString(), QStringLiteral("en"),
                     std::nullopt};
  QFuture<PalvoBridgeImpl> f = PalvoBridge::newInstance(config);
  waitFinished(f);
  size_t before = DashboardBridge::instance().openMailboxes();
  try {
    PalvoBridgeImpl b = f.result();
    EXPECT_FALSE(b.isNull());
  } catch (const PalvoError& e) {
    EXPECT_EQ(e.kind(), PalvoError::Kind::Internal);
  }
  EXPECT_EQ(DashboardBridge::instance().openMailboxes(), before);

  QFuture<QString> read = xlsxRead(QByteArray("not a workbook"));
  waitFinished(read);
  EXPECT_THROW(read.result(), PalvoError);
}

TEST_F(AppBridgeLive, StreamMailboxesBufferUntilListenedAndCloseOnce) {
  auto& impl = DashboardBridge::instance();
  auto post = detail::postFunction();
  auto message = [](const QByteArray& b) {
    auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(b.size())));
    std::memcpy(p, b.constData(), static_cast<size_t>(b.size()));
    return p;
  };
  auto stream = impl.openStream();
  QByteArray opened = hex("00") + encoded(ApiStreamItem{true, QString(), QString(), std::nullopt, std::nullopt});
  QByteArray event = hex("00") + encoded(ApiStreamItem{false, QStringLiteral("tick"), QStringLiteral("1"),
                                                       QStringLiteral("7"), std::nullopt});
  ASSERT_TRUE(post(stream->port(), message(opened), static_cast<int32_t>(opened.size())));
  ASSERT_TRUE(post(stream->port(), message(event), static_cast<int32_t>(event.size())));
  ASSERT_TRUE(post(stream->port(), message(hex("02")), 1));
  QCoreApplication::processEvents();
  waitFor([&] { return stream->isClosed(); });

  QList<ApiStreamItem> items;
  bool done = false;
  stream->listen([&](const ApiStreamItem& i) { items.push_back(i); }, [](const QString&) { FAIL(); },
                 [&] { done = true; });
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0].opened);
  EXPECT_EQ(items[1].event, QStringLiteral("tick"));
  EXPECT_EQ(items[1].id, std::optional<QString>(QStringLiteral("7")));
  EXPECT_TRUE(done);
  auto* late = message(opened);
  EXPECT_FALSE(post(stream->port(), late, static_cast<int32_t>(opened.size()))) << "closed mailbox";
  std::free(late);

  // An error message ends a stream with its text.
  auto failing = impl.openStream();
  QString error;
  failing->listen([](const ApiStreamItem&) {}, [&](const QString& text) { error = text; });
  QByteArray panic = hex("03") + encoded(QStringLiteral("boom"));
  ASSERT_TRUE(post(failing->port(), message(panic), static_cast<int32_t>(panic.size())));
  waitFor([&] { return !error.isEmpty(); });
  EXPECT_EQ(error, QStringLiteral("boom"));
  EXPECT_TRUE(failing->isClosed());

  // A reply port takes exactly one message.
  int delivered = 0;
  qint64 once = impl.openMailbox(true, [&](const uint8_t*, int32_t) { ++delivered; });
  ASSERT_TRUE(post(once, message(hex("00")), 1));
  auto* second = message(hex("00"));
  EXPECT_FALSE(post(once, second, 1));
  std::free(second);
  waitFor([&] { return delivered == 1; });
  EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace palvo::app
