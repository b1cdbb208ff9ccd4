#pragma once
// What a kit dialog or side panel keeps for the person about their work in it.
//
// - A save of its forms whose answer never came (it may have been carried
//   out) is said in the dialog itself, under what it holds, until they save
//   again or close it; the toast that said it too goes after a few seconds.
// - What was typed and chosen in it when the service ended the session (a
//   401: the sign-in refused, as after the service restarted) is kept in
//   memory for the same person (palvo/app/scaffold/kept_work.h) and comes
//   back into the same dialog of the same page opened again after the next
//   sign-in, if it opens as it did then (the same record, the same defaults),
//   with a notice saying so. It is brought back the way it was put there:
//   each field typed into, each choice picked, so the dialog's own handlers
//   take it in, whatever view-model is behind them. A field of a secret (a
//   password field, one named for a PIN, a passcode or a token) is never kept.
//   What a form of the dialog holds that no field or choice shows (a time
//   pressed among those offered) it names in its `keptChoices` property (a
//   map it reads and writes), which is kept and brought back beside them.
//
// The forms of a dialog are the view-models that belong to it: its own
// objects and those under its content, not those of a dialog opened from it.
// UI thread only.

#include "palvo/app/state/stream.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

class QQuickItem;

namespace palvo::app {
class Container;
class ScreenModel;
}  // namespace palvo::app

namespace palvo::kit {

// The view-models that belong to `popup` (a kit dialog or side panel).
QList<app::ScreenModel*> formsOf(QObject* popup);

// One per dialog, made when it first settles and kept by it.
class DialogWork : public QObject {
  Q_OBJECT

 public:
  static DialogWork* of(QObject* popup);
  // A new opening, its content made: follows the forms it holds now, and
  // brings back the work kept for it once they have read what they show.
  void follow();

 private slots:
  void updateNote();
  void formStatusChanged();
  // A choice of the dialog was picked (by the person, or brought back).
  void picked(const QVariant& value);
  // The dialog is about to show again: its next follow is a new opening.
  void opening();

 private:
  // A field or a choice, by where it stands in the dialog; or a form's
  // `keptChoices`, by the form's class.
  struct Field {
    QPointer<QQuickItem> item;
    QString key;
    bool choice = false;
    QPointer<QObject> form;
  };

  explicit DialogWork(QObject* popup);
  std::shared_ptr<app::Container> container() const;
  bool shown() const;
  bool settled() const;
  std::vector<Field> fields() const;
  QVariantMap values() const;
  void takeOpening();
  void keepTyped();
  void bringBack(int pass);
  void put(const Field& field, const QVariant& value);
  static QVariant valueOf(const Field& field);
  // Follows the picks of every choice shown now.
  void followPicks();

  QPointer<QObject> popup_;
  app::Subscription session_;
  std::string user_;    // whose the opening is
  QByteArray identity_;  // the dialog's, on its page
  QVariantMap opening_;  // the fields and choices once the forms had read
  bool opening_taken_ = false;  // once its forms had read
  // No follow yet since the dialog last began to show.
  bool fresh_ = true;
  bool taking_ = false;
  bool put_back_ = false;  // this opening's passes put something back
  // The picks made in this opening, in order (key, value): a choice that
  // acts on its pick (adds a row) and holds nothing is brought back by them.
  QVariantList picks_;
};

}  // namespace palvo::kit
