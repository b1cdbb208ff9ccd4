import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Menu

// The floating bar of a page holding unsaved changes: the message, discard
// and save. While saving both buttons are off and save shows it is busy.
Item {
    id: bar
    property string message
    property string discardLabel
    property string saveLabel
    property bool saving: false
    signal discard()
    signal save()

    objectName: "menuUnsavedBar"
    implicitWidth: messageText.implicitWidth + 8 + discardButton.implicitWidth + 4 + saveButton.implicitWidth + 2 * 16
    implicitHeight: Math.max(line.implicitHeight, 36) + 2 * 8

    // The popover's shadow, drawn as soft layers under the pill.
    Repeater {
        model: Theme.popoverShadows()
        Rectangle {
            required property var modelData
            x: -modelData.spread - modelData.blur / 4
            y: modelData.dy - modelData.spread - modelData.blur / 4
            width: bar.width + 2 * modelData.spread + modelData.blur / 2
            height: bar.height + 2 * modelData.spread + modelData.blur / 2
            radius: height / 2
            color: Theme.alpha(modelData.color, modelData.color.a * 0.4)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider
    }
    Row {
        id: line
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: bar.width - 32
        Text {
            id: messageText
            objectName: "unsavedMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, line.width - discardButton.width - saveButton.width - 12))
            text: bar.message
            font: Theme.body; color: Theme.textPrimary
            elide: Text.ElideRight; maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Item { width: 8; height: 1 }
        DashButton {
            id: discardButton
            objectName: "unsavedDiscard"
            anchors.verticalCenter: parent.verticalCenter
            variant: Kit.Ghost; size: Kit.Compact
            text: bar.discardLabel
            enabled: !bar.saving
            onClicked: bar.discard()
        }
        Item { width: 4; height: 1 }
        DashButton {
            id: saveButton
            objectName: "unsavedSave"
            anchors.verticalCenter: parent.verticalCenter
            size: Kit.Compact
            text: bar.saveLabel
            enabled: !bar.saving
            loading: bar.saving
            onClicked: bar.save()
        }
    }
}
