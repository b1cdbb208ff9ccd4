#pragma once
// What the menu's modelling pages (recipe bases, packaging rules) share: a
// page that lists the organisation's records by name, and an editor with a
// name, an active switch and one grid of ingredient quantities. Each page and
// editor keeps its own texts, fields and writes.

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog/grid_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

class ModelingPageModel : public MenuScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ModelingPageModel)
  QML_UNCREATABLE("a base of the menu's modelling pages")
  // [{id, name, inactive, subtitle, spoken}] in the service's order; `spoken`
  // is the row's words as a screen reader is handed them.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // "loading", "failed", "empty" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY rowsChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY rowsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit ModelingPageModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QVariantList rows() const { return rows_; }
  QString state() const;
  QString loadError() const { return load_error_; }
  bool canEdit() const { return can(caps::kItemsEdit); }
  Q_INVOKABLE QString nameOf(const QString& id) const;

 signals:
  void rowsChanged();

 protected:
  // Loads again from nothing: "loading" until the list comes. False without
  // an organisation; with one, the ingredients the editor opens on are read ahead.
  bool restart();
  // Takes a read of the list into `list`. A failure shows only while nothing
  // was read: a list already shown stays.
  template <typename T>
  void take(const AsyncValue<std::vector<T>>& v, std::optional<std::vector<T>>& list) {
    if (v.has_value()) {
      list = *v.value;
      empty_ = list->empty();
      failed_ = false;
    } else if (!list) {
      // Read again (a retry, or the automatic one after a failure): loading,
      // until it answers or fails for good.
      failed_ = v.has_error() && !v.is_loading();
      if (failed_) load_error_ = error_text(v.error);
    }
  }
  void show_rows(QVariantList rows);

 private:
  std::optional<bool> empty_;  // set once the list was read
  bool failed_ = false;
  QString load_error_;
  QVariantList rows_;
};

class ModelingEditorModel : public MenuScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ModelingEditorModel)
  QML_UNCREATABLE("a base of the menu's modelling editors")
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY draftChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY draftChanged)
  Q_PROPERTY(QVariantMap grid READ grid NOTIFY draftChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY draftChanged)

 public:
  explicit ModelingEditorModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QString nameError() const;
  QVariantMap grid() const;
  bool saving() const { return saving_; }

  Q_INVOKABLE void gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(const QString& ingredientId);

  const GridBlocks& blocks() const { return blocks_; }

 signals:
  void draftChanged();
  // Saved (or nothing needed saving): the dialog closes.
  void saved();

 protected:
  // A new draft: nothing edited or tried yet, no save running.
  void restart_draft() { edited_ = tried_ = saving_ = false; }
  // Follows the organisation's ingredients, which the grid names and offers.
  void follow_ingredients();
  // The user changed the draft.
  void edited();
  // The trimmed name when the draft may be written now. None while a save
  // runs, when the name is blank (its error then shows) or when the user may
  // not edit the menu: the route's gate alone is not enough.
  std::optional<std::string> checked_name();
  // Whether the user may take the grid's column away.
  virtual bool removable(const GridBlock&) const { return false; }
  QString unit_text(const std::string& unit) const;

  std::string name_;
  bool active_ = true;
  GridBlocks blocks_;
  // Edited by the user (a fresher copy of the record no longer re-seeds the
  // draft), a save tried (the name's error shows), a save running.
  bool edited_ = false, tried_ = false, saving_ = false;

 private:
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  QVariantList ingredient_options_;
};

}  // namespace palvo::app::menu
