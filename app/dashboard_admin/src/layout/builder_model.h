#pragma once
// The branch layout builder of the branch in scope: it loads the branch's plan
// view, keeps the edited plan in a PlanDraft, and offers the screen its
// pieces, checks, selection, inspector, review, save and saved versions.
//
// Every plan from the service passes guard_service_plan before it reaches the
// canvas. A save names the version the edits started from; one save runs at a
// time, and a refused or failed save keeps the edits and their history.

#include "palvo/app/admin/layout/plan_draft.h"
#include "palvo/app/admin/layout/plan_edits.h"
#include "palvo/app/admin/layout/plan_rules.h"

#include "palvo/api/branch_plan_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/clock.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <set>

namespace palvo::app::admin {

extern FutureProvider<api::BranchPlanView> branchPlanProvider;                  // keyed by branch id
extern FutureProvider<std::vector<api::PlanVersionView>> planVersionsProvider;  // keyed by branch id

class BranchBuilderModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(QString planError READ planError NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
  Q_PROPERTY(bool overtaken READ overtaken NOTIFY changed)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool saved READ saved NOTIFY changed)
  Q_PROPERTY(int blockingCount READ blockingCount NOTIFY changed)
  Q_PROPERTY(QVariantList problems READ problems NOTIFY changed)
  Q_PROPERTY(QVariantList setups READ setups NOTIFY languageChanged)
  Q_PROPERTY(QVariantList legend READ legend NOTIFY languageChanged)
  Q_PROPERTY(QVariantMap selected READ selected NOTIFY changed)
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
  Q_PROPERTY(int selectionCount READ selectionCount NOTIFY changed)
  Q_PROPERTY(bool linkSelected READ linkSelected NOTIFY changed)
  Q_PROPERTY(QString counts READ counts NOTIFY changed)
  Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
  Q_PROPERTY(QVariantList versions READ versions NOTIFY versionsChanged)
  // The versions list awaits its first answer.
  Q_PROPERTY(bool versionsLoading READ versionsLoading NOTIFY versionsChanged)
  Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
  Q_PROPERTY(QString issuedCode READ issuedCode NOTIFY changed)
  Q_PROPERTY(QString issuedExpiry READ issuedExpiry NOTIFY changed)
  Q_PROPERTY(quint64 revision READ revision NOTIFY changed)

 public:
  explicit BranchBuilderModel(QObject* parent = nullptr);
  ~BranchBuilderModel() override;

  bool hasBranch() const { return !branch().empty(); }
  QString planError() const { return plan_error_; }
  bool empty() const { return draft_.plan() && draft_.plan()->is_empty(); }
  bool editing() const { return editing_; }
  void setEditing(bool on);
  bool canEdit() const { return can("kitchen.stations.edit"); }
  bool dirty() const { return draft_.dirty(); }
  bool overtaken() const { return draft_.overtaken(); }
  bool canUndo() const { return draft_.can_undo(); }
  bool canRedo() const { return draft_.can_redo(); }
  bool saving() const { return saving_; }
  bool saved() const { return view_ && view_->saved; }
  int blockingCount() const { return static_cast<int>(layout::blocking_count(problems_)); }
  QVariantList problems() const;
  QVariantList setups() const;
  QVariantList legend() const;
  QVariantMap selected() const;
  QVariantMap summary() const;
  int selectionCount() const { return static_cast<int>(selection_.size()); }
  bool linkSelected() const { return selected_link_.has_value(); }
  QString counts() const;
  bool hasPlan() const { return draft_.plan() != nullptr; }
  QVariantList versions() const { return versions_; }
  bool versionsLoading() const { return versions_loading_; }
  QVariantMap review() const;
  QString issuedCode() const { return QString::fromStdString(issued_code_); }
  QString issuedExpiry() const { return QString::fromStdString(issued_expiry_); }
  quint64 revision() const { return revision_; }

  // Editing (each one undo step; nothing while the lock is closed).
  Q_INVOKABLE void pickSetup(const QString& setup);
  // pos, waiter, kitchen, receiptPrinter, kitchenPrinter or section, placed
  // in the column of its kind (an empty plan: a free spot in the middle of
  // `visible`, the canvas's world rectangle on screen); answers the new card's
  // world rectangle, empty when nothing was added.
  Q_INVOKABLE QRectF addPiece(const QString& what, const QRectF& visible = QRectF());
  Q_INVOKABLE void removeSelection();
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();
  Q_INVOKABLE void nudge(double dx, double dy);
  Q_INVOKABLE bool link(const QString& fromKey, const QString& toKey);
  Q_INVOKABLE void setName(const QString& name);
  // connection, ip, port, brand, paper or host of the selected printer ("__none__"
  // stands for no brand or no host).
  Q_INVOKABLE void setPrinterField(const QString& field, const QString& value);
  // Adds (on) or removes the link between two pieces, whichever kind it is.
  Q_INVOKABLE void toggleLink(const QString& fromKey, const QString& toKey, bool on);
  // The selected till's or handheld's receipt printer ("__none__": none).
  Q_INVOKABLE void setReceiptPrinter(const QString& printerId);
  // Binds a registered device to the selected slot, taking it from any other
  // slot in the same step ("__none__": unbinds).
  Q_INVOKABLE void bindDevice(const QString& deviceId);
  // Every branch category to the selected section, or, when all are there
  // already, to no section.
  Q_INVOKABLE void routeAllCategories();
  Q_INVOKABLE void openItemRouting();
  // Reads the branch's plan again after a failed first load.
  Q_INVOKABLE void retryPlan();
  Q_INVOKABLE void setDefaultSection();
  Q_INVOKABLE void setTillPrintsKitchen(bool on);
  Q_INVOKABLE void routeCategory(const QString& categoryId, bool here);
  Q_INVOKABLE void unlinkSelected();
  // Selection.
  Q_INVOKABLE void select(const QString& key, bool add = false);
  Q_INVOKABLE void selectLink(int index);
  Q_INVOKABLE void clearSelection();
  // Save, discard and versions.
  Q_INVOKABLE void save();
  Q_INVOKABLE void discard();
  Q_INVOKABLE void loadVersion(int version);
  Q_INVOKABLE void issueSetupCode();
  Q_INVOKABLE void forgetIssuedCode();
  // The answer to scopeLeaveAsked(): true drops the edits and follows the
  // shell to the branch it picked; false puts the shell back on this branch.
  Q_INVOKABLE void answerScopeChange(bool leave);

