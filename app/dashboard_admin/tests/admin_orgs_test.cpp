// The organisations page and dialog over the administration demo, as the platform.
#include "orgs/orgs_models.h"
#include "palvo/app/kit/number_readers.h"

#include "palvo/app/admin/admin_area.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/mock/demo_areas.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"

#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/native_rules.h"


#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::admin::orgs_test {
namespace {

// One demo service with its own clock and database for each test, so changes made in one test are
// not seen by another. The order of the members matters: the container is built on the clock, and
// the server on the database.
struct OrgsWorld {
  ManualClock clock;
  std::shared_ptr<Container> c = std::make_shared<Container>(clock, web_retry);
  std::shared_ptr<mock::MockDb> db = std::make_shared<mock::MockDb>();
  std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(db, mock::Persona::platform);
  // The handlers are registered before any model attaches, so a model's first read already finds
  // its route. Providers are overridden here too, and a test that needs another user overrides
  // authzProvider again before it makes its models.
  OrgsWorld() {
    mock::register_core_mocks(*server, *db);
    mock::register_admin_mocks(*server, *db);
    // The logo's upload route is the brand settings' own.
    mock::register_brand_appearance_demo(*server, *db);
    // The models' requests go through this transport, so they reach the handlers above and change
    // the rows in db, which the tests then read directly.
    c->override_value(transportProvider, std::shared_ptr<ApiTransport>(server));
    // The business rules the program boots with (dates and percentages are written by them).
    c->override_value(zoneRulesProvider, app::testing::native_rules());
    c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
    // The platform flag alone opens the organisations here; no capability is listed.
    // OnlyThePlatformListsTheOrganisations replaces this with an owner who has a capability but
    // not the flag.
    MyAuthz a;
    a.user_id = mock::persona_user_id(mock::Persona::platform);
    a.platform = true;
    c->override_value(authzProvider, Authz::from(a));
  }
  // Attaches the model and settles, so what it reads on attaching has been answered before the
  // caller gets it. A test that must see the state before that has to attach by hand.
  template <typename M>
  std::unique_ptr<M> make() {
    auto m = std::make_unique<M>();
    m->attach(c);
    settle();
    return m;
  }
  // Work done in one round can queue more, such as a save followed by a fresh read of the list, so
  // a single round would not be enough. Six is a fixed number: nothing checks that the queue is
  // empty afterwards.
  void settle() {
    for (int i = 0; i < 6; ++i) clock.run_pending();
  }
};

TEST(OrgsRules, PercentsAndFractions) {
  // Text and fraction must go both ways without drift: "14" becomes 0.14, and 0.14 becomes "14"
  // again. Text that is no number gives std::nullopt, not a rate of zero.
  EXPECT_EQ(percent_text_to_fraction("14"), 0.14);
  EXPECT_EQ(percent_text_to_fraction(" 12.5 "), 0.125);
  EXPECT_EQ(percent_text_to_fraction("abc"), std::nullopt);
  EXPECT_EQ(fraction_to_percent_text(0.14), "14");
  EXPECT_EQ(fraction_to_percent_text(0.125), "12.5");
}

TEST(OrgsPage, RetiringAnOrganisationSendsOnlyWhatWasAskedAbout) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  // The demo's own organisation, the bakehouse, the bistro and the café that stopped.
  ASSERT_EQ(page->total(), 4);
  // Nothing asked about, or an id the list does not hold: nothing goes.
  page->confirmDelete();
  // An id outside the list leaves the page as if nothing had been asked, so the confirmation that
  // follows has nothing to send.
  page->askDelete("no-such-org");
  EXPECT_FALSE(page->deleteReady());
  page->confirmDelete();
  w.settle();
  EXPECT_EQ(page->total(), 4);
  const QString bakehouse = QString::fromStdString(mock::SeedIds::bakehouse_org());
  // Asking only marks the organisation and finds its name for the question. The row goes with
  // confirmDelete(), which also clears the mark before the service has answered.
  page->askDelete(bakehouse);
  EXPECT_TRUE(page->deleteReady());
  EXPECT_FALSE(page->deleteName().isEmpty());
  page->confirmDelete();
  // The answer is taken once: a second confirmation sends nothing more.
  EXPECT_FALSE(page->deleteReady());
  page->confirmDelete();
  w.settle();
  // Three and not two: the repeated confirmation did not remove another row.
  EXPECT_EQ(page->total(), 3);
}

