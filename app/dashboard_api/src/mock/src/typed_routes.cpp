/*
 * Reads a query parameter as a real number, giving no value when it is absent and refusing the
 * request when the text is malformed.
 */
#include "palvo/app/mock/typed_routes.h"

#include <charconv>

namespace palvo::app::mock {

std::optional<double> query_real(const MockRequest& request, const std::string& name) {
  const auto text = request.q(name);
  if (!text) return std::nullopt;
  double out = 0;
  const char* end = text->data() + text->size();
  auto [stop, ec] = std::from_chars(text->data(), end, out);
  // The whole text must be used up, so "2.5x" is refused although its start parses.
  if (text->empty() || ec != std::errc() || stop != end) {
    request.fail(MockResponse::bad_request("Query deserialize error: invalid float literal"));
  }
  return out;
}

}  // namespace palvo::app::mock
