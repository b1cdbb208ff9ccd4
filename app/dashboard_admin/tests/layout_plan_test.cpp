// The branch layout plan without a screen: its JSON form, the wire record,
// links and edits, the undo history of the draft, the checks, the templates,
// the review's differences and the link curves.
#include "palvo/app/admin/layout/plan_draft.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/app/admin/layout/plan_edits.h"
#include "palvo/app/admin/layout/plan_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace palvo::app::admin::layout {
namespace {

// Malformed fixture text throws a plain std::runtime_error. EXPECT_THROW with PlanFormatError does
// not accept that type, so the refusal table below cannot pass merely because a text has a typo.
Json parse(std::string_view text) {
  auto r = json::parse(text);
  if (!r.ok()) throw std::runtime_error("bad test JSON: " + r.error().to_string());
  return r.value();
}

// The values fill BuilderDevice by position, so a reordered or added member there shifts them.
// receipt is the id of a printer and is not looked up, which lets a test build a dangling
// reference on purpose.
BuilderDevice device(const char* id, const char* kind, const char* name, std::optional<std::string> receipt = {}) {
  return {id, kind, name, std::move(receipt), std::nullopt, 0, 0};
}

// Set member by member, so whatever is not named here keeps BuilderPrinter's default. host is the
// id of the device a plugged printer hangs on; neither it nor the address is checked here.
BuilderPrinter printer(const char* id, const char* role, const char* connection, const char* name = "P",
                       std::optional<std::string> ip = {}, std::optional<std::string> host = {}) {
  BuilderPrinter p;
  p.id = id;
  p.role = role;
  p.name = name;
  p.connection = connection;
  p.ip = std::move(ip);
  p.host_device_id = std::move(host);
  return p;
}

// The parameters run screens, printers, categories, but the record takes categories first. The
// return statement reorders them, so follow this list when calling and the record's order when
// editing the body.
BuilderSection section(const char* id, const char* name, bool is_default, std::vector<std::string> screens = {},
                       std::vector<std::string> printers = {}, std::vector<std::string> categories = {}) {
  return {id, name, is_default, std::move(categories), std::move(screens), std::move(printers), 0, 0};
}

// A till with a network receipt printer, a kitchen screen, a usb kitchen
// printer hosted by the till and two sections.
PlanPtr sample() {
  // Holds exactly one link of each kind: till to rp (receipt), kp to till (host), hot to kds
  // (shows) and cold to kp (prints). Each piece sits at 0,0. Several tests below count or index
  // into this plan, so a piece added here changes their expected numbers.
  BuilderPlan p;
  p.devices = {device("till", "pos", "Till 1", "rp"), device("kds", "kitchen", "Screen")};
  p.printers = {printer("rp", "receipt", "network", "Receipt", "10.0.0.5"),
                printer("kp", "kitchen", "usb", "Kitchen printer", {}, "till")};
  p.sections = {section("hot", "Hot", true, {"kds"}, {}, {"c1"}), section("cold", "Cold", false, {}, {"kp"}, {"c2"})};
  return share(p);
}

// ---- JSON form ----

TEST(LayoutPlanJson, EmptyObjectReadsAsEmptyPlanAndWritesEveryKey) {
  const BuilderPlan plan = BuilderPlan::from_json(parse("{}"));
  EXPECT_TRUE(plan.is_empty());
  EXPECT_FALSE(plan.till_prints_kitchen);
  EXPECT_EQ(json::write(plan.to_json()), R"({"devices":[],"printers":[],"sections":[],"till_prints_kitchen":false})");
}

TEST(LayoutPlanJson, ReadsNumbersAndAbsentListsAndWritesNulls) {
  // The port is given as 9100.7 to show that a fraction is cut off and not rounded, which would
  // give 9101. The coordinate y keeps its fraction, and x given as the integer 10 reads as a
  // double.
  const BuilderPlan plan = BuilderPlan::from_json(parse(R"({
    "devices":[{"id":"d","kind":"pos","name":"T","x":10,"y":2.5}],
    "printers":[{"id":"p","role":"receipt","name":"R","connection":"network","port":9100.7,"paper_mm":80,"x":0,"y":0}],
    "sections":[{"id":"s","name":"Hot","is_default":true,"x":0,"y":0}]})"));
  EXPECT_DOUBLE_EQ(plan.devices[0].x, 10.0);
  EXPECT_EQ(plan.printers[0].port, 9100);
  EXPECT_TRUE(plan.sections[0].category_ids.empty());
  // An unset reference is written as an explicit null and an absent list as an empty array, so a
  // written piece has the same keys whatever was set.
  const Json d = plan.devices[0].to_json();
  ASSERT_NE(d.find("receipt_printer_id"), nullptr);
  EXPECT_TRUE(d.find("receipt_printer_id")->is_null());
  EXPECT_TRUE(plan.sections[0].to_json().find("category_ids")->is_array());
  // The writer's key order is the storage form's.
  std::vector<std::string> keys;
  const Json written = plan.printers[0].to_json();
  // members() is walked in the order written, so this pins the order of the keys as well as their
  // presence.
  for (const auto& m : written.members()) keys.push_back(m.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "role", "name", "connection", "brand", "ip", "port", "paper_mm",
                                            "host_device_id", "x", "y"}));
}

TEST(LayoutPlanJson, RefusesWrongTypesWholly) {
  // In order: an object where a list belongs, a device without a name, a coordinate as text, a
  // printer without the port and paper_mm that the accepted one above carries, a number for a
  // flag, a number among the ids, and text for a flag. A single bad piece refuses the whole plan;
  // nothing is skipped or repaired.
  const char* bad[] = {
      R"({"devices":{}})",
      R"({"devices":[{"id":"d","kind":"pos","x":0,"y":0}]})",
      R"({"devices":[{"id":"d","kind":"pos","name":"T","x":"0","y":0}]})",
      R"({"printers":[{"id":"p","role":"r","name":"n","connection":"usb","x":0,"y":0}]})",
      R"({"sections":[{"id":"s","name":"n","is_default":1,"x":0,"y":0}]})",
      R"({"sections":[{"id":"s","name":"n","is_default":true,"screen_ids":[1],"x":0,"y":0}]})",
      R"({"till_prints_kitchen":"yes"})",
  };
  for (const char* text : bad) {
    EXPECT_THROW(BuilderPlan::from_json(parse(text)), PlanFormatError) << text;
  }
}

TEST(LayoutPlanJson, SamePlanComparesContentInOrder) {
  // The first check compares a plan with itself; the second compares it with a separate object
  // read back from its JSON, so equality rests on content and the round trip loses nothing that
  // same_plan looks at.
  const PlanPtr a = sample();
  EXPECT_TRUE(same_plan(a, a));
  EXPECT_TRUE(same_plan(a, share(BuilderPlan::from_json(a->to_json()))));
  BuilderPlan swapped = *a;
  // The same two devices in another order make a different plan, so an edit that reorders pieces
  // counts as a change.
  std::swap(swapped.devices[0], swapped.devices[1]);
  EXPECT_FALSE(same_plan(a, share(swapped)));
}

