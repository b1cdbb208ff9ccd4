import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// An order priced offline, from a menu the till had cached: a warning pill
// whose hint (on hover or a long press) says so, with the total the current
// menu would have given when it differs. It does nothing when tapped.
DashStatusPill {
    id: badge
    property string hint
    compact: true
    tone: Theme.Warning
    icon: "triangle-alert"
    label: Tr.lang.t("orders.offlinePrice")
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ". " + hint
    PalvoHoldHint { message: badge.hint }
}
