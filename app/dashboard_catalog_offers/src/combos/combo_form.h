#pragma once
// The combo editor's draft: every number held as the text the user typed, the
// draft made from a stored combo and turned back into the write body, the
// fingerprint that tells unsaved changes, the body the economics are asked
// for, and the validation with its text keys. Sale windows have their own
// draft, shared with the deals. Pure data: no requests, no state.

#include "palvo/api/menu_api.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::offers {

// A local key, unique within the run ("s-3", "c-4", "w-5").
std::string new_offers_key(const std::string& prefix);

// "HH:mm" of the start of a time text ("9:30:00" gives "09:30"); none when it does not read.
std::optional<std::string> hhmm(const std::optional<std::string>& text);
// Whole piastres of a typed amount: none when blank; NaN when unreadable; half a piastre up.
std::optional<double> money_in(const std::string& text);
// Piastres as the amount text ("45", "45.5").
std::string money_out(int64_t piastres);

struct WindowDraft {
  std::string local_key = new_offers_key("w");
  std::string branch_id;
  int64_t weekdays = 127;
  std::string starts_at, ends_at, valid_from, valid_to;

  static WindowDraft from_wire(const api::SaleWindow& w);
  Json to_wire() const;
};

struct WindowErrors {
  std::string days, hours, dates;
  bool empty() const { return days.empty() && hours.empty() && dates.empty(); }
};
WindowErrors validate_window(const WindowDraft& w);

enum class ChoiceTarget { Item, Category };

struct ChoiceDraft {
  std::string local_key = new_offers_key("c");
  std::optional<std::string> id;
  ChoiceTarget target = ChoiceTarget::Item;
  std::string menu_item_id, category_id, surcharge, included_size_label;
  std::vector<std::pair<std::string, std::string>> size_surcharges;

  static ChoiceDraft empty(ChoiceTarget target = ChoiceTarget::Item);
  const std::string& target_id() const { return target == ChoiceTarget::Item ? menu_item_id : category_id; }
  ChoiceDraft with_size_surcharge(const std::string& label, const std::string& text) const;
  Json to_wire(int64_t sort) const;
};

struct SlotDraft {
  std::string local_key = new_offers_key("s");
  std::optional<std::string> id;
  std::string name, name_ar, min = "1", max = "1", default_item_id, default_size_label;
  std::vector<ChoiceDraft> choices{ChoiceDraft::empty()};

  static SlotDraft empty() { return SlotDraft{}; }
  Json to_wire(int64_t sort, const std::optional<std::string>& name_override = std::nullopt,
               const std::vector<ChoiceDraft>* only = nullptr) const;
};

struct ComboDraft {
  std::string name, name_ar, description, description_ar, category_id;
  bool is_active = true;
  std::string price;
  std::vector<SlotDraft> slots_{SlotDraft::empty()};
  std::vector<WindowDraft> windows;

  static ComboDraft empty() { return ComboDraft{}; }
  static ComboDraft from_wire(const api::Combo& combo);
  Json to_wire() const;
  std::string fingerprint() const;
  // What the economics are asked for; none until the draft can be priced.
  std::optional<Json> economics_body() const;
};

struct ChoiceErrors {
  std::string target, surcharge;
  std::set<std::string> bad_sizes;
  bool empty() const { return target.empty() && surcharge.empty() && bad_sizes.empty(); }
};
struct SlotErrors {
  std::string name, min, max, choices, default_item;
  std::vector<ChoiceErrors> choice_errors;
  bool empty() const;
};
struct ComboErrors {
  std::string name, price, slots_;
  std::vector<SlotErrors> slot_errors;
  std::vector<WindowErrors> window_errors;
  bool empty() const;
};

ComboErrors validate_combo(const ComboDraft& draft);
bool is_fixed_draft(const std::vector<SlotDraft>& slots_);

}  // namespace palvo::app::offers
