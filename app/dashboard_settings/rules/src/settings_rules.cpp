/*
 * Holds the settings pages' rules as plain functions over text and JSON, so an answer depends only
 * on the arguments. Stored JSON is read through helpers that turn a missing or wrongly typed
 * member into "no value", and each rule then picks its own fallback. Web address checks share one
 * URL parser, and the colour rules build on each other: hex check, luminance, contrast, then the
 * card's brand. The hex check has to come first, since the colour arithmetic does not test its
 * input.
 */
#include "palvo/app/settings/settings_rules.h"
#include "palvo/numbers.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace palvo::app::settings {

namespace {

// The casts matter for UTF-8 text: isspace is undefined for a negative char, which bytes above 127
// can be.
std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// A null `object`, a value that is not an object and a member that is not a string all read as
// absent, so callers may pass stored JSON unchecked.
std::optional<std::string> text_member(const Json* object, std::string_view key) {
  if (object == nullptr || !object->is_object()) return std::nullopt;
  const Json* v = object->find(std::string(key));
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}

// Blank text counts as absent too, so a stored name of "  " falls back to the default like a
// missing one.
std::optional<std::string> trimmed_member(const Json* object, std::string_view key) {
  auto v = text_member(object, key);
  if (!v) return std::nullopt;
  std::string t = trim(*v);
  if (t.empty()) return std::nullopt;
  return t;
}

bool url_with_scheme(std::string_view text, std::initializer_list<const char*> schemes) {
  if (text.empty() || text.find(' ') != std::string_view::npos) return false;
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return scheme == QLatin1String(s); });
}

// Reads the two digits of colour `i` (0 red, 1 green, 2 blue) after the '#': for "#0D6273" and i =
// 1 the offset is 3, giving "62", or 98. The text must have passed is_brand_hex, as stoi throws
// when it finds no hex digit.
int channel(std::string_view hex, int i) {
  return std::stoi(std::string(hex.substr(static_cast<size_t>(2 * i + 1), 2)), nullptr, 16);
}

}  // namespace

std::string normalize_path(std::string_view path) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool settings_entry_active(std::string_view leaf, std::string_view path) {
  const std::string p = normalize_path(path);
  if (leaf == "/settings") return p == "/settings";
  if (p == leaf) return true;
  // The '/' after the prefix keeps sibling entries apart: "/settings/brand" matches
  // "/settings/brand/logo" but not "/settings/branding".
  return p.size() > leaf.size() && p.compare(0, leaf.size(), leaf) == 0 && p[leaf.size()] == '/';
}

bool is_https_url(std::string_view text) {
  return url_with_scheme(text, {"https"});
}

bool is_openable_url(std::string_view text) {
  return url_with_scheme(text, {"http", "https"});
}

bool social_link_valid(std::string_view text) {
  const std::string t = trim(text);
  return t.empty() || is_https_url(t);
}

const std::vector<SocialPlatform>& social_platforms() {
  static const std::vector<SocialPlatform> list = {
      {"instagram", "camera", "Instagram", "https://instagram.com/yourshop"},
      {"facebook", "thumbs-up", "Facebook", "https://facebook.com/yourshop"},
      {"tiktok", "music", "TikTok", "https://tiktok.com/@yourshop"},
      {"x", "x", "X", "https://x.com/yourshop"},
      {"youtube", "play", "YouTube", "https://youtube.com/@yourshop"},
      {"whatsapp", "message-circle", "WhatsApp", "https://wa.me/201000000000"},
      {"talabat", "shopping-bag", "Talabat", "https://talabat.com/egypt/yourshop"},
      {"website", "globe", "Website", "https://yourshop.com"},
  };
  return list;
}

std::vector<std::pair<std::string, std::string>> social_links_to_form(const Json& stored) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& p : social_platforms()) out.emplace_back(p.key, text_member(&stored, p.key).value_or(""));
  return out;
}

// Walks the platforms, not the form, so unknown form keys are dropped; if a key is repeated, its
// last text wins. A platform absent from the form counts as emptied, so a form that leaves out a
// stored link clears it. Links are not validated here.
Json social_links_patch(const std::vector<std::pair<std::string, std::string>>& form, const Json& stored) {
  Json out = Json::object();
  for (const auto& p : social_platforms()) {
    std::string v;
    for (const auto& [k, text] : form) {
      if (k == p.key) v = trim(text);
    }
    if (!v.empty()) {
      out.add(p.key, v);
    } else if (trimmed_member(&stored, p.key)) {
      out.add(p.key, std::string());
    }
  }
  return out;
}

std::optional<std::string> public_root_domain(std::string_view api_base_url) {
  const QUrl url(QString::fromUtf8(api_base_url.data(), static_cast<qsizetype>(api_base_url.size())));
  const QString host = url.isValid() ? url.host() : QString();
  QStringList labels = host.split('.', Qt::SkipEmptyParts);
  if (labels.size() < 3) return std::nullopt;
  const bool numeric = std::all_of(labels.begin(), labels.end(), [](const QString& l) {
    return std::all_of(l.begin(), l.end(), [](QChar c) { return c.isDigit(); });
  });
  if (numeric) return std::nullopt;
  labels.removeFirst();
  return labels.join('.').toStdString();
}

std::vector<std::pair<std::string, std::string>> shop_addresses(const std::optional<std::string>& slug,
                                                                const std::optional<std::string>& root) {
  if (!slug || slug->empty() || !root || root->empty()) return {};
  const std::string base = "https://" + *slug + "." + *root;
  return {{"links", base + "/"},
          {"menu", base + "/order/menu"},
          {"order", base + "/order/"},
          {"rewards", base + "/rewards"},
          {"book", base + "/book/"}};
}

bool is_brand_hex(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before weighting. Needs a "#rrggbb" text.
double luminance(std::string_view hex) {
  double linear[3];
  for (int i = 0; i < 3; ++i) {
    const double c = channel(hex, i) / 255.0;
    linear[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

// The order of the arguments does not matter; the result runs from 1 (same luminance) to 21 (black
// on white).
double contrast(std::string_view a, std::string_view b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The order of the steps matters: the background decides which text colours are readable, the
// chosen text sets `light_text`, and that picks the default accent. With a "#FFFFFF" background
// and nothing else stored, the dark text wins, `light_text` is false and the accent is "#0D6273".
CardBrand resolve_card_brand(const Json* org, std::string_view title) {
  static constexpr const char* kLight = "#EFF3F4";
  static constexpr const char* kDark = "#12222A";
  CardBrand b;
  const auto background = text_member(org, "brand_background");
  b.background = background && is_brand_hex(*background) ? *background : "#0D6273";
  b.foreground = contrast(kLight, b.background) >= contrast(kDark, b.background) ? kLight : kDark;
  const auto foreground = text_member(org, "brand_foreground");
  // 4.5 is the WCAG minimum for normal text; below it the light or dark default chosen above
  // stays.
  if (foreground && is_brand_hex(*foreground) && contrast(*foreground, b.background) >= 4.5) b.foreground = *foreground;
  b.light_text = b.foreground == kLight || luminance(b.foreground) > 0.5;
  const auto accent = text_member(org, "brand_accent");
  b.accent = accent && is_brand_hex(*accent) ? *accent : b.light_text ? "#2E94A6" : "#0D6273";
  b.name = trimmed_member(org, "name").value_or("Palvo");
  const std::string t = trim(title);
  b.title = t.empty() ? "Rewards" : t;
  b.logo = trimmed_member(org, "logo_url");
  b.card_image = trimmed_member(org, "brand_card_image");
  return b;
}

}  // namespace palvo::app::settings
