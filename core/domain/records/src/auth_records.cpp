#include "palvo/records/models/auth_records.h"

namespace palvo::records::models {

authz::LimitsByKey to_limits(const std::map<std::string, LimitsView>& limits) {
  authz::LimitsByKey out;
  for (const auto& [key, view] : limits) {
    auto number = [](const ThreeState<int64_t>& v) { return v.has_value() ? std::optional(v.value()) : std::nullopt; };
    authz::Limits l;
    l.max_amount = number(view.max_amount);
    l.max_percent = number(view.max_percent);
    l.max_value = number(view.max_value);
    l.max_age_minutes = number(view.max_age_minutes);
    l.own = view.own.has_value() && view.own.value();
    out.emplace(key, l);
  }
  return out;
}

}  // namespace palvo::records::models
