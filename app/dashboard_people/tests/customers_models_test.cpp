// The customers view-models over the real demo handlers: the list's search,
// filters and load-more paging (remembered per organisation), access, and the
// customer sheet with its figures, details, addresses and bookings.

#include "customers_models.h"
#include "merge/merge_model.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/people/people_area.h"
#include "people_harness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvo::app::people {
namespace {

using testing::PeopleWorld;

// The helpers here are plain functions, so the test needs no world. Each check pins one branch: a
// given value, a missing one and one out of range.
TEST(CustomersHelpers, OrderRefsSourcesAndBirthdays) {
  // A given order reference wins and is shown whole. Without one the id is cut to its first eight
  // characters, so the long id becomes "01234567", while "abc", shorter than eight, comes back as
  // it is.
  EXPECT_EQ(order_ref8(std::nullopt, "abc"), "abc");
  EXPECT_EQ(order_ref8(std::nullopt, "0123456789abcdef0123456789abcdef0123"), "01234567");
  EXPECT_EQ(order_ref8(std::string("HL-1"), "0123456789"), "HL-1");
  EXPECT_TRUE(is_customer_source(std::string("table_qr")));
  // A source must match a known word exactly: an unknown word, an upper-case spelling and a
  // missing value are all refused.
  for (const std::optional<std::string>& bad : {std::optional<std::string>("kiosk"), std::optional<std::string>("POS"),
                                               std::optional<std::string>()})
    EXPECT_FALSE(is_customer_source(bad));
  EXPECT_EQ(format_birthday(3, 14, "en"), "14 March");
  // In Arabic the day is written in Arabic-Indic digits, spelled here as UTF-8 bytes. The space
  // after the last escape also ends it, so the month's name is not read as part of a hex number.
  EXPECT_EQ(format_birthday(3, 14, "ar"), "\xD9\xA1\xD9\xA4 مارس");
  EXPECT_EQ(format_birthday(std::nullopt, 14, "en"), std::nullopt);
  EXPECT_EQ(format_birthday(13, 1, "en"), std::nullopt);
  // The year behind the date is a leap year, and a day past its month runs on into the next.
  struct Case {
    std::optional<int64_t> month, day;
    const char* language;
    std::optional<std::string> shown;
  };
  // The regional tag "ar-EG" must read as Arabic. April 31 runs one day over and shows as 1 May.
  // February 30 shows as 1 March because the leap year has a 29th; a common year would have made
  // it 2 March. Month 0, day 0 and a missing day give no text at all.
  for (const Case& c : {Case{3, 5, "ar-EG", std::string("\xD9\xA5 مارس")}, Case{2, 29, "en", std::string("29 February")},
                        Case{4, 31, "en", std::string("1 May")}, Case{2, 30, "en", std::string("1 March")},
                        Case{0, 5, "en", std::nullopt}, Case{3, 0, "en", std::nullopt}, Case{3, std::nullopt, "en", std::nullopt}})
    EXPECT_EQ(format_birthday(c.month, c.day, c.language), c.shown) << c.month.value_or(-1) << "/" << c.day.value_or(-1);
}

TEST(LoyaltyLedger, LabelsTonesActorsAndUndoneEntries) {
  // The stub keeps what follows the last dot of a key, so the table compares key names and does
  // not depend on any translation. A key without a dot comes back whole, because npos + 1 is 0.
  auto tr = [](const std::string& key) { return key.substr(key.rfind('.') + 1); };
  struct Case {
    const char* kind;
    const char* source;
    const char* label;
    const char* tone;
  };
  // A reversal's label depends on kind and source together: refund and void have their own wording
  // for each kind, and a reversal from another source, here "manual", is just "reversal". Its tone
  // is "danger" in each case. For the other rows the source picks the label and can change the
  // tone, as "birthday" turns an earn from success to warning. The last row shows that "Sale" is
  // not matched as "sale": the label is then "bonus".
  for (const Case& c : {Case{"reverse_redeem", "refund", "refundRedeem", "danger"},
                        Case{"reverse_earn", "refund", "refundEarn", "danger"},
                        Case{"reverse_redeem", "void", "voidRedeem", "danger"},
                        Case{"reverse_adjust", "void", "voidAdjust", "danger"},
                        Case{"reverse_earn", "void", "voidEarn", "danger"},
                        Case{"reverse_earn", "manual", "reversal", "danger"},
                        Case{"earn", "sale", "sale", "success"}, Case{"redeem", "redemption", "redemption", "accent"},
                        Case{"earn", "birthday", "birthday", "warning"}, Case{"earn", "winback", "winback", "warning"},
                        Case{"adjust", "manual", "manual", "neutral"}, Case{"bonus", "Sale", "bonus", "success"}}) {
    api::LedgerEntry e;
    e.kind = c.kind;
    e.source = c.source;
    EXPECT_EQ(ledger_label(e, tr), c.label) << c.kind << "/" << c.source;
    EXPECT_EQ(ledger_tone(e), c.tone) << c.kind << "/" << c.source;
  }
  EXPECT_EQ(signed_amount(3), "+3");
  EXPECT_EQ(signed_amount(0), "0");
  // The minus is the typographic sign, not a hyphen. The literal is split in two because a hex
  // escape takes every hex digit that follows it and would otherwise swallow the 12000.
  EXPECT_EQ(signed_amount(-12000), "\xE2\x88\x92" "12000");
  // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be had by negating the
  // value in 64 signed bits. This case guards the way the digits are produced.
  EXPECT_EQ(signed_amount(INT64_MIN), "\xE2\x88\x92" "9223372036854775808");

  // This stub also appends the "name" argument when there is one, so a result shows both which
  // text was chosen and what was passed into it.
  auto text = [](const std::string& key, const Json& args) {
    const auto name = mock::text_of(args, "name");
    return key.substr(key.rfind('.') + 1) + (name ? ":" + *name : "");
  };
  api::LedgerEntry e;
  // Three states of the author: no id means the system did it, an id without a name shows a dash
  // in the name's place, and a known name is shown.
  EXPECT_EQ(ledger_actor(e, text), "bySystem");
  e.created_by = "u-7";
  EXPECT_EQ(ledger_actor(e, text), "by:\xE2\x80\x94");
  e.created_by_name = "Mona Hassan";
  EXPECT_EQ(ledger_actor(e, text), "by:Mona Hassan");

  // Entry b reverses a, so only "a" is in the set. Entry c carries an empty reverses_id, which
  // must count as none; otherwise an empty id would be listed as undone.
  std::vector<api::LedgerEntry> entries(3);
  entries[0].id = "a";
  entries[1].id = "b";
  entries[1].reverses_id = "a";
  entries[2].id = "c";
  entries[2].reverses_id = "";
  EXPECT_EQ(reversed_ids(entries), std::set<std::string>{"a"});
}

TEST(CustomersHelpers, AddressLineTakesOnlyWhatIsGiven) {
  // The unit's and floor's words carry the value where the language puts it.
  auto tr = [](const std::string& key, const Json& args) {
    // The angle brackets mark what went through the translator, and "?" would appear if the value
    // were not passed under the name "n". So the expected lines tell a translated part from one
    // copied as given.
    return "<" + key.substr(key.rfind('.') + 1) + " " + mock::text_of(args, "n").value_or("?") + ">";
  };
  api::CustomerAddress a;
  EXPECT_EQ(address_line(a, tr), "");
  a.unit_number = "14";
  // A floor of one space counts as not given, so no floor part and no empty separator appear in
  // the line below.
  a.floor = " ";
  a.address_line = "22 Al-Ahram St";
  a.landmark = "near the metro";
  EXPECT_EQ(address_line(a, tr), "<unit 14> · 22 Al-Ahram St · near the metro");
  // The order is fixed: place, unit, floor, street, landmark. The place is set last here and still
  // comes first, and its outer spaces are trimmed before joining.
  a.place_name = "  Nile Tower ";
  a.floor = "3";
  EXPECT_EQ(address_line(a, tr), "Nile Tower · <unit 14> · <floor 3> · 22 Al-Ahram St · near the metro");
  api::CustomerAddress only_line;
  only_line.address_line = "  4 Brazil St ";
  EXPECT_EQ(address_line(only_line, tr), "4 Brazil St");
}

// The real tables: the value sits in the language's own words.
TEST(CustomersHelpers, AddressWordsInBothLanguages) {
  for (const auto& [lang, unit, floor] : {std::tuple{"en", "Unit 14", "Floor 3"},
                                          std::tuple{"ar", "وحدة 14", "الطابق 3"}}) {
    // Each language gets a world of its own. The sheet model is made only for its text(), which
    // looks the words up in that world's language; no customer is opened.
    PeopleWorld w(mock::Persona::owner, lang);
    auto m = w.make<CustomerSheetModel>();
    api::CustomerAddress a;
    a.unit_number = "14";
    a.floor = "3";
    const std::string line =
        address_line(a, [&](const std::string& key, const Json& args) { return m->text(key, args); });
    EXPECT_EQ(line, std::string(unit) + " \xC2\xB7 " + floor) << lang;
  }
}

TEST(CustomersHelpers, LoyaltyModeAndRefusals) {
  // Only the exact word "visits" selects visits. An empty, unknown or differently cased mode falls
  // back to points, so a setting the code does not know still gives a usable mode.
  for (const auto& [mode, read] : {std::pair{"visits", "visits"}, {"points", "points"}, {"", "points"}, {"Visits", "points"},
                                   {"stamps", "points"}}) {
    api::LoyaltySettings s;
    s.mode = mode;
    EXPECT_EQ(loyalty_mode_of(s), read) << mode;
  }
  // Wraps a refusal as an exception_ptr, the form in which the helpers take a failed request.
  auto refusal = [](int status, std::optional<std::string> code) {
    return std::make_exception_ptr(ApiException(status, code, "refused"));
  };
  EXPECT_TRUE(refused_with(refusal(409, "CUSTOMER_PHONE_EXISTS"), "CUSTOMER_PHONE_EXISTS"));
  // A taken phone is recognised by status and code together: 409 with another code, the right code
  // under 422, and 409 without a code all fail the check.
  EXPECT_TRUE(is_phone_taken(refusal(409, "CUSTOMER_PHONE_EXISTS")));
  EXPECT_FALSE(is_phone_taken(refusal(409, "CUSTOMER_MERGE_MEMBER_SURVIVES")));
  EXPECT_FALSE(is_phone_taken(refusal(422, "CUSTOMER_PHONE_EXISTS")));
  EXPECT_FALSE(is_phone_taken(refusal(409, std::nullopt)));
  // The right words in another exception type do not count: the code is read from an ApiException,
  // not from the message text.
  EXPECT_FALSE(is_phone_taken(std::make_exception_ptr(std::runtime_error("CUSTOMER_PHONE_EXISTS"))));
  // A null exception_ptr has to give false before anything is rethrown, since rethrowing a null
  // pointer is undefined behaviour.
  EXPECT_FALSE(is_phone_taken(nullptr));
}

// One record of what the user may do: a platform user may do everything, a
// user whose permissions have not come yet nothing, and either loyalty key
// shows members.
TEST(CustomersHelpers, PeopleAccessFollowsThePermissions) {
  // With no permissions the record equals a default-made one, so the default of each flag in
  // PeopleAccess must mean "not allowed", and "loaded" must start false.
  const PeopleAccess none = PeopleAccess::of(Authz::none());
  EXPECT_EQ(none, PeopleAccess{});
  const PeopleAccess platform = PeopleAccess::of(Authz::platform_permissions());
  // The flags are listed by hand. A new flag in PeopleAccess is not checked for platform users
  // until it is added here.
  for (const bool flag : {platform.loaded, platform.canView, platform.canCreate, platform.canEdit, platform.canMerge,
                          platform.canErase, platform.canViewAddresses, platform.canReadLoyalty, platform.canListMembers,
                          platform.canSeeMembers, platform.canAdjustPoints, platform.canDeleteMembers, platform.isPlatform,
                          platform.canReadBookings})
    EXPECT_TRUE(flag);
  MyAuthz a;
  a.user_id = "u1";
  // Listing members is enough for canSeeMembers but does not give canReadLoyalty. Below,
  // "loyalty.read" alone also gives canSeeMembers but not canListMembers, so neither key implies
  // the other.
  a.capabilities = {"loyalty.members.list", "loyalty.members.delete", "customers.view"};
  const PeopleAccess some = PeopleAccess::of(Authz::from(a));
  EXPECT_TRUE(some.loaded && some.canView && some.canListMembers && some.canSeeMembers && some.canDeleteMembers);
  EXPECT_FALSE(some.canReadLoyalty || some.canAdjustPoints || some.isPlatform || some.canEdit || some.canReadBookings);
  a.capabilities = {"loyalty.read"};
  EXPECT_TRUE(PeopleAccess::of(Authz::from(a)).canSeeMembers);
  EXPECT_FALSE(PeopleAccess::of(Authz::from(a)).canListMembers);
}

TEST(CustomersPage, PagesByFiftyUpToFiveHundredAndBackToOneOnAFilter) {
  PeopleWorld w;
  auto m = w.make<CustomersPageModel>();
  ASSERT_TRUE(m->canView());
  // The list grows by asking again with a larger limit, not by fetching a separate next page. That
  // is why limit() and the row count rise together here.
  EXPECT_EQ(m->limit(), 50);
  EXPECT_EQ(m->rows()->rowCount(), 50);
  EXPECT_TRUE(m->hasMore());
  m->loadMore();
  w.settle();
  EXPECT_EQ(m->limit(), 100);
  EXPECT_EQ(m->rows()->rowCount(), 100);
  // The demo holds 200 customers: the fifth page comes back short, so no more.
  for (int i = 0; i < 3; ++i) {
    m->loadMore();
    w.settle();
  }
  EXPECT_EQ(m->limit(), 250);
  EXPECT_EQ(m->rows()->rowCount(), 200);
  EXPECT_FALSE(m->hasMore());
  // A new search must start from the first fifty again; keeping 250 would read far more rows than
  // the list first shows.
  m->setSearch("a");
  w.settle();
  EXPECT_EQ(m->limit(), 50);
  EXPECT_TRUE(m->filtered());
}

TEST(CustomersPage, TheLimitNeverPassesFiveHundred) {
  PeopleWorld w;
  auto m = w.make<CustomersPageModel>();
  // The page counts from zero and the limit is (page + 1) * 50, held at 500. Page 8 gives 450,
  // page 9 exactly 500, and page 20 would give 1050 but is cut to 500.
  const CustomersKey far = m->key_at(20, false, std::nullopt);
  EXPECT_EQ(far.limit, 500);
  EXPECT_EQ(m->key_at(9, false, std::nullopt).limit, 500);
  EXPECT_EQ(m->key_at(8, false, std::nullopt).limit, 450);
}

TEST(CustomersPage, SearchAndFiltersNarrowTheRows) {
  PeopleWorld w;
  auto m = w.make<CustomersPageModel>();
  // Each case pairs an action on the model with a condition that every remaining row must meet, so
  // a new filter needs only one more entry.
  struct Case {
    const char* what;
    std::function<void()> apply;
    std::function<bool(const QVariantMap&)> holds;
  } cases[] = {
      {"members only", [&] { m->setMembersOnly(true); }, [](const QVariantMap& r) { return r.value("member").toBool(); }},
      {"source", [&] { m->setFilter("source", "booking"); },
       [](const QVariantMap& r) { return r.value("source").toString() == "booking"; }},
  };
  for (auto& c : cases) {
    // Both filters are cleared and the answer awaited before each case, so the rows of one case
    // are not narrowed by the one before it.
    m->setMembersOnly(false);
    m->setFilter("source", "");
    w.settle();
    c.apply();
    w.settle();
    // An empty list would pass the loop below without checking anything, so there must be rows
    // first.
    ASSERT_GT(m->rows()->rowCount(), 0) << c.what;
    for (int i = 0; i < m->rows()->rowCount(); ++i) EXPECT_TRUE(c.holds(m->rows()->get(i))) << c.what;
  }
  // An unknown source is not taken.
  m->setFilter("source", "kiosk");
  EXPECT_EQ(m->filter("source"), "booking");

  m->setFilter("source", "");
  m->setMembersOnly(false);
  // The searched name comes from a row on show, so it surely exists in the demo. The result may
  // hold more than one row, since others can match, but the first must bear the name.
  const QString name = m->rows()->get(0).value("name").toString();
  m->setSearch(name);
  w.settle();
  ASSERT_GE(m->rows()->rowCount(), 1);
  EXPECT_EQ(m->rows()->get(0).value("name").toString(), name);
  // With no match the list is empty and offers no further page: zero rows are fewer than the
  // limit.
  m->setSearch("zzzz-nobody");
  w.settle();
  EXPECT_EQ(m->rows()->rowCount(), 0);
  EXPECT_FALSE(m->hasMore());
}

TEST(CustomersPage, TheSearchAndFiltersAreRememberedForTheOrganisation) {
  PeopleWorld w;
  {
    // The inner block destroys the first model before the second is made. What the second one
    // knows of the search can then only have come through the world they share, not from a model
    // still alive.
    auto m = w.make<CustomersPageModel>();
    m->setSearch("sa");
    m->setMembersOnly(true);
    w.settle();
  }
  auto again = w.make<CustomersPageModel>();
  EXPECT_EQ(again->search(), "sa");
  EXPECT_TRUE(again->membersOnly());
}

// Members show their balance in the programme's unit while the programme is
// on; the others a dash; without the programme the column goes.
TEST(CustomersPage, MembersBalanceFollowsTheProgramme) {
  PeopleWorld w;
  auto m = w.make<CustomersPageModel>();
  m->setMembersOnly(true);
  w.settle();
  ASSERT_TRUE(m->balanceShown());
  ASSERT_GT(m->rows()->rowCount(), 0);
  const QString balance = m->rows()->get(0).value("balance").toString();
  // The demo's counting mode is not fixed here: either unit will do. Looking for the singular also
  // finds the plural, as "stamp" is part of "stamps".
  EXPECT_TRUE(balance.contains("stamp") || balance.contains("point")) << balance.toStdString();
  m->setMembersOnly(false);
  w.settle();
  // Members have to be passed over to find the dash, because the unfiltered list mixes both kinds.
  // The flag also fails the test when no non-member is on the page.
  bool dash = false;
  for (int i = 0; i < m->rows()->rowCount(); ++i) {
    if (!m->rows()->get(i).value("member").toBool()) dash = m->rows()->get(i).value("balance").toString() == QString::fromUtf8("\xE2\x80\x94");
    if (dash) break;
  }
  EXPECT_TRUE(dash);
  // The programme switched off: the column goes.
  for (mock::Row& row : w.db->table("loyalty_settings").rows()) {
    if (Json* on = row.find("enabled")) *on = Json(false);
  }
  w.container->read(realtimeBusProvider)->invalidate({"/loyalty/settings"});
  w.settle();
  EXPECT_FALSE(m->balanceShown());
}

TEST(CustomersPage, WithoutTheRightNothingIsRead) {
  PeopleWorld w;
  MyAuthz a;
  a.user_id = "u1";
  // The permissions are replaced before the model is made, so it never sees the persona's own.
  // They are known but empty, which is why accessKnown() is true while canView() is false.
  w.container->override_value(authzProvider, Authz::from(a));
  auto m = w.make<CustomersPageModel>();
  EXPECT_TRUE(m->accessKnown());
  EXPECT_FALSE(m->canView());
  EXPECT_EQ(m->rows()->rowCount(), 0);
  // Lacking the right is not a failure: the page stays empty without an error, so there is nothing
  // to offer a retry for.
  EXPECT_NE(m->status(), ViewModel::Status::Error);
}

// A failed read of the addresses offers a retry that spins while it runs,
// then gives way to the addresses.
TEST(CustomerSheet, TheAddressesRetryIsBusyWhileItRuns) {
  PeopleWorld w;
  bool down = true;
  // This handler replaces the demo's address route in this world only. It reads "down" by
  // reference, so the test can bring the service back without a new handler. It is set before the
  // model is made so that the first read already fails.
  w.server->on("GET", "/customers/{id}/addresses", [&down](mock::MockRequest& r) {
    if (down) r.fail(mock::MockResponse::error(503, "Service unavailable"));
    return mock::MockResponse::ok(Json::array());
  });
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  // The failure must be there and the loading over before the retry; otherwise the busy states
  // gathered below could belong to the first read.
  ASSERT_FALSE(m->addressesError().isEmpty());
  EXPECT_FALSE(m->addressesLoading());
  down = false;
  // The demo may answer at once: what the sheet told on the way is kept.
  std::vector<bool> busy;
  // The state is taken inside the signal, because after settle() the loading is already over and a
  // check there would miss it. The first entry must be true: the model has to announce the busy
  // state before the answer.
  QObject::connect(m.get(), &CustomerSheetModel::addressesChanged, [&] { busy.push_back(m->addressesLoading()); });
  m->retryAddresses();
  w.settle();
  ASSERT_FALSE(busy.empty());
  EXPECT_TRUE(busy.front()) << "the retry spins from the press";
  EXPECT_FALSE(m->addressesLoading());
  EXPECT_TRUE(m->addressesLoaded());
  EXPECT_TRUE(m->addressesError().isEmpty());
}

TEST(CustomerSheet, ShowsTheFirstCustomerWithFiguresDetailsAndAddresses) {
  PeopleWorld w;
  const std::string id = mock::MockSeed::customer_id(0);
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(id));
  w.settle();
  ASSERT_TRUE(m->loaded());
  EXPECT_TRUE(m->customer().value("member").toBool());
  ASSERT_EQ(m->stats().size(), 4);
  ASSERT_EQ(m->identity().size(), 5);
  // The details are read by position, and the fourth is where the customer came from. Putting a
  // new detail before it would break this check.
  EXPECT_EQ(m->identity()[3].toMap().value("value").toString(), "Loyalty");
  ASSERT_EQ(m->addresses().size(), 2);
  const QVariantMap home = m->addresses()[0].toMap();
  // The home address has a title of its own and shows its channel as well. The mall address has
  // "In a mall" as its title and leaves the channel empty, so the same words do not stand twice.
  EXPECT_EQ(home.value("title").toString(), "Home");
  EXPECT_EQ(home.value("channel").toString(), "Street address");
  EXPECT_EQ(home.value("used").toString(), "Used 9 times");
  const QVariantMap mall = m->addresses()[1].toMap();
  EXPECT_EQ(mall.value("title").toString(), "In a mall");
  EXPECT_EQ(mall.value("channel").toString(), "");
  EXPECT_TRUE(m->bookingsLoaded());
  EXPECT_FALSE(m->moreBookings());
  EXPECT_LE(m->orders().size(), 50);
}

