// The branches page and the branch dialog over the administration demo.
#include "branches/branches_models.h"

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"


#include "admin_world.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace palvo::app::admin::branches_test {
namespace {

struct BranchWorld : fixtures::AdminWorld {
  explicit BranchWorld(mock::Persona persona = mock::Persona::owner) : AdminWorld(persona) {}
};

// The page offers a person what the service takes from them, and nothing
// else: the owner adds, changes and deletes branches; a branch manager and a
// cashier, who may only see theirs, are offered none of it, not even by the
// address that names a dialog.
TEST(BranchesPage, OffersWhatTheServiceTakesFromEachPerson) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  EXPECT_EQ(page->total(), 4);
  EXPECT_EQ(page->active(), 4);
  EXPECT_EQ(page->warehouses(), 0);
  for (const auto& [who_is, branch] : {std::pair{mock::Persona::owner, "zamalek"}, std::pair{mock::Persona::manager, "zamalek"},
                                        std::pair{mock::Persona::limited, "maadi"}}) {
    const mock::Persona persona = who_is;
    BranchWorld world(persona);
    auto theirs = world.make<BranchesPageModel>();
    const std::string id = mock::MockSeed::branch_id_of(branch);
    // What the service answers, tried and undone.
    world.server->undo_writes(true);
    const auto taken = [&](const char* method, const std::string& path, const char* body) {
      ApiRequest r{method, path, {}, json::parse(body).value(), {}, {}};
      return world.server->dispatch(r, persona).status != 403;
    };
    const bool creates = taken("POST", "/branches", (R"({"name":"Garden City","org_id":")" + mock::SeedIds::cafe_org() + R"("})").c_str());
    const bool edits = taken("PATCH", "/branches/" + id, R"({"name":"Renamed"})");
    const bool deletes = taken("DELETE", "/branches/" + id, "null");
    const std::string who = mock::persona_name(persona);
    EXPECT_EQ(creates, persona == mock::Persona::owner) << who;
    EXPECT_EQ(theirs->canCreate(), creates) << who;
    EXPECT_EQ(theirs->canEdit(), edits) << who;
    EXPECT_EQ(theirs->canDelete(), deletes) << who;
    EXPECT_EQ(!theirs->dialogFor(QStringLiteral("new")).isEmpty(), creates) << who;
    EXPECT_EQ(!theirs->dialogFor(QStringLiteral("new-warehouse")).isEmpty(), creates) << who;
    EXPECT_EQ(!theirs->dialogFor(QString::fromStdString(id)).isEmpty(), edits) << who;
    EXPECT_TRUE(theirs->dialogFor(QStringLiteral("no-such-branch")).isEmpty()) << who;
  }
}

