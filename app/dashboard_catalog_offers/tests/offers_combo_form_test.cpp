// The combo draft: from and to the service's records, the fingerprint, the
// economics body and the validation, and the sale-window drafts.
#include "combos/combo_form.h"
#include "combos/window_rows.h"

#include "palvo/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::offers {
namespace {

// A missing key comes back as a null pointer, told apart from a member that is present and holds
// JSON null. Chained uses below dereference it directly, so they rely on the key being there.
const Json* member_of(const Json& o, const char* key) {
  return o.find(key);
}
// Gives -1 both for a missing member and for one that is not an integer, so an expected amount or
// count fails as a plain mismatch and not as a null dereference.
int64_t int_member(const Json& o, const char* key) {
  const Json* v = o.find(key);
  return v ? v->as_i64().value_or(-1) : -1;
}

ChoiceDraft item(const std::string& id) {
  ChoiceDraft c = ChoiceDraft::empty();
  c.menu_item_id = id;
  return c;
}
// The target has to be chosen along with the id: it decides which of the two ids the draft stands
// for, and to_wire writes the other as null.
ChoiceDraft category(const std::string& id) {
  ChoiceDraft c = ChoiceDraft::empty(ChoiceTarget::Category);
  c.category_id = id;
  return c;
}
// The counts are text because a draft keeps what was typed, which lets the tests pass blanks,
// "4.5" or "1.0".
SlotDraft slot(const std::string& name, const std::string& min, const std::string& max, std::vector<ChoiceDraft> choices) {
  SlotDraft s;
  s.name = name;
  s.min = min;
  s.max = max;
  s.choices = std::move(choices);
  return s;
}

// An empty draft already holds one slot with one choice, so the errors nest to
// slot_errors[0].choice_errors[0]. The size is asserted first because the lines after it index
// into the list.
TEST(ComboDraft, EmptyDraftFailsWhereAUserMustType) {
  const ComboDraft d = ComboDraft::empty();
  const ComboErrors e = validate_combo(d);
  EXPECT_EQ(e.name, "combos.errors.required");
  EXPECT_EQ(e.price, "combos.errors.money");
  ASSERT_EQ(e.slot_errors.size(), 1u);
  EXPECT_EQ(e.slot_errors[0].name, "combos.errors.required");
  EXPECT_EQ(e.slot_errors[0].choice_errors[0].target, "combos.errors.choiceTarget");
  EXPECT_FALSE(d.economics_body());
}

// Zero is a valid price, but a blank one is an error and does not count as zero. For the pick
// counts a blank does read as zero, which is fine as a minimum and refused as a maximum.
TEST(ComboDraft, PriceAndCountRules) {
  for (const auto& [price, error] : std::vector<std::pair<std::string, std::string>>{
           {"0", ""}, {"45.5", ""}, {"-1", "combos.errors.money"}, {"abc", "combos.errors.money"}, {"", "combos.errors.money"}}) {
    ComboDraft d;
    d.name = "C";
    d.price = price;
    d.slots_ = {slot("S", "1", "1", {item("a")})};
    EXPECT_EQ(validate_combo(d).price, error) << price;
  }
  struct Case {
    std::string min, max, min_error, max_error;
  };
  // Both ends can fail at once: with "5" and "4.5" the maximum is refused for not being whole, yet
  // the minimum is still compared with it and found larger. "1.0" passes because the number's
  // value is judged, not its spelling.
  const std::vector<Case> cases = {
      {"", "", "", "combos.errors.maxZero"},
      {"3", "2", "combos.errors.minOverMax", ""},
      {"3", "11", "", "combos.errors.pickRange"},
      {"5", "4.5", "combos.errors.minOverMax", "combos.errors.pickRange"},
      {"1.5", "2", "combos.errors.pickRange", ""},
      {"1.0", "1", "", ""},
  };
  for (const auto& c : cases) {
    ComboDraft d;
    d.slots_ = {slot("S", c.min, c.max, {category("cat")})};
    // These drafts have no name or price, so validate_combo reports those as well; only the slot's
    // own counts are compared here.
    const auto e = validate_combo(d).slot_errors[0];
    EXPECT_EQ(e.min, c.min_error) << c.min << "/" << c.max;
    EXPECT_EQ(e.max, c.max_error) << c.min << "/" << c.max;
  }
  EXPECT_EQ(json::write(*member_of(slot("S", "1.0", "1", {item("a")}).to_wire(0), "min")), "1");
}

TEST(ComboDraft, ImpossibleSlotsAreRefusedBeforeAnyRequest) {
  // A pick may repeat a choice: three picks from two items, and a bundle of two of one item.
  ComboDraft d;
  d.name = "C";
  d.price = "10";
  d.slots_ = {slot("S", "3", "3", {item("a"), item("b")})};
  EXPECT_TRUE(validate_combo(d).empty());
  d.slots_ = {slot("S", "2", "2", {item("a")})};
  EXPECT_TRUE(validate_combo(d).empty());
  EXPECT_TRUE(is_fixed_draft(d.slots_));
  d.slots_ = {slot("S", "2", "2", {item("a"), category("cat")})};
  EXPECT_TRUE(validate_combo(d).empty());
  // A default that no choice offers; one reached through a category is fine.
  SlotDraft s = slot("S", "1", "1", {item("a")});
  // The default "b" is refused while "a" is the only choice. Once a category joins, the draft
  // holds just the category's id and cannot tell which items it contains, so the default is let
  // through.
  s.default_item_id = "b";
  d.slots_ = {s};
  EXPECT_EQ(validate_combo(d).slot_errors[0].default_item, "combos.errors.defaultNotChoice");
  s.choices.push_back(category("cat"));
  // The slot was copied into the draft, so a change to s counts only after it is assigned again.
  d.slots_ = {s};
  EXPECT_TRUE(validate_combo(d).slot_errors[0].default_item.empty());
  // Duplicates: the same item twice; an item and a category with the same id text are not.
  d.slots_ = {slot("S", "1", "1", {item("a"), item("a"), category("a")})};
  // choice_errors runs parallel to the choices, and the repeat is marked on the later one: the
  // first "a" stays clean and the second carries the error.
  const auto ce = validate_combo(d).slot_errors[0].choice_errors;
  EXPECT_EQ(ce[0].target, "");
  EXPECT_EQ(ce[1].target, "combos.errors.choiceDuplicate");
  EXPECT_EQ(ce[2].target, "");
}

TEST(ComboDraft, SizeChargesAndSurcharges) {
  // with_size_surcharge returns a changed copy, so its result must be kept. A blank amount removes
  // the size, leaving only "Small"; the negative amount is stored as typed and refused only by
  // validation, under its size label.
  ChoiceDraft c = item("a").with_size_surcharge("Large", "15").with_size_surcharge("Small", "-2");
  c = c.with_size_surcharge("Large", "");
  ASSERT_EQ(c.size_surcharges.size(), 1u);
  ComboDraft d;
  d.slots_ = {slot("S", "1", "1", {c})};
  EXPECT_EQ(validate_combo(d).slot_errors[0].choice_errors[0].bad_sizes, std::set<std::string>{"Small"});
  c.surcharge = "0.28";
  EXPECT_EQ(int_member(c.to_wire(0), "surcharge"), 28);  // read exactly from the typed decimal
  c.surcharge = "2.75";
  EXPECT_EQ(int_member(c.to_wire(0), "surcharge"), 275);
}

TEST(ComboDraft, FromWireToWireAndFingerprint) {
  const auto combo = api::Combo::from_json(json::parse(R"({
    "id":"c1","kind":"combo","name":"Brunch","name_translations":{"ar":"برانش"},"price":4550,"is_active":true,
    "is_fixed":false,"available_now":true,"category_id":null,"description":null,"description_translations":{},
    "image_url":null,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",
    "economics":{"price":4550,"list_default":0,"list_min":0,"list_max":0,"saving_default":0,"warnings":[]},
    "windows":[{"id":"w1","weekdays":null,"starts_at":"09:30:00","ends_at":"bad","branch_id":null,"valid_from":null,"valid_to":null}],
    "slots":[
      {"id":"s2","name":"Drink","name_translations":{},"sort":1,"min":1,"max":1,"choices":[
        {"id":"x2","menu_item_id":"i9","category_id":"k1","surcharge":0,"size_surcharges":[{"size_label":"Large","surcharge":0}],"sort":0}]},
      {"id":"s1","name":"Main","name_translations":{},"sort":0,"min":1,"max":1,"choices":[
        {"id":"x1","menu_item_id":"i1","category_id":null,"surcharge":1500,"size_surcharges":[],"sort":0}]}]})")
                                             .value());
  // The record lists Drink first with sort 1 and Main second with sort 0, so the draft's order
  // must come from sort and not from the array.
  const ComboDraft d = ComboDraft::from_wire(combo);
  EXPECT_EQ(d.price, "45.5");
  ASSERT_EQ(d.slots_.size(), 2u);
  EXPECT_EQ(d.slots_[0].name, "Main");
  EXPECT_EQ(d.slots_[0].choices[0].surcharge, "15");
  // This choice's record carries both an item id and a category id; the category wins, and the
  // item id is dropped when the draft is written back.
  EXPECT_EQ(d.slots_[1].choices[0].target, ChoiceTarget::Category);
  // A choice's zero surcharge turns into a blank field, while a zero for a size stays "0", since a
  // blank there means the size has no entry.
  EXPECT_EQ(d.slots_[1].choices[0].surcharge, "");
  EXPECT_EQ(d.slots_[1].choices[0].size_surcharges[0].second, "0");
  EXPECT_EQ(d.windows[0].starts_at, "09:30");
  // Null weekdays mean every day: seven set bits, 1+2+4+8+16+32+64 = 127.
  EXPECT_EQ(d.windows[0].weekdays, 127);

