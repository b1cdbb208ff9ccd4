#pragma once
// The review of actions the tills performed offline and the service flagged:
// the open flags (and, on request, the reviewed ones), marking one reviewed,
// or many at once with a note.

#include "shared/access_data.h"

#include "palvo/app/scaffold/list_screen_model.h"

#include <QVariantList>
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

class ReviewPageModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showReviewed READ showReviewed WRITE setShowReviewed NOTIFY queryChanged)
  Q_PROPERTY(bool canReview READ canReview NOTIFY permissionsChanged)
  Q_PROPERTY(int chosenCount READ chosenCount NOTIFY selectionChanged)
  Q_PROPERTY(bool allChosen READ allChosen NOTIFY selectionChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY selectionChanged)

 public:
  explicit ReviewPageModel(QObject* parent = nullptr);
  bool showReviewed() const { return filter("reviewed") == "all"; }
  void setShowReviewed(bool on) { setFilter("reviewed", on ? "all" : "open"); }
  bool canReview() const { return can("approvals.review"); }
  int chosenCount() const;
  bool allChosen() const;
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& text);

  Q_INVOKABLE void toggle(int id);
  Q_INVOKABLE void chooseAll(bool on);
  Q_INVOKABLE void markReviewed(int id);
  Q_INVOKABLE void resolveChosen();

 signals:
  void selectionChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  std::vector<api::ReplayFlag> flags_;
  std::set<int64_t> chosen_;
  std::set<int64_t> in_flight_;
  std::string note_;
};

}  // namespace palvo::app::admin
