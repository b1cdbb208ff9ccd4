#pragma once
// The price matrix page of the branch in scope: every size of every menu item
// and every add-on against the default column and the four sales channels.
// Edits stay drafts per cell until saved together (every request at once)
// or discarded; a cell whose write failed keeps its typed value and shows
// the failure. Prices are read exactly from the typed digits.

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog_menu/pricing_model.h"
#include "palvo/app/listmem/list_memory.h"

#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

class PricingPageModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "items" or "addons".
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY queryChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY queryChanged)
  // Zero-based.
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY queryChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY rowsChanged)
  Q_PROPERTY(bool needsBranch READ needsBranch NOTIFY scopeChanged)
  // Column headings: the catalogue column, then the five price columns.
  Q_PROPERTY(QStringList columns READ columns NOTIFY languageChanged)
  // The five price columns' headings.
  Q_PROPERTY(QStringList channelColumns READ channelColumns NOTIFY languageChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged)
  Q_PROPERTY(int dirtyCount READ dirtyCount NOTIFY draftsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY draftsChanged)
  // The branch whose prices are shown, by name (empty until the branch list is read).
  Q_PROPERTY(QString branchName READ branchName NOTIFY rowsChanged)

 public:
  explicit PricingPageModel(QObject* parent = nullptr);

  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& t);
  QString search() const { return QString::fromStdString(tab_ == "addons" ? addons_search_ : items_search_); }
  void setSearch(const QString& s);
  int page() const { return tab_ == "addons" ? addons_page_ : items_page_; }
  void setPage(int p);
  int pageCount() const { return page_count_; }
  bool needsBranch() const { return !org().empty() && branch().empty(); }
  QStringList columns() const;
  QStringList channelColumns() const { return columns().mid(1); }
  QVariantList rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // One row, for views laid out by count (an empty map past the end).
  Q_INVOKABLE QVariantMap rowAt(int index) const {
    return index >= 0 && index < rows_.size() ? rows_.at(index).toMap() : QVariantMap();
  }
  int dirtyCount() const { return static_cast<int>(drafts_.size()); }
  bool saving() const { return saving_; }
  QString branchName() const { return QString::fromStdString(branch_name_); }

  Q_INVOKABLE void toggle(const QString& itemId);
  Q_INVOKABLE void setPrice(const QString& key, const QString& text);
  Q_INVOKABLE void setAvailable(const QString& key, bool available);
  Q_INVOKABLE void clear(const QString& key);
  Q_INVOKABLE void save();
  Q_INVOKABLE void discard();
  // Reads the shown tab again after its read failed.
  Q_INVOKABLE void retry();
  // Pointer or focus resting on the pager's previous or next button.
  Q_INVOKABLE void warmPage(int index);
  // Pointer or focus resting on a closed item's head: its sizes open at once.
  Q_INVOKABLE void warmStudio(const QString& itemId);

 signals:
  void queryChanged();
  void rowsChanged();
  void draftsChanged();
  // A save was refused at this cell (its price is no price): the view takes
  // the keyboard there, so the person sees which one.
  void cellRefused(const QString& key);

 protected:
  void reload() override;
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;

 private:
  // Why a typed price is no price, in the user's language; "" when it is one.
  QString price_words(const std::string& text) const;
  // Routes a change of tab, page or search through the session's memory.
  void change(const std::function<void()>& apply);
  CatalogQuery items_query(int page) const;
  AddonCatalogKey addons_key(int page) const;
  std::unique_ptr<RememberedState> remembered_;
  std::string branch_name_;
  // Items whose studio record failed to read (shown inside the item).
  std::set<std::string> studio_failed_;
  struct Located {
    PricingTarget target;
    PricingColumn column;
  };
  std::optional<Located> locate(const std::string& key) const;
  void store(const std::string& key, const Located& at, CellDraft draft);
  void rebuild();
  // `what`: the row the cell prices as a reader hears it ("Latte, Large"),
  // to which its column is added.
  QVariantMap cell_view(const PricingTarget& t, const PricingColumn& c, const std::string& what) const;
  std::string addon_name(const api::AddonItem& a) const;

  std::string tab_ = "items";
  std::string items_search_, addons_search_;
  int items_page_ = 0, addons_page_ = 0;
  int page_count_ = 0;

  std::optional<api::PaginatedMenuItems> items_;
  std::optional<api::PaginatedAddonItems> addon_page_;
  std::map<std::string, api::StudioAggregate> studios_;
  std::set<std::string> open_;
  // Targets of every item whose sizes were shown, in first-shown order (the save walks them).
  std::vector<std::string> item_order_;
  std::map<std::string, std::pair<std::string, std::vector<PricingTarget>>> item_targets_;
  std::vector<std::string> addon_order_;
  std::map<std::string, api::AddonItem> addons_;
  AddonOverrides branch_addon_;
  ChannelAddonOverrides channel_addon_;
  std::map<std::string, PricingTarget> targets_;

  std::map<std::string, CellDraft> drafts_;
  std::set<std::string> cleared_;
  std::map<std::string, QString> failed_;
  bool saving_ = false;
  QVariantList rows_;
};

}  // namespace palvo::app::menu
