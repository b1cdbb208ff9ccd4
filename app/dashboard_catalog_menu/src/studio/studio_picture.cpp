// The studio's picture: the one shown, choosing a file, and removing the stored one.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <QFile>
#include <QFileInfo>

namespace palvo::app::menu {

QString StudioModel::imageUrl() const {
  if (!record_ || remove_image_) return {};
  return q(menu_image_url(record_->image, record_->image_url).value_or(""));
}

bool StudioModel::imageProcessing() const {
  return record_ && !remove_image_ && record_->image &&
         std::holds_alternative<api::ProcessingGroupRef>(record_->image->value);
}

bool StudioModel::canRemoveImage() const {
  if (picked_) return true;
  return !remove_image_ && record_ && (!imageUrl().isEmpty() || record_->image.has_value());
}

void StudioModel::chooseImage() {
  if (!attached() || !canEditItem()) return;
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build: nothing changes
  }
  if (!files) return;
  files->pick_image().on_complete(guarded([this](const Future<std::optional<PickedFile>>& picked) {
    if (picked.has_error()) {
      image_error_ = "menu.imageUnreadable";
      changed();
      return;
    }
    const auto& file = picked.get();
    if (file) set_image(file->name, file->bytes.toStdString());
  }));
}

bool StudioModel::pickImage(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).size() > ItemDialogModel::kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
    changed();
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    image_error_ = "menu.imageUnreadable";
    changed();
    return false;
  }
  const QByteArray bytes = file.read(ItemDialogModel::kMaxImageBytes + 1);
  return set_image(QFileInfo(path).fileName().toStdString(), bytes.toStdString());
}

bool StudioModel::set_image(const std::string& file_name, std::string bytes) {
  image_error_.clear();
  // The content type comes from the bytes, never from the name.
  const auto type = palvo::picture_type(bytes);
  if (static_cast<int64_t>(bytes.size()) > ItemDialogModel::kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
  } else if (bytes.empty()) {
    image_error_ = "menu.imageUnreadable";
  } else if (!type) {
    image_error_ = "menu.imageNotSupported";
  }
  if (!image_error_.empty()) {
    changed();
    return false;
  }
  const QString url = QStringLiteral("data:%1;base64,%2")
                          .arg(q(*type), QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64()));
  picked_ = Picture{safe_file_name(file_name), std::move(bytes), *type, url};
  remove_image_ = false;
  changed();
  return true;
}

void StudioModel::removeImage() {
  if (picked_) {
    picked_.reset();
  } else if (canRemoveImage()) {
    remove_image_ = true;
  }
  image_error_.clear();
  changed();
}

}  // namespace palvo::app::menu
