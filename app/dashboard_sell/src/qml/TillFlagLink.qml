import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The flag's way to the other till that was open at the same time: a link
// reached by Tab, pressed by pointer, Enter or Space; pointing at it or
// focusing it warms that till's report.
DashPressable {
    id: link
    objectName: "flag-link"
    text: Tr.lang.t("tills.flaggedLink")
    implicitWidth: label.implicitWidth
    implicitHeight: 44
    focusRingRadius: 4
    background: Item {}
    contentItem: Text {
        id: label
        text: link.text
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: Theme.small.pixelSize
        font.weight: Font.Medium
        font.underline: true
        color: link.hovered || link.activeFocus ? Theme.textPrimary : Theme.textSecondary
    }
}
