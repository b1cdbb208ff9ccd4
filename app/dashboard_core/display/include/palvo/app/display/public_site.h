#pragma once
// The product's public face as every page shows it: the addresses of its
// public pages, the link to its public site and the copyright line. The
// frame's footer and the shop's public page both read them, so they live
// here, below both.

#include "palvo/app/format/zone.h"
#include "palvo/app/state/container.h"

#include <QString>

#include <cstdint>
#include <string>

namespace palvo::app {

// The addresses of the product's public pages; settings of the build, not of a user.
struct PublicLinks {
  static constexpr const char* kSignUp = "https://www.palvo.app/signup";
  static constexpr const char* kPrivacy = "https://legal.palvo.app/privacy-policy.html";
  static constexpr const char* kTerms = "https://legal.palvo.app/terms-of-service.html";
};

// The product's public site for the credit link: the language's section
// ("/ar/" for Arabic, else "/en/") with the campaign's tracking query.
std::string palvo_site_href(const std::string& language, const std::string& campaign);

// The year as the copyright line writes it: Cairo's calendar (from the
// native time rules), in Western digits as every figure is in both languages.
std::string copyright_year(const ZoneRules& rules, int64_t now_ms);
// "© 2026 Palvo" by the container's clock, in the person's language (the
// tables' "common.copyright"); without a container or time rules (a test
// that installs none) the line has no year.
QString copyright_line(Container* container);

}  // namespace palvo::app
