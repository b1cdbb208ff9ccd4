import QtQuick
import Palvo.Design
import Palvo.Kit

// A switch on a bordered card: a press anywhere on the card flips the value,
// through the switch's own activation, so a press on the switch itself flips
// it once. It shows the title, the hint under it in the small style when
// given, and the switch at its end, which stays the one stop the keyboard and
// a screen reader meet (a check box named by the title, with its state). The
// card's background changes while hovered or while the switch has the focus.
Rectangle {
    id: card
    property bool value: false
    property string title
    property string hint
    signal changed(bool value)

    implicitWidth: 320
    implicitHeight: Math.max(texts.implicitHeight, toggle.height) + 24
    radius: 10
    color: (hover.hovered && card.enabled) || toggle.activeFocus ? Theme.mix(Theme.surface, Theme.primaryShade2, 0.3) : Theme.transparent
    border.width: 1
    border.color: Theme.divider

    HoverHandler {
        id: hover
        enabled: card.enabled
        cursorShape: Qt.PointingHandCursor
    }
    // Behind the texts and the switch: a press on the switch is the switch's.
    MouseArea {
        objectName: "switchCardArea"
        anchors.fill: parent
        enabled: card.enabled
        onClicked: toggle.activate()
    }
    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24 - toggle.width - 12
        spacing: 2
        Text { width: parent.width; text: card.title; font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Text { visible: card.hint.length > 0; width: parent.width; text: card.hint; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
    DashSwitch {
        id: toggle
        objectName: "fieldSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        value: card.value
        label: card.title
        enabled: card.enabled
        onChanged: (v) => card.changed(v)
    }
}
