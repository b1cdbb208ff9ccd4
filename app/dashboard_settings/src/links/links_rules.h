#pragma once
// The rules of the public links page editor: which drafts may be saved, the
// body a save sends, the editor's row texts, new own links, the length limit
// of its inputs, and the colours that keep the public page readable.

#include "palvo/api/orgs_api.h"

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::settings {

inline constexpr int kLinkTitleMax = 60;
inline constexpr int kLinksTaglineMax = 160;

// One branch of the page as the editor holds it (the phone is not edited).
struct LinksBranchDraft {
  std::string id, name;
  std::optional<std::string> address;
  bool visible = true;
  std::string maps_url;
  static LinksBranchDraft of(const api::LinksPageBranch& b);
};

// Blank is fine; anything else has to be an https address.
bool link_url_invalid(std::string_view text);
bool links_maps_problem(const std::vector<LinksBranchDraft>& drafts);
// An own link with a blank English title, a title over the limit or no https address.
bool links_custom_problem(const std::vector<api::LinksPageItem>& items);

api::LinksPageInput links_save_body(const std::vector<LinksBranchDraft>& branches,
                                    const std::vector<api::LinksPageItem>& items, const Json& stored_social,
                                    bool show_branches, bool show_cover,
                                    const std::vector<std::pair<std::string, std::string>>& social,
                                    const std::string& tagline_ar, const std::string& tagline_en);

// What an input keeps of an edit under a limit counted in UTF-16 code units
// (a deletion is always taken; a surrogate pair is never split).
QString code_unit_limit(const QString& old_value, const QString& new_value, int limit);

// A version 4 identifier from the system's secure random source.
std::string uuid_v4();
api::LinksPageItem new_custom_link();

// The host of an address without "www." (with a port that is not the scheme's
// default); the text itself when it is no address.
std::string links_host_of(std::string_view address);

// The colour itself when it reads on the background (contrast 4.5), else the
// first step of it towards black or white that does.
std::string links_readable_on(std::string_view colour, std::string_view background);

}  // namespace palvo::app::settings