TEST(LayoutPlanJson, PieceKeysParse) {
  // The key is split at its first colon: "section:a:b" gives the kind section and the id "a:b".
  // Splitting at the last one would break ids that hold a colon, and key() must give the same text
  // back.
  const PieceRef r = PieceRef::parse("section:a:b");
  EXPECT_EQ(r.kind, PieceKind::section);
  EXPECT_EQ(r.id, "a:b");
  EXPECT_EQ(r.key(), "section:a:b");
  // An unknown kind and a missing colon both throw, so a caller that takes keys from outside has
  // to expect PlanFormatError.
  EXPECT_THROW(PieceRef::parse("tablet:1"), PlanFormatError);
  EXPECT_THROW(PieceRef::parse("nocolon"), PlanFormatError);
}

// ---- wire record ----

TEST(LayoutPlanWire, NetworkAndPluggedPrintersGoOutClean) {
  // Three printers, each with something the wire must drop or tidy: a network one with a padded
  // address and a host, a network one whose address is all blanks, and a usb one that still
  // carries an address and a port.
  BuilderPlan p;
  p.devices = {device("d", "pos", "  Till 1  ")};
  auto net = printer("n", "receipt", "network", " R ", "  192.168.1.20 ", "d");
  auto blank = printer("b", "kitchen", "network", "K", "   ");
  auto usb = printer("u", "kitchen", "usb", "U", "10.0.0.1", "d");
  usb.port = 9100;
  p.printers = {net, blank, usb};
  const api::BranchPlan w = to_wire(p);
  EXPECT_EQ((*w.devices)[0].name, "Till 1");
  const auto& wp = *w.printers;
  EXPECT_EQ(wp[0].ip, "192.168.1.20");
  // The fixture sets no port on this printer, yet the wire record carries 9100.
  EXPECT_EQ(wp[0].port, 9100);
  // A network printer is reached by its address, so the host the editor still remembers is left
  // out.
  EXPECT_FALSE(wp[0].host_device_id);
  EXPECT_EQ(wp[0].name, "R");
  // Blanks are trimmed first and an empty result goes out as an absent address, not as an empty
  // string.
  EXPECT_FALSE(wp[1].ip);
  // A plugged printer is reached through its host, so its address and port are dropped and the
  // host stays.
  EXPECT_FALSE(wp[2].ip);
  EXPECT_FALSE(wp[2].port);
  EXPECT_EQ(wp[2].host_device_id, "d");
  // The editor keeps what the wire drops.
  EXPECT_EQ(p.printers[0].host_device_id, "d");
  // And the way back reads the record into the builder's form.
  const BuilderPlan back = from_wire(w);
  // What to_wire dropped does not come back: the usb printer returns with its host but without its
  // old address. A plan read from the wire can therefore differ from the one that was sent.
  EXPECT_EQ(back.printers[2].host_device_id, "d");
  EXPECT_FALSE(back.printers[2].ip);
}

TEST(LayoutPlanWire, RoutingModes) {
  struct Case {
    const char* name;
    BuilderPlan plan;
    const char* mode;
  };
  // These plans hold no devices or printers at all; "p" and "k" are ids that match no piece. The
  // mode follows from the flag and from the ids the sections list, not from whether those pieces
  // exist.
  BuilderPlan empty;
  BuilderPlan till_only;
  till_only.till_prints_kitchen = true;
  BuilderPlan printer_section;
  printer_section.sections = {section("s", "S", true, {}, {"p"})};
  BuilderPlan printer_section_flag = printer_section;
  printer_section_flag.till_prints_kitchen = true;
  BuilderPlan screen;
  screen.sections = {section("s", "S", true, {"k"})};
  BuilderPlan screen_flag = screen;
  screen_flag.till_prints_kitchen = true;
  // A section that prints gives "till" with or without the flag. A section with a screen gives
  // "kds", and the flag then turns it into "both". With no sections the flag alone decides between
  // "off" and "till".
  const Case cases[] = {{"empty", empty, "off"},           {"flag", till_only, "till"},
                        {"printer", printer_section, "till"}, {"printer+flag", printer_section_flag, "till"},
                        {"screen", screen, "kds"},           {"screen+flag", screen_flag, "both"}};
  for (const auto& c : cases) EXPECT_EQ(routing_mode_for(c.plan), c.mode) << c.name;
}

// A network printer is reached by a dotted address or by a host name, as the
// kitchen station dialog and the branch dialog keep it; surrounding blanks go.
TEST(LayoutPlanChecks, APrinterIsReachedByAnAddressOrAHostName) {
  // Looks for printerNoAddress alone among the findings, so an unrelated finding on this small
  // plan would not change the answer.
  const auto blocked = [](const std::string& ip) {
    BuilderPlan p;
    p.devices = {device("t", "pos", "T", "r")};
    p.printers = {printer("r", "receipt", "network", "R", ip)};
    const auto found = check_plan(p);
    return std::any_of(found.begin(), found.end(), [](const auto& f) { return f.code == ProblemCode::printerNoAddress; });
  };
  // The padded entries pass because blanks are trimmed, a trailing newline included. "a.b.c.d" has
  // four parts but is no dotted number, so it counts as a host name.
  for (const char* ok : {"10.0.0.1", "255.255.255.255", "0.0.0.0", " 1.2.3.4", "1.2.3.4\n", "kitchen-printer.local",
                         "printer", "a.b.c.d", "fe80::1"})
    EXPECT_FALSE(blocked(ok)) << ok;
  // Text made up of digits and dots must be a valid address and does not fall back to being a host
  // name: 256 and 300 exceed 255, "01" has a leading zero and "1.2.3" has three parts. The others
  // fail on an inner blank, a leading hyphen, a URL scheme and emptiness.
  for (const char* bad : {"256.1.1.1", "01.2.3.4", "1.2.3", "192.168.1.300", "kitchen printer", "-printer.local", "http://printer", ""})
    EXPECT_TRUE(blocked(bad)) << bad;
}

TEST(LayoutPlanWire, LocalisesOnlyTheServicesDefaultNames) {
  // Stands in for the translated pattern: it receives the section's name and returns the whole
  // printer name, so "Hot" gives the localised form of "Hot printer".
  auto rename = [](const std::string& s) { return "طابعة " + s; };
  BuilderPlan p;
  // A kitchen printer's default name is the first section that lists it plus " printer". "Hot
  // printer" matches that pattern but must be measured against the section, not just against its
  // ending.
  p.printers = {printer("r", "receipt", "network", "Receipt printer"), printer("k", "kitchen", "network", "Hot printer")};
  p.sections = {section("g", "Grill", true, {}, {"k"}), section("h", "Hot", false, {}, {"k"})};
  const PlanPtr grill_first = share(p);
  const PlanPtr a = localize_server_names(grill_first, "طابعة الإيصالات", rename);
  EXPECT_EQ(a->printers[0].name, "طابعة الإيصالات");
  EXPECT_EQ(a->printers[1].name, "Hot printer");  // the first section listing it is Grill
  // With Hot now listed first, the default for "k" would be "Hot printer", which is what it is
  // called, so the name is replaced. The order of the sections alone changes the outcome.
  std::swap(p.sections[0], p.sections[1]);
  EXPECT_EQ(localize_server_names(share(p), "R", rename)->printers[1].name, "طابعة Hot");
  // No name here is a default: the receipt printer is just "Receipt", and the first section
  // listing "Kitchen printer" is Cold. The very same object comes back, so a caller can tell by
  // pointer that nothing was renamed.
  const PlanPtr plain = sample();
  EXPECT_EQ(localize_server_names(plain, "R", rename), plain);
}

