#pragma once
// What every menu view-model adds to the screen bases: the capabilities of
// its write controls (`caps`) and the menu's invalidation lists.

#include "shared/menu_caps.h"

#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace palvo::app::menu {

// The menu's lists, read again after a write to the catalogue.
inline const Invalidates& catalog() { return MenuInvalidator::catalog_prefixes(); }
// The categories as select options (value: id, label: shown name in `language`).
QVariantList category_options_of(const std::vector<api::Category>& categories, const std::string& language);

class MenuScreenModel : public ScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(MenuScreenModel)
  QML_UNCREATABLE("a base of the menu's view-models")
  Q_PROPERTY(palvo::app::menu::MenuCaps* caps READ caps CONSTANT)

 public:
  explicit MenuScreenModel(QObject* parent = nullptr) : ScreenModel(parent), caps_(new MenuCaps(this)) {}
  MenuCaps* caps() const { return caps_; }

 private:
  MenuCaps* caps_;
};

class MenuFormModel : public FormModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(MenuFormModel)
  QML_UNCREATABLE("a base of the menu's forms")
  Q_PROPERTY(palvo::app::menu::MenuCaps* caps READ caps CONSTANT)

 public:
  explicit MenuFormModel(QObject* parent = nullptr) : FormModel(parent), caps_(new MenuCaps(this)) {}
  MenuCaps* caps() const { return caps_; }

 private:
  MenuCaps* caps_;
};

class MenuListModel : public ListScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(MenuListModel)
  QML_UNCREATABLE("a base of the menu's lists")
  Q_PROPERTY(palvo::app::menu::MenuCaps* caps READ caps CONSTANT)

 public:
  MenuListModel(std::string memory_key, std::vector<ListFilter> filters, QList<QByteArray> fields, QByteArray id_field,
                QObject* parent = nullptr)
      : ListScreenModel(std::move(memory_key), std::move(filters), std::move(fields), std::move(id_field), parent),
        caps_(new MenuCaps(this)) {}
  MenuCaps* caps() const { return caps_; }

 protected:
  MenuInvalidator invalidator() const { return menu_invalidate(*container()); }

 private:
  MenuCaps* caps_;
};

}  // namespace palvo::app::menu
