import QtQuick
import Palvo.Design

// The bordered box every single-line input is drawn in: 44 high (grows when
// multi-line), the border by the first look that holds (invalid, warning,
// focused), a 3-pixel glow while focused, half opacity when not enabled.
// The content sits between the optional leading and trailing items.
Rectangle {
    id: shell
    property bool focused: false
    property bool invalid: false
    // What the box holds cannot be a value of it (a letter in a number): shown
    // as invalid whatever its owner says.
    property bool refused: false
    // Set by the form field framing the box while it shows an error, so the
    // box is marked with its message even when its owner binds no `invalid`.
    property bool framedInvalid: false
    readonly property bool marked: invalid || refused || framedInvalid
    property bool warning: false
    property bool multiline: false
    property bool compact: false
    property real startPadding: 10
    property real endPadding: 10
    property real verticalPadding: multiline ? 8 : 0
    property Component leading: null
    property Component trailing: null
    default property alias content: contentHolder.data
    // What a press on the box's padding, beside or under its content, gives the
    // focus to: the whole box is the field, not only its text.
    property Item pressTarget: null

    implicitHeight: multiline ? Math.max(44, row.implicitHeight + 2 * verticalPadding) : 44
    implicitWidth: compact ? row.implicitWidth + startPadding + endPadding : 240
    radius: 10
    color: Theme.surface
    border.width: 1
    border.color: marked ? Theme.danger
                : warning ? Theme.alpha(Theme.warning, 0.6)
                : focused ? Theme.mix(Theme.border, Theme.textPrimary, 0.5) : Theme.border
    opacity: enabled ? 1 : 0.5
    Behavior on border.color { ColorAnimation { duration: Theme.motion(160) } }

    Rectangle {
        objectName: "fieldGlow"
        visible: shell.focused
        anchors.fill: parent
        anchors.margins: -3
        radius: 13
        color: Theme.transparent
        border.width: 3
        border.color: shell.marked ? Theme.alpha(Theme.danger, 0.2) : Theme.ring
    }
    MouseArea {
        anchors.fill: parent
        enabled: shell.pressTarget !== null && shell.enabled
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            shell.pressTarget.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }
    Row {
        id: row
        spacing: 6
        anchors.left: parent.left
        anchors.leftMargin: shell.startPadding
        anchors.right: parent.right
        anchors.rightMargin: shell.endPadding
        y: shell.multiline ? shell.verticalPadding : (shell.height - height) / 2
        Loader { id: lead; sourceComponent: shell.leading; active: shell.leading !== null; visible: active; anchors.verticalCenter: shell.multiline ? undefined : parent.verticalCenter }
        Item {
            id: contentHolder
            width: shell.compact ? childrenRect.width
                 : row.width - (lead.visible ? lead.width + 6 : 0) - (trail.visible ? trail.width + 6 : 0)
            // The tallest child, from sizes only: a child centred on this box moves
            // when its height changes, and a binding on childrenRect would see that
            // move while the height is still being written. A child that fills the
            // box takes its height from it and is left out, or a text growing under
            // a fallback font (Arabic-Indic digits in the monospaced face) would
            // feed the box's new height back into this binding.
            height: {
                let tallest = shell.multiline ? 0 : 28
                for (let i = 0; i < children.length; ++i)
                    if (children[i].anchors.fill !== contentHolder) tallest = Math.max(tallest, children[i].height)
                return tallest
            }
            anchors.verticalCenter: shell.multiline ? undefined : parent.verticalCenter
        }
        Loader { id: trail; sourceComponent: shell.trailing; active: shell.trailing !== null; visible: active; anchors.verticalCenter: shell.multiline ? undefined : parent.verticalCenter }
    }
}
