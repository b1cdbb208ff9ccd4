/*
 * Runs the export gateways and the helpers around them against callbacks, fake dialogs, a local
 * server and a small disk. The gateway under test gets its collaborators from outside, so a test
 * changes a fake's answer between calls and then checks both the returned future and what the fake
 * recorded. Three outcomes are kept apart throughout: a value, an empty optional when there is
 * nothing to give, and an error held in the future.
 */
#include "palvo/app/export/gateways.h"
#include "palvo/app/platform.h"
#include "palvo/testing/http_server.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/services/disk_full.h"
#include "palvo/testing/small_disk.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using JsonValue = palvo::json::Value;

// Before any thread: the small disk below is mounted in the program's own namespace.
const bool kPrivateMounts = palvo::testing::enter_private_mounts();

JsonValue parse(const std::string& text) {
  return palvo::json::parse(text).value();
}

// Runs the event loop until the future completes, within a bound.
template <typename T>
const T& await(const Future<T>& f, int bound_ms = 20000) {
  EXPECT_TRUE(palvo::testing::wait_until([&] { return f.is_ready(); }, std::chrono::milliseconds(bound_ms)));
  // The result is a reference obtained from f, so callers that pass a temporary future copy or use
  // it within the same statement.
  return f.get();
}

// Encodes a 4 x 3 picture in memory. Tests call this again to get the expected bytes, so its
// output must stay the same from call to call. The buffer writes through a pointer to bytes, which
// is why bytes is declared first.
QByteArray png_bytes() {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A bitmap header that claims a 100000 x 100000 canvas.
QByteArray huge_bmp() {
  QByteArray b(54, '\0');
  // Writes the lowest byte first, as the bitmap format requires: 100000 is 0x000186A0 and is
  // stored as A0 86 01 00.
  auto put32 = [&b](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  // The header is consistent apart from its canvas: 54 header bytes plus 16 pixel bytes, pixels
  // starting at 54, and a 40-byte info block. At 32 bits per pixel the claimed canvas would need
  // 40,000,000,000 bytes, so a decoder that trusts the header would try to allocate that much.
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  put32(18, 100000);
  put32(22, 100000);
  b[26] = 1;
  b[28] = 32;
  b.append(QByteArray(16, '\x7f'));
  return b;
}

// This is plain text and not a decodable image, so getting it back shows that the fallback logo is
// handed over just as the reader gave it.
const std::string kProductLogo = "product-logo-bytes";
AssetReader product_assets() {
  return [](const std::string& path) -> std::optional<std::string> {
    // Other paths find nothing, so a test that receives the bytes above also proves which asset
    // was asked for.
    if (path == kProductLogoAsset) return kProductLogo;
    return std::nullopt;
  };
}

TEST(SplitXlsxSpec, LogoTravelsBesideTheJson) {
  auto with_bytes = split_xlsx_spec(parse(R"({"creator":"Palvo","logo":[137,80,78,71],"sheets":[]})"));
  EXPECT_EQ(with_bytes.spec_json, R"({"creator":"Palvo","sheets":[]})");
  ASSERT_TRUE(with_bytes.logo);
  // The list holds byte values: 137, 80, 78, 71 are 0x89, P, N, G. The key is taken out of the
  // JSON whether or not it yields a logo, as the text case below shows.
  EXPECT_EQ(*with_bytes.logo, QByteArray("\x89PNG"));
  auto with_text = split_xlsx_spec(parse(R"({"logo":"https://x/logo.png","creator":"Palvo"})"));
  EXPECT_EQ(with_text.spec_json, R"({"creator":"Palvo"})");
  EXPECT_FALSE(with_text.logo);
  // 300 does not fit in a byte. The whole logo is dropped; the value is not wrapped to 44.
  EXPECT_FALSE(split_xlsx_spec(parse(R"({"logo":[1,300]})")).logo);
}

TEST(CoreExportGateway, LoadsTheLogoAndCallsTheWriter) {
  std::vector<XlsxWriteInput> writes;
  std::vector<std::optional<std::string>> asked;
  CoreXlsx xlsx;
  // The fake writer keeps both arguments, so the test can check that the logo bytes arrive beside
  // the JSON and not inside it.
  xlsx.write = [&writes](const std::string& json, const std::optional<QByteArray>& logo) {
    writes.push_back({json, logo});
    return Future<QByteArray>::ready(QByteArray("xlsx"));
  };
  xlsx.read = [](const QByteArray&) {
    return Future<std::string>::ready(R"([{"name":"People","rows":[["a",1,true,null]]}])");
  };
  CoreExportGateway gateway(xlsx, [&asked](const std::optional<std::string>& url) {
    asked.push_back(url);
    return Future<std::optional<QByteArray>>::ready(QByteArray("logo"));
  });
  WorkbookSpec spec;
  spec.logo_url = "https://cdn.example/logo.png";
  spec.sheets.push_back({"Items", "Items", "", {{"Name", 20, std::nullopt}}, {18.0}, {}, {{std::string("Tea")}}, {}});
  EXPECT_EQ(gateway.build_xlsx(spec).get(), QByteArray("xlsx"));
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].logo, QByteArray("logo"));
  // The search text includes the closing quote and the colon, so a key that merely begins with
  // logo, such as logo_url, would not match.
  EXPECT_EQ(writes[0].spec_json.find("\"logo\":"), std::string::npos);
  EXPECT_EQ(writes[0].spec_json, palvo::json::write(spec.to_json()));
  EXPECT_EQ(asked, std::vector<std::optional<std::string>>{std::string("https://cdn.example/logo.png")});

  auto sheets = gateway.read_xlsx(QByteArray("bytes")).get();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "People");
  // The null cell counts too: text, number, bool and null make four cells, which keeps later
  // columns in their places.
  EXPECT_EQ(sheets[0].rows[0].size(), 4u);
}

TEST(DecodeSheets, RefusesOtherShapes) {
  // The cases are, in order: no array at the top, a sheet that is no object, a name that is no
  // text, rows left out, a row that is no array, and JSON cut short. Broken JSON raises the same
  // exception type as a wrong shape, so a caller needs one handler for both.
  for (const char* bad :
       {"{}", "[1]", R"([{"name":1,"rows":[]}])", R"([{"name":"a"}])", R"([{"name":"a","rows":[1]}])", "[{"}) {
    EXPECT_THROW(decode_sheets(bad), std::invalid_argument) << bad;
  }
  EXPECT_TRUE(decode_sheets("[]").empty());
}

TEST(ExportLogo, ImagesAreCheckedWithinAnAllocationLimit) {
  EXPECT_TRUE(checked_logo_image(png_bytes()));
  EXPECT_FALSE(checked_logo_image(QByteArray("<html>not an image</html>")));
  EXPECT_FALSE(checked_logo_image(huge_bmp()));
}

TEST(ExportLogo, OnlyHttpsIsFetchedElseTheProductLogo) {
  palvo::testing::TestHttpServer server;
  server.get("/logo.png", [](const httplib::Request&, httplib::Response& res) {
    const QByteArray png = png_bytes();
    res.set_content(png.toStdString(), "image/png");
  });
  server.start();
  // The third address would deliver a real PNG if it were fetched, so a fetch would show up in the
  // returned bytes as well as in the request count below.
  const std::optional<std::string> urls[] = {std::nullopt, std::string("   "), server.base_url() + "/logo.png",
                                             std::string("file:///etc/passwd"), std::string("ftp://x/logo.png")};
  for (const auto& url : urls) {
    auto logo = await(export_logo(url, product_assets()));
    ASSERT_TRUE(logo) << url.value_or("none");
    EXPECT_EQ(logo->toStdString(), kProductLogo);
  }
  EXPECT_EQ(server.request_count(), 0u);
  // With no address and no readable product logo the future still completes, holding an empty
  // optional instead of an error, so an export can go on without a logo.
  EXPECT_FALSE(await(export_logo(std::nullopt, [](const std::string&) { return std::optional<std::string>(); })));
}

TEST(ExportLogo, UnreachableHttpsFallsBack) {
  // Port 1 on loopback refuses at once.
  auto logo = await(export_logo(std::string("https://127.0.0.1:1/logo.png"), product_assets()));
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->toStdString(), kProductLogo);
}

