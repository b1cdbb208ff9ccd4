/*
 * Checks a picture's bytes against size and type rules and gives back either the picture with a
 * base64 data: URI or the message to show. read_picture feeds that check from a path, while
 * choose_picture opens the file dialog and hands the raw bytes to its callback.
 */
#include "palvo/app/export/picture_choice.h"

#include "palvo/app/export/gateways.h"
#include "palvo/picture.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace palvo::app {

// The order picks the message: size, then emptiness, then type. Quotes and line breaks leave the
// name, so a"b.png becomes ab.png, and a name with nothing left becomes rules.unnamed.
PictureCheck check_picture(const std::string& file_name, std::string bytes, const PictureRules& rules) {
  const auto type = palvo::picture_type(bytes);
  if (static_cast<int64_t>(bytes.size()) > rules.max_bytes) return {std::nullopt, rules.too_large};
  if (bytes.empty()) return {std::nullopt, rules.unreadable};
  if (!type) return {std::nullopt, rules.not_supported};
  std::string name;
  for (char ch : file_name) {
    if (ch != '"' && ch != '\r' && ch != '\n') name += ch;
  }
  const QString url = QStringLiteral("data:%1;base64,%2")
                          .arg(QString::fromStdString(*type), QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64()));
  return {ChosenPicture{name.empty() ? rules.unnamed : name, std::move(bytes), *type, url}, {}};
}

PictureCheck read_picture(const QString& path, const PictureRules& rules) {
  if (QFileInfo(path).size() > rules.max_bytes) return {std::nullopt, rules.too_large};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, rules.unreadable};
  // One byte over the limit is read, so a file that grew after the size test above still fails in
  // check_picture.
  return check_picture(QFileInfo(path).fileName().toStdString(), file.read(rules.max_bytes + 1).toStdString(), rules);
}

void choose_picture(Container& container, std::function<void(const std::string& name, std::string bytes)> chosen,
                    std::function<void()> failed) {
  std::shared_ptr<FileGateway> files;
  try {
    files = container.read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build: nothing changes
  }
  if (!files) return;
  files->pick_image().on_complete(
      [chosen = std::move(chosen), failed = std::move(failed)](const Future<std::optional<PickedFile>>& picked) {
        if (picked.has_error()) {
          failed();
        } else if (const auto& file = picked.get()) {
          chosen(file->name, file->bytes.toStdString());
        }
      });
}

}  // namespace palvo::app
