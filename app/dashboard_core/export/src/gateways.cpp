/*
 * Turns workbook specifications into XLSX bytes, reads workbooks back into sheets, and moves files
 * through the host's dialogs. For a build, the specification is written out as JSON text first,
 * then the logo is fetched, and both go to the writer side by side. A logo address that is refused
 * or answers badly leads to the product's own asset instead. The gateway operations answer with a
 * Future, in which a cancelled save or open dialog is an empty result, while a missing dialog or a
 * file that cannot be opened is a failure.
 */
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/disk_full.h"

#include "palvo/app/platform.h"
#include "palvo/text.h"
#include "palvo/utf8.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace palvo::app {
namespace {

using JsonValue = palvo::json::Value;


// Decoding a logo may not reserve more than this (a 2 MiB file can claim a huge canvas).
constexpr int kLogoAllocationLimitMiB = 64;
// The time allowed for the answer's head, and then for its body.
constexpr int kLogoHeadTimeoutMs = 8000;
constexpr int kLogoBodyTimeoutMs = 8000;

}  // namespace

// Takes the "logo" member out of the specification and returns it as bytes next to the remaining
// JSON text. Each item of the array has to be an integer from 0 to 255: [137, 80] gives two bytes,
// while [137, 256] gives no logo. A logo of another kind leaves the text as well, without giving
// any bytes.
XlsxWriteInput split_xlsx_spec(JsonValue spec) {
  XlsxWriteInput out;
  if (spec.is_object()) {
    auto& members = spec.members();
    for (auto it = members.begin(); it != members.end(); ++it) {
      if (it->first != "logo") continue;
      const JsonValue& logo = it->second;
      if (logo.is_array()) {
        QByteArray bytes;
        bool all_bytes = true;
        for (const auto& item : logo.items()) {
          auto b = item.as_i64();
          if (!item.is_integer() || !b || *b < 0 || *b > 255) {
            all_bytes = false;
            break;
          }
          bytes.append(static_cast<char>(*b));
        }
        if (all_bytes) out.logo = bytes;
      }
      members.erase(it);
      // Erasing invalidates the iterator, so the loop has to end here.
      break;
    }
  }
  out.spec_json = palvo::json::write(spec);
  return out;
}

// Checks the reader's JSON from the outside in and throws std::invalid_argument at the first thing
// out of shape, so a caller gets the complete list of sheets or none. Cells are passed on
// unchecked, and rows of one sheet may differ in length.
std::vector<SheetData> decode_sheets(const std::string& json_text) {
  auto parsed = palvo::json::parse(json_text);
  if (!parsed) throw std::invalid_argument("unreadable workbook result: " + parsed.error().to_string());
  const JsonValue& root = parsed.value();
  if (!root.is_array()) throw std::invalid_argument("unreadable workbook result: not an array of sheets");
  std::vector<SheetData> sheets;
  for (const auto& sheet : root.items()) {
    // Only an object is asked for its members, so a sheet that is a bare number ends in the same
    // error as one without a name.
    const JsonValue* name = sheet.is_object() ? sheet.find("name") : nullptr;
    const JsonValue* rows = sheet.is_object() ? sheet.find("rows") : nullptr;
    if (!name || !name->is_string() || !rows || !rows->is_array()) {
      throw std::invalid_argument("unreadable workbook result: a sheet needs a text \"name\" and an array \"rows\"");
    }
    SheetData data;
    data.name = name->text();
    for (const auto& row : rows->items()) {
      if (!row.is_array()) throw std::invalid_argument("unreadable workbook result: a row is not an array");
      data.rows.push_back(row.items());
    }
    sheets.push_back(std::move(data));
  }
  return sheets;
}

