/*
 * Carries ApiRequests over the native port and turns its replies, failures and stream items into
 * the app's types. send waits for one answer, while events starts a stream once somebody listens.
 * stream and open build on events: the first passes on just the data texts, the second holds its
 * future back until the stream has opened. Requests go out through core_call_of and port failures
 * come back through api_exception_of, so both kinds of call report a refusal alike.
 */
#include "palvo/app/services/core_transport.h"

#include "palvo/app/state/container.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

namespace palvo::app {

namespace {
// The unsigned char parameter matters: toupper on a negative char is undefined, and bytes of UTF-8
// text can be negative.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
// An object, or a list inside a list, has no plain form and goes as JSON text.
std::string text_form(const Json& v) {
  switch (v.type()) {
    case Json::Type::String:
    case Json::Type::Number:
      return v.text();
    case Json::Type::Bool:
      return v.as_bool() ? "true" : "false";
    default:
      return palvo::json::write(v);
  }
}
// An empty string counts as blank too, since all_of holds on an empty range.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

// Repeats the key for each list element and leaves nulls out: {"a": [1, null, 2], "b": null} gives
// a=1 and a=2, and no b. Throws on a body that is neither null nor an object, so callers must be
// ready to catch.
std::vector<port::ApiPair> form_fields_of(const std::optional<Json>& body) {
  std::vector<port::ApiPair> out;
  if (!body || body->is_null()) return out;
  if (!body->is_object()) throw std::invalid_argument("Invalid argument (body): a multipart body must be a Map");
  for (const auto& member : body->members()) {
    // Named apart: a lambda may not capture a structured binding in clang 14.
    const std::string& key = member.first;
    const Json& value = member.second;
    auto add = [&](const Json& v) {
      if (v.is_null()) return;
      out.push_back({key, text_form(v)});
    };
    if (value.is_array()) {
      for (const auto& v : value.items()) add(v);
    } else {
      add(value);
    }
  }
  return out;
}

port::ApiCall core_call_of(const ApiRequest& request) {
  port::ApiCall call;
  for (const auto& [name, values] : request.query) {
    for (const auto& v : values) call.query.push_back({name, v});
  }
  for (const auto& [name, value] : request.headers) call.headers.push_back({name, value});
  call.method = upper(request.method);
  call.path = request.path;
  // With files the body travels as form fields and call.body stays unset; without them it is JSON,
  // and a JSON null means no body at all.
  if (request.files.empty()) {
    if (request.body && !request.body->is_null()) call.body = palvo::json::write(*request.body);
  } else {
    call.form = form_fields_of(request.body);
  }
  for (const auto& f : request.files) call.files.push_back({f.field, f.file_name, f.content_type, f.bytes});
  return call;
}

// Gives an object or nothing: text that doesn't parse and JSON of another type are both dropped,
// so callers may use find on the result without checking its type.
std::optional<Json> envelope_of(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  auto parsed = palvo::json::parse(*text);
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  return std::move(parsed.value());
}

OrderedMap<std::string> fold_headers(const std::vector<port::ApiPair>& pairs) {
  OrderedMap<std::string> out;
  for (const auto& p : pairs) {
    // Names are lowered before the lookup, so "Vary: a" and "vary: b" end up as one entry, vary =
    // "a, b", in the order received.
    const auto name = lower(p.name);
    if (const auto* existing = out.find(name)) {
      out.set(name, *existing + ", " + p.value);
    } else {
      out.set(name, p.value);
    }
  }
  return out;
}

ApiResponse api_response_of(const port::ApiReply& reply) {
  return {reply.status, fold_headers(reply.headers), reply.body};
}

ApiException api_exception_of(const port::ApiFailure& failure, const RefusalWords& words) {
  // An offline or blockedUpstream failure gets status 0 even if it carries another:
  // blockedUpstream with 403 comes out as 0, which is_offline_error counts as offline.
  const bool has_status = failure.kind != port::ApiFailureKind::offline &&
                          failure.kind != port::ApiFailureKind::blockedUpstream && failure.status != 0;
  auto envelope = envelope_of(failure.envelope);
  std::string message = failure.message;
  if (has_status && failure.code && words) {
    Json vars = Json::object();
    if (envelope) {
      if (const auto* v = envelope->find("vars"); v && v->is_object()) vars = *v;
    }
    // Missing or blank words leave the failure's own message in place, so a gap in the texts can't
    // blank the error.
    if (auto w = words(*failure.code, vars); w && !blank(*w)) message = *w;
  }
  return ApiException(has_status ? failure.status : 0, failure.code, std::move(message), std::move(envelope));
}

// The counter keeps ids apart within a run, also between threads; the time tells one run's ids
// from another's.
std::string next_stream_id() {
  static std::atomic<uint64_t> counter{0};
  const auto n = ++counter;
  return "fdash-" + std::to_string(n) + "-" + std::to_string(QDateTime::currentMSecsSinceEpoch() * 1000);
}

Future<ApiResponse> CoreTransport::send(const ApiRequest& request) {
  port::ApiCall call;
  try {
    call = core_call_of(request);
  } catch (...) {
    return Future<ApiResponse>::failed(std::current_exception());
  }
  // Copied into the callback so that it holds the words and not this transport, which may be gone
  // when the answer comes.
  auto words = words_;
  return api_->api_request(call)
      .then([](const port::ApiReply& r) { return api_response_of(r); })
      .recover([words](std::exception_ptr e) -> ApiResponse {
        try {
          // Only an ApiFailure is translated; another type passes the catch and leaves the handler
          // as it was.
          std::rethrow_exception(e);
        } catch (const port::ApiFailure& f) {
          throw api_exception_of(f, words);
        }
      });
}

// Nothing is sent until the returned stream is listened to. A request that can't be built gives a
// stream that already holds the error and is closed.
Stream<RealtimeFrame> CoreTransport::events(const ApiRequest& request, std::function<void()> on_open) {
  StreamController<RealtimeFrame> out;
  port::ApiCall call;
  try {
    call = core_call_of(request);
  } catch (...) {
    out.add_error(std::current_exception());
    out.close();
    return out.stream();
  }
  const std::string id = next_stream_id();
  auto api = api_;
  auto words = words_;
  auto inner = std::make_shared<Subscription>();
  out.set_on_listen([out, api, words, call, id, inner, on_open] {
    *inner = api->api_stream(call, id).listen(
        [out, words, on_open](const port::ApiStreamItem& item) {
          // The opened item is a signal, not data: it runs on_open and is not passed on as a
          // frame.
          if (item.opened) {
            if (on_open) on_open();
            return;
          }
          if (item.failure) {
            // A failure arrives as an item, and the stream isn't closed here; it ends when the
            // port's stream does.
            out.add_error(std::make_exception_ptr(api_exception_of(*item.failure, words)));
            return;
          }
          out.add(frame_of(item));
        },
        [out](std::exception_ptr e) { out.add_error(e); }, [out] { out.close(); });
  });
  out.set_on_cancel([api, id, inner] {
    // The port is told by id to stop the stream, besides dropping the subscription on this side.
    api->api_stream_cancel(id);
    inner->cancel();
  });
  return out.stream();
}

Stream<std::string> CoreTransport::stream(const ApiRequest& request) {
  StreamController<std::string> out;
  auto frames = events(request);
  auto sub = std::make_shared<Subscription>();
  out.set_on_listen([out, frames, sub] {
    *sub = frames.listen(
        [out](const RealtimeFrame& f) {
          // Frames with empty data are dropped, so listeners get just texts that carry something.
          if (!f.data.empty()) out.add(f.data);
        },
        [out](std::exception_ptr e) { out.add_error(e); }, [out] { out.close(); });
  });
  out.set_on_cancel([sub] { sub->cancel(); });
  return out.stream();
}

// Completes with the stream once it has opened. An error or an end before that fails the future
// instead, so a caller holding a stream knows the connection was made.
Future<Stream<RealtimeFrame>> CoreTransport::open(const ApiRequest& request) {
  Promise<Stream<RealtimeFrame>> result;
  StreamController<RealtimeFrame> output;
  auto sub = std::make_shared<Subscription>();
  // listen may report an error before it returns, while sub is still empty and cancelling it does
  // nothing. The flag remembers the wish, and the check after listen cancels the real
  // subscription.
  auto cancel_requested = std::make_shared<bool>(false);
  auto cancel_events = [sub, cancel_requested] {
    *cancel_requested = true;
    sub->cancel();
  };
  auto frames = events(request, [result, output] {
    // Guarded because completing a finished promise a second time must not happen, for instance
    // when an error came first.
    if (!result.is_complete()) result.complete(output.stream());
  });
  output.set_on_cancel(cancel_events);
  *sub = frames.listen([output](const RealtimeFrame& f) { output.add(f); },
                       [result, output, cancel_events](std::exception_ptr e) {
                         if (!result.is_complete()) {
                           result.fail(e);
                           cancel_events();
                           output.close();
                         } else {
                           // After opening, an error goes to the listener and the stream stays
                           // open.
                           output.add_error(e);
                         }
                       },
                       [result, output] {
                         if (!result.is_complete()) {
                           // Without this, a stream that ended quietly before opening would leave
                           // the caller waiting forever.
                           result.fail(std::make_exception_ptr(StateError("the stream ended before it opened")));
                         }
                         output.close();
                       });
  if (*cancel_requested) sub->cancel();
  return result.future();
}

ApiRequest realtime_request(const std::string& branch_id, const std::optional<std::string>& last_event_id) {
  ApiRequest r;
  r.method = "GET";
  r.path = "/realtime/stream";
  r.query.set("branch_id", {branch_id});
  r.query.set("topics", {kRealtimeTopics});
  // With no earlier event the header is left out altogether rather than sent empty.
  if (last_event_id) r.headers.set("Last-Event-ID", *last_event_id);
  return r;
}

Future<Stream<RealtimeFrame>> CoreRealtimeGateway::connect(const std::string& branch_id,
                                                           const std::optional<std::string>& last_event_id,
                                                           const std::string& /*topics: always the six*/) {
  return core_->open(realtime_request(branch_id, last_event_id));
}

}  // namespace palvo::app