TEST(LayoutPlanWire, DefaultNamesGoBackInTheServicesWordsUnlessEdited) {
  BuilderPlan own;
  own.printers = {printer("r", "receipt", "network", "Receipt printer"), printer("k", "kitchen", "network", "Kitchen printer")};
  const PlanPtr arabic = localize_server_names(share(own), "طابعة الإيصالات", [](const std::string& s) { return s; });
  // Compares the service's plan with the localised one and reports the printers whose names
  // differ, keyed by id with the name given. No section lists "k", so its name stayed as it was
  // and it is not in the map.
  const auto given_ar = localized_names(own, *arabic);
  ASSERT_EQ(given_ar.size(), 1u);
  EXPECT_EQ(given_ar.at("r"), "طابعة الإيصالات");
  // For each printer id, the service's own name and then the names the screen has given in its
  // place. More than one can be listed, so a name given before a change of language is still
  // recognised as not typed by the user.
  std::map<std::string, GivenName> given{{"r", {"Receipt printer", {"طابعة الإيصالات", "Receipts"}}}};
  const struct {
    const char* shown;
    const char* sent;
  } cases[] = {
      {"طابعة الإيصالات", "Receipt printer"},  // given in Arabic, never edited
      {"Receipts", "Receipt printer"},         // given in another language
      {"Front receipts", "Front receipts"},    // typed by the user
      {"Receipt printer", "Receipt printer"},
  };
  // One printer's name varies per case; the other has no entry in the map and must pass through
  // untouched each time.
  for (const auto& c : cases) {
    BuilderPlan shown = own;
    shown.printers[0].name = c.shown;
    const PlanPtr in = share(shown);
    const PlanPtr out = restore_server_names(in, given);
    EXPECT_EQ(out->printers[0].name, c.sent) << c.shown;
    EXPECT_EQ(out->printers[1].name, "Kitchen printer");
    // When nothing has to be put back, the input object itself is returned and not an equal copy.
    if (std::string(c.shown) == c.sent) {
      EXPECT_EQ(out, in) << "unchanged plans stay the same object";
    }
  }
}

// Reading takes an optional sign and the leading digits, after blanks. A result outside 1 to
// 65535, or no number at all, gives 9100: "80/tcp" reads as 80, while "65536" and the twenty-digit
// number fall back instead of wrapping round.
TEST(LayoutPlanWire, PortsReadFromTypedText) {
  const struct {
    const char* text;
    int port;
  } cases[] = {
      {"631", 631},   {"  631  ", 631}, {"+631", 631},     {"65535", 65535}, {"1", 1},
      {"0", 9100},    {"-5", 9100},     {"65536", 9100},   {"abc", 9100},    {"", 9100},
      {"   ", 9100},  {"80/tcp", 80},   {"9101x", 9101},   {"99999999999999999999", 9100},
      // Only the start of "4 2" reads: not the port meant, which the box says.
      {"+", 9100},    {"\t42", 42},     {"4 2", 9100},
  };
  // As the builder reads a printer's port (kit::parse_port).
  for (const auto& c : cases) EXPECT_EQ(::palvo::kit::parse_port(c.text), c.port) << '"' << c.text << '"';
}

TEST(LayoutPlanWire, ServicePlansAreMadeSafeForTheCanvas) {
  // Starts from a valid plan and spoils it in five places: two coordinates and three references to
  // a piece that does not exist.
  BuilderPlan p = *sample();
  p.devices[0].x = std::numeric_limits<double>::infinity();
  p.devices[1].y = 5e12;
  p.devices[0].receipt_printer_id = "gone";
  p.printers[1].host_device_id = "gone";
  p.sections[0].screen_ids = {"kds", "gone"};
  const BuilderPlan safe = guard_service_plan(p);
  // An infinite coordinate becomes 0, whereas a finite one that is too large is cut to
  // kMaxCoordinate. An infinity has no useful nearest place, and left in it would spoil any bounds
  // worked out from it.
  EXPECT_EQ(safe.devices[0].x, 0);
  EXPECT_EQ(safe.devices[1].y, kMaxCoordinate);
  // Dangling references are cleared while the pieces that held them stay. In a list just the
  // unknown id goes, so "kds" survives beside the dropped "gone".
  EXPECT_FALSE(safe.devices[0].receipt_printer_id);
  EXPECT_FALSE(safe.printers[1].host_device_id);
  EXPECT_EQ(safe.sections[0].screen_ids, std::vector<std::string>{"kds"});
  BuilderPlan huge;
  // One piece over the limit refuses the plan as a whole; it is not shortened to fit, which would
  // silently lose part of a branch's layout.
  huge.devices.assign(kMaxPieces + 1, device("d", "pos", "T"));
  EXPECT_THROW(guard_service_plan(huge), PlanFormatError);
}

// ---- links and edits ----

TEST(LayoutPlanEdits, LinksInTheirOrder) {
  // The sample has one link of each kind, so four links in this order mean receipt, host, shows,
  // prints. Code that pairs links with positions depends on the order staying the same from call
  // to call.
  const auto links = links_of(*sample());
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].kind, LinkKind::receipt);
  EXPECT_EQ(links[1].kind, LinkKind::host);
  EXPECT_EQ(links[2].kind, LinkKind::shows);
  EXPECT_EQ(links[3].kind, LinkKind::prints);
}

