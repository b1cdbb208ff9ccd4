/*
 * Holds the checks, text limits and conversions behind the links page editor, as functions that
 * keep no state between calls. The problem checks are meant to run before links_save_body(), which
 * trims and shapes the draft but does not validate it. The remaining helpers create new custom
 * links, shorten addresses to a host and adjust colours for contrast.
 */
#include "links/links_rules.h"
#include "palvo/numbers.h"

#include "palvo/app/format/text_cut.h"
#include "palvo/app/settings/settings_rules.h"

#include <QRandomGenerator>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace palvo::app::settings {

namespace {

// The size is passed explicitly because a string_view need not end in a null character.
std::string trimmed(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed().toStdString();
}

// Counts UTF-16 code units, the measure code_unit_limit() also uses, so an emoji outside the basic
// plane counts as two. A missing title counts as zero.
qsizetype units(const std::optional<std::string>& s) {
  return s ? QString::fromStdString(*s).size() : 0;
}

}  // namespace

LinksBranchDraft LinksBranchDraft::of(const api::LinksPageBranch& b) {
  return {b.id, b.name, b.address, b.visible, b.maps_url.value_or("")};
}

// Blank text is not an error here, which lets a map link be left out. Custom links need an
// address, so links_custom_problem() tests theirs without this exception.
bool link_url_invalid(std::string_view text) {
  const std::string t = trimmed(text);
  return !t.empty() && !is_https_url(t);
}

bool links_maps_problem(const std::vector<LinksBranchDraft>& drafts) {
  for (const auto& d : drafts) {
    if (link_url_invalid(d.maps_url)) return true;
  }
  return false;
}

bool links_custom_problem(const std::vector<api::LinksPageItem>& items) {
  for (const auto& i : items) {
    if (i.kind.wire() != "custom") continue;
    if (trimmed(i.title_en.value_or("")).empty()) return true;
    // The Arabic title is optional and checked for length alone. Both lengths are taken before
    // trimming, so surrounding spaces count.
    if (units(i.title_en) > kLinkTitleMax || units(i.title_ar) > kLinkTitleMax) return true;
    if (!is_https_url(trimmed(i.url.value_or("")))) return true;
  }
  return false;
}

api::LinksPageInput links_save_body(const std::vector<LinksBranchDraft>& branches,
                                    const std::vector<api::LinksPageItem>& items, const Json& stored_social,
                                    bool show_branches, bool show_cover,
                                    const std::vector<std::pair<std::string, std::string>>& social,
                                    const std::string& tagline_ar, const std::string& tagline_en) {
  api::LinksPageInput body;
  // Items keep the draft's order. Module buttons carry just their kind and visibility; id, titles
  // and address are copied for custom links alone.
  for (const auto& i : items) {
    api::LinksPageItem out;
    out.kind = i.kind;
    out.visible = i.visible;
    if (i.kind.wire() == "custom") {
      out.id = i.id;
      out.title_en = trimmed(i.title_en.value_or(""));
      const std::string ar = trimmed(i.title_ar.value_or(""));
      if (!ar.empty()) out.title_ar = ar;
      out.explicit_nulls.insert("title_ar");
      out.url = trimmed(i.url.value_or(""));
    }
    body.items.push_back(std::move(out));
  }
  // "  " becomes an absent value and " hi " becomes "hi". The fields that use it are also named in
  // explicit_nulls, so a cleared text is marked there and not merely missing.
  auto or_null = [](const std::string& s) -> std::optional<std::string> {
    std::string t = trimmed(s);
    if (t.empty()) return std::nullopt;
    return t;
  };
  body.tagline_en = or_null(tagline_en);
  body.tagline_ar = or_null(tagline_ar);
  body.explicit_nulls.insert("tagline_en");
  body.explicit_nulls.insert("tagline_ar");
  for (const auto& d : branches) {
    api::LinksPageBranchInput b;
    b.branch_id = d.id;
    b.maps_url = or_null(d.maps_url);
    b.explicit_nulls.insert("maps_url");
    b.visible = d.visible;
    body.branches.push_back(std::move(b));
  }
  body.social_links = social_links_patch(social, stored_social);
  body.show_branches = show_branches;
  body.show_cover = show_cover;
  return body;
}

// Lets over-long text shrink step by step. With a limit of 10, going from 12 units to 11 is
// accepted although 11 is still too long; adding to a full 10 returns the old text; pasting 15
// over 8 is cut to 10.
QString code_unit_limit(const QString& old_value, const QString& new_value, int limit) {
  if (new_value.size() <= limit) return new_value;
  if (new_value.size() < old_value.size()) return new_value;
  if (old_value.size() >= limit) return old_value;
  return cut_utf16(new_value, limit);
}

std::string uuid_v4() {
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(QRandomGenerator::system()->bounded(256));
  // Sets the version and variant bits that a random UUID must carry: 0xAB becomes 0x4B in byte 6,
  // and 0xFF becomes 0xBF in byte 8.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  std::string out;
  char hex[3];
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(hex, sizeof hex, "%02x", b[i]);
    out += hex;
  }
  return out;
}

api::LinksPageItem new_custom_link() {
  api::LinksPageItem item;
  // The id is made here, before any save, because items() would otherwise fall back to the kind
  // and give two new links the same key, "custom".
  item.id = uuid_v4();
  item.kind = api::LinksItemKind::from_json("custom");
  item.title_en = "";
  item.title_ar = "";
  item.url = "";
  item.visible = true;
  return item;
}

std::string links_host_of(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::string(address);
  QString host = url.host();
  if (host.startsWith("www.")) host = host.mid(4);
  const int port = url.port();
  const int standard = url.scheme() == "https" ? 443 : url.scheme() == "http" ? 80 : -1;
  if (port != -1 && port != standard) host += ":" + QString::number(port);
  return host.toStdString();
}

std::string links_readable_on(std::string_view colour, std::string_view background) {
  // Must come before the channel parsing, which expects two hex digits at fixed positions; other
  // text is handed back as it came.
  if (!is_brand_hex(colour) || !is_brand_hex(background)) return std::string(colour);
  if (contrast(colour, background) >= 4.5) return std::string(colour);
  const char* target = luminance(background) > 0.5 ? "#000000" : "#ffffff";
  auto channel = [](std::string_view hex, int i) { return std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16); };
  std::string mix;
  // Moves each channel towards black or white in steps of 0.08 and stops at the first mix that
  // reaches the contrast. A channel of 200 heading for black is 184 after one step and 168 after
  // two.
  for (double t = 0.08; t <= 1.0001; t += 0.08) {
    mix = "#";
    char two[3];
    for (int i = 0; i < 3; ++i) {
      const int c = channel(colour, i);
      const double v = c + (channel(target, i) - c) * t;
      std::snprintf(two, sizeof two, "%02x", palvo::numbers::whole_number<int>(v));
      mix += two;
    }
    if (contrast(mix, background) >= 4.5) return mix;
  }
  return mix;
}

}  // namespace palvo::app::settings
