#pragma once
// Live regions: words a screen reader is told as they appear and each time
// they change (a toast, the chat's working line and answer, the offline
// banner, a field's error), without the reader's focus going there.
//
//   Text { id: line; text: model.working }
//   DashLiveRegion { text: line.text }          // said while it shows
//
// A region says its words when it comes into sight holding some (its window,
// its popup or its page shown) and when they change while it shows; the same
// words are not said twice in a row while it stays in sight, nor by a region
// made anew in the place of one that had just said them (a list made again
// around its rows). What it says
// goes through the window's notifications (`announce`, kit_accessible.h),
// the one path the readers speak as it comes.
//
// The notifications are sent once the program has gone quiet on the bus and
// the reader has stopped asking about what it was sent, and after more than
// a reader holds unread (a language switched renames the whole window) once
// the reader has come through it: a save or a page drawn anew sends a burst
// of changes, and a reader that still has many events queued drops a
// notification as a flood. Each one is a notification
// object of its own (several kept in turn), as a reader asks for the words
// only when it comes to the event.

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace palvo::kit {

class DashLiveRegionItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DashLiveRegion)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  // Words that are said and shown nowhere (a language switched): their
  // notice leaves the reader's tree a moment after it was said, where the
  // words of a region that shows them stay while they show.
  Q_PROPERTY(bool spokenOnly READ spokenOnly WRITE setSpokenOnly NOTIFY spokenOnlyChanged)

 public:
  explicit DashLiveRegionItem(QQuickItem* parent = nullptr);
  ~DashLiveRegionItem() override;

  QString text() const { return text_; }
  void setText(const QString& text);
  bool spokenOnly() const { return spokenOnly_; }
  void setSpokenOnly(bool v);

 signals:
  void textChanged();
  void spokenOnlyChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  bool shown() const;
  void schedule();
  void speak();
  QString text_;
  // The words last said while in sight; forgotten when it leaves sight.
  QString said_;
  bool pending_ = false;
  bool spokenOnly_ = false;
};

// Installs the notifications' reading and the watch on the bus's traffic
// (once; called by installAccessibility).
void installLiveRegions();

}  // namespace palvo::kit