TEST(BranchesPage, PrintersPhonesAndTheWorkbook) {
  BranchWorld w;
  const std::string maadi = mock::MockSeed::branch_id_of("maadi");
  // One branch keeps only its printer's brand, one has no printer and no phone.
  mock::Row& only_brand = w.db->table("branches").get(maadi);
  mock::set_member(only_brand, "printer_ip", mock::Json());
  mock::set_member(only_brand, "printer_port", mock::Json());
  auto page = w.make<BranchesPageModel>();
  ASSERT_EQ(page->total(), 4);
  EXPECT_FALSE(page->awaiting());
  // The seed's first branch has a phone and a printer: both columns are searched.
  EXPECT_TRUE(page->phoneSearchable());
  EXPECT_TRUE(page->printerSearchable());
  const auto& list = page->list();
  const auto find = [&](const std::string& id) { return *std::find_if(list.begin(), list.end(), [&](const api::Branch& b) { return b.id == id; }); };
  const api::Branch brand_only = find(maadi);
  EXPECT_EQ(printer_address(brand_only), ":");
  EXPECT_EQ(printer_export_cell(brand_only), "epson @ :");
  api::Branch none = brand_only;
  none.printer_brand.reset();
  EXPECT_EQ(printer_export_cell(none), "\u2014");
  EXPECT_EQ(printer_brand_label("star"), "Star");
  EXPECT_EQ(printer_brand_label(""), "");
  const api::Branch& first = list.front();
  EXPECT_EQ(printer_export_cell(first), "epson @ " + *first.printer_ip + ":9100");
  // Every row, whatever the table shows; an absent phone or address as a dash.
  none.phone.reset();
  none.address = "";
  std::vector<api::Branch> rows = list;
  rows.push_back(none);
  const ExcelConfig book = branches_workbook([](const std::string& k) { return k; }, rows, std::nullopt);
  EXPECT_EQ(book.file_base_name, "Palvo-Branches");
  ASSERT_EQ(book.sheets.size(), 1u);
  const auto& sheet = book.sheets[0];
  ASSERT_EQ(sheet.columns.size(), 6u);
  EXPECT_EQ(sheet.columns[4].header, "branches.printer");
  ASSERT_EQ(sheet.raw_rows.size(), 5u);
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[4][1]), "\u2014");
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[4][2]), "\u2014");
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[4][4]), "\u2014");
  EXPECT_EQ(std::get<std::string>(sheet.raw_rows[4][5]), "common.active");
  // Without a phone on the first row, phones are not searched.
  mock::set_member(w.db->table("branches").get(list.front().id), "phone", mock::Json());
  mock::set_member(w.db->table("branches").get(list.front().id), "printer_brand", mock::Json());
  page->retry();
  w.settle();
  EXPECT_FALSE(page->phoneSearchable());
  EXPECT_FALSE(page->printerSearchable());
}

TEST(BranchDialog, ChecksThenCreatesABranchWithItsTillSettings) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  auto form = w.make<BranchDialogModel>();
  QSignalSpy saved(form.get(), &BranchDialogModel::saved);
  form->start({{"kind", "branch"}});
  struct Case {
    const char* field;
    const char* value;
    const char* error;
  } cases[] = {{"oldBillHours", "0", "inputs.between"},
               {"oldBillHours", "2.5", ""},
               {"oldBillHours", "0.4", "inputs.between"},
               {"oldBillHours", "168.6", "inputs.between"},
               {"oldBillHours", "abc", "inputs.between"},
               {"oldBillHours", "168", ""}};
  for (const auto& c : cases) {
    form->setOldBillHours(c.value);
    form->check();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error) << c.value;
  }
  EXPECT_EQ(form->errorKey("name").toStdString(), "common.requiredField");
  form->setPrinter("star");
  form->setPrinterPort("70000");
  form->check();
  EXPECT_EQ(form->errorKey("printerPort").toStdString(), "inputs.between");
  // The range words are the kit's, with each field's bounds as its number box writes them.
  EXPECT_EQ(form->fieldError("printerPort").toStdString(), "Between 1 and 65,535");
  form->setOldBillHours("0");
  form->setRadius("");
  form->setLatitude("91");
  form->check();
  EXPECT_EQ(form->fieldError("oldBillHours").toStdString(), "Between 1 and 168");
  EXPECT_EQ(form->fieldError("radius").toStdString(), "0 or more");
  EXPECT_EQ(form->fieldError("latitude").toStdString(), "Between \u2066-90\u2069 and 90");
  EXPECT_EQ(form->fieldError("name").toStdString(), form->errorOf("name").toStdString());
  form->setRadius("200");
  form->setLatitude("");
  form->setPrinterPort("9100");
  form->setPrinterIp("192.168.1.50");
  form->setName("Sheikh Zayed");
  // Hours typed with a fraction are sent rounded to whole hours.
  form->setOldBillHours("5.5");
  EXPECT_EQ(form->timezones().size(), 8);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(page->total(), 5);
  const mock::Row* row = w.db->table("branches").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == "Sheikh Zayed"; });
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "old_bill_hours"), 6);
  EXPECT_EQ(mock::text_of(*row, "printer_ip"), "192.168.1.50");
  EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"branches.createdToast"}));

  // The service refuses a taken name; the form keeps what was typed.
  auto again = w.make<BranchDialogModel>();
  again->start({{"kind", "warehouse"}});
  again->setName("Sheikh Zayed");
  again->save();
  w.settle();
  EXPECT_EQ(again->name(), "Sheikh Zayed");
  EXPECT_EQ(page->total(), 5);

  // Editing switches the printer off and the branch off.
  const QVariantMap garden = page->branch(QString::fromStdString(mock::text_of(*row, "id").value_or("")));
  auto edit = w.make<BranchDialogModel>();
  edit->start(garden);
  EXPECT_EQ(edit->printer(), "star");
  edit->setPrinter("none");
  edit->setActive(false);
  edit->save();
  w.settle();
  EXPECT_TRUE(mock::is_none(mock::member(*row, "printer_brand")));
  EXPECT_EQ(page->active(), 4);
}

