// The facade as the application reaches it: from the provider over the boot
// transport, and the export facade whose requests carry the export header.

#include "palvo/testing/app/fakes.h"
#include "palvo/api/branches_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/state/clock.h"

#include <gtest/gtest.h>

namespace palvo::api {
namespace {

using palvo::app::testing::ScriptedTransport;

// The transport is overridden before `apiProvider` is first read, so the facade is built on the
// scripted one. Reading the provider twice must give the same pointer.
TEST(ApiFacade, ProviderBuildsOneFacadeOverTheBootTransport) {
  palvo::app::ManualClock clock;
  palvo::app::Container c{clock};
  auto transport = std::make_shared<ScriptedTransport>();
  // The cast gives the override the interface type, while the test keeps the derived pointer to
  // script answers and look into `sent`.
  c.override_value(palvo::app::transportProvider, std::shared_ptr<ApiTransport>(transport));
  auto api = c.read(palvo::app::apiProvider);
  EXPECT_EQ(api, c.read(palvo::app::apiProvider));
  EXPECT_EQ(api->transport(), transport);
  transport->answer(200, "[]");
  api->branches().list_timezones();
  EXPECT_EQ(transport->sent.at(0).path, "/timezones");
}

TEST(ApiFacade, ExportFacadeMarksEveryRequestAndStream) {
  auto transport = std::make_shared<ScriptedTransport>();
  auto exports = palvo::app::api_with_headers(transport);
  transport->answer(200, "[]");
  exports->orgs().list_orgs();
  ASSERT_EQ(transport->sent.size(), 1u);
  ASSERT_NE(transport->sent[0].headers.find("X-Palvo-Export"), nullptr);
  EXPECT_EQ(*transport->sent[0].headers.find("X-Palvo-Export"), "1");
  // The request brings its own header in lower case with the value "0". One header left, holding
  // "1" under the mixed-case name, shows that names match regardless of case and that the export
  // value replaces the caller's instead of joining it.
  exports->transport()->stream(ApiRequest{"GET", "/stream", {}, std::nullopt, {}, {{"x-palvo-export", "0"}}});
  EXPECT_EQ(transport->sent[1].headers.size(), 1u);
  EXPECT_EQ(*transport->sent[1].headers.find("X-Palvo-Export"), "1");
}

}  // namespace
}  // namespace palvo::api