  // Kept in a variable because drink and choice below are references into it.
  const Json wire = d.to_wire();
  const Json& drink = member_of(wire, "slots")->items()[1];
  const Json& choice = member_of(drink, "choices")->items()[0];
  EXPECT_TRUE(member_of(choice, "menu_item_id")->is_null());
  EXPECT_EQ(int_member(wire, "price"), 4550);
  // Only one time reads: the window is written without hours.
  EXPECT_TRUE(member_of(member_of(wire, "windows")->items()[0], "starts_at")->is_null());
  EXPECT_FALSE(member_of(member_of(wire, "windows")->items()[0], "id"));

  // Adding then removing a slot is no change; a count written as 1.0 is one.
  ComboDraft e = d;
  e.slots_.push_back(SlotDraft::empty());
  EXPECT_NE(e.fingerprint(), d.fingerprint());
  e.slots_.pop_back();
  EXPECT_EQ(e.fingerprint(), d.fingerprint());
  // The fingerprint follows the typed text, so this counts as a change although to_wire writes 1
  // for both spellings.
  e.slots_[0].min = "1.0";
  EXPECT_NE(e.fingerprint(), d.fingerprint());
}

// Of the three slots only the middle one is priced: the first has no chosen target and the last
// has a minimum above its maximum. The middle slot loses its empty choice, gets a dash for its
// blank name and keeps sort 1, its position in the draft, though it is first in the body.
TEST(ComboDraft, EconomicsBodyHoldsOnlyPriceableSlots) {
  ComboDraft d;
  d.price = "60";
  d.slots_ = {slot("", "1", "1", {ChoiceDraft::empty()})};
  EXPECT_FALSE(d.economics_body());
  d.slots_.push_back(slot("", "1", "1", {item("i1"), ChoiceDraft::empty()}));
  d.slots_.push_back(slot("Swapped", "2", "1", {item("i2")}));
  const auto body = d.economics_body();
  ASSERT_TRUE(body);
  const auto& slots_ = member_of(*body, "slots")->items();
  ASSERT_EQ(slots_.size(), 1u);
  EXPECT_EQ(int_member(slots_[0], "sort"), 1);
  EXPECT_EQ(member_of(slots_[0], "name")->text(), "—");
  EXPECT_EQ(member_of(slots_[0], "choices")->items().size(), 1u);
  EXPECT_EQ(int_member(*body, "price"), 6000);
  // Descriptions and windows never change what is asked.
  ComboDraft other = d;
  other.description = "New words";
  other.windows.push_back(WindowDraft{});
  EXPECT_EQ(json::write(*other.economics_body()), json::write(*body));
}

