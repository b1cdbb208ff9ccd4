import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The items-sold card's filter: a trigger showing how many menu items are left
// out of the count, opening the list of the organisation's menu items
// (OpsExcludePopover). The list belongs to the page, as the card is made anew
// with each report; the newest trigger is where it opens.
Item {
    id: control
    objectName: "opsExcludeControl"
    // The overview's model: the count, and the menu items read ahead on intent.
    property var overview: null
    property var popover: null
    readonly property int count: overview ? overview.excludedCount : 0
    readonly property bool active: count > 0
    Component.onCompleted: if (popover) popover.anchor = trigger
    implicitWidth: 44
    implicitHeight: 44

    DashPressable {
        id: trigger
        objectName: "ops-exclude-trigger"
        anchors.fill: parent
        semanticLabel: Tr.lang.t("analytics.excludeItems")
        holdHint: Tr.lang.t("analytics.excludeItems")
        onActivated: {
            if (!control.popover) return
            control.popover.anchor = trigger
            control.popover.opened ? control.popover.close() : control.popover.open()
        }
        onIntent: if (control.overview) control.overview.warmMenuItems()
        DashIcon {
            id: glyph
            anchors.centerIn: parent
            name: "list-filter"
            size: 14
            color: control.active ? Theme.info : Theme.textSecondary
        }
        Rectangle {
            objectName: "opsExcludeBadge"
            visible: control.active
            width: 14; height: 14; radius: 7
            color: Theme.info
            // Over the glyph's top end corner, mirrored with the page.
            x: Tr.rightToLeft ? glyph.x - 8 : glyph.x + glyph.width - 14 + 8
            y: glyph.y - 8
            Text {
                anchors.centerIn: parent
                text: String(control.count)
                font: Theme.font("smallStrong", 9)
                lineHeight: 1
                color: Theme.onPrimary
                textFormat: Text.PlainText
            }
        }
    }
}