// What the continuation needs is copied or written out before the fetch starts, since spec is only
// a reference and the logo may arrive later. A figure JSON cannot carry, such as infinity, makes
// to_json_text throw, and that becomes a failed future before any logo is requested.
Future<QByteArray> CoreExportGateway::build_xlsx(const WorkbookSpec& spec) {
  auto xlsx = xlsx_;
  // The specification's map holds no logo, so its text is what split_xlsx_spec
  // would make of it with the logo added: written straight, without the map.
  auto text = std::make_shared<std::string>();
  try {
    *text = spec.to_json_text();
  } catch (...) {
    return Future<QByteArray>::failed(std::current_exception());
  }
  return logo_(spec.logo_url).then([xlsx, text](const std::optional<QByteArray>& logo) {
    // The logo travels beside the JSON text, never inside it.
    return xlsx.write(*text, logo);
  });
}

Future<std::vector<SheetData>> CoreExportGateway::read_xlsx(const QByteArray& workbook) {
  return xlsx_.read(workbook).then([](const std::string& text) { return decode_sheets(text); });
}

// Decodes the whole picture to prove that it is one, then returns the bytes as they came, not
// encoded again. At four bytes a pixel the 64 MiB limit covers a canvas of 4096 by 4096; a larger
// one fails to decode and counts as no logo.
std::optional<QByteArray> checked_logo_image(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Qt keeps this limit as a static setting, so the call applies to other image readers in the
  // process as well.
  reader.setAllocationLimit(kLogoAllocationLimitMiB);
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return bytes;
}

// A blank, malformed or plain http address gets the product logo at once, without touching the
// network. A failed fetch also completes with a value, not an error, so a bad logo does not stop
// an export. That value is empty when the product asset is not available either.
Future<std::optional<QByteArray>> export_logo(const std::optional<std::string>& url, AssetReader assets) {
  // Holds its own copy of assets because it may run long after export_logo has returned.
  auto product_logo = [assets]() -> std::optional<QByteArray> {
    auto bytes = assets ? assets(kProductLogoAsset) : std::nullopt;
    if (!bytes) return std::nullopt;
    return QByteArray::fromStdString(*bytes);
  };
  const std::string trimmed = url ? std::string(palvo::text::trim_ascii(*url)) : std::string();
  const QUrl target(QString::fromStdString(trimmed), QUrl::StrictMode);
  // QUrl stores the scheme in lower case, so an address typed with HTTPS in capitals passes this
  // comparison.
  if (trimmed.empty() || !target.isValid() || target.scheme() != QLatin1String("https") || target.host().isEmpty()) {
    return Future<std::optional<QByteArray>>::ready(product_logo());
  }

  Promise<std::optional<QByteArray>> promise;
  // Each fetch has its own manager without a parent. It owns the timer, and the finished handler
  // below disposes of it.
  auto* manager = new QNetworkAccessManager();
  QNetworkRequest request(target);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  QNetworkReply* reply = manager->get(request);
  auto* timer = new QTimer(manager);
  timer->setSingleShot(true);
  QPointer<QNetworkReply> guard(reply);
  // Aborting makes the reply emit finished, so a timeout or an oversized body ends in the same
  // handler as a normal answer, and the promise is completed there. The guard turns null once the
  // reply is destroyed.
  QObject::connect(timer, &QTimer::timeout, reply, [guard] {
    if (guard) guard->abort();
  });
  timer->start(kLogoHeadTimeoutMs);
  // The arrival of the headers restarts the one timer and gives the body its own 8 seconds, which
  // makes about 16 in all for an answer without redirects.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [timer] { timer->start(kLogoBodyTimeoutMs); });
  // Qt reports total as -1 while the length is unknown; the received count then does the check
  // alone.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [guard](qint64 received, qint64 total) {
    if (guard && (received > kMaxLogoBytes || total > kMaxLogoBytes)) guard->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, manager, [promise, reply, manager, product_logo] {
    std::optional<QByteArray> logo;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
      // Reading one byte past the limit tells a body of exactly kMaxLogoBytes, which passes, from
      // a longer one.
      const QByteArray bytes = reply->read(kMaxLogoBytes + 1);
      if (bytes.size() <= kMaxLogoBytes) logo = checked_logo_image(bytes);
    }
    // Deletion is put off because this code runs inside a signal of the reply.
    reply->deleteLater();
    manager->deleteLater();
    promise.complete(logo ? logo : product_logo());
  });
  return promise.future();
}

