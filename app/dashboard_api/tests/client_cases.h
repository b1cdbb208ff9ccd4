#pragma once
// One table drives the tests of a client: each row calls one operation against a
// canned answer and says what the request must carry. The same row is then run
// against a refusal (passed on unchanged) and against answers of the wrong
// shape, so every operation is also checked for the decode failures its result
// kind must give (or, without a result, for not reading the answer at all).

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

    // A refusal reaches the caller as the transport raised it, nothing added or retried.
    const size_t before = transport.sent.size();
    transport.refuse(ApiException(409, std::string("STEP_NOT_OPEN"), "Not now."));
    const ApiException refused = failure_of([&] { c.call(api); });
    EXPECT_EQ(refused.status(), 409);
    EXPECT_EQ(refused.code(), "STEP_NOT_OPEN");
    EXPECT_EQ(refused.message(), "Not now.");
    EXPECT_EQ(transport.sent.size(), before + 1);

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
        // An empty body, like null, is a list with nothing in it.
        for (const char* nothing : {"", "null", "[]"}) {
          transport.answer(200, nothing);
          EXPECT_NO_THROW(c.call(api)) << "answer: " << nothing;
        }
        transport.answer(200, "[7]");
        const ApiException item = failure_of([&] { c.call(api); });
        EXPECT_EQ(detail(item, "path"), std::string(c.operation) + "[]");
        EXPECT_EQ(detail(item, "operation"), c.operation);
        break;
      }
    }
  }
}

// A request record's JSON, and the exact text it must write.
struct Written {
  const char* name;
  Json json;
  const char* want;
};

inline void check_written(const std::vector<Written>& cases) {
  for (const auto& c : cases) EXPECT_EQ(text_of(c.json), c.want) << c.name;
}

// The text of `json` with the value of `key` replaced by `value` (JSON text, or
// nullptr to leave the key out); a key not there yet is added at the end.
inline std::string with(const std::string& json, const char* key, const char* value) {
  const Json in = parse(json);
  Json out = Json::object();
  for (const auto& [k, v] : in.members()) {
    if (k != key) out.add(k, v);
    else if (value != nullptr) out.add(k, parse(value));
  }
  if (value != nullptr && in.find(key) == nullptr) out.add(key, parse(value));
  return text_of(out);
}

// The decode failure of `call` once the transport answers `answer`: its path and expected word.
struct DecodeCase {
  const char* name;
  std::string answer;
  std::function<void(DashboardApi&)> call;
  const char* path;
  const char* expected;
};

inline void check_decode_failures(palvo::app::testing::ScriptedTransport& transport, DashboardApi& api,
                           const std::vector<DecodeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport.answer(200, c.answer);
    const ApiException e = failure_of([&] { c.call(api); });
    EXPECT_EQ(e.code(), "decode");
    EXPECT_EQ(e.status(), 200);
    EXPECT_EQ(detail(e, "path"), c.path);
    EXPECT_EQ(detail(e, "expected"), c.expected);
  }
}

// A client test's API over a scripted transport: the transport holds the canned
// answers and records what every call sent.
struct ClientTest : ::testing::Test {
  std::shared_ptr<palvo::app::testing::ScriptedTransport> transport =
      std::make_shared<palvo::app::testing::ScriptedTransport>();
  DashboardApi api{transport};
};

}  // namespace palvo::api::testing
