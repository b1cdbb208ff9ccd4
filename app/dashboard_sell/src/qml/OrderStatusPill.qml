import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// An order's status in its pill: danger once voided, cancelled, rejected or
// refunded, warning while pending, success otherwise. A status the tables
// have no text for reads as itself.
DashStatusPill {
    property string status
    label: Tr.lang.t("orderStatus." + status, status)
    tone: ["voided", "cancelled", "rejected", "refunded"].indexOf(status) >= 0 ? Theme.Danger
        : status === "pending" ? Theme.Warning : Theme.Success
}