// A branch's phone is taken as typed, with no rule of its own: a five-digit
// hotline ("19123") or an extension is stored, made and edited alike.
TEST(BranchDialog, APhoneIsStoredAsTyped) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  auto form = w.make<BranchDialogModel>();
  QSignalSpy saved(form.get(), &BranchDialogModel::saved);
  form->start({{"kind", "branch"}});
  form->setName("Sheikh Zayed");
  form->setPhone("19123");
  form->save();
  w.settle();
  EXPECT_TRUE(form->errorKey("phone").isEmpty()) << form->errorKey("phone").toStdString();
  ASSERT_EQ(saved.size(), 1);
  const mock::Row* row = w.db->table("branches").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == "Sheikh Zayed"; });
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::text_of(*row, "phone"), "19123");
  const std::string id = mock::text_of(*row, "id").value_or("");
  page->retry();
  w.settle();
  auto edit = w.make<BranchDialogModel>();
  QSignalSpy edited(edit.get(), &BranchDialogModel::saved);
  edit->start(page->branch(QString::fromStdString(id)));
  EXPECT_EQ(edit->phone(), "19123");
  edit->setPhone("16555 ext 12");
  edit->save();
  w.settle();
  EXPECT_TRUE(edit->errorKey("phone").isEmpty()) << edit->errorKey("phone").toStdString();
  ASSERT_EQ(edited.size(), 1);
  EXPECT_EQ(mock::text_of(*w.db->table("branches").find(id), "phone"), "16555 ext 12");
}

