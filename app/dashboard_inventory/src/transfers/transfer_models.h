#pragma once
// Stock transfers between a branch and the organisation's other locations: the
// list by status and direction with the steps the branch may take on each
// (accept or decline a request, dispatch a draft, receive what arrived, cancel),
// the receiving differences, the dialog that starts a transfer and the dialog
// that receives one line by line.

#include "shared/stock_rules.h"

#include "palvo/api/inventory_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::inventory {

// One received line judged against what was sent, in whole thousandths.
struct ReceiveLineCheck {
  std::optional<std::string> status;  // "exact", "short", "over"
  std::optional<std::string> error;   // "negative", "over_needs_note"
  double difference = 0;              // received − sent
};
ReceiveLineCheck check_receive_line(double sent, double received, std::string_view note);

// The steps the branch in scope may take on a transfer, by its side and status.
struct TransferSteps {
  bool accept = false, decline = false, dispatch = false, receive = false, cancel = false;
};
TransferSteps transfer_steps(const api::StockTransfer& t, const std::string& branch, bool may_create, bool may_edit,
                             bool may_delete);

// The value gained (above 0) or lost in transit, in piastres: over the lines
// received with a unit cost, (received − sent) × unit cost.
double transit_value(const api::StockTransfer& t);

// "Oat Milk 2 l, Croissant 10 pcs +1": the first two lines and how many more.
std::string line_summary(const api::StockTransfer& t, const DashFormat& f);

class TransfersModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* differences READ differences CONSTANT)
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY filterChanged)
  Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY filterChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(int revision READ revision NOTIFY listChanged)

 public:
  explicit TransfersModel(QObject* parent = nullptr);
  // Rises whenever the listed transfers or a step's answer change what a drawer shows.
  int revision() const { return revision_; }
  // One transfer as its drawer shows it: reference, status, route, lines,
  // transit value, note, who took each step, and the steps offered now. Empty
  // when the transfer is neither listed nor returned by a step.
  Q_INVOKABLE QVariantMap detail(const QString& id) const;
  RecordListModel* rows() { return &rows_; }
  RecordListModel* differences() { return &differences_; }
  // "all", a status, or "differences".
  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& v);
  // "", "incoming" or "outgoing".
  QString direction() const { return QString::fromStdString(direction_); }
  void setDirection(const QString& v);
  bool hasBranch() const { return !branch().empty(); }
  bool canCreate() const { return can("inventory.transfers.create"); }
  // The listed transfer as the receive dialog reads it (id, reference, lines).
  Q_INVOKABLE QVariantMap transfer(const QString& id) const;
  Q_INVOKABLE void accept(const QString& id);
  Q_INVOKABLE void dispatch(const QString& id);
  Q_INVOKABLE void decline(const QString& id, const QString& reason);
  Q_INVOKABLE void cancel(const QString& id, const QString& reason);
  // The user is about to take a drawer's step ("edit" or "accept"): what its
  // dialog needs is read ahead (the catalogue to edit a request, else the
  // source's stock).
  Q_INVOKABLE void warmStep(const QString& id, const QString& step);

 signals:
  void filterChanged();
  void listChanged();

 protected:
  void reload() override;

 private:
  void remember(const api::StockTransfer& t);
  const api::StockTransfer* find(const std::string& id) const;
  std::vector<api::StockTransfer> list_;
  std::map<std::string, api::StockTransfer> returned_;  // by id: the latest answer of a step
  int revision_ = 0;
  RecordListModel rows_;
  RecordListModel differences_;
  std::string tab_ = "all";
  std::string direction_;
};

class TransferDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList locations READ locations NOTIFY listsChanged)
  Q_PROPERTY(QVariantList ingredients READ ingredients NOTIFY listsChanged)
  Q_PROPERTY(bool request READ request WRITE setRequest NOTIFY formChanged)
  Q_PROPERTY(QString otherId READ otherId WRITE setOtherId NOTIFY formChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(QString mode READ mode NOTIFY formChanged)
  Q_PROPERTY(bool anyOver READ anyOver NOTIFY formChanged)
  Q_PROPERTY(bool mayActHere READ mayActHere NOTIFY permissionsChanged)
  Q_PROPERTY(QString stockError READ stockError NOTIFY formChanged)

 public:
  explicit TransferDialogModel(QObject* parent = nullptr);
  // A send: some line asks for more than the branch has on hand.
  bool anyOver() const;
  // Whether the user may start a transfer at the branch in scope.
  bool mayActHere() const { return can("inventory.transfers.create"); }
  // The branch's stock could not be read (nothing to check the lines against).
  QString stockError() const { return stock_error_; }
  Q_INVOKABLE void retryStock();
  // "create"; "edit" (a draft or a request, its lines and note); "accept" (a
  // request, at its source, with the lines it will send).
  QString mode() const { return QString::fromStdString(mode_); }
  // An existing transfer (as TransfersModel::transfer gives it) in edit or accept mode.
  Q_INVOKABLE void openTransfer(const QVariantMap& transfer, const QString& mode);
  // The organisation's other locations.
  QVariantList locations() const { return locations_; }
  QVariantList ingredients() const { return ingredients_; }
  // false: the branch sends to `otherId`; true: the branch asks `otherId` for stock.
  bool request() const { return request_; }
  void setRequest(bool v);
  QString otherId() const { return QString::fromStdString(other_); }
  void setOtherId(const QString& v);
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  QVariantList lines() const;
  bool canSave() const;
  Q_INVOKABLE void addLine();
  Q_INVOKABLE void removeLine(int index);
  // field: "ingredient" or "quantity" (in the ingredient's unit).
  Q_INVOKABLE void setLine(int index, const QString& field, const QString& value);
  Q_INVOKABLE void save();
  Q_INVOKABLE void reset();
  // A send to `otherId` with these lines ({org_ingredient_id, quantity}), as a
  // warehouse's replenishment proposes it.
  Q_INVOKABLE void fill(const QString& otherId, const QVariantList& lines);

 signals:
  void listsChanged();
  void formChanged();
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  struct Line {
    std::string ingredient, quantity;
  };
  // Whether a line asks for more than the branch has (a send only; a quantity
  // that cannot be read, or an ingredient the branch has no row of, is not over).
  bool over(const std::string& ingredient, const std::string& quantity) const;
  std::vector<api::OrgIngredient> catalog_;
  // The branch's stock by ingredient: what a send can take from.
  std::map<std::string, api::BranchStockRow> stock_;
  std::string branch_name_;
  QString stock_error_;
  QVariantList locations_, ingredients_;
  std::string mode_ = "create", id_;
  bool request_ = false;
  std::string other_, note_;
  std::vector<Line> lines_{Line{}};
};