TEST(LayoutPlanEdits, LinkRules) {
  // One piece for each case that matters: a till, a kitchen screen and a handheld, a plugged and a
  // network receipt printer, and a network kitchen printer.
  BuilderPlan p;
  p.devices = {device("till", "pos", "T"), device("kds", "kitchen", "K"), device("w", "waiter", "W")};
  p.printers = {printer("usbR", "receipt", "usb"), printer("netR", "receipt", "network"),
                printer("netK", "kitchen", "network")};
  p.sections = {section("s", "S", true)};
  using K = PieceKind;
  struct Case {
    PieceRef from, to;
    std::optional<LinkKind> kind;
  };
  // Direction matters for a plugged printer: from usbR to the till means the till hosts it, from
  // the till to usbR means the till prints receipts on it. Section links read the same from either
  // end. A host link is offered even to a missing device, but a missing device offers no receipt
  // link, since its kind has to be known.
  const Case cases[] = {
      {{K::section, "s"}, {K::device, "kds"}, LinkKind::shows},
      {{K::section, "s"}, {K::device, "till"}, std::nullopt},
      {{K::section, "s"}, {K::printer, "netK"}, LinkKind::prints},
      {{K::section, "s"}, {K::printer, "netR"}, std::nullopt},
      {{K::printer, "usbR"}, {K::device, "till"}, LinkKind::host},
      {{K::printer, "usbR"}, {K::device, "missing"}, LinkKind::host},
      {{K::printer, "netR"}, {K::device, "till"}, LinkKind::receipt},
      {{K::printer, "netR"}, {K::device, "kds"}, std::nullopt},
      {{K::printer, "netK"}, {K::section, "s"}, LinkKind::prints},
      {{K::device, "till"}, {K::printer, "usbR"}, LinkKind::receipt},
      {{K::device, "w"}, {K::printer, "netR"}, LinkKind::receipt},
      {{K::device, "till"}, {K::printer, "netK"}, std::nullopt},
      {{K::device, "kds"}, {K::section, "s"}, LinkKind::shows},
      {{K::device, "missing"}, {K::printer, "netR"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(link_kind_for(p, c.from, c.to), c.kind) << c.from.key() << " -> " << c.to.key();
  }
  const PlanPtr plan = share(p);
  // A link the rules refuse gives back the same object. PlanDraft::change relies on that to tell a
  // refused edit from one that was carried out.
  EXPECT_EQ(add_link(plan, {K::device, "till"}, {K::printer, "netK"}), plan);
  const PlanPtr linked = add_link(plan, {K::section, "s"}, {K::device, "kds"});
  // Linking twice is carried out again, so a new object comes back, but its content is equal and
  // "kds" is listed once.
  const PlanPtr again = add_link(linked, {K::section, "s"}, {K::device, "kds"});
  EXPECT_NE(again, linked);
  EXPECT_TRUE(same_plan(again, linked));
  EXPECT_EQ(again->sections[0].screen_ids, std::vector<std::string>{"kds"});
  // A host need not be a till: the handheld "w" is accepted too.
  const PlanPtr hosted = add_link(plan, {K::printer, "usbR"}, {K::device, "w"});
  EXPECT_EQ(hosted->printer("usbR")->host_device_id, "w");
  const PlanPtr unlinked = remove_link(hosted, {LinkKind::host, {K::printer, "usbR"}, {K::device, "w"}});
  EXPECT_FALSE(unlinked->printer("usbR")->host_device_id);
}

TEST(LayoutPlanEdits, RemovingPiecesDropsEveryReference) {
  BuilderPlan p = *sample();
  // A second section now prints on kp, so removing that printer has to clean up more than the
  // first section that lists it.
  p.sections.push_back(section("third", "Third", false, {}, {"kp"}));
  const PlanPtr plan = share(p);
  // Removing the default section hands the default to the first one left, here "cold", because a
  // plan with sections and no default is reported as a problem.
  const PlanPtr no_default = remove_pieces(plan, {"section:hot"});
  EXPECT_EQ(no_default->sections.size(), 2u);
  EXPECT_TRUE(no_default->sections[0].is_default);
  // With no section left there is none to make the default, and the list is simply empty.
  EXPECT_TRUE(remove_pieces(plan, {"section:hot", "section:cold", "section:third"})->sections.empty());
  const PlanPtr no_receipt = remove_pieces(plan, {"printer:rp", "printer:kp"});
  EXPECT_FALSE(no_receipt->device("till")->receipt_printer_id);
  for (const auto& s : no_receipt->sections) EXPECT_TRUE(s.printer_ids.empty());
  const PlanPtr no_till = remove_pieces(plan, {"device:till", "device:kds"});
  // Removing the host does not remove the printer plugged into it. The printer stays with no host,
  // ready to be linked to another device.
  ASSERT_NE(no_till->printer("kp"), nullptr);
  EXPECT_FALSE(no_till->printer("kp")->host_device_id);
  EXPECT_TRUE(no_till->section("hot")->screen_ids.empty());
  // Clearing the screens leaves the section's categories alone.
  EXPECT_EQ(no_till->section("hot")->category_ids, std::vector<std::string>{"c1"});
}

TEST(LayoutPlanEdits, MovesBoxesAndBounds) {
  // The position given is absolute, and a piece whose key is not in the map stays where it was.
  const PlanPtr moved = move_pieces(sample(), {{"device:kds", {40, 50}}});
  EXPECT_EQ(moved->device("kds")->x, 40);
  EXPECT_EQ(moved->device("till")->x, 0);
  // The boxes come as devices, printers, sections, so for the sample index 0 is the till and index
  // 5 is a section.
  const auto boxes = boxes_of(*moved);
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[5].height, kSectionHeight);
  const Bounds b = bounds_of({boxes[0]});
  // Each card is taken as a square on its diagonal around its centre. For a card of 216 by 76 at
  // 0,0 the centre is 108,38 and the diagonal is the root of 52432, about 228.98, so x is about
  // -6.49 and y about -76.49.
  const double diag = std::sqrt(216.0 * 216 + 76 * 76);
  EXPECT_NEAR(b.x, 108 - diag / 2, 1e-9);
  EXPECT_NEAR(b.y, 38 - diag / 2, 1e-9);
  EXPECT_NEAR(b.width, 228.98, 0.01);
  // Without boxes the bounds still have a width of 1000, so a caller that divides by it to fit the
  // view does not divide by zero.
  EXPECT_EQ(bounds_of({}).width, 1000);
}

TEST(LayoutPlanEdits, NewCardsFindAFreeSpotInTheMiddleOfTheView) {
  // The view 0..1000 x 0..600: the first spot is centred on the grid of 10.
  const std::vector<PieceBox> none;
  // A card is 216 by 76, so the centred corner is at (1000 - 216) / 2 = 392 and (600 - 76) / 2 =
  // 262, which round to 390 and 260.
  EXPECT_EQ(free_spot(none, 0, 0, 1000, 600, kCardHeight), std::make_pair(390.0, 260.0));
  EXPECT_EQ(free_spot(none, -3, 0, 1000, 600, kSectionHeight), std::make_pair(390.0, 250.0));
  // The third number is the view's width, not its right edge: 3 + 500 - 108 = 395, which rounds up
  // to 400. From -3 the sum is 389, which gives 390.
  EXPECT_EQ(free_spot(none, 3, 0, 1000, 600, kSectionHeight), std::make_pair(400.0, 250.0));
  // A card on the spot pushes the new one down in steps of 20 until it is clear;
  // touching edges do not count as overlapping.
  const std::vector<PieceBox> one{{"device:a", 390, 260, kCardWidth, kCardHeight}};
  // The card covers 260 to 336, so the tries at 260, 280, 300 and 320 overlap it and 340 is the
  // first that is clear.
  EXPECT_EQ(free_spot(one, 0, 0, 1000, 600, kCardHeight), std::make_pair(390.0, 340.0));
  const std::vector<PieceBox> beside{{"device:a", 390 + kCardWidth, 260, kCardWidth, kCardHeight}};
  EXPECT_EQ(free_spot(beside, 0, 0, 1000, 600, kCardHeight), std::make_pair(390.0, 260.0));
  // Forty overlapping tries: 800 below the first spot, untested.
  const std::vector<PieceBox> tall{{"section:s", 300, 0, 400, 2000}};
  // 260 + 40 * 20 = 1060 still lies inside the tall box, which reaches down to 2000. The search
  // gives up there, so a caller cannot count on the spot being free.
  EXPECT_EQ(free_spot(tall, 0, 0, 1000, 600, kCardHeight), std::make_pair(390.0, 1060.0));
}

// A plan laid out as the templates lay it: tills at 0, sections at 340 and the
// kitchen screens and printers at 680.
BuilderPlan in_columns() {
  BuilderPlan p;
  // Takes the piece by value and returns it, so one helper serves devices, printers and sections
  // alike; each has an x and a y.
  auto at = [](auto piece, double x, double y) {
    piece.x = x;
    piece.y = y;
    return piece;
  };
  p.devices = {at(device("till", "pos", "Till 1", "rp"), 0, 0), at(device("kds", "kitchen", "Screen"), 680, 0)};
  p.printers = {at(printer("rp", "receipt", "network"), 0, 180), at(printer("bp", "kitchen", "network"), 680, 120),
                at(printer("kp", "kitchen", "network"), 680, 240)};
  p.sections = {at(section("bar", "Bar", true, {"kds"}, {"bp"}), 340, 0), at(section("kit", "Kitchen", false, {}, {"kp"}), 340, 180)};
  return p;
}

TEST(LayoutPlanEdits, ANewCardJoinsTheColumnOfItsKind) {
  const BuilderPlan p = in_columns();
  // Under the lowest card of its column, with the templates' gap.
  EXPECT_EQ(column_spot(p, column_of_device("kitchen"), kCardHeight), std::make_pair(680.0, 360.0));
  // Kitchen screens and kitchen printers share a column. Its lowest card starts at 240 and the
  // next one goes 120 below that, at 360.
  EXPECT_EQ(column_spot(p, column_of_printer("kitchen"), kCardHeight), std::make_pair(680.0, 360.0));
  EXPECT_EQ(column_spot(p, column_of_device("waiter"), kCardHeight), std::make_pair(0.0, 300.0));
  // Handhelds and receipt printers belong with the tills. The lowest card there is the receipt
  // printer at 180, so the next one starts at 300.
  EXPECT_EQ(column_spot(p, column_of_printer("receipt"), kCardHeight), std::make_pair(0.0, 300.0));
  // Section cards are taller and stand 180 apart from top to top: 180 + 180 = 360.
  EXPECT_EQ(column_spot(p, PlanColumn::sections, kSectionHeight), std::make_pair(340.0, 360.0));
  // A column without cards stands beside the nearest one, level with its top.
  BuilderPlan sections_only;
  // With sections alone at x 340, the kitchen column falls 340 to the right, at 680, and the front
  // column 340 to the left, at 0.
  sections_only.sections = p.sections;
  EXPECT_EQ(column_spot(sections_only, PlanColumn::kitchen, kCardHeight), std::make_pair(680.0, 0.0));
  EXPECT_EQ(column_spot(sections_only, PlanColumn::front, kCardHeight), std::make_pair(0.0, 0.0));
  BuilderPlan tills_only;
  tills_only.devices = {p.devices[0]};
  // The empty sections column keeps its place: counted from the tills, the kitchen is two columns
  // away, at 680 and not at 340.
  EXPECT_EQ(column_spot(tills_only, PlanColumn::kitchen, kCardHeight), std::make_pair(680.0, 0.0));
  // A card dragged into the way pushes the new one down in steps of 20.
  BuilderPlan crowded = p;
  // Another till, so by kind it belongs to the front column even though it lies across the kitchen
  // one. It covers x 600 to 816 and y 350 to 426, so 360, 380, 400 and 420 are blocked and 440 is
  // clear.
  crowded.devices.push_back(device("lost", "pos", "Till 2"));
  crowded.devices.back().x = 600;
  crowded.devices.back().y = 350;
  EXPECT_EQ(column_spot(crowded, PlanColumn::kitchen, kCardHeight), std::make_pair(680.0, 440.0));
  // Nothing on the canvas: no column to join.
  EXPECT_FALSE(column_spot(BuilderPlan{}, PlanColumn::sections, kSectionHeight).has_value());
}

TEST(LayoutPlanEdits, CategoriesSitInOneSectionAtMost) {
  const PlanPtr plan = sample();
  // "c2" is taken out of cold as it enters hot, and "c3", which sat nowhere, is simply added. New
  // ids go after those already there, in the order given.
  const PlanPtr routed = route_categories(plan, {"c2", "c3"}, std::string("hot"));
  EXPECT_EQ(routed->section("hot")->category_ids, (std::vector<std::string>{"c1", "c2", "c3"}));
  EXPECT_TRUE(routed->section("cold")->category_ids.empty());
  // No target section means the categories leave whichever section holds them. unrouted_categories
  // then lists them in the order of the ids passed in, with "c3" still routed.
  const PlanPtr nowhere = route_categories(routed, {"c1", "c2"}, std::nullopt);
  EXPECT_EQ(unrouted_categories(*nowhere, {"c1", "c2", "c3"}), (std::vector<std::string>{"c1", "c2"}));
  // Making one section the default takes the flag off the previous one, so the plan keeps exactly
  // one.
  EXPECT_TRUE(set_default_section(plan, std::string("cold"))->section("cold")->is_default);
  EXPECT_FALSE(set_default_section(plan, std::string("cold"))->section("hot")->is_default);
}

TEST(LayoutPlanEdits, NewIdsAreRandomVersionFourUuids) {
  const std::string a = new_piece_id(), b = new_piece_id();
  EXPECT_NE(a, b);
  // The assertion on the length stops the test before the indexing below. In the 36-character text
  // form, index 14 holds the version digit and index 19 the variant, which is 8, 9, a or b.
  ASSERT_EQ(a.size(), 36u);
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

// ---- link curves ----

TEST(LayoutPlanRouting, CurvesLeaveAndEnterTheFacingSides) {
  struct Case {
    const char* name;
    PieceBox from, to;
    Point p1, p2;
    bool horizontal;
  };
  // Ends sit at the middle of a side: a 216 by 76 card at 0,0 is left at 216,38 or at 108,76. The
  // gap between the cards decides the direction for the last two: 680 - 556 = 124 is wide enough
  // to go side to side, 250 - 216 = 34 is not. Cards with the same centre still get a route, out
  // on the right and in on the left.
  const Case cases[] = {
      {"side by side", {"a", 0, 0, 216, 76}, {"b", 400, 0, 216, 76}, {216, 38}, {400, 38}, true},
      {"to the left", {"a", 400, 0, 216, 76}, {"b", 0, 0, 216, 76}, {400, 38}, {216, 38}, true},
      {"below", {"a", 0, 0, 216, 76}, {"b", 0, 300, 216, 76}, {108, 76}, {108, 300}, false},
      {"same centre", {"a", 0, 0, 216, 76}, {"b", 0, 0, 216, 76}, {216, 38}, {0, 38}, true},
      // Far below but in the next column: side to side, through the gap.
      {"next column, far below", {"a", 340, 0, 216, 104}, {"b", 680, 360, 216, 76}, {556, 52}, {680, 398}, true},
      {"close beside, far below", {"a", 0, 0, 216, 76}, {"b", 250, 400, 216, 76}, {108, 76}, {358, 400}, false},
  };
  for (const auto& c : cases) {
    const Route r = route_between(c.from, c.to);
    EXPECT_DOUBLE_EQ(r.p1.x, c.p1.x) << c.name;
    EXPECT_DOUBLE_EQ(r.p1.y, c.p1.y) << c.name;
    EXPECT_DOUBLE_EQ(r.p2.x, c.p2.x) << c.name;
    EXPECT_DOUBLE_EQ(r.p2.y, c.p2.y) << c.name;
    if (c.horizontal) {
      // The first control point lies straight out from the side, so the curve leaves at a right
      // angle. Its distance has a lower limit of 32 sideways and 24 up or down, so a link between
      // close cards does not collapse into a straight stub.
      EXPECT_EQ(r.c1.y, r.p1.y) << c.name;
      EXPECT_GE(std::abs(r.c1.x - r.p1.x), 32) << c.name;
    } else {
      EXPECT_EQ(r.c1.x, r.p1.x) << c.name;
      EXPECT_GE(std::abs(r.c1.y - r.p1.y), 24) << c.name;
    }
    // The route carries its midpoint ready-made; it must stay the point at t = 0.5 if the control
    // points are ever worked out differently.
    const Point m = bezier_at(r, 0.5);
    EXPECT_NEAR(m.x, r.mid.x, 1e-9) << c.name;
    EXPECT_NEAR(m.y, r.mid.y, 1e-9) << c.name;
  }
}

TEST(LayoutPlanRouting, ALinkBetweenColumnsRunsThroughNoCardOfEither) {
  // Each section to each kitchen card: the curve keeps between the columns.
  const BuilderPlan p = in_columns();
  const auto boxes = boxes_of(p);
  for (const auto& from : boxes) {
    // Columns are told apart by their x in in_columns(): 340 for sections, 680 for the kitchen
    // cards. Moving a column there without changing these numbers would leave the loops with
    // nothing to check.
    if (from.x != 340) continue;
    for (const auto& to : boxes) {
      if (to.x != 680) continue;
      const Route r = route_between(from, to);
      for (int i = 0; i <= 100; ++i) {
        const Point at = bezier_at(r, i / 100.0);
        for (const auto& b : boxes) {
          // The comparisons are strict, so the two ends, which lie on a card's edge, do not count
          // as inside. The cards being linked are checked along with the others.
          const bool inside = at.x > b.x && at.x < b.x + b.width && at.y > b.y && at.y < b.y + b.height;
          EXPECT_FALSE(inside) << from.key << " to " << to.key << " runs through " << b.key << " at t=" << i / 100.0;
        }
      }
    }
  }
}

TEST(LayoutPlanRouting, ACurveBetweenSeparatedCardsStaysOutOfBoth) {
  // Leaving at right angles, the curve never runs back through its own cards.
  const PieceBox a{"a", 0, 0, 216, 76}, b{"b", 340, 180, 216, 104};
  const Route r = route_between(a, b);
  // The ends at t = 0 and t = 1 are left out because they lie on the cards' edges.
  for (int i = 1; i < 100; ++i) {
    const Point p = bezier_at(r, i / 100.0);
    // The half unit of margin keeps a point that runs along an edge, or rounding there, from
    // counting as inside.
    const bool in_a = p.x > a.x + 0.5 && p.x < a.x + a.width - 0.5 && p.y > a.y + 0.5 && p.y < a.y + a.height - 0.5;
    const bool in_b = p.x > b.x + 0.5 && p.x < b.x + b.width - 0.5 && p.y > b.y + 0.5 && p.y < b.y + b.height - 0.5;
    EXPECT_FALSE(in_a || in_b) << "t=" << i / 100.0;
  }
}

// ---- the draft and its history ----

PlanPtr rename_first(const PlanPtr& p, const std::string& name) {
  // Works on a copy, since a shared plan may also be held by the draft's history or its base. The
  // plan must have at least one device.
  BuilderPlan next = *p;
  next.devices[0].name = name;
  return share(next);
}

TEST(LayoutPlanDraft, HistoryKeepsAHundredSteps) {
  UndoHistory<int> h;
  // Pushes 0 to 100, which is one more than the history keeps. The oldest step is dropped, so the
  // past starts at 1.
  for (int i = 0; i < 101; ++i) h = push_history(h, i);
  EXPECT_EQ(h.past.size(), 100u);
  EXPECT_EQ(h.past.front(), 1);
  // The second argument is the present state. Undo returns the last past value, 100, and puts 500
  // on the future, which is how the redo below can return it.
  auto u = apply_undo(h, 500);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->second, 100);
  EXPECT_EQ(u->first.future, std::vector<int>{500});
  auto r = apply_redo(u->first, u->second);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second, 500);
  // Nothing left to redo and nothing to undo both give an empty result, so callers must test
  // before reading it.
  EXPECT_FALSE(apply_redo(r->first, 1));
  EXPECT_FALSE(apply_undo(UndoHistory<int>{}, 1));
}

