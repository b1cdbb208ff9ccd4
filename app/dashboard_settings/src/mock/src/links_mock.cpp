// The public links page of the demo: one page per organisation with its
// module buttons, up to twenty links of its own, taglines, cover and branch
// overrides; the settings read and save, the page's QR code, and the page as
// its customers see it (no sign-in).
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"
#include "palvo/utf8.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace palvo::app::mock {

namespace {

// Parent domain that origin_of puts the shop's slug in front of. The three site constants after it
// serve module_href as fallbacks for an organisation without a slug.
constexpr const char* kPublicDomain = "palvo.app";
constexpr const char* kLinksOrderSite = "https://order.palvo.app";
constexpr const char* kLinksLoyaltySite = "https://rewards.palvo.app";
constexpr const char* kLinksReservationsSite = "https://book.palvo.app";
constexpr const char* kMapsSearch = "https://maps.palvo.app/search";
// This limit and the two below are spelled out again as digits in the error texts of
// validate_items and tagline, so a changed number has to be changed in both places. Titles and
// taglines are measured after trimming.
constexpr int kMaxOwnLinks = 20;
constexpr int kMaxTitle = 60;
constexpr int kMaxTagline = 160;

// A built-in button of the page: kind is the name stored in items and checked by is_module, and
// path is what module_href appends to the shop's own origin, so it has to start with a slash.
struct Module {
  const char* kind;
  const char* path;
};
// The order matters: normalize appends missing modules in this sequence, so a page that was never
// saved shows order, menu, rewards, book. links_modules repeats the same kinds and paths in its
// statuses, and the two lists have to agree.
constexpr std::array<Module, 4> kModules = {{{"order", "/order/"}, {"menu", "/order/menu"},
                                             {"rewards", "/rewards"}, {"book", "/book/"}}};
// Key and label of each accepted social link. socials refuses a key that is not here, and
// public_page walks this table, so the customer sees the links in this order whatever order they
// were saved in.
constexpr std::array<std::pair<const char*, const char*>, 8> kPlatforms = {
    {{"instagram", "Instagram"}, {"facebook", "Facebook"}, {"tiktok", "TikTok"}, {"x", "X"},
     {"youtube", "YouTube"}, {"whatsapp", "WhatsApp"}, {"talabat", "Talabat"}, {"website", "Website"}}};
// Pairs the channel name sent to the customer with the boolean column of delivery_settings that
// switches it on. links_modules reads the columns too, to decide whether a branch takes orders at
// all.
constexpr std::array<std::pair<const char*, const char*>, 4> kLinksChannels = {
    {{"pickup", "pickup_enabled"}, {"delivery", "outside_enabled"}, {"in_mall", "in_mall_enabled"},
     {"umbrella", "umbrella_enabled"}}};

// Because this never returns, callers can test a pointer or an optional, call bad, and dereference
// it on the next line without an else branch.
[[noreturn]] void bad(const std::string& text) { throw MockHttpError(MockResponse::bad_request(text)); }

// The casts to unsigned char are needed because std::isspace is undefined for negative values, and
// the bytes of Arabic text in UTF-8 are negative where char is signed.
std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// Code points, not bytes: the limits are counted as the reader sees them.
size_t code_points(const std::string& s) {
  return utf8::length(s);
}

// Folds a missing member, a non-string value and a blank string into one empty result, so callers
// have a single "not given" case. For example "  Menu " gives "Menu", and "   " gives nothing.
std::optional<std::string> clean(const Json* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  std::string t = trim(v->text());
  if (t.empty()) return std::nullopt;
  return t;
}

// Anything that is not a real boolean yields the fallback, so a visible member holding the text
// "no" still reads as true where the fallback is true.
bool flag(const Json* v, bool fallback) { return v != nullptr && v->is_bool() ? v->as_bool() : fallback; }

bool is_module(const std::string& kind) {
  for (const auto& m : kModules) {
    if (kind == m.kind) return true;
  }
  return false;
}

// An empty optional becomes JSON null. Stored rows keep that null as a member, while answers drop
// it when the result goes through add_present.
Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }

