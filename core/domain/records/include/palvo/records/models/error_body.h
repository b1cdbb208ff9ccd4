#pragma once
// The service's error object, as an error answer's body carries it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct ErrorBody {
  std::optional<std::string> code;
  std::string error;  // the service's error code
  std::optional<std::string> error_ar;
  std::optional<std::string> feature;
  ThreeState<int64_t> retry_after_seconds;
  std::optional<json::Value> till;
  std::optional<json::Value> vars;
  friend bool operator==(const ErrorBody&, const ErrorBody&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::ErrorBody> {
  using R = models::ErrorBody;
  static constexpr std::string_view name = "ErrorBody";
  // Every field but `error` has a default, also in the array form.
  static constexpr auto fields = std::tuple{
      Field<&R::code, kDefault>{"code"},
      Field<&R::error>{"error"},
      Field<&R::error_ar, kDefault>{"error_ar"},
      Field<&R::feature, kDefault>{"feature"},
      Field<&R::retry_after_seconds>{"retry_after_seconds"},
      Field<&R::till, kDefault>{"till"},
      Field<&R::vars, kDefault>{"vars"},
  };
};

}  // namespace palvo::records
