import QtQuick
import Palvo.Design
import Palvo.Kit

// The tap target over a shortened stat figure: the figure's dotted underline
// and the popover with the full text, which a tap opens or closes. The stat
// card makes it only for a shortened figure and lays it over the figure.
DashPressable {
    id: trigger
    objectName: "statTrigger"
    property string caption
    property string fullText
    property real figureWidth
    property real popoverWidth: 192
    semanticLabel: caption + ": " + fullText
    onActivated: {
        popoverLater.active = true
        const popover = popoverLater.item.popover
        popover.opened ? popover.close() : popover.open()
    }
    background: Item {
        DashDottedUnderline {
            y: parent.height
            width: trigger.figureWidth
            color: Theme.alpha(Theme.textSecondary, 0.5)
        }
    }
    // Made the first time the figure is tapped, then kept: most figures are never opened.
    Loader {
        id: popoverLater
        active: false
        sourceComponent: Item {
            property alias popover: popover
            DashFigurePopover {
                id: popover
                objectName: "statFigurePopover"
                // Placed under the figure, as it would be declared there.
                parent: trigger
                width: trigger.popoverWidth
                caption: trigger.caption
                fullText: trigger.fullText
            }
        }
    }
}