// Leaves out the members whose value is null, as the answers' records do.
void add_present(Json& object, const char* key, const Json& v) {
  if (!v.is_null()) object.add(key, v);
}

std::optional<std::string> origin_of(const Row& org) {
  auto slug = text_of(org, "slug");
  if (!slug) return std::nullopt;
  std::string s = trim(*slug);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.empty()) return std::nullopt;
  return "https://" + s + "." + kPublicDomain;
}

std::string module_href(const std::optional<std::string>& origin, const std::string& org, const std::string& kind) {
  if (origin) {
    for (const auto& m : kModules) {
      if (kind == m.kind) return *origin + m.path;
    }
  }
  if (kind == "order") return std::string(kLinksOrderSite) + "/order/" + org;
  if (kind == "menu") return std::string(kLinksOrderSite) + "/order/" + org + "/menu";
  if (kind == "rewards") return std::string(kLinksLoyaltySite) + "/" + org;
  return std::string(kLinksReservationsSite) + "/" + org;
}

// A branch without an is_active member counts as closed. The pointers lead to the table's own
// rows, so use them within the request and don't keep them.
std::vector<Row*> active_branches(MockDb& db, const std::string& org) {
  QueryOptions q;
  std::vector<Row*> out;
  for (Row* b : db.table("branches").query(q, std::string("name"))) {
    if (text_of(*b, "org_id") == org && flag(b->find("is_active"), false)) out.push_back(b);
  }
  return out;
}

// Only the organisation-wide row counts here: a loyalty row that names a branch is passed over,
// even if it belongs to the same organisation.
const Row* org_loyalty(MockDb& db, const std::string& org) {
  return db.table("loyalty_settings").first_where([&](const Row& r) {
    return text_of(r, "org_id") == org && is_none(r.find("branch_id"));
  });
}

// A disabled programme reports no mode even if its row still holds one, which keeps loyalty_mode
// out of the answers.
std::optional<std::string> loyalty_mode(MockDb& db, const std::string& org) {
  const Row* row = org_loyalty(db, org);
  if (row == nullptr || !flag(row->find("enabled"), false)) return std::nullopt;
  return text_of(*row, "mode");
}

// Brings a list to the form the readers rely on: each module present exactly once. Own links pass
// through unchanged, modules are cut down to kind and visible, the first of two equal modules
// wins, and missing ones are appended as visible. So book, custom, book becomes book, custom,
// order, menu, rewards.
Json normalize(const Json& items) {
  Json out = Json::array();
  std::vector<std::string> seen;
  if (items.is_array()) {
    for (const Json& item : items.items()) {
      const std::string kind = text_of(item, "kind").value_or("");
      // Own links share one kind, so they have to leave the loop before the duplicate check, or
      // only the first would survive.
      if (kind == "custom") {
        out.push(item);
        continue;
      }
      if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
      seen.push_back(kind);
      Json m = Json::object();
      m.add("kind", kind);
      m.add("visible", flag(item.find("visible"), true));
      out.push(std::move(m));
    }
  }
  for (const auto& m : kModules) {
    if (std::find(seen.begin(), seen.end(), m.kind) != seen.end()) continue;
    Json e = Json::object();
    e.add("kind", m.kind);
    e.add("visible", true);
    out.push(std::move(e));
  }
  return out;
}

