#pragma once
// The recipe editor of the item and add-on dialogs: ingredient lines grouped
// by size, each with its cost; each size with its estimated cost and its
// margin against the size's price; the base size's lines copied onto the
// other sizes with a factor each.
//
// Live form (the item dialog): every change of the rows' content is reported
// once through changed(). Save form (the add-on recipe dialog): save() hands
// the kept lines and the removed ones to the host through saveRequested(); the
// host answers with finishSave().

#include "shared/menu_screen_model.h"
#include "palvo/app/catalog/recipe_rules.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <vector>

namespace palvo::app::menu {

class RecipeBuilderModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // The size labels in display order; the first is the base of scaling.
  Q_PROPERTY(QStringList sizes READ sizes WRITE setSizes NOTIFY rowsChanged)
  // The stored recipe: maps of sizeLabel, ingredientId, ingredientName, unit, quantity.
  Q_PROPERTY(QVariantList initialRows READ initialRows WRITE setInitialRows NOTIFY initialRowsChanged)
  Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
  // The selling price of each size in piastres (a size without one is left out).
  Q_PROPERTY(QVariantMap prices READ prices WRITE setPrices NOTIFY rowsChanged)
  // One map per size: label, labelText, rows, estimate, incomplete, margin, tone.
  Q_PROPERTY(QVariantList sections READ sections NOTIFY rowsChanged)
  Q_PROPERTY(QVariantList ingredientOptions READ ingredientOptions NOTIFY catalogChanged)
  Q_PROPERTY(QString pickerEmptyText READ pickerEmptyText NOTIFY catalogChanged)
  Q_PROPERTY(bool catalogFailed READ catalogFailed NOTIFY catalogChanged)
  Q_PROPERTY(QString catalogError READ catalogError NOTIFY catalogChanged)
  Q_PROPERTY(bool catalogRetrying READ catalogRetrying NOTIFY catalogChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY rowsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(bool scaling READ scaling WRITE setScaling NOTIFY rowsChanged)
  Q_PROPERTY(bool canScale READ canScale NOTIFY rowsChanged)
  Q_PROPERTY(QString baseSizeText READ baseSizeText NOTIFY rowsChanged)
  // The sizes after the base: maps of label, labelText, factor.
  Q_PROPERTY(QVariantList factorFields READ factorFields NOTIFY rowsChanged)

 public:
  explicit RecipeBuilderModel(QObject* parent = nullptr);

  QStringList sizes() const;
  void setSizes(const QStringList& sizes);
  QVariantList initialRows() const { return initial_rows_; }
  void setInitialRows(const QVariantList& rows);
  bool live() const { return live_; }
  void setLive(bool on);
  QVariantMap prices() const { return prices_; }
  void setPrices(const QVariantMap& prices);
  QVariantList sections() const;
  QVariantList ingredientOptions() const { return ingredient_options_; }
  QString pickerEmptyText() const;
  bool catalogFailed() const { return catalog_failed_; }
  QString catalogError() const { return catalog_error_; }
  bool catalogRetrying() const { return catalog_retrying_; }
  bool dirty() const { return recipe_rows_differ(rows_, baseline_); }
  bool saving() const { return saving_; }
  bool scaling() const { return scaling_; }
  void setScaling(bool on);
  bool canScale() const { return sizes_.size() >= 2; }
  QString baseSizeText() const;
  QVariantList factorFields() const;

  Q_INVOKABLE void pickIngredient(int rowId, const QString& ingredientId);
  Q_INVOKABLE void setQuantity(int rowId, const QString& text);
  Q_INVOKABLE void removeRow(int rowId);
  Q_INVOKABLE void addRow(const QString& sizeLabel);
  Q_INVOKABLE void setFactor(const QString& sizeLabel, const QString& text);
  Q_INVOKABLE void applyScaling();
  Q_INVOKABLE void save();
  // The host's answer to saveRequested().
  Q_INVOKABLE void finishSave(bool ok);
  Q_INVOKABLE void retryCatalog();
  // Back to the given rows, dropping unsaved edits (the dialog opens again).
  Q_INVOKABLE void restart();
  // A line for an ingredient just made, in the base size, without a quantity.
  Q_INVOKABLE void appendIngredient(const QString& id, const QString& name, const QString& unit);
  // Warms the ingredient categories before the ingredient dialog opens.
  Q_INVOKABLE void warmCategories();

  const std::vector<RecipeDraftRow>& rows() const { return rows_; }
  std::vector<RecipeLine> clean() const { return clean_recipe_rows(rows_); }
  // The catalogue (or a test's) ingredients.
  void set_ingredients(std::vector<api::OrgIngredient> ingredients);

  static QVariantList lines_to_variant(const std::vector<RecipeLine>& lines);
  static std::vector<RecipeLine> lines_from_variant(const QVariantList& rows);

 signals:
  void rowsChanged();
  void initialRowsChanged();
  void liveChanged();
  void catalogChanged();
  void savingChanged();
  // Live form: the kept lines after a change of the rows' content, sent once
  // control is back in the event loop (never while QML evaluates a binding).
  void changed(const QVariantList& rows);
  // Save form: the kept lines and the removed ones (maps of ingredientName, sizeLabel).
  void saveRequested(const QVariantList& rows, const QVariantList& removed);

 protected:
  void reload() override;

 private:
  void seed();
  void set_rows(std::vector<RecipeDraftRow> rows);
  void emit_live();
  std::string base_size() const;
  QString size_text(const std::string& label) const;

  std::vector<std::string> sizes_;
  QVariantList initial_rows_;
  std::vector<RecipeLine> initial_;
  std::string seed_key_;
  bool seeded_ = false;
  bool live_ = false;
  QVariantMap prices_;
  std::vector<RecipeDraftRow> rows_;
  std::vector<RecipeDraftRow> baseline_;
  std::vector<RecipeDraftRow> snapshot_;
  int next_id_ = 0;
  bool saving_ = false;
  bool scaling_ = false;
  std::map<std::string, std::string> factors_;
  std::optional<std::string> last_signature_;
  std::vector<api::OrgIngredient> ingredients_;
  IngredientIndex by_id_;
  QVariantList ingredient_options_;
  bool catalog_failed_ = false;
  bool catalog_loading_ = false;
  bool catalog_retrying_ = false;
  QString catalog_error_;
};

}  // namespace palvo::app::menu
