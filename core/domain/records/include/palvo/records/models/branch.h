/*
 * Holds one branch as a plain value and describes it to the generic record code through template
 * specialisations. The struct carries the data, the enum tables give the texts of its two enums,
 * and the field table ties members to JSON keys. A change to the struct or to an enum therefore
 * needs a matching change in the table further down.
 */
#pragma once
// The service's record of one branch or warehouse of a business.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::models {

enum class BranchKind : uint8_t { Branch, Warehouse };
enum class PrinterBrand : uint8_t { Star, Epson };

struct Branch {
  ThreeState<std::string> address;
  ThreeState<std::string> code;
  Timestamp created_at;
  ThreeState<int32_t> geo_radius_meters;
  Uuid id;
  bool is_active = false;
  BranchKind kind = BranchKind::Branch;
  // Latitude and longitude are separate fields, so the type itself does not ensure that both are
  // present.
  ThreeState<double> latitude;
  ThreeState<double> longitude;
  std::string name;
  uint32_t old_bill_hours = 0;
  Uuid org_id;
  ThreeState<std::string> org_logo_url;
  ThreeState<std::string> org_receipt_footer;
  ThreeState<std::string> phone;
  ThreeState<PrinterBrand> printer_brand;
  ThreeState<std::string> printer_ip;
  ThreeState<int32_t> printer_port;
  ThreeState<bool> require_table_for_orders;
  ThreeState<double> service_charge_rate;  // a fraction of the bill
  ThreeState<bool> service_charge_taxable;
  ThreeState<uint32_t> standard_float;  // piastres
  ThreeState<bool> tax_inclusive;
  ThreeState<double> tax_rate;  // 0.14 means 14 %
  std::string timezone;         // IANA name
  Timestamp updated_at;
  // Compares member by member, the doubles exactly; the fuzz check of writing and reading back
  // relies on it.
  friend bool operator==(const Branch&, const Branch&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

// The texts stand in the order of the enumerators, so "branch" is at 0 and "warehouse" at 1.
// Reordering one list without the other would mismatch them.
template <>
struct EnumInfo<models::BranchKind> {
  static constexpr std::array<std::string_view, 2> texts{"branch", "warehouse"};
};
template <>
struct EnumInfo<models::PrinterBrand> {
  static constexpr std::array<std::string_view, 2> texts{"star", "epson"};
};

template <>
struct RecordInfo<models::Branch> {
  using R = models::Branch;
  static constexpr std::string_view name = "Branch";
  // The member pointer fixes the type of an entry, and the string is its JSON key. A new member
  // joins the comparison by itself but has to be added here by hand. Entries follow the struct's
  // alphabetical order.
  static constexpr auto fields = std::tuple{
      Field<&R::address>{"address"},
      Field<&R::code>{"code"},
      Field<&R::created_at>{"created_at"},
      Field<&R::geo_radius_meters>{"geo_radius_meters"},
      Field<&R::id>{"id"},
      Field<&R::is_active>{"is_active"},
      Field<&R::kind>{"kind"},
      Field<&R::latitude>{"latitude"},
      Field<&R::longitude>{"longitude"},
      Field<&R::name>{"name"},
      Field<&R::old_bill_hours>{"old_bill_hours"},
      Field<&R::org_id>{"org_id"},
      Field<&R::org_logo_url>{"org_logo_url"},
      Field<&R::org_receipt_footer>{"org_receipt_footer"},
      Field<&R::phone>{"phone"},
      Field<&R::printer_brand>{"printer_brand"},
      Field<&R::printer_ip>{"printer_ip"},
      Field<&R::printer_port>{"printer_port"},
      Field<&R::require_table_for_orders>{"require_table_for_orders"},
      Field<&R::service_charge_rate>{"service_charge_rate"},
      Field<&R::service_charge_taxable>{"service_charge_taxable"},
      Field<&R::standard_float>{"standard_float"},
      Field<&R::tax_inclusive>{"tax_inclusive"},
      Field<&R::tax_rate>{"tax_rate"},
      Field<&R::timezone>{"timezone"},
      Field<&R::updated_at>{"updated_at"},
  };
};

}  // namespace palvo::records