// Gives an address only when custom_branding is the boolean true; the number 1 or the text "true"
// does not switch it on. With an empty result, export_logo falls back to the product logo.
std::optional<std::string> export_logo_url(const std::optional<JsonValue>& brand) {
  if (!brand || !brand->is_object()) return std::nullopt;
  const JsonValue* custom = brand->find("custom_branding");
  if (!custom || !custom->is_bool() || !custom->as_bool()) return std::nullopt;
  const JsonValue* logo = brand->find("logo_url");
  if (!logo || !logo->is_string()) return std::nullopt;
  std::string url = std::string(palvo::text::trim_ascii(logo->text()));
  if (url.empty()) return std::nullopt;
  return url;
}

Future<std::optional<std::string>> save_text(FileGateway& files, const std::string& text,
                                             const std::string& file_name) {
  return files.save_bytes(QByteArray::fromStdString(text), file_name, "text/csv;charset=utf-8");
}

// Splits at the first comma, so later commas belong to the data. For
// "data:text/csv;charset=utf-8;base64,YSxi" the type is text/csv, its parameters are dropped, and
// the bytes are "a,b".
std::optional<DataUri> read_data_uri(const std::string& uri) {
  const QString text = QString::fromStdString(uri);
  const qsizetype comma = text.indexOf(',');
  if (!text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0) return std::nullopt;
  // The prefix has been checked, so the comma stands at index 5 or later. In "data:,hi" this part
  // is empty, and the type falls back to text/plain.
  const QString meta = text.mid(5, comma - 5);
  const QByteArray data = text.mid(comma + 1).toUtf8();
  const bool base64 = meta.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive);
  DataUri out;
  out.mime = meta.section(';', 0, 0).trimmed();
  if (out.mime.isEmpty()) out.mime = QStringLiteral("text/plain");
  if (base64) {
    // Percent escapes are undone first, so %2B and %3D reach the decoder as + and =. A stray
    // character fails the whole URI instead of being skipped.
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(data), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    out.bytes = *decoded;
  } else {
    out.bytes = QByteArray::fromPercentEncoding(data);
  }
  return out;
}

// Returns the text unchanged if it declares an image type and carries at least one byte, and an
// empty string otherwise.
QString image_data_uri(const std::string& text) {
  const auto uri = read_data_uri(text);
  if (!uri || uri->bytes.isEmpty() || !uri->mime.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) return {};
  return QString::fromStdString(text);
}

// Text that is no data: URI and one that cannot be decoded fail with different messages; the first
// quotes only the start of the text, as a URI can be very long. An empty payload is saved as an
// empty file.
Future<std::optional<std::string>> save_data_uri(FileGateway& files, const std::string& uri,
                                                 const std::string& file_name) {
  if (!QString::fromStdString(uri).startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    return Future<std::optional<std::string>>::failed_with(
        std::invalid_argument("not a data: URI: " + std::string(utf8::cut(uri, 200))));
  }
  const auto content = read_data_uri(uri);
  if (!content) {
    return Future<std::optional<std::string>>::failed_with(std::invalid_argument("malformed data: URI"));
  }
  return files.save_bytes(content->bytes, file_name, content->mime.toStdString());
}

// The last dot decides: "Menu.csv" with "text/csv;charset=utf-8" gives "CSV", "csv" and
// "text/csv". A name without a dot gives no group, and save_bytes then offers no extension.
std::optional<SaveTypeGroup> save_type_group(const std::string& file_name, const std::string& mime_type) {
  const size_t dot = file_name.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string extension = file_name.substr(dot + 1);
  return SaveTypeGroup{QString::fromStdString(extension).toUpper().toStdString(), extension,
                       mime_type.substr(0, mime_type.find(';'))};
}

