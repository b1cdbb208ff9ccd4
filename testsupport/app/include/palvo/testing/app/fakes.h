/*
 * Answers the application's requests, sign-ins, cache lookups and preference reads from memory, so
 * a test decides what comes back and when. Tests steer the fakes through public fields, set before
 * the call they affect, and read the recording fields afterwards. Calls that should stay open
 * leave a promise or stream controller in a public vector, and the test settles it from there.
 * Nothing here takes a lock, so a fake and its test must share one thread.
 */
#pragma once
// Scripted stand-ins for the native side, recording what they were asked.

#include "palvo/app/services/core_port.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/session.h"

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::testing {

// Hands every request to `inner`, holding back those `hold` picks until the
// test lets them go: a request still on its way, as over a slow connection.
// Every request is recorded in `sent` as it comes, held or not.
class HoldingTransport final : public ApiTransport {
 public:
  HoldingTransport() = default;
  explicit HoldingTransport(std::shared_ptr<ApiTransport> to) : inner(std::move(to)) {}

  // Must be set before an unheld send, a stream or release(), since all three dereference it; the
  // default constructor leaves it null.
  std::shared_ptr<ApiTransport> inner;
  // Asked once, as a request arrives; changing it later neither frees nor catches earlier
  // requests. Left empty, it holds nothing.
  std::function<bool(const ApiRequest&)> hold;
  std::vector<std::pair<ApiRequest, Promise<ApiResponse>>> held;
  std::vector<ApiRequest> sent;

  Future<ApiResponse> send(const ApiRequest& request) override {
    sent.push_back(request);
    if (!hold || !hold(request)) return inner->send(request);
    held.emplace_back(request, Promise<ApiResponse>());
    return held.back().second.future();
  }
  // Streams skip both `hold` and `sent`.
  Stream<std::string> stream(const ApiRequest& request) override { return inner->stream(request); }
  // Sends every held request on, in the order they came.
  void release() {
    // The list is moved out first because completing a promise may run code that sends again and
    // appends to `held`, which would invalidate the loop. A request held meanwhile waits for the
    // next release. The inner transport sees held requests only now: with A held and B let
    // through, `sent` reads A, B but `inner` gets B, A.
    auto waiting = std::move(held);
    held.clear();
    for (auto& [request, promise] : waiting) promise.complete_from(inner->send(request));
  }
  // Fails every held request with `error`, in the order they came.
  void fail(const std::exception_ptr& error) {
    auto waiting = std::move(held);
    held.clear();
    for (auto& entry : waiting) entry.second.fail(error);
  }
};

// An ApiTransport that records requests and answers from a script (or leaves them pending).
class ScriptedTransport final : public ApiTransport {
 public:
  std::vector<ApiRequest> sent;
  std::deque<std::function<Future<ApiResponse>(const ApiRequest&)>> script;
  // Entries stay after being settled, so an index keeps naming the same request.
  std::vector<Promise<ApiResponse>> pending;  // requests without a scripted answer

  // Answers by path, taken before the script (each used once).
  std::multimap<std::string, std::function<Future<ApiResponse>(const ApiRequest&)>> routes;

  Future<ApiResponse> send(const ApiRequest& request) override {
    sent.push_back(request);
    if (auto it = routes.find(request.path); it != routes.end()) {
      // The answer is moved out before erase destroys it, and erased before it runs, so a nested
      // send cannot take it twice.
      auto f = std::move(it->second);
      routes.erase(it);
      return f(request);
    }
    // Reached only when no route matches the path. With one scripted answer and three such
    // requests, the first takes the script and the others become pending[0] and pending[1].
    if (script.empty()) {
      pending.emplace_back();
      return pending.back().future();
    }
    auto f = std::move(script.front());
    script.pop_front();
    return f(request);
  }
  Stream<std::string> stream(const ApiRequest& request) override {
    sent.push_back(request);
    return streams.emplace_back().stream();
  }
  std::vector<StreamController<std::string>> streams;

  // Queues one answer for one request. An error status still arrives as a completed response:
  // answer(503) then answer(200) gives the next two unrouted requests 503 and 200. Use refuse() to
  // make the future itself fail.
  void answer(int status, std::string body = "{}") {
    script.push_back([status, body](const ApiRequest&) {
      ApiResponse r;
      r.status = status;
      r.body = body;
      return Future<ApiResponse>::ready(r);
    });
  }
  void answer_on(const std::string& path, int status, std::string body) {
    routes.emplace(path, [status, body](const ApiRequest&) {
      return Future<ApiResponse>::ready(ApiResponse{status, {}, body});
    });
  }
  void refuse_on(const std::string& path, ApiException e) {
    routes.emplace(path, [e](const ApiRequest&) { return Future<ApiResponse>::failed_with(e); });
  }
  void refuse(ApiException e) {
    script.push_back([e](const ApiRequest&) { return Future<ApiResponse>::failed_with(e); });
  }
};

class FakeCoreApi final : public port::CoreApi {
 public:
  std::vector<port::ApiCall> calls;
  std::vector<std::pair<port::ApiCall, std::string>> streams;
  std::vector<std::string> cancelled;
  std::vector<StreamController<port::ApiStreamItem>> controllers;
  std::deque<Future<port::ApiReply>> replies;

  Future<port::ApiReply> api_request(const port::ApiCall& call) override {
    calls.push_back(call);
    // An unscripted call fails at once, unlike ScriptedTransport, which leaves it waiting.
    if (replies.empty()) return Future<port::ApiReply>::failed_with(std::runtime_error("no reply scripted"));
    auto r = replies.front();
    replies.pop_front();
    return r;
  }
  // `streams` and `controllers` grow together, so the same index in both means the same stream.
  Stream<port::ApiStreamItem> api_stream(const port::ApiCall& call, const std::string& id) override {
    streams.emplace_back(call, id);
    return controllers.emplace_back().stream();
  }
  // Only notes the id; the controller stays open to the test.
  void api_stream_cancel(const std::string& id) override { cancelled.push_back(id); }
};

class FakeCache final : public port::OfflineCache {
 public:
  struct Saved {
    port::CacheScope scope;
    port::CacheRequest request;
    std::string body;
    int64_t at;
  };
  std::vector<Saved> rows;
  std::vector<std::string> log;
  // The one answer recent() gives for any scope and request. Tests set it; save() does not.
  std::optional<std::string> recent_body;
  std::string claimed;
  bool fail_wipe = false;

  void claim(const std::string& user_id) override {
    log.push_back("claim " + user_id);
    claimed = user_id;
  }
  void forget_recent() override {
    log.push_back("forget");
    recent_body.reset();
  }
  std::optional<std::string> recent(const port::CacheScope&, const port::CacheRequest&, int64_t,
                                    const std::optional<std::string>&) override {
    log.push_back("recent");
    return recent_body;
  }
  void save(const port::CacheScope& scope, const port::CacheRequest& request, const std::vector<port::ApiPair>&,
            const std::string& body, int64_t at) override {
    log.push_back("save " + request.path);
    // Dropping the earlier row first keeps one row per scope and request, so saved() finds the
    // latest: saves at 100 and then 200 leave only the 200 row.
    std::erase_if(rows, [&](const Saved& s) { return s.scope == scope && s.request == request; });
    rows.push_back({scope, request, body, at});
  }
  std::optional<port::CachedAnswer> saved(const port::CacheScope& scope, const port::CacheRequest& request,
                                          const std::optional<std::string>&) override {
    log.push_back("saved " + request.path);
    for (const auto& s : rows) {
      if (s.scope == scope && s.request == request) return port::CachedAnswer{s.body, s.at};
    }
    return std::nullopt;
  }
  void wipe() override {
    log.push_back("wipe");
    // Thrown before the clear, so a failed wipe keeps its rows yet still shows in `log`.
    if (fail_wipe) throw port::PalvoError::internal("db: disk I/O error");
    rows.clear();
  }
  std::optional<port::ZoneOf> zone_of(const std::string&) override { return std::nullopt; }
};

class FakeGateway final : public SessionGateway {
 public:
  std::optional<SessionInfo> stored;
  int sign_outs = 0;
  bool fail_sign_out = false;
  // What the service answers a sign-in with instead of a session.
  std::optional<ApiException> refuse_sign_in;
  std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> scopes;

  // While set, sign-ins wait until land() answers them (in any order).
  bool hold_sign_ins = false;
  std::vector<std::pair<Promise<SessionInfo>, SessionInfo>> held;

  Future<SessionInfo> sign_in(const std::string& email, const std::string&) override {
    // Refusal comes before holding, so a refused sign-in never enters `held`.
    if (refuse_sign_in) return Future<SessionInfo>::failed_with(*refuse_sign_in);
    SessionInfo info;
    info.user.id = "u-" + email;
    info.user.name = email;
    info.user.role = "org_admin";
    info.user.org_id = "org-1";
    if (hold_sign_ins) {
      held.emplace_back(Promise<SessionInfo>(), info);
      return held.back().first.future();
    }
    stored = info;
    return Future<SessionInfo>::ready(info);
  }
  // `i` counts held sign-ins from 0, and landed entries stay so the other indexes do not shift.
  // The last to land wins: land(1) then land(0) leaves the first sign-in's session in `stored`. It
  // is written before the promise completes, so code run by the completion can already restore it.
  void land(size_t i) {
    stored = held.at(i).second;
    held.at(i).first.complete(held.at(i).second);
  }
  Future<std::optional<SessionInfo>> restore() override { return Future<std::optional<SessionInfo>>::ready(stored); }
  Future<Done> sign_out() override {
    ++sign_outs;
    if (fail_sign_out) return Future<Done>::failed_with(ApiException(0, std::nullopt, "native sign-out failed"));
    return Future<Done>::ready(Done{});
  }
  Future<Done> apply_scope(const std::optional<std::string>& branch, const std::optional<std::string>& org) override {
    scopes.emplace_back(branch, org);
    return Future<Done>::ready(Done{});
  }
};

class MemoryPreferences final : public PreferencesGateway {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> get_string(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  Future<Done> set_string(const std::string& key, const std::optional<std::string>& value) override {
    // No value removes the key, while an empty string is stored and read back as set.
    if (value)
      values[key] = *value;
    else
      values.erase(key);
    return Future<Done>::ready(Done{});
  }
};

inline SessionInfo user(const std::string& id, const std::string& role = "org_admin") {
  SessionInfo s;
  s.user.id = id;
  s.user.name = id;
  s.user.role = role;
  s.user.org_id = "org-1";
  return s;
}

}  // namespace palvo::app::testing
