import QtQuick
import Palvo.Design
import Palvo.Kit

// One key figure, as large and complete as its width allows: the full form at
// the largest size that fits, else shorter forms; a shortened figure is
// underlined with dots and shows the full text in a popover on tap.
Item {
    id: stat
    property real value: 0
    property int format: Kit.Number
    property string label
    property var sizes: [24, 22, 20, 18, 16]
    readonly property var fit: Kit.lang.statFit(value, format, sizes, width)
    readonly property bool shortened: fit.shortened

    implicitHeight: figure.implicitHeight
    implicitWidth: figure.implicitWidth

    DashAnimatedNumber {
        id: figure
        objectName: "statFigure"
        // At the start edge: the right one in a right-to-left layout.
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        value: stat.value
        format: function (v) { return Kit.lang.statText(v, stat.format, stat.fit.form) }
        font: Theme.statFigure(stat.fit.size)
        color: Theme.textPrimary
    }
    // The dotted underline and the popover trigger, made only for a shortened figure.
    Loader {
        anchors.fill: figure
        active: stat.shortened
        sourceComponent: DashPressable {
            objectName: "statTrigger"
            semanticLabel: stat.label + ": " + stat.fit.fullText
            onActivated: popover.opened ? popover.close() : popover.open()
            background: Item {
                DashDottedUnderline {
                    y: parent.height
                    width: figure.contentWidth
                    color: Theme.alpha(Theme.textSecondary, 0.5)
                }
            }
            DashFigurePopover {
                id: popover
                width: Math.max(192, 0.6 * stat.width)
                caption: stat.label
                fullText: stat.fit.fullText
            }
        }
    }
}