// Every access to the table goes through here, so the demo page is in place whichever caller comes
// first. A page's row id is the organisation's id, which is what limits each organisation to one
// page.
MockTable& pages(MockDb& db) {
  seed_table_if_absent(db, "links_pages", [] {
    const auto& branches = SeedIds::cafe_branches();
    Json items = Json::array();
    auto module = [](const char* kind) {
      Json m = Json::object();
      m.add("kind", kind);
      m.add("visible", true);
      return m;
    };
    items.push(module("order"));
    items.push(module("menu"));
    Json own = Json::object();
    own.add("kind", "custom");
    own.add("visible", true);
    own.add("id", SetupSeed::links_catering_id());
    own.add("title_en", "Catering and events");
    own.add("title_ar", "الضيافة والمناسبات");
    own.add("url", "https://bean-and-co.example/catering");
    items.push(std::move(own));
    items.push(module("rewards"));
    items.push(module("book"));
    Row row = Json::object();
    row.add("id", SeedIds::cafe_org());
    row.add("items", items);
    row.add("tagline_en", "Specialty coffee and fresh bakes, roasted in Cairo.");
    row.add("tagline_ar", "قهوة مختصة ومخبوزات طازجة، محمصة في القاهرة.");
    row.add("show_cover", true);
    row.add("show_branches", true);
    Json overrides = Json::object();
    // Only the fourth branch gets an override, and the size check keeps the index valid if the
    // seed list is shorter.
    if (branches.size() > 3) {
      Json entry = Json::object();
      entry.add("hidden", false);
      entry.add("maps_url", "https://maps.palvo.app/s/zamalek");
      overrides.add(branches[3], entry);
    }
    row.add("branches", overrides);
    return std::vector<Row>{row};
  });
  return db.table("links_pages");
}

// Returns a page that is ready to read: defaults when the organisation never saved one, otherwise
// the saved row with its items filtered and normalised. Either way items is present as an array,
// and view and public_page dereference it without a check.
Row stored(MockDb& db, const std::string& org) {
  const Row* row = pages(db).find(org);
  Row page = Json::object();
  if (row == nullptr) {
    page.add("id", org);
    page.add("items", normalize(Json::array()));
    page.add("tagline_en", Json());
    page.add("tagline_ar", Json());
    page.add("show_cover", true);
    page.add("show_branches", true);
    page.add("branches", Json::object());
    return page;
  }
  page = *row;
  Json kept = Json::array();
  if (const Json* items = row->find("items"); items != nullptr && items->is_array()) {
    for (const Json& item : items->items()) {
      if (text_of(item, "kind") == "custom") {
        const Json* url = item.find("url");
        // A missing or null url becomes an empty text, which brand_safe_link refuses, so a custom
        // link without an address is left out as well.
        const std::string text = url == nullptr || url->is_null() ? "" : url->is_string() ? url->text() : text_form(*url);
        if (!SetupSeed::brand_safe_link(text)) continue;
      }
      kept.push(item);
    }
  }
  set_member(page, "items", normalize(kept));
  return page;
}

// Null means the branch has no override, which readers take as visible and without a Maps link of
// its own.
const Json* override_of(const Row& page, const std::string& branch) {
  const Json* map = page.find("branches");
  return map != nullptr && map->is_object() ? map->find(branch) : nullptr;
}

Row& org_row(MockRequest& r, const std::string& id) {
  Row* row = r.db->table("orgs").find(id);
  if (row == nullptr) throw MockHttpError(MockResponse::not_found("Organization not found"));
  return *row;
}