TEST(SaleWindowDraft, Validation) {
  struct Case {
    int64_t days;
    std::string start, end, from, to, days_error, hours_error, dates_error;
  };
  // Days are a mask of seven bits, so 1 to 127 is the valid range and 128 names no day. Times are
  // compared after being read, which makes "09:00" and "9:00" the same hour. Equal hours are
  // refused, but equal dates are fine: the window lasts one day.
  const std::vector<Case> cases = {
      {127, "22:00", "02:00", "", "", "", "", ""},  // across midnight is fine
      {0, "", "", "", "", "combos.errors.noDays", "", ""},
      {128, "", "", "", "", "combos.errors.noDays", "", ""},
      {127, "09:00", "", "", "", "", "combos.errors.hoursPair", ""},
      {127, "09:00", "9:00", "", "", "", "combos.errors.hoursSame", ""},
      {127, "", "", "2026-05-02", "2026-05-01", "", "", "combos.errors.datesOrder"},
      {127, "", "", "2026-05-01", "2026-05-01", "", "", ""},
  };
  for (const auto& c : cases) {
    WindowDraft w;
    w.weekdays = c.days;
    w.starts_at = c.start;
    w.ends_at = c.end;
    w.valid_from = c.from;
    w.valid_to = c.to;
    const auto e = validate_window(w);
    EXPECT_EQ(e.days, c.days_error) << c.days;
    EXPECT_EQ(e.hours, c.hours_error) << c.start << "-" << c.end;
    EXPECT_EQ(e.dates, c.dates_error) << c.from << ".." << c.to;
  }
  EXPECT_EQ(hhmm(std::string("7:05")), "07:05");
  EXPECT_EQ(hhmm(std::string("23:60")), std::nullopt);
  EXPECT_EQ(hhmm(std::string("9:5")), std::nullopt);
  // Each new draft gets its own key, so two windows with equal contents can still be told apart.
  EXPECT_NE(WindowDraft{}.local_key, WindowDraft{}.local_key);
}