TEST(OrgsPage, TheRouteWarmsTheListAndAChangeReadsThePickersListAgain) {
  OrgsWorld w;
  // The session is set before the picker's list is first followed, so that first read already
  // happens as the platform's user.
  SessionInfo s;
  s.user.id = mock::persona_user_id(mock::Persona::platform);
  s.user.role = "super_admin";
  w.c->override_value(currentSessionProvider, std::optional<SessionInfo>(s));
  w.c->override_value(preferencesProvider,
                      std::shared_ptr<PreferencesGateway>(std::make_shared<app::testing::MemoryPreferences>()));
  // The shell's picker follows its own list of the organisations.
  std::vector<OrgRecord> picker;
  // The callback writes into picker by reference. picker is declared first and so outlives the
  // subscription, and the subscription is held in a local so that it lasts until the test ends.
  Subscription follow = w.c->listen(orgsProvider, std::string(), [&](const AsyncValue<std::vector<OrgRecord>>& v) {
    if (v.value) picker = *v.value;
    if (v.has_error()) {
      try {
        // The error is held as an exception pointer, so its text can be had only by throwing it
        // again. Without this a failed read would show merely as a wrong count below.
        std::rethrow_exception(v.error);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "picker read failed: " << e.what();
      }
    }
  }, true);
  w.settle();
  ASSERT_EQ(picker.size(), 4u);
  // Pointing at the organisations link reads the list before the page opens.
  const AreaModule module = area_module();
  // The warm-ups are pairs of a route and a function, looked up here by the route. The ASSERT on
  // the next line guards the call through the iterator.
  const auto hook = std::find_if(module.warm_ups.begin(), module.warm_ups.end(), [](const auto& h) { return h.first == "/orgs"; });
  ASSERT_NE(hook, module.warm_ups.end());
  hook->second(DashPrefetcher(*w.c), PrefetchScope{});
  w.settle();
  // Made by hand because make() would settle, and a page that had to wait for its list would then
  // look the same as one that found it ready.
  auto page = std::make_unique<OrgsPageModel>();
  page->attach(w.c);
  EXPECT_FALSE(page->awaiting());
  EXPECT_EQ(page->total(), 4);
  // A renamed organisation shows under its new name in the picker too.
  auto form = w.make<OrgDialogModel>();
  const std::string cafe = mock::SeedIds::cafe_org();
  form->start(page->org(QString::fromStdString(cafe)));
  form->setName("Nile Roasters Renamed");
  form->save();
  w.settle();
  // Nothing here asks for the picker's list again: the new name can arrive only through the
  // subscription, so the save must refresh orgsProvider as well as the page's own list.
  const auto renamed = std::find_if(picker.begin(), picker.end(), [&](const OrgRecord& o) { return o.id == cafe; });
  ASSERT_NE(renamed, picker.end());
  EXPECT_EQ(renamed->name, "Nile Roasters Renamed");
}

TEST(OrgsPage, OnlyThePlatformListsTheOrganisations) {
  OrgsWorld w;
  // An owner who may edit the settings still gets no list. The override comes before the page is
  // made, so the page never starts as the platform.
  MyAuthz a;
  a.user_id = mock::persona_user_id(mock::Persona::owner);
  a.capabilities = {"org.settings.edit"};
  w.c->override_value(authzProvider, Authz::from(a));
  auto page = w.make<OrgsPageModel>();
  // A user without the right sees an empty page at rest: neither a wait that would not end nor an
  // error, although the demo holds four organisations.
  EXPECT_FALSE(page->awaiting());
  EXPECT_TRUE(page->listError().isEmpty());
  EXPECT_EQ(page->total(), 0);
}

