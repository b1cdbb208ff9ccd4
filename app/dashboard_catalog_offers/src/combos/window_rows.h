#pragma once
// The sale-window editor shared by the combo editor and the deal dialog: the
// cards it shows and the one change a control makes to a window.

#include "combos/combo_form.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace palvo::app::offers {

// One card per window: key, days (seven flags, Sunday first), weekdays, startsAt,
// endsAt, validFrom, validTo, branchId, crossesMidnight and the errors' texts
// (daysError, hoursError, datesError; empty until errors show).
QVariantList window_rows(const std::vector<WindowDraft>& windows, bool show_errors,
                         const std::function<QString(const std::string&)>& text);

// field: "day" (value: 0-6, flips it), "weekdays" (the whole set), "startsAt",
// "endsAt" (kept as HH:mm, empty when unreadable), "validFrom", "validTo",
// "branchId". False when nothing changed.
bool change_window(std::vector<WindowDraft>& windows, int index, const QString& field, const QVariant& value);

}  // namespace palvo::app::offers
