#pragma once
// Recipe bases: named sets of ingredient lines that item sizes take over as
// their recipe. The page lists the organisation's bases with how widely each
// is used; the editor creates or changes one (bilingual name, active switch,
// quantities for all sizes or per size label) with at most two writes, and
// says how many item sizes the change reached.

#include "bases/modeling_models.h"

#include "palvo/app/catalog/label_model.h"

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

class BasesPageModel : public ModelingPageModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit BasesPageModel(QObject* parent = nullptr) : ModelingPageModel(parent) {}
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void warmUsage(const QString& id);

 protected:
  void reload() override;

 private:
  void rebuild();
  std::optional<std::vector<api::RecipeBaseOut>> bases_;
};

class BaseEditorModel : public ModelingEditorModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  // The description under the title: how widely the base is used, once known.
  Q_PROPERTY(QString usageText READ usageText NOTIFY draftChanged)
  // [{key, name, size}] for every item size that uses the base.
  Q_PROPERTY(QVariantList usedBy READ usedBy NOTIFY draftChanged)

 public:
  explicit BaseEditorModel(QObject* parent = nullptr) : ModelingEditorModel(parent) {}

  bool editing() const { return base_.has_value(); }
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString usageText() const;
  QVariantList usedBy() const;

  // Starts again on the base `id` ("" for a new base).
  Q_INVOKABLE void start(const QString& id);
  Q_INVOKABLE void gridAddLabel(const QString& label);
  Q_INVOKABLE void gridRemoveLabel(const QString& key);
  Q_INVOKABLE void save();

 protected:
  void reload() override;
  // Every size label's column; the one for all sizes stays.
  bool removable(const GridBlock& b) const override { return b.key != kAllLabelsKey; }

 private:
  void seed();
  std::string base_id_;
  std::optional<api::RecipeBaseOut> base_;
  std::optional<api::RecipeBaseUsage> usage_;
  std::string name_ar_;
  std::string pristine_;
};

}  // namespace palvo::app::menu