// The bodies a save sends, for the cases where a wrong one loses or keeps data it should not.
TEST(BranchDialog, TheRequestsFollowWhatWasTypedAndWhoTypedIt) {
  const auto has_null = [](const Json& body, const char* key) {
    const Json* v = body.find(key);
    return v && v->is_null();
  };
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  auto form = w.make<BranchDialogModel>();
  // A new branch with every optional field empty.
  form->start({{"kind", "branch"}});
  form->setName("Sheikh Zayed");
  const Json create = form->create_request(mock::SeedIds::cafe_org()).to_json();
  for (const char* key : {"address", "phone", "printer_brand", "printer_ip", "printer_port", "latitude", "longitude"}) {
    EXPECT_TRUE(has_null(create, key)) << key;
  }
  EXPECT_EQ(create.find("geo_radius_meters")->as_i64(), 200);
  const Json tills = form->tills_update().to_json();
  EXPECT_EQ(tills.find("old_bill_hours")->as_i64(), 3);
  EXPECT_TRUE(has_null(tills, "standard_float"));
  // Without its own terms a new branch follows the organisation's.
  EXPECT_FALSE(tills.find("tax_rate"));
  form->setStandardFloat("12.5");
  EXPECT_EQ(form->tills_update().to_json().find("standard_float")->as_i64(), 1250);
  // Choosing no printer sends none, whatever address was typed.
  form->setPrinter("star");
  form->setPrinterIp("192.168.1.9");
  form->setPrinter("none");
  const Json no_printer = form->full_update().to_json();
  for (const char* key : {"printer_brand", "printer_ip", "printer_port"}) EXPECT_TRUE(has_null(no_printer, key)) << key;
  // The port keeps what is typed and is refused when it is no port; emptied,
  // it goes as null while a printer is chosen.
  form->setPrinter("epson");
  form->setPrinterPort("91a0");
  EXPECT_EQ(form->printerPort(), "91a0");
  form->check();
  EXPECT_EQ(form->errorKey("printerPort"), "inputs.between");
  form->setPrinterPort("");
  EXPECT_TRUE(has_null(form->full_update().to_json(), "printer_port"));

  // Editing: the stored terms of the seed's first branch.
  const std::string zamalek = mock::SeedIds::zamalek();
  mock::Row& stored = w.db->table("branches").get(zamalek);
  mock::set_member(stored, "standard_float", Json(int64_t{1250}));
  mock::set_member(stored, "tax_rate", Json(0.14));
  page->retry();
  w.settle();
  auto edit = w.make<BranchDialogModel>();
  edit->start({{"id", QString::fromStdString(zamalek)}, {"kind", "branch"}});
  EXPECT_EQ(edit->standardFloat(), "12.5");
  EXPECT_FALSE(edit->platform());
  Json body = edit->full_update().to_json();
  // Not the platform: the stored tax goes back as it was; the kind is left out.
  EXPECT_EQ(body.find("tax_rate")->as_double(), 0.14);
  EXPECT_FALSE(body.find("kind"));
  EXPECT_EQ(body.find("address")->text(), mock::text_of(stored, "address").value_or(""));
  edit->setAddress("");
  edit->setKind("warehouse");
  body = edit->full_update().to_json();
  EXPECT_EQ(body.find("address")->text(), "");
  EXPECT_EQ(body.find("kind")->text(), "warehouse");

  // The platform turning the terms off clears them; on, they go as fractions.
  BranchWorld platform_world(mock::Persona::platform);
  MyAuthz a;
  a.user_id = mock::persona_user_id(mock::Persona::platform);
  a.platform = true;
  platform_world.c->override_value(authzProvider, Authz::from(a));
  mock::set_member(platform_world.db->table("branches").get(zamalek), "tax_rate", Json(0.14));
  auto theirs = platform_world.make<BranchDialogModel>();
  theirs->start({{"id", QString::fromStdString(zamalek)}, {"kind", "branch"}});
  ASSERT_TRUE(theirs->platform());
  EXPECT_TRUE(theirs->taxOverride());
  EXPECT_EQ(theirs->taxRate(), "14");
  theirs->setTaxOverride(false);
  body = theirs->full_update().to_json();
  for (const char* key : {"tax_rate", "tax_inclusive", "service_charge_rate", "service_charge_taxable"}) {
    EXPECT_TRUE(has_null(body, key)) << key;
  }
  theirs->setTaxOverride(true);
  theirs->setTaxRate("12.5");
  EXPECT_EQ(theirs->full_update().to_json().find("tax_rate")->as_double(), 0.125);
  theirs->setTaxRate("101");
  EXPECT_FALSE(theirs->check());
  EXPECT_EQ(theirs->errorKey("taxRate").toStdString(), "inputs.between");
}

