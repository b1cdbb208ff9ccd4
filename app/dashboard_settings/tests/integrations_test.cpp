// The analytics API credentials over the settings demo: the user name and
// passphrase rules, the hand-off archive read back entry by entry (AES-256
// checked and decrypted, the guide's and credentials' texts, no password on a
// command line), issuing and rotating with the hand-off that reaches the user
// even after the page was left, revoking, and screenshots.
#include "integrations/credentials_models.h"
#include "integrations/handoff.h"

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/mock/seed.h"
#include "palvo/testing/app/reader_list.h"
#include "settings_harness.h"

#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

using namespace testing;

TEST(CredentialRules, SlugUsernameAndPassphrase) {
  const struct {
    const char* label;
    const char* slug;
  } slugs[] = {{"Café Reports", "cafe-reports"}, {"Crème Brûlée", "cre-me-bru-le-e"}, {"\xEF\xAC\x81nance \xC2\xB2", "finance-2"},
               {"Straße", "stra-e"}, {"Øresund", "resund"}, {"تحليلات", ""}, {"  --Hello__World--  ", "hello-world"}};
  for (const auto& c : slugs) EXPECT_EQ(credential_slug(c.label), c.slug) << c.label;
  EXPECT_EQ(credential_slug(std::string(60, 'a')).size(), 40u);
  EXPECT_EQ(build_username("تحليلات", "abc234"), "partner-abc234");
  const std::string suffix = random_username_suffix();
  EXPECT_EQ(suffix.size(), 6u);
  EXPECT_EQ(suffix.find_first_not_of("abcdefghijkmnpqrstuvwxyz23456789"), std::string::npos);
  for (int i = 0; i < 20; ++i) {
    const std::string p = generate_passphrase();
    ASSERT_EQ(p.size(), 24u);
    for (size_t at : {4u, 9u, 14u, 19u}) EXPECT_EQ(p[at], '-') << p;
    EXPECT_EQ(p.find_first_of("01ILO"), std::string::npos) << p;
  }
  EXPECT_EQ(basic_auth_header("user", "pass"), "Basic dXNlcjpwYXNz");
  EXPECT_EQ(analytics_url("https://api.example.com//"),
            "https://api.example.com/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD");
  EXPECT_EQ(handoff_filename("تحليلات", "2026-10-08"), "palvo-credentials-partner-2026-10-08.zip");
}

// Reads one WinZip AES entry back: checks the password check value and the
// authentication code, decrypts, inflates, and compares the CRC.
struct ReadEntry {
  std::string name, text;
  bool ok = false;
};
uint32_t u16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

std::vector<ReadEntry> read_zip(const std::string& zip, const std::string& passphrase) {
  std::vector<ReadEntry> out;
  size_t at = 0;
  while (at + 30 <= zip.size() && u32(zip, at) == 0x04034b50) {
    ReadEntry e;
    const uint32_t flags = u16(zip, at + 6), method = u16(zip, at + 8), crc = u32(zip, at + 14);
    const uint32_t size = u32(zip, at + 18), plain_size = u32(zip, at + 22);
    const uint32_t name_len = u16(zip, at + 26), extra_len = u16(zip, at + 28);
    e.name = zip.substr(at + 30, name_len);
    const std::string extra = zip.substr(at + 30 + name_len, extra_len);
    const std::string sealed = zip.substr(at + 30 + name_len + extra_len, size);
    at += 30 + name_len + extra_len + size;
    if (flags != 0x0801 || method != 99 || u16(extra, 0) != 0x9901 || extra.substr(6, 2) != "AE" || extra[8] != 3 ||
        u16(extra, 9) != 8) {
      out.push_back(e);
      continue;
    }
    unsigned char keys[66];
    PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                           reinterpret_cast<const unsigned char*>(sealed.data()), 16, 1000, 66, keys);
    std::string data = sealed.substr(18, sealed.size() - 28);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_len = 0;
    HMAC(EVP_sha1(), keys + 32, 32, reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &mac_len);
    const bool verified = std::memcmp(keys + 64, sealed.data() + 16, 2) == 0 &&
                          std::memcmp(mac, sealed.data() + sealed.size() - 10, 10) == 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, keys, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    unsigned char counter[16] = {0}, stream[16];
    for (size_t i = 0; i < data.size(); i += 16) {
      for (int k = 0; k < 16 && ++counter[k] == 0; ++k) {
      }
      int n = 0;
      EVP_EncryptUpdate(ctx, stream, &n, counter, 16);
      for (size_t k = 0; k < 16 && i + k < data.size(); ++k) data[i + k] = static_cast<char>(data[i + k] ^ stream[k]);
    }
    EVP_CIPHER_CTX_free(ctx);
    std::string plain(plain_size, '\0');
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(plain.data());
    z.avail_out = static_cast<uInt>(plain.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    e.text = plain;
    e.ok = verified && rc == Z_STREAM_END &&
           crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())) == crc;
    out.push_back(e);
  }
  return out;
}

