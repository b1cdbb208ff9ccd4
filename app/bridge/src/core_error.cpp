#include "palvo/app/bridge/core_error.h"

#include <utility>

namespace palvo::app::port {

PalvoError::PalvoError(Tag tag, std::string first, std::string second, std::string detail, uint16_t status,
                       std::string code)
    : tag_(tag),
      first_(std::move(first)),
      second_(std::move(second)),
      detail_(std::move(detail)),
      status_(status),
      code_(std::move(code)) {
  text_ = to_string();
}

std::string PalvoError::to_string() const {
  switch (tag_) {
    case Tag::offline:
      return "PalvoError.offline(detail: " + detail_ + ")";
    case Tag::unauthenticated:
      return "PalvoError.unauthenticated(detail: " + detail_ + ")";
    case Tag::forbidden:
      return "PalvoError.forbidden(resource: " + first_ + ", action: " + second_ + ")";
    case Tag::validation:
      return "PalvoError.validation(field: " + first_ + ", detail: " + detail_ + ")";
    case Tag::server:
      return "PalvoError.server(status: " + std::to_string(status_) + ", code: " + code_ + ", detail: " + detail_ + ")";
    case Tag::transient:
      return "PalvoError.transient(detail: " + detail_ + ")";
    case Tag::internal:
      return "PalvoError.internal(detail: " + detail_ + ")";
  }
  return "PalvoError";
}

}  // namespace palvo::app::port
