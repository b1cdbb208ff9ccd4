// The studio's picture: the one shown, choosing a file, and removing the stored one.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/picture_choice.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"

namespace palvo::app::menu {

namespace {
// Decides which picture the studio shows and holds the pending change to it. A chosen file or a
// given path is checked against these rules, and both ways end in take_image(), which keeps an
// accepted picture in picked_. Removing the stored picture only sets remove_image_; record_ is not
// changed here.
const PictureRules kStudioPicture{.max_bytes = ItemDialogModel::kMaxImageBytes,
                                  .too_large = "menu.imageTooLarge",
                                  .unreadable = "menu.imageUnreadable",
                                  .not_supported = "menu.imageNotSupported",
                                  .unnamed = ""};
}  // namespace

QString StudioModel::imageUrl() const {
  // A marked removal hides the stored picture at once, though record_ still holds it.
  if (!record_ || remove_image_) return {};
  return q(menu_image_url(record_->image, record_->image_url).value_or(""));
}

bool StudioModel::imageProcessing() const {
  return record_ && !remove_image_ && record_->image &&
         std::holds_alternative<api::ProcessingGroupRef>(record_->image->value);
}

bool StudioModel::canRemoveImage() const {
  if (picked_) return true;
  // A stored image counts even when it has no address to show, so one still being processed can be
  // removed too.
  return !remove_image_ && record_ && (!imageUrl().isEmpty() || record_->image.has_value());
}

void StudioModel::chooseImage() {
  if (!attached() || !canEditItem()) return;
  // The second callback passes a failed read through take_image() as well, so it sets image_error_
  // like a refused file.
  choose_picture(
      *container(), guarded([this](const std::string& name, std::string bytes) { set_image(name, std::move(bytes)); }),
      guarded([this] { take_image({std::nullopt, kStudioPicture.unreadable}); }));
}

bool StudioModel::pickImage(const QString& path) { return take_image(read_picture(path, kStudioPicture)); }

bool StudioModel::set_image(const std::string& file_name, std::string bytes) {
  return take_image(check_picture(file_name, std::move(bytes), kStudioPicture));
}

bool StudioModel::take_image(PictureCheck check) {
  // Overwritten on every check, so an old refusal does not outlast the next file. A refused file
  // leaves picked_ and remove_image_ as they were.
  image_error_ = check.refusal;
  const bool taken = check.picture.has_value();
  if (taken) {
    picked_ = std::move(check.picture);
    remove_image_ = false;
  }
  changed();
  return taken;
}

// Works in two steps: with both a picked and a stored picture, the first call drops the pick and
// the stored one remains, and a second call marks that one for removal.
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