// The settings page's answer, returned by both the read and the save so that the two have the same
// shape. Unlike public_page it keeps hidden branches, hidden items and unavailable modules, since
// the owner has to be able to switch them back on.
Json view(MockDb& db, const std::string& id) {
  const Row* org = db.table("orgs").find(id);
  if (org == nullptr) throw MockHttpError(MockResponse::not_found("Organization not found"));
  const Row page = stored(db, id);
  Json out = Json::object();
  Json branches = Json::array();
  for (Row* b : active_branches(db, id)) {
    const std::string bid = text_of(*b, "id").value_or("");
    const Json* entry = override_of(page, bid);
    Json one = Json::object();
    add_present(one, "address", b->find("address") ? *b->find("address") : Json());
    one.add("id", bid);
    add_present(one, "maps_url", entry && entry->find("maps_url") ? *entry->find("maps_url") : Json());
    one.add("name", text_of(*b, "name").value_or(""));
    add_present(one, "phone", b->find("phone") ? *b->find("phone") : Json());
    // The page stores hidden while the settings screen speaks of visible, so the value is inverted
    // here and again on save. A branch without an override comes out as visible.
    one.add("visible", !(entry != nullptr && flag(entry->find("hidden"), false)));
    branches.push(std::move(one));
  }
  out.add("branches", branches);
  add_present(out, "card_image_url", org->find("brand_card_image") ? *org->find("brand_card_image") : Json());
  out.add("custom_branding", flag(org->find("custom_branding"), false));
  out.add("items", *page.find("items"));
  add_present(out, "loyalty_mode", opt(loyalty_mode(db, id)));
  Json modules = Json::array();
  for (const auto& m : SetupSeed::links_modules(db, id)) modules.push(m);
  out.add("modules", modules);
  if (auto origin = origin_of(*org)) out.add("public_url", *origin + "/");
  out.add("show_branches", flag(page.find("show_branches"), true));
  out.add("show_cover", flag(page.find("show_cover"), true));
  const Json* socials = org->find("social_links");
  out.add("social_links", socials != nullptr && socials->is_object() ? *socials : Json::object());
  add_present(out, "tagline_ar", page.find("tagline_ar") ? *page.find("tagline_ar") : Json());
  add_present(out, "tagline_en", page.find("tagline_en") ? *page.find("tagline_en") : Json());
  return out;
}

// Checks the submitted list and rebuilds each entry from known members only, so extra members
// never reach the table. Unlike normalize, which silently drops a repeated module, this refuses
// it. The first problem ends the request.
Json validate_items(MockDb& db, const Json* value) {
  if (value == nullptr || !value->is_array()) bad("Json deserialize error: missing field `items`");
  Json kept = Json::array();
  std::vector<std::string> modules, ids;
  int own = 0;
  for (const Json& entry : value->items()) {
    const Json* kind_v = entry.find("kind");
    const std::string kind = kind_v != nullptr && kind_v->is_string() ? kind_v->text() : "";
    if (kind != "custom" && !is_module(kind)) {
      bad("Json deserialize error: unknown variant `" + (kind_v ? text_form(*kind_v) : std::string("null")) + "`");
    }
    const bool visible = flag(entry.find("visible"), true);
    if (kind != "custom") {
      if (std::find(modules.begin(), modules.end(), kind) != modules.end()) bad("\"" + kind + "\" is in the list twice");
      modules.push_back(kind);
      Json m = Json::object();
      m.add("kind", kind);
      m.add("visible", visible);
      kept.push(std::move(m));
      continue;
    }
    // Hidden links count too. The counter goes up before the comparison, so the twentieth link
    // passes and the twenty-first is refused.
    if (++own > kMaxOwnLinks) bad("A links page can hold at most 20 of your own links");
    const auto title_en = clean(entry.find("title_en"));
    if (!title_en) bad("Every link needs a title");
    const auto title_ar = clean(entry.find("title_ar"));
    // The Arabic title is optional but has the same limit. Sixty Arabic letters take 120 bytes in
    // UTF-8 and still pass, because code points are counted.
    if (code_points(*title_en) > kMaxTitle || (title_ar && code_points(*title_ar) > kMaxTitle)) {
      bad("A link title can be at most 60 characters");
    }
    const std::string url = clean(entry.find("url")).value_or("");
    if (!SetupSeed::brand_safe_link(url)) bad("\"" + *title_en + "\" has to link to a full https:// address");
    const Json* id_v = entry.find("id");
    // A new link arrives without an id and gets one here; a link that sends its id keeps it across
    // saves. Both kinds go through the duplicate check that follows.
    const std::string id = is_none(id_v) ? db.new_id("links_items") : (id_v->is_string() ? id_v->text() : text_form(*id_v));
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) bad("Two links share one id");
    ids.push_back(id);
    Json c = Json::object();
    c.add("kind", "custom");
    c.add("visible", visible);
    c.add("id", id);
    c.add("title_en", *title_en);
    c.add("title_ar", opt(title_ar));
    c.add("url", url);
    kept.push(std::move(c));
  }
  // Modules the request left out come back as visible at the end of the list. To hide a module,
  // the client has to send it with visible set to false.
  return normalize(kept);
}

