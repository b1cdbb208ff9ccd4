import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The toasts of the window, drawn on top of everything at the top centre
// (under the page's header): newest first, at most 360 wide, 8 apart.
// Placed once in the root.
// `topInset`: a bar the owner keeps in view at the window's top (the
// toasts start under it).
//
// The stack is a popup of its own in the window's overlay, stacked above the
// dialogs: a toast raised while a dialog is open stands over the dialog's dim
// layer, clear of the dialog's box, and its close and action buttons still
// take presses. It takes no focus and covers only its column, so the page or
// dialog under it keeps working.
Item {
    id: stack
    property real topInset: 0
    anchors.fill: parent
    T.Popup {
        id: layer
        objectName: "toastLayer"
        parent: T.Overlay.overlay
        z: 10000
        modal: false
        dim: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        padding: 0
        background: null
        // A reader meets the toasts themselves, each a status with its words,
        // in a plain group: not in a dialog, which a reader would take for
        // one opened over the page (and find without a name).
        readonly property int readerRole: Accessible.Grouping
        // Open while there is a toast and the stack stands in a window.
        visible: Toasts.count > 0 && stack.Window.window !== null
        // Centred at the top of the window; with a side panel open and room
        // beside it, centred in that room, so a toast never hides the top of
        // the sheet it reports on.
        readonly property real room: parent ? parent.width : stack.width
        readonly property real besidePanel: room - DashOverlays.panelWidth
        readonly property bool clearOfPanel: DashOverlays.panelWidth > 0 && besidePanel >= 360 + 32
        // At most 360 wide; beside a wide dialog that leaves no room above it
        // (a tall dialog in a laptop's window), as wide as the room beside it
        // allows, down to 240, so that it still stands clear of the dialog.
        readonly property real fullWidth: Math.min(360, room - 32)
        readonly property real besideWidth: Math.max(roomAfter, roomBefore) - 32
        readonly property bool narrowed: overDialog && box.y - top < 56 && besideWidth < fullWidth && besideWidth >= 240
        width: narrowed ? besideWidth : fullWidth
        height: column.implicitHeight
        // Under the bar the owner keeps at the window's top and under the
        // shown page's header (its title, actions and tabs), while it is in
        // sight: a toast covers none of their buttons.
        readonly property real top: Math.max(stack.topInset, DashOverlays.headerBottom) + 16
        readonly property real roomHeight: parent ? parent.height : stack.height
        readonly property real centredX: !clearOfPanel ? Math.round((room - width) / 2)
                                         : Kit.rightToLeft ? Math.round(DashOverlays.panelWidth + (besidePanel - width) / 2)
                                         : Math.round((besidePanel - width) / 2)
        // A dialog standing open: the toasts stand clear of its box, so that
        // none covers a control of it and takes the press meant for it. Above
        // it when they fit there, else beside it (at its end side first), else
        // under it; with no room anywhere, under its header line, passing
        // every press through to the dialog.
        readonly property rect box: DashOverlays.dialogBox
        readonly property bool overDialog: box.width > 0 && box.height > 0
        readonly property real roomAfter: room - box.x - box.width
        readonly property real roomBefore: box.x
        readonly property string place: {
            if (!overDialog || top + height + 8 <= box.y) return "top"
            const after = roomAfter >= width + 32, before = roomBefore >= width + 32
            if (after && (!Kit.rightToLeft || !before)) return "after"
            if (before) return "before"
            if (box.y + box.height + 16 + height + 16 <= roomHeight) return "under"
            return "over"
        }
        x: place === "after" ? Math.round(box.x + box.width + (roomAfter - width) / 2)
           : place === "before" ? Math.round((roomBefore - width) / 2)
           : place === "top" ? centredX
           : Math.round((room - width) / 2)
        y: place === "under" ? box.y + box.height + 16
           : place === "over" ? Math.max(top, DashOverlays.dialogHeaderBottom + 16)
           : top
        // Standing over a dialog for want of room, the toasts take no press.
        enabled: place !== "over"
        contentItem: Column {
            id: column
            objectName: "toastColumn"
            spacing: 8
            Repeater {
                model: Toasts
                delegate: Rectangle {
                    id: card
                    objectName: "toast" + index
                    required property int index
                    required property int toastId
                    required property int kind
                    required property string title
                    required property string description
                    required property string actionLabel
                    readonly property int tone: kind === Toasts.Success ? Theme.Success : kind === Toasts.Error ? Theme.Danger
                                              : kind === Toasts.Warning ? Theme.Warning : kind === Toasts.Info ? Theme.Info : -1
                    readonly property string glyph: kind === Toasts.Success ? "circle-check" : kind === Toasts.Error ? "octagon-x"
                                                  : kind === Toasts.Warning ? "triangle-alert" : kind === Toasts.Info ? "info" : ""
                    width: parent.width
                    // Insets 12 above and below (the texts stand 1 lower).
                    height: content.implicitHeight + 1 + 24
                    radius: 12
                    // A tone's soft fill at 85% over the surface, edged in its strong colour at 30%.
                    color: tone >= 0 ? Theme.mix(Theme.surface, Theme.colors.toneSoft(tone), 0.85) : Theme.surface
                    border.width: 1
                    border.color: tone >= 0 ? Theme.alpha(Theme.colors.toneStrong(tone), 0.3) : Theme.divider
                    DashShadow { anchors.fill: parent; z: -1; kind: DashShadow.Popover; radius: card.radius }
                    // A status message: read where it stands by a reader going through
                    // the window, and said as it comes (and as it turns into another,
                    // a loading notice becoming its outcome) wherever the reader is.
                    Accessible.role: Accessible.StatusBar
                    Accessible.name: title
                    Accessible.description: description
                    DashLiveRegion { text: KitLogic.sentences([card.title, card.description]) }
                    // Shown first, it fades in sliding down 8 px to its place; a card
                    // updated in place or moved down by a newer one does not.
                    property bool entered: false
                    Component.onCompleted: entered = true
                    opacity: entered ? 1 : 0
                    transform: Translate {
                        y: card.entered ? 0 : -8
                        Behavior on y { NumberAnimation { duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] } }
                    }
                    Behavior on opacity { NumberAnimation { duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] } }
                    // The mark, the texts and the close mark in one line: 16 from
                    // the start, 4 from the end, 8 apart (mirrored in Arabic).
                    Row {
                        id: content
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        y: 12
                        spacing: 8
                        Loader {
                            id: mark
                            objectName: "toastMark"
                            y: 3  // 2 below the texts' top
                            active: card.kind === Toasts.Loading || card.glyph.length > 0
                            visible: active
                            sourceComponent: card.kind === Toasts.Loading ? spin : icon
                            Component { id: spin; PalvoSpinner { size: 16 } }
                            Component { id: icon; DashIcon { name: card.glyph; size: 16; color: Theme.colors.toneForeground(card.tone) } }
                        }
                        Column {
                            y: 1
                            width: parent.width - (mark.visible ? 16 + 8 : 0) - (24 + 8)
                            spacing: 2
                            Text { objectName: "toastTitle"; width: parent.width; text: card.title; font: Theme.bodyMedium; color: card.tone >= 0 ? Theme.colors.toneForeground(card.tone) : Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            Text { visible: card.description.length > 0; width: parent.width; text: card.description; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            // The action: an underlined link in the small strong type,
                            // 4 below the texts above it.
                            DashPressable {
                                id: action
                                objectName: "toastAction"
                                visible: card.actionLabel.length > 0
                                text: card.actionLabel
                                tactile: true
                                topPadding: 2
                                implicitWidth: implicitContentWidth
                                implicitHeight: implicitContentHeight + topPadding
                                focusRingRadius: 4
                                background: Item {}
                                contentItem: Text {
                                    text: action.text
                                    font.family: Theme.smallStrong.family
                                    font.pixelSize: Theme.smallStrong.pixelSize
                                    font.weight: Theme.smallStrong.weight
                                    font.underline: true
                                    color: Theme.textPrimary
                                    textFormat: Text.PlainText
                                }
                                onActivated: Toasts.activate(card.toastId)
                            }
                        }
                        DashIconButton {
                            objectName: "toastClose"
                            width: 24; height: 24
                            icon.name: "x"; iconSize: 14
                            color: Theme.textSecondary
                            label: Kit.lang.text("common.close")
                            showHint: false
                            onActivated: Toasts.dismiss(card.toastId)
                        }
                    }
                }
            }
        }
    }
}