// A warehouse restocking one of its branches: the service's suggestions for the
// chosen branch (its stock against its par levels, what is on its way, what
// the warehouse can spare), ticked and adjusted into the lines of a transfer.
// It writes nothing: the lines go to the transfer dialog.
class ReplenishModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isWarehouse READ isWarehouse NOTIFY listsChanged)
  Q_PROPERTY(QString warehouseName READ warehouseName NOTIFY listsChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY listsChanged)
  Q_PROPERTY(QString destinationId READ destinationId WRITE setDestinationId NOTIFY formChanged)
  Q_PROPERTY(QString state READ state NOTIFY formChanged)
  Q_PROPERTY(QString error READ error NOTIFY formChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY formChanged)
  Q_PROPERTY(int lineCount READ lineCount NOTIFY formChanged)

 public:
  explicit ReplenishModel(QObject* parent = nullptr);
  // Whether the branch in scope is one of the organisation's warehouses.
  bool isWarehouse() const { return warehouse_; }
  QString warehouseName() const { return QString::fromStdString(warehouse_name_); }
  // The organisation's branches (not warehouses): {value, label}.
  QVariantList branches() const { return branches_; }
  QString destinationId() const { return QString::fromStdString(dest_); }
  void setDestinationId(const QString& v);
  // "" without a branch chosen, "loading", "error", "empty" or "ready".
  QString state() const { return QString::fromStdString(state_); }
  QString error() const { return error_; }
  QVariantList rows() const;
  int lineCount() const { return static_cast<int>(chosen().size()); }
  Q_INVOKABLE void setTicked(const QString& ingredientId, bool ticked);
  Q_INVOKABLE void setQuantity(const QString& ingredientId, const QString& text);
  Q_INVOKABLE void retry();
  // The user points at a destination: its suggestions are read ahead.
  Q_INVOKABLE void warmDestination(const QString& branchId);
  // The user is about to review the transfer: the warehouse's stock is read ahead.
  Q_INVOKABLE void warmReview();
  // The ticked rows with a quantity above 0, in the service's order: {org_ingredient_id, quantity}.
  Q_INVOKABLE QVariantList lines() const;

 signals:
  void listsChanged();
  void formChanged();

 protected:
  void reload() override;

 private:
  struct Chosen {
    std::string ingredient;
    double quantity = 0;
  };
  std::vector<Chosen> chosen() const;
  void take(const std::vector<api::ReplenishmentRow>& list);
  void follow_rows();
  bool rows_followed_ = false;
  bool warehouse_ = false;
  std::string warehouse_name_;
  QVariantList branches_;
  std::string dest_, state_;
  QString error_;
  std::vector<api::ReplenishmentRow> rows_;
  std::map<std::string, std::string> qty_;
  std::map<std::string, bool> picked_;
  std::string seeded_for_, seeded_sig_;
  bool edited_ = false;
};

class ReceiveTransferModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap transfer READ transfer WRITE setTransfer NOTIFY formChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY formChanged)
  Q_PROPERTY(bool canReceive READ canReceive NOTIFY formChanged)

 public:
  explicit ReceiveTransferModel(QObject* parent = nullptr);
  QVariantMap transfer() const { return transfer_; }
  // Every quantity starts as the one sent, so an exact delivery is one press.
  void setTransfer(const QVariantMap& t);
  QVariantList lines() const;
  bool canReceive() const;
  Q_INVOKABLE void setQuantity(const QString& lineId, const QString& text);
  Q_INVOKABLE void setNote(const QString& lineId, const QString& text);
  Q_INVOKABLE void receive();

 signals:
  void formChanged();
  void received();

 private:
  struct Line {
    std::string id, name, unit;
    double sent = 0;
  };
  struct Judged {
    std::optional<double> got;
    ReceiveLineCheck check;
    bool ok = false;
  };
  Judged judge(const Line& l) const;
  QVariantMap transfer_;
  std::string id_;
  std::vector<Line> lines_;
  std::map<std::string, std::string> qty_, notes_;
};

}  // namespace palvo::app::inventory
