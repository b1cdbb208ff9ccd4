/*
 * Answers QML's capability questions by asking the owning view-model again at each read, so no
 * answer is stored here that could go stale. A getter hands its constant to ScreenModel::can; when
 * the owner's permissions change, the constructor's connection emits changed and the bindings read
 * the getters again.
 */
#pragma once
// The menu's write controls show only with their capability (the service
// still decides): one object per view-model that QML binds as `model.caps`,
// following the view-model's permissions.

#include "palvo/app/scaffold/screen_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace palvo::app::menu {

namespace caps {
// Getters and MenuCaps::all() share these constants, so a capability's spelling lives in one place
// within this class.
inline constexpr const char* kItemsCreate = "menu.items.create";
inline constexpr const char* kItemsEdit = "menu.items.edit";
inline constexpr const char* kItemsDelete = "menu.items.delete";
inline constexpr const char* kCategoriesCreate = "menu.categories.create";
inline constexpr const char* kCategoriesEdit = "menu.categories.edit";
inline constexpr const char* kCategoriesDelete = "menu.categories.delete";
inline constexpr const char* kRecipesRead = "recipes.read";
inline constexpr const char* kAddonsEdit = "menu.addons.edit";
inline constexpr const char* kIngredientsCreate = "inventory.items.create";
}  // namespace caps

class MenuCaps : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the capabilities of a menu view-model")
  Q_PROPERTY(bool canCreateItems READ canCreateItems NOTIFY changed)
  Q_PROPERTY(bool canEditItems READ canEditItems NOTIFY changed)
  Q_PROPERTY(bool canDeleteItems READ canDeleteItems NOTIFY changed)
  Q_PROPERTY(bool canCreateCategories READ canCreateCategories NOTIFY changed)
  Q_PROPERTY(bool canEditCategories READ canEditCategories NOTIFY changed)
  Q_PROPERTY(bool canDeleteCategories READ canDeleteCategories NOTIFY changed)
  Q_PROPERTY(bool canReadRecipes READ canReadRecipes NOTIFY changed)
  Q_PROPERTY(bool canEditAddons READ canEditAddons NOTIFY changed)
  Q_PROPERTY(bool canCreateIngredients READ canCreateIngredients NOTIFY changed)

 public:
  // The owner must not be null: the constructor connects to it and the getters dereference it
  // without a check.
  explicit MenuCaps(ScreenModel* owner);

  bool canCreateItems() const { return owner_->can(caps::kItemsCreate); }
  bool canEditItems() const { return owner_->can(caps::kItemsEdit); }
  bool canDeleteItems() const { return owner_->can(caps::kItemsDelete); }
  bool canCreateCategories() const { return owner_->can(caps::kCategoriesCreate); }
  bool canEditCategories() const { return owner_->can(caps::kCategoriesEdit); }
  bool canDeleteCategories() const { return owner_->can(caps::kCategoriesDelete); }
  bool canReadRecipes() const { return owner_->can(caps::kRecipesRead); }
  bool canEditAddons() const { return owner_->can(caps::kAddonsEdit); }
  bool canCreateIngredients() const { return owner_->can(caps::kIngredientsCreate); }

  // Every capability the menu's screens check.
  static const std::vector<std::string>& all();

 signals:
  // The NOTIFY of all nine properties, so one permission change refreshes every control bound to
  // them.
  void changed();

 private:
  // Not owned here. It is also the QObject parent, which deletes its children, so the pointer
  // holds for this object's life.
  ScreenModel* owner_;
};

}  // namespace palvo::app::menu
