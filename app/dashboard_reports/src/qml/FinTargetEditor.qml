import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The line that says which margin target applies and where it comes from;
// pressed, it opens the form that sets the organisation's default and the
// branch's own target. Intent on the line reads the targets ahead.
Item {
    id: editor
    objectName: "finTargetEditor"
    property string orgId
    property string branchId
    property string text
    // Reads the targets ahead (the page's model).
    property var warm: null
    implicitWidth: trigger.implicitWidth
    implicitHeight: Math.max(44, face.implicitHeight)
    // The popover is made the first time the line is pressed.
    property QtObject popover: null
    function toggle() {
        if (editor.popover && editor.popover.opened) {
            editor.popover.close()
            return
        }
        if (!editor.popover) editor.popover = popoverComponent.createObject(editor)
        editor.popover.open()
    }

    DashPressable {
        id: trigger
        objectName: "fin-target-trigger"
        // At the start edge of the line in either language.
        anchors.left: parent.left
        width: Math.min(face.implicitWidth, editor.width)
        height: editor.height
        implicitWidth: face.implicitWidth
        semanticLabel: editor.text
        onActivated: editor.toggle()
        onIntent: if (editor.warm) editor.warm()
        Row {
            id: face
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            readonly property color tint: trigger.hovered ? Theme.textPrimary : Theme.textSecondary
            DashIcon { name: "target"; size: 14; color: face.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: line
                objectName: "finTarget"
                anchors.verticalCenter: parent.verticalCenter
                text: editor.text
                font: Theme.body; color: face.tint; textFormat: Text.PlainText
                // The dotted underline that marks the line as something to press:
                // one tiled image, not an item per dot.
                Image {
                    anchors.top: parent.baseline; anchors.topMargin: 3
                    width: parent.width
                    height: 1
                    fillMode: Image.Tile
                    // Tiles laid from the left (a tiled image centres them by default), the
                    // dots counted from the line's start: right to left, from its right end.
                    horizontalAlignment: Image.AlignLeft
                    verticalAlignment: Image.AlignTop
                    smooth: false
                    source: KitLogic.dotTile(Theme.alpha(Theme.textSecondary, 0.4),
                                              LayoutMirroring.enabled ? Math.round(width) - 2 : 0)
                }
            }
        }
    }

    Component {
        id: popoverComponent
        DashPopover {
            id: popover
            objectName: "finTargetPopover"
            anchor: trigger
            panelWidth: 288
            maxHeight: 360
            align: 0
            contentItem: Item {
                implicitHeight: formLoader.item ? formLoader.item.implicitHeight + 24 : 0
                Loader {
                    id: formLoader
                    x: 12; y: 12
                    width: parent.width - 24
                    // Closing drops the form; each opening starts a fresh one.
                    active: popover.visible
                    sourceComponent: FinTargetForm {
                        orgId: editor.orgId
                        branchId: editor.branchId
                        onCloseRequested: popover.close()
                    }
                }
            }
        }
    }
}
