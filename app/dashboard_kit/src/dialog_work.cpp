#include "dialog_work.h"

#include "overlays.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/kept_work.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace palvo::kit {

namespace {
constexpr const char* kWorkName = "palvoDialogWork";
// What the kept work of a dialog is filed under, beside the forms' own.
constexpr const char* kFormPrefix = "dialog:";
// A choice brings fields it opens (a size's price under a category): the
// work is brought back in a few passes, each a turn after the one before.
constexpr int kPasses = 4;
// Where the picks of a choice that acts on them are kept among what was typed.
constexpr const char* kPicksKey = "\x1fpicks";
// A form's own choices that no field shows (keptChoices), and the key they go under.
constexpr const char* kChoicesProperty = "keptChoices";
constexpr const char* kChoicesKey = "\x1f" "form:";

// The dialog an object stands in: the first popup up its owners (a popup's
// own item and its content lead to it).
QObject* popupOf(QObject* object) {
  for (QObject* o = object ? object->parent() : nullptr; o; o = o->parent()) {
    if (o->inherits("QQuickPopup")) return o;
    if (auto* item = qobject_cast<QQuickItem*>(o); item && item->inherits("QQuickPopupItem")) return item->parent();
  }
  return nullptr;
}

// The QML type an item is made from ("DashSelect" of "DashSelect_QMLTYPE_12").
QString typeOf(const QObject* o) {
  QString name = QString::fromLatin1(o->metaObject()->className());
  const int cut = name.indexOf(QLatin1String("_QML"));
  return cut >= 0 ? name.left(cut) : name;
}

bool isText(const QQuickItem* i) { return i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"); }

// A kit choice a person picks from (its `changed(value)` is the pick).
bool isChoice(const QQuickItem* i) {
  const QMetaObject* m = i->metaObject();
  return typeOf(i) == QLatin1String("DashSelect") && m->indexOfProperty("options") >= 0 && m->indexOfProperty("value") >= 0;
}

// A field of a secret: a password field, or one whose name or a holder's
// says so.
bool secret(const QQuickItem* field) {
  if (field->inherits("QQuickTextInput") && field->property("echoMode").toInt() != 0) return true;
  int up = 0;
  for (const QQuickItem* i = field; i && up < 6; i = i->parentItem(), ++up) {
    if (!i->objectName().isEmpty() && app::names_a_secret(i->objectName().toLatin1().constData())) return true;
  }
  return false;
}

// Where an item stands under `root`: each step its objectName, else its
// type, numbered among its siblings of the same name.
QString keyOf(const QQuickItem* item, const QQuickItem* root) {
  QStringList steps;
  for (const QQuickItem* i = item; i && i != root; i = i->parentItem()) {
    const QString name = i->objectName().isEmpty() ? typeOf(i) : i->objectName();
    int index = 0;
    if (const QQuickItem* parent = i->parentItem()) {
      for (const QQuickItem* sibling : parent->childItems()) {
        if (sibling == i) break;
        if ((sibling->objectName().isEmpty() ? typeOf(sibling) : sibling->objectName()) == name) ++index;
      }
    }
    steps.prepend(name + QLatin1Char('#') + QString::number(index));
  }
  return steps.join(QLatin1Char('/'));
}
}  // namespace

QList<app::ScreenModel*> formsOf(QObject* popup) {
  QList<app::ScreenModel*> out;
  if (popup == nullptr) return out;
  for (app::ScreenModel* m : popup->findChildren<app::ScreenModel*>())
    if (popupOf(m) == popup && !out.contains(m)) out.push_back(m);
  return out;
}

DialogWork::DialogWork(QObject* popup) : QObject(popup), popup_(popup) {
  setObjectName(QLatin1String(kWorkName));
  if (popup->metaObject()->indexOfSignal("aboutToShow()") >= 0) connect(popup, SIGNAL(aboutToShow()), this, SLOT(opening()));
}

void DialogWork::opening() { fresh_ = true; }

DialogWork* DialogWork::of(QObject* popup) {
  if (popup == nullptr) return nullptr;
  if (auto* kept = popup->findChild<DialogWork*>(QLatin1String(kWorkName), Qt::FindDirectChildrenOnly)) return kept;
  return new DialogWork(popup);
}

std::shared_ptr<app::Container> DialogWork::container() const {
  app::AppServices* services = app::AppServices::find(popup_);
  return services ? services->container() : nullptr;
}

bool DialogWork::shown() const { return popup_ && popup_->property("visible").toBool(); }

bool DialogWork::settled() const {
  for (app::ScreenModel* form : formsOf(popup_))
    if (form->loading()) return false;
  return true;
}

void DialogWork::follow() {
  for (app::ScreenModel* form : formsOf(popup_)) {
    connect(form, &app::ScreenModel::saveUnconfirmedChanged, this, &DialogWork::updateNote, Qt::UniqueConnection);
    connect(form, &app::ViewModel::statusChanged, this, &DialogWork::formStatusChanged, Qt::UniqueConnection);
  }
  updateNote();
  // A new opening: what it shows once its forms have read is its opening;
  // until then, what it showed as it opened (what the person types into it
  // before its forms have read is theirs). The same opening followed again (a
  // dialog settles more than once: its content came late, or its timer ran
  // on a loaded machine after the person began) keeps its opening once they
  // have typed or picked in it: else their work would count as what it
  // opened with, and a session ending then would keep nothing of it.
  const bool worked_in = !fresh_ && (holdsChanges(popup_) || !picks_.empty());
  fresh_ = false;
  if (!worked_in) {
    opening_ = values();
    opening_taken_ = false;
    picks_.clear();
  }
  followPicks();
  const auto c = container();
  if (!c) return;
  const auto user = c->read(app::currentSessionUserIdProvider);
  user_ = user ? *user : std::string();
  identity_ = kFormPrefix + QByteArray::fromStdString(c->read(app::shellPathProvider)) + '|' +
              typeOf(popup_).toLatin1() + '|' + popup_->objectName().toLatin1();
  if (!session_) {
    // Whoever is signed in: the work is kept as the session ends, while the
    // dialog still stands.
    std::weak_ptr<app::Container> weak = c;
    session_ = c->listen(app::currentSessionUserIdProvider, [this, weak](const std::optional<std::string>& now) {
      const auto held = weak.lock();
      if (now || !held) return;
      if (held->notifier(app::sessionProvider).last_sign_out_reason() == app::SignOutReason::unauthorized) keepTyped();
    });
  }
  formStatusChanged();
}

void DialogWork::formStatusChanged() {
  if (opening_taken_ || taking_ || !shown() || !settled()) return;
  // Once what the forms read has reached the fields.
  taking_ = true;
  QTimer::singleShot(0, this, [this] {
    taking_ = false;
    if (!opening_taken_ && shown() && settled()) takeOpening();
  });
}

std::vector<DialogWork::Field> DialogWork::fields() const {
  std::vector<Field> out;
  auto* root = popup_ ? popup_->property("contentItem").value<QQuickItem*>() : nullptr;
  if (root == nullptr) return out;
  const auto walk = [&](const auto& self, QQuickItem* item) -> void {
    if (!item->isVisible()) return;
    if (isChoice(item)) {
      if (item->isEnabled() && !secret(item)) out.push_back({item, keyOf(item, root), true, nullptr});
      return;
    }
    if (isText(item)) {
      if (item->isEnabled() && !item->property("readOnly").toBool() && !secret(item))
        out.push_back({item, keyOf(item, root), false, nullptr});
      return;
    }
    for (QQuickItem* child : item->childItems()) self(self, child);
  };
  walk(walk, root);
  // After the fields, so that what they bring (the times offered for the
  // party typed) has come when a form's own choices are put back.
  for (app::ScreenModel* form : formsOf(popup_)) {
    if (form->metaObject()->indexOfProperty(kChoicesProperty) < 0) continue;
    out.push_back({nullptr, QLatin1String(kChoicesKey) + QLatin1String(form->metaObject()->className()), false, form});
  }
  return out;
}

QVariant DialogWork::valueOf(const Field& field) {
  if (field.form) return field.form->property(kChoicesProperty);
  return field.item ? field.item->property(field.choice ? "value" : "text") : QVariant();
}

QVariantMap DialogWork::values() const {
  QVariantMap out;
  for (const Field& f : fields()) out.insert(f.key, valueOf(f));
  return out;
}

void DialogWork::followPicks() {
  for (const Field& f : fields())
    if (f.choice && f.item) connect(f.item, SIGNAL(changed(QVariant)), this, SLOT(picked(QVariant)), Qt::UniqueConnection);
}

void DialogWork::picked(const QVariant& value) {
  auto* item = qobject_cast<QQuickItem*>(sender());
  auto* root = popup_ ? popup_->property("contentItem").value<QQuickItem*>() : nullptr;
  if (item && root) picks_.push_back(QVariantList{keyOf(item, root), value});
}

void DialogWork::takeOpening() {
  followPicks();
  // Typed into already: the opening stays as it showed before.
  if (!holdsChanges(popup_)) opening_ = values();
  opening_taken_ = true;
  bringBack(0);
}

void DialogWork::keepTyped() {
  if (!shown() || user_.empty()) return;
  const auto c = container();
  if (!c) return;
  const QVariantMap now = values();
  QVariantMap typed;
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (opening_.value(it.key()) != it.value()) typed.insert(it.key(), it.value());
  }
  // The picks of a choice that holds nothing of them (it added a row, and
  // stands empty again): brought back as picks, before the fields.
  QVariantList acted;
  for (const QVariant& pick : picks_) {
    const QVariantList p = pick.toList();
    if (now.value(p.value(0).toString()) != p.value(1)) acted.push_back(pick);
  }
  if (!acted.isEmpty()) typed.insert(QLatin1String(kPicksKey), acted);
  if (typed.isEmpty()) return;
  c->read(app::keptWorkProvider)->keep({user_, identity_, opening_, typed});
}

