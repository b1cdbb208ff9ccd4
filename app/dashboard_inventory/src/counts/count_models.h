#pragma once
// Stock counts: the branch's stocktakes with the start of a new one, the count
// editor of an open stocktake, and the variance report of a finished one.
//
// The count editor keeps every count as typed and saves by itself, 1200 ms
// after the last change and when it goes away. A save sends only the rows
// changed since the last save that succeeded, so two people counting one
// stocktake do not write over each other's rows; a count that cannot be read
// is shown as invalid and never sent (it never clears a saved count). A save
// that fails when the editor goes away is reported, and its counts are kept
// for the next time the stocktake is opened in this session.

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/clock.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::inventory {

class StocktakesModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString openId READ openId NOTIFY rowsChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY rowsChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY rowsChanged)
  Q_PROPERTY(bool canStart READ canStart NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(bool firstRun READ firstRun NOTIFY rowsChanged)
  Q_PROPERTY(int closedCount READ closedCount NOTIFY rowsChanged)

 public:
  explicit StocktakesModel(QObject* parent = nullptr);
  // The stocktakes that are no longer open: what the workbook holds.
  int closedCount() const;
  // The branch has never finished a count (and none is open): the page invites a first one.
  bool firstRun() const;
  bool exporting() const { return exporting_; }
  // The listed stocktakes as the "Palvo-Stocktakes" workbook.
  Q_INVOKABLE void exportExcel();
  ExcelConfig workbook() const;
  RecordListModel* rows() { return &rows_; }
  QString openId() const { return QString::fromStdString(open_id_); }
  bool hasBranch() const { return !branch().empty(); }
  QVariantList categories() const { return categories_; }
  bool canStart() const { return can("inventory.counts.create"); }
  // A full count, or one category's ingredients.
  Q_INVOKABLE void start(const QString& categoryId = QString());
  // The user is about to start a count: the start dialog's lists are read
  // ahead so it opens with them.
  Q_INVOKABLE void warmStart();
  // The user is about to open a finished count's variance report.
  Q_INVOKABLE void warmReport(const QString& stocktakeId);
  // Reads the list again after a failure.
  Q_INVOKABLE void retry();

 signals:
  void rowsChanged();
  void started(const QString& id);
  void exportingChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::string list_key() const;
  bool exporting_ = false;
  bool loaded_ = false;
  RecordListModel rows_;
  std::vector<api::Stocktake> list_;
  std::string open_id_;
  QVariantList categories_;
};

// Starts a stocktake of the branch: everything, one category, or a picked list
// of ingredients. Changing the scope keeps what was picked for the others.
class StartCountModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY formChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY listsChanged)
  Q_PROPERTY(QVariantList addable READ addable NOTIFY formChanged)
  Q_PROPERTY(QVariantList items READ items NOTIFY formChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY formChanged)

 public:
  explicit StartCountModel(QObject* parent = nullptr);
  // "full", "category" or "items".
  QString scope() const { return QString::fromStdString(scope_); }
  void setScope(const QString& v);
  QString categoryId() const { return QString::fromStdString(category_); }
  void setCategoryId(const QString& v);
  // {value, label}: each category with how many ingredients it holds.
  QVariantList categories() const { return categories_; }
  // {value, label, description}: the catalogue's ingredients not picked yet.
  // Kept, not made on each read: QML reads a list property again for each
  // element it touches.
  QVariantList addable() const { return addable_; }
  // {id, name}: the picked ingredients in the order picked.
  QVariantList items() const { return items_list_; }
  bool ready() const;
  Q_INVOKABLE void addItem(const QString& id);
  Q_INVOKABLE void removeItem(const QString& id);
  Q_INVOKABLE void reset();
  Q_INVOKABLE void start();
  // The request `start` sends.
  api::CreateStocktakeRequest request() const;

 signals:
  void formChanged();
  void listsChanged();
  void started();

 protected:
  void reload() override;

 private:
  // The two lists above from the catalogue and the picks.
  void refresh_picks();
  std::string scope_ = "full", category_;
  std::vector<std::string> items_;
  QVariantList categories_, addable_, items_list_;
  std::vector<api::OrgIngredient> catalog_;
};

class CountEditorModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString stocktakeId READ stocktakeId WRITE setStocktakeId NOTIFY stocktakeChanged)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY viewChanged)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY viewChanged)
  Q_PROPERTY(int countedCount READ countedCount NOTIFY countsChanged)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
  Q_PROPERTY(int invalidCount READ invalidCount NOTIFY countsChanged)
  Q_PROPERTY(double netValue READ netValue NOTIFY countsChanged)
  Q_PROPERTY(QStringList missingReasons READ missingReasons NOTIFY countsChanged)
  Q_PROPERTY(QString startedTime READ startedTime NOTIFY countsChanged)
  Q_PROPERTY(int newCount READ newCount NOTIFY countsChanged)
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY viewChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY countsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(bool pending READ pending NOTIFY countsChanged)
  Q_PROPERTY(bool finalizing READ finalizing NOTIFY savingChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantList reasonOptions READ reasonOptions NOTIFY languageChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY countsChanged)
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY countsChanged)
  Q_PROPERTY(QVariantList addable READ addable NOTIFY addableChanged)

 public:
  static constexpr int64_t kSaveDelayMs = 1200;
  static constexpr int64_t kRefreshMs = 30000;

  explicit CountEditorModel(QObject* parent = nullptr);
  ~CountEditorModel() override;

  QString stocktakeId() const { return QString::fromStdString(id_); }
  void setStocktakeId(const QString& id);
  // When the count began, as a time of day; empty until the stocktake is read.
  QString startedTime() const { return QString::fromStdString(started_); }
  // Rows of ingredients that reached the branch since its last count.
  int newCount() const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.is_new; }));
  }
  RecordListModel* rows() { return &rows_; }
  QString search() const { return QString::fromStdString(search_); }
  // The one category shown, "" for all.
  QString category() const { return QString::fromStdString(category_); }
  void setCategory(const QString& v);
  // The rows' categories in first-seen order, as {value, label}.
  QVariantList categories() const;
  void setSearch(const QString& text);
  // "all", "uncounted", "counted", "flagged" or "invalid".
  QString filter() const { return QString::fromStdString(filter_); }
  void setFilter(const QString& value);
  int countedCount() const;
  int totalCount() const { return static_cast<int>(lines_.size()); }
  int invalidCount() const;
  double netValue() const;
  QStringList missingReasons() const;
  bool saving() const { return in_flight_; }
  bool pending() const { return !changed_.empty(); }
  bool finalizing() const { return finalizing_; }
  bool canEdit() const { return can("inventory.counts.edit"); }
  QVariantList reasonOptions() const;
  // The stocktake has been read once: its rows can be shown and counted.
  bool loaded() const { return hydrated_; }
  // A count of one category or of chosen items: an ingredient found on the
  // shelf although the count does not list it can be added.
  bool canAdd() const { return hydrated_ && scope_kind_ != "full"; }
  // {value, label, description}: the catalogue's ingredients that are not rows
  // yet. Kept, not made on each read: QML reads a list property again for each
  // element it touches, and a catalogue has thousands.
  QVariantList addable() const { return addable_; }
  // Adds a catalogue ingredient as a row of its own; it reaches the service
  // with the first save after it has a count.
  Q_INVOKABLE void addItem(const QString& ingredientId);

  Q_INVOKABLE void setCount(const QString& ingredientId, const QString& text);
  Q_INVOKABLE void setReason(const QString& ingredientId, const QString& code);
  // Saves what changed now (the timer's job, also called by tests and the finalize step).
  Q_INVOKABLE void flush();
  Q_INVOKABLE void finalize();
  // After the user confirmed.
  Q_INVOKABLE void cancelCount();
  Q_INVOKABLE void retry();

  // The ids a save would send now, in row order (for tests and the bench).
  std::vector<std::string> pending_ids() const;

 signals:
  void stocktakeChanged();
  void viewChanged();
  void countsChanged();
  void savingChanged();
  void finalized(const QString& id);
  void cancelled(const QString& id);
  void addableChanged();

 protected:
  void reload() override;

 private:
  std::string started_;
  struct Line {
    std::string id, name, unit, category_id, category;
    double book = 0, opening = 0;
    std::optional<double> unit_cost;
    bool is_new = false;
  };
  struct Saved {
    double qty = 0;
    std::string reason;
  };
  struct Entry {
    std::string id;
    std::optional<double> qty;  // none: a clear
    std::string reason;
    std::string text;  // the text it was built from
  };
  void take(const api::StocktakeFull& s);
  void changed(const std::string& id);
  void schedule_save();
  std::vector<Entry> payload() const;
  static api::UpsertItemsRequest request_of(const std::vector<Entry>& entries);
  void rebuild();
  void leave();
  void remember();
  // The rows' categories as (id, name) in first-seen order; a later name of an id wins.
  std::vector<std::pair<std::string, std::string>> category_list() const;
  QVariantMap row_of(const Line& l) const;
  // The add-item candidates again, after the rows or the catalogue changed.
  void refresh_addable();
  bool flagged(const Line& l, double counted) const;

  std::string id_;
  std::vector<Line> lines_;
  std::vector<Line> found_;  // rows added during the count, in the order added
  std::vector<api::OrgIngredient> catalog_;
  QVariantList addable_;
  std::string scope_kind_ = "full";
  // Search, category and filter per stocktake, kept in the page memory.
  std::unique_ptr<RememberedState> remembered_;
  std::string remembered_for_;
  std::map<std::string, std::string> texts_, reasons_;
  std::map<std::string, Saved> saved_;
  std::set<std::string> changed_;
  double threshold_ = 5;
  std::string search_, filter_ = "all", category_;
  bool hydrated_ = false, touched_ = false, in_flight_ = false, again_ = false, finalizing_ = false;
  bool finalize_after_ = false;
  TimerHandle save_timer_, refresh_timer_;
  std::shared_ptr<api::DashboardApi> api_;
  RecordListModel rows_;
};

class VarianceModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString stocktakeId READ stocktakeId WRITE setStocktakeId NOTIFY reportChanged)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(double shrinkage READ shrinkage NOTIFY reportChanged)
  Q_PROPERTY(double overage READ overage NOTIFY reportChanged)
  Q_PROPERTY(double net READ net NOTIFY reportChanged)
  Q_PROPERTY(int unknownCosts READ unknownCosts NOTIFY reportChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY reportChanged)

 public:
  explicit VarianceModel(QObject* parent = nullptr);
  QString stocktakeId() const { return QString::fromStdString(id_); }
  void setStocktakeId(const QString& id);
  RecordListModel* rows() { return &rows_; }
  double shrinkage() const { return report_ ? static_cast<double>(report_->total_shrinkage_value) : 0; }
  double overage() const { return report_ ? static_cast<double>(report_->total_overage_value) : 0; }
  double net() const { return report_ ? static_cast<double>(report_->net_variance_value) : 0; }
  int unknownCosts() const { return report_ ? static_cast<int>(report_->unknown_cost_count) : 0; }
  bool loaded() const { return report_.has_value(); }
  // Reads the report again after a failed first read.
  Q_INVOKABLE void retry();

 signals:
  void reportChanged();

 protected:
  void reload() override;

 private:
  std::string id_;
  std::optional<api::VarianceReport> report_;
  RecordListModel rows_;
};

}  // namespace palvo::app::inventory
