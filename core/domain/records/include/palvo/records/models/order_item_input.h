/*
 * Models one ordered line as a small tree and maps each level to its keys. An OrderItemInput holds
 * its own add-ons and may hold a ComboInput, whose picks each name a menu item and a slot and can
 * hold add-ons of their own. The types are declared from the leaves up, because each level holds
 * the one below by value.
 */
#pragma once
// One item line of an order or of an open ticket's round, with its add-ons,
// its combo and the combo's picks. Prices are 32-bit piastres.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/close_till_response.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

struct AddonInput {
  Uuid addon_item_id;
  // No value is not the same as 0: reading it needs a check or value_or, and the default to apply
  // is not set by this record.
  std::optional<int32_t> quantity;
  ThreeState<int32_t> unit_price;
  friend bool operator==(const AddonInput&, const AddonInput&) = default;
};

struct ComboPickInput {
  std::optional<std::vector<AddonInput>> addons;
  Uuid menu_item_id;
  ThreeState<std::string> notes;
  std::optional<std::vector<Uuid>> optional_field_ids;
  std::optional<int32_t> quantity;
  ThreeState<int32_t> share;
  ThreeState<std::string> size_label;
  Uuid slot_id;
  ThreeState<int32_t> surcharge;
  friend bool operator==(const ComboPickInput&, const ComboPickInput&) = default;
};

// Wraps a single list, so that a combo is an object with a `picks` key and not a bare array. An
// empty list is a valid value of the type.
struct ComboInput {
  std::vector<ComboPickInput> picks;
  friend bool operator==(const ComboInput&, const ComboInput&) = default;
};

struct OrderItemInput {
  std::optional<std::vector<AddonInput>> addons;
  ThreeState<ComboInput> combo;
  // Can go without a value, as combo can; the type itself allows a line with both, either or
  // neither.
  ThreeState<Uuid> menu_item_id;
  ThreeState<std::string> notes;
  std::optional<std::vector<Uuid>> optional_field_ids;
  // A plain number, unlike the optional quantity of add-ons and picks: a line left unset says 0,
  // not "not given".
  int32_t quantity = 0;
  ThreeState<std::string> size_label;
  ThreeState<StaffDrinkLine> staff_drink;
  // Widen before multiplying by quantity: 50,000 piastres times 50,000 is 2,500,000,000, above the
  // 32-bit limit of 2,147,483,647.
  ThreeState<int32_t> unit_price;
  friend bool operator==(const OrderItemInput&, const OrderItemInput&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::AddonInput> {
  using R = models::AddonInput;
  static constexpr std::string_view name = "AddonInput";
  static constexpr auto fields = std::tuple{
      Field<&R::addon_item_id>{"addon_item_id"},
      Field<&R::quantity, kOptional>{"quantity"},
      Field<&R::unit_price>{"unit_price"},
  };
};

template <>
struct RecordInfo<models::ComboPickInput> {
  using R = models::ComboPickInput;
  static constexpr std::string_view name = "ComboPickInput";
  static constexpr auto fields = std::tuple{
      Field<&R::addons, kOptional>{"addons"},
      Field<&R::menu_item_id>{"menu_item_id"},
      Field<&R::notes>{"notes"},
      Field<&R::optional_field_ids, kOptional>{"optional_field_ids"},
      Field<&R::quantity, kOptional>{"quantity"},
      Field<&R::share>{"share"},
      Field<&R::size_label>{"size_label"},
      Field<&R::slot_id>{"slot_id"},
      Field<&R::surcharge>{"surcharge"},
  };
};

template <>
struct RecordInfo<models::ComboInput> {
  using R = models::ComboInput;
  static constexpr std::string_view name = "ComboInput";
  static constexpr auto fields = std::tuple{
      Field<&R::picks>{"picks"},
  };
};

template <>
struct RecordInfo<models::OrderItemInput> {
  using R = models::OrderItemInput;
  static constexpr std::string_view name = "OrderItemInput";
  static constexpr auto fields = std::tuple{
      Field<&R::addons, kOptional>{"addons"},
      Field<&R::combo>{"combo"},
      Field<&R::menu_item_id>{"menu_item_id"},
      Field<&R::notes>{"notes"},
      Field<&R::optional_field_ids, kOptional>{"optional_field_ids"},
      Field<&R::quantity>{"quantity"},
      Field<&R::size_label>{"size_label"},
      Field<&R::staff_drink>{"staff_drink"},
      Field<&R::unit_price>{"unit_price"},
  };
};

}  // namespace palvo::records
