#pragma once
// The demo backend's server: an ApiTransport that answers the cloud API's
// routes from the demo database. Registrars add routes (path templates with
// "{name}" parameters); realtime channels carry published events to every
// listener of a channel.
//
// Single-threaded: one caller at a time. The demo service serialises every
// dispatch, subscription and publication with one lock.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_request.h"
#include "palvo/app/mock/personas.h"
#include "palvo/api/api_model.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {

using MockHandler = std::function<MockResponse(MockRequest&)>;
using MockStreamHandler = std::function<Stream<std::string>(MockRequest&)>;
using EventSink = std::function<void(const std::string& event_text)>;

// One entry of the generated API operation list.
struct ApiOperation {
  std::string id;
  std::string method;
  std::string path;
  std::string tag;
  std::string client_method;
};

class MockServer : public ApiTransport {
 public:
  struct Segment {
    enum class Kind { literal, parameter, mixed };
    std::string source;
    std::vector<std::string> names;
    // A mixed segment's literal text around its parameters: one more than names.
    std::vector<std::string> literals;
    Kind kind = Kind::literal;
  };
  struct Route {
    std::string method;
    std::string tmpl;
    MockHandler handler;
    MockStreamHandler stream_handler;
    std::vector<Segment> segments;
    // The API operation whose generated typed route this is; empty for a route written by hand.
    std::string operation;
  };
  struct TypedRoute {
    std::string method;
    std::string tmpl;
    std::string operation;
  };

  explicit MockServer(std::shared_ptr<MockDb> db, Persona persona = Persona::owner);

  MockDb& db() { return *db_; }
  std::shared_ptr<MockDb> db_ptr() const { return db_; }
  // The persona that send() and stream() act as.
  Persona persona;

  void on(const std::string& method, const std::string& tmpl, MockHandler handler);
  void on_stream(const std::string& method, const std::string& tmpl, MockStreamHandler handler);
  // As on(), for the generated typed routes (palvo/api/<area>_demo.h): the route remembers its
  // operation until a later registration of the same method and template replaces it.
  void on_typed(const std::string& operation, const std::string& method, const std::string& tmpl,
                MockHandler handler);
  // Registers by operation id from the operation list (see set_operations).
  void on_operation(const std::string& operation_id, MockHandler handler);
  void set_operations(std::vector<ApiOperation> operations) { operations_ = std::move(operations); }
  bool handles(const std::string& method, const std::string& tmpl) const;
  // A second answer for a route's "not found": when the route's own handler
  // (whichever area registered it, before or after this call) answers 404, or
  // no handler has the route, `handler` is asked; its own 404 leaves the first
  // answer standing. Lets an area answer records it keeps apart from another
  // area's table without replacing that area's route.
  void on_not_found(const std::string& method, const std::string& tmpl, MockHandler handler);
  std::vector<std::string> routes() const;
  // The routes that a typed registration answers now, in route order.
  std::vector<TypedRoute> typed_routes() const;

  // Realtime channels: every listener of a channel receives each published event.
  static std::string realtime_channel(const std::optional<std::string>& branch_id);
  uint64_t subscribe(const std::string& channel, EventSink sink);
  void unsubscribe(uint64_t token);
  bool channel_open(const std::string& channel) const;
  size_t listener_count(const std::string& channel) const;
  void publish(const std::string& channel, const std::string& event_text);

  // Passes when the persona may apply the request's organisation patch; else 403.
  static void require_org_patch(const MockRequest& request, const std::string& org_id);

  // The matched route and its captured parameters (percent-decoded), or none.
  const Route* match(const std::string& method, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>* params) const;
  // Runs a plain route as the given persona; every outcome is a reply (unknown
  // routes 404, handler refusals their reply, handler faults 500).
  //
  // A write that carries an `Idempotency-Key` is carried out once: its
  // successful answer is remembered for the organisation, the method and the
  // path under the key (for a day of the demo's clock, the latest
  // `kRememberedKeys` of them), and the same write sent again under the key
  // gets that answer again, marked "Idempotent-Replayed: true", without being
  // carried out. The key sent with another body is refused (409
  // "IDEMPOTENCY_KEY_REUSED"). A refused write is not remembered: sent again,
  // it is tried again.
  MockResponse dispatch(const ApiRequest& request, Persona as);
  static constexpr size_t kRememberedKeys = 2000;
  // A read that anyone may make, signed in or not (a page the business shows
  // its customers), by method and route template, whichever area answers it.
  void open_to_anyone(const std::string& method, const std::string& tmpl);
  bool is_open_to_anyone(const std::string& method, const std::string& path) const;
  // A request that came without a sign-in: a route open to anyone answers it
  // as no one (MockRequest::signed_in is false); any other answers 401
  // "Unauthorized: sign in first" and is never run.
  MockResponse dispatch_signed_out(const ApiRequest& request);