// A person tied to a branch reads the customer's figures of every branch:
// the card says so; the owner's does not.
TEST(CustomerSheet, FiguresOfEveryBranchAreSaidSoToAPersonTiedToABranch) {
  struct Case {
    mock::Persona persona;
    bool noted;
  };
  // The same customer is opened by both personas, so only who is looking can decide whether the
  // note appears.
  for (const Case& c : {Case{mock::Persona::owner, false}, Case{mock::Persona::manager, true}}) {
    SCOPED_TRACE(mock::persona_name(c.persona));
    PeopleWorld w(c.persona);
    auto m = w.make<CustomerSheetModel>();
    m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
    w.settle();
    ASSERT_TRUE(m->loaded());
    EXPECT_EQ(m->statsNote().isEmpty(), !c.noted) << m->statsNote().toStdString();
  }
}

TEST(CustomerSheet, BookingsShowTenAtATimeWithTheBranchName) {
  PeopleWorld w;
  const std::string id = mock::MockSeed::customer_id(1);
  // Eleven bookings, one at a branch the organisation does not have.
  auto& bookings = w.db->table("bookings");
  // Exactly these eleven: the demo's own bookings of this customer make way.
  bookings.remove_where([&](const mock::Row& b) { return mock::text_of(b, "customer_id") == id; });
  for (int i = 0; i < 11; ++i) {
    Json b = Json::object();
    b.add("id", "bk-" + std::to_string(i));
    // Booking 0 names a branch that cannot be found, for the dash looked for at the end; the other
    // ten have a real one.
    b.add("branch_id", i == 0 ? std::string("gone") : mock::SeedIds::heliopolis());
    b.add("customer_id", id);
    b.add("created_at", "2026-10-01T10:00:00Z");
    b.add("updated_at", "2026-10-01T10:00:00Z");
    b.add("ends_at", "2026-10-09T19:30:00Z");
    b.add("held_from", "2026-10-09T17:45:00Z");
    // The day is one digit after a fixed 0, so it is held at 9: i = 0 gives 01 and i = 8 gives 09,
    // and the last two also fall on 09. Without the cap, i = 9 would give "010", which is no valid
    // day.
    b.add("starts_at", "2026-10-0" + std::to_string(i < 9 ? i + 1 : 9) + "T18:00:00Z");
    b.add("guest_name", "Guest");
    b.add("guest_phone", "01000000000");
    b.add("locale", "en");
    b.add("needs_table", true);
    b.add("party_size", i + 1);
    b.add("phone_verified", false);
    b.add("source", "dashboard");
    b.add("status", "confirmed");
    b.add("table_ids", Json::array());
    b.add("table_labels", Json::array());
    bookings.put(b);
  }
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(id));
  w.settle();
  // Eleven is one more than a page of ten, the smallest number that leaves something to load. The
  // next page then brings the eleventh and ends the list.
  ASSERT_EQ(m->bookings().size(), 10);
  EXPECT_TRUE(m->moreBookings());
  m->loadMoreBookings();
  w.settle();
  ASSERT_EQ(m->bookings().size(), 11);
  EXPECT_FALSE(m->moreBookings());
  // The booking is looked up by its id, as its place in the list depends on the sorting. If it
  // were missing, the flag would stay false and the test would fail.
  bool dash = false;
  for (const auto& b : m->bookings()) {
    const QVariantMap row = b.toMap();
    if (row.value("id").toString() == "bk-0") dash = row.value("detail").toString().endsWith(QString::fromUtf8("\xE2\x80\x94"));
  }
  EXPECT_TRUE(dash);
  EXPECT_EQ(m->bookings()[0].toMap().value("statusLabel").toString(), "Confirmed");
}

