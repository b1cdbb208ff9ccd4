#pragma once
// Where and when the user works: the active organisation and branch chosen on
// the dashboard (kept in the store across runs), the interface language and
// the skew-corrected clock. Thread-safe; the scope and the locale each have a
// lock of their own, the clock skew is an atomic. No lock is held across a
// store call.

#include "palvo/core_error.h"
#include "palvo/diagnostics.h"
#include "palvo/sync.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::store {
class Store;
}

namespace palvo {

struct ActiveScopeView {
  std::optional<std::string> org_id;
  std::optional<std::string> branch_id;
  friend bool operator==(const ActiveScopeView&, const ActiveScopeView&) = default;
};

struct OrgAndBranch {
  std::string org_id;
  std::optional<std::string> branch_id;
};

class CoreContext {
 public:
  CoreContext(std::shared_ptr<store::Store> store, Diagnostics& diagnostics, std::string locale);
  CoreContext(const CoreContext&) = delete;
  CoreContext& operator=(const CoreContext&) = delete;

  // --- Active scope
  // Reads the scope the last run left in the store; an unreadable row counts
  // as no scope.
  void load_active_scope() EXCLUDES(scope_mutex_);
  std::optional<ActiveScopeView> active_scope() const EXCLUDES(scope_mutex_);
  // Stores the scope, then makes it the one in force.
  void set_active_scope(std::optional<std::string> org_id, std::optional<std::string> branch_id)
      EXCLUDES(scope_mutex_);
  // Forgets the scope, in memory and in the store (a new user starts without one).
  void clear_active_scope() EXCLUDES(scope_mutex_);
  // Each of organisation and branch from the active scope when it names one,
  // else from the session's; `session` is none when nobody is signed in.
  Result<OrgAndBranch> effective_scope(const std::optional<ActiveScopeView>& session) const EXCLUDES(scope_mutex_);

  // --- Locale
  void set_locale(std::string locale) EXCLUDES(locale_mutex_);
  std::string locale() const EXCLUDES(locale_mutex_);
  std::string tr(std::string_view key) const;
  bool is_rtl() const;

  // --- Time
  // Reads the last known skew from the store: an optional sign and digits,
  // anything else (or overflow) is 0.
  void load_clock_skew();
  int64_t clock_skew() const { return clock_skew_->load(); }
  // Shared with the HTTP client, which updates it from the service's clock.
  const std::shared_ptr<std::atomic<int64_t>>& clock_skew_cell() const { return clock_skew_; }
  std::chrono::system_clock::time_point corrected_now() const;
  int64_t corrected_now_ms() const;
  // True when both instants are given and fall on different days of the
  // branch's zone. Without a known zone the fallback zone answers, noted once.
  bool crosses_branch_day(std::optional<std::chrono::system_clock::time_point> a,
                          std::optional<std::chrono::system_clock::time_point> b) const;

 private:
  std::shared_ptr<store::Store> store_;
  Diagnostics& diagnostics_;
  mutable SharedMutex scope_mutex_;
  std::optional<ActiveScopeView> active_scope_ GUARDED_BY(scope_mutex_);
  mutable SharedMutex locale_mutex_;
  std::string locale_ GUARDED_BY(locale_mutex_);
  std::shared_ptr<std::atomic<int64_t>> clock_skew_ = std::make_shared<std::atomic<int64_t>>(0);
};

}  // namespace palvo