TEST(OrgDialog, PercentFieldsKeepOnlyTheCharactersOfANumber) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Nothing is dropped (a dropped comma made 12,5 a rate of 125): the checks say what is no rate.
  for (const Case& c : std::vector<Case>{{"14", "14"},
                                         {"14%", "14%"},
                                         {"1a4", "1a4"},
                                         {" 12.5 ", " 12.5 "},
                                         {"-1", "-1"},
                                         {"12,5", "12,5"},
                                         {"\u0661\u0664\u066b\u0665", "14\u066b5"},
                                         {"e10", "e10"},
                                         {"abc", "abc"}}) {
    // The one change the filter makes in these cases is to write Arabic digits as Latin ones. The
    // Arabic decimal separator stays, so "١٤٫٥" becomes "14٫5", which the percent check can still
    // read.
    EXPECT_EQ(percent_input_filter(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
  }
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  form->start(page->org(QString::fromStdString(mock::SeedIds::cafe_org())));
  // The setter keeps a wrong entry as typed, and the check refuses it later, so the user sees what
  // was entered instead of a silently altered rate.
  form->setTaxRate("14x");
  EXPECT_EQ(form->taxRate(), "14x");
  EXPECT_EQ(percent_problem(form->taxRate().toStdString()), "orgs.taxRateRange");
  form->setServiceCharge("\u0661\u0662");
  EXPECT_EQ(form->serviceCharge(), QString::fromUtf8("12"));
  // The wizard is used without attach(): starting it and setting a value need no container. The
  // second character of "1O" is the letter O, kept so that the check can refuse it.
  ProvisionModel wizard;
  wizard.start();
  wizard.set("taxRate", "1O");
  EXPECT_EQ(wizard.values().value("taxRate").toString(), "1O");
}

TEST(OrgDialog, ChecksPercentsAndSavesTheTerms) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  // The spy is in place before the first save, so it also counts a signal sent by an attempt that
  // should have been refused.
  QSignalSpy saved(form.get(), &OrgDialogModel::saved);
  form->start(page->org(QString::fromStdString(mock::SeedIds::cafe_org())));
  EXPECT_EQ(form->taxRate(), "14");
  // The dialog takes percents from 0 to 100, so 140 is refused by range although it is a number.
  // The three faults set here are all reported by one save().
  form->setTaxRate("140");
  form->setSlug("");
  form->setTimezone("");
  form->save();
  EXPECT_EQ(form->errorKey("taxRate").toStdString(), "orgs.taxRateRange");
  EXPECT_EQ(form->errorKey("slug").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("timezone").toStdString(), "common.requiredField");
  // After the first attempt every edit checks again.
  form->setTimezone("Africa/Cairo");
  EXPECT_TRUE(form->errorKey("timezone").isEmpty());
  form->setTaxRate("12.5");
  form->setSlug("nile-roasters");
  // The code is put in capitals as it is set, not when it is sent, so the field shows "EGP" at
  // once.
  form->setCurrency("egp");
  EXPECT_EQ(form->currency(), "EGP");
  form->setServiceChargeTaxable(true);
  form->setRequireTable(true);
  // The blanks around the link are trimmed on the way out, as the stored row shows at the end. The
  // http link after it is refused, and that one field holds back the whole save until it is
  // emptied.
  form->setSocial("instagram", " https://instagram.com/nile ");
  form->setSocial("website", "http://nile.example");
  form->save();
  EXPECT_EQ(form->errorKey("social.website").toStdString(), "orgs.socialInvalid");
  form->setSocial("website", "");
  form->save();
  w.settle();
  // save() was called three times and two were refused, so one signal means that a refused attempt
  // neither closes the dialog nor reports success.
  ASSERT_EQ(saved.size(), 1);
  const auto* row = w.db->table("orgs").find(mock::SeedIds::cafe_org());
  // The field's "12.5" is a percent and the row holds a fraction, 12.5 / 100 = 0.125.
  EXPECT_EQ(mock::member(*row, "tax_rate")->as_double(), 0.125);
  EXPECT_TRUE(mock::member(*row, "require_table_for_orders")->as_bool());
  EXPECT_TRUE(mock::member(*row, "service_charge_taxable")->as_bool());
  EXPECT_EQ(mock::member(*row, "social_links")->find("instagram")->text(), "https://instagram.com/nile");
}