TEST(CustomerSheet, AMissingCustomerShowsTheFailure) {
  // Opened on a missing customer, and the kept sheet switched from one that
  // was shown to a missing one: the earlier customer does not stand in for it.
  for (const bool switched : {false, true}) {
    PeopleWorld w;
    auto m = w.make<CustomerSheetModel>();
    if (switched) {
      // The first customer must really be shown before the switch, or the second round would only
      // repeat the first.
      m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
      w.settle();
      ASSERT_TRUE(m->loaded());
    }
    m->setCustomerId("nobody");
    w.settle();
    EXPECT_FALSE(m->loaded()) << switched;
    EXPECT_EQ(m->status(), ViewModel::Status::Error) << switched;
    EXPECT_FALSE(m->errorText().isEmpty()) << switched;
  }
}

TEST(CustomerSheet, ArabicTextsAndPluralForms) {
  PeopleWorld w(mock::Persona::owner, "ar");
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  ASSERT_EQ(m->addresses().size(), 2);
  // Arabic uses one plural form for three to ten, so 9 and 3 both take the same word. The English
  // text would not show whether that form is chosen.
  EXPECT_EQ(m->addresses()[0].toMap().value("used").toString(), QString::fromUtf8("استُخدم 9 مرات"));
  EXPECT_EQ(m->addresses()[1].toMap().value("used").toString(), QString::fromUtf8("استُخدم 3 مرات"));
}


