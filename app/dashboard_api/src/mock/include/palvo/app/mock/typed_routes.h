#pragma once
// What the generated typed demo routes are made of: a handler's answer (the
// response record and its status), the body decoded as its request record, and
// the reply written from the record.

#include "palvo/app/mock/mock_request.h"
#include "palvo/app/mock/mock_server.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::mock {

// A typed handler's answer: the response record, sent with `status`.
template <typename T>
struct Answer {
  T value;
  int status = 200;
  Answer(T v, int s = 200) : value(std::move(v)), status(s) {}  // NOLINT(google-explicit-constructor)
  static Answer created(T v) { return Answer(std::move(v), 201); }
};

// The refusal of a body that does not decode: 422 naming the field and what it should hold.
[[noreturn]] void refuse_body(const MockRequest& request, const ApiException& error);
// The same for a body that should have been a list.
[[noreturn]] void refuse_body_not_list(const MockRequest& request);

// The body as request record T; a body that does not decode is refused (422) before a handler runs.
template <typename T>
T decode_body(const MockRequest& request) {
  try {
    return T::from_json(request.body ? *request.body : Json());
  } catch (const ApiException& e) {
    refuse_body(request, e);
  }
}

template <typename T>
std::vector<T> decode_body_list(const MockRequest& request) {
  if (!request.body || !request.body->is_array()) refuse_body_not_list(request);
  std::vector<T> out;
  for (const Json& item : request.body->items()) {
    try {
      out.push_back(T::from_json(item));
    } catch (const ApiException& e) {
      refuse_body(request, e);
    }
  }
  return out;
}

// A real-valued query parameter; a text that is no number is refused (400) as the service does.
std::optional<double> query_real(const MockRequest& request, const std::string& name);

inline Json answer_json(const std::string& text) {
  return Json(text);
}
template <typename T>
Json answer_json(const T& record) {
  return record.to_json();
}
template <typename T>
Json answer_json(const std::vector<T>& list) {
  Json out = Json::array();
  for (const T& item : list) out.push(answer_json(item));
  return out;
}

template <typename T>
MockResponse answer(const Answer<T>& a) {
  return MockResponse::json(a.status, answer_json(a.value));
}

}  // namespace palvo::app::mock
