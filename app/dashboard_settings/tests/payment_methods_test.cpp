// The payment methods screens over the settings demo: the identifier and
// label rules, the page's table, switch and address-driven dialog, the
// dialog's checks and requests, the allow-list editors, and screenshots in
// both themes and languages.
#include "payments/pm_models.h"

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/workbook_spec.h"
#include "palvo/testing/app/native_rules.h"
#include "settings_harness.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace palvo::app::settings {
namespace {

using namespace testing;
using mock::Row;

// The id is derived from the name, so `method("card", ...)` has the id "id-card". Labels come in
// as raw Json, which lets a case pass something that is not an object at all. Fields not set here
// keep the defaults of the type.
api::OrgPaymentMethod method(const std::string& name, Json labels, const std::string& icon = "money") {
  api::OrgPaymentMethod m;
  m.id = "id-" + name;
  m.name = name;
  m.label_translations = std::move(labels);
  m.icon = icon;
  return m;
}

// Builds a label object from pairs: `labels({{"en", Json("Card")}})` gives an object with the
// single key "en". The values are Json and not text, so that a case can store a number where a
// label belongs.
Json labels(std::initializer_list<std::pair<const char*, Json>> entries) {
  Json out = Json::object();
  for (const auto& [k, v] : entries) out.add(k, v);
  return out;
}

// The rules are called directly, with no world or view, so a failure here lies in the rule and not
// in a screen.
TEST(PaymentMethodRules, IdentifiersLabelsAndGlyphs) {
  const struct {
    const char* typed;
    const char* kept;
    bool valid;
  } ids[] = {{"Gift Card", "gift_card", true},
             {"كاش", "___", true},
             {"vodafone-cash!", "vodafone_cash_", true},
             {"", "", false}};
  // Validity is asked of the converted text, not of the typed one. "Gift Card" becomes "gift_card"
  // and passes. The three Arabic letters take six bytes in UTF-8 yet give three underscores, so
  // replacement goes by character. Empty text stays empty and is the one case refused.
  for (const auto& c : ids) {
    EXPECT_EQ(pm_identifier(c.typed), c.kept) << c.typed;
    EXPECT_EQ(pm_identifier_valid(pm_identifier(c.typed)), c.valid) << c.typed;
  }
  // The check does not lower the case itself: text that skipped `pm_identifier` is refused for its
  // capital letter.
  EXPECT_FALSE(pm_identifier_valid("Cash"));

  // The cases walk the fallback: the label of the asked locale, then a label in the other
  // language, then the method's name. An empty label or one that is not a text counts as missing,
  // so a 3 stored under "en" gives way to the Arabic label even when "en" is asked.
  const struct {
    const char* what;
    Json labels;
    const char* locale;
    const char* shown;
  } shown[] = {{"the locale's label", labels({{"en", Json("Card")}, {"ar", Json("بطاقة")}}), "ar", "بطاقة"},
               {"Arabic asked, only English stored", labels({{"en", Json("Card")}}), "ar", "Card"},
               {"only empty labels", labels({{"en", Json("")}, {"ar", Json("")}}), "en", "card"},
               {"labels not an object", Json("Card"), "en", "card"},
               {"a label that is not a text", labels({{"en", Json(3)}, {"ar", Json("بطاقة")}}), "en", "بطاقة"}};
  // Each method here is named "card" in lower case while the stored label is "Card", so the
  // expected text tells whether a label was used or the name stood in.
  for (const auto& c : shown) EXPECT_EQ(label_of(method("card", c.labels), c.locale), c.shown) << c.what;

  // The stored icon name and the glyph name are two vocabularies: one case swaps the underscore
  // for a hyphen, the other maps to a different word.
  EXPECT_EQ(pm_glyph("credit_card"), "credit-card");
  EXPECT_EQ(pm_glyph("payments_outlined"), "banknote");
  // The question is answered by identifier alone. The demo holds both methods, but "instapay" is
  // not one of the system's own.
  EXPECT_TRUE(is_system_method("talabat_cash"));
  EXPECT_FALSE(is_system_method("instapay"));
}

// Covers how one availability answer is read for a branch, a user or a device, then which users
// count as tellers of a branch.
TEST(PaymentMethodRules, WhoAnAllowListBinds) {
  api::PaymentMethodAvailability a;
  // The branch carries its own `restricted` flag. For users and devices the presence of an entry
  // is the restriction: "u1" has an entry with no methods and is bound to nothing, while "u2" has
  // no entry and is not bound.
  a.branch = {.payment_method_ids = {"m1", "m2"}, .restricted = true};
  a.users = {{.payment_method_ids = {}, .user_id = "u1"}};
  a.devices = {{.device_id = "d1", .payment_method_ids = {"m2"}}};
  // With no answer yet the list reads as unrestricted and empty, so callers need no separate check
  // for a missing answer.
  const struct {
    const char* what;
    std::optional<api::PaymentMethodAvailability> answer;
    PmOwner owner;
    const char* id;
    bool restricted;
    std::vector<std::string> ids;
  } cases[] = {{"no answer", std::nullopt, PmOwner::branches, "b", false, {}},
               {"the branch", a, PmOwner::branches, "b", true, {"m1", "m2"}},
               {"a user with an empty entry", a, PmOwner::users, "u1", true, {}},
               {"a user without an entry", a, PmOwner::users, "u2", false, {}},
               {"a device", a, PmOwner::devices, "d1", true, {"m2"}}};
  for (const auto& c : cases) {
    const auto list = allow_list_for(c.answer, c.owner, c.id);
    EXPECT_EQ(list.restricted, c.restricted) << c.what;
    EXPECT_EQ(list.payment_method_ids, c.ids) << c.what;
  }

  // Builds a user with just the four fields the teller filter is tested on. A branch of
  // `std::nullopt` stands for someone not tied to one branch.
  auto user = [](const char* id, const char* role, bool active, std::optional<std::string> branch) {
    api::UserPublic u;
    u.id = id;
    u.role = api::UserRole::from_json(role);
    u.is_active = active;
    u.branch_id = std::move(branch);
    return u;
  };
  // Asked for "b1", the filter keeps the first two: an active teller of that branch, and an active
  // manager with no branch. Each of the other three fails on one point: not active, in "b2", or a
  // role that is not offered.
  const std::vector<api::UserPublic> users = {user("here", "teller", true, "b1"),
                                              user("manager-anywhere", "branch_manager", true, std::nullopt),
                                              user("inactive", "teller", false, "b1"),
                                              user("elsewhere", "teller", true, "b2"),
                                              user("waiter", "waiter", true, "b1")};
  std::vector<std::string> ids;
  for (const auto& u : availability_tellers(users, "b1")) ids.push_back(u.id);
  // Whole vectors are compared, so the order of the users is checked along with who was kept.
  EXPECT_EQ(ids, (std::vector<std::string>{"here", "manager-anywhere"}));
}

// A router that follows every navigation, starting at `start`.
struct Address {
  // Takes the notifier out of the world's container, so an `Address` must be declared after its
  // `SettingsWorld` and go away before it. Declared before the view as well, it gives the page its
  // address from the first load.
  explicit Address(SettingsWorld& w, const std::string& start) : notifier(w.container->notifier(routerLocationProvider)) {
    // The navigator closes the loop: a navigation asked for by the page is recorded, then set as
    // the current address, so the page reacts to its own request as it would in the running app.
    // `this` is also the key under which the navigator is later cleared.
    notifier.set_navigator(this, [this](const std::string& to) {
      seen.push_back(to);
      notifier.set(to);
    });
    // The start is set directly and not through the navigator, so `seen` holds only navigations
    // that were asked for later.
    notifier.set(start);
  }
  // The navigator captures `this`, so it has to be taken off before the object is gone; the
  // notifier lives on in the container and could otherwise call into a dead object.
  ~Address() { notifier.clear_navigator(this); }
  RouterLocationNotifier& notifier;
  std::vector<std::string> seen;
};

// Finds the dialog by its object name, opened or not. The result is null when the page has no such
// child, so callers assert it before reading a property.
QObject* dialog_of(SettingsView& view) { return view.root->findChild<QObject*>("paymentMethodDialog"); }

TEST(PaymentMethodsPage, TheAddressOpensTheDialogForAnyoneAndTheServiceDecidesTheWrite) {
  {
    SettingsWorld w;
    // Two parameters are given on purpose: "edit" drives the dialog, and "branchId" is there to
    // show that closing leaves the others alone.
    Address at(w, "/settings/payment-methods?branchId=x&edit=new");
    SettingsView view(w);
    ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods"));
    view.pump();
    auto* page = view.model<PaymentMethodsPageModel>();
    ASSERT_TRUE(page);
    // Of the eight demo methods six are the system's and one is inactive, which leaves seven
    // active; the switch and availability tests rely on the same numbers.
    EXPECT_EQ(page->totalCount(), 8);
    EXPECT_EQ(page->systemCount(), 6);
    EXPECT_EQ(page->inactiveCount(), 1);
    QObject* dialog = dialog_of(view);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_EQ(dialog->property("methodId").toString(), "new");
    // Closing takes "edit" away and keeps the rest of the address.
    QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, false));
    // The change of address goes from the dialog through the page to the navigator, and has to
    // settle before `seen` is read.
    view.pump();
    // Must come before `back()`, which is undefined on an empty vector.
    ASSERT_FALSE(at.seen.empty());
    EXPECT_EQ(at.seen.back(), "/settings/payment-methods?branchId=x");
    // An id the list does not hold opens nothing.
    at.notifier.set("/settings/payment-methods?edit=nobody");
    view.pump();
    EXPECT_FALSE(dialog->property("opened").toBool());
  }
  {
    // A waiter may not write, and the service says so: the address opens the
    // editor as for anyone, and its save is sent and refused in words.
    SettingsWorld w("en", "waiter");
    // The server's persona is set apart from the world's role, and before the view opens, so that
    // every request of the page is already answered under it.
    w.server->persona = mock::Persona::limited;
    Address at(w, "/settings/payment-methods?edit=new");
    SettingsView view(w);
    ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods"));
    view.pump();
    auto* page = view.model<PaymentMethodsPageModel>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->editing(), "new");
    QObject* dialog = dialog_of(view);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool());
    auto* form = dialog->findChild<PaymentMethodDialogModel*>();
    ASSERT_TRUE(form);
    // Name and English label are the required fields. Both are filled so that the form's own
    // checks pass and the refusal can come only from the service.
    form->setName("gift_voucher");
    form->setLabelEn("Gift voucher");
    // Taken just before the save, so that the comparison below counts only the notice this save
    // brings, whatever was said while the page opened.
    const size_t errors = w.notices->errors();
    form->save();
    view.pump();
    // Three sides of one refusal: the request went out exactly once, one error was shown, and no
    // row was stored.
    EXPECT_EQ(w.requests->count("POST", "/payment-methods"), 1u);
    EXPECT_EQ(w.notices->errors(), errors + 1);
    EXPECT_EQ(w.db->table("payment_methods").first_where([](const Row& r) { return mock::text_of(r, "name") == "gift_voucher"; }),
              nullptr);
  }
}

