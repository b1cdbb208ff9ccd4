#pragma once
// Stock transfers between a branch and the organisation's other locations: the
// list by status and direction with the steps the branch may take on each
// (accept or decline a request, dispatch a draft, receive what arrived, cancel),
// the receiving differences, the dialog that starts a transfer and the dialog
// that receives one line by line.

#include "shared/stock_rules.h"

#include "palvo/api/inventory_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// The steps a transfer offers the signed-in user. Which side of the transfer
// takes a step and the capability it needs there is the native transfer-step
// rule's; a step is offered when its side's branch is one of `places` (where the
// user can act) and `can_at(capability, branch)` grants it there.
struct TransferSteps {
  bool edit = false, accept = false, decline = false, dispatch = false, receive = false, cancel = false;
};
TransferSteps transfer_actions(const api::StockTransfer& t, const std::set<std::string>& places,
                               const std::function<bool(const std::string& capability, const std::string& branch)>& can_at);

// The value gained (above 0) or lost in transit, in piastres: over the lines
// received with a unit cost, (received − sent) × unit cost.
double transit_value(const api::StockTransfer& t);

// One line: "Oat Milk · 2 L"; more: the ingredients' names, "Oat Milk, Croissant".
std::string line_summary(const api::StockTransfer& t, const DashFormat& f);

// The transfers page's first reads, ahead of opening it: the organisation's
// branches, and the branch's transfers under the key its default tab asks for
// (no direction, no status).
void warm_transfers(Container& container, const std::string& org_id, const std::string& branch_id);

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
  // Follows the tab as well as the list: the differences tab has nothing to export.
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit TransfersModel(QObject* parent = nullptr);
  // The listed transfers can be exported (not the differences).
  bool canExport() const { return tab_ != "differences" && !list_.empty() && !exporting_; }
  bool exporting() const { return exporting_; }
  // Every transfer of the list as filtered (all its pages), a row per line, to a workbook.
  Q_INVOKABLE void exportExcel();
  // Reads the shown list (or the differences) again after a failed read.
  Q_INVOKABLE void retry();
  // The workbook of these transfers: a row per line, in their order.
  ExcelConfig workbook(const std::vector<api::StockTransfer>& transfers) const;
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
  // Sends the transfer on its way: the drawer calls it once its confirmation
  // is answered. Accepting a request goes through the transfer dialog, which
  // checks the lines against the source's stock.
  Q_INVOKABLE void dispatch(const QString& id);
  Q_INVOKABLE void decline(const QString& id, const QString& reason);
  Q_INVOKABLE void cancel(const QString& id, const QString& reason);
  // The user is about to take a drawer's step ("edit" or "accept"): what its
  // dialog needs is read ahead (the catalogue to edit a request, else the
  // source's stock).
  Q_INVOKABLE void warmStep(const QString& id, const QString& step);
  // The user is about to open a transfer: the permissions at both its ends are read ahead.
  Q_INVOKABLE void warmDrawer(const QString& id);
  // The user points at a tab or a direction: that list is read ahead.
  Q_INVOKABLE void warmList(const QString& tab, const QString& direction);
  // The user is about to start a transfer here: the branch's stock and permissions are read ahead.
  Q_INVOKABLE void warmNew();

 signals:
  void filterChanged();
  void listChanged();
  void exportingChanged();
  void canExportChanged();

 protected:
  void reload() override;

 private:
  void remember(const api::StockTransfer& t);
  // The failure of a step: one refused as stale (another person moved the
  // transfer meanwhile) reads the transfers again, so the list and the drawer
  // show its present state.
  std::function<void(std::exception_ptr)> refetch_when_stale();
  const api::StockTransfer* find(const std::string& id) const;
  // The rows again from the last list (the places or their permissions changed).
  void show_rows();
  void remember_filters();
  // A known status in words; any other as the service sent it.
  std::string status_label(const std::string& status) const;
  std::string list_key_, differences_key_;  // the entries read now
  bool exporting_ = false;
  TransferSteps steps_of(const api::StockTransfer& t) const;
  // Where the user can act (the organisation's active branches) and the
  // permissions at each, none until they have loaded.
  std::set<std::string> places_;
  std::map<std::string, Authz> authz_at_;
  std::vector<api::StockTransfer> list_;
  std::map<std::string, api::StockTransfer> returned_;  // by id: the latest answer of a step
  int revision_ = 0;
  RecordListModel rows_;
  RecordListModel differences_;
  std::string tab_ = "all";
  std::string direction_;
};