// Amounts are read the way the offers screens read them: blank is "left
// blank", unreadable is told apart from it, and an amount is taken to the
// piastre (a third decimal rounds, halves away from zero).
TEST(OffersAmounts, TypedAmountsAndTimesReadAsTheScreensRead) {
  const struct {
    const char* text;
    // An empty optional stands for a blank field. "0.285" must give 29 although 0.285 * 100 in
    // doubles is 28.499999999999996, which plain rounding would take to 28. The largest readable
    // amount is 100000000; one piastre more is unreadable.
    std::optional<double> piastres;  // NaN: unreadable
  } amounts[] = {{"", std::nullopt},   {"   ", std::nullopt}, {"12.5", 1250.0}, {"12,5", NAN},
                 {" 12.345 ", 1235.0}, {"0.285", 29.0},        {"0x10", 1600.0},    {"abc", NAN},
                 {"Infinity", NAN},    {"1,000", NAN},        {"4a2", NAN},     {"1e3", 100000.0},
                 {"-2", -200.0},       {"-0.01", -1.0},       {"100000000", 10'000'000'000.0},
                 {"100000000.01", NAN}};
  for (const auto& c : amounts) {
    SCOPED_TRACE(c.text);
    const auto got = money_in(c.text);
    // Checked before either optional is dereferenced; blank cases then leave the loop body at the
    // next line.
    ASSERT_EQ(got.has_value(), c.piastres.has_value());
    if (!got) continue;
    // NaN never equals itself, so an unreadable amount needs its own check.
    if (std::isnan(*c.piastres))
      EXPECT_TRUE(std::isnan(*got));
    else
      EXPECT_EQ(*got, *c.piastres);
  }
  const std::pair<int64_t, const char*> written[] = {{1250, "12.5"}, {1200, "12"}, {5, "0.05"}, {-350, "-3.5"}, {0, "0"}};
  for (const auto& [p, text] : written) EXPECT_EQ(money_out(p), text) << p;
  const std::pair<const char*, std::optional<std::string>> times[] = {
      {"9:30:00", "09:30"}, {"24:00", std::nullopt}, {"23:59", "23:59"}, {"", std::nullopt}, {"x9:30", std::nullopt}};
  for (const auto& [text, want] : times) EXPECT_EQ(hhmm(std::string(text)), want) << text;
  EXPECT_EQ(hhmm(std::nullopt), std::nullopt);
}

TEST(WindowEditor, ChangesAndCards) {
  std::vector<WindowDraft> windows(1);
  struct Case {
    QString field;
    QVariant value;
    bool changed;
  };
  // The cases run in order on one window and build on each other. "day" flips a single weekday by
  // its index, 0 to 6, so 7 is refused, as is an unknown field name.
  const std::vector<Case> cases{{"day", 0, true},          {"day", 7, false},          {"startsAt", "22:00", true},
                                {"endsAt", "2:00:00", true}, {"validFrom", "2026-06-01", true}, {"nonsense", "x", false}};
  for (const auto& c : cases) EXPECT_EQ(change_window(windows, 0, c.field, c.value), c.changed) << c.field.toStdString();
  EXPECT_FALSE(change_window(windows, 1, "day", 0));
  const WindowDraft& w = windows[0];
  // Index 0 is the lowest bit: 127 - 1 = 126.
  EXPECT_EQ(w.weekdays, 126);  // Sunday flipped off
  EXPECT_EQ(w.ends_at, "02:00");
  // Hands each key back as its own text, so the cards can be checked against the error keys.
  auto text = [](const std::string& key) { return QString::fromStdString(key); };
  QVariantMap card = window_rows(windows, true, text)[0].toMap();
  EXPECT_TRUE(card.value("crossesMidnight").toBool());  // 22:00 to 02:00 runs into the next day
  EXPECT_FALSE(card.value("days").toList()[0].toBool());
  EXPECT_TRUE(card.value("hoursError").toString().isEmpty());

  change_window(windows, 0, "weekdays", 0);
  change_window(windows, 0, "endsAt", "22:00");
  // Earlier than the validFrom of 2026-06-01 set by the cases above, which is what puts the dates
  // out of order.
  change_window(windows, 0, "validTo", "2026-05-01");
  // A card is a snapshot, so it has to be built again after the window changes.
  card = window_rows(windows, true, text)[0].toMap();
  EXPECT_EQ(card.value("daysError").toString(), "combos.errors.noDays");
  EXPECT_EQ(card.value("hoursError").toString(), "combos.errors.hoursSame");
  EXPECT_EQ(card.value("datesError").toString(), "combos.errors.datesOrder");
  // Until a save was refused, nothing is marked.
  EXPECT_TRUE(window_rows(windows, false, text)[0].toMap().value("daysError").toString().isEmpty());
}

}  // namespace
}  // namespace palvo::app::offers
