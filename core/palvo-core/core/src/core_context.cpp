#include "palvo/core/core_context.h"

#include "palvo/core/timefmt.h"
#include "palvo/http/net.h"
#include "palvo/http/obs.h"
#include "palvo/i18n/i18n.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

#include <charconv>

namespace palvo {
namespace {

using json::Value;

constexpr std::string_view kActiveScope = "dashboard:active_scope";

// An optional sign, then digits only; anything else (or overflow) is 0.
int64_t parse_skew(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  std::string_view s = *text;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
  }
  // The sign put back by appending: a literal before a string trips GCC 12's
  // false -Wrestrict report in optimised builds.
  std::string digits(negative ? 1 : 0, '-');
  digits.append(s);
  int64_t value = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || p != digits.data() + digits.size()) return 0;
  return value;
}

std::optional<ActiveScopeView> parse_scope(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  const Value& v = parsed.value();
  ActiveScopeView scope;
  auto read = [](const Value* m, std::optional<std::string>& out) {
    if (!m || m->is_null()) return true;
    if (!m->is_string()) return false;
    out = m->text();
    return true;
  };
  if (v.is_object()) {
    if (!read(v.find("org_id"), scope.org_id) || !read(v.find("branch_id"), scope.branch_id)) return std::nullopt;
    return scope;
  }
  if (v.is_array() && v.items().size() <= 2) {
    const auto& items = v.items();
    if (!read(items.size() > 0 ? &items[0] : nullptr, scope.org_id) ||
        !read(items.size() > 1 ? &items[1] : nullptr, scope.branch_id)) {
      return std::nullopt;
    }
    return scope;
  }
  return std::nullopt;
}

std::string scope_json(const std::optional<std::string>& org, const std::optional<std::string>& branch) {
  Value v = Value::object();
  v.add("org_id", org ? Value(*org) : Value()).add("branch_id", branch ? Value(*branch) : Value());
  return json::write(v);
}

}  // namespace

CoreContext::CoreContext(std::shared_ptr<store::Store> store, Diagnostics& diagnostics, std::string locale)
    : store_(std::move(store)), diagnostics_(diagnostics), locale_(std::move(locale)) {}

// ---- Active scope -------------------------------------------------------------

void CoreContext::load_active_scope() {
  std::optional<ActiveScopeView> scope;
  if (auto stored = store_->kv_get(kActiveScope); stored.ok() && stored.value()) scope = parse_scope(*stored.value());
  WriterLock lock(scope_mutex_);
  active_scope_ = std::move(scope);
}

std::optional<ActiveScopeView> CoreContext::active_scope() const {
  ReaderLock lock(scope_mutex_);
  return active_scope_;
}

void CoreContext::set_active_scope(std::optional<std::string> org_id, std::optional<std::string> branch_id) {
  (void)store_->kv_put(kActiveScope, scope_json(org_id, branch_id));
  WriterLock lock(scope_mutex_);
  active_scope_ = ActiveScopeView{std::move(org_id), std::move(branch_id)};
}

void CoreContext::clear_active_scope() {
  (void)store_->kv_delete(kActiveScope);
  WriterLock lock(scope_mutex_);
  active_scope_.reset();
}

Result<OrgAndBranch> CoreContext::effective_scope(const std::optional<ActiveScopeView>& session) const {
  if (!session) return CoreError::unauthenticated("not signed in");
  auto scope = active_scope();
  std::optional<std::string> org = scope && scope->org_id ? scope->org_id : session->org_id;
  if (!org) return CoreError::validation("org_id", "no organization selected");
  std::optional<std::string> branch = scope && scope->branch_id ? scope->branch_id : session->branch_id;
  return OrgAndBranch{*org, branch};
}

// ---- Locale -------------------------------------------------------------------

void CoreContext::set_locale(std::string locale) {
  WriterLock lock(locale_mutex_);
  locale_ = std::move(locale);
}

std::string CoreContext::locale() const {
  ReaderLock lock(locale_mutex_);
  return locale_;
}

bool CoreContext::is_rtl() const { return i18n::is_rtl(locale()); }

std::string CoreContext::tr(std::string_view key) const { return i18n::tr(locale(), key); }

// ---- Time ---------------------------------------------------------------------

void CoreContext::load_clock_skew() {
  auto skew = store_->kv_get("clock_skew_secs");
  clock_skew_->store(parse_skew(skew.ok() ? skew.value() : std::nullopt));
}

std::chrono::system_clock::time_point CoreContext::corrected_now() const {
  // By at most the two days either way that the HTTP client keeps a measured
  // skew to: a larger one (a stored value edited or broken) would carry the
  // time past what a clock holds.
  return std::chrono::system_clock::now() + std::chrono::seconds(http::net::clamp_skew(clock_skew_->load()));
}

int64_t CoreContext::corrected_now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(corrected_now().time_since_epoch()).count();
}

bool CoreContext::crosses_branch_day(std::optional<std::chrono::system_clock::time_point> a,
                                     std::optional<std::chrono::system_clock::time_point> b) const {
  bool first_fallback = false;
  const auto* zone = timefmt::branch_tz(*store_, &first_fallback);
  if (first_fallback) {
    http::obs::capture_bg("timefmt.fallback_tz", 2, "no cached branch timezone; using Africa/Cairo");
    diagnostics_.push("warn", "no cached branch timezone; using Africa/Cairo");
  }
  if (!a || !b) return false;
  auto day_of = [zone](std::chrono::system_clock::time_point t) {
    return timefmt::strftime_in(t, zone, "%Y-%m-%d", "en");
  };
  return day_of(*a) != day_of(*b);
}

}  // namespace palvo
