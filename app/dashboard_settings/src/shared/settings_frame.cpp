/*
 * Answers QML's path questions for the settings rail and moves one shared rail between page slots.
 * place() makes the rail on the first call and afterwards only reparents it; release() takes it
 * out of its slot. Both call leave() before the parent changes, so focus is dropped while the rail
 * is still in the old page.
 */
#include "settings_frame.h"

#include "palvo/app/settings/settings_rules.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>

namespace palvo::app::settings {

bool SettingsFrameRules::isActive(const QString& leaf, const QString& path) const {
  return settings_entry_active(leaf.toStdString(), path.section('?', 0, 0).toStdString());
}

QString SettingsFrameRules::normalized(const QString& path) const {
  return QString::fromStdString(normalize_path(path.section('?', 0, 0).toStdString()));
}

double SettingsFrameRules::stickyShift(double rowTop, double rowHeight, double sideHeight) const {
  // Rows at -100 and -400, 500 high with a side of 200, have room 300 and shifts of 116 and 300.
  // The max keeps the upper bound at 0 for a side taller than its row, as std::clamp needs low <=
  // high.
  const double room = std::max(0.0, rowHeight - sideHeight);
  return std::clamp(16.0 - rowTop, 0.0, room);
}

SettingsRailKeeper::SettingsRailKeeper(QQmlEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {}

SettingsRailKeeper* SettingsRailKeeper::create(QQmlEngine* engine, QJSEngine*) {
  return new SettingsRailKeeper(engine, engine);
}

QQuickItem* SettingsRailKeeper::place(QQuickItem* slot) {
  if (!rail_) {
    // Made in the engine's own context: no page's context, which goes with its page.
    QQmlComponent component(engine_, QUrl(QStringLiteral("qrc:/qt/qml/Palvo/Settings/SettingsRail.qml")));
    QObject* made = component.create(engine_->rootContext());
    rail_ = qobject_cast<QQuickItem*>(made);
    if (!rail_) {
      delete made;
      return nullptr;
    }
    rail_->setParent(this);
    QQmlEngine::setObjectOwnership(rail_, QQmlEngine::CppOwnership);
  }
  if (rail_->parentItem() != slot) {
    leave();
    rail_->setParentItem(slot);
  }
  return rail_;
}

void SettingsRailKeeper::release(QQuickItem* slot) {
  // A page may go after the next one has taken the rail; the parent check then leaves it in its
  // new slot.
  if (!rail_ || !slot || rail_->parentItem() != slot) return;
  leave();
  rail_->setParentItem(nullptr);
}

void SettingsRailKeeper::leave() {
  const auto drop = [](const auto& self, QQuickItem* item) -> void {
    if (item->hasFocus()) item->setFocus(false);
    for (const auto children = item->childItems(); QQuickItem* child : children) self(self, child);
  };
  drop(drop, rail_);
}

}  // namespace palvo::app::settings