TEST(PaymentMethodsPage, SwitchSearchAndExport) {
  SettingsWorld w;
  // Keeps the specification of each workbook that is built, so the sheet can be checked by its
  // columns and rows and not by parsing the saved file.
  auto workbooks = keep_workbooks(w);
  SettingsView view(w);
  ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods"));
  view.pump();
  auto* page = view.model<PaymentMethodsPageModel>();
  ASSERT_TRUE(page);
  // The gift card is the demo's one inactive method, so toggling it can only turn it on.
  const std::string gift = mock::PmSeed::method_id("gift_card");
  // The switch turns the stored method on; the list reads it again.
  page->toggle(QString::fromStdString(gift));
  view.pump();
  // The stored row is checked first and the page's own count after it: the first proves the write,
  // the second that the list was read again.
  EXPECT_TRUE(w.db->table("payment_methods").find(gift)->find("is_active")->as_bool());
  // The seven active methods plus the gift card.
  EXPECT_EQ(page->activeCount(), 8);
  // Only the identifier is searched: "InstaPay" is a label, "insta" is in an identifier.
  const struct {
    const char* query;
    int found;
  } searches[] = {{"insta", 1}, {"Talabat", 2}, {"Digital Wallet", 0}, {"", 8}};
  // Case does not matter: "Talabat" finds two identifiers that are stored in lower case. The empty
  // query has to stay last, because it brings all eight rows back for the export below.
  for (const auto& s : searches) {
    page->setSearch(s.query);
    EXPECT_EQ(page->total(), s.found) << s.query;
  }
  page->exportList();
  view.pump();
  // One press builds one workbook, and the assertion guards the access to its first element.
  ASSERT_EQ(workbooks->built.size(), 1u);
  const SheetSpec& sheet = workbooks->built[0].sheets.at(0);
  EXPECT_EQ(sheet.name, "Payment methods");
  ASSERT_EQ(sheet.columns.size(), 4u);
  EXPECT_EQ(sheet.rows.size(), 8u);
  ASSERT_EQ(w.files->saved.size(), 1u);
  // `rfind` with position 0 is a test for a prefix: it returns 0 only when the name starts with
  // this text. What follows the prefix is left open.
  EXPECT_EQ(w.files->saved[0].name.rfind("Palvo-PaymentMethods", 0), 0u) << w.files->saved[0].name;
  // The flag has to fall once the file is saved, or the page would go on showing an export under
  // way.
  EXPECT_FALSE(page->exporting());
}

