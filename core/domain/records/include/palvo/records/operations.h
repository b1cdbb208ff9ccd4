#pragma once
// The generated client's GET operations as the native core calls them, minus
// the sending: each builds its target (path after the base path, with the
// query) and header parameters, and `judge` turns the answer's status,
// Content-Type and body text into the success record or the frame's error.
// Sending (User-Agent, bearer token, time-outs) is the caller's HTTP client's.
// Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "palvo/records/call_frame.h"
#include "palvo/records/models/auth_records.h"
#include "palvo/records/models/branch.h"
#include "palvo/records/models/report_records.h"
#include "palvo/records/models/till.h"
#include "palvo/records/models/till_report_response.h"
#include "palvo/records/record.h"

namespace palvo::records {

struct OperationRequest {
  std::string target;  // appended to the base path as it stands; query included
  std::vector<std::pair<std::string, std::string>> headers;  // header parameters, values as text
  std::string model;   // the success record as the frame's messages name it
};

namespace auth_api {
OperationRequest get_my_permissions();
}

namespace authz_api {
// The branch id goes out unchanged (no check that it is a UUID).
OperationRequest get_my_authz(std::optional<std::string_view> branch_id);
}

namespace reports_api {
struct BranchSalesTimeseriesParams {
  std::string branch_id;
  std::optional<Timestamp> from;
  std::optional<Timestamp> to;
  std::optional<std::string> granularity;
};
OperationRequest branch_sales_timeseries(const BranchSalesTimeseriesParams& params);

struct BranchSalesParams {
  std::string branch_id;
  std::optional<Timestamp> from;
  std::optional<Timestamp> to;
  std::optional<int64_t> limit;
  std::optional<std::string> exclude_items;
};
OperationRequest branch_sales(const BranchSalesParams& params);

struct OrgBranchComparisonParams {
  std::string org_id;
  std::optional<Timestamp> from;
  std::optional<Timestamp> to;
  std::optional<int64_t> limit;
};
OperationRequest org_branch_comparison(const OrgBranchComparisonParams& params);
}  // namespace reports_api

namespace branches_api {
struct ListBranchesParams {
  std::optional<std::string> org_id;
  std::optional<models::BranchKind> kind;
  std::optional<bool> include_warehouses;
};
OperationRequest list_branches(const ListBranchesParams& params);
}  // namespace branches_api

namespace tills_api {
struct ListTillsParams {
  std::string branch_id;
  std::optional<std::string> status;
  std::optional<std::string> teller_id;
  std::optional<std::string> device_id;
  std::optional<bool> flagged;
  std::optional<Timestamp> from;
  std::optional<Timestamp> to;
  std::optional<int64_t> page;
  std::optional<int64_t> per_page;
};
OperationRequest list_tills(const ListTillsParams& params);
// `approval` is sent as the header X-Palvo-Approval when given.
OperationRequest get_till_report(std::string_view till_id, std::optional<std::string_view> approval);
}  // namespace tills_api

// The frame's errors. Transport failures come from sending, before `judge`.
struct TransportError {
  std::string message;
};
struct DecodeError {
  std::string message;  // the reader's message, or the not-JSON message
};
struct ResponseContent {
  uint16_t status = 0;
  std::string body_text;
  std::optional<TypedError> typed_error;  // none when the body is not one JSON value
};
template <class T>
using Answer = std::variant<T, TransportError, DecodeError, ResponseContent>;

// Judges one answer: 400..599 is an error answer (its Content-Type not looked
// at); any other status is success, read as T when the Content-Type is JSON.
// `content_type` is the first Content-Type header value, none when absent;
// `body_text` the whole body read as UTF-8 with invalid sequences replaced.
template <class T>
Answer<T> judge(const OperationRequest& request, uint16_t status, std::optional<std::string_view> content_type,
                std::string_view body_text) {
  if (status >= 400 && status <= 599) {
    return ResponseContent{status, std::string(body_text), read_typed_error(body_text)};
  }
  const ContentType type = ContentType::from_header(content_type);
  if (type.kind != ContentType::Kind::Json) return DecodeError{not_json_message(type, request.model)};
  auto record = read_text<T>(body_text);
  if (!record.ok()) return DecodeError{record.error().to_string()};
  return std::move(record).value();
}

}  // namespace palvo::records
