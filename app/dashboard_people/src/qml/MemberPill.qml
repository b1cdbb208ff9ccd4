import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// Marks a loyalty member: in the list's name cell and in the sheet's header.
DashStatusPill {
    objectName: "memberPill"
    tone: Theme.Accent
    icon: "star"
    compact: true
    label: Tr.lang.t("customers.member")
}