// The dialog is answered before this returns, so the future is already complete when the caller
// gets it. QSaveFile writes to a temporary file and puts it in place on commit. A short write
// counts as a failure, and commit is then not reached.
Future<std::optional<std::string>> PlatformFileGateway::save_bytes(const QByteArray& bytes,
                                                                   const std::string& file_name,
                                                                   const std::string& mime_type) {
  using Result = std::optional<std::string>;
  if (!selector_) return Future<Result>::failed_with(std::runtime_error("no save dialog on this platform"));
  QStringList extensions;
  if (auto group = save_type_group(file_name, mime_type)) extensions << QString::fromStdString(group->extension);
  const auto chosen = selector_->save_location(QString(), QString::fromStdString(file_name), extensions);
  if (!chosen) return Future<Result>::ready(std::nullopt);
  QSaveFile file(*chosen);
  // Unbuffered, so that every write is the system's own and its failure is
  // seen: a buffered one that fails when the file is committed (a full disk)
  // can leave an empty file in place of the one that was there.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
    const std::string why = "could not write " + chosen->toStdString() + ": " + file.errorString().toStdString();
    // The file system's own words for a full disk: the person is told to free space.
    if (file.errorString() == qt_error_string(ENOSPC) || file.errorString() == qt_error_string(EDQUOT))
      return Future<Result>::failed_with(DiskFullError(why));
    return Future<Result>::failed_with(std::runtime_error(why));
  }
  return Future<Result>::ready(chosen->toStdString());
}

// A completed future means that the document was handed to the dialog, not that it was printed.
Future<Done> PlatformFileGateway::print_pdf(const QByteArray& pdf, const std::string& job_name) {
  if (!printer_) return Future<Done>::failed_with(std::runtime_error("printing is not available here"));
  // The host's dialog answers false both when the user cancels it and when
  // the print system refuses the job; neither is ours to report again.
  printer_->print_pdf(pdf, QString::fromStdString(job_name));
  return Future<Done>::ready(Done{});
}

Future<std::optional<PickedFile>> PlatformFileGateway::pick_file(const std::vector<std::string>& extensions) {
  using Result = std::optional<PickedFile>;
  if (!picker_) return Future<Result>::failed_with(std::runtime_error("no file picker on this platform"));
  QStringList filter;
  for (const auto& e : extensions) filter << QString::fromStdString(e);
  const auto picked = picker_->pick_files(QString(), filter, false, true);
  if (picked.isEmpty()) return Future<Result>::ready(std::nullopt);
  const auto& f = picked.front();
  // If the picker gives no name, the last part of the path stands in.
  const QString name = f.name.isEmpty() ? QFileInfo(f.path).fileName() : f.name;
  return Future<Result>::ready(PickedFile{name.toStdString(), f.bytes});
}

// Cancelling gives an empty result and an unreadable file a failed future. choose_picture relies
// on the difference: it stays silent on the first and calls failed on the second.
Future<std::optional<PickedFile>> PlatformFileGateway::pick_image() {
  using Result = std::optional<PickedFile>;
  if (!selector_) return Future<Result>::failed_with(std::runtime_error("no open dialog on this platform"));
  const auto path = selector_->open_location(QString(), {"png", "jpg", "jpeg", "webp"});
  if (!path) return Future<Result>::ready(std::nullopt);
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    return Future<Result>::failed_with(
        std::runtime_error("could not read " + path->toStdString() + ": " + file.errorString().toStdString()));
  }
  return Future<Result>::ready(PickedFile{QFileInfo(*path).fileName().toStdString(), file.readAll()});
}

Provider<std::shared_ptr<ExportGateway>> exportGatewayProvider(
    "exportGatewayProvider",
    Provider<std::shared_ptr<ExportGateway>>::must_override("exportGatewayProvider must be overridden at boot"));
// choose_picture takes an exception from reading this provider to mean that there is no picker.
Provider<std::shared_ptr<FileGateway>> fileGatewayProvider(
    "fileGatewayProvider",
    Provider<std::shared_ptr<FileGateway>>::must_override("fileGatewayProvider must be overridden at boot"));

}  // namespace palvo::app
