import QtQuick
import Palvo.Design
import Palvo.Kit

// The month title with previous and next buttons; `monthChosen(day)` with the
// first day of the month before or after ("yyyy-mm-dd"). Each button reads
// with the month it moves to ("Previous, November 2026").
Item {
    id: bar
    property string month
    signal monthChosen(string month)
    implicitWidth: 296
    implicitHeight: 44
    DashIconButton {
        id: prev
        objectName: "previousMonth"
        anchors.left: parent.left
        icon.name: Kit.lang.backwardChevron()
        label: Kit.lang.text("common.previous")
        semanticLabel: Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.monthYear(KitLogic.addMonths(bar.month, -1), Kit.language) })
        onActivated: bar.monthChosen(KitLogic.addMonths(bar.month, -1))
    }
    Text {
        objectName: "monthTitle"
        anchors.left: prev.right; anchors.right: next.left
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: KitLogic.monthYear(bar.month, Kit.language)
        font: Theme.bodyStrong
        color: Theme.textPrimary
        textFormat: Text.PlainText
    }
    DashIconButton {
        id: next
        objectName: "nextMonth"
        anchors.right: parent.right
        icon.name: Kit.lang.forwardChevron()
        label: Kit.lang.text("common.next")
        semanticLabel: Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.monthYear(KitLogic.addMonths(bar.month, 1), Kit.language) })
        onActivated: bar.monthChosen(KitLogic.addMonths(bar.month, 1))
    }
}