TEST(LayoutPlanDraft, UndoAndRedoAcrossEveryEditKind) {
  PlanDraft draft;
  int notified = 0;
  draft.set_listener([&] { ++notified; });
  draft.receive(sample(), 3);
  ASSERT_TRUE(draft.plan());
  const PlanPtr start = draft.plan();
  using K = PieceKind;
  // Each edit must really change the plan left by the ones before it, because the loop below
  // demands a difference at every step. The order matters: routing c1 to cold, for instance, needs
  // it still to be in hot.
  const std::vector<std::pair<const char*, PlanEdit>> edits = {
      {"add link", [](const PlanPtr& p) { return add_link(p, {K::section, "cold"}, {K::device, "kds"}); }},
      {"remove link",
       [](const PlanPtr& p) { return remove_link(p, {LinkKind::receipt, {K::device, "till"}, {K::printer, "rp"}}); }},
      {"move", [](const PlanPtr& p) { return move_pieces(p, {{"section:hot", {12, 34}}}); }},
      {"route", [](const PlanPtr& p) { return route_category(p, "c1", std::string("cold")); }},
      {"default", [](const PlanPtr& p) { return set_default_section(p, std::string("cold")); }},
      {"rename", [](const PlanPtr& p) { return rename_first(p, "Front"); }},
      {"remove", [](const PlanPtr& p) { return remove_pieces(p, {"printer:kp"}); }},
  };
  // states[i] is the plan after i edits, and edits[i - 1] leads from states[i - 1] to states[i];
  // both loops below lean on that.
  std::vector<PlanPtr> states{draft.plan()};
  for (const auto& [name, edit] : edits) {
    draft.change(edit);
    EXPECT_FALSE(same_plan(draft.plan(), states.back())) << name;
    states.push_back(draft.plan());
  }
  EXPECT_TRUE(draft.dirty());
  // The index is unsigned, so it stops at 1 and reads i - 1; a test for i >= 0 would never end.
  for (size_t i = states.size() - 1; i > 0; --i) {
    draft.undo();
    EXPECT_TRUE(same_plan(draft.plan(), states[i - 1])) << edits[i - 1].first;
  }
  EXPECT_FALSE(draft.can_undo());
  // With every edit undone the plan equals the base again, so the draft is not dirty although
  // seven steps wait to be redone.
  EXPECT_FALSE(draft.dirty());
  for (size_t i = 1; i < states.size(); ++i) {
    draft.redo();
    EXPECT_TRUE(same_plan(draft.plan(), states[i])) << edits[i - 1].first;
  }
  EXPECT_FALSE(draft.can_redo());
  // Seven edits, seven undos and seven redos make at least 21 calls to the listener.
  EXPECT_GT(notified, 20);
}