  // Test tooling, a service whose reads fail: every GET whose path starts with
  // one of `prefixes` ("/" for all), and the metrics query (a read sent as a
  // POST), answers 500 until the list is set empty.
  // Writes and streams are answered as ever. Set under the service's
  // dispatch lock (DemoService::with_server) while it serves.
  void fail_reads(std::vector<std::string> prefixes) { failing_reads_ = std::move(prefixes); }
  const std::vector<std::string>& failing_reads() const { return failing_reads_; }
  // How many reads the list above has failed so far, and each of them (its
  // path and query) in the order they came.
  size_t reads_failed() const { return failed_reads_.size(); }
  const std::vector<std::string>& failed_reads() const { return failed_reads_; }
  // Whether a read of this path and query (as failed_reads() writes it) was
  // ever answered: a client asking it again holds the earlier answer.
  bool read_answered(const std::string& read) const { return answered_reads_.count(read) != 0; }
  // Test tooling, reads refused for lack of a right: every GET whose path
  // starts with one of `prefixes` answers 403 without a code, as the service
  // refuses a read the caller may not make, until the list is set empty. The
  // caller's own permissions ("/authz/") are still read: the screens decide
  // from them what to show.
  void refuse_reads(std::vector<std::string> prefixes) { refused_reads_ = std::move(prefixes); }
  // Test tooling, a service that takes no write: while held, every write (a
  // request but a GET, the metrics query and the session's own) is refused
  // (409) and kept as its method and route template
  // ("POST /inventory/transfers/{id}/dispatch"). Set under the dispatch lock.
  void hold_writes(bool held) { holding_writes_ = held; }
  std::vector<std::string> take_held_writes() { return std::exchange(held_writes_, {}); }
  // Test tooling, writes tried and undone: while on, every write (a request
  // but a GET, the metrics query and the session's own) is carried out by its
  // route and answered as the route answers, and then undone: the tables are
  // put back as they were, what it published is not sent and its key is not
  // remembered. A walk may so press everything a person is offered, and hear
  // every refusal, without a press changing what the next one meets. Set
  // under the dispatch lock.
  void undo_writes(bool on) { undoing_writes_ = on; }
  // Test tooling, the refusals for lack of a right: while kept, every answer
  // of status 403 (a read's or a write's) is noted, until taken.
  struct Refusal {
    std::string method;
    std::string route;  // the route's template ("DELETE /branches/{id}"), or the path when none matched
    std::string code;   // the answer's code, empty when it has none
    std::string message;
  };
  void keep_refusals(bool on) { keeping_refusals_ = on; }
  std::vector<Refusal> take_refusals() { return std::exchange(refusals_, {}); }

  // ApiTransport: a reply of status 400 and above fails with an ApiException
  // carrying the status, the body's "code" and "error", and the body as details.
  Future<ApiResponse> send(const ApiRequest& request) override;
  Stream<std::string> stream(const ApiRequest& request) override;
  // A stream route as the given persona; a refusal comes back in `refusal`.
  std::optional<Stream<std::string>> open_stream(const ApiRequest& request, Persona as, MockResponse* refusal);

  static Route compile(const std::string& method, const std::string& tmpl);

 private:
  void add(Route route);
  static const Route* best_match(const std::vector<Route>& routes, const std::string& method, const std::string& path,
                                 std::vector<std::pair<std::string, std::string>>* params);
  MockResponse run(const Route& route, const ApiRequest& request, Persona as,
                   std::vector<std::pair<std::string, std::string>> params, bool signed_in = true);
  MockRequest make_request(const ApiRequest& request, Persona as,
                           std::vector<std::pair<std::string, std::string>> params);

  std::shared_ptr<MockDb> db_;
  std::vector<Route> routes_;
  std::vector<Route> not_found_;
  std::vector<ApiOperation> operations_;
  std::vector<std::pair<std::string, std::string>> open_routes_;  // method, template
  std::vector<std::string> failing_reads_;
  std::vector<std::string> failed_reads_;
  std::set<std::string> answered_reads_;
  std::vector<std::string> refused_reads_;
  bool holding_writes_ = false;
  std::vector<std::string> held_writes_;
  bool undoing_writes_ = false;
  // While a write that is to be undone runs: what it publishes is dropped.
  bool muted_ = false;
  bool keeping_refusals_ = false;
  std::vector<Refusal> refusals_;
  // Whether a write is one undo_writes() undoes.
  bool undone(const ApiRequest& request) const;
  // The answers of keyed writes, oldest first.
  struct KeyedAnswer {
    std::string scope;  // organisation, method, path and key
    std::string body;   // what was sent, as written
    Instant at;
    MockResponse answer;
  };
  std::deque<KeyedAnswer> keyed_answers_;
  MockResponse keyed_dispatch(const ApiRequest& request, Persona as, const std::string& key);
  MockResponse plain_dispatch(const ApiRequest& request, Persona as);
  struct Listener {
    uint64_t token;
    EventSink sink;
  };
  std::map<std::string, std::vector<Listener>> channels_;
  uint64_t next_token_ = 1;
};

// The ApiException a demo error reply becomes.
ApiException api_exception_of(const MockResponse& response);

}  // namespace palvo::app::mock
