import QtQuick
import Palvo.Design
import Palvo.Kit

// A full-width note in a dashed frame: neutral (text centred) or a warning.
Rectangle {
    id: note
    property string text
    property bool warn: false
    implicitHeight: label.implicitHeight + 24
    radius: 12
    color: warn ? Theme.warningSoft : Theme.alpha(Theme.surfaceSunken, 0.5)
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        width: parent.width - 24
        wrapMode: Text.Wrap
        horizontalAlignment: note.warn ? Text.AlignLeft : Text.AlignHCenter
        text: note.text
        textFormat: Text.PlainText
        font: Theme.body
        color: note.warn ? Theme.colors.toneForeground(Theme.Warning) : Theme.textSecondary
    }
    DashedOutline {
        anchors.fill: parent
        radius: 12
        color: note.warn ? Theme.warning : Theme.border
    }
}
