import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A booking's status in its pill: accent while confirmed, success once
// seated, danger for a no-show, neutral otherwise. A status the tables have
// no text for reads as itself with its first underscore made a blank.
DashStatusPill {
    property string status
    label: Tr.lang.t("bookings.status." + status, status.replace("_", " "))
    tone: status === "confirmed" ? Theme.Accent
        : status === "seated" ? Theme.Success
        : status === "no_show" ? Theme.Danger : Theme.Neutral
}
