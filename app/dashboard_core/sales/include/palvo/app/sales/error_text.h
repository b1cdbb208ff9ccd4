#pragma once
// The words every sales screen (orders, tills, customers, bookings, floor,
// their dialogs and exports) shows for a failure: the service's refusal by
// its code where the tables know it, else by its status, else its own message
// without the transport's kind prefix.

#include <exception>
#include <string>

namespace palvo::app {
class DashFormat;
class Words;
}

namespace palvo::app::sell {

std::string sell_error_text(const std::exception_ptr& error, const Words& words);
// As above, the times of day a refusal names ("from" and "to", as the service
// writes a wall-clock time: "20:30") written as the program writes every time
// ("08:30 PM"); with no format, as the service wrote them.
std::string sell_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format);

// The words of a refusal whose reason the user needs (a void, a force-close):
// a translated code as above; otherwise the service's own message (without
// the kind prefix) whenever it has one, so a refusal without a code keeps its
// reason rather than becoming the status's general words, except a refusal
// for lack of a right without a code, which reads as the no-access words of
// the user's language; else as above.
std::string service_refusal_text(const std::exception_ptr& error, const Words& words);

}  // namespace palvo::app::sell