TEST(LayoutPlanDraft, RefusedEditsAddNoStepAndEqualEditsDo) {
  PlanDraft draft;
  int notified = 0;
  draft.set_listener([&] { ++notified; });
  draft.receive(sample(), 1);
  // An edit and its undo leave one step to redo, so the test can see which later edits throw it
  // away.
  draft.change([](const PlanPtr& p) { return rename_first(p, "X"); });
  draft.undo();
  ASSERT_TRUE(draft.can_redo());
  const int before = notified;
  // A till cannot be linked to a section, so the same object comes back: no notice, no step, and
  // the redo stays.
  draft.change([](const PlanPtr& p) { return add_link(p, {PieceKind::device, "till"}, {PieceKind::section, "hot"}); });
  EXPECT_EQ(notified, before);
  EXPECT_TRUE(draft.can_redo());
  // The sample already has this link, so the content stays equal but the object is new. That
  // counts as a step: it notifies once, can be undone and clears the redo, yet the draft is not
  // dirty.
  draft.change([](const PlanPtr& p) { return add_link(p, {PieceKind::section, "hot"}, {PieceKind::device, "kds"}); });
  EXPECT_EQ(notified, before + 1);
  EXPECT_FALSE(draft.can_redo());
  EXPECT_TRUE(draft.can_undo());
  EXPECT_FALSE(draft.dirty());
}

