#pragma once
// The tellers, waiters and branches tabs of the operations report: one ranking
// each over the scope's period, as horizontal bars of the ten largest revenues
// and a table of every row in the service's order. The tellers and waiters are
// those of the scope's branch (or of every branch); the branches tab compares
// every branch of the organisation whatever branch is in scope.

#include "operations/ops_data.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>

namespace palvo::app::reports {

class OpsStaffModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "tellers", "waiters" or "branches".
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  // The chart: {label, value, share of the axis top, tip} for the ten largest revenues.
  Q_PROPERTY(QVariantList bars READ bars NOTIFY listChanged)
  // The five value-axis texts, from 0 to the top.
  Q_PROPERTY(QStringList ticks READ ticks NOTIFY listChanged)
  Q_PROPERTY(bool hasList READ hasList NOTIFY listChanged)
  // Under the waiters table: how many of the sold orders a waiter could be credited with.
  Q_PROPERTY(QString coverage READ coverage NOTIFY listChanged)

 public:
  explicit OpsStaffModel(QObject* parent = nullptr);
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& kind);
  RecordListModel* rows() { return &rows_; }
  QVariantList bars() const { return bars_; }
  QStringList ticks() const { return ticks_; }
  bool hasList() const { return loaded_; }
  QString coverage() const { return coverage_; }
  // The key of the tab's read; empty when there is nothing to read (no organisation).
  std::string key() const;

  Q_INVOKABLE void retry();

 signals:
  void kindChanged();
  void listChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void show(std::vector<QVariantMap> rows, const std::vector<OpsBar>& bars, QString coverage = {});
  void clear();

  std::string kind_ = "tellers";
  RecordListModel rows_;
  QVariantList bars_;
  QStringList ticks_;
  QString coverage_;
  bool loaded_ = false;
};

}  // namespace palvo::app::reports
