#pragma once
// What the generated typed demo routes are made of: a handler's answer (the
// response record and its status), the body read as its request record when the
// handler asks, and the reply written from the record.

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

// A typed route's request body, read when its handler first asks for it, so that the handler's own
// checks (capability, lookups, organisation) come before anything the body holds, as in every demo
// handler.
//  - read(), * and ->: the body as its request record, read as the framework reads a body
//    (MockRequest::body_as): a body that is no object reads as an empty one, and a member that does
//    not decode ends the handler with 400 "Bad request: Json deserialize error: " and the reader's
//    message, which names the record and the member.
//  - json(): the body as a map (MockRequest::json), for the members whose absence, null or fraction
//    a route reads by its own rules.
template <typename T>
class Body {
 public:
  explicit Body(const MockRequest& request) : request_(request) {}
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const T& read() const {
    if (!value_) value_.emplace(request_.body_as(T::from_json));
    return *value_;
  }
  const T& operator*() const { return read(); }
  const T* operator->() const { return &read(); }
  Json json() const { return request_.json(); }

 private:
  const MockRequest& request_;
  mutable std::optional<T> value_;
};

// A list body: a body that is no list reads as an empty one (as a body that is no object reads as an
// empty object); an element that does not decode is refused as a member of an object body is.
template <typename T>
class Body<std::vector<T>> {
 public:
  explicit Body(const MockRequest& request) : request_(request) {}
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const std::vector<T>& read() const {
    if (!value_) {
      std::vector<T> out;
      if (request_.body && request_.body->is_array()) {
        for (const Json& item : request_.body->items()) {
          out.push_back(request_.read_body_value(item, T::from_json));
        }
      }
      value_.emplace(std::move(out));
    }
    return *value_;
  }
  const std::vector<T>& operator*() const { return read(); }
  const std::vector<T>* operator->() const { return &read(); }

 private:
  const MockRequest& request_;
  mutable std::optional<std::vector<T>> value_;
};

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
