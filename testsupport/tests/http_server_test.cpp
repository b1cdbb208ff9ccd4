/*
 * Tests the HTTP test server through real libcurl requests over loopback, and TempDir through the
 * file system. The server tests script a route, start the server, send requests and then read back
 * what it recorded. One client runs on the test's own thread, the other on a second thread so that
 * the test can wait for arrivals meanwhile.
 */
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace palvo::testing {
namespace {

// libcurl may deliver a body in several pieces, so each is appended; returning any other count
// than it was given would fail the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

TEST(TestHttpServer, ServesScriptedRoutesAndRecordsRequests) {
  TestHttpServer server;
  server.get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ok\":true}", "application/json");
  });
  server.start();
  ASSERT_GT(server.port(), 0);

  CURL* curl = curl_easy_init();
  std::string body;
  // The query string makes path and target differ, so the checks below tell them apart.
  std::string url = server.base_url() + "/health?x=1";
  curl_slist* headers = curl_slist_append(nullptr, "X-Test: yes");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "{\"ok\":true}");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/health");
  EXPECT_EQ(seen[0].target, "/health?x=1");
  EXPECT_EQ(seen[0].header("X-Test"), "yes");
}

TEST(TestHttpServer, RequestsWhenWakesOnArrivalAndGivesUpAtItsBound) {
  TestHttpServer server;
  server.get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  server.start();
  // Nothing arrives: the wait ends at its bound with what there is.
  EXPECT_TRUE(server.requests_when(1, std::chrono::milliseconds(20)).empty());

  std::thread client([url = server.base_url() + "/ping"] {
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // One handle sends both requests in turn, so the second is recorded after the first.
    for (int i = 0; i < 2; ++i) curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  });
  auto seen = server.requests_when(2);
  // Joined before the assertion, which returns from the test on failure: destroying a thread still
  // joinable would end the program.
  client.join();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].path, "/ping");
}

TEST(TempDir, IsRemovedWithItsContents) {
  std::filesystem::path kept;
  {
    TempDir dir;
    // A copy, because the path has to outlive the directory object.
    kept = dir.path();
    // The temporary stream closes at the end of this statement, so the file is written before it
    // is looked for.
    std::ofstream(dir / "a.txt") << "x";
    EXPECT_TRUE(std::filesystem::exists(dir / "a.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace palvo::testing