TEST(CredentialRules, TheArchiveOpensWithThePassphraseAndKeepsThePasswordOffCommandLines) {
  const QDateTime issued = QDateTime(QDate(2026, 10, 8), QTime(7, 0), Qt::UTC);
  const std::string password = "s3cr'et\"pa ss";
  HandoffInput in{"Nile Metrics", "nile-metrics-h3v8wd", password, "Maadi", issued, false, "https://api.example.com/"};
  const auto files = build_handoff_files(in);
  ASSERT_EQ(files.size(), 2u);
  const std::string passphrase = generate_passphrase();
  const QByteArray zip = encrypted_handoff_zip(files, passphrase, issued);
  const auto entries = read_zip(zip.toStdString(), passphrase);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "README.txt");
  EXPECT_EQ(entries[1].name, "credentials.txt");
  for (const auto& e : entries) {
    EXPECT_TRUE(e.ok) << e.name;
    EXPECT_TRUE(e.text.ends_with("\r\n")) << e.name;
  }
  // The wrong passphrase fails the check.
  EXPECT_FALSE(read_zip(zip.toStdString(), "WRONG-PASS")[0].ok);
  // The password is nowhere in the archive's bytes.
  EXPECT_EQ(zip.indexOf(QByteArray::fromStdString("s3cr")), -1);

  const std::string& creds = entries[1].text;
  EXPECT_NE(creds.find("Password   : " + password + "\r\n"), std::string::npos);
  EXPECT_NE(creds.find("Issued on  : 2026-10-08T07:00:00.000Z\r\n"), std::string::npos);
  EXPECT_NE(creds.find("https://api.example.com/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD\r\n"), std::string::npos);
  // The password reaches curl through a netrc file, quoted and escaped, never on a command line.
  EXPECT_NE(creds.find("  password \"s3cr'et\\\"pa ss\"\r\n"), std::string::npos);
  std::istringstream lines(creds + entries[0].text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("curl") != std::string::npos || line.find("printf") != std::string::npos || line.find("echo") != std::string::npos) {
      EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
      EXPECT_EQ(line.find(" -u "), std::string::npos) << line;
    }
  }
  const std::string& readme = entries[0].text;
  EXPECT_TRUE(readme.starts_with("PALVO ANALYTICS API - INTEGRATION GUIDE\r\n=======================================\r\n"));
  std::istringstream guide(readme);
  // Every line of prose fits 80 columns (an address line is as long as its address).
  for (std::string line; std::getline(guide, line);) {
    if (line.find("https://") == std::string::npos) {
      EXPECT_LE(QString::fromStdString(line).trimmed().size(), 80) << line;
    }
  }

  // A standard unzip tool lists both entries.
  QTemporaryDir dir;
  QFile file(dir.filePath("handoff.zip"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(zip);
  file.close();
  QProcess unzip;
  unzip.start("unzip", {"-l", file.fileName()});
  if (unzip.waitForFinished(10000)) {
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains("README.txt")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("credentials.txt"));
    EXPECT_TRUE(listing.contains("2 files"));
  }
  // A standard tool that reads AES archives opens it with the passphrase, and
  // each file comes out as written.
  QProcess seven;
  const QString out_dir = dir.filePath("out");
  seven.start("7z", {"x", "-y", QString::fromStdString("-p" + passphrase), "-o" + out_dir, file.fileName()});
  ASSERT_TRUE(seven.waitForFinished(20000)) << "7z did not run";
  EXPECT_EQ(seven.exitCode(), 0) << seven.readAllStandardOutput().toStdString();
  for (const auto& e : entries) {
    QFile opened(out_dir + "/" + QString::fromStdString(e.name));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << e.name;
    EXPECT_EQ(opened.readAll().toStdString(), e.text) << e.name;
  }
  // The wrong passphrase opens nothing.
  QProcess refused;
  refused.start("7z", {"t", "-pWRONG-PASS", file.fileName()});
  ASSERT_TRUE(refused.waitForFinished(20000));
  EXPECT_NE(refused.exitCode(), 0);
}

