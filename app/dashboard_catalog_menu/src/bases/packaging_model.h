#pragma once
// Packaging rules: which packaging ingredients go with which item sizes (one
// item, one category, one size label, or any). The page lists the rules with
// a one-line summary, deletes one, and asks the service to apply them all and
// says what changed; the rule editor creates or changes one.

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog_menu/grid_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

// The organisation's rules and the items a rule may match, keyed by organisation id.
extern FutureProvider<std::vector<api::PackagingRuleOut>> packagingRulesProvider;
extern FutureProvider<api::PaginatedMenuItems> packagingItemOptionsProvider;

// "<match> → <lines>" (the arrow points left in a right-to-left language);
// each condition and line in its own direction span; `match_all` when the
// rule has no condition.
std::string packaging_rule_line(const std::string& match_all, bool rtl, const api::PackagingRuleOut& rule,
                                const std::optional<std::string>& item_label,
                                const std::optional<std::string>& category_label);

class PackagingPageModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{id, name, inactive, subtitle}] in the service's order.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // "loading", "failed", "empty" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY rowsChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY rowsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canApply READ canApply NOTIFY permissionsChanged)
  Q_PROPERTY(bool applying READ applying NOTIFY appliedChanged)
  // The last apply's counts ("" until one succeeded).
  Q_PROPERTY(QString appliedText READ appliedText NOTIFY appliedChanged)

 public:
  explicit PackagingPageModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  QVariantList rows() const { return rows_; }
  QString state() const;
  QString loadError() const { return load_error_; }
  bool canEdit() const { return can(caps::kItemsEdit); }
  bool canApply() const { return can("menu.packaging_rules.apply"); }
  bool applying() const { return applying_; }
  QString appliedText() const;
  Q_INVOKABLE QString nameOf(const QString& id) const;
  Q_INVOKABLE void apply();
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();

 signals:
  void rowsChanged();
  void appliedChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::optional<std::vector<api::PackagingRuleOut>> rules_;
  std::vector<api::MenuItemWithCosts> items_;
  std::vector<api::Category> categories_;
  bool failed_ = false;
  bool applying_ = false;
  std::optional<api::ApplyPackagingRulesResult> applied_;
  QString load_error_;
  QVariantList rows_;
};

class RuleEditorModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY draftChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY draftChanged)
  // "" for any.
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY draftChanged)
  Q_PROPERTY(QString sizeLabel READ sizeLabel WRITE setSizeLabel NOTIFY draftChanged)
  Q_PROPERTY(QString item READ item WRITE setItem NOTIFY draftChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList itemOptions READ itemOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantMap grid READ grid NOTIFY draftChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY draftChanged)

 public:
  explicit RuleEditorModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  bool editing() const { return rule_.has_value(); }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameError() const;
  QString category() const { return QString::fromStdString(category_); }
  void setCategory(const QString& v);
  QString sizeLabel() const { return QString::fromStdString(size_label_); }
  void setSizeLabel(const QString& v);
  QString item() const { return QString::fromStdString(item_); }
  void setItem(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QVariantList categoryOptions() const { return category_options_; }
  QVariantList itemOptions() const { return item_options_; }
  QVariantMap grid() const;
  bool saving() const { return saving_; }

  // Starts again on the rule `id` ("" for a new rule).
  Q_INVOKABLE void start(const QString& id);
  Q_INVOKABLE void gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(const QString& ingredientId);
  Q_INVOKABLE void save();

  const GridBlocks& blocks() const { return blocks_; }

 signals:
  void draftChanged();
  void readsChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void seed();
  void edit();
  QString unit_text(const std::string& unit) const;
  std::string rule_id_;
  std::optional<api::PackagingRuleOut> rule_;
  std::string name_, category_, size_label_, item_;
  bool active_ = true;
  GridBlocks blocks_;
  bool edited_ = false, tried_ = false, saving_ = false;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  QVariantList ingredient_options_, category_options_, item_options_;
};

}  // namespace palvo::app::menu