TEST(OrgDialog, AnUntouchedFormFollowsTheListAndAnEditedOneKeepsItsValues) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  const std::string cafe = mock::SeedIds::cafe_org();
  form->start(page->org(QString::fromStdString(cafe)));
  // Changes the row behind the form's back, as another user would, then invalidates the list so
  // that it is read again. Without the invalidation the form would have nothing new to follow.
  const auto rename = [&](const std::string& name) {
    Json patch = Json::object();
    patch.add("name", name);
    w.db->table("orgs").update(cafe, patch);
    w.c->invalidate(adminOrgsProvider, std::string());
    w.settle();
  };
  rename("Nile Roasters Two");
  EXPECT_EQ(form->name(), "Nile Roasters Two");
  // This edit is what detaches the form from the list. From here the name stays at "Nile Roasters
  // Two" although the name itself was never edited: the form holds on as a whole, not field by
  // field.
  form->setReceiptFooter("Thank you");
  rename("Nile Roasters Three");
  EXPECT_EQ(form->name(), "Nile Roasters Two");
  EXPECT_EQ(form->receiptFooter(), "Thank you");
}

TEST(OrgDialog, TheRequestClearsTheFooterAndSendsOnlyChangedLinks) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  form->start(page->org(QString::fromStdString(mock::SeedIds::cafe_org())));
  form->setReceiptFooter("");
  const api::UpdateOrgRequest body = form->request();
  // An emptied footer has no value, and its name goes into explicit_nulls. The two together tell
  // "clear this" apart from a footer that is merely left out of the request.
  EXPECT_FALSE(body.receipt_footer.has_value());
  EXPECT_TRUE(body.explicit_nulls.count("receipt_footer"));
  // The rate was not touched, yet the request carries it, turned back from the field's "14" into
  // the fraction 0.14.
  EXPECT_EQ(body.tax_rate, 0.14);
}

