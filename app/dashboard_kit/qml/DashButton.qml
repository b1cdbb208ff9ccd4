import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit button: a label in one of seven looks and two sizes, with optional
// leading (`icon.name`) and trailing glyphs, a loading look (spinner, presses ignored,
// enabled colours kept) and a tooltip. `enabled: false` disables it.
DashPressable {
    id: button
    property int variant: Kit.Primary
    property int size: Kit.Regular
    property string trailingIcon
    property bool loading: false
    property string tooltip
    property bool expand: false
    property real glyphSize: 16
    property color glyphColor: Theme.transparent

    readonly property bool enabledLook: enabled || loading
    readonly property var colors: Kit.buttonColors(Theme.colors, variant, hovered, pressed, enabledLook)
    readonly property color foreground: loading ? Theme.alpha(colors.foreground, colors.foreground.a * 0.7) : colors.foreground
    readonly property bool hasLeading: loading || icon.name.length > 0
    readonly property real sidePadding: Kit.buttonPadding(variant, size, text.length > 0, hasLeading)

    interactive: enabled && !loading
    tactile: true
    holdHint: tooltip
    // Widths come from natural sizes only, so a row of buttons lays out in one pass.
    readonly property real leadingWidth: hasLeading ? glyphSize : 0
    readonly property real trailingWidth: trailingIcon.length > 0 ? 14 : 0
    readonly property real extrasWidth: (hasLeading && text.length > 0 ? leadingWidth + 8 : leadingWidth)
                                        + (trailingWidth > 0 ? trailingWidth + (text.length > 0 || hasLeading ? 8 : 0) : 0)
    readonly property real naturalContentWidth: extrasWidth + (text.length > 0 ? label.implicitWidth : 0)
    implicitHeight: 44
    implicitWidth: Math.max(44, naturalContentWidth + 2 * sidePadding)
    leftPadding: sidePadding
    rightPadding: sidePadding

    background: Rectangle {
        radius: 10
        color: button.colors.fill
        border.width: button.colors.hasBorder ? 1 : 0
        border.color: button.colors.border
        Loader {
            anchors.fill: parent
            active: button.focusShown
            sourceComponent: DashFocusRing { shown: true; cornerRadius: 10 }
        }
    }

    contentItem: Item {
        implicitWidth: button.naturalContentWidth
        implicitHeight: 44
        Row {
            id: row
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            x: button.expand ? 0 : Math.max(0, (parent.width - (button.extrasWidth + label.width)) / 2)
            // The glyph is a plain item (hidden when there is none): cheaper to
            // create than a loader, and the row skips it while hidden.
            DashIcon {
                visible: button.icon.name.length > 0 && !button.loading
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon.name
                size: button.glyphSize
                color: button.glyphColor.a > 0 ? button.glyphColor : button.foreground
            }
            Loader {
                active: button.loading
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: PalvoSpinner { size: button.glyphSize; color: button.foreground }
            }
            PalvoClippedText {
                id: label
                visible: button.text.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                width: Math.min(implicitWidth, Math.max(0, button.availableWidth - button.extrasWidth))
                font: button.size === Kit.Compact ? Theme.font("meta", -1, 500) : Theme.bodyMedium
                color: button.foreground
                Loader {
                    active: button.variant === Kit.Link
                    anchors.left: parent.left; anchors.right: parent.right
                    anchors.bottom: parent.bottom; anchors.bottomMargin: 1
                    height: 1
                    sourceComponent: Rectangle { color: Theme.alpha(button.foreground, button.hot ? 1 : 0.3) }
                }
            }
            Loader {
                active: button.trailingIcon.length > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: DashIcon { name: button.trailingIcon; size: 14; color: button.foreground }
            }
        }
    }
}