// The member's four figures in their order, the joined line (with a balance
// left in the other unit), and each movement's parts as the ledger shows them.
TEST(CustomerSheet, AMembersFiguresAndLedger) {
  PeopleWorld w;
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  ASSERT_TRUE(m->loaded());
  ASSERT_TRUE(m->memberShown());
  // Joins label and value of each figure into one string, so a single comparison checks labels,
  // values and order together.
  auto figures = [&] {
    QStringList out;
    for (const auto& f : m->memberStats()) out << f.toMap().value("label").toString() + "=" + f.toMap().value("value").toString();
    return out;
  };
  // The all-time total is taken from the model itself, so only its label and place are checked.
  // The rest follow from a balance of six at six stamps a reward: one reward is ready, nothing is
  // carried over, and the next one is six stamps away.
  EXPECT_EQ(figures(), (QStringList{"Balance=6 stamps", "All-time total=" + m->memberStats()[1].toMap().value("value").toString(),
                                    "Rewards ready=1", "Towards the next reward=6 stamps"}));
  EXPECT_TRUE(m->memberJoined().startsWith("Joined ")) << m->memberJoined().toStdString();
  // The middle dot joins the second part of the line, so its absence shows that no balance in the
  // other unit is mentioned yet.
  EXPECT_FALSE(m->memberJoined().contains(QString::fromUtf8("\xC2\xB7")));
  EXPECT_FALSE(m->ledgerTruncated());
  ASSERT_FALSE(m->ledger().isEmpty());
  bool missed = false, order = false;
  for (const auto& e : m->ledger()) {
    const QVariantMap row = e.toMap();
    EXPECT_FALSE(row.contains("gain"));
    // The seeded note picks out one known manual entry, whose parts can then be checked exactly.
    // The figure is +1, so the unit must be in the singular, and without an order its orderId is
    // empty.
    if (row.value("note").toString() == "Stamp missed on 12 Sep order") {
      missed = true;
      EXPECT_EQ(row.value("label").toString(), "Manual adjustment");
      EXPECT_EQ(row.value("tone").toString(), "neutral");
      EXPECT_EQ(row.value("figure").toString(), "+1");
      EXPECT_EQ(row.value("unit").toString(), "stamp");
      EXPECT_EQ(row.value("actor").toString(), "By Mona Hassan");
      EXPECT_EQ(row.value("orderId").toString(), "");
    }
    // A movement that came from an order must name its branch; a dash would mean that the branch
    // was not found.
    if (!row.value("orderId").toString().isEmpty()) {
      order = true;
      EXPECT_NE(row.value("branch").toString(), QString::fromUtf8("\xE2\x80\x94"));
    }
    // The accent tone marks a redemption. It takes off six, the price of a reward in stamps, so
    // the unit is in the plural here.
    if (row.value("tone").toString() == "accent") {
      EXPECT_EQ(row.value("figure").toString(), QString::fromUtf8("\xE2\x88\x92") + "6");
      EXPECT_EQ(row.value("unit").toString(), "stamps");
      // The reward given: one of the drinks the programme hands out, by its menu name.
      EXPECT_TRUE(QStringList({"Espresso", "Americano", "Cappuccino", QString::fromUtf8("Caff\xC3\xA8 Latte")})
                      .contains(row.value("reward").toString()))
          << row.value("reward").toString().toStdString();
    }
  }
  // The checks in the loop run only for rows that match, so these flags prove that such rows were
  // met at all.
  EXPECT_TRUE(missed);
  EXPECT_TRUE(order);

  // Points left from an earlier points programme show beside the joined date.
  for (mock::Row& row : w.db->table("customers").rows()) {
    // The points are put next to the stamps in the store, then the loyalty reads are invalidated
    // so that the open sheet takes them up.
    if (mock::text_of(row, "id") == std::optional<std::string>(mock::MockSeed::customer_id(0))) row.add("points_balance", 3);
  }
  w.container->read(realtimeBusProvider)->invalidate({"/loyalty/"});
  w.settle();
  EXPECT_TRUE(m->memberJoined().endsWith(QString::fromUtf8(" \xC2\xB7 also holds 3 points"))) << m->memberJoined().toStdString();
}

// The membership is read under the programme of the branch the sheet was
// opened for: Zamalek's reward costs five stamps, the organisation's six.
TEST(CustomerSheet, TheMemberIsReadUnderTheSheetsBranch) {
  PeopleWorld w;
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  // value(3) gives an empty value when the list is too short, so a missing figure fails the
  // comparison and does not crash the test.
  EXPECT_EQ(m->memberStats().value(3).toMap().value("value").toString(), "6 stamps");
  QSignalSpy changed(m.get(), &CustomerSheetModel::memberChanged);
  m->setBranchId(QString::fromStdString(mock::SeedIds::zamalek()));
  // The change is announced before settle(), so what is bound to the member knows at once that the
  // branch is another, without waiting for the new answer.
  EXPECT_GE(changed.count(), 1);
  w.settle();
  EXPECT_EQ(m->member_key().branchId, std::optional<std::string>(mock::SeedIds::zamalek()));
  // The balance is still six stamps. At five a reward, one reward uses five and one stamp is left
  // over, so four are missing to the next.
  EXPECT_EQ(m->memberStats().value(3).toMap().value("value").toString(), "4 stamps");
}

// The service sends at most 200 movements: from 200 the sheet says older ones may be missing.
TEST(CustomerSheet, ALedgerOfTwoHundredSaysItIsCut) {
  PeopleWorld w;
  const std::string id = mock::MockSeed::customer_id(0);
  // Counts this customer's movements afresh in the store on each call; the result of the
  // comparison is added as 0 or 1.
  auto count = [&] {
    int n = 0;
    for (const auto& e : w.db->table("loyalty_ledger").view()) n += mock::text_of(e, "customer_id") == std::optional<std::string>(id);
    return n;
  };
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(id));
  w.settle();
  const int seeded = count();
  // The demo must hold fewer than 199 movements for this customer, or the first round could not
  // stop exactly one below the limit.
  ASSERT_LT(seeded, 199);
  for (const int total : {199, 200}) {
    // Each round only tops up to its total and numbers on from the current count, so no id is used
    // twice. The second round adds a single row, which alone must turn the notice on.
    for (int i = count(); i < total; ++i) {
      Json e = Json::object();
      e.add("id", "extra-" + std::to_string(i));
      e.add("customer_id", id);
      e.add("branch_id", mock::SeedIds::heliopolis());
      e.add("created_at", "2026-01-01T10:00:00Z");
      e.add("currency", "visits");
      e.add("kind", "adjust");
      e.add("source", "manual");
      // A movement of zero is enough, since only the number of entries matters here.
      e.add("points", 0);
      w.db->table("loyalty_ledger").insert(e, false);
    }
    w.container->read(realtimeBusProvider)->invalidate({"/loyalty/"});
    w.settle();
    EXPECT_EQ(m->ledger().size(), total);
    EXPECT_EQ(m->ledgerTruncated(), total >= 200) << total;
  }
}

