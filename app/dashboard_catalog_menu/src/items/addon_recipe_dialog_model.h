#pragma once
// The add-on recipe dialog: the stored lines of one add-on in the recipe
// editor (one size), saved whole; a save with every line removed clears it.

#include "shared/menu_screen_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace palvo::app::menu {

class AddonRecipeDialogModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString addonId READ addonId WRITE setAddonId NOTIFY addonChanged)
  // The add-on's name in the current language.
  Q_PROPERTY(QString addonName READ addonName NOTIFY addonChanged)
  // The price of the one size, for the editor's margin: {"one_size": piastres}.
  Q_PROPERTY(QVariantMap prices READ prices NOTIFY addonChanged)
  // The stored lines as the editor's starting rows.
  Q_PROPERTY(QVariantList initialRows READ initialRows NOTIFY linesChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY linesChanged)

 public:
  explicit AddonRecipeDialogModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}

  QString addonId() const { return QString::fromStdString(addon_id_); }
  void setAddonId(const QString& id);
  QString addonName() const { return QString::fromStdString(addon_name_); }
  QVariantMap prices() const;
  QVariantList initialRows() const { return initial_rows_; }
  bool retrying() const { return retrying_; }

  // The editor's kept lines: lines without an ingredient are left out.
  Q_INVOKABLE void save(const QVariantList& rows);
  Q_INVOKABLE void retry();

 signals:
  void addonChanged();
  void linesChanged();
  // The outcome of save(), for the editor.
  void saveFinished(bool ok);
  // The recipe was saved: the dialog closes.
  void saved();

 protected:
  void reload() override;

 private:
  std::string addon_id_;
  std::string addon_name_;
  std::optional<int64_t> price_;
  QVariantList initial_rows_;
  bool retrying_ = false;
};

}  // namespace palvo::app::menu