// The lines of a credentials file that name the server: the endpoint (the
// line under its heading), the quick test's address and the netrc's machine.
struct ServerLines {
  std::string endpoint, sample, machine;
};
ServerLines server_lines(const std::string& creds) {
  ServerLines out;
  std::istringstream lines(creds);
  std::string previous;
  bool endpoint_next = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (endpoint_next) out.endpoint = line;
    endpoint_next = previous == "Endpoint" && line == "--------";
    if (line.starts_with("  machine ")) out.machine = line.substr(10);
    if (line.starts_with("  '")) out.sample = line.substr(3, line.size() - 4);
    previous = line;
  }
  return out;
}

TEST(CredentialRules, TheArchiveNamesTheServerItsCommandsCall) {
  // curl matches a netrc's machine against the host alone, never with its port.
  const struct {
    const char* base;
    const char* endpoint;
    const char* machine;
  } cases[] = {
      {"https://api.example.com/", "https://api.example.com/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD",
       "api.example.com"},
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD",
       "127.0.0.1"},
      {"https://api.example.com:8443/v2/", "https://api.example.com:8443/v2/integrations/analytics/orders?from=YYYY-MM-DD&to=YYYY-MM-DD",
       "api.example.com"},
  };
  const QDateTime issued = QDateTime(QDate(2026, 10, 8), QTime(7, 0), Qt::UTC);
  for (const auto& c : cases) {
    const auto files = build_handoff_files({"Nile Metrics", "nile-metrics-h3v8wd", "pw", "Maadi", issued, false, c.base});
    const ServerLines got = server_lines(files[1].text);
    EXPECT_EQ(got.endpoint, c.endpoint) << c.base;
    EXPECT_TRUE(got.sample.starts_with(std::string(c.endpoint).substr(0, std::string(c.endpoint).find('?')))) << got.sample;
    EXPECT_EQ(got.machine, c.machine) << c.base;
  }
}

struct CredentialsPage {
  SettingsWorld w{"en", "super_admin"};
  SettingsView view{w};
  IntegrationsPageModel* page = nullptr;
  CredentialDialogModel* dialog = nullptr;
  HandoffDialogModel* handoff = nullptr;

  explicit CredentialsPage(const char* lang = "en", bool platform = true) : w(lang, platform ? "super_admin" : "org_admin") {
    if (platform) {
      w.server->persona = mock::Persona::platform;
      w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
      w.clock.run_pending();
    }
    EXPECT_TRUE(view.open("IntegrationsPage", "/settings/integrations", 1280, 1000));
    view.pump();
    page = view.model<IntegrationsPageModel>();
    dialog = view.root ? view.root->findChild<CredentialDialogModel*>() : nullptr;
    handoff = view.root ? view.root->findChild<HandoffDialogModel*>() : nullptr;
  }
};

