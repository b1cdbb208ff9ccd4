import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The small floating panel that shows a shortened figure's full text under
// its trigger, aligned to the start edge; closes on Escape and on a press
// outside it.
T.Popup {
    id: popover
    property string caption
    property string fullText
    property bool strong: false
    padding: 0
    leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    focus: true
    y: parent ? parent.height + 4 : 0
    x: parent && parent.LayoutMirroring.enabled ? parent.width - width : 0
    background: Rectangle {
        radius: 12
        color: Theme.background
        border.width: 1
        border.color: Theme.divider
        DashShadow { anchors.fill: parent; z: -1; kind: DashShadow.Popover; radius: parent.radius }
    }
    contentItem: Column {
        spacing: 2
        Text {
            visible: popover.caption.length > 0
            width: popover.availableWidth
            text: popover.caption.toUpperCase()
            textFormat: Text.PlainText
            font: Theme.withLetterSpacing(Theme.smallMedium, 0.4)
            color: Theme.textSecondary
        }
        Text {
            objectName: "popoverFullText"
            width: popover.availableWidth
            text: popover.fullText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: popover.strong ? Theme.bodyStrong : Theme.font("monoStrong", 16)
            color: Theme.textPrimary
        }
    }
}