// One form model is taken through a new method, a duplicate and an existing method in the same
// world, so each part builds on the rows left by the one before.
TEST(PaymentMethodDialog, ChecksFillsAndSends) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods"));
  view.pump();
  // The dialog's model exists with the page even while the dialog is closed, so it can be driven
  // here through `setMethodId` without an address.
  auto* form = view.root->findChild<PaymentMethodDialogModel*>();
  ASSERT_TRUE(form);

  // A new method: messages only once a save was tried.
  form->setMethodId("new");
  // `errorOf` gives the message and `errorKey` the translation key behind it; the keys are
  // compared below so that the check does not hang on the wording.
  EXPECT_TRUE(form->errorOf("name").isEmpty());
  form->save();
  EXPECT_EQ(form->errorKey("name"), "common.requiredField");
  EXPECT_EQ(form->errorKey("labelEn"), "common.requiredField");
  // Characters other than a to z, 0 to 9 and "_" become "_", and the field says so; lower case is quiet.
  const struct {
    const char* typed;
    const char* kept;
    bool said;
  } typings[] = {{"Vodafone Cash!", "vodafone_cash_", true}, {"VodafoneCash", "vodafonecash", false},
                 {"vodafone_cash", "vodafone_cash", false}, {"كاش", "___", true}};
  // `nameReplaced` tells a lost character from a changed case: "VodafoneCash" is only lowered and
  // stays quiet, while "Vodafone Cash!" loses its space and its "!" and reports it.
  for (const auto& t : typings) {
    form->setName(QString::fromUtf8(t.typed));
    EXPECT_EQ(form->name().toStdString(), t.kept) << t.typed;
    EXPECT_EQ(form->nameReplaced(), t.said) << t.typed;
  }
  // A save was already tried, so the messages now follow the fields: a valid name clears its own
  // message without another save.
  form->setName("Vodafone Cash");
  EXPECT_EQ(form->name(), "vodafone_cash");
  EXPECT_TRUE(form->errorKey("name").isEmpty());
  // The label is not trimmed on the way either: the stored row is expected to hold the same three
  // spaces.
  form->setLabelEn("   ");  // spaces count as a label
  form->setColor("#DC2626");
  form->save();
  form->save();  // a second press while the first is in flight sends nothing more
  view.pump();
  const Row* made = w.db->table("payment_methods").first_where(
      [](const Row& r) { return mock::text_of(r, "name") == "vodafone_cash"; });
  ASSERT_TRUE(made);
  EXPECT_EQ(mock::text_of(*made->find("label_translations"), "en"), "   ");
  // Only the English label is required; the Arabic one was never set and is stored as an empty
  // text.
  EXPECT_EQ(mock::text_of(*made->find("label_translations"), "ar"), "");
  // Neither the icon nor the two switches were touched, so these three checks pin the defaults
  // that a new method is sent with.
  EXPECT_EQ(mock::text_of(*made, "icon"), "money");
  EXPECT_TRUE(made->find("is_active")->as_bool());
  EXPECT_TRUE(made->find("visible_in_integrations")->as_bool());

  // The same identifier again: the service's refusal, and the form keeps its values.
  form->setMethodId("new");
  form->setName("vodafone_cash");
  form->setLabelEn("Again");
  form->save();
  view.pump();
  // After a refusal the typed values stay and `saving` falls back to false, so the person can
  // change the identifier and press save again.
  EXPECT_EQ(form->name(), "vodafone_cash");
  EXPECT_FALSE(form->saving());

  // An existing method with no icon and a colour without "#" shows the defaults and sends them.
  const std::string insta = mock::PmSeed::method_id("instapay");
  // The row is changed straight in the table, behind the page, to get values that the dialog
  // itself would not produce.
  Json patch = Json::object();
  patch.add("icon", "");
  patch.add("color", "purple");
  w.db->table("payment_methods").update(insta, patch);
  // Nothing told the page about that change, so the bus has to mark the path as out of date before
  // the form is filled; otherwise it would start from the values read earlier.
  w.container->read(realtimeBusProvider)->invalidate({"/payment-methods"});
  view.pump();
  form->setMethodId(QString::fromStdString(insta));
  view.pump();
  // An existing method keeps its identifier: the field is locked, and a later `setName` leaves it
  // as it was.
  EXPECT_TRUE(form->locked());
  EXPECT_EQ(form->icon(), "money");
  // "purple" has no "#", so the form falls back to the same colour a new method starts on.
  EXPECT_EQ(form->color(), "#10B981");
  EXPECT_EQ(form->labelAr(), "إنستاباي");
  form->setName("renamed");  // locked: ignored
  // No colour or icon was chosen, yet saving replaces the stored "purple" and the empty icon,
  // because the form sends what it shows.
  form->save();
  view.pump();
  // Looked up only after the save has settled, so the reference reads the row as the service left
  // it.
  const Row& stored = *w.db->table("payment_methods").find(insta);
  EXPECT_EQ(mock::text_of(stored, "name"), "instapay");
  EXPECT_EQ(mock::text_of(stored, "color"), "#10B981");
  EXPECT_EQ(mock::text_of(stored, "icon"), "money");
}