// Writes a transfer's lines and note. Create: a send from one of the user's
// places to any location, or a request from one of them to any location;
// edit: a draft or a request; accept: a request, at its source. A send made
// here may go on to dispatch it and, where the user may act at both ends, to
// receive it at once. Each run continues what an earlier run saved, so a
// failed dispatch or receive is finished by pressing again, never repeated.
class TransferDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mode READ mode NOTIFY formChanged)
  Q_PROPERTY(bool request READ request WRITE setRequest NOTIFY formChanged)
  Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY formChanged)
  Q_PROPERTY(QString destinationId READ destinationId WRITE setDestinationId NOTIFY formChanged)
  Q_PROPERTY(QVariantList sourceChoices READ sourceChoices NOTIFY formChanged)
  Q_PROPERTY(QVariantList destinationChoices READ destinationChoices NOTIFY formChanged)
  Q_PROPERTY(QVariantList ingredients READ ingredients NOTIFY formChanged)
  Q_PROPERTY(QString ingredientsEmpty READ ingredientsEmpty NOTIFY formChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY formChanged)
  Q_PROPERTY(bool samePlace READ samePlace NOTIFY formChanged)
  Q_PROPERTY(bool duplicate READ duplicate NOTIFY formChanged)
  Q_PROPERTY(QString sideCheck READ sideCheck NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(bool canSend READ canSend NOTIFY formChanged)
  Q_PROPERTY(bool anyOver READ anyOver NOTIFY formChanged)
  Q_PROPERTY(bool locked READ locked NOTIFY formChanged)
  Q_PROPERTY(bool mayReceive READ mayReceive NOTIFY formChanged)
  Q_PROPERTY(bool receiveNow READ receiveNow WRITE setReceiveNow NOTIFY formChanged)
  Q_PROPERTY(bool receiveNowInEffect READ receiveNowInEffect NOTIFY formChanged)
  Q_PROPERTY(QString stockError READ stockError NOTIFY formChanged)
  Q_PROPERTY(bool stockRetrying READ stockRetrying NOTIFY formChanged)

 public:
  explicit TransferDialogModel(QObject* parent = nullptr);
  // A new transfer: from `sourceId` (one of the user's places gives a send,
  // any other location a request), to `destinationId`, with these lines
  // ({org_ingredient_id, quantity}); any of them may be empty.
  Q_INVOKABLE void start(const QString& sourceId, const QString& destinationId, const QVariantList& lines);
  // An existing transfer (as TransfersModel::transfer gives it) in "edit" or "accept" mode.
  Q_INVOKABLE void openTransfer(const QVariantMap& transfer, const QString& mode);
  // "create", "edit" or "accept".
  QString mode() const { return QString::fromStdString(mode_); }
  // True: the destination asks the source. Switching swaps the two places.
  bool request() const { return request_; }
  void setRequest(bool v);
  QString sourceId() const { return QString::fromStdString(source_); }
  void setSourceId(const QString& v);
  QString destinationId() const { return QString::fromStdString(dest_); }
  void setDestinationId(const QString& v);
  // {value, label}: a send leaves from one of the user's places to any
  // location; a request asks any location for one of them; once saved, any.
  QVariantList sourceChoices() const;
  QVariantList destinationChoices() const;
  // {value, label, hint, search}: a request's the whole catalogue with each
  // unit; a send's what the source has above 0 (and whatever a line holds).
  QVariantList ingredients() const;
  // What the ingredient list says when empty: "loading", "nothing" (the
  // source has nothing to send) or "" (the list's own words).
  QString ingredientsEmpty() const;
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  QVariantList lines() const;
  bool samePlace() const { return !source_.empty() && source_ == dest_; }
  bool duplicate() const;
  // Said when the user may not act at the side that starts the transfer.
  QString sideCheck() const;
  bool canSave() const;
  // Saving and sending: no line asks for more than the source has.
  bool canSend() const { return canSave() && !anyOver(); }
  bool anyOver() const;
  bool locked() const { return mode_ != "create" || saved_.has_value(); }
  bool mayReceive() const;
  bool receiveNow() const { return receive_now_; }
  void setReceiveNow(bool v);
  bool receiveNowInEffect() const { return receive_now_ && mayReceive(); }
  // The source's stock could not be read (nothing to check the lines against).
  QString stockError() const { return stock_error_; }
  bool stockRetrying() const { return stock_error_.size() > 0 && stock_loading_; }
  Q_INVOKABLE void retryStock();
  Q_INVOKABLE void addLine();
  Q_INVOKABLE void removeLine(int index);
  // field: "ingredient" or "quantity" (in the ingredient's unit).
  Q_INVOKABLE void setLine(int index, const QString& field, const QString& value);
  // Saves the draft or the request (or the edit, or the acceptance) only.
  Q_INVOKABLE void save();
  // Saves and dispatches, then receives when receive-now is in effect.
  Q_INVOKABLE void send();
  // The user points at a mode ("send" or "request") or at a place of a select
  // ("source" or "destination"): what choosing it will need is read ahead.
  Q_INVOKABLE void warmMode(const QString& mode);
  Q_INVOKABLE void warmPlace(const QString& select, const QString& id);

 signals:
  void formChanged();
  // The run finished: the dialog closes with this transfer.
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  struct Line {
    int id = 0;
    std::string ingredient, quantity;
  };
  void reset();
  void add_line(std::string ingredient, std::string quantity);
  void run(bool dispatch, bool receive);
  void after_save(const api::StockTransfer& t, bool dispatch, bool receive);
  void after_dispatch(const api::StockTransfer& t, bool receive);
  void finish(const api::StockTransfer& t);
  std::vector<api::TransferLineInput> payload() const;
  bool active(const std::string& id) const;
  bool may_create_at(const std::string& id) const;
  // The name of a location (the organisation's locations, else the user's places).
  std::string place_name(const std::string& id) const;
  // Whether a line asks for more than the source has (a send only; a quantity
  // that cannot be read, or an ingredient the source has no row of, is not over).
  bool over(const Line& l) const;
  std::string unit_of(const std::string& ingredient) const;
  QVariantList choices(bool all) const;

  std::vector<std::pair<std::string, std::string>> places_, locations_;  // (id, name)
  bool locations_known_ = false;
  std::vector<api::OrgIngredient> catalog_;
  std::vector<api::BranchStockRow> stock_rows_;
  std::map<std::string, api::BranchStockRow> stock_;
  bool stock_known_ = false, stock_loading_ = false;
  QString stock_error_;
  std::map<std::string, Authz> authz_at_;  // loaded permissions by branch

  std::string mode_ = "create", transfer_id_;
  bool request_ = false, receive_now_ = false;
  std::string source_, dest_, note_;
  std::vector<Line> lines_;
  int counter_ = 0;
  std::optional<api::StockTransfer> saved_;
};