TEST(ExportLogoUrl, OnlyWithCustomBrandingAndAUrl) {
  // Surrounding spaces are trimmed before the check, so a blank address in the next case counts as
  // none.
  EXPECT_EQ(export_logo_url(parse(R"({"custom_branding":true,"logo_url":" https://x/l.png "})")), "https://x/l.png");
  EXPECT_EQ(export_logo_url(parse(R"({"custom_branding":true,"logo_url":" "})")), std::nullopt);
  EXPECT_EQ(export_logo_url(parse(R"({"custom_branding":false,"logo_url":"https://x/l.png"})")), std::nullopt);
  EXPECT_EQ(export_logo_url(std::nullopt), std::nullopt);
}

// Plays the user in the save and open dialogs: answer is the chosen path, and an empty answer is a
// dismissed dialog. Both dialogs add to offered, so its last entry belongs to the latest dialog of
// either kind, while suggested grows on saves only.
class FakeSelector final : public FileSelectorService {
 public:
  std::optional<QString> answer;
  std::vector<QStringList> offered;
  std::vector<QString> suggested;
  std::optional<QString> save_location(const QString&, const QString& name, const QStringList& extensions) override {
    suggested.push_back(name);
    offered.push_back(extensions);
    return answer;
  }
  std::optional<QString> open_location(const QString&, const QStringList& extensions) override {
    offered.push_back(extensions);
    return answer;
  }
};

TEST(PlatformFileGateway, SavesWhereTheUserChoseOrNothing) {
  palvo::testing::TempDir dir;
  FakeSelector selector;
  // Saving needs only the selector, so no picker is given. The gateway gets a pointer to the
  // selector, so a change to answer steers the next call.
  PlatformFileGateway gateway(&selector, nullptr);
  const QString path = QString::fromStdString((dir / "out.xlsx").string());
  selector.answer = path;
  EXPECT_EQ(gateway.save_bytes(QByteArray("abc"), "Palvo-Menu-2026-03-05.xlsx", "application/x").get(),
            path.toStdString());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("abc"));
  EXPECT_EQ(selector.offered.back(), QStringList{"xlsx"});
  EXPECT_EQ(selector.suggested.back(), "Palvo-Menu-2026-03-05.xlsx");

  // A name without a dot gives no extension to offer. The selector still answers out.xlsx, so this
  // call replaces that file; its first content has to be checked before this point.
  gateway.save_bytes(QByteArray("x"), "README", "text/plain").get();
  EXPECT_TRUE(selector.offered.back().isEmpty());

  selector.answer.reset();
  EXPECT_EQ(gateway.save_bytes(QByteArray("abc"), "b.csv", "text/csv").get(), std::nullopt);

  selector.answer = QString::fromStdString((dir / "missing-folder" / "x.csv").string());
  // A failed write is an error in the future, unlike the dismissed dialog above, which gives an
  // empty value. Callers rely on this to stay quiet after a cancel and report a failure.
  EXPECT_TRUE(gateway.save_bytes(QByteArray("abc"), "x.csv", "text/csv").has_error());

  // The name and type disagree on purpose here: the label comes from the extension in upper case,
  // the type from the MIME text up to the semicolon.
  auto group = save_type_group("Palvo-Menu-2026-03-05.xlsx", "text/csv;charset=utf-8");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->label, "XLSX");
  EXPECT_EQ(group->mime_type, "text/csv");
  EXPECT_FALSE(save_type_group("README", "text/plain"));
}

// A save onto a full disk fails as a full disk, so the export says to free
// some space; the file saved there before keeps its content. Any other
// failure of the save stays "Export failed".
TEST(PlatformFileGateway, AFullDiskIsToldApartAndTheFileThereIsKept) {
  palvo::testing::SmallDisk disk(64 * 1024);
  ASSERT_TRUE(disk.ready()) << "no small disk can be made here, so a full disk cannot be judged: " << disk.why_not();
  FakeSelector selector;
  PlatformFileGateway gateway(&selector, nullptr);
  const QString path = QString::fromStdString((disk / "Palvo-Menu.xlsx").string());
  selector.answer = path;
  ASSERT_FALSE(gateway.save_bytes(QByteArray("first"), "Palvo-Menu.xlsx", "application/x").has_error());
  disk.fill();
  // 16 KiB would fit on an empty 64 KiB disk, so it is the fill before it that makes this save
  // fail. The first save has to come before the fill, or there would be no earlier file to keep.
  auto full = gateway.save_bytes(QByteArray(16 * 1024, 'x'), "Palvo-Menu.xlsx", "application/x");
  ASSERT_TRUE(full.has_error());
  EXPECT_TRUE(is_disk_full(full.error()));
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("first"));

  // The disk is still full at this point, so the verdict has to come from the error itself and not
  // from the state of the disk.
  selector.answer = QString::fromStdString((disk / "missing-folder" / "x.xlsx").string());
  auto elsewhere = gateway.save_bytes(QByteArray("abc"), "x.xlsx", "application/x");
  ASSERT_TRUE(elsewhere.has_error());
  EXPECT_FALSE(is_disk_full(elsewhere.error()));

  // No string tables are supplied, so the texts expected below are the English defaults.
  const Translator t{std::make_shared<const Strings>(std::map<std::string, StringTable>{}), "en"};
  ExportOutcome failed;
  failed.kind = ExportOutcome::Kind::Failed;
  failed.error = full.error();
  EXPECT_EQ(failed.message(t), "The export couldn't be saved: the disk is full.");
  // Only the error changes between the two checks; the kind stays Failed, so the wording depends
  // on the error alone.
  failed.error = elsewhere.error();
  EXPECT_EQ(failed.message(t), "Export failed");
}

// Answers with a fixed list, where an empty list is a dismissed dialog, and keeps the extensions
// of the latest request only.
class FakePicker final : public FilePickerService {
 public:
  QList<PickedPlatformFile> answer;
  QStringList asked;
  QList<PickedPlatformFile> pick_files(const QString&, const QStringList& extensions, bool, bool) override {
    asked = extensions;
    return answer;
  }
};

TEST(PlatformFileGateway, PicksFilesAndImages) {
  palvo::testing::TempDir dir;
  FakeSelector selector;
  FakePicker picker;
  PlatformFileGateway gateway(&selector, &picker);
  EXPECT_EQ(gateway.pick_file({"xlsx", "csv"}).get(), std::nullopt);
  EXPECT_EQ(picker.asked, (QStringList{"xlsx", "csv"}));
  // The name is the last part of the path. This test creates no such file, so the bytes must come
  // from the picker's answer and not from a read of the path.
  picker.answer = {PickedPlatformFile{"/tmp/staff/people.xlsx", QString(), QByteArray("PK")}};
  auto file = gateway.pick_file({"xlsx"}).get();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "people.xlsx");
  EXPECT_EQ(file->bytes, QByteArray("PK"));

  const QString image = QString::fromStdString((dir / "logo.png").string());
  QFile out(image);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(png_bytes());
  // Closing flushes the picture to disk; the gateway opens the same path by itself and could
  // otherwise read a partial file.
  out.close();
  // Images go through the selector's open dialog, not the picker, so the answer is set there.
  selector.answer = image;
  auto picked = gateway.pick_image().get();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->name, "logo.png");
  EXPECT_EQ(picked->bytes, png_bytes());
  EXPECT_EQ(selector.offered.back(), (QStringList{"png", "jpg", "jpeg", "webp"}));
  selector.answer.reset();
  EXPECT_EQ(gateway.pick_image().get(), std::nullopt);
}

// Holds the latest save only and returns the suggested name as the saved path, so each check must
// follow its own call.
class RecordingFiles final : public FileGateway {
 public:
  QByteArray bytes;
  std::string mime;
  Future<std::optional<std::string>> save_bytes(const QByteArray& b, const std::string& name,
                                                const std::string& m) override {
    bytes = b;
    mime = m;
    return Future<std::optional<std::string>>::ready(name);
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_image() override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
};

TEST(SaveDataUri, DecodesBase64AndRefusesOtherUris) {
  RecordingFiles files;
  const QByteArray png = png_bytes();
  const std::string uri = "data:image/png;base64," + png.toBase64().toStdString();
  EXPECT_EQ(save_data_uri(files, uri, "qr.png").get(), "qr.png");
  EXPECT_EQ(files.bytes, png);
  EXPECT_EQ(files.mime, "image/png");
  save_data_uri(files, "data:text/plain,a%20b", "a.txt").get();
  // Without the base64 mark the data is percent-decoded: a%20b becomes three bytes, a, space, b.
  EXPECT_EQ(files.bytes, QByteArray("a b"));
  auto web = save_data_uri(files, "https://example.com/qr.png", "qr.png");
  ASSERT_TRUE(web.has_error());
  try {
    web.get();
  } catch (const std::invalid_argument& e) {
    // Searching backwards from position 0 can match only at the start, so 0 means the message
    // begins with this text; what follows it is left open.
    EXPECT_EQ(std::string(e.what()).rfind("not a data: URI", 0), 0u);
  }
  save_text(files, "é,1", "x.csv").get();
  // The text is stored as UTF-8 with no byte order mark in front: é is the two bytes C3 A9.
  EXPECT_EQ(files.bytes, QByteArray("\xC3\xA9,1"));
  EXPECT_EQ(files.mime, "text/csv;charset=utf-8");
}

// Only a data: URI of an image with content reaches an image loader; an
// address (which the loader would fetch) or a broken URI gives nothing.
TEST(ImageDataUri, PassesOnlyAnImagesDataUri) {
  const std::string png = "data:image/png;base64," + png_bytes().toBase64().toStdString();
  // The accepted cases cover an upper-case scheme and percent-encoded content. The last data:
  // cases fail for different reasons: characters outside base64, nothing after the comma, and no
  // comma at all.
  const struct {
    std::string text;
    bool shown;
  } cases[] = {
      {png, true},
      {"DATA:image/svg+xml,%3Csvg%2F%3E", true},
      {"https://example.com/qr.png", false},
      {"file:///etc/passwd", false},
      {"qrc:/palvo/logo.png", false},
      {"data:text/plain,hello", false},
      {"data:image/png;base64,@@not base64@@", false},
      {"data:image/png;base64,", false},
      {"data:image/png;base64", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!image_data_uri(c.text).isEmpty(), c.shown) << c.text.substr(0, 60);
    if (c.shown) {
      // An accepted URI comes back unchanged, so the upper-case DATA: is not rewritten.
      EXPECT_EQ(image_data_uri(c.text).toStdString(), c.text);
    }
  }
}

// Both providers throw until they are overridden, so a forgotten override shows at the first read;
// the message checked below names the provider.
TEST(GatewayProviders, FailUnlessOverridden) {
  ManualClock clock;
  Container container(clock);
  EXPECT_THROW(container.read(exportGatewayProvider), StateError);
  try {
    container.read(fileGatewayProvider);
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(), "fileGatewayProvider must be overridden at boot");
  }
}

}  // namespace
}  // namespace palvo::app
