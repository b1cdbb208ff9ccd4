/*
 * Decides what becomes of a request when the server can't be reached. A GET is answered from a
 * recent copy if there is one, otherwise sent; a good answer is saved, and after an offline
 * failure the saved copy stands in. Other methods are sent, and their offline failures are
 * reworded. Reads without a scope or on the private list go around the cache. The transport
 * reports to the host, which passes it to the notifier, where the state is held until the server
 * answers again.
 */
#include "palvo/app/services/offline.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/words.h"
#include "palvo/app/services/write_keys.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

OfflineState OfflineNotifier::build(Ref& ref) {
  // A change of user starts the state afresh.
  ref.watch(currentSessionUserIdProvider);
  return OfflineState{};
}

void OfflineNotifier::showed_saved(int64_t saved_at_ms, const std::string& page) {
  auto s = state();
  // Keeps the oldest time: with 500 held, 300 replaces it, and a later 400 changes nothing.
  // Returns whether it stored.
  const auto earliest = [saved_at_ms](std::optional<int64_t>& held) {
    if (held && *held <= saved_at_ms) return false;
    held = saved_at_ms;
    return true;
  };
  // Both calls must run before the test, since each also stores: joined by || directly, the page's
  // time would be skipped whenever the overall one changed.
  const bool all = earliest(s.shown_saved_at_ms);
  const bool here = earliest(s.pages[page].shown_saved_at_ms);
  if (all || here) set_state(s);
}

void OfflineNotifier::failed_unsaved(const std::string& page) {
  auto s = state();
  // Both flags are checked because another page may have set the overall one already.
  if (s.failed_unsaved && s.page(page).failed_unsaved) return;
  s.failed_unsaved = true;
  s.pages[page].failed_unsaved = true;
  set_state(s);
}

void OfflineNotifier::reached_server() {
  auto s = state();
  // Ordinary answers end up here too, so it returns at once unless away, and publishes no needless
  // state.
  if (!s.away()) return;
  s.shown_saved_at_ms.reset();
  s.failed_unsaved = false;
  s.pages.clear();
  ++s.reconnects;
  set_state(s);
}

