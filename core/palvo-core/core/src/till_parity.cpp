// The steps that follow a change-feed pull for the tills: the branch's till
// history brought into the ledger, and the periodic comparison of each till's
// report as the ledger computes it with the report of the service.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "palvo/records/models/till.h"
#include "palvo/records/record.h"
#include "palvo/cart/menu.h"
#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/http/api_raw.h"
#include "palvo/http/net.h"
#include "palvo/http/obs.h"
#include "palvo/ledger/parity.h"
#include "palvo/ledger/till.h"
#include "palvo/store/store.h"

namespace palvo {

namespace {

// One path segment: unreserved characters as they are, every other byte
// percent-encoded.
std::string path_segment(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The answer's content type, lower-cased; "application/octet-stream" when it
// is missing or holds anything but tabs and printable ASCII.
std::string content_type(const std::vector<http::ApiPair>& headers) {
  for (const auto& h : headers) {
    std::string name = h.name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "content-type") continue;
    for (unsigned char c : h.value)
      if (!(c == '\t' || (c >= 0x20 && c < 0x7F))) return "application/octet-stream";
    return h.value;
  }
  return "application/octet-stream";
}

bool is_json_type(std::string_view type) {
  std::string t(type.substr(0, type.find(';')));
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  return t == "application/json" || (t.size() > 5 && t.compare(t.size() - 5, 5, "+json") == 0);
}

// A GET of the service whose 2xx answer must be JSON: the body, or the failure.
Result<std::string> get_json(http::ApiClient& api, std::string path, std::string_view record) {
  http::api_raw::RawCall call{"GET", std::move(path), {}, {}, http::api_raw::NoBody{}};
  auto sent = http::api_raw::api_send(api, call, api.bearer(), std::nullopt);
  if (auto* err = std::get_if<CoreError>(&sent)) return std::move(*err);
  if (auto* refused = std::get_if<http::api_raw::Refused>(&sent))
    return http::net::status_to_error(refused->status, refused->body_text);
  auto& answered = std::get<http::api_raw::Answered>(sent);
  const std::string type = content_type(answered.headers);
  if (!is_json_type(type)) {
    return CoreError::internal("decode: Received `" + type + "` content type response that cannot be converted to `" +
                               std::string(record) + "`");
  }
  return std::move(answered.body);
}

int64_t device_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool TillParity::online() const {
  auto s = core_.session().current();
  return s && s->online;
}

std::string TillParity::payment_method_label(std::string_view method) {
  auto methods = menu::cached_payment_methods(core_.store());
  return menu::method_label(methods ? *methods : std::vector<menu::CachedPaymentMethod>{}, method, core_.context().locale(),
                            [this](std::string_view key) { return core_.context().tr(key); });
}

Result<records::models::TillReportResponse> TillParity::fetch_till_report(std::string_view till_id) {
  auto body = get_json(core_.api(), "/tills/" + path_segment(till_id) + "/report", "models::TillReportResponse");
  if (!body) return body.error();
  auto report = records::read_text<records::models::TillReportResponse>(*body);
  if (!report) return CoreError::internal("decode: " + report.error().to_string());
  return std::move(report.value());
}

void TillParity::report_divergence(std::string_view label, std::vector<std::string> lines) {
  if (lines.empty()) return;
  for (const auto& line : lines) core_.push_diag("warn", "divergence [" + std::string(label) + "] " + line);
  http::obs::capture_bg_warning("parity.divergence",
                                std::string(label) + ": " + std::to_string(lines.size()) + " divergence(s)");
}

void TillParity::money_parity_check() {
  ledger::parity::Deps deps;
  deps.fetch = [this](std::string_view till) -> Result<json::Value> {
    auto report = fetch_till_report(till);
    if (!report) return report.error();
    return records::write_value(report.value());
  };
  deps.label = [this](std::string_view method) { return payment_method_label(method); };
  deps.report_divergence = [this](std::string_view label, std::vector<std::string> lines) {
    report_divergence(label, std::move(lines));
  };
  deps.online = [this] { return online(); };
  deps.now_ms = [] { return device_now_ms(); };
  ledger::parity::money_parity_check(core_.store(), deps);
}

Status TillParity::backfill_till_history(const std::string& branch_id) {
  auto body = get_json(core_.api(), "/tills/branches/" + path_segment(branch_id), "models::PaginatedTills");
  if (!body) return body.error();
  auto page = records::read_text<records::models::PaginatedTills>(*body);
  if (!page) return CoreError::internal("decode: " + page.error().to_string());
  Status result = ok_status();
  for (const auto& t : page.value().data) {
    // Through the ledger, so that queued commands of the till stay applied.
    if (auto s = till::update_record(core_.store(), till::TillRecord::from_api(t)); !s && result) result = s;
  }
  return result;
}

}  // namespace palvo