Json tagline(const Json* value) {
  auto t = clean(value);
  if (t && code_points(*t) > kMaxTagline) bad("A tagline can be at most 160 characters");
  return opt(t);
}

// The key is checked before the value, so an unknown platform is refused even with a blank link.
// For a known platform, a blank or non-string value just leaves it out, which is how a saved link
// is removed.
Json socials(const Json& value) {
  if (!value.is_object()) bad("Social links should be a set of named links");
  Json out = Json::object();
  for (const auto& [key, v] : value.members()) {
    bool known = false;
    for (const auto& p : kPlatforms) known = known || key == p.first;
    if (!known) bad("\"" + key + "\" is not somewhere we can link to");
    const std::string text = v.is_string() ? trim(v.text()) : "";
    if (text.empty()) continue;
    if (!SetupSeed::brand_safe_link(text)) bad("The " + key + " link has to be a full https:// address");
    out.add(key, text);
  }
  return out;
}

std::string number_text(const Json& v) { return v.is_number() ? v.text() : text_form(v); }

// Picks the most specific source first: the override's Maps link, then coordinates, then the
// address as a search. Latitude 30.06 and longitude 31.22 give "?api=1&query=30.06,31.22". A lone
// coordinate is ignored, and with no source at all there is no link.
std::optional<std::string> directions(const Row& branch, const Json* maps) {
  if (maps != nullptr && maps->is_string() && SetupSeed::brand_safe_link(maps->text())) return maps->text();
  const Json* lat = branch.find("latitude");
  const Json* lng = branch.find("longitude");
  if (!is_none(lat) && !is_none(lng)) {
    return std::string(kMapsSearch) + "?api=1&query=" + number_text(*lat) + "," + number_text(*lng);
  }
  if (auto address = clean(branch.find("address"))) {
    // Spaces are left out of the percent-encoding so they can become plus signs, giving
    // "12+Nile+St". A plus in the address itself is already "%2B" by then, so the two can't be
    // confused.
    QByteArray q = QUrl::toPercentEncoding(QString::fromStdString(*address), " ");
    q.replace(' ', '+');
    return std::string(kMapsSearch) + "?api=1&query=" + q.toStdString();
  }
  return std::nullopt;
}

