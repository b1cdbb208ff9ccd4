// A fault the dispatchers catch (a wrong argument buffer) is answered with a
// panic and, with reporting on, reported as one fatal event. A program of its
// own: reporting, once on, stays on for the whole process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bridge_test_util.h"
#include "palvo/http/obs.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::bridge {
namespace {

using testing::Bytes;
using testing::call_async;
using testing::call_sync;
using testing::encoded;
using testing::hex;
using testing::PostBox;

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(BridgePanicReport, AWrongBufferQueuesOneFatalEvent) {
  PostBox::instance().install();
  palvo::testing::TestHttpServer service;
  service.post("/api/1/envelope/", [](const httplib::Request&, httplib::Response& res) {
    res.status = 200;
    res.set_content("{}", "application/json");
  });
  service.start();
  palvo::testing::TempDir dir;
  auto store = store::Store::open((dir / "palvo_dashboard.db").string());
  ASSERT_TRUE(store.ok());
  setenv("PALVO_SENTRY_DSN", ("http://k@127.0.0.1:" + std::to_string(service.port()) + "/1").c_str(), 1);
  ASSERT_TRUE(http::obs::init(*store, "test", (dir / "palvo_dashboard.db").string()));
  unsetenv("PALVO_SENTRY_DSN");

  // A call that reads its arguments whole raises nothing.
  EXPECT_EQ(call_sync(45, {}), hex("00 06000000"));
  // A stray byte after the argument.
  Bytes stray = encoded([](BridgeWriter& w) { w.write(1.0); });
  stray.push_back(0);
  EXPECT_EQ(call_sync(56, stray)[0], 3);
  const auto first = service.requests_when(1);
  ASSERT_EQ(first.size(), 1u) << "the caught fault raised no report";
  EXPECT_EQ(count_of(first[0].body, R"("type":"event")"), 1u);
  EXPECT_NE(first[0].body.find(R"("level":"fatal")"), std::string::npos) << first[0].body;
  EXPECT_NE(first[0].body.find(R"("type":"panic")"), std::string::npos) << first[0].body;

  // A negative count, answered on a port through the asynchronous dispatcher.
  call_async(16, 7001, hex("FFFFFFFF"));
  const auto answered = PostBox::instance().wait(7001, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0][0], 3);
  const auto both = service.requests_when(2);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[1].body.find(R"("level":"fatal")"), std::string::npos) << both[1].body;
}

}  // namespace
}  // namespace palvo::bridge
