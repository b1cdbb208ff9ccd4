#pragma once
// What a kit dialog or side panel keeps saying about the person's work in it:
// a save of its forms whose answer never came (it may have been carried out)
// is said in the dialog itself, under what it holds, until they save again
// or close it; the toast that said it too goes after a few seconds.
//
// The forms of a dialog are the view-models that belong to it: its own
// objects and those under its content, not those of a dialog opened from it.
// UI thread only.

#include <QList>
#include <QObject>
#include <QPointer>

namespace palvo::app {
class ScreenModel;
}

namespace palvo::kit {

// The view-models that belong to `popup` (a kit dialog or side panel).
QList<app::ScreenModel*> formsOf(QObject* popup);

// One per dialog, made when it first settles and kept by it: follows its
// forms and writes the dialog's `unconfirmedNote`.
class DialogWork : public QObject {
  Q_OBJECT

 public:
  static DialogWork* of(QObject* popup);
  // Follows the forms the dialog holds now (its content may be made as it opens).
  void follow();

 private slots:
  void updateNote();

 private:
  explicit DialogWork(QObject* popup);
  QPointer<QObject> popup_;
};

}  // namespace palvo::kit
