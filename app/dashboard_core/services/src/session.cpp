/*
 * Signs people in, restores and ends their sessions, and turns core failures into ApiException
 * with a readable message. CoreSessionGateway talks to the core and completes its snapshot through
 * the API; SessionNotifier holds the result as state. Sign-in, restore and sign-out can overlap,
 * so they share a session epoch that each of them raises: a restore or sign-in that comes back to
 * a newer number does not put its person in place. Sign-out works through an ordered list of steps
 * and finishes by setting the state to no session.
 */
#include "palvo/app/services/session.h"

#include "palvo/app/services/core_api.h"

#include "palvo/api/api_codec.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"

#include "optional_json.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

namespace {
// A number is read through text() like a string, so an id sent either way is accepted. A missing
// or null value gives the word null, which SessionUser::from_json then takes as the id.
std::string text_form(const Json* v) {
  if (v == nullptr || v->is_null()) return "null";
  if (v->is_string() || v->is_number()) return v->text();
  if (v->is_bool()) return v->as_bool() ? "true" : "false";
  return palvo::json::write(*v);
}
std::optional<std::string> optional_text(const Json* object, const char* key) {
  const Json* v = object ? object->find(key) : nullptr;
  if (v == nullptr || v->is_null()) return std::nullopt;
  return text_form(v);
}
// An empty string is blank too, since all_of holds on an empty range.
bool is_blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

Json SessionUser::to_json() const {
  Json j = Json::object();
  j.add("id", id);
  j.add("name", name);
  j.add("role", role);
  j.add("email", opt_json(email));
  j.add("phone", opt_json(phone));
  j.add("org_id", opt_json(org_id));
  j.add("branch_id", opt_json(branch_id));
  j.add("is_active", active);
  return j;
}

SessionUser SessionUser::from_json(const Json* value) {
  const Json* o = value && value->is_object() ? value : nullptr;
  SessionUser u;
  u.id = text_form(o ? o->find("id") : nullptr);
  u.name = optional_text(o, "name").value_or("");
  u.role = optional_text(o, "role").value_or("");
  u.email = optional_text(o, "email");
  u.phone = optional_text(o, "phone");
  u.org_id = optional_text(o, "org_id");
  u.branch_id = optional_text(o, "branch_id");
  const Json* active = o ? o->find("is_active") : nullptr;
  // Only an explicit false makes a user inactive; a missing or non-boolean value leaves them
  // active.
  u.active = !(active && active->is_bool() && !active->as_bool());
  return u;
}

SessionInfo SessionInfo::from_json(const Json* value) {
  const Json* o = value && value->is_object() ? value : nullptr;
  SessionInfo info;
  info.user = SessionUser::from_json(o ? o->find("user") : nullptr);
  info.currency_code = optional_text(o, "currency_code").value_or("EGP");
  return info;
}

// Email and phone are not set here; they stay absent unless enrich() replaces the whole value.
SessionInfo session_info_of(const port::SessionSnapshot& s) {
  SessionInfo info;
  info.user.id = s.user_id;
  info.user.name = s.display_name;
  info.user.role = s.role;
  info.user.org_id = s.org_id;
  info.user.branch_id = s.branch_id;
  info.user.active = true;
  info.currency_code = s.currency_code;
  return info;
}

// The offline, forbidden and transient cases use a fixed text and ignore the detail; the others
// show the detail, or the generic text when it is blank. For validation, field opening_time with
// detail "is required" reads "opening time is required".
std::string human_message(const port::PalvoError& error, port::CoreSession& core) {
  auto or_generic = [&](const std::string& text) { return is_blank(text) ? core.tr("err.generic") : text; };
  using Tag = port::PalvoError::Tag;
  switch (error.tag()) {
    case Tag::offline:
      return core.tr("err.offline_no_setup");
    case Tag::unauthenticated:
      return or_generic(error.detail());
    case Tag::forbidden:
      return core.tr("err.not_allowed");
    case Tag::validation: {
      if (!is_blank(error.field())) {
        std::string field = error.field();
        std::replace(field.begin(), field.end(), '_', ' ');
        return or_generic(field + " " + error.detail());
      }
      return or_generic(error.detail());
    }
    case Tag::server:
      return or_generic(error.detail());
    case Tag::transient:
      return core.tr("err.network");
    case Tag::internal:
      return or_generic(error.detail());
  }
  return or_generic(error.detail());
}

// Whatever was thrown comes out as an ApiException, and one that already is passes unchanged. The
// specific handlers have to stand before std::exception, because the first that fits is taken.
// Status 0 marks failures without a status of their own, such as offline, transient and internal.
// The pointer must not be null, as rethrow_exception requires.
ApiException api_exception_of_core(port::CoreSession& core, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e;
  } catch (const port::PalvoError& e) {
    using Tag = port::PalvoError::Tag;
    const std::string message = human_message(e, core);
    switch (e.tag()) {
      case Tag::unauthenticated:
        return ApiException(401, std::nullopt, message);
      case Tag::forbidden:
        return ApiException(403, std::nullopt, message);
      case Tag::validation:
        return ApiException(422, "validation", message);
      case Tag::server:
        return ApiException(e.status(), e.code().empty() ? std::nullopt : std::optional<std::string>(e.code()),
                            message);
      default:
        return ApiException(0, std::nullopt, message);
    }
  } catch (const std::exception& e) {
    return ApiException(0, std::nullopt, e.what());
  } catch (...) {
    return ApiException(0, std::nullopt, "unknown failure");
  }
}

