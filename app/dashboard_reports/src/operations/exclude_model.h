#pragma once
// The menu items an organisation leaves out of the operations overview's
// items-sold count: the popover's list of the organisation's menu items with a
// search, each row toggling its item, and a clear. The list is kept per
// organisation in the preferences; the service leaves those items out of the
// count, and each row reads ahead the report as it will be after its tap.

#include "operations/ops_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

#include <string>
#include <vector>

namespace palvo::app::reports {

struct OpsExcludeChoice {
  std::string id, name;
};
// The organisation's menu items as (id, shown name) in the service's order,
// the Arabic name when the language is "ar" and one is given, kept when the
// trimmed, lower-cased search is empty or found in the lower-cased name.
std::vector<OpsExcludeChoice> ops_exclude_choices(const std::vector<api::MenuItem>& items, const std::string& language,
                                                  const std::string& search);

class OpsExcludeModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  // [{id, name, excluded}] of the items the search keeps.
  Q_PROPERTY(QVariantList items READ items NOTIFY listChanged)
  Q_PROPERTY(int excludedCount READ excludedCount NOTIFY listChanged)
  // The menu items are still being read (nothing to list yet).
  Q_PROPERTY(bool loading READ loading NOTIFY listChanged)

 public:
  explicit OpsExcludeModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QString search() const { return QString::fromStdString(search_); }
  void setSearch(const QString& search);
  QVariantList items() const;
  int excludedCount() const { return static_cast<int>(excluded_.size()); }
  bool loading() const { return loading_; }
  const std::vector<std::string>& excluded() const { return excluded_; }

  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void clear();
  // Intent on a row or on the clear: the report as it will be after the press.
  Q_INVOKABLE void warmToggle(const QString& id);
  Q_INVOKABLE void warmClear();

 signals:
  void listChanged();

 protected:
  void reload() override;

 private:
  void warm_sales(const std::vector<std::string>& ids);
  std::string search_;
  std::vector<api::MenuItem> menu_;
  std::vector<std::string> excluded_;
  bool loading_ = false;
};

}  // namespace palvo::app::reports