// The colour swatches are reached by the keyboard: one takes the focus from
// Tab, shows its ring, says which colour it is and whether it is the chosen
// one, and Space chooses it.
TEST(PaymentMethodDialog, ColourSwatchesAnswerTheKeyboard) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods"));
  view.pump();
  // The dialog is opened through the page because Qt gives active focus only to items that are
  // visible.
  view.model<PaymentMethodsPageModel>()->setEdit("new");
  view.pump();
  auto* form = view.root->findChild<PaymentMethodDialogModel*>();
  ASSERT_TRUE(form);
  // The search starts at the window's content item and not at the page's root, so the swatches are
  // found wherever in the window the dialog is placed.
  QQuickWindow* win = view.root->window();
  QQuickItem* chosen = palvo::testing::find_item(win->contentItem(), "pm-color-#10B981");
  QQuickItem* blue = palvo::testing::find_item(win->contentItem(), "pm-color-#3B82F6");
  ASSERT_TRUE(chosen && blue);
  EXPECT_TRUE(chosen->property("selected").toBool()) << "a new method starts on its default colour";
  EXPECT_FALSE(blue->property("selected").toBool());
  // Named by its colour, never its code.
  EXPECT_EQ(blue->property("semanticLabel").toString(), "Blue");
  // A second blue is checked because two swatches that were both called "Blue" could not be told
  // apart by ear.
  EXPECT_EQ(palvo::testing::find_item(win->contentItem(), "pm-color-#2563EB")->property("semanticLabel").toString(),
            "Deep blue");
  EXPECT_TRUE(blue->activeFocusOnTab());
  // The focus is given with the Tab reason, as when someone arrives by keyboard; that is the case
  // in which the ring is expected.
  blue->forceActiveFocus(Qt::TabFocusReason);
  view.pump();
  ASSERT_TRUE(blue->hasActiveFocus());
  EXPECT_TRUE(blue->property("focusShown").toBool());
  // The events go to the window, which hands them to the item with active focus. That is why the
  // focus is asserted first: without it Space would reach something else. Press and release are
  // both sent, as for a real key.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(win, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(win, &release);
  view.pump();
  // The choice has to move and not add up: the model takes the new colour, the blue swatch is
  // selected and the former one is not.
  EXPECT_EQ(form->property("color").toString(), "#3B82F6");
  EXPECT_TRUE(blue->property("selected").toBool());
  EXPECT_FALSE(chosen->property("selected").toBool());
}

