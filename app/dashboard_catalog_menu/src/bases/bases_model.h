#pragma once
// Recipe bases: named sets of ingredient lines that item sizes take over as
// their recipe. The page lists the organisation's bases with how widely each
// is used; the editor creates or changes one (bilingual name, active switch,
// quantities for all sizes or per size label) with at most two writes, and
// says how many item sizes the change reached.

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog_menu/label_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

// The item sizes that use a base, keyed by the base id.
extern FutureProvider<api::RecipeBaseUsage> baseUsageProvider;

// [size label or null, ingredient, quantity, unit] per line, in order.
std::string base_lines_sig(const std::vector<LabelLineOut>& lines);
std::vector<api::RecipeBaseLineInput> base_line_inputs(const std::vector<LabelLineOut>& lines);

class BasesPageModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{id, name, inactive, subtitle}] in the service's order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // "loading", "failed", "empty" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY rowsChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY rowsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit BasesPageModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QVariantList rows() const { return rows_; }
  QString state() const;
  QString loadError() const { return load_error_; }
  bool canEdit() const { return can(caps::kItemsEdit); }
  Q_INVOKABLE QString nameOf(const QString& id) const;
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void warmUsage(const QString& id);

 signals:
  void rowsChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::optional<std::vector<api::RecipeBaseOut>> bases_;
  bool failed_ = false;
  QString load_error_;
  QVariantList rows_;
};

class BaseEditorModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY draftChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY draftChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY draftChanged)
  Q_PROPERTY(QVariantMap grid READ grid NOTIFY draftChanged)
  // The description under the title: how widely the base is used, once known.
  Q_PROPERTY(QString usageText READ usageText NOTIFY draftChanged)
  // [{key, name, size}] for every item size that uses the base.
  Q_PROPERTY(QVariantList usedBy READ usedBy NOTIFY draftChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY draftChanged)

 public:
  explicit BaseEditorModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}

  bool editing() const { return base_.has_value(); }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QString nameError() const;
  QVariantMap grid() const;
  QString usageText() const;
  QVariantList usedBy() const;
  bool saving() const { return saving_; }

  // Starts again on the base `id` ("" for a new base).
  Q_INVOKABLE void start(const QString& id);
  Q_INVOKABLE void gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(const QString& ingredientId);
  Q_INVOKABLE void gridAddLabel(const QString& label);
  Q_INVOKABLE void gridRemoveLabel(const QString& key);
  Q_INVOKABLE void save();

  const GridBlocks& blocks() const { return blocks_; }

 signals:
  void draftChanged();
  // The base was saved (or nothing needed saving): the dialog closes.
  void saved();

 protected:
  void reload() override;

 private:
  void seed();
  void touch();
  QString unit_text(const std::string& unit) const;
  std::string base_id_;
  std::optional<api::RecipeBaseOut> base_;
  std::optional<api::RecipeBaseUsage> usage_;
  std::vector<api::OrgIngredient> ingredients_;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  QVariantList ingredient_options_;
  std::string name_, name_ar_;
  bool active_ = true;
  GridBlocks blocks_;
  std::string pristine_;
  bool touched_ = false;
  bool submitted_ = false;
  bool saving_ = false;
};

}  // namespace palvo::app::menu