// Asks the API for a fuller session without letting it hold up or fail the one at hand. A failure,
// even one thrown before there is a future, gives back the info passed in, and so does the timer
// after kMeTimeoutMs. An answer in time cancels the timer and replaces the info as a whole.
Future<SessionInfo> CoreSessionGateway::enrich(SessionInfo info) {
  Promise<SessionInfo> result;
  auto timer = clock_->schedule(kMeTimeoutMs, [result, info] { result.complete(info); });
  Future<SessionInfo> me;
  try {
    me = CoreApi(transport_).me();
  } catch (...) {
    me = Future<SessionInfo>::failed(std::current_exception());
  }
  me.on_complete([result, info, timer](const Future<SessionInfo>& done) mutable {
    timer.cancel();
    result.complete(done.has_error() ? info : done.get());
  });
  return result.future();
}

Future<SessionInfo> CoreSessionGateway::sign_in(const std::string& email, const std::string& password) {
  auto core = core_;
  // recover stands before then, so it translates only a failed sign-in; enrich() has its own
  // fallback.
  return core_->dashboard_sign_in(email, password, std::nullopt)
      .recover([core](std::exception_ptr e) -> port::SessionSnapshot { throw api_exception_of_core(*core, e); })
      .then([this](const port::SessionSnapshot& s) { return enrich(session_info_of(s)); });
}

Future<std::optional<SessionInfo>> CoreSessionGateway::restore() {
  auto snapshot = core_->restore_session_cached();
  if (!snapshot) snapshot = core_->current_session();
  if (!snapshot) return Future<std::optional<SessionInfo>>::ready(std::nullopt);
  return enrich(session_info_of(*snapshot)).then([](const SessionInfo& i) { return std::optional<SessionInfo>(i); });
}

Future<Done> CoreSessionGateway::sign_out() {
  auto core = core_;
  return core_->logout(false).recover([core](std::exception_ptr e) -> Done { throw api_exception_of_core(*core, e); });
}

Future<Done> CoreSessionGateway::apply_scope(const std::optional<std::string>& branch_id,
                                             const std::optional<std::string>& org_id) {
  // The two arguments swap places: the core takes the organisation first, this method the branch.
  core_->set_active_scope(org_id, branch_id);
  return Future<Done>::ready(Done{});
}

// ---- SessionNotifier ----------------------------------------------------------------------------

std::shared_ptr<SessionEpoch> SessionNotifier::epoch() { return container().read(sessionEpochProvider); }

Future<std::optional<SessionInfo>> SessionNotifier::build_async(Ref& ref) {
  auto gateway = ref.watch(sessionGatewayProvider);
  auto cache = ref.read(offlineCacheProvider);
  auto epoch = ref.read(sessionEpochProvider);
  epoch->next();
  const uint64_t mine = epoch->now();
  auto alive = ref.alive_flag();
  return gateway->restore().then([this, cache, epoch, mine, alive](const std::optional<SessionInfo>& info) {
    // A sign-in or a sign-out came while the stored session was being read:
    // theirs stands, and this one is not brought back over it.
    if (epoch->now() != mine) {
      // What this returns becomes the notifier's value, so the session already loaded, if any, is
      // handed back rather than replaced with none.
      if (*alive && has_state() && !state().loading && !state().error) return state().value.value_or(std::nullopt);
      return std::optional<SessionInfo>();
    }
    // Claimed only after the epoch check, so a late restore does not take the cache for a person
    // who is no longer the current one. The cache may be null.
    if (info && cache) cache->claim(info->user.id);
    return info;
  });
}

