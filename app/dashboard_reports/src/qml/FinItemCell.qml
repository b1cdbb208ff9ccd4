import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The ledger's item cell: the name, the size, the menu class and, for an item
// no longer on the menu, a mark saying so; it wraps when the column is narrow.
Item {
    id: cell
    property var record: ({})
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        // 8 between pieces, 4 between lines: each piece carries 4 of the 8 at its end.
        spacing: 4
        Item {
            implicitWidth: name.width + 4
            implicitHeight: name.implicitHeight
            PalvoClippedText {
                id: name
                anchors.left: parent.left
                width: Math.min(implicitWidth, 224, flow.width)
                text: cell.record.item || ""
                font: Theme.bodyMedium
                color: Theme.textPrimary
            }
        }
        Item {
            visible: (cell.record.size || "").length > 0
            implicitWidth: size.implicitWidth + 4
            implicitHeight: size.implicitHeight
            DashBadge {
                id: size
                anchors.left: parent.left
                label: cell.record.size || ""
                outlined: true
            }
        }
        Item {
            visible: (cell.record.classLabel || "").length > 0
            implicitWidth: classChip.implicitWidth + 4
            implicitHeight: classChip.implicitHeight
            Rectangle {
                id: classChip
                objectName: cell.record.classKey || ""
                anchors.left: parent.left
                implicitWidth: classText.implicitWidth + 16
                implicitHeight: classText.implicitHeight + 4
                radius: height / 2
                color: Theme.surfaceSunken
                Text {
                    id: classText
                    anchors.centerIn: parent
                    text: cell.record.classLabel || ""
                    font: Theme.smallMedium
                    color: cell.record.classMuted ? Theme.textSecondary : Theme.textPrimary
                    textFormat: Text.PlainText
                }
                PalvoHoldHint { message: cell.record.classTip || "" }
            }
        }
        // Made only for an item no longer on the menu (few are).
        Loader {
            active: cell.record.offMenu === true
            visible: active
            sourceComponent: Item {
                implicitWidth: offMenu.implicitWidth + 4
                implicitHeight: offMenu.implicitHeight
                DashBadge {
                    id: offMenu
                    objectName: "offMenu"
                    anchors.left: parent.left
                    label: Tr.lang.t("insights.profitability.offMenu")
                }
            }
        }
    }
}
