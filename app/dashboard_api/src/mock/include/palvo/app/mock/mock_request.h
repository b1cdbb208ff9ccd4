#pragma once
// What a demo handler reads (MockRequest) and answers (MockResponse), the
// error replies in the cloud API's JSON error shape, and MockHttpError, which
// carries a ready reply out of a handler.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/personas.h"
#include "palvo/api/api_model.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {

struct ErrorExtras {
  std::optional<std::string> code;
  std::optional<int64_t> retry_after_seconds;
  std::optional<Json> till;
  std::optional<Json> vars;

  // A refusal that carries only its code, for the caller's own words.
  static ErrorExtras coded(std::string c) {
    ErrorExtras extras;
    extras.code = std::move(c);
    return extras;
  }
};

struct MockResponse {
  int status = 200;
  std::string body;
  OrderedMap<std::string> headers;

  // The body as UTF-8 with malformed bytes replaced.
  std::string text() const;

  static MockResponse json(int status, const Json& value);
  static MockResponse ok(const Json& value) { return json(200, value); }
  static MockResponse created(const Json& value) { return json(201, value); }
  static MockResponse empty();
  static MockResponse text(const std::string& csv);
  static MockResponse bytes(std::string data);
  static MockResponse error(int status, const std::string& message, const ErrorExtras& extras = {});
  static MockResponse bad_request(const std::string& message, const std::optional<std::string>& code = std::nullopt);
  static MockResponse forbidden(const std::string& message);
  static MockResponse not_found(const std::string& what);
  static MockResponse conflict(const std::string& message, const std::optional<std::string>& code = std::nullopt);
  static MockResponse unprocessable();
  static MockResponse denied(const std::string& key, const ErrorExtras& extras = {});
};

class MockHttpError : public std::exception {
 public:
  explicit MockHttpError(MockResponse r);
  MockResponse response;
  // "MockHttpError(403 {...})"
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

struct MockRequest {
  MockDb* db = nullptr;
  std::string path;
  std::vector<std::pair<std::string, std::string>> params;
  OrderedMap<std::vector<std::string>> query;
  std::optional<Json> body;
  std::vector<ApiFilePart> files;
  OrderedMap<std::string> headers;
  Persona persona = Persona::owner;
  // False for a request that came without a sign-in, to a route open to
  // anyone (MockServer::open_to_anyone): it has no organisation, and every
  // guard below refuses it 401, whatever `persona` holds.
  bool signed_in = true;

  // The captured path parameter; std::invalid_argument when the route has none of that name.
  const std::string& param(const std::string& name) const;
  std::optional<std::string> q(const std::string& name) const;
  std::optional<int64_t> q_int(const std::string& name) const;
  std::optional<bool> q_bool(const std::string& name) const;
  std::optional<Instant> q_date_time(const std::string& name) const;
  // The body as a map (an empty map for any other body). A reference to the
  // request's own body, so that a member found in it lives as long as the
  // request does.
  const Json& json() const;
  // Runs a record reader over json(); its ApiException becomes a 400
  // "Bad request: Json deserialize error: <message>", the reader's whole
  // message (a generated reader's names the record and the member).
  template <typename F>
  auto body_as(F reader) const -> decltype(reader(Json())) {
    return read_body_value(json(), reader);
  }
  // The same over one value taken from the body (an element of a list body).
  template <typename F>
  auto read_body_value(const Json& value, F reader) const -> decltype(reader(Json())) {
    try {
      return reader(value);
    } catch (const ApiException& e) {
      refuse_body(e);
    }
  }
  // The 400 of a body that a reader refused.
  [[noreturn]] void refuse_body(const ApiException& error) const;
  const ApiFilePart* file(const std::string& name) const;
  std::optional<std::string> org_id() const;
  std::optional<std::string> branch_header() const;
  Instant now() const { return db->clock.now; }

  // Guards: return normally or throw MockHttpError.
  void require_cap(const std::string& key, const std::optional<std::string>& branch_id = std::nullopt) const;
  void require_any_cap(const std::vector<std::string>& keys,
                       const std::optional<std::string>& branch_id = std::nullopt) const;
  // The persona sees the branch and, when the branch is a known one, it belongs
  // to the persona's organisation (the platform persona sees every branch).
  void require_branch(const std::string& branch_id) const;
  // The persona's branch pin alone (403 "Not assigned to this branch" for a
  // persona pinned elsewhere; an unpinned persona passes any id): for the
  // handlers that refuse another organisation's branch with an answer of their
  // own, which they give next.
  void require_branch_pin(const std::string& branch_id) const;
  void require_platform() const;
  void require_same_org(const std::optional<std::string>& org_id) const;
  [[noreturn]] void fail(MockResponse response) const;
  [[noreturn]] void bad_request(const std::string& message, const std::optional<std::string>& code = std::nullopt) const;
  [[noreturn]] void not_found(const std::string& what) const;
  [[noreturn]] void conflict(const std::string& message, const std::optional<std::string>& code = std::nullopt) const;
  [[noreturn]] void unprocessable() const;

 private:
  const std::string* header(const char* a, const char* b) const;
  void require_signed_in() const;
};

// The page record of a list ("data", "total", "page", "per_page", "total_pages", then extra).
Json page_of(const std::vector<Row*>& list, const MockRequest& request, int64_t default_per_page = 50,
             int64_t max_per_page = 200, const Json& extra = Json::object());
// The rows page_of would answer for a list of `total` rows: [start, end).
struct PageSpan {
  int64_t page = 1;
  int64_t per_page = 1;
  int64_t start = 0;
  int64_t end = 0;
};
PageSpan page_span(int64_t total, const MockRequest& request, int64_t default_per_page = 50,
                   int64_t max_per_page = 200);
// page_of's record for rows already made for `span` (moved in, not copied).
Json page_record(std::vector<Row> rows, int64_t total, const PageSpan& span, const Json& extra = Json::object());
std::vector<Row*> slice_of(const std::vector<Row*>& list, const MockRequest& request, int64_t default_limit,
                           int64_t max_limit);

}  // namespace palvo::app::mock
