import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit button: a label in one of seven looks and two sizes, with optional
// leading (`icon.name`) and trailing glyphs, a loading look (spinner, presses ignored,
// enabled colours kept) and a tooltip. `enabled: false` disables it.
//
// Pages hold hundreds of buttons, so the face is kept small: the label and the
// leading glyph are anchored in place of a row, and the parts most buttons never
// show (focus ring, spinner, link underline, trailing glyph) are made together,
// only while one of them is asked for.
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
    // The tooltip; without one, the whole label while the button is too narrow for it.
    holdHint: tooltip.length > 0 || !label.truncated ? tooltip : text
    // Widths come from natural sizes only, so a row of buttons lays out in one pass.
    readonly property real leadingWidth: hasLeading ? glyphSize : 0
    readonly property real trailingWidth: trailingIcon.length > 0 ? 14 : 0
    readonly property real leadingExtra: hasLeading && text.length > 0 ? leadingWidth + 8 : leadingWidth
    readonly property real extrasWidth: leadingExtra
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
            active: button.focusShown || button.loading || button.variant === Kit.Link || button.trailingIcon.length > 0
            sourceComponent: extrasComponent
        }
    }

    contentItem: Item {
        implicitWidth: button.naturalContentWidth
        implicitHeight: 44
        // The glyph, the label and the trailing glyph stand centred as one group
        // (at the start with `expand`); the anchors mirror with the page.
        Text {
            id: label
            visible: button.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: (button.expand ? 0 : Math.max(0, (parent.width - (button.extrasWidth + width)) / 2))
                                + button.leadingExtra
            width: button.text.length > 0 ? Math.min(implicitWidth, Math.max(0, button.availableWidth - button.extrasWidth)) : 0
            text: button.text
            textFormat: Text.PlainText
            // Set, so that a label in the other script than the page's still
            // starts at its box's start.
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            font: button.size === Kit.Compact ? Theme.font("meta", -1, 500) : Theme.bodyMedium
            color: button.foreground
        }
        // A plain item (hidden when there is none): cheaper to create than a loader.
        DashIcon {
            id: glyph
            visible: button.icon.name.length > 0 && !button.loading
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: label.left
            anchors.rightMargin: button.text.length > 0 ? 8 : 0
            name: button.icon.name
            size: button.glyphSize
            color: button.glyphColor.a > 0 ? button.glyphColor : button.foreground
        }
    }

    Component {
        id: extrasComponent
        // Drawn on the face, in the face's coordinates: the label's box is the
        // content item's position plus the label's.
        Item {
            readonly property real labelX: button.contentItem.x + label.x
            readonly property real labelY: button.contentItem.y + label.y
            DashFocusRing { shown: button.focusShown; cornerRadius: 10 }
            Loader {
                active: button.loading
                readonly property real gap: button.text.length > 0 ? 8 : 0
                x: button.mirrored ? parent.labelX + label.width + gap : parent.labelX - gap - width
                y: button.contentItem.y + (button.contentItem.height - height) / 2
                sourceComponent: PalvoSpinner { size: button.glyphSize; color: button.foreground }
            }
            Rectangle {
                visible: button.variant === Kit.Link && button.text.length > 0
                x: parent.labelX
                y: parent.labelY + label.height - 2
                width: label.width
                height: 1
                color: Theme.alpha(button.foreground, button.hot ? 1 : 0.3)
            }
            DashIcon {
                readonly property real gap: button.text.length > 0 || button.hasLeading ? 8 : 0
                visible: button.trailingIcon.length > 0
                x: button.mirrored ? parent.labelX - gap - width : parent.labelX + label.width + gap
                y: button.contentItem.y + (button.contentItem.height - height) / 2
                name: button.trailingIcon
                size: 14
                color: button.foreground
            }
        }
    }
}
