#include "palvo/app/mock/typed_routes.h"

#include <charconv>

namespace palvo::app::mock {

void refuse_body(const MockRequest& request, const ApiException& error) {
  std::string where = "body";
  std::string expected;
  if (const auto& d = error.details(); d && d->is_object()) {
    if (const Json* p = d->find("path"); p && p->is_string()) where = p->text();
    if (const Json* e = d->find("expected"); e && e->is_string()) expected = e->text();
  }
  std::string message = "Json deserialize error: " + where;
  if (!expected.empty()) message += ": expected " + expected;
  request.fail(MockResponse::error(422, message));
}

void refuse_body_not_list(const MockRequest& request) {
  request.fail(MockResponse::error(422, "Json deserialize error: body: expected a list"));
}

std::optional<double> query_real(const MockRequest& request, const std::string& name) {
  const auto text = request.q(name);
  if (!text) return std::nullopt;
  double out = 0;
  const char* end = text->data() + text->size();
  auto [stop, ec] = std::from_chars(text->data(), end, out);
  if (text->empty() || ec != std::errc() || stop != end) {
    request.fail(MockResponse::bad_request("Query deserialize error: invalid float literal"));
  }
  return out;
}

}  // namespace palvo::app::mock