TEST(CustomerSheet, NoCardForANonMemberOrWithoutTheRight) {
  PeopleWorld w;
  std::string non_member;
  for (const auto& row : w.db->table("customers").view()) {
    const Json* flag = row.find("is_member");
    // A customer without the flag counts as a non-member, just like one whose flag is false.
    if (flag == nullptr || !flag->as_bool()) {
      non_member = mock::text_of(row, "id").value_or("");
      break;
    }
  }
  ASSERT_FALSE(non_member.empty());
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(non_member));
  w.settle();
  ASSERT_TRUE(m->loaded());
  EXPECT_FALSE(m->memberShown());

  // The limited persona may view customers but not loyalty members.
  PeopleWorld limited(mock::Persona::limited);
  auto l = limited.make<CustomerSheetModel>();
  // This customer is a member, so a missing card here can only be due to the persona's rights, not
  // to the membership.
  l->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  limited.settle();
  ASSERT_TRUE(l->loaded());
  EXPECT_FALSE(l->memberShown());
  EXPECT_TRUE(l->ledger().isEmpty());
}

// Loyalty access without "customers.view": the member alone, never the customer
// record; a failed member read is the sheet's failure and its retry reads the
// member again; another customer's card is not kept under the next one.
TEST(CustomerSheet, LoyaltyAccessWithoutCustomersShowsTheMemberAlone) {
  PeopleWorld w;
  MyAuthz a;
  a.user_id = "u1";
  // The only right given is to list members. The sheet must then be filled from the member read
  // alone, while all that comes from the customer record stays empty.
  a.capabilities = {"loyalty.members.list"};
  w.container->override_value(authzProvider, Authz::from(a));
  auto m = w.make<CustomerSheetModel>();
  EXPECT_FALSE(m->canView());
  EXPECT_TRUE(m->canSeeMembers());
  m->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  w.settle();
  EXPECT_FALSE(m->loaded());
  EXPECT_TRUE(m->customer().isEmpty());
  EXPECT_TRUE(m->orders().isEmpty());
  EXPECT_FALSE(m->bookingsLoaded());
  ASSERT_TRUE(m->memberShown());
  // Ready although loaded() is false: without the right to the customer record, the status follows
  // the member read.
  EXPECT_EQ(m->status(), ViewModel::Status::Ready);
  EXPECT_EQ(m->member().value("balance").toString(), "6 stamps");
  EXPECT_FALSE(m->member().value("name").toString().isEmpty());
  EXPECT_FALSE(m->member().value("phone").toString().isEmpty());
  EXPECT_FALSE(m->ledger().isEmpty());

  m->setCustomerId("nobody");
  // There is no settle() before this check: the old member must be gone at the moment of the
  // switch, not when the next answer comes.
  EXPECT_TRUE(m->member().isEmpty());
  EXPECT_TRUE(m->ledger().isEmpty());

  // A fresh model shows that the failure comes from its own first read and is not left over from
  // an earlier customer.
  auto f = w.make<CustomerSheetModel>();
  f->setCustomerId("nobody");
  w.settle();
  EXPECT_EQ(f->status(), ViewModel::Status::Error);
  EXPECT_FALSE(f->errorText().isEmpty());
  EXPECT_TRUE(f->member().isEmpty());
  f->retry();
  w.settle();
  // The customer is still missing, so the retry must end in the failure again and not leave the
  // sheet waiting.
  EXPECT_EQ(f->status(), ViewModel::Status::Error);

  // Neither right: nothing is read and nothing fails.
  PeopleWorld none;
  MyAuthz b;
  b.user_id = "u1";
  none.container->override_value(authzProvider, Authz::from(b));
  auto n = none.make<CustomerSheetModel>();
  n->setCustomerId(QString::fromStdString(mock::MockSeed::customer_id(0)));
  none.settle();
  EXPECT_FALSE(n->memberShown());
  EXPECT_TRUE(n->member().isEmpty());
  EXPECT_NE(n->status(), ViewModel::Status::Error);
}

// The merge dialog's direction: a member always stays; the open customer is
// folded into the picked one otherwise. The merge goes to the service once.
TEST(MergeDialog, TheMemberStaysAndTheMergeIsSent) {
  PeopleWorld w;
  const auto& rows = w.db->table("customers").view();
  // A missing or non-boolean flag reads as false, so as_bool() is called only on a real boolean.
  const auto is_member = [](const mock::Row& c) {
    const Json* m = c.find("is_member");
    return m != nullptr && m->is_bool() && m->as_bool();
  };
  std::string member, member_name, other, other_name, third;
  for (const auto& c : rows) {
    const std::string id = mock::text_of(c, "id").value_or("");
    if (is_member(c) && member.empty()) {
      member = id;
      member_name = mock::text_of(c, "name").value_or("");
    } else if (!is_member(c) && other.empty()) {
      other = id;
      other_name = mock::text_of(c, "name").value_or("");
    } else if (!is_member(c) && third.empty()) {
      third = id;
    }
  }
  ASSERT_FALSE(member.empty() || other.empty() || third.empty());
  auto m = w.make<MergeModel>();
  ASSERT_TRUE(m->allowed());
  m->start(QString::fromStdString(member), QString::fromStdString(member_name), true);
  w.settle();
  ASSERT_FALSE(m->candidates().isEmpty());
  // The open customer must not be offered as a candidate, since a record cannot be merged with
  // itself.
  for (const auto& c : m->candidates()) EXPECT_NE(c.toMap()["id"].toString().toStdString(), member);

  // Searching waits for the typing to pause, then lists the matches.
  m->setQuery(QString::fromStdString(other_name));
  w.settle();
  // The clock belongs to the test, so the pause is stepped over without real waiting. The settle()
  // after it lets the search that has now started bring its answer.
  w.clock.advance(300);
  w.settle();
  bool listed = false;
  for (const auto& c : m->candidates()) listed = listed || c.toMap()["id"].toString().toStdString() == other;
  ASSERT_TRUE(listed);
  m->pick(QString::fromStdString(other));
  // The member is the open record and a non-member was picked. Folding the open one away would
  // lose the membership, so the direction is turned round at once, before anything is sent.
  EXPECT_TRUE(m->reversed());
  // The member stays; what happens. Each note carries its element key.
  ASSERT_EQ(m->notes().size(), 2);
  EXPECT_EQ(m->notes()[0].toMap().value("key").toString(), "merge-reversed");
  EXPECT_EQ(m->notes()[1].toMap().value("key").toString(), "merge-confirm");
  EXPECT_TRUE(m->submitLabel().contains(QString::fromStdString(member_name)));

  QSignalSpy merged(m.get(), &MergeModel::merged);
  m->submit();
  m->submit();  // a second press while the first runs sends nothing more
  w.settle();
  ASSERT_EQ(merged.count(), 1);
  // The signal carries the id of the record that stays, here the member's. The other has left the
  // customers table and is kept in customers_merged.
  EXPECT_EQ(merged.at(0).at(0).toString().toStdString(), member);
  EXPECT_EQ(w.db->table("customers").find(other), nullptr);
  EXPECT_NE(w.db->table("customers_merged").find(other), nullptr);
}