TEST(IntegrationsPage, IssueRotateRevokeWithTheHandoff) {
  CredentialsPage p;
  ASSERT_TRUE(p.page && p.dialog && p.handoff);
  ASSERT_TRUE(p.page->canManage());
  EXPECT_EQ(p.page->allCount(), 3);
  EXPECT_EQ(p.page->activeCount(), 2);
  EXPECT_EQ(p.page->revokedCount(), 1);

  // Opened as the page's button opens it.
  QObject* form = p.view.root->findChild<QObject*>("credentialDialog");
  ASSERT_TRUE(form);
  QMetaObject::invokeMethod(form, "open");
  p.view.pump();
  ASSERT_TRUE(form->property("opened").toBool());
  p.dialog->start();
  p.dialog->save();
  EXPECT_EQ(p.dialog->errorKey("label"), "common.requiredField");
  EXPECT_EQ(p.dialog->errorKey("branch"), "integrations.branchRequired");
  EXPECT_EQ(p.dialog->branches().size(), 4);
  p.dialog->setLabel(QString(121, 'x'));
  EXPECT_EQ(p.dialog->errorKey("label"), "common.atMostChars");
  EXPECT_EQ(p.dialog->errorOf("label"), "At most 120 characters");  // the limit is said, not "{{n}}"
  p.dialog->setLabel(" Café Reports ");
  p.dialog->setBranchChoice(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  EXPECT_TRUE(p.dialog->username().startsWith("cafe-reports-"));
  // The user name it makes reads as a box of its own, named by its label, read only.
  {
    p.view.pump();
    bool read = false;
    for (const auto& n : app::testing::read_panel(form->property("contentItem").value<QQuickItem*>())) {
      if (n.role != QAccessible::EditableText || n.name != "User name") continue;
      read = true;
      EXPECT_EQ(n.value, p.dialog->username());
      EXPECT_TRUE(n.state.readOnly);
    }
    EXPECT_TRUE(read) << "no box named User name";
  }
  // Issued at 23:30 UTC on 7 Oct, already the 8th in Cairo: the file is named by the UTC date,
  // the day its "Issued on" line reads.
  p.w.container->override_value(businessTimeZoneProvider, std::string("Africa/Cairo"));
  p.w.clock.set_now(unix_ms(app::testing::at("2026-10-07T23:30:00Z")));
  p.dialog->save();
  p.view.pump();
  EXPECT_EQ(p.page->allCount(), 4);
  // The password went to the hand-off, which made the archive and offered it for saving.
  ASSERT_TRUE(p.handoff->pending());
  EXPECT_FALSE(p.handoff->rotated());
  EXPECT_EQ(p.handoff->status(), "ready");
  ASSERT_EQ(p.w.files->saved.size(), 1u);
  EXPECT_TRUE(p.w.files->saved[0].name.starts_with("palvo-credentials-cafe-reports-"));
  EXPECT_TRUE(p.w.files->saved[0].name.ends_with("-2026-10-07.zip")) << p.w.files->saved[0].name;
  EXPECT_EQ(p.w.files->saved[0].mime, "application/zip");
  const auto entries = read_zip(p.w.files->saved[0].bytes.toStdString(), p.handoff->passphrase().toStdString());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[1].ok);
  EXPECT_NE(entries[1].text.find("Issued for : Café Reports\r\n"), std::string::npos);
  // The archive names the server this build talks to, whatever the order its folders were configured in.
  const QUrl build_address(QStringLiteral(PALVO_API_BASE_URL));
  const ServerLines server = server_lines(entries[1].text);
  EXPECT_FALSE(QUrl(QString::fromStdString(server.endpoint)).host().isEmpty()) << server.endpoint;
  EXPECT_TRUE(server.endpoint.starts_with(build_address.toString(QUrl::StripTrailingSlash).toStdString() + "/"))
      << server.endpoint << " is not on " << PALVO_API_BASE_URL;
  EXPECT_TRUE(server.sample.starts_with(build_address.toString(QUrl::StripTrailingSlash).toStdString() + "/"))
      << server.sample;
  EXPECT_EQ(server.machine, build_address.host().toStdString());
  EXPECT_FALSE(server.machine.empty() || server.machine == "\"\"") << server.machine;
  EXPECT_EQ(p.handoff->saves(), 1);
  // A reader's review of the dialog meets all it shows, in its order: the
  // title and hint, the passphrase's label and its box named by it (read
  // only, its words the passphrase), the copy button, the three steps (their
  // numbers without marks of direction), the warning and the two buttons.
  {
    QObject* dialog = p.view.root->findChild<QObject*>("handoffDialog");
    ASSERT_TRUE(dialog);
    const auto read = app::testing::read_panel(dialog->property("contentItem").value<QQuickItem*>());
    std::vector<std::pair<QAccessible::Role, std::string>> got;
    for (const auto& n : read) got.emplace_back(n.role, n.name.toStdString());
    const std::string passphrase = "Passphrase of the archive";
    const std::vector<std::pair<QAccessible::Role, std::string>> expected = {
        {QAccessible::Heading, "Credential issued: Café Reports"},
        {QAccessible::StaticText, "Save the archive and send it to the partner; send the passphrase by another channel."},
        {QAccessible::StaticText, passphrase},
        {QAccessible::EditableText, passphrase},
        {QAccessible::Button, "Copy"},
        {QAccessible::StaticText, "1. Save the archive (it was offered for saving already)."},
        {QAccessible::StaticText, "2. Send the archive to the partner, for example by email."},
        {QAccessible::StaticText, "3. Tell them the passphrase by another channel, such as a phone call."},
        {QAccessible::StaticText, "The password cannot be shown again. If the archive is lost, rotate the password."},
        {QAccessible::Button, "Save again"},
        {QAccessible::Button, "Done"}};
    EXPECT_EQ(got, expected);
    for (const auto& n : read) {
      if (n.role != QAccessible::EditableText) continue;
      EXPECT_EQ(n.value, p.handoff->passphrase());
      EXPECT_TRUE(n.state.readOnly);
    }
  }
  p.handoff->close();
  EXPECT_FALSE(p.handoff->pending());
  EXPECT_TRUE(p.handoff->passphrase().isEmpty());

  // Rotating: the hand-off says so.
  const QString id = QString::fromStdString(mock::mock_uuid("integration-credential:ridewise"));
  p.page->rotate(id);
  p.view.pump();
  ASSERT_TRUE(p.handoff->pending());
  EXPECT_TRUE(p.handoff->rotated());
  EXPECT_EQ(p.w.files->saved.size(), 2u);
  p.handoff->close();

  p.page->revoke(id);
  p.view.pump();
  EXPECT_EQ(p.page->revokedCount(), 2);
}

