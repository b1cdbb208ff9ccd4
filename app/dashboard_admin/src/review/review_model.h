#pragma once
// The review of actions the tills performed offline and the service flagged:
// the open flags (and, on request, the reviewed ones), marking one reviewed,
// or many at once with a note.

#include "shared/access_data.h"

#include "palvo/app/scaffold/list_screen_model.h"

#include <QVariantList>
#include <functional>
#include <set>

namespace palvo::app::admin {

// GET /authz/flags; key "open" or "all".
extern FutureProvider<std::vector<api::ReplayFlag>> reviewFlagsProvider;

// The capability key of a flag and, when the detail code is a known one, its text key and tone.
struct FlagCapability {
  std::string key;
  std::string detail_key;  // "" when none
  std::string tone;        // warning, info, danger
};
FlagCapability read_flag_capability(const std::string& capability);
// The catalogue's row of a flag's capability (the key before any detail);
// nullptr for a key the catalogue does not know, which is shown as sent.
const CapabilityMeta* flag_capability_meta(const std::string& capability);

class ReviewPageModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showReviewed READ showReviewed WRITE setShowReviewed NOTIFY queryChanged)
  Q_PROPERTY(bool canReview READ canReview NOTIFY permissionsChanged)
  Q_PROPERTY(int chosenCount READ chosenCount NOTIFY selectionChanged)
  Q_PROPERTY(bool allChosen READ allChosen NOTIFY selectionChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY selectionChanged)
  // The list's read as the table shows it; whether any listed flag is reviewed.
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY readChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY readChanged)
  Q_PROPERTY(QString listError READ listError NOTIFY readChanged)
  Q_PROPERTY(bool anyReviewed READ anyReviewed NOTIFY selectionChanged)
  Q_PROPERTY(int openCount READ openCount NOTIFY selectionChanged)
  // A bulk review is on its way (single reviews have their own marks).
  Q_PROPERTY(bool bulkBusy READ bulkBusy NOTIFY selectionChanged)

 public:
  explicit ReviewPageModel(QObject* parent = nullptr);
  bool showReviewed() const { return filter("reviewed") == "all"; }
  void setShowReviewed(bool on) { setFilter("reviewed", on ? "all" : "open"); }
  bool canReview() const { return can("approvals.review"); }
  int chosenCount() const;
  bool allChosen() const;
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& text);
  bool awaiting() const { return awaiting_; }
  bool refreshing() const { return refreshing_; }
  QString listError() const { return list_error_; }
  bool anyReviewed() const;
  int openCount() const;
  bool bulkBusy() const { return bulk_busy_; }
  Q_INVOKABLE void retry();
  // Reads the list with the other choice of "show reviewed" ahead.
  Q_INVOKABLE void warmOther();

  Q_INVOKABLE void toggle(int id);
  Q_INVOKABLE void chooseAll(bool on);
  Q_INVOKABLE void markReviewed(int id);
  Q_INVOKABLE void resolveChosen();

 signals:
  void selectionChanged();
  void readChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::vector<api::ReplayFlag> flags_;
  std::set<int64_t> chosen_;
  std::set<int64_t> in_flight_;
  bool bulk_busy_ = false;
  std::string note_;
  bool awaiting_ = true, refreshing_ = false;
  QString list_error_;
};

// The lines under a partly done bulk review: "#id: words" for each flag left open.
std::string pending_lines(const std::vector<api::BulkReviewPending>& pending, const std::string& language,
                          const std::function<std::string(const std::string&)>& text);

}  // namespace palvo::app::admin