// The service refuses to fold a member away (its membership changed since the
// list was read): the dialog turns the merge round without a message, and the
// second press folds the other record into the member.
TEST(MergeDialog, AMemberRefusalTurnsTheMergeRoundWithoutAToast) {
  PeopleWorld w;
  // Looks the flag up in the store on each call, because the test changes it halfway through.
  const auto member_in_db = [&w](const std::string& id) {
    const mock::Row* row = w.db->table("customers").find(id);
    const Json* m = row ? row->find("is_member") : nullptr;
    return m != nullptr && m->is_bool() && m->as_bool();
  };
  std::string dup;
  for (const auto& c : w.db->table("customers").view()) {
    const std::string id = mock::text_of(c, "id").value_or("");
    if (!member_in_db(id)) {
      dup = id;
      break;
    }
  }
  ASSERT_FALSE(dup.empty());
  auto m = w.make<MergeModel>();
  m->start(QString::fromStdString(dup), "Dup", false);
  w.settle();
  std::string third;
  for (const auto& c : m->candidates()) {
    const std::string id = c.toMap()["id"].toString().toStdString();
    // The second record must be a non-member too. If it were a member, the direction would be
    // settled by the dialog and the refusal would not be reached.
    if (third.empty() && id != dup && !member_in_db(id)) third = id;
  }
  ASSERT_FALSE(third.empty());
  // The store makes the open record a member only after the candidates were read and the dialog
  // was started with false. The dialog therefore still believes it may be folded away, as the
  // check on reversed() confirms.
  w.db->table("customers").update(dup, palvo::json::parse(R"({"is_member":true})").value());
  m->pick(QString::fromStdString(third));
  ASSERT_FALSE(m->reversed());
  QSignalSpy merged(m.get(), &MergeModel::merged);
  m->submit();
  w.settle();
  // The first press asked to fold the open record into the picked one and was refused. Nothing was
  // merged, and only the direction has changed.
  EXPECT_EQ(merged.count(), 0);
  EXPECT_TRUE(m->reversed()) << "the other way round is offered";
  EXPECT_TRUE(w.notices->seen.empty()) << "no toast: the button and the note say what changed";
  m->submit();
  w.settle();
  ASSERT_EQ(merged.count(), 1);
  // Now the open record stays and the picked one is gone, the reverse of what the first press
  // asked for.
  EXPECT_EQ(merged.at(0).at(0).toString().toStdString(), dup);
  EXPECT_EQ(w.db->table("customers").find(third), nullptr);
}

// Two records of one name: the notes say which is which by the phone, in the
// one display form the picker's rows show; without a phone, by the orders.
TEST(MergeDialog, NamesakesAreToldApart) {
  PeopleWorld w;
  std::vector<std::string> plain;
  for (const auto& c : w.db->table("customers").view()) {
    const Json* member = c.find("is_member");
    // Members are passed over because a member among the two would fix the direction and add a
    // note of its own.
    if (member != nullptr && member->is_bool() && member->as_bool()) continue;
    plain.push_back(mock::text_of(c, "id").value_or(""));
    if (plain.size() == 2) break;
  }
  ASSERT_EQ(plain.size(), 2u);
  for (const auto& id : plain) {
    // The two records get the same name. The first has a phone and three orders, the second no
    // phone and one order, so each has to be told apart by a different means. This is done before
    // the model is made, so that its reads already find them.
    w.db->table("customers").update(
        id, palvo::json::parse(R"({"name":"Mostafa Samir","orders_count":)" + std::to_string(id == plain[0] ? 3 : 1) +
                               (id == plain[0] ? R"(,"phone":"01075239449"})" : R"(,"phone":null})"))
                .value());
  }
  auto m = w.make<MergeModel>();
  // The phone and the number of orders are handed over at the start, so the notes can describe the
  // open customer without a read of their own.
  m->start(QString::fromStdString(plain[0]), "Mostafa Samir", false, "01075239449", 3);
  m->setQuery("Mostafa");
  w.settle();
  w.clock.advance(300);
  w.settle();
  bool shown = false;
  for (const auto& c : m->candidates()) {
    if (c.toMap()["id"].toString().toStdString() != plain[1]) continue;
    shown = true;
    EXPECT_TRUE(c.toMap()["phone"].toString().isEmpty());
  }
  ASSERT_TRUE(shown);
  m->pick(QString::fromStdString(plain[1]));
  const QString confirm = m->notes().back().toMap().value("text").toString();
  // The number is shown in its international form, with the leading 0 replaced by +20. The two
  // invisible characters around it are Unicode isolates, which keep the digits in left-to-right
  // order inside Arabic text.
  EXPECT_TRUE(confirm.contains(QString::fromUtf8("Mostafa Samir (\u2066+20 107 523 9449\u2069)"))) << confirm.toStdString();
  // Without a phone the number of orders stands in, and a count of one takes the singular.
  EXPECT_TRUE(confirm.contains("Mostafa Samir (1 order)")) << confirm.toStdString();
}

// Pointing at the merge button reads the first candidates ahead: the picker
// opens with them at once.
TEST(MergeDialog, TheFirstCandidatesAreReadAhead) {
  PeopleWorld w;
  auto m = w.make<MergeModel>();
  // warm() is given no customer, so the candidates read ahead may include the one opened later.
  // start() has to leave it out, which the loop at the end checks.
  m->warm();
  w.settle();
  m->start(QString::fromStdString(mock::MockSeed::customer_id(0)), "Mariam Adel", true);
  // No settle() comes between start() and this check: the candidates must already be there from
  // reading ahead.
  EXPECT_FALSE(m->candidates().isEmpty());
  EXPECT_LE(m->candidates().size(), 20);
  for (const auto& c : m->candidates())
    EXPECT_NE(c.toMap()["id"].toString().toStdString(), mock::MockSeed::customer_id(0));
}

namespace {

// Finds a non-member with a phone, passing over the first "skip" matches: 0 gives the first and 1
// the second, so two calls yield two different customers. Rows that do not match do not lower the
// count. The result is empty when there are too few, which the caller has to check.
std::string non_member_with_phone(PeopleWorld& w, int skip = 0) {
  for (const auto& c : w.db->table("customers").view()) {
    const Json* m = c.find("is_member");
    if ((m != nullptr && m->is_bool() && m->as_bool()) || !mock::text_of(c, "phone")) continue;
    if (skip-- == 0) return mock::text_of(c, "id").value_or("");
  }
  return "";
}

}  // namespace

// Each field's limit shows on that field once a save was tried; nothing is sent until all pass.
TEST(CustomerDialog, RefusesBadFieldsOnTheFieldsThemselves) {
  PeopleWorld w;
  auto m = w.make<CustomerDialogModel>();
  // An empty id opens the dialog for adding; an id opens it for editing that customer.
  m->start("");
  EXPECT_FALSE(m->editing());
  ASSERT_TRUE(m->allowed());
  const size_t before = w.db->table("customers").length();
  // Each case lists all three messages, so an error on the wrong field fails too. Where a text of
  // exactly 120 or 2000 emoji must pass, the phone is wrong on purpose: the save stays blocked,
  // and the number of customers can be compared at the end.
  struct Case {
    QString name, phone, notes;
    const char *name_error, *phone_error, *notes_error;
  } cases[] = {
      {"   ", "", "", "Enter a name (at most 120 characters).", "", ""},
      {QString(121, 'a'), "", "", "A name has at most 120 characters.", "", ""},
      {"Hala", "call me", "", "", "Enter a phone number, such as 0100 123 4567.", ""},
      {"Hala", "", QString(2001, 'n'), "", "", "Notes have at most 2000 characters."},
      // Limits count characters: an emoji is one, though it takes two UTF-16 units.
      {QString("\U0001F600").repeated(120), "call me", "", "", "Enter a phone number, such as 0100 123 4567.", ""},
      {QString("\U0001F600").repeated(121), "", "", "A name has at most 120 characters.", "", ""},
      {"Hala", "call me", QString("\U0001F600").repeated(2000), "", "Enter a phone number, such as 0100 123 4567.", ""},
      {"Hala", "", QString("\U0001F600").repeated(2001), "", "", "Notes have at most 2000 characters."},
  };
  for (const auto& c : cases) {
    m->setName(c.name);
    m->setPhone(c.phone);
    m->setNotes(c.notes);
    m->submit();
    w.settle();
    // An empty expected text means that the field has no message. As one model runs through all
    // cases, this also shows that an earlier message is gone once its field is right.
    EXPECT_EQ(m->nameError().toStdString(), c.name_error) << c.name.toStdString();
    EXPECT_EQ(m->phoneError().toStdString(), c.phone_error);
    EXPECT_EQ(m->notesError().toStdString(), c.notes_error);
  }
  // The number of customers is the same as before, so none of the refused saves added a record.
  EXPECT_EQ(w.db->table("customers").length(), before);
  // Typing the name right clears its message at once.
  m->setName("Hala");
  m->setNotes("");
  EXPECT_TRUE(m->nameError().isEmpty());
}

