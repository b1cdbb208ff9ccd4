import QtQuick
import Palvo.Design
import Palvo.Kit

// A quiet note inside a dashed frame: why a dialog will not save as it is.
Item {
    id: note
    property string text
    implicitHeight: label.implicitHeight + 24

    DashDashedFrame {
        anchors.fill: parent
        color: Theme.divider
    }
    Text {
        id: label
        x: 12; y: 12
        width: note.width - 24
        wrapMode: Text.Wrap
        text: note.text
        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
    }
}
