// An export written by the native spreadsheet writer and read back by the
// native reader, called in-process (the code the bridge's workbook calls run).
#include "fakes.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

CoreXlsx native_xlsx() {
  CoreXlsx x;
  x.write = [](const std::string& spec, const std::optional<QByteArray>& logo) {
    std::optional<palvo::workbook::Bytes> logo_bytes;
    if (logo) logo_bytes = palvo::workbook::Bytes(logo->begin(), logo->end());
    auto r = palvo::workbook::xlsx_write(spec, logo_bytes);
    if (!r) return Future<QByteArray>::failed_with(std::runtime_error(r.error().debug_string()));
    return Future<QByteArray>::ready(
        QByteArray(reinterpret_cast<const char*>(r->data()), static_cast<qsizetype>(r->size())));
  };
  x.read = [](const QByteArray& bytes) {
    auto r = palvo::workbook::xlsx_read(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())));
    if (!r) return Future<std::string>::failed_with(std::runtime_error(r.error().debug_string()));
    return Future<std::string>::ready(*r);
  };
  return x;
}

QByteArray png_logo() {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct Sale {
  std::string item;
  int64_t piastres;
  std::string at;
  bool paid;
};

TEST(WorkbookRoundTrip, TheNativeWriterTakesOurSpecification) {
  auto gateway = std::make_shared<CoreExportGateway>(native_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(png_logo());
  });
  auto files = std::make_shared<testing::RecordingFileGateway>();
  const Instant now = palvo::app::testing::at("2026-03-05T09:30:00Z");
  DashFormat format(palvo::app::testing::native_rules(), "en", "UTC", "EGP", [now] { return now; });
  auto strings = std::make_shared<Strings>(std::map<std::string, StringTable>{});
  DashExporter exporter(gateway, files, format, Translator(strings, "en"), [now] { return now; });

  ExcelConfig config;
  config.file_base_name = "Palvo-Sales";
  config.subtitle = "01 Mar → 05 Mar";
  const std::vector<ExcelColumn<Sale>> columns = {
      {"Item", [](const Sale& s) { return LooseValue(s.item); }, ExcelColumnType::Text, 30.0, false},
      {"Amount", [](const Sale& s) { return LooseValue(s.piastres); }, ExcelColumnType::Money, std::nullopt, true},
      {"When", [](const Sale& s) { return LooseValue(s.at); }, ExcelColumnType::DateTime, std::nullopt, false},
      {"Paid", [](const Sale& s) { return LooseValue(s.paid); }, ExcelColumnType::Bool, std::nullopt, false},
  };
  const std::vector<Sale> sales = {{"Tea", 1250, "2026-03-05T09:00:00Z", true},
                                   {"=1+1", 2000, "2026-03-04T18:30:00Z", false}};
  config.sheets.push_back(ExcelSheet::of<Sale>("Sales: March", "Sales", columns, sales,
                                               {{"Revenue", 32.5, "money"}, {"Orders", 2.0, "number"}}, true));

  const ExportOutcome outcome = exporter.export_to_excel(config).get();
  ASSERT_EQ(outcome.kind, ExportOutcome::Kind::Done) << (outcome.error ? "failed" : "");
  ASSERT_EQ(files->saves.size(), 1u);
  const QByteArray xlsx = files->saves[0].bytes;
  EXPECT_TRUE(xlsx.startsWith("PK"));

  const auto sheets = gateway->read_xlsx(xlsx).get();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "Sales March");
  // Find the header row and check the data under it.
  size_t header = sheets[0].rows.size();
  for (size_t i = 0; i < sheets[0].rows.size(); ++i) {
    const auto& row = sheets[0].rows[i];
    if (!row.empty() && row[0].is_string() && row[0].text() == "Item") header = i;
  }
  ASSERT_LT(header + 3, sheets[0].rows.size());
  const auto& first = sheets[0].rows[header + 1];
  EXPECT_EQ(first[0].text(), "Tea");
  EXPECT_EQ(first[1].as_double(), 12.5);
  EXPECT_EQ(first[3].text(), "✓");
  // A text that looks like a formula stays text in the workbook.
  EXPECT_EQ(sheets[0].rows[header + 2][0].text(), "=1+1");
  EXPECT_EQ(sheets[0].rows[header + 3][1].as_double(), 32.5);
}

// Sheet names cut to the spreadsheet's 31 units keep whole characters: an
// Arabic tab never ends in half a letter, a letter keeps its marks and an
// emoji is never split.
TEST(WorkbookRoundTrip, LongSheetNamesAreCutBetweenCharacters) {
  auto gateway = std::make_shared<CoreExportGateway>(native_xlsx(), [](const std::optional<std::string>&) {
    return Future<std::optional<QByteArray>>::ready(std::nullopt);
  });
  auto files = std::make_shared<testing::RecordingFileGateway>();
  const Instant now = palvo::app::testing::at("2026-03-05T09:30:00Z");
  DashFormat format(palvo::app::testing::native_rules(), "ar", "Africa/Cairo", "EGP", [now] { return now; });
  auto strings = std::make_shared<Strings>(std::map<std::string, StringTable>{});
  DashExporter exporter(gateway, files, format, Translator(strings, "ar"), [now] { return now; });

  struct Case {
    std::string name, shown;
  };
  const std::string thirty = "تقرير المخزون حسب الفرع والشهر";  // 30 letters and spaces
  const Case cases[] = {
      {thirty + "ة الحالية", thirty + "ة"},
      // The 31st letter carries a shadda and a fatha: it goes whole or not at all.
      {thirty + "مَّ", thirty},
      // An emoji takes two of the 31 units: it does not fit after 30.
      {thirty + "😀", thirty},
      {"مبيعات", "مبيعات"},
  };
  ExcelConfig config;
  config.file_base_name = "Palvo-Stock";
  const std::vector<ExcelColumn<Sale>> columns = {
      {"Item", [](const Sale& s) { return LooseValue(s.item); }, ExcelColumnType::Text, 30.0, false}};
  for (const auto& c : cases)
    config.sheets.push_back(ExcelSheet::of<Sale>(c.name, c.name, columns, {{"Tea", 0, "", true}}));

  const ExportOutcome outcome = exporter.export_to_excel(config).get();
  ASSERT_EQ(outcome.kind, ExportOutcome::Kind::Done);
  ASSERT_EQ(files->saves.size(), 1u);
  const auto sheets = gateway->read_xlsx(files->saves[0].bytes).get();
  ASSERT_EQ(sheets.size(), std::size(cases));
  EXPECT_EQ(sheets[0].name, cases[0].shown);
  EXPECT_EQ(sheets[1].name, cases[1].shown);
  // Cut alike, the third is told apart by a number after its first 29 letters.
  EXPECT_EQ(sheets[2].name, thirty.substr(0, thirty.size() - std::string("ر").size()) + " 2");
  EXPECT_EQ(sheets[3].name, cases[3].shown);
}

}  // namespace
}  // namespace palvo::app