// Builds the customer's view from the same stored page as view, but leaves out whatever is hidden
// or not available, and adds finished hrefs, directions and brand colours.
Json public_page(MockDb& db, const Row& org) {
  const std::string id = text_of(org, "id").value_or("");
  const Row page = stored(db, id);
  const auto origin = origin_of(org);
  const auto modules = SetupSeed::links_modules(db, id);
  const auto branches = active_branches(db, id);
  // A channel is listed once if at least one active branch has it on: pickup at one branch and
  // delivery at another give both, in the order of kLinksChannels.
  std::vector<std::string> channels;
  for (const auto& [channel, key] : kLinksChannels) {
    bool on = false;
    for (Row* b : branches) {
      const std::string bid = text_of(*b, "id").value_or("");
      for (Row* s : db.table("delivery_settings").where([&](const Row& r) { return text_of(r, "branch_id") == bid; })) {
        on = on || flag(s->find(key), false);
      }
    }
    if (on) channels.push_back(channel);
  }
  Json items = Json::array();
  bool rewards = false;
  for (const Json& item : page.find("items")->items()) {
    if (!flag(item.find("visible"), true)) continue;
    const std::string kind = text_of(item, "kind").value_or("");
    Json out = Json::object();
    if (kind == "custom") {
      // Own links carry empty branch_names and channels so that every item has these members; path
      // is added for modules alone.
      out.add("branch_names", Json::array());
      out.add("channels", Json::array());
      out.add("href", item.find("url") ? *item.find("url") : Json(""));
      out.add("kind", kind);
      add_present(out, "title_ar", item.find("title_ar") ? *item.find("title_ar") : Json());
      add_present(out, "title_en", item.find("title_en") ? *item.find("title_en") : Json());
      items.push(std::move(out));
      continue;
    }
    const Json* status = nullptr;
    for (const Json& m : modules) {
      if (text_of(m, "kind") == kind) status = &m;
    }
    // The owner's visible switch isn't enough: a module also has to be available according to
    // links_modules. The book button, for instance, stays away until an active branch has booking
    // enabled.
    if (status == nullptr || !flag(status->find("available"), false)) continue;
    // Set only once the rewards button has passed both checks, so loyalty_mode is never sent for a
    // button the customer doesn't see.
    rewards = rewards || kind == "rewards";
    out.add("branch_names", *status->find("branch_names"));
    Json ch = Json::array();
    if (kind == "order") {
      for (const auto& c : channels) ch.push(c);
    }
    out.add("channels", ch);
    out.add("href", module_href(origin, id, kind));
    out.add("kind", kind);
    out.add("path", *status->find("path"));
    items.push(std::move(out));
  }
  Json result = Json::object();
  Json listed = Json::array();
  if (flag(page.find("show_branches"), true)) {
    for (Row* b : branches) {
      const std::string bid = text_of(*b, "id").value_or("");
      const Json* entry = override_of(page, bid);
      if (entry != nullptr && flag(entry->find("hidden"), false)) continue;
      Json one = Json::object();
      add_present(one, "address", opt(clean(b->find("address"))));
      add_present(one, "directions_url", opt(directions(*b, entry ? entry->find("maps_url") : nullptr)));
      one.add("id", bid);
      one.add("name", text_of(*b, "name").value_or(""));
      add_present(one, "phone", opt(clean(b->find("phone"))));
      listed.push(std::move(one));
    }
  }
  result.add("branches", listed);
  Json brand = Json::object();
  // A colour that is missing, blank or not a string falls back to the given default, so the page
  // always receives all three colours.
  auto colour = [&](const char* key, const char* fallback) {
    auto v = clean(org.find(key));
    return v.value_or(fallback);
  };
  brand.add("accent_color", colour("brand_accent", "#0F766E"));
  brand.add("background_color", colour("brand_background", "#FFFFFF"));
  add_present(brand, "card_image_url", org.find("brand_card_image") ? *org.find("brand_card_image") : Json());
  brand.add("custom_branding", flag(org.find("custom_branding"), false));
  brand.add("foreground_color", colour("brand_foreground", "#0F172A"));
  brand.add("logo_is_mark", flag(org.find("brand_logo_is_mark"), false));
  add_present(brand, "logo_url", org.find("logo_url") ? *org.find("logo_url") : Json());
  brand.add("name", text_of(org, "name").value_or(""));
  brand.add("org_id", id);
  add_present(brand, "slug", org.find("slug") ? *org.find("slug") : Json());
  result.add("brand", brand);
  // The cover is the brand card image again under another name. Turning show_cover off removes
  // only this member; card_image_url stays in the brand block.
  if (flag(page.find("show_cover"), true)) {
    add_present(result, "cover_image_url", org.find("brand_card_image") ? *org.find("brand_card_image") : Json());
  }
  result.add("items", items);
  if (rewards) add_present(result, "loyalty_mode", opt(loyalty_mode(db, id)));
  Json list = Json::array();
  const Json* links = org.find("social_links");
  for (const auto& [key, label] : kPlatforms) {
    const Json* v = links != nullptr && links->is_object() ? links->find(key) : nullptr;
    if (v == nullptr || !v->is_string() || trim(v->text()).empty()) continue;
    Json s = Json::object();
    s.add("key", key);
    s.add("label", label);
    s.add("url", v->text());
    list.push(std::move(s));
  }
  result.add("socials", list);
  add_present(result, "tagline_ar", page.find("tagline_ar") ? *page.find("tagline_ar") : Json());
  add_present(result, "tagline_en", page.find("tagline_en") ? *page.find("tagline_en") : Json());
  return result;
}

}  // namespace

