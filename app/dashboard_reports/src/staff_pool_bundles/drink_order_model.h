#pragma once
// The order a staff drink was rung up in, read only: its details, its lines
// with the staff-drink breakdown of each staff line (what the drink is
// normally worth, what the pool covered, what the member paid), and its
// totals with the cost of goods and the gross profit. Opened from the staff
// drinks table when the sales area has not installed its own order sheet.

#include "palvo/api/orders_api.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

#include <optional>
#include <string>

namespace palvo::app::reports {

// Keyed by the order id.
extern FutureProvider<api::OrderFull> staffDrinkOrderProvider;

// What a staff line is worth: charged to the member, covered by the pool,
// and the normal price (charged + comp); none for a line that is no staff drink.
struct StaffDrinkLine {
  int64_t charged = 0, comp = 0, normal = 0;
};
std::optional<StaffDrinkLine> staff_drink_line(const api::OrderItemFull& line);

class StaffDrinkOrderModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY orderChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY orderChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY orderChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY orderChanged)
  Q_PROPERTY(QString title READ title NOTIFY orderChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY orderChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY orderChanged)
  // The raw status, for the kit's status tone.
  Q_PROPERTY(QString status READ status NOTIFY orderChanged)
  // The void card: shown when the voided order has a reason.
  Q_PROPERTY(QString voidReason READ voidReason NOTIFY orderChanged)
  // [{label, value}] and the payment badges [text].
  Q_PROPERTY(QVariantList details READ details NOTIFY orderChanged)
  Q_PROPERTY(QVariantList payments READ payments NOTIFY orderChanged)
  // [{name, size, staff, quantity, addons: [{name, money}], notes, total, cost, box, normal, comp, charged}]
  Q_PROPERTY(QVariantList lines READ lines NOTIFY orderChanged)
  // [{label, value, strong, struck, divider}]
  Q_PROPERTY(QVariantList totals READ totals NOTIFY orderChanged)
  Q_PROPERTY(QString cogsText READ cogsText NOTIFY orderChanged)
  Q_PROPERTY(QString profitText READ profitText NOTIFY orderChanged)

 public:
  explicit StaffDrinkOrderModel(QObject* parent = nullptr);
  QString orderId() const { return QString::fromStdString(order_id_); }
  void setOrderId(const QString& id);
  QString state() const { return state_; }
  QString failure() const { return failure_; }
  bool retrying() const { return retrying_; }
  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  QString statusText() const { return status_text_; }
  QString status() const { return order_status_; }
  QString voidReason() const { return void_reason_; }
  QVariantList details() const { return details_; }
  QVariantList payments() const { return payments_; }
  QVariantList lines() const { return lines_; }
  QVariantList totals() const { return totals_; }
  QString cogsText() const { return cogs_text_; }
  QString profitText() const { return profit_text_; }

  Q_INVOKABLE void retry();

 signals:
  void orderChanged();

 protected:
  void reload() override;

 private:
  void show(const api::OrderFull& order);
  void clear();
  std::string order_id_;
  QString state_ = "loading", failure_;
  bool retrying_ = false;
  QString title_, subtitle_, status_text_, order_status_, void_reason_, cogs_text_, profit_text_;
  QVariantList details_, payments_, lines_, totals_;
};

}  // namespace palvo::app::reports
