#pragma once
// The floor page: one branch's tables on a plane, live (which tables are
// taken, held for a booking or waiting to be cleared, how many seats are
// free) and, once unlocked, edited: moved, resized and turned on the canvas,
// nudged, aligned and spread, undone and redone, copied and pasted, added
// and deleted; sections made, renamed and removed; the selected table's
// label, seats and shape, with its recent sittings; the queue of table
// transfers with fulfil and cancel.

#include "floor_geometry.h"
#include "palvo/api/floor_api.h"
#include "palvo/api/floor_transfers_api.h"
#include "palvo/api/open_tickets_api.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::people {

extern FutureProvider<api::TransfersSyncResponse> floorTransfersProvider;  // keyed by branch id
extern FutureProvider<std::vector<api::OpenTicketView>> floorOpenTicketsProvider;  // keyed by branch id
extern FutureProvider<api::TableHistory> floorTableHistoryProvider;  // keyed by table id

// One table as the canvas draws it.
struct FloorVisual {
  std::string id, shape, label, status;
  int64_t seats = 0;
  GeoItem geo;
  std::optional<std::string> ticket, booking;
  bool held = false;
  TableTone tone() const { return tone_for(status, ticket, held); }
};

class FloorPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool canViewCustomers READ canViewCustomers NOTIFY permissionsChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY floorChanged)
  Q_PROPERTY(QString area READ area NOTIFY floorChanged)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY floorChanged)
  Q_PROPERTY(QVariantMap activeSection READ activeSection NOTIFY floorChanged)
  Q_PROPERTY(bool tablesLoaded READ tablesLoaded NOTIFY floorChanged)
  Q_PROPERTY(QString tablesError READ tablesError NOTIFY floorChanged)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY floorChanged)
  Q_PROPERTY(QString capacityText READ capacityText NOTIFY floorChanged)
  Q_PROPERTY(QVariantList legend READ legend NOTIFY languageChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY floorChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY floorChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY floorChanged)
  Q_PROPERTY(QString saveState READ saveState NOTIFY floorChanged)
  Q_PROPERTY(QVariantMap inspector READ inspector NOTIFY floorChanged)
  Q_PROPERTY(QVariantMap history READ history NOTIFY floorChanged)
  Q_PROPERTY(QVariantList transfers READ transfers NOTIFY floorChanged)
  Q_PROPERTY(QVariantList sectionOptions READ sectionOptions NOTIFY floorChanged)
  Q_PROPERTY(QString suggestedLabel READ suggestedLabel NOTIFY floorChanged)
  // The section dialog's name. Opened on a section, it follows that section
  // as the service gives it until the person types, so a rename made
  // elsewhere shows and a Save without typing keeps it; once typed in, it is
  // what was typed.
  Q_PROPERTY(QString sectionDraft READ sectionDraft WRITE setSectionDraft NOTIFY sectionDraftChanged)
  Q_PROPERTY(int viewRevision READ viewRevision NOTIFY viewChanged)

 public:
  explicit FloorPageModel(QObject* parent = nullptr);
  ~FloorPageModel() override;

  bool hasBranch() const { return !branch().empty(); }
  bool canViewCustomers() const { return can("customers.view"); }
  bool editing() const { return editing_; }
  QString area() const { return QString::fromStdString(area_); }
  QVariantList chips() const;
  QVariantMap activeSection() const;
  bool tablesLoaded() const { return tables_loaded_; }
  QString tablesError() const { return tables_error_; }
  int shownCount() const { return static_cast<int>(shown_.size()); }
  QString capacityText() const;
  QVariantList legend() const;
  int selectedCount() const { return static_cast<int>(selection_.size()); }
  bool canUndo() const { return geometry_ && geometry_->can_undo(); }
  bool canRedo() const { return geometry_ && geometry_->can_redo(); }
  QString saveState() const;
  QVariantMap inspector() const;
  QVariantMap history() const;
  QVariantList transfers() const;
  QVariantList sectionOptions() const;
  QString suggestedLabel() const;
  int viewRevision() const { return view_revision_; }
  QString sectionDraft() const { return QString::fromStdString(section_draft_); }
  // What the person typed: from now on the name no longer follows the section.
  void setSectionDraft(const QString& name);

  Q_INVOKABLE void toggleEditing();
  Q_INVOKABLE void setArea(const QString& area);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();
  Q_INVOKABLE void selectAll();
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void nudge(int dx, int dy, bool fine);
  Q_INVOKABLE void rotate(double degrees);
  Q_INVOKABLE void align(const QString& mode);
  Q_INVOKABLE void distribute();
  Q_INVOKABLE void fit();
  Q_INVOKABLE void zoomBy(double factor);
  // The selected shown tables as clipboard text (empty: nothing selected); copy() puts it on the clipboard.
  Q_INVOKABLE QString copyText() const;
  Q_INVOKABLE void copy();
  Q_INVOKABLE void paste();
  Q_INVOKABLE void pasteText(const QString& text);
  Q_INVOKABLE int deletableCount() const;
  Q_INVOKABLE void deleteSelection();
  // The add-table dialog: "" when sent, else the field at fault ("label", "seats").
  Q_INVOKABLE QString addTable(const QString& label, const QString& seats, const QString& shape,
                               const QString& sectionId);
  Q_INVOKABLE QString seatsError(const QString& seats) const;
  // The new table's label: required; one another table has goes as typed, for the service to decide.
  Q_INVOKABLE QString labelError(const QString& label) const;
  // The section dialog opens on a section (an empty id: a new one), its name
  // untouched: the section's current name, or empty.
  Q_INVOKABLE void startSectionDraft(const QString& id);
  // The section dialog: an empty id makes a new section.
  Q_INVOKABLE bool saveSection(const QString& id, const QString& name);
  Q_INVOKABLE int sectionTableCount(const QString& id) const;
  Q_INVOKABLE void removeSection(const QString& id);
  // The inspector's fields, sent as they are committed.
  Q_INVOKABLE void patchLabel(const QString& id, const QString& label);
  Q_INVOKABLE bool patchSeats(const QString& id, const QString& seats);
  Q_INVOKABLE void patchShape(const QString& id, const QString& shape);
  Q_INVOKABLE void warmHistory(const QString& id);
  Q_INVOKABLE QVariantList candidates(const QString& transferId) const;
  Q_INVOKABLE void fulfil(const QString& transferId, const QString& tableId);
  Q_INVOKABLE void cancelTransfer(const QString& transferId);
  // Sends waiting positions at once (the application is being hidden).
  Q_INVOKABLE void flush();
  // The clock moved on (the page calls this every minute): a booking's hold may have begun.
  Q_INVOKABLE void tick();
  Q_INVOKABLE void reloadLayout();

  // The canvas's side.
  const std::vector<FloorVisual>& visuals() const { return visuals_; }
  const std::set<std::string>& selection() const { return selection_; }
  std::optional<GeoItem> handles() const;
  const FloorView& view() const { return view_; }
  void set_view(const FloorView& v);
  void layout(double width, double height);
  double canvas_width() const { return canvas_w_; }
  double canvas_height() const { return canvas_h_; }
  void set_selection(std::set<std::string> ids);
  void begin_gesture();
  void set_geo(const std::vector<GeoItem>& items);
  FloorGeometry* geometry() const { return geometry_.get(); }
  const std::vector<api::FloorTable>& shown() const { return shown_; }

 signals:
  void floorChanged();
  void viewChanged();
  void tableAdded();
  void sectionSaved();
  void sectionDraftChanged();
  // A save the service refused as stale: the page offers to reload the floor.
  void saveConflict(const QString& text);
  void transferDone();
  // A clipboard text that holds a floor but values no table can have.
  void pasteRefused(const QString& message);

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;
  void attached_once(Container& container) override;

 private:
  void rebuild();
  void make_geometry();
  void fit_to_shown(bool notify);
  void save_failed(std::exception_ptr error, bool conflict);
  void paste_next(std::shared_ptr<std::vector<api::CreateFloorTableRequest>> queue, size_t i,
                  std::shared_ptr<std::set<std::string>> made);
  void delete_next(std::shared_ptr<std::vector<std::string>> ids, size_t i);
  void patch(const std::string& id, const api::UpdateFloorTableRequest& req);
  std::vector<api::FloorTable> selected_shown() const;
  std::optional<std::string> active_section_id() const;
  const api::FloorTable* table(const std::string& id) const;
  QString stay_text(int64_t minutes) const;
  void follow_section_draft();

  bool editing_ = false;
  std::string area_;  // "" all areas, "__unassigned__", or a section id
  // The area is remembered for the branch it was chosen on.
  std::unique_ptr<RememberedState> remembered_;
  void remember_area(const std::string& area);
  std::set<std::string> selection_;
  std::optional<std::vector<api::FloorTable>> tables_;
  std::vector<api::FloorSection> sections_;  // display order
  bool sections_loaded_ = false;
  std::vector<api::OpenTicketView> tickets_;
  std::vector<api::TransferView> transfers_;
  std::optional<api::TableHistory> history_;
  std::string history_for_;
  bool history_failed_ = false;
  bool tables_loaded_ = false;
  QString tables_error_;
  std::vector<api::FloorTable> shown_;
  std::vector<FloorVisual> visuals_;
  std::shared_ptr<FloorGeometry> geometry_;
  std::string geometry_branch_;
  FloorView view_{0, 0, 1};
  // The area the view was last fitted to; it follows the canvas's size until
  // the user pans or zooms.
  std::optional<FloorRect> fitted_;
  double canvas_w_ = 900, canvas_h_ = 600;
  std::string fit_key_;
  int view_revision_ = 0;
  Subscription history_sub_;
  std::string section_draft_id_, section_draft_;
  bool section_draft_touched_ = false;
};

}  // namespace palvo::app::people
