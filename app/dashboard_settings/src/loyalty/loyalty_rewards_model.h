#pragma once
// The loyalty rewards pane: the menu items members can take as rewards and
// what each costs, for the organisation or the branch in scope (a branch
// without a list of its own offers the organisation's). The list is edited as
// rows, each with its cost as typed and its problem, and saved whole.

#include "loyalty_items.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::settings {

class LoyaltyRewardsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // One row per reward: key (the row's identity), name, cost (as typed),
  // unit, label (what the cost input is called), costInvalid, problemText, warning.
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY rewardsChanged)
  // Both the list and the programme have been read (the pane shows nothing else before).
  Q_PROPERTY(bool loaded READ loaded NOTIFY rewardsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY rewardsChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY rewardsChanged)
  // The branch in scope offers the organisation's list.
  Q_PROPERTY(bool inherited READ inherited NOTIFY rewardsChanged)
  // While the programme lets members take any item: the note saying so; empty otherwise.
  Q_PROPERTY(QString anyItemNote READ anyItemNote NOTIFY rewardsChanged)
  Q_PROPERTY(bool visits READ visits NOTIFY rewardsChanged)
  Q_PROPERTY(bool stampPerLine READ stampPerLine NOTIFY rewardsChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY rewardsChanged)
  Q_PROPERTY(bool blocked READ blocked NOTIFY rewardsChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY rewardsChanged)
  Q_PROPERTY(QVariantList pickerOptions READ pickerOptions NOTIFY rewardsChanged)
  Q_PROPERTY(QString picked READ picked NOTIFY rewardsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)

 public:
  explicit LoyaltyRewardsModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_model_; }
  int count() const { return static_cast<int>(rows_.size()); }
  bool loaded() const { return catalogue_.has_value() && settings_.has_value(); }
  bool failed() const;
  QString loadError() const;
  bool inherited() const { return catalogue_ && catalogue_->inherited && !branch().empty(); }
  QString anyItemNote() const;
  bool visits() const { return settings_ && settings_->mode == "visits"; }
  bool stampPerLine() const { return settings_ && settings_->stamp_per_line_item.value_or(false); }
  bool changed() const;
  bool blocked() const;
  // Saving gives an inherited branch a list of its own, so it may save unchanged.
  bool canSave() const { return (changed() || inherited()) && !blocked(); }
  QVariantList pickerOptions() const;
  QString picked() const { return QString::fromStdString(picked_); }
  bool canEdit() const { return can("loyalty.use"); }

  // The row whose identity is `key`.
  Q_INVOKABLE void setCost(int key, const QString& typed);
  Q_INVOKABLE void remove(int key);
  Q_INVOKABLE void pick(const QString& menuItemId);
  // Appends the picked item at the programme's usual cost.
  Q_INVOKABLE void add();
  // Back to the list as last read.
  Q_INVOKABLE void discard();
  // False when nothing was sent (the rows have problems, or a save is under way).
  Q_INVOKABLE bool save();
  Q_INVOKABLE void retry();

  const std::vector<RewardRow>& edited_rows() const { return rows_; }
  std::vector<RewardProblem> problems() const;

 signals:
  void rewardsChanged();

 protected:
  void reload() override;

 private:
  void take(const api::RewardCatalogue& c);
  void seed(const std::vector<api::RewardItem>& items);
  void publish();
  int index_of(int key) const;
  QString unit_label(const std::string& typed) const;

  RecordListModel rows_model_;
  std::vector<RewardRow> rows_;
  // Parallel to rows_: ties each input to its row across removals.
  std::vector<int> keys_;
  int next_key_ = 0;
  std::optional<api::RewardCatalogue> catalogue_;
  std::optional<api::LoyaltySettings> settings_;
  std::optional<std::vector<api::MenuItem>> menu_;
  std::exception_ptr catalogue_error_, settings_error_;
  // Set by a successful save: the next list read replaces the rows.
  bool resync_ = false;
  std::string picked_;
  std::string scope_;
};

}  // namespace palvo::app::settings
