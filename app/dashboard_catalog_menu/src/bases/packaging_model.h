#pragma once
// Packaging rules: which packaging ingredients go with which item sizes (one
// item, one category, one size label, or any). The page lists the rules with
// a one-line summary, deletes one, and asks the service to apply them all and
// says what changed; the rule editor creates or changes one.

#include "bases/modeling_models.h"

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

class PackagingPageModel : public ModelingPageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool canApply READ canApply NOTIFY permissionsChanged)
  Q_PROPERTY(bool applying READ applying NOTIFY appliedChanged)
  // The last apply's counts ("" until one succeeded).
  Q_PROPERTY(QString appliedText READ appliedText NOTIFY appliedChanged)

 public:
  explicit PackagingPageModel(QObject* parent = nullptr) : ModelingPageModel(parent) {}
  bool canApply() const { return can("menu.packaging_rules.apply"); }
  bool applying() const { return applying_; }
  QString appliedText() const;
  Q_INVOKABLE void apply();
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();

 signals:
  void appliedChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::optional<std::vector<api::PackagingRuleOut>> rules_;
  std::vector<api::MenuItemWithCosts> items_;
  std::vector<api::Category> categories_;
  bool applying_ = false;
  std::optional<api::ApplyPackagingRulesResult> applied_;
};

class RuleEditorModel : public ModelingEditorModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY draftChanged)
  // "" for any.
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY draftChanged)
  Q_PROPERTY(QString sizeLabel READ sizeLabel WRITE setSizeLabel NOTIFY draftChanged)
  Q_PROPERTY(QString item READ item WRITE setItem NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList itemOptions READ itemOptions NOTIFY readsChanged)

 public:
  explicit RuleEditorModel(QObject* parent = nullptr) : ModelingEditorModel(parent) {}
  bool editing() const { return rule_.has_value(); }
  QString category() const { return QString::fromStdString(category_); }
  void setCategory(const QString& v);
  QString sizeLabel() const { return QString::fromStdString(size_label_); }
  void setSizeLabel(const QString& v);
  QString item() const { return QString::fromStdString(item_); }
  void setItem(const QString& v);
  QVariantList categoryOptions() const { return category_options_; }
  QVariantList itemOptions() const { return item_options_; }

  // Starts again on the rule `id` ("" for a new rule).
  Q_INVOKABLE void start(const QString& id);
  Q_INVOKABLE void save();

 signals:
  void readsChanged();

 protected:
  void reload() override;

 private:
  void seed();
  std::string rule_id_;
  std::optional<api::PackagingRuleOut> rule_;
  std::string category_, size_label_, item_;
  QVariantList category_options_, item_options_;
};

}  // namespace palvo::app::menu
