#pragma once
// The loyalty programme as a flat form: the service's settings become form
// values, the fields hidden in the form's state never count, the values are
// checked with message keys, and valid values become the request body.

#include "palvo/api/loyalty_api.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app::settings {

class ProgramValues {
 public:
  using Value = std::variant<std::string, bool>;
  std::string text(const std::string& key) const;
  bool flag(const std::string& key) const;
  // "visits" or "points".
  std::string mode() const { return text("mode") == "visits" ? "visits" : "points"; }
  ProgramValues set(const std::string& key, Value value) const;
  const std::map<std::string, Value>& values() const { return values_; }
  friend bool operator==(const ProgramValues&, const ProgramValues&) = default;

 private:
  std::map<std::string, Value> values_;
};

// An amount of piastres as pounds: "1" for 100, "1.5" for 150, "0.05" for 5.
std::string piastres_as_pounds(int64_t piastres);
ProgramValues program_from_wire(const api::LoyaltySettings& settings);
std::vector<std::string> program_hidden_fields(const ProgramValues& values);
ProgramValues program_visible_values(const ProgramValues& values, const api::LoyaltySettings& loaded);
// Field key -> message key; empty when valid.
std::map<std::string, std::string> validate_program(const ProgramValues& values);
// The fields typed as numbers, read by the kit's rule; gifts are plain text.
bool program_number_field(const std::string& key);
// `typed` as a number field keeps it: digits in Latin forms, nothing dropped.
std::string number_typing(const std::string& typed);
// A whole number above 0, or none.
std::optional<int64_t> int_or_null(const std::string& text);
// The body of a save: every optional key travels, null where the form has nothing.
api::LoyaltySettings program_to_wire(const ProgramValues& values, const std::optional<std::string>& branch_id,
                                     const std::string& org_id, const api::LoyaltySettings& loaded);
bool settings_inherited(const api::LoyaltySettings& settings, const std::optional<std::string>& branch_id);
// The programme as the birthday message preview sees it: the loaded settings
// with the form's name, mode, gift and messages; none while birthdays are off.
std::optional<api::LoyaltySettings> birthday_preview_of(const ProgramValues& values,
                                                        const api::LoyaltySettings& settings);
// What the preview depends on: the two messages, the gift, the mode and the
// name ("null" for an absent one), joined by NUL characters.
std::string birthday_preview_key(const api::LoyaltySettings& settings);

}  // namespace palvo::app::settings
