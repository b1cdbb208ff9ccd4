#pragma once
// The new-request form of the requests inbox: its values, what each kind asks
// for, the problems that block sending it, and the request body it sends.

#include "palvo/api/staff_api.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace palvo::app::team {

struct NewRequestForm {
  std::string kind = "late_arrival";
  std::optional<std::string> employee;
  std::string from_date, to_date;
  std::string from_time = "12:00", to_time = "14:00";
  bool half_day = false;
  std::string half = "first";
  std::string pay;  // "", "paid" or "unpaid"
  std::string title, reason;

  // A mission, or a whole-day leave: from and to dates.
  bool is_span() const { return kind == "mission" || (kind == "leave" && !half_day); }
  bool needs_from() const { return kind == "early_departure" || kind == "excuse"; }
  bool needs_to() const { return kind == "late_arrival" || kind == "excuse"; }
};

using RequestTextOf = std::function<std::string(const std::string& key)>;
// The problems by field ("title", "reason", "end_date", "from_time", "to_time"); empty when it may be sent.
std::map<std::string, std::string> new_request_problems(const NewRequestForm& form, const RequestTextOf& text);
api::CreateStaffRequest new_request_body(const NewRequestForm& form);
// The to date after the from date moved: an untouched one follows, a touched one only when it would end first.
std::string follow_from(const std::string& from, const std::string& to, bool to_touched);

}  // namespace palvo::app::team