TEST(CustomerDialog, AddsACustomerTrimmedWithoutBlankFields) {
  PeopleWorld w;
  auto m = w.make<CustomerDialogModel>();
  m->start("");
  QSignalSpy saved(m.get(), &CustomerDialogModel::saved);
  m->setName("  Hala Ezz  ");
  m->setPhone("   ");
  // The notes are 2004 characters with their outer spaces and exactly 2000 without. They are
  // accepted only if trimming comes before the length check.
  m->setNotes("  " + QString(2000, 'n') + "  ");
  m->submit();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  const std::string id = saved.at(0).at(0).toString().toStdString();
  const mock::Row* row = w.db->table("customers").find(id);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(mock::text_of(*row, "name"), std::optional<std::string>("Hala Ezz"));
  // A phone of spaces counts as not given, so the record has no phone, not a blank one.
  EXPECT_FALSE(mock::text_of(*row, "phone"));
  EXPECT_EQ(mock::text_of(*row, "notes").value_or("").size(), 2000u);
  EXPECT_EQ(mock::text_of(*row, "source"), std::optional<std::string>("dashboard"));
  ASSERT_FALSE(w.notices->seen.empty());
  EXPECT_EQ(w.notices->seen.back().second, "Customer added.");
  // A save must also mark the customer reads as out of date, or open lists would not show the new
  // record.
  ASSERT_FALSE(w.invalidations.empty());
}

// The fields follow the stored customer until the user types; a phone
// another customer has is refused on the phone field; an emptied phone clears it.
TEST(CustomerDialog, EditsFollowTheCustomerUntilTypedAndRefuseATakenPhone) {
  PeopleWorld w;
  const std::string id = non_member_with_phone(w);
  const std::string other = non_member_with_phone(w, 1);
  ASSERT_FALSE(id.empty() || other.empty());
  auto m = w.make<CustomerDialogModel>();
  m->start(QString::fromStdString(id));
  w.settle();
  EXPECT_TRUE(m->editing());
  // A pointer into the store's row, through which the test later changes the name as if someone
  // else had saved it.
  mock::Row* row = w.db->table("customers").find(id);
  EXPECT_EQ(m->name().toStdString(), mock::text_of(*row, "name").value_or(""));
  EXPECT_EQ(m->phone().toStdString(), mock::text_of(*row, "phone").value_or(""));

  // Changed elsewhere before any typing: the fields take the new name.
  row->find("name")->operator=(Json("Renamed Elsewhere"));
  // Writing to the row tells nobody, so the detail read is invalidated by hand to make the dialog
  // fetch the new copy.
  w.container->invalidate(customerDetailProvider, id);
  w.settle();
  EXPECT_EQ(m->name(), "Renamed Elsewhere");
  // After typing, a fresher copy no longer overwrites them.
  m->setNotes("Likes the window");
  row->find("name")->operator=(Json("Renamed Again"));
  w.container->invalidate(customerDetailProvider, id);
  w.settle();
  // Only the notes were typed in, yet the name stays as well: the first typing stops all fields
  // from following the store.
  EXPECT_EQ(m->name(), "Renamed Elsewhere");

  QSignalSpy taken(m.get(), &CustomerDialogModel::phoneTaken);
  QSignalSpy saved(m.get(), &CustomerDialogModel::saved);
  // The phone of the other customer is put in already now, so the first save has two obstacles.
  // The change made elsewhere is met first and nothing is sent, so no phone refusal shows until
  // the second press.
  m->setPhone(QString::fromStdString(mock::text_of(*w.db->table("customers").find(other), "phone").value_or("")));
  // The name saved elsewhere meanwhile holds the save back: the dialog says
  // so, and the name it was left alone in now shows the stored one.
  m->submit();
  w.settle();
  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(m->changedElsewhere().toStdString(),
            "Someone else saved this customer after you opened it (Name changed). The fields you left alone now show "
            "what they saved; press Save again to save your changes.");
  EXPECT_EQ(m->name(), "Renamed Again");
  // Taking over the stored name must not touch what the user typed.
  EXPECT_EQ(m->notes(), "Likes the window");
  m->submit();
  w.settle();
  EXPECT_TRUE(m->changedElsewhere().isEmpty());
  // This time the request went out and was refused. The refusal shows on the phone field and
  // through its own signal, and the dialog does not count as saved.
  EXPECT_EQ(taken.count(), 1);
  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(m->phoneError(), "Another customer already has this phone number.");
  m->setPhone("");
  // Editing the phone clears its message at once, without waiting for another save.
  EXPECT_TRUE(m->phoneError().isEmpty());
  m->submit();
  w.settle();
  ASSERT_EQ(saved.count(), 1);
  // The row is looked up again, so the checks read what the store holds after the save and do not
  // rely on the older pointer.
  row = w.db->table("customers").find(id);
  EXPECT_FALSE(mock::text_of(*row, "phone"));
  EXPECT_EQ(mock::text_of(*row, "notes"), std::optional<std::string>("Likes the window"));
  // The name saved elsewhere survives the edit, because the user never changed it.
  EXPECT_EQ(mock::text_of(*row, "name"), std::optional<std::string>("Renamed Again"));
  EXPECT_EQ(w.notices->seen.back().second, "Customer saved.");
}

// An edit sends only what the person changed (a field left alone is never
// written back over what may have been saved since); a save that changes
// nothing sends nothing and closes.
TEST(CustomerDialog, AnEditSendsOnlyWhatWasChanged) {
  PeopleWorld w;
  const std::string id = non_member_with_phone(w);
  std::vector<std::string> sent;
  // Takes the place of the demo's handler and keeps the body of each request. It answers with the
  // stored customer and changes nothing in the store, so each start() below begins from the same
  // record.
  w.server->on("PATCH", api::customers_paths::update_customer_route, [&](mock::MockRequest& r) {
    sent.push_back(json::write(r.json()));
    Json detail = Json::object();
    detail.add("customer", *w.db->table("customers").find(r.param("id")));
    detail.add("merged_from", Json::array());
    detail.add("recent_orders", Json::array());
    return mock::MockResponse::ok(detail);
  });
  auto m = w.make<CustomerDialogModel>();
  QSignalSpy saved(m.get(), &CustomerDialogModel::saved);
  m->start(QString::fromStdString(id));
  w.settle();
  m->submit();
  w.settle();
  // The dialog reports a save so that it can close, although no request was made.
  EXPECT_EQ(saved.count(), 1);
  EXPECT_TRUE(sent.empty());

  m->start(QString::fromStdString(id));
  w.settle();
  m->setNotes("  Window seat  ");
  m->submit();
  w.settle();
  EXPECT_EQ(saved.count(), 2);
  // The exact body is compared, so a field sent needlessly would fail the test. The notes go out
  // trimmed.
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"notes":"Window seat"})"}));
  m->start(QString::fromStdString(id));
  w.settle();
  m->setPhone("");
  // A space at the end disappears in trimming, so the name equals the stored one and is left out.
  // The emptied phone is a real change and is sent as an empty string, which tells the service to
  // clear it.
  m->setName(m->name() + " ");
  m->submit();
  w.settle();
  EXPECT_EQ(sent.back(), R"({"phone":""})");
}

TEST(CustomerDialog, EditingAndAddingNeedTheirRights) {
  PeopleWorld w(mock::Persona::limited);
  auto m = w.make<CustomerDialogModel>();
  m->start("");
  EXPECT_FALSE(m->allowed());
  m->setName("Hala");
  // The refusal sits in submit() itself, not only in a disabled button: nothing starts and no
  // notice appears.
  m->submit();
  w.settle();
  EXPECT_FALSE(m->busy());
  EXPECT_TRUE(w.notices->seen.empty());
  m->start(QString::fromStdString(non_member_with_phone(w)));
  EXPECT_FALSE(m->allowed());
}

// Erasing: offered with the right and not on a read-only sheet; the customer
// goes and the sheet is told to close.
TEST(CustomerSheet, EraseRemovesTheCustomerAndClosesTheSheet) {
  PeopleWorld w;
  const std::string id = non_member_with_phone(w);
  auto m = w.make<CustomerSheetModel>();
  m->setCustomerId(QString::fromStdString(id));
  w.settle();
  ASSERT_TRUE(m->loaded());
  EXPECT_TRUE(m->canEdit());
  EXPECT_TRUE(m->canErase());
  m->setReadOnly(true);
  // Read only takes effect at once on the loaded sheet, without reading the customer again.
  EXPECT_FALSE(m->canEdit());
  EXPECT_FALSE(m->canErase());
  // erase() checks the right itself, so calling it on a read-only sheet must leave the customer in
  // the store.
  m->erase();
  w.settle();
  EXPECT_NE(w.db->table("customers").find(id), nullptr);
  m->setReadOnly(false);
  // The spies are made after the refused attempt, so the counts below belong to the real one
  // alone.
  QSignalSpy erased(m.get(), &CustomerSheetModel::erased);
  QSignalSpy erasing(m.get(), &CustomerSheetModel::erasingChanged);
  m->erase();
  w.settle();
  EXPECT_EQ(erasing.count(), 2);  // on while the request ran, then off
  EXPECT_EQ(erased.count(), 1);
  EXPECT_FALSE(m->erasing());
  EXPECT_EQ(w.db->table("customers").find(id), nullptr);
  EXPECT_EQ(w.notices->seen.back().second, "Customer erased.");

  PeopleWorld limited(mock::Persona::limited);
  auto other = limited.make<CustomerSheetModel>();
  EXPECT_FALSE(other->canEdit());
  EXPECT_FALSE(other->canErase());
}