TEST(IntegrationsPage, ThePasswordReachesTheUserAfterThePageWasLeft) {
  SettingsWorld w("en", "super_admin");
  w.server->persona = mock::Persona::platform;
  w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
  w.clock.run_pending();
  {
    SettingsView view(w);
    ASSERT_TRUE(view.open("IntegrationsPage", "/settings/integrations", 1280, 1000));
    view.pump();
    auto* page = view.model<IntegrationsPageModel>();
    ASSERT_TRUE(page);
    // The answer is still on its way when the page goes.
    page->rotate(QString::fromStdString(mock::mock_uuid("integration-credential:ridewise")));
  }
  w.clock.run_pending();
  SettingsView other(w);
  ASSERT_TRUE(other.open("ComboSettingsPage", "/settings/combos", 1280, 1000));
  other.pump();
  auto* handoff = other.root->findChild<HandoffDialogModel*>();
  ASSERT_TRUE(handoff);
  EXPECT_TRUE(handoff->pending());
  EXPECT_TRUE(handoff->rotated());
  QObject* dialog = other.root->findChild<QObject*>("handoffDialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->property("opened").toBool());
}

// The router of a test: every navigation is kept and followed.
struct IssueAddress {
  IssueAddress(SettingsWorld& w, const std::string& start) : notifier(w.container->notifier(routerLocationProvider)) {
    notifier.set_navigator(this, [this](const std::string& to) {
      seen.push_back(to);
      notifier.set(to);
    });
    notifier.set(start);
  }
  ~IssueAddress() { notifier.clear_navigator(this); }
  RouterLocationNotifier& notifier;
  std::vector<std::string> seen;
};

TEST(IntegrationsPage, TheAddressOpensTheIssueDialogForPlatformStaffOnly) {
  {
    SettingsWorld w("en", "super_admin");
    w.server->persona = mock::Persona::platform;
    w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
    w.clock.run_pending();
    IssueAddress at(w, "/settings/integrations?branchId=x&edit=new");
    SettingsView view(w);
    ASSERT_TRUE(view.open("IntegrationsPage", "/settings/integrations", 1280, 1000));
    view.pump();
    auto* page = view.model<IntegrationsPageModel>();
    QObject* dialog = view.root->findChild<QObject*>("credentialDialog");
    ASSERT_TRUE(page && dialog);
    EXPECT_TRUE(page->issuing());
    EXPECT_TRUE(dialog->property("opened").toBool());
    // Closed without issuing: "edit" leaves the address, the rest stays, nothing is handed over.
    QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, false));
    view.pump();
    ASSERT_FALSE(at.seen.empty());
    EXPECT_EQ(at.seen.back(), "/settings/integrations?branchId=x");
    EXPECT_FALSE(page->issuing());
    EXPECT_FALSE(view.root->findChild<HandoffDialogModel*>()->pending());
    // The issue button goes through the address too.
    page->issue();
    view.pump();
    EXPECT_EQ(at.seen.back(), "/settings/integrations?branchId=x&edit=new");
    EXPECT_TRUE(dialog->property("opened").toBool());
  }
  {
    // Someone who may only read: "edit=new" opens nothing and stays in the address.
    SettingsWorld w("en", "org_admin");
    IssueAddress at(w, "/settings/integrations?edit=new");
    SettingsView view(w);
    ASSERT_TRUE(view.open("IntegrationsPage", "/settings/integrations", 1280, 1000));
    view.pump();
    auto* page = view.model<IntegrationsPageModel>();
    QObject* dialog = view.root->findChild<QObject*>("credentialDialog");
    ASSERT_TRUE(page && dialog);
    EXPECT_FALSE(page->issuing());
    EXPECT_FALSE(dialog->property("opened").toBool());
    page->issue();
    view.pump();
    EXPECT_TRUE(at.seen.empty());
  }
}

