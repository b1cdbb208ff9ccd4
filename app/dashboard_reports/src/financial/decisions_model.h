#pragma once
// The decisions tab: what users decided on margin signals (fixed, dismissed,
// snoozed), when, and how the item's units per day and margin moved in the
// weeks after, next to the weeks before.

#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

namespace palvo::app::reports {

class DecisionsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool hasList READ hasList NOTIFY listChanged)

 public:
  explicit DecisionsModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  bool hasList() const { return loaded_; }
  std::string key() const { return branch().empty() ? org() : org() + "\n" + branch(); }
  Q_INVOKABLE void retry();

 signals:
  void listChanged();

 protected:
  void reload() override;

 private:
  void show();
  RecordListModel rows_;
  std::optional<std::vector<api::DecisionOut>> decisions_;
  // Who is who, once the users are read (none while they load or when they failed).
  std::vector<api::UserPublic> users_;
  bool loaded_ = false;
};

}  // namespace palvo::app::reports
