import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The settings rail: each group's label, then its entries; the entry of the
// open page is marked. The entries are the shell's settings table (filtered by
// the user's rights); choosing one goes there, and the pointer resting on it
// (or focus reaching it) warms it.
//
// One rail serves every settings page (SettingsRailKeeper moves it into the
// frame shown). Its entries are pressables of their own, lighter than the
// kit's: they answer a tap, Enter or Space (key-down) and assistive presses
// alike, show hover, press and keyboard focus, and report intent (pointer
// resting 90 ms, pointer down, keyboard focus) as the kit's do, but share one
// intent timer and one hint maker for labels too long for the rail.
Column {
    id: rail
    // The shell of the frame it stands in.
    property var shell: null
    readonly property var groups: shell && shell.settingsGroups ? shell.settingsGroups : []
    readonly property string activePath: {
        const path = shell ? rules.normalized(shell.path) : ""
        for (const g of groups) {
            for (const e of g.entries) {
                if (rules.isActive(e.path, path)) return e.path
            }
        }
        return ""
    }
    signal chosen(string path)
    signal warmed(string path)
    objectName: "settingsRail"
    width: parent ? parent.width : 232
    spacing: 20
    Accessible.role: Accessible.Grouping
    Accessible.name: Tr.lang.t("nav.settings")

    onChosen: (path) => { if (rail.shell) rail.shell.replace(path) }
    onWarmed: (path) => { if (rail.shell) rail.shell.prefetch(path) }

    SettingsFrameRules { id: rules }
    // The entry the pointer rests on is warmed once it has rested 90 ms.
    Timer {
        id: intentTimer
        property string path
        interval: 90
        onTriggered: rail.warmed(path)
    }
    function hovering(path, on) {
        if (on) {
            intentTimer.path = path
            intentTimer.restart()
        } else if (intentTimer.path === path) {
            intentTimer.stop()
        }
    }
    // A label cut by the rail's width offers itself whole in a hint, made the
    // first time it is cut (the labels mostly fit).
    Component { id: hintComponent; PalvoHoldHint { objectName: "holdHint" } }
    function followClip(label) {
        if (label.clipped && label.width > 0 && label.hint === null)
            label.hint = hintComponent.createObject(label, { message: Qt.binding(() => label.clipped ? label.text : "") })
    }

    Repeater {
        model: rail.groups
        delegate: Column {
            required property var modelData
            width: rail.width
            spacing: 2
            Text {
                width: parent.width
                leftPadding: 12; rightPadding: 12; bottomPadding: 4
                text: Tr.lang.t(modelData.labelKey).toUpperCase()
                font: Theme.tableHeader; color: Theme.textMuted; elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Repeater {
                model: modelData.entries
                delegate: T.AbstractButton {
                    id: entry
                    required property var modelData
                    readonly property string path: modelData.path
                    readonly property bool active: path === rail.activePath
                    readonly property bool selected: active
                    readonly property string semanticLabel: Tr.lang.t(modelData.titleKey)
                    readonly property bool hot: hovered || pressed
                    readonly property bool focusShown: visualFocus
                    objectName: "rail-" + path
                    width: rail.width
                    height: 44
                    padding: 0
                    spacing: 0
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: semanticLabel
                    Accessible.selected: active
                    Accessible.focusable: true
                    Accessible.onPressAction: entry.clicked()
                    onClicked: rail.chosen(path)
                    onPressed: rail.warmed(path)
                    onActiveFocusChanged: if (activeFocus) rail.warmed(path)
                    onHoveredChanged: rail.hovering(path, hovered)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            entry.clicked()
                        }
                    }
                    Keys.onReleased: (event) => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) event.accepted = true
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: 8
                        color: entry.active ? Theme.primaryShade2
                             : entry.hot ? Theme.alpha(Theme.primaryShade2, 0.5) : Theme.transparent
                        border.width: entry.focusShown ? 2 : 0
                        border.color: Theme.alpha(Theme.primary, 0.35)
                        Rectangle {
                            visible: entry.active
                            width: 3; radius: 1.5
                            anchors.left: parent.left
                            anchors.top: parent.top; anchors.bottom: parent.bottom
                            anchors.topMargin: 8; anchors.bottomMargin: 8
                            color: Theme.primary
                        }
                    }
                    DashIcon {
                        id: icon
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.icon
                        size: 16
                        color: entry.active ? Theme.textPrimary : Theme.textSecondary
                    }
                    Text {
                        id: label
                        property Item hint: null
                        readonly property bool clipped: truncated || contentWidth > width + 0.5 || contentHeight > height + 0.5
                        objectName: "railLabel"
                        anchors.left: icon.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: entry.width - 24 - 26
                        text: entry.semanticLabel
                        font.family: Theme.body.family
                        font.pixelSize: Theme.body.pixelSize
                        font.weight: entry.active ? Font.DemiBold : Font.Normal
                        color: entry.active ? Theme.textPrimary : Theme.textSecondary
                        // Every line at the start of its box, whatever the text's own direction.
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        textFormat: Text.PlainText
                        onClippedChanged: rail.followClip(label)
                        onWidthChanged: rail.followClip(label)
                        Component.onCompleted: rail.followClip(label)
                    }
                }
            }
        }
    }
}
