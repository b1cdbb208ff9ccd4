#pragma once
// The one error of the native core's failing calls as the application sees it:
// seven kinds, each with its own fields. The bridge decodes it, the services
// catch it, boot prints it. (An API request's failure is the ApiFailure record
// itself; the API clients' error is ApiException.)

#include <cstdint>
#include <exception>
#include <string>

namespace palvo::app::port {

class PalvoError : public std::exception {
 public:
  enum class Tag {
    offline = 0,
    unauthenticated = 1,
    forbidden = 2,
    validation = 3,
    server = 4,
    transient = 5,
    internal = 6
  };
  static PalvoError offline(std::string detail) { return PalvoError(Tag::offline, {}, {}, std::move(detail), 0, {}); }
  static PalvoError unauthenticated(std::string detail) {
    return PalvoError(Tag::unauthenticated, {}, {}, std::move(detail), 0, {});
  }
  static PalvoError forbidden(std::string resource, std::string action) {
    return PalvoError(Tag::forbidden, std::move(resource), std::move(action), {}, 0, {});
  }
  static PalvoError validation(std::string field, std::string detail) {
    return PalvoError(Tag::validation, std::move(field), {}, std::move(detail), 0, {});
  }
  static PalvoError server(uint16_t status, std::string code, std::string detail) {
    return PalvoError(Tag::server, {}, {}, std::move(detail), status, std::move(code));
  }
  static PalvoError transient(std::string detail) {
    return PalvoError(Tag::transient, {}, {}, std::move(detail), 0, {});
  }
  static PalvoError internal(std::string detail) { return PalvoError(Tag::internal, {}, {}, std::move(detail), 0, {}); }

  Tag tag() const { return tag_; }
  const std::string& detail() const { return detail_; }   // every kind but forbidden
  const std::string& resource() const { return first_; }  // forbidden
  const std::string& action() const { return second_; }   // forbidden
  const std::string& field() const { return first_; }     // validation
  uint16_t status() const { return status_; }             // server
  const std::string& code() const { return code_; }       // server
  // "PalvoError.server(status: 500, code: X, detail: Y)" and the like.
  std::string to_string() const;
  const char* what() const noexcept override { return text_.c_str(); }

  friend bool operator==(const PalvoError& a, const PalvoError& b) {
    return a.tag_ == b.tag_ && a.first_ == b.first_ && a.second_ == b.second_ && a.detail_ == b.detail_ &&
           a.status_ == b.status_ && a.code_ == b.code_;
  }

 private:
  PalvoError(Tag tag, std::string first, std::string second, std::string detail, uint16_t status, std::string code);
  Tag tag_;
  std::string first_, second_, detail_;
  uint16_t status_;
  std::string code_;
  std::string text_;
};

}  // namespace palvo::app::port