TEST(BranchDialog, ChecksTheNumbersAndFollowsTheListUntilEdited) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  auto form = w.make<BranchDialogModel>();
  const std::string zamalek = mock::SeedIds::zamalek();
  form->start({{"id", QString::fromStdString(zamalek)}, {"kind", "branch"}});
  struct Case {
    const char* field;
    const char* value;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{{"oldBillHours", "169", "inputs.between"},
                                         {"standardFloat", "-1", "inputs.atLeast"},
                                         {"standardFloat", "", ""},
                                         {"standardFloat", "NaN", "inputs.atLeast"},
                                         {"standardFloat", "12.5", ""},
                                         {"latitude", "90.5", "inputs.between"},
                                         {"latitude", "", ""},
                                         {"longitude", "-180", ""},  // one figure alone is taken
                                         {"longitude", "east", "inputs.between"},
                                         {"radius", "", "inputs.atLeast"},
                                         {"radius", "0", ""},
                                         {"phone", "19123", ""},
                                         {"phone", "0100 123 4567", ""},
                                         {"phone", "   ", ""}}) {
    form->setProperty(c.field, QString(c.value));
    form->check();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.error) << c.field << " " << c.value;
    EXPECT_EQ(form->fieldError(c.field).isEmpty(), std::string(c.error).empty()) << c.field;
    form->setProperty(c.field, QString(std::string(c.field) == "oldBillHours" ? "3" : std::string(c.field) == "radius" ? "200" : ""));
  }
  // Either figure may stand without the other: the dialog refuses neither.
  form->setProperty("latitude", QString("30.06"));
  form->setProperty("longitude", QString("  "));
  form->check();
  EXPECT_TRUE(form->errorKey("latitude").isEmpty());
  EXPECT_TRUE(form->errorKey("longitude").isEmpty());
  form->setProperty("latitude", QString());
  form->setProperty("longitude", QString());
  // A fresh copy shows in an untouched form.
  auto fresh = w.make<BranchDialogModel>();
  fresh->start({{"id", QString::fromStdString(zamalek)}, {"kind", "branch"}});
  const auto rename = [&](const char* name) {
    mock::set_member(w.db->table("branches").get(zamalek), "name", Json(std::string(name)));
    page->retry();
    w.settle();
  };
  rename("Zamalek Two");
  EXPECT_EQ(fresh->name(), "Zamalek Two");
  fresh->setPhone("0100");
  rename("Zamalek Three");
  EXPECT_EQ(fresh->name(), "Zamalek Two");
  // Deleted elsewhere: the dialog closes, once.
  QSignalSpy vanished(fresh.get(), &BranchDialogModel::vanished);
  w.db->table("branches").remove_where([&](const mock::Row& r) { return mock::text_of(r, "id") == zamalek; });
  page->retry();
  w.settle();
  EXPECT_EQ(vanished.size(), 1);
}

TEST(BranchDialog, AFailedTillsStepFinishesTheSameBranchNextTime) {
  BranchWorld w;
  auto page = w.make<BranchesPageModel>();
  int patches = 0;
  std::vector<std::string> patched;
  w.server->on("PATCH", "/branches/{id}", [&](mock::MockRequest& r) {
    if (++patches == 1) return mock::MockResponse::error(500, "");
    patched.push_back(r.param("id"));
    return mock::MockResponse::ok(*w.db->table("branches").find(r.param("id")));
  });
  auto form = w.make<BranchDialogModel>();
  QSignalSpy saved(form.get(), &BranchDialogModel::saved);
  form->start({{"kind", "branch"}});
  form->setName("Sheikh Zayed");
  form->save();
  w.settle();
  EXPECT_EQ(saved.size(), 0);
  EXPECT_EQ(page->total(), 5);
  form->save();
  w.settle();
  ASSERT_EQ(saved.size(), 1);
  // The branch the first attempt made is the one finished, not a second one.
  EXPECT_EQ(page->total(), 5);
  const mock::Row* made = w.db->table("branches").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == "Sheikh Zayed"; });
  ASSERT_TRUE(made);
  EXPECT_EQ(patched, std::vector<std::string>{mock::text_of(*made, "id").value_or("")});
  EXPECT_EQ(w.notices->seen.back(), "branches.createdToast");
}

// A refused save reads in the administration's words: the service's sentence
// without its technical prefix, and the status's words where the sentence is
// English in the Arabic interface or there is none.
TEST(BranchDialog, ARefusedSaveReadsInTheAreasWords) {
  const struct {
    int status;
    const char* sentence;
    const char* toast;
  } cases[] = {{409, "Conflict: a branch already has this name", "a branch already has this name"},
               {429, "Too many requests", "errors.tooManyRequests"},
               {500, "", "errors.server"}};
  for (const auto& c : cases) {
    BranchWorld w;
    const int status = c.status;
    const std::string sentence = c.sentence;
    w.server->on("POST", "/branches",
                 [status, sentence](mock::MockRequest&) { return mock::MockResponse::error(status, sentence); });
    auto form = w.make<BranchDialogModel>();
    form->start({{"kind", "branch"}});
    form->setName("Sheikh Zayed");
    form->save();
    w.settle();
    EXPECT_EQ(w.notices->seen, (std::vector<std::string>{c.toast})) << c.status;
  }
}

