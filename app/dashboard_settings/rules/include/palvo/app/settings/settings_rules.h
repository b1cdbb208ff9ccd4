#pragma once
// The settings pages' rules, kept apart from any screen so that every caller
// shares one answer: which settings entry a location belongs to, what counts
// as an https address, the brand colours of the loyalty card, the shop's
// public addresses, the social links form and its patch, and what a picture
// file really is.

#include "palvo/app/services/brand_picture.h"
#include "palvo/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvo::app::settings {

using Json = palvo::json::Value;

// ---- The settings frame ----------------------------------------------------------------------
// Trailing "/" removed; "/" stays.
std::string normalize_path(std::string_view path);
// Whether the rail entry of `leaf` is the one `path` belongs to: "/settings"
// only for itself; any other entry for itself and the paths below it.
bool settings_entry_active(std::string_view leaf, std::string_view path);

// ---- Addresses -------------------------------------------------------------------------------
// The one check of an https address: the scheme "https" (any case), a host, no space.
bool is_https_url(std::string_view text);
// What may be opened outside the program: an http or https address with a host.
bool is_openable_url(std::string_view text);
// A social link field: empty (not set) or an https address once trimmed.
bool social_link_valid(std::string_view text);

// The eight social platforms in their order: key, icon glyph, label.
struct SocialPlatform {
  const char* key;
  const char* icon;
  const char* label;
  const char* example;
};
const std::vector<SocialPlatform>& social_platforms();
// The form's texts by platform, in platform order ("" where the stored value is not a text).
std::vector<std::pair<std::string, std::string>> social_links_to_form(const Json& stored);
// The social_links object a save sends: trimmed non-empty values, "" for a
// link the user emptied that was stored, nothing for the rest.
Json social_links_patch(const std::vector<std::pair<std::string, std::string>>& form, const Json& stored);

// The parent domain of the API host, or none for an address or a short host.
std::optional<std::string> public_root_domain(std::string_view api_base_url);
// ("links", "https://<slug>.<root>/"), then menu, order, rewards and book; empty without both.
std::vector<std::pair<std::string, std::string>> shop_addresses(const std::optional<std::string>& slug,
                                                                const std::optional<std::string>& root);

// ---- Brand colours ---------------------------------------------------------------------------
bool is_brand_hex(std::string_view text);
double luminance(std::string_view hex);
double contrast(std::string_view a, std::string_view b);

struct CardBrand {
  std::string name = "Palvo";
  std::string title = "Rewards";
  std::optional<std::string> logo;
  std::optional<std::string> card_image;
  std::string background = "#0D6273";
  std::string foreground = "#EFF3F4";
  std::string accent = "#2E94A6";
  bool light_text = true;
};
// The card's brand from the organisation's fields (null or an object without
// them gives the default brand); stored colours that are not "#rrggbb" or
// whose text would be hard to read are not used.
CardBrand resolve_card_brand(const Json* org, std::string_view title);

// ---- Pictures --------------------------------------------------------------------------------
// The brand pages' picture check (see brand_picture_type).
inline std::optional<std::string> picture_type(std::string_view bytes) {
  return brand_picture_type(bytes);
}

}  // namespace palvo::app::settings
