/*
 * Translates between sale-window drafts and what the editor's controls show and send.
 * window_rows() builds the cards from the drafts, and change_window() writes one control's value
 * back into a draft, after which the caller has the cards built again. Both treat weekdays as a
 * set of seven bits.
 */
#include "combos/window_rows.h"

#include <QVariantMap>

namespace palvo::app::offers {

QVariantList window_rows(const std::vector<WindowDraft>& windows, bool show_errors,
                         const std::function<QString(const std::string&)>& text) {
  QVariantList out;
  for (const auto& w : windows) {
    const WindowErrors e = show_errors ? validate_window(w) : WindowErrors{};
    QVariantList days;
    // Bit d stands for day d: weekdays 65 (1 + 64) gives true for Sunday and Saturday.
    for (int d = 0; d < 7; ++d) days.push_back((w.weekdays & (int64_t{1} << d)) != 0);
    // 22:00 to 02:00 crosses midnight; equal times do not, nor does a window with an unreadable
    // time.
    const auto s = hhmm(w.starts_at), z = hhmm(w.ends_at);
    out.push_back(QVariantMap{
        {"key", QString::fromStdString(w.local_key)},
        {"days", days},
        {"weekdays", static_cast<int>(w.weekdays & 127)},
        {"startsAt", QString::fromStdString(w.starts_at)},
        {"endsAt", QString::fromStdString(w.ends_at)},
        {"validFrom", QString::fromStdString(w.valid_from)},
        {"validTo", QString::fromStdString(w.valid_to)},
        {"branchId", QString::fromStdString(w.branch_id)},
        {"crossesMidnight", s && z && *z < *s},
        {"daysError", e.days.empty() ? QString() : text(e.days)},
        {"hoursError", e.hours.empty() ? QString() : text(e.hours)},
        {"datesError", e.dates.empty() ? QString() : text(e.dates)},
    });
  }
  return out;
}

bool change_window(std::vector<WindowDraft>& windows, int index, const QString& field, const QVariant& value) {
  if (index < 0 || static_cast<size_t>(index) >= windows.size()) return false;
  WindowDraft& w = windows[static_cast<size_t>(index)];
  const std::string text = value.toString().toStdString();
  if (field == QLatin1String("day")) {
    const int d = value.toInt();
    if (d < 0 || d > 6) return false;
    // Bits above the seven days are dropped, then the one day flips: 65 with day 6 becomes 1.
    w.weekdays = (w.weekdays & 127) ^ (int64_t{1} << d);
  } else if (field == QLatin1String("weekdays")) {
    w.weekdays = value.toLongLong() & 127;
  } else if (field == QLatin1String("startsAt")) {
    // An unreadable time empties the field rather than keeping the earlier one.
    w.starts_at = hhmm(text).value_or("");
  } else if (field == QLatin1String("endsAt")) {
    w.ends_at = hhmm(text).value_or("");
  } else if (field == QLatin1String("validFrom")) {
    w.valid_from = text;
  } else if (field == QLatin1String("validTo")) {
    w.valid_to = text;
  } else if (field == QLatin1String("branchId")) {
    w.branch_id = text;
  } else {
    return false;
  }
  return true;
}

}  // namespace palvo::app::offers