void DialogWork::bringBack(int pass) {
  const auto c = container();
  if (!c || user_.empty() || !shown()) return;
  auto kept = c->read(app::keptWorkProvider);
  const app::KeptWork::Entry* entry = kept->of(user_, identity_);
  if (pass == 0) {
    // A form that keeps its own work brings it back first (its values, a
    // choice's too), if it opened as it did then; its fields then take what
    // was typed in them.
    bool form_back = false;
    for (app::ScreenModel* form : formsOf(popup_)) {
      auto* own = qobject_cast<app::FormModel*>(form);
      if (own == nullptr) continue;
      if (!own->brought_back_work()) own->bring_back_work();
      form_back = form_back || own->brought_back_work();
    }
    // Else only into the dialog as it then opened: every field it had stands
    // as it did (the same record, the same defaults).
    if (entry != nullptr && !form_back) {
      for (const Field& f : fields()) {
        if (entry->opened.contains(f.key) && valueOf(f) != entry->opened.value(f.key)) {
          entry = nullptr;
          break;
        }
      }
    }
    if (entry == nullptr) return;
  }
  if (entry == nullptr) return;
  const QVariantMap typed = entry->typed;
  if (pass == 0) {
    for (const QVariant& pick : typed.value(QLatin1String(kPicksKey)).toList()) {
      const QVariantList p = pick.toList();
      for (const Field& f : fields()) {
        if (f.choice && f.key == p.value(0).toString()) {
          put(f, p.value(1));
          put_back_ = true;
          break;
        }
      }
    }
  }
  const std::vector<Field> now = fields();
  // What had the keyboard has it again once the fields are filled (it may
  // go with what a pick rebuilt).
  QPointer<QQuickItem> had_focus;
  if (auto* item = qobject_cast<QQuickItem*>(popup_->property("contentItem").value<QObject*>()); item && item->window())
    had_focus = item->window()->activeFocusItem();
  bool put_any = false;
  for (const Field& f : now) {
    if ((!f.item && !f.form) || !typed.contains(f.key)) continue;
    if (valueOf(f) == typed.value(f.key)) continue;
    put(f, typed.value(f.key));
    put_any = true;
  }
  if (put_any && had_focus) had_focus->forceActiveFocus(Qt::OtherFocusReason);
  put_back_ = put_back_ || put_any;
  if (pass + 1 < kPasses) {
    QTimer::singleShot(0, this, [this, pass] { bringBack(pass + 1); });
    return;
  }
  // Back: the dialog holds it as typed (a press beside it leaves it open),
  // it says so unless a form of it did, and it is the dialog's own again.
  const bool back = std::exchange(put_back_, false);
  kept->drop(user_, identity_);
  if (!back) return;
  popup_->setProperty("typed", true);
  for (app::ScreenModel* form : formsOf(popup_)) {
    if (auto* own = qobject_cast<app::FormModel*>(form); own && own->brought_back_work()) return;
  }
  app::AppServices* services = app::AppServices::find(popup_);
  const std::string words = services ? services->translate("forms.keptWorkBack").value_or(std::string()) : std::string();
  if (auto sink = app::notice_sink_for(popup_, c.get()); sink && !words.empty())
    sink->notice(app::NoticeKind::Info, QString::fromStdString(words));
}

void DialogWork::put(const Field& field, const QVariant& value) {
  if (field.form) {
    field.form->setProperty(kChoicesProperty, value);
    return;
  }
  QQuickItem* item = field.item;
  if (field.choice) {
    // As a pick from its list.
    QMetaObject::invokeMethod(item, "changed", Q_ARG(QVariant, value));
    return;
  }
  // As typed over what the field held.
  item->forceActiveFocus(Qt::OtherFocusReason);
  QMetaObject::invokeMethod(item, "selectAll");
  QInputMethodEvent typing;
  typing.setCommitString(value.toString());
  QCoreApplication::sendEvent(item, &typing);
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
