#pragma once
// The guest and the bill behind a sitting of a table's sheet, read only: the
// customer with counts, contact details and recent orders, and one of those
// orders with its lines, totals, payment and teller. Opened from the tables
// tab when the application has installed no customer sheet of its own.

#include "palvo/api/customers_api.h"
#include "palvo/api/orders_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

#include <string>

namespace palvo::app::reports {

// Keyed by the customer id.
extern FutureProvider<api::CustomerDetail> opsCustomerProvider;

class OpsCustomerSheetModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY customerChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY customerChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY customerChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY customerChanged)
  Q_PROPERTY(QString title READ title NOTIFY customerChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY customerChanged)
  Q_PROPERTY(bool member READ member NOTIFY customerChanged)
  // The service answered for the record this one was merged into.
  Q_PROPERTY(bool resolved READ resolved NOTIFY customerChanged)
  // [{label, value}]: orders, total spent, last visit, customer since.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY customerChanged)
  // [{label, value, mono}]: phone, language, source, marketing.
  Q_PROPERTY(QVariantList details READ details NOTIFY customerChanged)
  Q_PROPERTY(QString notes READ notes NOTIFY customerChanged)
  Q_PROPERTY(QString mergedNote READ mergedNote NOTIFY customerChanged)
  // [{id, order, branch, status, total, date}] in the answer's order.
  Q_PROPERTY(QVariantList orders READ orders NOTIFY customerChanged)
  Q_PROPERTY(palvo::app::RecordListModel* orderRows READ orderRows CONSTANT)

 public:
  explicit OpsCustomerSheetModel(QObject* parent = nullptr);
  QString customerId() const { return QString::fromStdString(id_); }
  void setCustomerId(const QString& id);
  QString state() const { return state_; }
  QString failure() const { return failure_; }
  bool retrying() const { return retrying_; }
  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  bool member() const { return member_; }
  bool resolved() const { return resolved_; }
  QVariantList tiles() const { return tiles_; }
  QVariantList details() const { return details_; }
  QString notes() const { return notes_; }
  QString mergedNote() const { return merged_note_; }
  QVariantList orders() const { return orders_; }
  RecordListModel* orderRows() { return &order_rows_; }

  Q_INVOKABLE void retry();
  // Intent on a recent order: its sheet's read started ahead.
  Q_INVOKABLE void warmOrder(const QString& orderId);

 signals:
  void customerChanged();

 protected:
  void reload() override;

 private:
  void clear();
  void show(const api::CustomerDetail& detail);
  std::string id_;
  QString state_ = "loading", failure_;
  bool retrying_ = false, member_ = false, resolved_ = false;
  QString title_, subtitle_, notes_, merged_note_;
  QVariantList tiles_, details_, orders_;
  RecordListModel order_rows_;
};

class OpsOrderSheetModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY orderChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY orderChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY orderChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY orderChanged)
  Q_PROPERTY(QString title READ title NOTIFY orderChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY orderChanged)
  Q_PROPERTY(QString status READ status NOTIFY orderChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY orderChanged)
  Q_PROPERTY(QString channel READ channel NOTIFY orderChanged)
  // [{quantity, name, addons: [text], total}]
  Q_PROPERTY(QVariantList lines READ lines NOTIFY orderChanged)
  // [{label, value, strong}]: subtotal, discount, tax, total, payment, teller.
  Q_PROPERTY(QVariantList summary READ summary NOTIFY orderChanged)

 public:
  explicit OpsOrderSheetModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QString orderId() const { return QString::fromStdString(id_); }
  void setOrderId(const QString& id);
  QString state() const { return state_; }
  QString failure() const { return failure_; }
  bool retrying() const { return retrying_; }
  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  QString status() const { return order_status_; }
  QString statusText() const { return status_text_; }
  QString channel() const { return channel_; }
  QVariantList lines() const { return lines_; }
  QVariantList summary() const { return summary_; }

  Q_INVOKABLE void retry();

 signals:
  void orderChanged();

 protected:
  void reload() override;

 private:
  void clear();
  void show(const api::OrderFull& order);
  std::string id_;
  QString state_ = "loading", failure_;
  bool retrying_ = false;
  QString title_, subtitle_, order_status_, status_text_, channel_;
  QVariantList lines_, summary_;
};

}  // namespace palvo::app::reports
