#pragma once
// One table drives the tests of a client: each row calls one operation against a
// canned answer and says what the request must carry. The same row is then run
// against answers of the wrong shape, so every operation is also checked for the
// decode failures its result kind must give (or, without a result, for not
// reading the answer at all).

#include "palvo/api/dashboard_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace palvo::api::testing {

// What a request carried: the query as name=value pairs joined by "&" (one
// value each), the body as compact JSON text ("" for none).
struct SentRequest {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
};

inline SentRequest sent_of(const ApiRequest& r) {
  SentRequest s{r.method, r.path, "", r.body ? text_of(*r.body) : ""};
  for (const auto& [k, v] : r.query) {
    if (!s.query.empty()) s.query += "&";
    s.query += k + "=";
    for (size_t i = 0; i < v.size(); ++i) s.query += (i ? "," : "") + v[i];
  }
  return s;
}

enum class Result { none, record, list };

struct OperationCase {
  const char* name;
  std::string answer;  // a well-formed answer
  std::function<void(DashboardApi&)> call;
  SentRequest want;
  Result result;
  const char* operation;  // the id that decode failures name ("" without a result)
};

inline void check_operations(palvo::app::testing::ScriptedTransport& transport, DashboardApi& api,
                             const std::vector<OperationCase>& cases) {
  auto expect_not_json = [&](const OperationCase& c) {
    transport.answer(200, "<html>ok</html>");
    const ApiException e = failure_of([&] { c.call(api); });
    EXPECT_EQ(e.status(), 200);
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(e.message(), std::string("The server answered ") + c.operation + " with something that is not JSON.");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport.answer(200, c.answer);
    EXPECT_NO_THROW(c.call(api));
    const ApiRequest& request = transport.sent.back();
    const SentRequest got = sent_of(request);
    EXPECT_EQ(got.method, c.want.method);
    EXPECT_EQ(got.path, c.want.path);
    EXPECT_EQ(got.query, c.want.query);
    EXPECT_EQ(got.body, c.want.body);
    EXPECT_TRUE(request.headers.empty());
    EXPECT_TRUE(request.files.empty());

    switch (c.result) {
      case Result::none:
        // The answer is never read: whatever comes back, the call completes.
        transport.answer(200, "<html>ok</html>");
        EXPECT_NO_THROW(c.call(api));
        break;
      case Result::record: {
        expect_not_json(c);
        transport.answer(200, "");
        const ApiException empty = failure_of([&] { c.call(api); });
        EXPECT_EQ(detail(empty, "path"), c.operation);
        EXPECT_EQ(detail(empty, "expected"), "an object");
        EXPECT_EQ(detail(empty, "operation"), c.operation);
        break;
      }
      case Result::list: {
        expect_not_json(c);
        for (const char* nothing : {"null", "[]"}) {
          transport.answer(200, nothing);
          EXPECT_NO_THROW(c.call(api)) << "answer: " << nothing;
        }
        // An empty body is a broken answer rather than "no rows" (the runtime's rule).
        transport.answer(200, "");
        EXPECT_EQ(detail(failure_of([&] { c.call(api); }), "expected"), "a list");
        transport.answer(200, "[7]");
        const ApiException item = failure_of([&] { c.call(api); });
        EXPECT_EQ(detail(item, "path"), std::string(c.operation) + "[]");
        EXPECT_EQ(detail(item, "operation"), c.operation);
        break;
      }
    }
  }
}

}  // namespace palvo::api::testing