namespace SetupSeed {

std::string links_catering_id() { return mock_uuid("bean-and-co:links:catering"); }

// The prefix alone is eight characters long, so the size check demands at least one more. The
// comparison is case-sensitive and whitespace anywhere is refused, so callers trim first. Saving
// and reading both use this rule; tightening it also makes stored links disappear from the page.
bool brand_safe_link(const std::string& text) {
  if (text.rfind("https://", 0) != 0 || text.size() <= 8) return false;
  for (unsigned char c : text) {
    if (std::isspace(c)) return false;
  }
  return true;
}

// Reports for each module whether it can be used and at which active branches. With branches A and
// B and pickup on only at A, order lists A while menu lists both, since a menu needs no more than
// an active branch. Rewards is decided for the whole organisation and so names no branches.
std::vector<Json> links_modules(MockDb& db, const std::string& org) {
  std::vector<std::string> order, booking, all;
  for (Row* b : active_branches(db, org)) {
    const std::string bid = text_of(*b, "id").value_or("");
    const std::string name = text_of(*b, "name").value_or("");
    all.push_back(name);
    if (const Row* d = db.table("delivery_settings").first_where([&](const Row& r) { return text_of(r, "branch_id") == bid; })) {
      bool any = false;
      for (const auto& c : kLinksChannels) any = any || flag(d->find(c.second), false);
      if (any) order.push_back(name);
    }
    if (const Row* s = db.table("booking_settings").first_where([&](const Row& r) { return text_of(r, "branch_id") == bid; })) {
      if (flag(s->find("enabled"), false)) booking.push_back(name);
    }
  }
  const Row* loyalty = org_loyalty(db, org);
  auto status = [](const char* kind, bool available, const std::vector<std::string>& names, const char* path) {
    Json s = Json::object();
    s.add("available", available);
    Json list = Json::array();
    for (const auto& n : names) list.push(n);
    s.add("branch_names", list);
    s.add("kind", kind);
    s.add("path", path);
    return s;
  };
  return {status("order", !order.empty(), order, "/order/"), status("menu", !all.empty(), all, "/order/menu"),
          status("rewards", loyalty != nullptr && flag(loyalty->find("enabled"), false), {}, "/rewards"),
          status("book", !booking.empty(), booking, "/book/")};
}

}  // namespace SetupSeed

