#include "settings_frame.h"

#include "palvo/app/settings/settings_rules.h"

#include <algorithm>

namespace palvo::app::settings {

bool SettingsFrameRules::isActive(const QString& leaf, const QString& path) const {
  return settings_entry_active(leaf.toStdString(), path.section('?', 0, 0).toStdString());
}

QString SettingsFrameRules::normalized(const QString& path) const {
  return QString::fromStdString(normalize_path(path.section('?', 0, 0).toStdString()));
}

double SettingsFrameRules::stickyShift(double rowTop, double rowHeight, double sideHeight) const {
  const double room = std::max(0.0, rowHeight - sideHeight);
  return std::clamp(16.0 - rowTop, 0.0, room);
}

}  // namespace palvo::app::settings