// Follows the editors of one branch from no branch chosen, through a refused and an accepted save,
// to lifting the branch's restriction.
TEST(PaymentMethodAvailability, EditorsOfTheBranchItsTellersAndDevices) {
  SettingsWorld w;
  // Two tellers of the fourth branch; the demo's own users table is not part of this world.
  const std::string zamalek = mock::SeedIds::cafe_branches()[3];
  // The waiter is the counter-example: three users are stored in the branch, but only two teller
  // editors are expected.
  for (const auto& [id, name, role] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"t1", "Hana", "teller"}, {"t2", "Omar", "branch_manager"}, {"t3", "Sara", "waiter"}}) {
    Row u = Json::object();
    u.add("id", id);
    u.add("name", name);
    u.add("role", role);
    u.add("org_id", mock::SeedIds::cafe_org());
    u.add("branch_id", zamalek);
    u.add("is_active", true);
    w.db->table("users").insert(u, false);
  }
  SettingsView view(w);
  // The tab is loaded by itself, without the page around it, so the branch can reach it only
  // through the shared scope.
  ASSERT_TRUE(view.load_qml(app::testing::PageView::surface(
                                "import Palvo.Kit\nimport Palvo.Settings",
                                "DashOverlayMirroring {} Item { anchors.fill: parent; PmAvailabilityTab { width: parent.width } }"),
                            1280, 1400, 6));
  view.pump();
  auto* tab = view.model<PmAvailabilityModel>();
  ASSERT_TRUE(tab);
  EXPECT_FALSE(tab->hasBranch());
  EXPECT_TRUE(view.find("pm-pick-branch")->isVisible());

  // The tab follows the scope: choosing a branch there fills the editors without loading the tab
  // again.
  w.container->notifier(scopeProvider).set_branch(zamalek);
  view.pump();
  ASSERT_TRUE(tab->hasBranch());
  // Each editor is a map handed over by value, a snapshot. After a change it has to be asked for
  // again, as the checks below do.
  const QVariantMap branch = tab->branchEditor();
  EXPECT_TRUE(branch.value("restricted").toBool());
  // The branch is restricted to four methods: tellers and devices are offered only those.
  EXPECT_EQ(branch.value("choices").toList().size(), 7);  // every active method
  ASSERT_EQ(tab->tellerEditors().size(), 2);
  EXPECT_EQ(tab->tellerEditors()[0].toMap().value("choices").toList().size(), 4);
  // Five devices in service; the one with a list is restricted to it.
  const auto devices = tab->deviceEditors();
  ASSERT_EQ(devices.size(), 5);
  // An editor is addressed by a key: "device:" and the id for a device, plain "branch" for the
  // branch, and for a teller whatever its own map says.
  const QString counter2 = "device:" + QString::fromStdString(mock::PmSeed::device_id("zamalek", "T2"));
  QVariantMap card;
  // The card is found by key, so the order of the devices is not relied on. With no match the map
  // stays empty and the title check fails.
  for (const auto& d : devices) {
    if (d.toMap().value("key") == counter2) card = d.toMap();
  }
  EXPECT_EQ(card.value("title").toString(), QString("T2 · Counter 2"));
  EXPECT_TRUE(card.value("restricted").toBool());

  // A restricted owner with nothing chosen cannot be saved.
  const QString teller = tab->tellerEditors()[0].toMap().value("key").toString();
  // An entry with no methods still binds its owner, so storing this state would leave the teller
  // with nothing to take payment by; the editor has to stop it.
  tab->setRestricted(teller, true);
  tab->save(teller);
  view.pump();
  EXPECT_TRUE(tab->tellerEditors()[0].toMap().value("invalid").toBool());
  // The demo already holds one row for a user. Still finding exactly one shows that the refused
  // save wrote nothing.
  EXPECT_EQ(w.db->table("payment_method_availability").where([](const Row& r) {
              return mock::text_of(r, "owner") == "user";
            }).size(),
            1u);
  // Choosing one hides the message; saving stores it and the new answer resets the editor.
  tab->toggleChoice(teller, QString::fromStdString(mock::PmSeed::method_id("card")));
  EXPECT_FALSE(tab->tellerEditors()[0].toMap().value("invalid").toBool());
  EXPECT_TRUE(tab->tellerEditors()[0].toMap().value("dirty").toBool());
  tab->save(teller);
  view.pump();
  // A clean editor that is still restricted shows that the state now comes from the service's
  // answer and not from the edit.
  EXPECT_FALSE(tab->tellerEditors()[0].toMap().value("dirty").toBool());
  EXPECT_TRUE(tab->tellerEditors()[0].toMap().value("restricted").toBool());

  // The branch back to every method: its rows go.
  tab->setRestricted("branch", false);
  tab->save("branch");
  view.pump();
  EXPECT_FALSE(tab->branchEditor().value("restricted").toBool());
  // The filter goes by `owner_id`, so the row just saved for the teller does not count; lifting
  // the branch's restriction removes only the branch's own rows.
  EXPECT_EQ(w.db->table("payment_method_availability").where([&](const Row& r) {
              return mock::text_of(r, "owner_id") == zamalek;
            }).size(),
            0u);
}