// A warehouse restocking one of its branches: the service's suggestions for the
// chosen branch (its stock against its par levels, what is on its way, what
// the warehouse can spare), ticked and adjusted into the lines of a transfer.
// It writes nothing: the lines go to the transfer dialog.
class ReplenishModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isWarehouse READ isWarehouse NOTIFY listsChanged)
  Q_PROPERTY(bool mayCreateHere READ mayCreateHere NOTIFY listsChanged)
  Q_PROPERTY(QString warehouseName READ warehouseName NOTIFY listsChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY listsChanged)
  Q_PROPERTY(QString destinationId READ destinationId WRITE setDestinationId NOTIFY formChanged)
  Q_PROPERTY(QString state READ state NOTIFY formChanged)
  Q_PROPERTY(QString error READ error NOTIFY formChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY formChanged)
  Q_PROPERTY(int lineCount READ lineCount NOTIFY formChanged)
  // The transfer may be reviewed: a line to send, and no ticked row whose
  // quantity cannot be sent as typed.
  Q_PROPERTY(bool canReview READ canReview NOTIFY formChanged)
  // Why the review waits for a ticked row's quantity, naming the row; "" else.
  Q_PROPERTY(QString reviewBlockedReason READ reviewBlockedReason NOTIFY formChanged)

 public:
  explicit ReplenishModel(QObject* parent = nullptr);
  // Whether the branch in scope is one of the organisation's warehouses.
  bool isWarehouse() const { return warehouse_; }
  QString warehouseName() const { return QString::fromStdString(warehouse_name_); }
  // The user may start a transfer at the branch in scope itself (its own
  // permissions, not the organisation's); false until they have loaded.
  bool mayCreateHere() const { return may_create_here_; }
  // The organisation's branches (not warehouses): {value, label}.
  QVariantList branches() const { return branches_; }
  QString destinationId() const { return QString::fromStdString(dest_); }
  void setDestinationId(const QString& v);
  // "" without a branch chosen, "loading", "error", "empty" or "ready".
  QString state() const { return QString::fromStdString(state_); }
  QString error() const { return error_; }
  QVariantList rows() const;
  int lineCount() const { return static_cast<int>(chosen().size()); }
  bool canReview() const { return lineCount() > 0 && !held_row(); }
  QString reviewBlockedReason() const;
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
  // What is wrong with a ticked row's quantity as typed, in the words said at
  // it ("" when it reads as a number of 0 or more, or is blank).
  QString quantity_problem(const std::string& text) const;
  // The first ticked row, in the service's order, whose quantity has a problem.
  std::optional<size_t> held_row() const;
  void take(const std::vector<api::ReplenishmentRow>& list);
  void follow_rows();
  bool rows_followed_ = false;
  bool warehouse_ = false;
  bool may_create_here_ = false;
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
