#pragma once
// The two gateways between exports and the outside world: ExportGateway turns
// a workbook specification into xlsx bytes and reads picked workbooks (through
// the native writer and reader); FileGateway saves bytes where the user
// chooses and picks files. Tests put fakes in their place. UI thread only.

#include "palvo/app/export/workbook_spec.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/state/container.h"
#include "palvo/app/state/future.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvo::app {

class FileSelectorService;
class FilePickerService;
class PrintingService;

// One sheet of a read workbook; cells are JSON null, booleans, numbers or texts.
struct SheetData {
  std::string name;
  std::vector<std::vector<palvo::json::Value>> rows;
};

struct PickedFile {
  std::string name;  // without its folder
  QByteArray bytes;
};

class ExportGateway {
 public:
  virtual ~ExportGateway() = default;
  virtual Future<QByteArray> build_xlsx(const WorkbookSpec& spec) = 0;
  virtual Future<std::vector<SheetData>> read_xlsx(const QByteArray& workbook) = 0;
};

class FileGateway {
 public:
  virtual ~FileGateway() = default;
  // The chosen path, or none when the user cancelled (nothing written).
  virtual Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& file_name,
                                                        const std::string& mime_type) = 0;
  virtual Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>& extensions) = 0;
  virtual Future<std::optional<PickedFile>> pick_image() = 0;
  // Hands a finished PDF to the print dialog under the job name; completes
  // when the dialog is done. Fails where the platform has no printing.
  virtual Future<Done> print_pdf(const QByteArray& pdf, const std::string& job_name) {
    (void)pdf;
    (void)job_name;
    return Future<Done>::failed_with(std::runtime_error("printing is not available here"));
  }
};

// The specification as it travels to the writer: JSON text without the logo,
// and the logo bytes beside it.
struct XlsxWriteInput {
  std::string spec_json;
  std::optional<QByteArray> logo;
};

// Removes "logo" from the map: an array of byte values (0..255) becomes the
// logo bytes, anything else is dropped. The rest is written as compact JSON.
XlsxWriteInput split_xlsx_spec(palvo::json::Value spec);
// The reader's answer: an array of {"name": text, "rows": [[...], ...]}; throws
// std::invalid_argument otherwise.
std::vector<SheetData> decode_sheets(const std::string& json_text);

// The native spreadsheet writer and reader.
struct CoreXlsx {
  std::function<Future<QByteArray>(const std::string& spec_json, const std::optional<QByteArray>& logo)> write;
  std::function<Future<std::string>(const QByteArray& workbook)> read;
};

using LogoLoader = std::function<Future<std::optional<QByteArray>>(const std::optional<std::string>& url)>;

class CoreExportGateway final : public ExportGateway {
 public:
  CoreExportGateway(CoreXlsx xlsx, LogoLoader logo) : xlsx_(std::move(xlsx)), logo_(std::move(logo)) {}
  Future<QByteArray> build_xlsx(const WorkbookSpec& spec) override;
  Future<std::vector<SheetData>> read_xlsx(const QByteArray& workbook) override;

 private:
  CoreXlsx xlsx_;
  LogoLoader logo_;
};

inline constexpr const char* kProductLogoAsset = "packages/design_system/assets/brand/lockup_latin.png";
inline constexpr qint64 kMaxLogoBytes = 2 * 1024 * 1024;

// Bytes that decode as an image within a small allocation limit, else none.
std::optional<QByteArray> checked_logo_image(const QByteArray& bytes);
// The organisation's logo for an export: fetched over https only, at most
// 2 MiB, within the time limits, and only when it decodes as an image;
// anything else gives the product's own logo (or none when that asset is
// missing). Never fails. Runs on the Qt event loop of the calling thread.
Future<std::optional<QByteArray>> export_logo(const std::optional<std::string>& url, AssetReader assets);
// The brand's logo URL when custom branding is on and the URL is not blank.
std::optional<std::string> export_logo_url(const std::optional<palvo::json::Value>& brand);

// Saves UTF-8 text (no byte-order mark) as "text/csv;charset=utf-8".
Future<std::optional<std::string>> save_text(FileGateway& files, const std::string& text, const std::string& file_name);
// The content of a data: URI (RFC 2397): its media type ("text/plain" when
// the URI names none) and its bytes, base64 or percent-encoded as the URI says;
// none for any other text or a malformed one.
struct DataUri {
  QString mime;
  QByteArray bytes;
};
std::optional<DataUri> read_data_uri(const std::string& uri);
// The text for an image loader when it is a data: URI of an image with some
// content, else the empty text: a picture named by a service is only ever
// drawn from the bytes it carries, never fetched from an address.
QString image_data_uri(const std::string& text);

// Saves the content of a data: URI under its MIME type; any other text fails
// with std::invalid_argument("not a data: URI: ...").
Future<std::optional<std::string>> save_data_uri(FileGateway& files, const std::string& uri,
                                                 const std::string& file_name);

// The one accepted type group a save dialog offers for a file name.
struct SaveTypeGroup {
  std::string label;      // "XLSX"
  std::string extension;  // "xlsx"
  std::string mime_type;  // up to the first ";"
};
std::optional<SaveTypeGroup> save_type_group(const std::string& file_name, const std::string& mime_type);

// The host's dialogs: save panel, file picker and open panel.
class PlatformFileGateway final : public FileGateway {
 public:
  PlatformFileGateway(FileSelectorService* selector, FilePickerService* picker, PrintingService* printer = nullptr)
      : selector_(selector), picker_(picker), printer_(printer) {}
  Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& file_name,
                                                const std::string& mime_type) override;
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>& extensions) override;
  Future<std::optional<PickedFile>> pick_image() override;
  Future<Done> print_pdf(const QByteArray& pdf, const std::string& job_name) override;

 private:
  FileSelectorService* selector_;
  FilePickerService* picker_;
  PrintingService* printer_;
};

extern Provider<std::shared_ptr<ExportGateway>> exportGatewayProvider;
extern Provider<std::shared_ptr<FileGateway>> fileGatewayProvider;

}  // namespace palvo::app