TEST(IntegrationsPage, ReadOnlyForOthers) {
  CredentialsPage p("en", false);
  ASSERT_TRUE(p.page);
  EXPECT_FALSE(p.page->canManage());
  EXPECT_EQ(p.page->allCount(), 3);
  p.page->revoke(QString::fromStdString(mock::mock_uuid("integration-credential:ridewise")));
  p.view.pump();
  EXPECT_EQ(p.page->revokedCount(), 1);
}

// While the first answer is awaited on a window too narrow for the counters'
// own skeletons, each counter is a plain card with two pulsing bars; the
// counters come back once the list is there.
TEST(IntegrationsPage, NarrowCountersWaitAsPlainCards) {
  SettingsWorld w("en", "org_admin");
  auto held = std::make_shared<app::testing::HoldingTransport>(w.requests);
  held->hold = [](const ApiRequest& r) { return r.path == "/integrations/credentials"; };
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
  SettingsView view(w);
  ASSERT_TRUE(view.open("IntegrationsPage", "/settings/integrations", 400, 1000));
  view.pump();
  // Counts the visible items of that name in the drawn tree.
  const std::function<int(QQuickItem*, const QString&)> shown_in = [&](QQuickItem* at, const QString& name) {
    int n = at->objectName() == name && at->isVisible() ? 1 : 0;
    for (const auto children = at->childItems(); QQuickItem* child : children) n += shown_in(child, name);
    return n;
  };
  const auto shown = [&](const char* name) { return shown_in(view.root, QString::fromLatin1(name)); };
  ASSERT_FALSE(held->held.empty());
  EXPECT_EQ(shown("integrations-stat-skeleton"), 3);
  EXPECT_EQ(shown("integrations-total"), 0);
  held->hold = nullptr;
  held->release();
  view.pump(2);
  EXPECT_EQ(shown("integrations-stat-skeleton"), 0);
  EXPECT_EQ(shown("integrations-total"), 1);
  EXPECT_EQ(shown("integrations-revoked"), 1);
}

TEST(IntegrationsPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      CredentialsPage p(lang);
      p.view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      p.view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/integrations-" + tag + ".png"));
      QMetaObject::invokeMethod(p.view.root->findChild<QObject*>("credentialDialog"), "open");
      p.view.pump();
      p.dialog->setLabel("Café Reports");
      p.view.pump();
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/credential-dialog-" + tag + ".png"));
      QMetaObject::invokeMethod(p.view.root->findChild<QObject*>("credentialDialog"), "close");
      p.page->rotate(QString::fromStdString(mock::mock_uuid("integration-credential:ridewise")));
      p.view.pump();
      EXPECT_TRUE(p.view.harness.save_png(shots_dir() + "/handoff-dialog-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