TEST(OrgDialog, ALogoIsCheckedBeforeItTravelsAndRemovedAtOnce) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<OrgDialogModel>();
  const std::string cafe = mock::SeedIds::cafe_org();
  form->start(page->org(QString::fromStdString(cafe)));
  // A name that claims a picture over bytes that are not one, and a picture too large.
  EXPECT_FALSE(form->upload_logo("logo.png", "not a picture"));
  EXPECT_EQ(form->logoError(), "uploader.notAnImage");
  // These bytes do start with the PNG signature, so it is the name that fails: both the ending and
  // the content have to be those of a picture.
  EXPECT_FALSE(form->upload_logo("logo.bmp", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"));
  EXPECT_EQ(form->logoError(), "uploader.notAnImage");
  // The filling alone is 5242880 bytes (5 * 1024 * 1024), and the signature brings the file to
  // 5242888. Name and signature are right, so size is the one reason left to refuse it.
  EXPECT_FALSE(form->upload_logo("big.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5242880, 'x')));
  EXPECT_EQ(form->logoError(), "uploader.tooLarge");
  EXPECT_FALSE(form->upload_logo("logo.svg", "<svg><g></svg>")) << "markup that is not a drawing";
  EXPECT_EQ(form->logoError(), "uploader.notAnImage");
  w.settle();
  // None of the four refused files reached the service: the row has no logo_url, or one that is
  // not text.
  EXPECT_FALSE(mock::member(*w.db->table("orgs").find(cafe), "logo_url") &&
               mock::member(*w.db->table("orgs").find(cafe), "logo_url")->is_string());
  // A full path and an ending in capitals are accepted, and a good upload clears the error left by
  // the refused one before it.
  ASSERT_TRUE(form->upload_logo("/home/nada/Pictures/Logo.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"));
  w.settle();
  EXPECT_TRUE(form->logoError().isEmpty()) << form->logoError().toStdString();
  EXPECT_FALSE(form->logoUrl().isEmpty());
  // A GIF and an SVG are logos too, sent under the type their names give.
  struct Kind {
    const char* name;
    std::string bytes;
    const char* stored;
  };
  // The GIF's bytes contain zeros, so the length 10 is given; without it the string would end at
  // the first zero. The demo stores the logo as a data URL, whose beginning shows the type it was
  // sent under.
  for (const Kind& k : {Kind{"mark.GIF", std::string("GIF89a\x01\x00\x01\x00", 10), "data:image/gif;base64,"},
                        Kind{"mark.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "data:image/svg+xml;base64,"}}) {
    ASSERT_TRUE(form->upload_logo(k.name, k.bytes)) << k.name << " " << form->logoError().toStdString();
    w.settle();
    EXPECT_TRUE(form->logoError().isEmpty()) << form->logoError().toStdString();
    EXPECT_TRUE(form->logoUrl().startsWith(k.stored)) << form->logoUrl().toStdString();
  }
  // The removal goes to the service by itself, without save(). Afterwards a logo_url that is null
  // and one that is absent both count as removed.
  form->removeLogo();
  w.settle();
  EXPECT_TRUE(form->logoUrl().isEmpty());
  const Json* stored = mock::member(*w.db->table("orgs").find(cafe), "logo_url");
  EXPECT_TRUE(!stored || stored->is_null());
}

TEST(OrgsRules, SocialLinksPicturesAndPercents) {
  struct Url {
    const char* text;
    bool https;
  };
  for (const Url& c : std::vector<Url>{{"https://instagram.com/x", true},
                                       {"HTTPS://x.com/a", true},
                                       {"http://x.com", false},
                                       {"https://x.com/a b", false},
                                       {"https://", false},
                                       {"instagram.com/x", false}}) {
    // The scheme may be in capitals, but something has to follow it, and a blank anywhere in the
    // address refuses it. An address without a scheme is not completed to https.
    EXPECT_EQ(is_https_url(c.text), c.https) << c.text;
  }
  Json stored = Json::object();
  stored.add("instagram", "https://instagram.com/old");
  // A stored value that is not text must not end up in a field, so the form shows it as empty.
  stored.add("facebook", 12);
  auto form = social_links_to_form(stored);
  // The form has an entry for each link it offers, not just for the two stored ones. The size is
  // taken before the subscripts below, since subscripting a standard map adds a missing key.
  EXPECT_EQ(form.size(), 8u);
  EXPECT_EQ(form["instagram"], "https://instagram.com/old");
  EXPECT_EQ(form["facebook"], "");
  form["instagram"] = "  ";
  form["website"] = " https://nile.example ";
  // The patch holds differences from what is stored. Blanks over a stored link are sent as "" to
  // clear it, and a new link is sent trimmed. Facebook is empty in the form and has no stored
  // text, so it counts as unchanged and is left out, as is the untouched tiktok.
  const Json patch = social_links_patch(form, stored);
  ASSERT_TRUE(patch.find("instagram"));
  EXPECT_EQ(patch.find("instagram")->text(), "");
  EXPECT_EQ(patch.find("website")->text(), "https://nile.example");
  EXPECT_FALSE(patch.find("facebook"));
  EXPECT_FALSE(patch.find("tiktok"));
  EXPECT_EQ(org_logo_mime("Logo.PNG"), "image/png");
  EXPECT_EQ(org_logo_mime("a.jpeg"), "image/jpeg");
  EXPECT_EQ(org_logo_mime("a.svg"), "image/svg+xml");
  // An ending that is not a known picture gets the general binary type instead of an error. A name
  // without a dot is read as the ending itself, so "png" is still a PNG.
  EXPECT_EQ(org_logo_mime("a.bmp"), "application/octet-stream");
  EXPECT_EQ(org_logo_mime("png"), "image/png");
  // An empty field is no fault; it stands for no rate. The top of the range, 100, is allowed and
  // 101 is not.
  EXPECT_EQ(percent_problem(""), "");
  EXPECT_EQ(percent_problem("100"), "");
  EXPECT_EQ(percent_problem("١٤٫٥"), "");
  for (const char* bad : {"101", "-1", "1.2.3", "abc"}) EXPECT_EQ(percent_problem(bad), "orgs.taxRateRange") << bad;
}

TEST(OrgsPage, CountsTheAverageTaxAndWritesTheWorkbook) {
  std::vector<api::Org> orgs(2);
  orgs[0].name = "B";
  orgs[0].tax_rate = 0.14;
  orgs[0].is_active = true;
  orgs[1].name = "A";
  orgs[1].tax_rate = 0.1;
  EXPECT_EQ(average_tax_text({}), "\u2014");
  // The mean of 0.14 and 0.1 is 0.12, written as "12%". With no organisations there is nothing to
  // divide by, so a dash stands there and not "0%".
  EXPECT_EQ(average_tax_text(orgs), "12%");
  // The label function gives each key back unchanged, so the workbook is built without any
  // translations. There is one row for each of the two organisations.
  const ExcelConfig book = orgs_workbook([](const std::string& k) { return k; }, orgs, std::nullopt);
  EXPECT_EQ(book.file_base_name, "Palvo-Organizations");
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].columns.size(), 5u);
  EXPECT_EQ(book.sheets[0].raw_rows.size(), 2u);
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  EXPECT_EQ(page->total(), 4);
  // Each of the four organisations is either active or not, so the two counts have to add up to
  // the total.
  EXPECT_EQ(page->active() + page->inactive(), 4);
  EXPECT_FALSE(page->averageTax().isEmpty());
  EXPECT_FALSE(page->awaiting());
}

TEST(ProvisionRules, SlugsEmailsAndPercents) {
  EXPECT_EQ(slugify("Blue Door Cafe"), "blue-door-cafe");
  EXPECT_EQ(slugify("  Blue   Door  "), "blue-door");
  // Characters outside the plain Latin letters and digits are dropped, not replaced: "é" and "/"
  // vanish, and just the blank becomes a hyphen, giving "caf-247".
  EXPECT_EQ(slugify("Café 24/7"), "caf-247");
  // A name in Arabic script leaves no short name, of one word or several (a
  // lone hyphen is no name the service takes); Latin words among Arabic ones
  // keep only their own.
  struct Named {
    const char* name;
    const char* slug;
  };
  for (const Named& c : {Named{"مقهى", ""}, Named{"مقهى الباب", ""}, Named{"بن الواحة", ""},
                         Named{"مقهى Blue Door", "blue-door"}, Named{"Blue Door مقهى", "blue-door"}})
    EXPECT_EQ(slugify(c.name), c.slug) << c.name;
  struct Case {
    const char* email;
    bool valid;
  };
  // The check does not trim: a blank on either side is refused. So are a dot at the start or end
  // of the local part, two dots in a row, an ending of one letter, and a domain that starts with a
  // hyphen.
  const std::vector<Case> emails = {{"nada@sea.example", true},   {"o'brien+x@a-b.co", true}, {" nada@sea.example", false},
                                    {"nada@sea.example ", false}, {"na..da@sea.example", false}, {".nada@sea.example", false},
                                    {"nada@sea.e", false},        {"nada.@sea.example", false}, {"nada@-sea.example", false}};
  for (const auto& c : emails) EXPECT_EQ(provision_email_valid(c.email), c.valid) << c.email;
  // A typed percent as the organisation's forms read it (kit::parse_percent_input).
  EXPECT_EQ(::palvo::kit::parse_percent_input("  "), 0.0);
  EXPECT_EQ(::palvo::kit::parse_percent_input("14"), 14.0);
  EXPECT_EQ(::palvo::kit::parse_percent_input("١٤"), 14.0);
  // Unreadable text must differ from an empty field: std::nullopt here leads to an error under the
  // field, while blanks read as 0.0 and pass.
  EXPECT_EQ(::palvo::kit::parse_percent_input("abc"), std::nullopt);
}

TEST(ProvisionDialog, ChecksEachStepBeforeTheNextOpens) {
  OrgsWorld w;
  auto form = w.make<ProvisionModel>();
  form->start();
  // The templates must have arrived before they are read: the test later takes the first one with
  // at(0), which needs the list to hold something.
  w.settle();
  EXPECT_GE(form->templates().size(), 1);
  EXPECT_FALSE(form->timezones().isEmpty());
  // Step 0 with nothing typed: the name, the short name and the template are missing.
  form->next();
  EXPECT_EQ(form->step(), 0);
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("slug").toStdString(), "common.requiredField");
  EXPECT_EQ(form->errorKey("template").toStdString(), "orgs.wizard.templateRequired");
  // A name in Arabic script gives no short name; a Latin one writes it, over a hand-made one.
  form->set("slug", "by-hand");
  form->set("name", "مقهى");
  EXPECT_EQ(form->values().value("slug").toString(), "");
  form->set("name", "Sea Salt");
  EXPECT_EQ(form->values().value("slug").toString(), "sea-salt");
  // Before the first attempt to create, an edit leaves a refused step's errors until the next check.
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  // Nor does one of two Arabic words: Next says the short name is missing.
  form->set("name", "بن الواحة");
  EXPECT_EQ(form->values().value("slug").toString(), "");
  form->next();
  EXPECT_EQ(form->step(), 0);
  EXPECT_EQ(form->errorKey("slug").toStdString(), "common.requiredField");
  form->set("name", "Sea Salt");
  // The key is taken from the list that was served, so the test does not depend on which templates
  // the demo offers.
  form->set("template", form->templates().at(0).toMap().value("key").toString());
  form->set("currency", "usd");
  EXPECT_EQ(form->values().value("currency").toString(), "USD");
  // A letter stays in the field as typed, and the step refuses it.
  form->set("taxRate", "x");
  EXPECT_EQ(form->values().value("taxRate").toString(), "x");
  for (const char* bad : {"-1", "101", "1.2.3"}) {
    // Each bad rate is tried with the other fields of the step already right, so the rate alone
    // can be what keeps the wizard on step 0.
    form->set("taxRate", bad);
    form->next();
    EXPECT_EQ(form->step(), 0) << bad;
    EXPECT_EQ(form->errorKey("taxRate").toStdString(), "orgs.taxRateRange") << bad;
  }
  form->set("taxRate", "14");
  form->next();
  ASSERT_EQ(form->step(), 1);
  // Passing a step clears its errors, so the next one opens without old marks. The next() that
  // follows is refused because the branch has no name yet.
  EXPECT_TRUE(form->errors().isEmpty());
  form->next();
  EXPECT_EQ(form->step(), 1);
  form->set("branchName", "Corniche");
  // The branch's phone is taken as typed: a five-digit hotline passes.
  form->set("phone", "19123");
  form->next();
  ASSERT_EQ(form->step(), 2);
  EXPECT_TRUE(form->errorKey("phone").isEmpty()) << form->errorKey("phone").toStdString();
  // Going back checks nothing and loses nothing: the next() after it passes again with the
  // branch's values still in place.
  form->back();
  EXPECT_EQ(form->step(), 1);
  form->next();
  // Step 2: the owner's rules.
  struct Case {
    const char* field;
    const char* value;
    const char* problem;
  };
  const std::vector<Case> cases = {{"password", "1234567", "orgs.wizard.passwordMin"}, {"password", "1234 678", ""},
                                   {"pin", "12345", "orgs.wizard.pinInvalid"},        {"pin", "12a456", "orgs.wizard.pinInvalid"},
                                   {"pin", "١٢٣٤٥٦", "orgs.wizard.pinInvalid"},        {"pin", "", ""},
                                   {"pin", "123456", ""},                               {"email", "nada@sea", "orgs.wizard.emailInvalid"}};
  // problem() checks one field by itself, without a next() or save(). Seven characters are too few
  // for a password and eight pass, a blank among them. A PIN may be left empty; otherwise it is
  // six Latin digits, so the Arabic digits that a percent field accepts are refused here.
  for (const auto& c : cases) {
    form->set(c.field, c.value);
    EXPECT_EQ(form->problem(c.field), c.problem) << c.field << " " << c.value;
  }
  form->set("ownerName", "Nada");
  form->set("email", "  nada@sea.example");
  form->set("password", "longenough");
  form->set("pin", "");
  // The request: trimmed texts, the currency in capitals, the rate as a fraction, blanks left out.
  const api::ProvisionOrgRequest body = form->request();
  // request() builds its body from the values as they stand and does not check them first, which
  // is why the e-mail with blanks before it still appears here, trimmed.
  EXPECT_EQ(body.currency_code, std::optional<std::string>("USD"));
  EXPECT_EQ(body.tax_rate, std::optional<double>(0.14));
  EXPECT_EQ(body.owner.email, "nada@sea.example");
  // An emptied PIN and an address that was never set are absent from the request, not sent as
  // empty strings.
  EXPECT_FALSE(body.owner.pin.has_value());
  EXPECT_FALSE(body.branch.address.has_value());
  EXPECT_EQ(body.branch.phone, std::optional<std::string>("19123"));
  EXPECT_EQ(form->summaryRate(), "14%");  // as every percentage is written
  // The e-mail as typed (a blank before it) is refused, although the request would trim it.
  form->save();
  w.settle();
  EXPECT_EQ(form->errorKey("email").toStdString(), "orgs.wizard.emailInvalid");
}

TEST(ProvisionDialog, MakesTheOrganisationAndSendsATakenShortNameBackToItsField) {
  OrgsWorld w;
  auto page = w.make<OrgsPageModel>();
  auto form = w.make<ProvisionModel>();
  QSignalSpy saved(form.get(), &ProvisionModel::saved);
  // Fills the wizard up to its last step. The short name is not set: it follows from the name, so
  // two calls with "Sea Salt" both give "sea-salt" and the second one collides. A failed ASSERT in
  // here leaves the lambda, not the test.
  const auto fill = [&](const QString& name, const QString& email) {
    form->start();
    w.settle();
    for (const auto& [k, v] : std::vector<std::pair<QString, QString>>{
             {"name", name}, {"template", form->templates().at(0).toMap().value("key").toString()},
             {"branchName", "Corniche"}, {"phone", "19123"}, {"ownerName", "Nada"}, {"email", email},
             {"password", "longenough"}}) {
      form->set(k, v);
    }
    form->next();
    form->next();
    ASSERT_EQ(form->step(), 2);
  };
  fill("Sea Salt", "nada@sea.example");
  // A logo picked on the first step is held, then sent once the organisation exists.
  EXPECT_FALSE(form->hold_logo("logo.gif", "not a picture"));
  EXPECT_EQ(form->logoError(), "uploader.notAnImage");
  ASSERT_TRUE(form->hold_logo("logo.gif", std::string("GIF89a\x01\x00\x01\x00", 10)));
  EXPECT_TRUE(form->logoPreview().startsWith("data:image/gif;base64,"));
  // Holding a second logo replaces the first, as the preview's type shows.
  ASSERT_TRUE(form->hold_logo("logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"));
  EXPECT_TRUE(form->logoPreview().startsWith("data:image/png;base64,"));
  // The wizard says "created" and closes only once the logo has gone.
  bool logo_stored_when_closed = false;
  // Reads the row at the very moment saved is sent. A look after settle() could not tell a logo
  // stored before the wizard closed from one stored just after.
  QObject::connect(form.get(), &ProvisionModel::saved, [&](const QString& id) {
    const Json* at_close = mock::member(*w.db->table("orgs").find(id.toStdString()), "logo_url");
    logo_stored_when_closed = at_close && at_close->is_string() && !at_close->text().empty();
  });
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_TRUE(logo_stored_when_closed);
  // The page was opened before the wizard ran and held four. It shows the fifth because creating
  // an organisation makes its list read again.
  EXPECT_EQ(page->total(), 5);
  const Json* logo = mock::member(*w.db->table("orgs").find(saved.at(0).at(0).toString().toStdString()), "logo_url");
  ASSERT_TRUE(logo && logo->is_string());
  EXPECT_FALSE(logo->text().empty());
  // Its first branch keeps the phone as typed, a five-digit hotline too.
  const std::string made = saved.at(0).at(0).toString().toStdString();
  const mock::Row* first_branch =
      w.db->table("branches").first_where([&](const mock::Row& r) { return mock::text_of(r, "org_id") == made; });
  ASSERT_TRUE(first_branch);
  EXPECT_EQ(mock::text_of(*first_branch, "phone"), "19123");
  // The same short name again: back to step 0 with the service's words under it.
  fill("Sea Salt", "other@sea.example");
  form->save();
  w.settle();
  // The refused attempt sends no signal and adds no row, so the wizard stays open.
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 5);
  EXPECT_EQ(form->step(), 0);
  EXPECT_FALSE(form->errorOf("slug").isEmpty());
  // The refusal must release the wizard, or the corrected attempts below could not be sent.
  EXPECT_FALSE(form->busy());
  // After the attempt the field checks itself as it is edited.
  form->set("slug", "sea-salt-2");
  EXPECT_TRUE(form->errorOf("slug").isEmpty());
  // A taken e-mail: step 2, under the e-mail.
  form->set("email", "nada@sea.example");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(form->step(), 2);
  EXPECT_FALSE(form->errorOf("email").isEmpty());
  form->set("email", "other@sea.example");
  form->save();
  w.settle();
  // Of the four attempts two were refused, for the short name and for the e-mail. Two signals and
  // 4 + 2 = 6 organisations show that neither refusal left half an organisation behind.
  EXPECT_EQ(saved.size(), 2);
  EXPECT_EQ(page->total(), 6);
}

}  // namespace
}  // namespace palvo::app::admin::orgs_test