  // The canvas reads these directly.
  const layout::PlanPtr& plan() const { return draft_.plan(); }
  // What the view was last fitted for: the branch and whether its plan has
  // pieces ("" while no plan is held). The canvas fits again when it changes.
  std::string fit_key() const {
    return draft_.plan() ? branch() + (draft_.plan()->is_empty() ? ":false" : ":true") : std::string();
  }
  const std::set<std::string>& selection() const { return selection_; }
  // Where the chosen link stands in links_of() of the plan now (none when no link is chosen).
  std::optional<size_t> selected_link() const;
  // Blocking (2), warning (1) or no (0) finding for a piece key.
  int finding_at(const std::string& key) const;
  layout::Presence presence_at(const std::string& key) const;
  // What one piece's card shows.
  struct CardFace {
    QString icon;
    QString title;
    QString subtitle;
    QString detail;    // empty: no detail
    QString badge;     // empty: none
    QString presence;  // the presence label; empty: no presence (printers, sections)
    layout::Presence tone = layout::Presence::online;
    bool unclaimed = false;  // drawn dashed and greyed
    int problem = 0;         // 2 blocking, 1 warning, 0 none
  };
  CardFace card_face(const std::string& key) const;
  // A drag on the canvas: one undo step for the whole gesture.
  void begin_drag();
  void drag_to(const layout::Positions& positions);
  void end_drag();
  // Screen clock for presence (the builder refreshes it every minute from the
  // application's clock).
  void set_now(api::DateTime now);
  api::DateTime now() const { return now_; }

 signals:
  void changed();
  void versionsChanged();
  // A save met somebody else's newer version (the review closes and the page
  // offers their version on a toast with these words).
  void conflicted(const QString& words);
  // The shell's branch changed while the plan has unsaved edits: the page
  // asks the user and answers with answerScopeChange().
  void scopeLeaveAsked();

 protected:
  void reload() override;
  void attached_once(Container& container) override;
  bool branch_may_change(const std::string& next) override;

 private:
  void take_view(const api::BranchPlanView& view);
  void edit(const layout::PlanEdit& e);
  void after_change();
  layout::PlanPtr localized(const api::BranchPlanView& view) const;
  // The plan as the service should get it: default printer names the user
  // never edited go back in the service's own words, whatever the language.
  layout::PlanPtr for_service(const layout::PlanPtr& plan) const;
  void remember_names(const api::BranchPlanView& view, const layout::BuilderPlan& shown);
  void tick();
  QVariantMap device_panel(const layout::BuilderPlan& plan, const layout::BuilderDevice& d) const;
  QVariantMap printer_panel(const layout::BuilderPlan& plan, const layout::BuilderPrinter& p) const;
  QVariantMap section_panel(const layout::BuilderPlan& plan, const layout::BuilderSection& s) const;
  QString counted(const std::string& key, int64_t n) const;
  std::string problem_text(const layout::Problem& p) const;
  std::string category_name(const api::PlanCategory& c) const;
  std::string name_or_unnamed(const layout::BuilderPlan& plan, const layout::PieceRef& ref) const;
  const layout::BuilderPrinter* selected_printer() const;
  std::optional<layout::PieceRef> single_selected() const;

  layout::PlanDraft draft_;
  std::optional<api::BranchPlanView> view_;
  std::vector<layout::Problem> problems_;
  std::map<std::string, int> findings_;
  std::set<std::string> selection_;
  // The chosen link itself, by its kind and ends: an edit, an undo or a fresh
  // plan that moves it within the list of links keeps it chosen; one that
  // takes it away lets it go.
  std::optional<layout::PlanLink> selected_link_;
  QVariantList versions_;
  bool versions_loading_ = true;
  void show_versions();
  std::vector<api::PlanVersionView> version_views_;
  std::map<std::string, api::PlanRegisteredDevice> registered_;
  api::DateTime now_{};
  TimerHandle ticker_;
  // Printer id to the service's name and the names the builder gave it.
  std::map<std::string, layout::GivenName> given_names_;
  QString plan_error_;
  bool editing_ = false;
  bool saving_ = false;
  // The branch the shell moved to while the user is asked (none: not asking).
  std::optional<std::string> asked_branch_;
  std::string issued_code_;
  std::string issued_expiry_;
  quint64 revision_ = 0;
};

}  // namespace palvo::app::admin