// Attempts 0 to 3 wait 1000, 2000, 4000 and 8000 ms; from 4 on, 16000 is cut to 15000. The clamp
// also keeps a negative or huge attempt from shifting out of range.
int64_t back_online_probe_delay_ms(int attempt) {
  return std::min<int64_t>(int64_t{1000} << std::clamp(attempt, 0, 4), 15'000);
}

bool is_offline_error(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  if (e == nullptr) return false;
  if (e->status() == 0) return true;
  if (e->status() != 403) return false;
  const auto& d = e->details();
  // A 403 counts as the service's own refusal only with a string "error" in its details: {"error":
  // "forbidden"} is an answer, while a 403 without details is taken as offline.
  const bool envelope = d && d->is_object() && d->find("error") && d->find("error")->is_string();
  return !envelope;
}

// No session means no scope, and send then goes around the cache. Like the other host methods, it
// checks container_ first and without one gives an empty result or does nothing.
std::optional<port::CacheScope> RefOfflineHost::scope() {
  if (!container_) return std::nullopt;
  auto session = container_->read(currentSessionProvider);
  if (!session) return std::nullopt;
  port::CacheScope s;
  s.user_id = session->user.id;
  s.org_id = container_->read(orgIdProvider);
  s.branch_id = container_->read(scopeProvider).branch_id;
  return s;
}

std::optional<std::string> RefOfflineHost::zone_for(const std::optional<std::string>& branch_id) {
  if (!container_) return std::nullopt;
  if (branch_id) {
    // The find comes before the read, so a zone lookup uses the branch list only when the
    // container already holds it.
    auto* e = container_->find(branchesProvider);
    if (!e) return std::nullopt;
    auto branches = container_->read(branchesProvider);
    if (!branches.value || !*branches.value) return std::nullopt;
    std::optional<std::string> zone;
    for (const auto& b : **branches.value) {
      if (b.id == *branch_id) zone = b.timezone;
    }
    return zone;
  }
  if (!container_->find(currentOrgProvider)) return std::nullopt;
  auto org = container_->read(currentOrgProvider);
  if (!org.value || !*org.value) return std::nullopt;
  return (*org.value)->timezone;
}

int64_t RefOfflineHost::now_ms() {
  if (!container_) return 0;
  return container_->clock().now_ms();
}

std::string RefOfflineHost::cant_save_words() {
  if (!container_) return {};
  return container_->read(wordsProvider)->text("shell.offlineCantSave", "You're offline, so this can't be saved.");
}

std::string RefOfflineHost::unconfirmed_words() {
  if (!container_) return {};
  return unconfirmed_save_words(*container_->read(wordsProvider));
}

std::string RefOfflineHost::page() {
  if (!container_) return {};
  return container_->read(shellPathProvider);
}
void RefOfflineHost::showed_saved(int64_t saved_at_ms, const std::string& page) {
  if (!container_) return;
  container_->notifier(offlineProvider).showed_saved(saved_at_ms, page);
}
void RefOfflineHost::failed_unsaved(const std::string& page) {
  if (!container_) return;
  container_->notifier(offlineProvider).failed_unsaved(page);
}
void RefOfflineHost::reached_server() {
  if (!container_) return;
  container_->notifier(offlineProvider).reached_server();
}

// Looking up and saving an answer both use this form, so a change here must suit both.
port::CacheRequest cache_request_of(const ApiRequest& request) {
  port::CacheRequest r;
  r.method = request.method;
  std::transform(r.method.begin(), r.method.end(), r.method.begin(), [](unsigned char c) { return std::toupper(c); });
  r.path = request.path;
  for (const auto& [name, values] : request.query) {
    for (const auto& v : values) r.query.push_back({name, v});
  }
  for (const auto& [name, value] : request.headers) r.headers.push_back({name, value});
  return r;
}

// The saved status and headers don't come back: a stored answer reads as a 200 with JSON.
ApiResponse saved_response(const std::string& body) {
  ApiResponse r;
  r.status = 200;
  r.headers.set("content-type", "application/json");
  r.body = body;
  return r;
}

std::optional<std::string> OfflineTransport::zone(const std::string& path) {
  auto z = cache_->zone_of(path);
  // Two kinds of nothing: no z means the path has no zone, while a z without a branch asks for the
  // org's timezone.
  if (!z) return std::nullopt;
  return host_->zone_for(z->branch_id);
}

bool kept_out_of_offline_cache(const std::string& path) {
  static const char* const kPrivate[] = {"/staff/employees",     "/staff/payroll",
                                         "/staff/adjustments",   "/staff/advances",
                                         "/staff/reports/payroll-history", "/staff/reports/advances"};
  for (const char* prefix : kPrivate) {
    const std::string p(prefix);
    // The added slash keeps the match to whole segments: "/staff/payroll/7" matches
    // "/staff/payroll", but "/staff/payrolls" doesn't.
    if (path == p || path.rfind(p + "/", 0) == 0) return true;
  }
  return false;
}

Future<ApiResponse> OfflineTransport::send(const ApiRequest& request) {
  std::string method = request.method;
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
  if (method != "GET") return write(request);
  if (kept_out_of_offline_cache(request.path)) return plain(request);
  auto scope = host_->scope();
  if (!scope) return plain(request);
  port::CacheRequest call;
  std::optional<std::string> z;
  try {
    call = cache_request_of(request);
    z = zone(request.path);
    // A recent copy ends the call here with no request sent, so it says nothing about the server
    // and reached_server isn't called.
    if (auto body = cache_->recent(*scope, call, host_->now_ms(), z)) {
      return Future<ApiResponse>::ready(saved_response(*body));
    }
  } catch (...) {
    return Future<ApiResponse>::failed(std::current_exception());
  }
  auto cache = cache_;
  auto host = host_;
  // Taken before sending, since the user may be on another page when the answer arrives.
  const std::string page = page_of(request.path);
  // Holds what it reads, not the transport: an answer may come after the
  // transport was replaced (a new sign-in or scope builds another one).
  auto self_zone = [cache, host](const std::string& path) -> std::optional<std::string> {
    auto known = cache->zone_of(path);
    if (!known) return std::nullopt;
    return host->zone_for(known->branch_id);
  };
  return inner_->send(request)
      .then([cache, host, scope, call](const ApiResponse& response) {
        host->reached_server();
        // Other statuses are passed on but not saved, so they can't replace a good copy.
        if (response.status >= 200 && response.status <= 299) {
          std::vector<port::ApiPair> headers;
          for (const auto& [k, v] : response.headers) headers.push_back({k, v});
          try {
            cache->save(*scope, call, headers, response.body, host->now_ms());
          } catch (...) {
            // A full or broken cache does not cost the caller its answer.
          }
        }
        return response;
      })
      .recover([cache, host, scope, call, path = request.path, page, self_zone](std::exception_ptr error) -> ApiResponse {
        if (!is_offline_error(error)) {
          // A refusal such as 404 proves the server was reached; an error of another type proves
          // nothing and is just passed on.
          if (as_api_exception(error)) host->reached_server();
          std::rethrow_exception(error);
        }
        std::optional<port::CachedAnswer> saved;
        try {
          saved = cache->saved(*scope, call, self_zone(path));
        } catch (...) {
          // A cache that can't be read counts as having nothing saved, so the caller gets the
          // network error and not the cache's.
          saved.reset();
        }
        if (!saved) {
          host->failed_unsaved(page);
          std::rethrow_exception(error);
        }
        host->showed_saved(saved->saved_at_ms, page);
        return saved_response(saved->body);
      });
}

Future<ApiResponse> OfflineTransport::write(const ApiRequest& request) {
  try {
    // Comes before the send, so if it throws, the write fails without having gone out.
    forget_recent();
  } catch (...) {
    return Future<ApiResponse>::failed(std::current_exception());
  }
  auto host = host_;
  return inner_->send(request)
      .then([host](const ApiResponse& r) {
        host->reached_server();
        return r;
      })
      .recover([host](std::exception_ptr error) -> ApiResponse {
        const auto* e = as_api_exception(error);
        // An error that isn't an ApiException keeps its own words.
        if (e == nullptr) std::rethrow_exception(error);
        if (!is_offline_error(error)) {
          host->reached_server();
          std::rethrow_exception(error);
        }
        // Sent, but no answer came: it may have been carried out.
        if (e->code() == std::optional<std::string>(kNoAnswerCode))
          throw ApiException(0, std::string(kUnconfirmedWriteCode), host->unconfirmed_words(), e->details());
        // The status is 0 whatever came in: a 403 without an envelope or code turns into status 0
        // with code "offline".
        throw ApiException(0, e->code() ? e->code() : std::optional<std::string>("offline"), host->cant_save_words(),
                           e->details());
      });
}

std::string OfflineTransport::page_of(const std::string& path) {
  // try_emplace keeps the first page that asked for a path; the same path asked from another page
  // later is still reported under the first.
  return first_page_.try_emplace(path, host_->page()).first->second;
}

// Sends a read without looking in the cache or saving to it, but still reports what it shows about
// the connection. A 403 that looks offline reports neither way.
Future<ApiResponse> OfflineTransport::plain(const ApiRequest& request) {
  auto host = host_;
  const std::string page = page_of(request.path);
  return inner_->send(request)
      .then([host](const ApiResponse& r) {
        host->reached_server();
        return r;
      })
      .recover([host, page](std::exception_ptr error) -> ApiResponse {
        if (const auto* e = as_api_exception(error)) {
          // A read that is never saved (people's personal data) and found no
          // service fails like one with nothing saved, and loads again once
          // the service is back.
          if (!is_offline_error(error)) host->reached_server();
          else if (e->status() == 0) host->failed_unsaved(page);
        }
        std::rethrow_exception(error);
      });
}

Future<Done> OfflineTransport::probe() {
  auto host = host_;
  Future<ApiResponse> asked;
  try {
    // Sent on inner_ directly, so no saved copy can answer in the server's place.
    asked = inner_->send(ApiRequest{"GET", "/health", {}, std::nullopt, {}, {}});
  } catch (...) {
    return Future<Done>::ready(Done{});
  }
  return asked
      .then([host](const ApiResponse&) {
        host->reached_server();
        return Done{};
      })
      .recover([host](std::exception_ptr error) {
        // A refusal counts as reached too, for example a 500. The future ends in Done either way,
        // so the outcome shows in the offline state and not in the result.
        if (as_api_exception(error) && !is_offline_error(error)) host->reached_server();
        return Done{};
      });
}

}  // namespace palvo::app
