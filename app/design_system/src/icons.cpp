/*
 * Maps icon names to something drawable: a design-system glyph or a code point of the icon font.
 * The literal lists are the source data, and tables() turns them once, on first use, into hash
 * maps that the lookup functions share. resolveIcon() ties the lookups together in a fixed order:
 * alias first, then the right-to-left name swap, then the font. An alias therefore hides a font
 * entry of the same name, as with "bell", which is in both lists. Lookups are exact and
 * case-sensitive, and an unknown name gives an empty optional or a default resolution, not an
 * error.
 */
#include "palvo/app/design/icons.h"

#include <initializer_list>
#include <set>
#include <string>
#include <unordered_map>

namespace palvo::design {

namespace {

using G = PalvoGlyph;

// One row of the alias list: names that all show the same glyph. A name belongs in one row only,
// since the map built from these rows keeps the first entry and silently ignores later ones. Names
// that look different in the font may share a row here: "bell" and "bell.fill" both give G::bell,
// though the font list has a separate code point for each.
struct AliasGroup {
  G glyph;
  std::initializer_list<const char*> names;
};

// The glyph alias table, grouped by the glyph the names show.
const std::initializer_list<AliasGroup> kAliases = {
    {G::bell, {"bell", "bell.fill"}},
    {G::edit, {"pencil"}},
    {G::alertCircle, {"exclamationmark.circle", "exclamationmark.bubble"}},
    {G::alertTriangle, {"exclamationmark.triangle", "exclamationmark.triangle.fill"}},
    {G::close, {"xmark"}},
    {G::chevronForward, {"arrow.right.circle", "chevron.forward"}},
    {G::lock, {"lock.open", "lock", "lock.circle"}},
    {G::user, {"person.crop.circle.badge.clock", "person", "person.fill"}},
    {G::xCircle, {"xmark.circle", "xmark.circle.fill"}},
    {G::check, {"checkmark"}},
    {G::checkCircle, {"checkmark.circle", "checkmark.circle.fill", "checkmark.seal"}},
    {G::chevronBack, {"chevron.backward"}},
    {G::chevronDown, {"chevron.down"}},
    {G::chevronUp, {"chevron.up"}},
    {G::arrowUp, {"arrow.up"}},
    {G::arrowDown, {"arrow.down"}},
    {G::arrowDownStart, {"arrow.down.left"}},
    {G::arrowUpEnd, {"arrow.up.right"}},
    {G::refresh, {"arrow.triangle.2.circlepath", "arrow.clockwise"}},
    {G::undo, {"arrow.uturn.backward"}},
    {G::users, {"person.2"}},
    {G::note, {"text.bubble"}},
    {G::phone, {"phone.fill"}},
    {G::search, {"magnifyingglass"}},
    {G::scan, {"qrcode", "qr"}},
    {G::backspace, {"delete.left"}},
    {G::menu, {"line.3.horizontal"}},
    {G::settings, {"slider.horizontal.3", "gearshape"}},
    {G::bag, {"cart", "bag.fill"}},
    {G::card, {"creditcard"}},
    {G::wallet, {"wallet"}},
    {G::banknote, {"banknote"}},
    {G::receipt, {"receipt"}},
    {G::grid, {"square.grid.2x2.fill", "square.grid.2x2"}},
    {G::clock, {"clock", "clock.badge.checkmark", "clock.badge.exclamationmark"}},
    {G::calendar, {"calendar", "calendar.days"}},
    {G::printer, {"printer"}},
    {G::trash, {"trash", "trash.fill"}},
    {G::inbox, {"tray.full", "tray"}},
    {G::signOut, {"rectangle.portrait.and.arrow.right"}},
    {G::plus, {"plus"}},
    {G::minus, {"minus"}},
    {G::list, {"list.bullet.rectangle", "list.bullet"}},
    {G::sparkle, {"sparkles"}},
    {G::wifi, {"wifi"}},
    {G::wifiOff, {"wifi.slash"}},
    {G::bike, {"bicycle"}},
    {G::tag, {"tag", "tag.fill"}},
    {G::more, {"ellipsis.circle", "ellipsis"}},
    {G::star, {"star"}},
    {G::ring, {"circle"}},
    {G::radio, {"largecircle.fill.circle"}},
    {G::flame, {"flame"}},
    {G::table, {"table"}},
    {G::globe, {"globe"}},
    {G::camera, {"camera"}},
    {G::percent, {"percent"}},
    {G::bookmark, {"bookmark"}},
    {G::square, {"square"}},
    {G::squareCheck, {"checkmark.square.fill"}},
};

// Left and right partners, written once per pair and entered in both directions by tables().
// Through resolveIcon() the swap matters only for the names that are not aliases: "chevron.right",
// "chevron.left" and "arrow.left.circle". The other three return as glyphs before the swap is
// reached. A swapped name is looked up in kFont and nowhere else, so a new pair needs both its
// names there. Hyphenated names such as "chevron-left" have no partner and resolve the same in
// both directions.
const std::initializer_list<std::pair<const char*, const char*>> kMirror = {
    {"chevron.right", "chevron.left"},
    {"chevron.forward", "chevron.backward"},
    {"arrow.right.circle", "arrow.left.circle"},
};

// One row of the font list. A name may stand here and among the aliases too, since the two lists
// become separate maps: resolveIcon() then picks the alias, while fontCodepoint() still finds the
// font entry. For example "checkmark" resolves to G::check, but "check" is listed only here and
// resolves to 0xE06C.
struct FontGroup {
  // A full code point, not a UTF-16 unit, as QString::fromUcs4() expects when paintIcon() draws
  // it.
  char32_t codepoint;
  std::initializer_list<const char*> names;
};

// The icon-font table: names that show one glyph of the bundled line-icon
// font, by its code point. The comment names the font's own glyph.
const std::initializer_list<FontGroup> kFont = {
    {0xE059, {"bell"}},  // bell
    {0xE1F9, {"pencil"}},  // pencil
    {0xE224, {"bell.fill"}},  // bell-ring
    {0xE077, {"exclamationmark.circle", "alert-circle", "circle-alert"}},  // circle-alert
    {0xE193, {"exclamationmark.triangle", "exclamationmark.triangle.fill", "alert-triangle", "triangle-alert"}},  // triangle-alert
    {0xE56A, {"exclamationmark.bubble"}},  // message-circle-warning
    {0xE1B2, {"xmark", "x"}},  // x
    {0xE084, {"xmark.circle", "xmark.circle.fill", "x-circle"}},  // x-circle
    {0xE06C, {"checkmark", "check"}},  // check
    {0xE226, {"checkmark.circle", "check-circle-2", "circle-check"}},  // circle-check
    {0xE07C, {"checkmark.circle.fill"}},  // circle-check-big
    {0xE241, {"checkmark.seal", "badge-check"}},  // badge-check
    {0xE66E, {"checkmark.icloud"}},  // cloud-check
    {0xE06E, {"chevron.backward", "chevron.left", "chevron-left"}},  // chevron-left
    {0xE06F, {"chevron.forward", "chevron.right", "chevron-right"}},  // chevron-right
    {0xE06D, {"chevron.down", "arrow.down", "chevron-down"}},  // chevron-down
    {0xE070, {"chevron.up", "arrow.up", "chevron-up"}},  // chevron-up
    {0xE37D, {"arrow.up.arrow.down"}},  // arrow-up-down
    {0xE043, {"arrow.down.left", "arrow-down-left"}},  // arrow-down-left
    {0xE04D, {"arrow.up.right", "arrow-up-right"}},  // arrow-up-right
    {0xE07B, {"arrow.up.circle", "arrow-up-circle"}},  // arrow-up-circle
    {0xE078, {"arrow.down.circle", "arrow-down-circle"}},  // arrow-down-circle
    {0xE07A, {"arrow.right.circle"}},  // circle-arrow-right
    {0xE079, {"arrow.left.circle"}},  // circle-arrow-left
    {0xE145, {"arrow.triangle.2.circlepath", "refresh-cw"}},  // refresh-cw
    {0xE149, {"arrow.clockwise", "rotate.right", "rotate-cw"}},  // rotate-cw
    {0xE091, {"icloud.and.arrow.up"}},  // cloud-upload
    {0xE19F, {"person", "person.fill", "user"}},  // user
    {0xE881, {"person.crop.circle.badge.clock"}},  // user-round-clock
    {0xE117, {"text.bubble", "message-square"}},  // message-square
    {0xE10F, {"envelope"}},  // mail
    {0xE133, {"phone.fill", "phone"}},  // phone
    {0xE111, {"mappin.and.ellipse", "map-pin"}},  // map-pin
    {0xE151, {"magnifyingglass", "search"}},  // search
    {0xE1DF, {"qrcode", "qr", "qr-code"}},  // qr-code
    {0xE10B, {"lock", "lock.circle"}},  // lock
    {0xE10C, {"lock.open", "lock-open"}},  // lock-open
    {0xE0AE, {"delete.left"}},  // delete
    {0xE115, {"line.3.horizontal"}},  // menu
    {0xE460, {"line.3.horizontal.decrease.circle", "list-filter"}},  // list-filter
    {0xE29A, {"slider.horizontal.3", "sliders-horizontal"}},  // sliders-horizontal
    {0xE15C, {"cart", "shopping-cart"}},  // shopping-cart
    {0xE15B, {"bag.fill", "shopping-bag"}},  // shopping-bag
    {0xE0AA, {"creditcard", "credit-card"}},  // credit-card
    {0xE204, {"wallet"}},  // wallet
    {0xE052, {"banknote"}},  // banknote
    {0xE3D3, {"receipt"}},  // receipt
    {0xE0E1, {"gift"}},  // gift
    {0xE129, {"shippingbox", "package"}},  // package
    {0xE290, {"building.2", "building-2"}},  // building-2
    {0xE23A, {"bank", "building.columns", "landmark"}},  // landmark
    {0xE3E4, {"storefront", "store"}},  // store
    {0xE154, {"gearshape", "settings"}},  // settings
    {0xE529, {"layers", "square.stack.3d.up.fill", "layers-3"}},  // layers-3
    {0xE4FF, {"square.grid.2x2.fill", "square.grid.2x2"}},  // grid-2x2
    {0xE087, {"clock", "clock.badge.checkmark", "clock.badge.exclamationmark"}},  // clock
    {0xE1F5, {"clock.arrow.circlepath", "history"}},  // history
    {0xE063, {"calendar"}},  // calendar
    {0xE2B9, {"calendar.days", "calendar-days"}},  // calendar-days
    {0xE1E0, {"timer"}},  // timer
    {0xE296, {"hourglass"}},  // hourglass
    {0xE0F5, {"house", "home"}},  // home
    {0xE178, {"sun.max", "sun"}},  // sun
    {0xE1A4, {"person.2", "users"}},  // users
    {0xE062, {"briefcase"}},  // briefcase
    {0xE199, {"umbrella"}},  // umbrella
    {0xE0CC, {"note.text", "doc.text", "file-text"}},  // file-text
    {0xE141, {"printer"}},  // printer
    {0xE18E, {"trash", "trash.fill", "trash-2"}},  // trash-2
    {0xE0F7, {"tray.full", "tray", "inbox"}},  // inbox
    {0xE0B2, {"tray.and.arrow.down", "download"}},  // download
    {0xE10E, {"rectangle.portrait.and.arrow.right", "log-out"}},  // log-out
    {0xE13D, {"plus"}},  // plus
    {0xE11C, {"minus"}},  // minus
    {0xE30C, {"plus.forwardslash.minus"}},  // diff
    {0xE106, {"list.bullet.rectangle", "list.bullet"}},  // list
    {0xE1D7, {"hand.raised"}},  // hand
    {0xE412, {"sparkles"}},  // sparkles
    {0xE0F2, {"heart.circle"}},  // heart
    {0xE1AE, {"wifi"}},  // wifi
    {0xE1AF, {"wifi.slash"}},  // wifi-off
    {0xE05C, {"bluetooth"}},  // bluetooth
    {0xE1B8, {"bluetooth.connected"}},  // bluetooth-connected
    {0xE1D2, {"bicycle", "bike"}},  // bike
    {0xE163, {"iphone", "smartphone"}},  // smartphone
    {0xE0EF, {"number"}},  // hash
    {0xE17F, {"tag", "tag.fill"}},  // tag
    {0xE0B6, {"ellipsis.circle", "ellipsis", "more-horizontal"}},  // more-horizontal
    {0xE176, {"star"}},  // star
    {0xE102, {"link"}},  // link
    {0xE155, {"square.and.arrow.up"}},  // share
    {0xE148, {"rotate.left", "rotate-ccw"}},  // rotate-ccw
    {0xE076, {"circle"}},  // circle
    {0xE345, {"largecircle.fill.circle", "circle-dot"}},  // circle-dot
    {0xE098, {"rectangle.split.2x1"}},  // columns-2
    {0xE080, {"play.circle"}},  // circle-play
    {0xE06B, {"chart.pie", "pie-chart"}},  // pie-chart
    {0xE2F7, {"fork.knife", "utensils-crossed"}},  // utensils-crossed
    {0xE096, {"cup.and.saucer", "cat.coffee", "cat.mocha", "cat.tea", "coffee"}},  // coffee
    {0xE2AE, {"croissant", "cat.bakery"}},  // croissant
    {0xE3A9, {"cat.lunch", "sandwich"}},  // sandwich
    {0xE353, {"cat.icecream"}},  // ice-cream-cone
    {0xE2D1, {"cat.drink", "cup-soda"}},  // cup-soda
    {0xE0B4, {"cat.water"}},  // droplet
    {0xE165, {"cat.ice"}},  // snowflake
    {0xE2DE, {"cat.matcha", "leaf"}},  // leaf
    {0xE03A, {"alarm-clock"}},  // alarm-clock
    {0xE272, {"align-horizontal-justify-center"}},  // align-horizontal-justify-center
    {0xE277, {"align-vertical-justify-center"}},  // align-vertical-justify-center
    {0xE2C0, {"armchair"}},  // armchair
    {0xE042, {"arrow-down"}},  // arrow-down
    {0xE045, {"arrow-down-right"}},  // arrow-down-right
    {0xE048, {"arrow-left"}},  // arrow-left
    {0xE24A, {"arrow-left-right"}},  // arrow-left-right
    {0xE049, {"arrow-right"}},  // arrow-right
    {0xE417, {"arrow-right-left"}},  // arrow-right-left
    {0xE04A, {"arrow-up"}},  // arrow-up
    {0xE479, {"badge-percent"}},  // badge-percent
    {0xE051, {"ban"}},  // ban
    {0xE2A3, {"bar-chart-3"}},  // bar-chart-3
    {0xE056, {"battery-low"}},  // battery-low
    {0xE05A, {"bell-off"}},  // bell-off
    {0xE4FA, {"blocks"}},  // blocks
    {0xE05F, {"book-open"}},  // book-open
    {0xE2D0, {"boxes"}},  // boxes
    {0xE5D5, {"briefcase-business"}},  // briefcase-business
    {0xE2B7, {"calendar-check"}},  // calendar-check
    {0xE304, {"calendar-clock"}},  // calendar-clock
    {0xE2BB, {"calendar-off"}},  // calendar-off
    {0xE2BC, {"calendar-plus"}},  // calendar-plus
    {0xE2BD, {"calendar-range"}},  // calendar-range
    {0xE2BE, {"calendar-x"}},  // calendar-x
    {0xE2BF, {"calendar-x-2"}},  // calendar-x-2
    {0xE2AC, {"chef-hat"}},  // chef-hat
    {0xE211, {"chevrons-up-down"}},  // chevrons-up-down
    {0xE4B0, {"circle-dashed"}},  // circle-dashed
    {0xE47D, {"circle-dollar-sign"}},  // circle-dollar-sign
    {0xE082, {"circle-help", "help-circle"}},  // help-circle
    {0xE07F, {"circle-pause", "pause-circle"}},  // pause-circle
    {0xE219, {"clipboard-check"}},  // clipboard-check
    {0xE086, {"clipboard-list"}},  // clipboard-list
    {0xE3E8, {"clipboard-paste"}},  // clipboard-paste
    {0xE250, {"clock-3"}},  // clock-3
    {0xE08D, {"cloud-off"}},  // cloud-off
    {0xE097, {"coins"}},  // coins
    {0xE09B, {"compass"}},  // compass
    {0xE3B4, {"construction"}},  // construction
    {0xE09C, {"contact"}},  // contact
    {0xE09E, {"copy"}},  // copy
    {0xE0A2, {"corner-down-right"}},  // corner-down-right
    {0xE0AC, {"crosshair"}},  // crosshair
    {0xE3D5, {"door-closed"}},  // door-closed
    {0xE3D6, {"door-open"}},  // door-open
    {0xE28F, {"eraser"}},  // eraser
    {0xE0B9, {"external-link"}},  // external-link
    {0xE0BA, {"eye"}},  // eye
    {0xE0BB, {"eye-off"}},  // eye-off
    {0xE312, {"file-bar-chart"}},  // file-bar-chart
    {0xE318, {"file-down"}},  // file-down
    {0xE326, {"file-spreadsheet"}},  // file-spreadsheet
    {0xE0D5, {"flask-conical"}},  // flask-conical
    {0xE33C, {"folder-tree"}},  // folder-tree
    {0xE0E2, {"git-branch"}},  // git-branch
    {0xE0E4, {"git-merge"}},  // git-merge
    {0xE0E9, {"grid-3x3"}},  // grid-3x3
    {0xE0EB, {"grip-vertical"}},  // grip-vertical
    {0xE5B8, {"hand-coins"}},  // hand-coins
    {0xE0F6, {"image"}},  // image
    {0xE0F9, {"info"}},  // info
    {0xE4A3, {"key-round"}},  // key-round
    {0xE0FE, {"languages"}},  // languages
    {0xE1C1, {"layout-dashboard"}},  // layout-dashboard
    {0xE0FF, {"layout-grid"}},  // layout-grid
    {0xE103, {"link-2"}},  // link-2
    {0xE1D0, {"list-checks"}},  // list-checks
    {0xE240, {"list-x"}},  // list-x
    {0xE10A, {"loader-2"}},  // loader-2
    {0xE1DB, {"locate-fixed"}},  // locate-fixed
    {0xE10D, {"log-in"}},  // log-in
    {0xE2A6, {"map-pin-off"}},  // map-pin-off
    {0xE113, {"maximize-2"}},  // maximize-2
    {0xE116, {"message-circle"}},  // message-circle
    {0xE40C, {"message-square-plus"}},  // message-square-plus
    {0xE07E, {"minus-circle"}},  // minus-circle
    {0xE11D, {"monitor"}},  // monitor
    {0xE11E, {"moon"}},  // moon
    {0xE410, {"moon-star"}},  // moon-star
    {0xE122, {"music"}},  // music
    {0xE123, {"navigation"}},  // navigation
    {0xE125, {"network"}},  // network
    {0xE128, {"octagon-x"}},  // octagon-x
    {0xE266, {"package-check"}},  // package-check
    {0xE267, {"package-minus"}},  // package-minus
    {0xE268, {"package-plus"}},  // package-plus
    {0xE1DD, {"palette"}},  // palette
    {0xE12A, {"panel-left"}},  // panel-left
    {0xE343, {"party-popper"}},  // party-popper
    {0xE4F0, {"pencil-line"}},  // pencil-line
    {0xE1DE, {"plane"}},  // plane
    {0xE13C, {"play"}},  // play
    {0xE37F, {"plug"}},  // plug
    {0xE081, {"plus-circle"}},  // plus-circle
    {0xE140, {"power"}},  // power
    {0xE5AC, {"receipt-text"}},  // receipt-text
    {0xE2A0, {"redo-2"}},  // redo-2
    {0xE146, {"repeat"}},  // repeat
    {0xE286, {"rocket"}},  // rocket
    {0xE53E, {"route"}},  // route
    {0xE14B, {"ruler"}},  // ruler
    {0xE14D, {"save"}},  // save
    {0xE212, {"scale"}},  // scale
    {0xE2EC, {"scaling"}},  // scaling
    {0xE258, {"scan-line"}},  // scan-line
    {0xE45F, {"scroll-text"}},  // scroll-text
    {0xE152, {"send"}},  // send
    {0xE4F2, {"send-horizonal"}},  // send-horizonal
    {0xE245, {"settings-2"}},  // settings-2
    {0xE4B3, {"shapes"}},  // shapes
    {0xE156, {"share-2"}},  // share-2
    {0xE158, {"shield"}},  // shield
    {0xE1FE, {"shield-alert"}},  // shield-alert
    {0xE1FF, {"shield-check"}},  // shield-check
    {0xE40E, {"shield-question"}},  // shield-question
    {0xE4EA, {"shopping-basket"}},  // shopping-basket
    {0xE440, {"split"}},  // split
    {0xE1EB, {"sprout"}},  // sprout
    {0xE2F9, {"table-2"}},  // table-2
    {0xE17E, {"tablet"}},  // tablet
    {0xE50A, {"tablet-smartphone"}},  // tablet-smartphone
    {0xE35C, {"tags"}},  // tags
    {0xE180, {"target"}},  // target
    {0xE5C5, {"telescope"}},  // telescope
    {0xE18A, {"thumbs-up"}},  // thumbs-up
    {0xE5B0, {"ticket-percent"}},  // ticket-percent
    {0xE249, {"timer-off"}},  // timer-off
    {0xE190, {"trending-down"}},  // trending-down
    {0xE191, {"trending-up"}},  // trending-up
    {0xE194, {"truck"}},  // truck
    {0xE198, {"type"}},  // type
    {0xE2A1, {"undo-2"}},  // undo-2
    {0xE19C, {"unlink"}},  // unlink
    {0xE19E, {"upload"}},  // upload
    {0xE1A1, {"user-minus"}},  // user-minus
    {0xE1A2, {"user-plus"}},  // user-plus
    {0xE468, {"user-round"}},  // user-round
    {0xE469, {"user-round-check"}},  // user-round-check
    {0xE46C, {"user-round-plus"}},  // user-round-plus
    {0xE1A3, {"user-x"}},  // user-x
    {0xE46E, {"users-round"}},  // users-round
    {0xE2F6, {"utensils"}},  // utensils
    {0xE3E6, {"warehouse"}},  // warehouse
    {0xE1B1, {"wrench"}},  // wrench
};

// The lookup form of the three lists, filled by tables() and constant afterwards. Because the maps
// do not change once built, views into their strings stay valid as long as the static object
// lives; mirroredName() relies on this.
struct Tables {
  std::unordered_map<std::string, G> alias;
  // Holds each pair in both directions, so three pairs make six entries, and looking up a name's
  // partner leads back to the name.
  std::unordered_map<std::string, std::string> mirror;
  std::unordered_map<std::string, char32_t> font;
  // Counts distinct code points, not names: the row with "checkmark" and "check" adds two entries
  // to font but only one to this number.
  size_t fontGlyphs = 0;
};

// Gives the shared tables, building them on the first call. C++ initialises a function-local
// static once even if several threads arrive together, and later calls only return the reference.
// Nothing writes to the maps after that, so concurrent lookups need no lock.
const Tables& tables() {
  static const Tables t = [] {
    Tables out;
    for (const auto& g : kAliases) {
      // emplace() does not overwrite, so if a name were listed in two rows the earlier row would
      // win. To give a name another glyph, move it; adding it again further down has no effect.
      for (const char* n : g.names) out.alias.emplace(n, g.glyph);
    }
    // Entering both directions lets one lookup serve either side: "chevron.right" finds
    // "chevron.left" and the reverse. A name used in two pairs would keep only its first partner,
    // and the swap would no longer be symmetric.
    for (const auto& [a, b] : kMirror) {
      out.mirror.emplace(a, b);
      out.mirror.emplace(b, a);
    }
    // Being a set, it counts a code point once even if two rows carry it. It is needed only while
    // building; just its size is kept.
    std::set<char32_t> glyphs;
    for (const auto& g : kFont) {
      glyphs.insert(g.codepoint);
      for (const char* n : g.names) out.font.emplace(n, g.codepoint);
    }
    out.fontGlyphs = glyphs.size();
    return out;
  }();
  return t;
}

}  // namespace

// Searches the aliases only and knows nothing of direction. The std::string copy is needed because
// the map uses the default hash for std::string keys, so find() does not take a string_view. The
// two lookups below follow the same pattern.
std::optional<PalvoGlyph> glyphForAlias(std::string_view name) {
  const auto& t = tables().alias;
  if (auto it = t.find(std::string(name)); it != t.end()) return it->second;
  return std::nullopt;
}

// Gives the partner name for right-to-left layouts, or nothing when the name has no counterpart,
// in which case resolveIcon() keeps the name it had. The result is a view into the static table,
// not into the argument, so it may outlive the string the caller passed in.
std::optional<std::string_view> mirroredName(std::string_view name) {
  const auto& t = tables().mirror;
  if (auto it = t.find(std::string(name)); it != t.end()) return std::string_view(it->second);
  return std::nullopt;
}

// Searches the font list without regard to aliases or direction, so "arrow.right.circle" gives
// 0xE07A here although resolveIcon() turns it into G::chevronForward.
std::optional<char32_t> fontCodepoint(std::string_view name) {
  const auto& t = tables().font;
  if (auto it = t.find(std::string(name)); it != t.end()) return it->second;
  return std::nullopt;
}

// Picks what to draw for a name, and the result depends on the order of the steps. Right to left,
// "chevron.right" is no alias, so it is swapped to "chevron.left" and gives 0xE06E; left to right
// it gives 0xE06F. "chevron.forward" is an alias, so it gives G::chevronForward in both
// directions, and a flip is left to paintIcon().
IconResolution resolveIcon(std::string_view name, bool rightToLeft) {
  IconResolution r;
  if (name.empty()) return r;
  // Must come before the swap. If "chevron.forward" were swapped first, it would become the glyph
  // for "chevron.backward", and paintIcon() would turn that one round again if it counts as
  // directional.
  if (auto g = glyphForAlias(name)) {
    r.kind = IconResolution::Kind::Glyph;
    r.glyph = *g;
    return r;
  }
  if (rightToLeft) {
    // A name without a partner passes through unchanged. The swapped name goes only to the font
    // lookup, so right to left "arrow.left.circle" becomes the font's 0xE07A and not
    // G::chevronForward, which "arrow.right.circle" has as an alias. Assigning the view is enough,
    // because the text it points to lives in the static table.
    if (auto m = mirroredName(name)) name = *m;
  }
  // If this lookup finds nothing, r keeps its default state; there is no second try with the
  // unswapped name.
  if (auto cp = fontCodepoint(name)) {
    r.kind = IconResolution::Kind::Font;
    r.codepoint = *cp;
  }
  return r;
}

// Reports how many distinct alias names, mirror entries, font names and font code points the
// tables hold. The mirror figure is twice the number of pairs. The call builds the tables if no
// lookup has done so yet.
IconTableCounts iconTableCounts() {
  const auto& t = tables();
  // The values are matched to the struct's members by position, so their order here must follow
  // its declaration.
  return IconTableCounts{t.alias.size(), t.mirror.size(), t.font.size(), t.fontGlyphs};
}

}  // namespace palvo::design
