// Ids 8 and 13: the sales time series of the branch in scope and the active
// branches of the signed-in organisation, read from the cloud API with the
// core's client, bearer and locale. Neither writes or caches anything.

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "palvo/bridge/generated_ops.h"
#include "palvo/bridge/palvo_bridge.h"
#include "palvo/core/palvo_core.h"
#include "palvo/core/reports.h"
#include "palvo/core/timefmt.h"
#include "palvo/http/api_raw.h"
#include "palvo/json.h"
#include "palvo/records/models/branch.h"

namespace palvo::bridge::ops {

namespace {

constexpr const char* kAllBranches = "00000000-0000-0000-0000-000000000000";

std::string encode_segment(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

CoreError decode_error(const std::string& message) { return CoreError::internal("decode: " + message); }

std::optional<std::string> display_bound(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  auto t = timefmt::parse_rfc3339(*text);
  if (!t) return std::nullopt;
  return timefmt::to_display(*t);
}

}  // namespace

palvo::Result<std::vector<DashboardTimePointView>> PalvoBridge_dashboard_timeseries(
    PalvoBridge& self, std::optional<std::string> from, std::optional<std::string> to,
    std::optional<std::string> granularity) {
  PalvoCore& core = self.core();
  auto scope = core.effective_scope();
  if (!scope) return scope.error();
  std::string branch = scope->branch_id.value_or(kAllBranches);
  std::vector<http::ApiPair> query;
  if (auto f = display_bound(from)) query.push_back({"from", *f});
  if (auto t = display_bound(to)) query.push_back({"to", *t});
  query.push_back({"granularity", granularity.value_or("daily")});
  http::api_raw::RawCall call{"GET", "/reports/branches/" + encode_segment(branch) + "/sales/timeseries",
                              std::move(query), {}, http::api_raw::NoBody{}};
  auto body = http::api_raw::json_answer_body(
      http::api_raw::api_send(core.api(), call, core.api().bearer(), std::nullopt), "Vec<models::TimeseriesPoint>");
  if (!body) return body.error();
  auto points = reports::timepoints_from_json(body.value());
  if (!points) return points.error().detail().rfind("decode: ", 0) == 0 ? points.error()
                                                                          : decode_error(points.error().detail());
  std::vector<DashboardTimePointView> out;
  out.reserve(points->size());
  for (const auto& p : points.value()) out.push_back({p.period, p.revenue, p.orders});
  return out;
}

palvo::Result<std::vector<BranchView>> PalvoBridge_list_branches(PalvoBridge& self) {
  PalvoCore& core = self.core();
  auto scope = core.session().org_branch();
  if (!scope) return scope.error();
  http::api_raw::RawCall call{"GET", "/branches", {{"org_id", scope->org_id}}, {}, http::api_raw::NoBody{}};

  // The whole exchange gets five seconds; then the request is stopped.
  std::stop_source stop;
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  bool timed_out = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) {
      timed_out = true;
      stop.request_stop();
    }
  });
  auto sent = http::api_raw::api_send(core.api(), call, core.api().bearer(), std::nullopt, stop.get_token());
  {
    std::lock_guard lock(m);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();
  if (timed_out) return CoreError::offline("the server did not answer in time");

  auto body = http::api_raw::json_answer_body(std::move(sent), "Vec<models::Branch>");
  if (!body) return body.error();
  // Each branch is read whole by its record: one without a member the service
  // always sends (its zone, kind, dates ...) fails the whole list.
  auto read = records::read_text<std::vector<records::models::Branch>>(body.value());
  if (!read.ok()) return decode_error(read.error().to_string());
  std::vector<BranchView> out;
  for (const auto& branch : read.value()) {
    if (!branch.is_active) continue;
    BranchView b{branch.id.to_string(), branch.name, true, std::nullopt};
    if (const std::string* logo = branch.org_logo_url.get(); logo != nullptr && !logo->empty()) b.org_logo_url = *logo;
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace palvo::bridge::ops