void register_links_mocks(MockServer& server, MockDb& db) {
  // Seeds the demo page at registration, before any request comes in.
  pages(db);
  on_if_absent(server, "GET", "/orgs/{id}/links-page", [](MockRequest& r) {
    const std::string id = r.param("id");
    r.require_same_org(id);
    r.require_cap("org.settings.read");
    return MockResponse::ok(view(*r.db, id));
  });
  on_if_absent(server, "PUT", "/orgs/{id}/links-page", [](MockRequest& r) {
    const std::string id = r.param("id");
    r.require_same_org(id);
    r.require_cap("org.settings.edit");
    org_row(r, id);
    Json body = r.json();
    // A body that isn't an object is treated as empty, so it fails in validate_items with the
    // missing items error.
    if (!body.is_object()) body = Json::object();
    // Everything that can be refused is checked before the row is written, so a rejected save
    // leaves both the page and the social links as they were.
    const Json items = validate_items(*r.db, body.find("items"));
    const Json tagline_en = tagline(body.find("tagline_en"));
    const Json tagline_ar = tagline(body.find("tagline_ar"));
    // Inactive branches are accepted here as well, although view and public_page list only active
    // ones, so an override can be kept for a branch that is closed at the moment.
    std::vector<std::string> known;
    for (Row* b : r.db->table("branches").where([&](const Row& row) { return text_of(row, "org_id") == id; })) {
      known.push_back(text_of(*b, "id").value_or(""));
    }
    Json overrides = Json::object();
    if (const Json* list = body.find("branches"); list != nullptr && list->is_array()) {
      for (const Json& entry : list->items()) {
        const std::string bid = text_of(entry, "branch_id").value_or("");
        if (std::find(known.begin(), known.end(), bid) == known.end()) bad("That branch is not one of this shop's");
        const auto maps = clean(entry.find("maps_url"));
        if (maps && !SetupSeed::brand_safe_link(*maps)) bad("A Maps link has to be a full https:// address");
        const bool visible = flag(entry.find("visible"), true);
        Json kept = Json::object();
        // Drops an earlier entry for the same branch, so the last one in the request wins. This
        // has to come before the check below: a later entry with only default values then clears
        // the earlier one.
        for (auto& [k, v] : overrides.members()) {
          if (k != bid) kept.add(k, v);
        }
        overrides = std::move(kept);
        // Visible without a Maps link is the default state, and readers assume it when there is no
        // override, so nothing is stored.
        if (visible && !maps) continue;
        Json o = Json::object();
        o.add("hidden", !visible);
        o.add("maps_url", opt(maps));
        overrides.add(bid, o);
      }
    }
    // Left empty when the member is missing or null, and then the saved social links stay
    // untouched. An empty object is a value and clears them all.
    std::optional<Json> social;
    if (const Json* s = body.find("social_links"); s != nullptr && !s->is_null()) social = socials(*s);
    Row row = Json::object();
    row.add("id", id);
    row.add("items", items);
    row.add("tagline_en", tagline_en);
    row.add("tagline_ar", tagline_ar);
    row.add("show_cover", flag(body.find("show_cover"), true));
    row.add("show_branches", flag(body.find("show_branches"), true));
    row.add("branches", overrides);
    // The new row is built from the request alone, so a tagline or override that wasn't sent is
    // gone after the save, and a missing show_cover or show_branches goes back to true.
    pages(*r.db).put(row);
    // Social links live on the organisation's row, not on the page, so they need this second
    // write. It comes before view, which reads them back for the answer.
    if (social) set_member(org_row(r, id), "social_links", *social);
    return MockResponse::ok(view(*r.db, id));
  });
  on_if_absent(server, "GET", "/orgs/{id}/links-qr", [](MockRequest& r) {
    const std::string id = r.param("id");
    r.require_same_org(id);
    r.require_cap("org.settings.read");
    const auto origin = origin_of(org_row(r, id));
    // The code encodes the shop's own address, and without a slug there is none, so this answers
    // with a conflict. The shared sites used by module_href are no substitute here.
    if (!origin) throw MockHttpError(MockResponse::conflict("The shop needs a web address before its page has a code"));
    return MockResponse::ok(mock_qr_response("org_links:" + id, "org_links", *origin + "/").to_json());
  });
  on_if_absent(server, "GET", "/public/orgs/links", [](MockRequest& r) {
    const auto org_id = r.q("org_id");
    const auto slug = r.q("slug");
    // Either parameter is enough. With neither, no row matches and the answer is not found, the
    // same as for an inactive shop, so a visitor can't tell the two apart.
    const Row* org = r.db->table("orgs").first_where([&](const Row& o) {
      if (!flag(o.find("is_active"), false)) return false;
      return (org_id && text_of(o, "id") == *org_id) || (slug && text_of(o, "slug") == *slug);
    });
    if (org == nullptr) throw MockHttpError(MockResponse::not_found("No shop at that address"));
    return MockResponse::ok(public_page(*r.db, *org));
  });
  // The page the business shows its customers: read without a sign-in.
  server.open_to_anyone("GET", "/public/orgs/links");
}

}  // namespace palvo::app::mock
