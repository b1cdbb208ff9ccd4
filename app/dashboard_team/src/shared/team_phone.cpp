// A stored phone as the team screens show it, through the sales screens' phone
// forms; apart from the other team texts, which the import's fuzzers build
// without the sales helpers.
#include "palvo/app/team/team_text.h"

#include "palvo/app/sales/phone.h"

namespace palvo::app::team {

std::string phone_cell(const std::string& phone) {
  // Grouped as the program shows every phone (+20 100 123 4567), else as stored with one "+".
  if (sell::canonical_phone(phone)) return sell::format_phone_display(phone);
  return "+" + (phone.rfind('+', 0) == 0 ? phone.substr(1) : phone);
}

}  // namespace palvo::app::team