// The workbook's columns: the balance and its unit only with the programme's
// counting mode; a non-member's balance and unit are empty.
TEST(CustomersHelpers, TheWorkbookCarriesTheBalanceOnlyWithAMode) {
  api::Customer member;
  member.name = "Mona";
  member.is_member = true;
  // The member holds both balances with different numbers, so the test shows that the mode picks
  // one and never mixes or adds them.
  member.visits_balance = 4;
  member.points_balance = 90;
  member.total_spent = 12345;
  member.source = "booking";
  api::Customer other;
  other.name = "Ali";
  other.source = "web";
  auto tr = [](const std::string& key) { return key.substr(key.rfind('.') + 1); };
  // Without a mode the two balance columns are left out entirely, which gives seven columns, and
  // an empty subtitle counts as none.
  const ExcelConfig plain = customers_workbook({member, other}, std::nullopt, "", tr);
  ASSERT_EQ(plain.sheets.size(), 1u);
  EXPECT_EQ(plain.file_base_name, "Palvo-Customers");
  EXPECT_EQ(plain.sheets[0].columns.size(), 7u);
  EXPECT_FALSE(plain.subtitle);
  struct Case {
    std::optional<std::string> mode;
    int64_t balance;
    const char* unit;
  } cases[] = {{"visits", 4, "unitOrders"}, {"points", 90, "unitPoints"}};
  for (const auto& c : cases) {
    const ExcelConfig book = customers_workbook({member, other}, c.mode, "mon", tr);
    const auto& sheet = book.sheets[0];
    // The two extra columns are put in at positions 3 and 4, so the source moves on to position 5.
    ASSERT_EQ(sheet.columns.size(), 9u);
    EXPECT_EQ(book.subtitle, std::optional<std::string>("mon"));
    EXPECT_EQ(sheet.columns[3].header, "balance");
    EXPECT_EQ(sheet.columns[4].header, "balanceUnit");
    EXPECT_EQ(sheet.raw_rows[0][3], LooseValue(c.balance));
    EXPECT_EQ(sheet.raw_rows[0][4], LooseValue(std::string(c.unit)));
    // The non-member's balance is an empty cell, not 0, which would read as a member with nothing
    // saved up.
    EXPECT_EQ(sheet.raw_rows[1][3], LooseValue());
    EXPECT_EQ(sheet.raw_rows[1][4], LooseValue(std::string()));
    EXPECT_EQ(sheet.raw_rows[0][5], LooseValue(std::string("booking")));
    EXPECT_EQ(sheet.raw_rows[1][5], LooseValue(std::string()));  // an unknown source is left empty
    EXPECT_EQ(sheet.raw_rows[0][2], LooseValue(std::string("yes")));
  }
}

// Only platform staff are offered a member's wallet pass.
TEST(CustomerSheet, TheWalletPassIsForPlatformStaffOnly) {
  // The first pair fixes the element type, so the second can be a plain braced pair.
  for (const auto& [persona, offered] : {std::pair{mock::Persona::platform, true}, {mock::Persona::owner, false}}) {
    PeopleWorld w(persona);
    auto m = w.make<CustomerSheetModel>();
    EXPECT_EQ(m->canInspectWallet(), offered) << mock::persona_role(persona);
  }
}

// Another area opens a customer over its own screen: the opener asks the
// window for this area's sheet, read only or not and under the caller's
// branch, and reads ahead what the sheet shows first for who is signed in.
TEST(CustomerSheetOpener, AsksForTheSheetOverTheScreenAndWarmsWhatItShowsFirst) {
  PeopleWorld w;
  std::vector<std::string> went;
  // Records any change of screen. The list must stay empty, since the sheet opens over the current
  // screen and does not navigate away.
  w.container->notifier(routerLocationProvider).set_navigator(&went, [&went](const std::string& to) { went.push_back(to); });
  std::vector<SheetRequest> asked;
  auto listening = w.container->listen(sheetRequestsProvider, [&asked](const SheetRequest& r) { asked.push_back(r); });
  // Starts from an empty set of openers, so the customer sheet found below can only have been put
  // there by install().
  w.container->override_value(areaOpenersProvider, AreaOpeners{});
  area_module().install(*w.container);
  const AreaOpeners openers = w.container->read(areaOpenersProvider);
  ASSERT_TRUE(openers.customer_sheet.has_value());
  openers.customer_sheet->open(*w.container, "c 1", true, std::string("b1"));
  openers.customer_sheet->open(*w.container, "c2", false, std::nullopt);
  EXPECT_TRUE(went.empty());
  ASSERT_EQ(asked.size(), 2u);
  using Props = decltype(asked[0].properties);
  EXPECT_EQ(asked[0].view, openers.customer_sheet_view);
  EXPECT_EQ(asked[0].id, "c 1");
  EXPECT_EQ(asked[0].properties, (Props{{"readOnly", true}, {"branchId", std::string("b1")}}));
  // A missing branch is sent as an empty string and not left out, so both requests set the same
  // two properties.
  EXPECT_EQ(asked[1].properties, (Props{{"readOnly", false}, {"branchId", std::string()}}));

  // With "customers.view" the customer; with member access alone the member under that branch.
  auto permissions = w.container->listen(peopleAccessProvider, [](const PeopleAccess&) {});
  w.settle();
  ASSERT_TRUE(w.container->read(peopleAccessProvider).loaded);
  const std::string id = mock::MockSeed::customer_id(0);
  openers.customer_sheet->warm(*w.container, id, std::string("b1"));
  w.settle();
  EXPECT_TRUE(w.container->exists(customerDetailProvider, id));
  // This customer is a member and a branch was given, yet the membership is not read: with access
  // to customers, the record itself is what the sheet shows first.
  EXPECT_FALSE(w.container->exists(loyaltyMemberProvider, LoyaltyMemberKey{std::string("b1"), id}.key_text()));

  PeopleWorld members;
  PeopleAccess only_members;
  // The access record is set directly, so "loaded" has to be set too. Without it the flags would
  // stand for permissions that have not come yet.
  only_members.loaded = true;
  only_members.canReadLoyalty = only_members.canSeeMembers = true;
  members.container->override_value(peopleAccessProvider, only_members);
  members.container->override_value(areaOpenersProvider, AreaOpeners{});
  area_module().install(*members.container);
  members.container->read(areaOpenersProvider).customer_sheet->warm(*members.container, id, std::nullopt);
  members.settle();
  EXPECT_FALSE(members.container->exists(customerDetailProvider, id));
  // With no branch given, the member is kept under a key without a branch, the same key the sheet
  // will ask for.
  EXPECT_TRUE(members.container->exists(loyaltyMemberProvider, LoyaltyMemberKey{std::nullopt, id}.key_text()));
}

// Resting on a row reads its sheet ahead: the customer, and a member's
// membership under the organisation's programme.
TEST(CustomersList, ARowReadsItsSheetAhead) {
  PeopleWorld w;
  std::string member, other;
  for (const auto& c : w.db->table("customers").view()) {
    const Json* m = c.find("is_member");
    // The reference picks which of the two ids this row may fill, and only the first of each kind
    // is kept.
    std::string& slot = (m != nullptr && m->is_bool() && m->as_bool()) ? member : other;
    if (slot.empty()) slot = mock::text_of(c, "id").value_or("");
  }
  ASSERT_FALSE(member.empty());
  ASSERT_FALSE(other.empty());
  auto page = w.make<CustomersPageModel>();
  page->warmCustomer(QString::fromStdString(member), true);
  page->warmCustomer(QString::fromStdString(other), false);
  w.settle();
  EXPECT_TRUE(w.container->exists(customerDetailProvider, member));
  EXPECT_TRUE(w.container->exists(loyaltyMemberProvider, LoyaltyMemberKey{std::nullopt, member}.key_text()));
  EXPECT_TRUE(w.container->exists(customerDetailProvider, other));
  // The page takes the caller's word on the membership: with false it reads the customer alone and
  // spares a request for a member that does not exist.
  EXPECT_FALSE(w.container->exists(loyaltyMemberProvider, LoyaltyMemberKey{std::nullopt, other}.key_text()));
}

}  // namespace
}  // namespace palvo::app::people