TEST(LayoutPlanDraft, ADragIsOneStep) {
  PlanDraft draft;
  draft.receive(sample(), 1);
  const PlanPtr before = draft.plan();
  draft.begin_gesture();
  for (int i = 1; i <= 5; ++i) {
    // Each live edit replaces the current plan without adding a step of its own. The positions are
    // absolute, so the last of the five leaves the card at 50.
    draft.live([i](const PlanPtr& p) { return move_pieces(p, {{"device:kds", {i * 10.0, 0}}}); });
  }
  EXPECT_EQ(draft.plan()->device("kds")->x, 50);
  EXPECT_EQ(draft.history().past.size(), 1u);
  draft.undo();
  EXPECT_TRUE(same_plan(draft.plan(), before));
}

TEST(LayoutPlanDraft, FollowsTheServiceUntilEdited) {
  PlanDraft draft;
  draft.receive(sample(), 7);
  // Nothing has been edited yet, so the newer version takes the place of both the plan and the
  // base without asking.
  const PlanPtr v8 = rename_first(sample(), "Theirs");
  draft.receive(v8, 8);
  EXPECT_EQ(draft.plan(), v8);
  EXPECT_EQ(draft.base()->version, 8);
  EXPECT_FALSE(draft.overtaken());

  draft.change([](const PlanPtr& p) { return rename_first(p, "Mine"); });
  draft.receive(rename_first(sample(), "Newer"), 9);
  // An edited draft keeps its plan and its base version 8 when version 9 arrives; it is merely
  // marked as overtaken. Saving against 9 unseen would write over the other change.
  EXPECT_EQ(draft.plan()->devices[0].name, "Mine");
  EXPECT_TRUE(draft.overtaken());
  EXPECT_EQ(draft.base()->version, 8);

  draft.discard();
  // Discarding goes to the newest plan received, version 9, and not back to base version 8. The
  // history is emptied, as its steps belong to the old base.
  EXPECT_EQ(draft.plan()->devices[0].name, "Newer");
  EXPECT_EQ(draft.base()->version, 9);
  EXPECT_FALSE(draft.can_undo());
  EXPECT_FALSE(draft.overtaken());
}

TEST(LayoutPlanDraft, UndoingBackToTheBaseWhileOvertakenKeepsTheHistory) {
  PlanDraft draft;
  draft.receive(sample(), 1);
  draft.change([](const PlanPtr& p) { return rename_first(p, "Mine"); });
  draft.change([](const PlanPtr& p) { return rename_first(p, "Mine again"); });
  draft.receive(rename_first(sample(), "Theirs"), 2);
  ASSERT_TRUE(draft.overtaken());
  // Two undos for the two edits, which brings the content level with version 1 while version 2 is
  // still waiting.
  draft.undo();
  draft.undo();
  // Back at the base: the user is not moved onto the other plan, the history
  // stays, and the draft still asks what to do.
  EXPECT_EQ(draft.plan()->devices[0].name, "Till 1");
  EXPECT_EQ(draft.base()->version, 1);
  EXPECT_TRUE(draft.can_redo());
  EXPECT_TRUE(draft.overtaken());
  draft.redo();
  EXPECT_EQ(draft.plan()->devices[0].name, "Mine");
  // A save adopts the new version; the history empties.
  draft.adopt(draft.plan(), 3);
  // Adopting makes the given plan the base at version 3, so the draft is clean even though version
  // 2 was never taken over.
  EXPECT_FALSE(draft.dirty());
  EXPECT_FALSE(draft.can_undo());
  EXPECT_FALSE(draft.overtaken());
}

TEST(LayoutPlanDraft, EdgesBeforeAnyPlan) {
  PlanDraft draft;
  int notified = 0;
  draft.set_listener([&] { ++notified; });
  EXPECT_FALSE(draft.dirty());
  // Before a plan has arrived the edit must not be run: rename_first would dereference a null
  // plan.
  draft.change([](const PlanPtr& p) { return rename_first(p, "x"); });
  draft.undo();
  EXPECT_EQ(notified, 0);
  // Discarding notifies even when there is nothing to discard, unlike a change or an undo.
  draft.discard();
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(draft.plan());
}

// ---- checks ----

std::vector<std::pair<ProblemCode, std::string>> findings(const BuilderPlan& p) {
  std::vector<std::pair<ProblemCode, std::string>> out;
  // Keeps the order of check_plan, which the table compares too. A finding about the plan as a
  // whole names no piece and gets an empty id.
  for (const auto& f : check_plan(p)) out.emplace_back(f.code, f.piece ? f.piece->id : "");
  return out;
}

TEST(LayoutPlanChecks, Table) {
  using P = ProblemCode;
  using F = std::vector<std::pair<ProblemCode, std::string>>;
  struct Case {
    const char* name;
    BuilderPlan plan;
    F expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, {}});
  {
    BuilderPlan p;
    // A handheld alone raises nothing, not even noPos. Adding a section brings that up, along with
    // a section that has nowhere to send its orders.
    p.devices = {device("w", "waiter", "W")};
    cases.push_back({"only a handheld", p, {}});
    p.sections = {section("s", "Kitchen", true)};
    cases.push_back({"a bare default section", p, {{P::sectionNoOutput, "s"}, {P::noPos, ""}}});
  }
  {
    BuilderPlan p;
    p.devices = {device("t", "pos", "T", "r")};
    p.printers = {printer("r", "receipt", "usb", "R", {}, "t")};
    // Names are compared without surrounding blanks and regardless of case, so "Hot" and " hot "
    // are both reported. The two blank names are reported as missing and not as duplicates of each
    // other.
    p.sections = {section("a", "Hot", true, {}, {"r"}), section("b", " hot ", false, {}, {"r"}),
                  section("c", "  ", false, {}, {"r"}), section("d", "", false, {}, {"r"})};
    cases.push_back({"names", p, {{P::sectionDuplicateName, "a"}, {P::sectionDuplicateName, "b"},
                                  {P::sectionNoName, "c"}, {P::sectionNoName, "d"}}});
    // Cutting the list to one section removes the naming problems, so the number of defaults is
    // all that is left to find. Two defaults and none give the same code, as exactly one is
    // required.
    for (auto& s : p.sections) s.is_default = true;
    p.sections.resize(1);
    p.sections.push_back(section("e", "Cold", true, {}, {"r"}));
    cases.push_back({"two defaults", p, {{P::noDefaultSection, ""}}});
    for (auto& s : p.sections) s.is_default = false;
    cases.push_back({"no default", p, {{P::noDefaultSection, ""}}});
    // Letters beyond ASCII and Latin-1 have their case too.
    p.sections = {section("a", "\u011Eril", true, {}, {"r"}), section("b", "\u011Fril", false, {}, {"r"}),
                  section("c", "\u0141\u00D3D\u0179", false, {}, {"r"}), section("d", "\u0142\u00F3d\u017A", false, {}, {"r"})};
    cases.push_back({"cased letters", p, {{P::sectionDuplicateName, "a"}, {P::sectionDuplicateName, "b"},
                                          {P::sectionDuplicateName, "c"}, {P::sectionDuplicateName, "d"}}});
  }
  {
    BuilderPlan p;
    p.devices = {device("t", "pos", "T", "r")};
    p.printers = {printer("r", "receipt", "network", "R", "192.168.1.300"),
                  printer("ok", "receipt", "network", "OK", "  192.168.1.30 ")};
    // The padded address of "ok" is accepted, and neither spare receipt printer is reported for
    // being unused.
    cases.push_back({"addresses", p, {{P::printerNoAddress, "r"}}});
  }
  {
    BuilderPlan p;
    // The host id names no device and the till's receipt printer is a kitchen one, yet neither
    // gives a finding of its own. The nameless till blocks, so it comes before the warning about
    // the unused printer.
    p.devices = {device("t", "pos", "  ", "k")};
    p.printers = {printer("k", "kitchen", "usb", "Kitchen", {}, "deleted-by-hand")};
    cases.push_back({"blocking first", p, {{P::pieceNoName, "t"}, {P::kitchenPrinterUnused, "k"}}});
  }
  {
    BuilderPlan p;
    p.devices = {device("t", "pos", "T"), device("k", "kitchen", "K")};
    p.printers = {printer("u", "receipt", "bluetooth", "U")};
    // There are no sections at all, so noDefaultSection does not appear; the rule applies once a
    // plan has some.
    cases.push_back({"warnings", p, {{P::printerNoHost, "u"}, {P::posNoReceiptPrinter, "t"}, {P::screenNoSection, "k"}}});
  }
  for (const auto& c : cases) EXPECT_EQ(findings(c.plan), c.expected) << c.name;
}