// Two themes by two languages with four pictures each, so sixteen files in all.
TEST(PaymentMethodsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      // A fresh world for each combination, because the branch chosen near the end of a round
      // would otherwise carry over into the next.
      SettingsWorld w(lang);
      SettingsView view(w);
      // The tag keeps the files of one round apart from the others: dark and Arabic gives
      // "payment-methods-dark-ar.png".
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods", 1280, 1100));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/payment-methods-" + tag + ".png"));
      view.model<PaymentMethodsPageModel>()->setEdit(QString::fromStdString(mock::PmSeed::method_id("instapay")));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/payment-method-dialog-" + tag + ".png"));
      // A new method whose typed identifier lost characters says so.
      auto* method = view.root->findChild<PaymentMethodDialogModel*>();
      // The open dialog is switched from InstaPay straight to a new method. The form has to settle
      // on its fresh state before a name is typed into it.
      method->setMethodId("new");
      view.pump();
      method->setName("Vodafone Cash!");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/payment-method-new-" + tag + ".png"));

      // The branch is chosen before the page opens again, so the availability tab has editors to
      // show. It is the fourth branch, whose demo data include restricted lists.
      w.container->notifier(scopeProvider).set_branch(mock::SeedIds::cafe_branches()[3]);
      ASSERT_TRUE(view.open("PaymentMethodsPage", "/settings/payment-methods", 1280, 1600));
      // The mode is set again after the second open, so the picture does not depend on the theme
      // lasting through the reload.
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QObject* strip = view.find("pm-tabs");
      ASSERT_TRUE(strip);
      // The function is called by name through the meta-object, and its argument travels as a
      // QVariant, the type QML functions take for untyped parameters.
      QMetaObject::invokeMethod(strip, "select", Q_ARG(QVariant, QVariant(QStringLiteral("availability"))));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/payment-availability-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
