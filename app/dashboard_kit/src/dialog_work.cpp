#include "dialog_work.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QQuickItem>

namespace palvo::kit {

namespace {
constexpr const char* kWorkName = "palvoDialogWork";

// The dialog an object stands in: the first popup up its owners (a popup's
// own item and its content lead to it).
QObject* popupOf(QObject* object) {
  for (QObject* o = object ? object->parent() : nullptr; o; o = o->parent()) {
    if (o->inherits("QQuickPopup")) return o;
    if (auto* item = qobject_cast<QQuickItem*>(o); item && item->inherits("QQuickPopupItem")) return item->parent();
  }
  return nullptr;
}
}  // namespace

QList<app::ScreenModel*> formsOf(QObject* popup) {
  QList<app::ScreenModel*> out;
  if (popup == nullptr) return out;
  for (app::ScreenModel* m : popup->findChildren<app::ScreenModel*>())
    if (popupOf(m) == popup && !out.contains(m)) out.push_back(m);
  return out;
}

DialogWork::DialogWork(QObject* popup) : QObject(popup), popup_(popup) { setObjectName(QLatin1String(kWorkName)); }

DialogWork* DialogWork::of(QObject* popup) {
  if (popup == nullptr) return nullptr;
  if (auto* kept = popup->findChild<DialogWork*>(QLatin1String(kWorkName), Qt::FindDirectChildrenOnly)) return kept;
  return new DialogWork(popup);
}

void DialogWork::follow() {
  for (app::ScreenModel* form : formsOf(popup_))
    connect(form, &app::ScreenModel::saveUnconfirmedChanged, this, &DialogWork::updateNote, Qt::UniqueConnection);
  updateNote();
}

void DialogWork::updateNote() {
  if (!popup_) return;
  QString note;
  for (app::ScreenModel* form : formsOf(popup_)) {
    if (!form->saveUnconfirmed().isEmpty()) {
      note = form->saveUnconfirmed();
      break;
    }
  }
  if (popup_->property("unconfirmedNote").toString() != note) popup_->setProperty("unconfirmedNote", note);
}

}  // namespace palvo::kit