Future<SessionInfo> SessionNotifier::sign_in(const std::string& email, const std::string& password) {
  auto gateway = container().read(sessionGatewayProvider);
  auto alive = ref().alive_flag();
  // A new session begins: whatever the last one still waits for is its own.
  auto epoch = this->epoch();
  // Raised before the request goes out, so a restore still pending is discarded even if this
  // sign-in then fails.
  epoch->next();
  const uint64_t mine = epoch->now();
  return gateway->sign_in(email, password).then([this, alive, epoch, mine](const SessionInfo& info) {
    // Has to come first: everything past it uses the notifier or its container.
    if (!*alive) return info;
    // Another sign-in, or a sign-out, came while this one was on its way: the
    // later one stands; this person's session is not put over it.
    if (epoch->now() != mine) throw SessionEndedError();
    // The session starts with none of the reads of the time before it. A
    // screen still shown while the sign-out ran read again as it cleared the
    // reads, and what it read then is kept alive after the screen went: left
    // in place, it would be asked again under this person's session as their
    // organisation comes into scope.
    container().read(queryCacheProvider)->clear();
    if (auto cache = container().read(offlineCacheProvider)) cache->claim(info.user.id);
    // Allows the next unauthorized answer to end this new session.
    handled_ = false;
    last_reason_.reset();
    set_state(AsyncValue<std::optional<SessionInfo>>::data(info));
    return info;
  });
}

// Several requests can be refused for the same ended session; handled_ lets only the first start a
// sign-out and stays set until a sign-in succeeds. With no session loaded this returns before the
// flag is set.
void SessionNotifier::handle_unauthorized() {
  if (handled_) return;
  if (!has_state() || !state().value || !*state().value) return;
  handled_ = true;
  sign_out(SignOutReason::unauthorized).on_complete([](const Future<Done>&) {});
}

Future<Done> SessionNotifier::sign_out(SignOutReason reason) {
  last_reason_ = reason;
  return sign_out_steps(reason);
}

// A requested sign-out stops at the first failure: if the gateway's step fails, the epoch,
// preferences, caches and state stay as they are. An unauthorized one runs all six steps, clears
// the state and only then fails with the first error. Example: steps one and three fail; step six
// still runs, and the caller gets the error of step one.
Future<Done> SessionNotifier::sign_out_steps(SignOutReason reason) {
  Container& c = container();
  auto alive = ref().alive_flag();
  auto gateway = c.read(sessionGatewayProvider);
  auto epoch = this->epoch();
  std::vector<std::function<Future<Done>()>> steps = {
      [gateway] { return gateway->sign_out(); },
      // The session has ended (a requested sign-out gets here only once the
      // native session is gone): what it still waits for reaches nobody, and
      // no answer of it is saved after the wipe below.
      [epoch] {
        epoch->next();
        return Future<Done>::ready(Done{});
      },
      [&c] { return c.read(preferencesProvider)->set_string("palvo.scope.org", std::nullopt); },
      [&c] { return c.read(preferencesProvider)->set_string("palvo.scope.branch", std::nullopt); },
      [&c] {
        c.read(queryCacheProvider)->clear();
        return Future<Done>::ready(Done{});
      },
      [&c] {
        if (auto cache = c.read(offlineCacheProvider)) cache->wipe();
        return Future<Done>::ready(Done{});
      },
  };
  auto finish = [this, alive] {
    if (*alive) set_state(AsyncValue<std::optional<SessionInfo>>::data(std::nullopt));
  };
  // A step that throws is turned into a failed future, so it follows the same path as one that
  // fails later and the result still settles.
  auto run = [](const std::function<Future<Done>()>& step) {
    try {
      return step();
    } catch (...) {
      return Future<Done>::failed(std::current_exception());
    }
  };
  const bool always_end = reason == SignOutReason::unauthorized;
  Promise<Done> result;
  auto first_error = std::make_shared<std::exception_ptr>();
  auto index = std::make_shared<size_t>(0);
  // The chain holds itself only weakly; a pending step's continuation holds it
  // strongly, so it lives exactly as long as a step is under way.
  auto next = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak_next = next;
  *next = [=, steps = std::move(steps)] {
    // A disposed notifier ends the chain early: the remaining steps are skipped and the result
    // settles, while finish() leaves the state alone.
    if (*index == steps.size() || !*alive) {
      finish();
      if (*first_error)
        result.fail(*first_error);
      else
        result.complete(Done{});
      return;
    }
    // The index moves on before the step runs, so a continuation called at once picks up the next
    // step and not this one again.
    const auto& step = steps[(*index)++];
    auto strong = weak_next.lock();
    run(step).on_complete([=](const Future<Done>& done) {
      if (done.has_error()) {
        if (!always_end) return result.fail(done.error());
        if (!*first_error) *first_error = done.error();
      }
      (*strong)();
    });
  };
  (*next)();
  return result.future();
}

}  // namespace palvo::app