// A receipt printer is reached by its address or by its name on the network,
// as a kitchen station's is: a host name is stored as typed (without the
// blanks round it), and only what is no address at all is refused, at the
// address field. Zamalek's printer at "receipt-printer.local" read "error
// returned from database: invalid input syntax for type inet: …" in English,
// and in Arabic to review fields none of which was marked.
TEST(BranchDialog, APrinterIsReachedByItsAddressOrItsName) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused at the field, nothing stored
  };
  const Case cases[] = {{"receipt-printer.local", "receipt-printer.local"},
                        {"  printer-2 ", "printer-2"},
                        {"192.168.1.43", "192.168.1.43"},
                        {"fe80::1", "fe80::1"},
                        {"printer one", nullptr},
                        {"http://printer", nullptr},
                        {"192.168.1.256", nullptr}};
  for (const Case& c : cases) {
    BranchWorld w;
    auto page = w.make<BranchesPageModel>();
    auto form = w.make<BranchDialogModel>();
    QSignalSpy saved(form.get(), &BranchDialogModel::saved);
    form->start(page->branch(QString::fromStdString(mock::SeedIds::zamalek())));
    form->setPrinter("epson");
    form->setPrinterIp(QString::fromUtf8(c.typed));
    form->save();
    w.settle();
    const std::string tag = std::string("\"") + c.typed + "\"";
    const mock::Row* row = w.db->table("branches").find(mock::SeedIds::zamalek());
    ASSERT_TRUE(row);
    if (c.stored) {
      EXPECT_EQ(saved.size(), 1) << tag << ": " << form->errorKey("printerIp").toStdString();
      EXPECT_EQ(mock::text_of(*row, "printer_ip"), c.stored) << tag;
      EXPECT_EQ(w.notices->seen, (std::vector<std::string>{"branches.updatedToast"})) << tag;
    } else {
      EXPECT_EQ(saved.size(), 0) << tag;
      EXPECT_EQ(form->errorKey("printerIp").toStdString(), "branches.printerIpInvalid") << tag;
      EXPECT_EQ(mock::text_of(*row, "printer_ip"), "192.168.1.43") << tag;
    }
  }
}

// What the service refuses in a database's words reaches the person at the
// field it is about, in their language, never as the database wrote it: a
// printer address it cannot store, a name another branch of the business has.
TEST(BranchDialog, ARefusalInADatabasesWordsGoesToItsField) {
  struct Case {
    const char* sentence;
    int status;
    const char* field;
    const char* key;
  };
  const Case cases[] = {
      {"Database error: error returned from database: invalid input syntax for type inet: \"x\"", 400, "printerIp",
       "branches.printerIpInvalid"},
      {"Database error: error returned from database: duplicate key value violates unique constraint "
       "\"uq_branches_org_name\"",
       409, "name", "branches.nameTaken"}};
  for (const auto& c : cases) {
    BranchWorld w;
    const std::string sentence = c.sentence;
    const int status = c.status;
    w.server->on("PATCH", "/branches/{id}",
                 [status, sentence](mock::MockRequest&) { return mock::MockResponse::error(status, sentence); });
    auto page = w.make<BranchesPageModel>();
    auto form = w.make<BranchDialogModel>();
    form->start(page->branch(QString::fromStdString(mock::SeedIds::zamalek())));
    form->setPrinter("epson");
    form->setPrinterIp("192.168.1.50");
    form->save();
    w.settle();
    EXPECT_EQ(form->errorKey(c.field).toStdString(), c.key) << c.sentence;
    EXPECT_EQ(w.notices->seen, (std::vector<std::string>{c.key})) << c.sentence;
  }
}

}  // namespace
}  // namespace palvo::app::admin::branches_test
