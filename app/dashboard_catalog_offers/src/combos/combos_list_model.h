#pragma once
// The combos list: one server page of the organisation's combos (25 a page)
// with a search and two filters (category, active state), remembered per
// organisation; each row's price, slots, margin with its warnings and sale
// status, and the delete of a combo.

#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/scaffold/list_screen_model.h"

#include <QVariantList>

namespace palvo::app::offers {

class CombosListModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{value, label}] with "" for every category first.
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canRead READ canRead NOTIFY permissionsChanged)
  Q_PROPERTY(bool canOpenChannels READ canOpenChannels NOTIFY permissionsChanged)
  Q_PROPERTY(bool filtered READ filtered NOTIFY queryChanged)
  Q_PROPERTY(bool correcting READ correcting NOTIFY pagingChanged)
  // "loading" (the permissions), "error", "open" or "refused".
  Q_PROPERTY(QString gate READ gate NOTIFY gateChanged)
  Q_PROPERTY(QString gateError READ gateError NOTIFY gateChanged)

 public:
  explicit CombosListModel(QObject* parent = nullptr);

  QVariantList categoryOptions() const { return category_options_; }
  bool canEdit() const { return can("menu.combos.edit"); }
  bool canRead() const { return can("menu.items.read"); }
  bool canOpenChannels() const { return can_any({"org.settings.read", "menu.combos.edit"}); }
  bool filtered() const;
  bool correcting() const { return correcting_; }
  QString gate() const { return QString::fromStdString(gate_); }
  QString gateError() const { return gate_error_; }
  // Asks for the permissions again after they failed to load.
  Q_INVOKABLE void retryPermissions();

  // Goes to the editor of a combo ("new" for a new one), remembering the list as its origin.
  Q_INVOKABLE void open(const QString& id);
  // Deletes a combo (the page has asked first).
  Q_INVOKABLE void remove(const QString& id);
  // The display name of a row, for the confirmation.
  Q_INVOKABLE QString shownName(const QString& id) const;
  // Goes to another page of the program.
  Q_INVOKABLE void go(const QString& location);
  // Reads the page again after a failure.
  Q_INVOKABLE void retry();
  // Warms a page (from 0) of the current filters.
  Q_INVOKABLE void warmPage(int page);
  Q_INVOKABLE void warmEditor(const QString& id);
  // key: "category" or "active"; "" is every value.
  Q_INVOKABLE void warmFilter(const QString& key, const QString& value);

  // The request key of the page shown.
  CombosQuery query() const;

 signals:
  void optionsChanged();
  void gateChanged();

 protected:
  void reload() override;
  void attached_once(Container& container) override;

 private:
  void show(const api::PaginatedCombos& answer);
  QVariantList category_options_;
  std::map<std::string, std::string> category_names_;
  std::map<std::string, std::string> shown_names_;
  bool correcting_ = false;
  std::string gate_ = "loading";
  QString gate_error_;
};

}  // namespace palvo::app::offers