TEST(LayoutPlanChecks, NamesAndKeys) {
  BuilderPlan p = *sample();
  // A reference to a piece that is gone gives an empty name and does not throw.
  EXPECT_EQ(piece_name(p, PieceRef{PieceKind::printer, "gone"}), "");
  EXPECT_EQ(piece_name(p, PieceRef{PieceKind::section, "hot"}), "Hot");
  // The text key is shorter than the enumerator's name, so keys cannot be built from the names in
  // code.
  EXPECT_STREQ(problem_key(ProblemCode::sectionDuplicateName), "builder.problem.sectionDuplicate");
  EXPECT_TRUE(problem_names_piece(ProblemCode::printerNoAddress));
  EXPECT_FALSE(problem_names_piece(ProblemCode::noPos));
}

// ---- templates ----

SetupNames names() { return {"Till 1", "Receipt", "Kitchen", "Kitchen printer", "Screen", "Hot", "Cold", "Hot screen", "Cold screen"}; }

TEST(LayoutPlanTemplates, EachTemplateIsRecognisedAndChecked) {
  struct Case {
    layout::Setup setup;
    size_t devices, printers, sections;
    bool till_prints_kitchen;
    std::vector<ProblemCode> problems;
  };
  // tillPrinter is the one template that starts with a finding: its kitchen printer needs an
  // address that the user has yet to enter. The receipt printers are hosted by the till, so they
  // need none.
  const Case cases[] = {
      {layout::Setup::till, 1, 1, 0, true, {}},
      {layout::Setup::tillPrinter, 1, 2, 1, false, {ProblemCode::printerNoAddress}},
      {layout::Setup::tillScreen, 2, 1, 1, false, {}},
      {layout::Setup::sections, 3, 1, 2, false, {}},
  };
  for (const auto& c : cases) {
    const BuilderPlan p = plan_for_setup(c.setup, names(), {"a", "b"});
    const std::string n(setup_name(c.setup));
    EXPECT_EQ(p.devices.size(), c.devices) << n;
    EXPECT_EQ(p.printers.size(), c.printers) << n;
    EXPECT_EQ(p.sections.size(), c.sections) << n;
    EXPECT_EQ(p.till_prints_kitchen, c.till_prints_kitchen) << n;
    // The template is recognised from the shape of the plan, so building a plan and asking for its
    // setup must give the same answer back.
    EXPECT_EQ(setup_of(p), c.setup) << n;
    std::vector<ProblemCode> got;
    for (const auto& f : check_plan(p)) got.push_back(f.code);
    EXPECT_EQ(got, c.problems) << n;
    // The till comes first among the devices and the receipt printer first among the printers, and
    // each refers to the other by id.
    EXPECT_EQ(p.devices[0].receipt_printer_id, p.printers[0].id) << n;
    EXPECT_EQ(p.printers[0].host_device_id, p.devices[0].id) << n;
    // The till template has no section to hold categories, so they stay unrouted there; in the
    // others each category must have a section.
    EXPECT_TRUE(unrouted_categories(p, {"a", "b"}).empty() || c.setup == layout::Setup::till) << n;
    if (c.sections) {
      // All categories start in the first section, even where the template has two.
      EXPECT_EQ(p.sections[0].category_ids, (std::vector<std::string>{"a", "b"})) << n;
    }
  }
  EXPECT_FALSE(setup_of(BuilderPlan{}));
  BuilderPlan both;
  // A section that has both a screen and a printer, or neither as below, fits none of the simpler
  // templates and is read as the sections setup.
  both.sections = {section("s", "S", true, {"k"}, {"p"})};
  EXPECT_EQ(setup_of(both), layout::Setup::sections);
  both.sections = {section("s", "S", true)};
  EXPECT_EQ(setup_of(both), layout::Setup::sections);
}

// ---- review ----

TEST(LayoutPlanReview, DifferencesIgnoreMoves) {
  const PlanPtr saved = sample();
  EXPECT_TRUE(diff_plans(*saved, *move_pieces(saved, {{"section:hot", {500, 500}}})).changed.empty());
  BuilderPlan edited = *saved;
  edited.printers[0].name = "Front printer";
  edited.devices.push_back(device("new", "waiter", "W"));
  // Removes "hot", the default section; "cold" is not reported as changed, because this direct
  // edit leaves its own content alone.
  edited.sections.erase(edited.sections.begin());
  const PlanDiff d = diff_plans(*saved, edited);
  ASSERT_EQ(d.added.size(), 1u);
  EXPECT_EQ(d.added[0].key(), "device:new");
  ASSERT_EQ(d.changed.size(), 1u);
  EXPECT_EQ(d.changed[0].key(), "printer:rp");
  ASSERT_EQ(d.removed.size(), 1u);
  EXPECT_EQ(d.removed[0].key(), "section:hot");
  // Putting the old name back clears the difference: the two plans are compared by content,
  // without regard to the edits in between.
  edited.printers[0].name = "Receipt";
  EXPECT_TRUE(diff_plans(*saved, edited).changed.empty());
  // Against an empty plan each piece counts as added, with devices listed before printers.
  const PlanDiff first = diff_plans(BuilderPlan{}, plan_for_setup(layout::Setup::till, names(), {}));
  ASSERT_EQ(first.added.size(), 2u);
  EXPECT_EQ(first.added[0].kind, PieceKind::device);
  EXPECT_EQ(first.added[1].kind, PieceKind::printer);
}

TEST(LayoutPlanReview, Presence) {
  api::PlanRegisteredDevice seen;
  seen.id = "r";
  const api::DateTime now = std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::sys_days{std::chrono::year{2026} / 10 / 8});
  // Exactly ten minutes ago still counts as online and one microsecond more is offline, so the
  // limit includes its end.
  seen.last_seen_at = now - std::chrono::minutes(10);
  std::map<std::string, api::PlanRegisteredDevice> reg{{"r", seen}};
  // A piece without a registered device and one whose device is no longer in the map are both
  // unclaimed, which is kept apart from offline.
  EXPECT_EQ(presence_of(std::nullopt, reg, now), Presence::unclaimed);
  EXPECT_EQ(presence_of(std::string("gone"), reg, now), Presence::unclaimed);
  EXPECT_EQ(presence_of(std::string("r"), reg, now), Presence::online);
  EXPECT_EQ(presence_of(std::string("r"), reg, now + std::chrono::microseconds(1)), Presence::offline);
}

}  // namespace
}  // namespace palvo::app::admin::layout
