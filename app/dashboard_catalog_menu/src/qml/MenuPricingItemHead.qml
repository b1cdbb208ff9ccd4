import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The head of an item in the price matrix: opens and closes the item's sizes.
// Resting on a closed head reads the sizes ahead (`intent`).
DashPressable {
    id: head
    property string name
    property string imageUrl
    property bool open: false
    property bool dirty: false
    readonly property string hint: Tr.lang.t(open ? "menu.pricing.collapseHint" : "menu.pricing.expandHint")
    expandable: true
    expanded: open
    semanticLabel: name + ", " + hint
    background: Rectangle { color: head.hot ? Theme.surfaceSunken : Theme.transparent }
    contentItem: Item {
        Row {
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DashIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 16
                color: Theme.textMuted
                rotation: head.open ? 180 : 0
                Behavior on rotation { enabled: !Theme.reducedMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
            }
            MenuImageTile {
                anchors.verticalCenter: parent.verticalCenter
                url: head.imageUrl
                icon: "cup-soda"
                size: 36
            }
            // As wide as the longer of name and hint, so the changed dot follows
            // the name; a long name is cut where the dot still fits.
            Column {
                objectName: "pricingHeadText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.max(nameText.implicitWidth, hintText.implicitWidth),
                                parent.width - 16 - 36 - 24 - (dot.visible ? 16 : 0))
                Text {
                    id: nameText
                    objectName: "pricingHeadName"
                    width: parent.width
                    text: head.name
                    font: Theme.bodyMedium; color: Theme.textPrimary
                    elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                }
                Text {
                    id: hintText
                    width: parent.width
                    text: head.hint
                    font: Theme.small; color: Theme.textMuted
                    elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                }
            }
            Rectangle {
                id: dot
                objectName: "pricingDirtyDot"
                visible: head.dirty
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; radius: 4
                color: Theme.primary
            }
        }
    }
}
