import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The frame of every settings page: the settings title, the rail of the
// settings entries beside the page on wide windows (kept in view while the
// page scrolls) and a picker of the same entries above it on narrow ones.
// The entries are the shell's settings table, filtered by the user's rights.
DashPageScaffold {
    id: frame
    property var shell: null
    property string pageTitle
    property string pageSubtitle
    default property alias content: pageColumn.data
    // The page's header actions, at the end of its title line.
    property alias pageActions: actionsRow.data
    readonly property var groups: shell && shell.settingsGroups ? shell.settingsGroups : []
    readonly property string path: shell ? rules.normalized(shell.path) : ""
    readonly property real windowWidth: (Window.window ? Window.window.width : width)
    readonly property bool wide: windowWidth >= 1024
    title: Tr.lang.t("nav.settings")
    maxContentWidth: 1600

    SettingsFrameRules { id: rules }
    // A password returned once (a credential issued or rotated) is handed over on whichever settings page is shown.
    // The dialog is made only when one waits, once the page stands in its
    // window (a dialog needs one to open in).
    HandoffDialogModel { id: handoffModel }
    DashLater {
        ahead: false
        now: handoffModel.pending && frame.Window.window !== null
        sourceComponent: Item { HandoffDialog { handoff: handoffModel } }
    }

    onShellChanged: railSlot.take()

    // After a refused save: the first marked field comes into view.
    ScrollToMark { id: toMark; view: frame }
    function scrollToFirstInvalid() { Qt.callLater(toMark.bring) }

    function go(target) { if (frame.shell) frame.shell.replace(target) }
    function warm(target) { if (frame.shell) frame.shell.prefetch(target) }
    readonly property string activePath: {
        for (const g of groups) {
            for (const e of g.entries) {
                if (rules.isActive(e.path, path)) return e.path
            }
        }
        return ""
    }

    Item {
        id: body
        width: parent.width
        height: frame.wide ? Math.max(pageColumn.y + pageColumn.implicitHeight, railSlot.implicitHeight) : pageColumn.y + pageColumn.implicitHeight

        // The one rail of the program, moved here from the settings page shown before.
        Item {
            id: railSlot
            property var rail: null
            visible: frame.wide
            width: 232
            height: implicitHeight
            implicitHeight: rail ? rail.implicitHeight : 0
            anchors.left: parent.left
            // Kept 16 below the viewport's top while the page scrolls past.
            y: frame.wide ? rules.stickyShift(body.parent.y + body.parent.parent.y - frame.contentY, body.height,
                                              implicitHeight) : 0
            function take() {
                if (!frame.shell) return
                rail = SettingsRailKeeper.place(railSlot)
                if (rail && rail.shell !== frame.shell) rail.shell = frame.shell
            }
            Component.onCompleted: take()
            Component.onDestruction: SettingsRailKeeper.release(railSlot)
        }
        // The picker is made only for a narrow window: a wide one shows the rail.
        DashLater {
            id: picker
            visible: !frame.wide
            anchors.left: parent.left
            width: frame.windowWidth >= 640 ? 320 : body.width
            restingHeight: 44
            ahead: false
            now: !frame.wide
            sourceComponent: DashSelect {
                objectName: "settingsPicker"
                options: {
                    const out = []
                    for (const g of frame.groups) {
                        for (const e of g.entries)
                            out.push({ value: e.path, label: Tr.lang.t(e.titleKey), icon: e.icon,
                                       group: Tr.lang.t(g.labelKey) })
                    }
                    return out
                }
                value: frame.activePath.length > 0 ? frame.activePath : undefined
                placeholder: Tr.lang.t("nav.settings")
                semanticLabel: Tr.lang.t("settings.pickPane")
                onChanged: (v) => frame.go(v)
                onIntent: (v) => frame.warm(v)
            }
        }
        Column {
            id: pageColumn
            objectName: "settingsPage"
            anchors.left: frame.wide ? railSlot.right : parent.left
            anchors.leftMargin: frame.wide ? 32 : 0
            y: frame.wide ? 0 : picker.height + 24
            width: Math.min(880, frame.wide ? body.width - 232 - 32 : body.width)
            spacing: 32
            Item {
                width: parent.width
                height: Math.max(titleColumn.implicitHeight, actionsRow.implicitHeight)
                visible: frame.pageTitle.length > 0
                Column {
                    id: titleColumn
                    anchors.left: parent.left
                    width: parent.width - (actionsRow.implicitWidth > 0 ? actionsRow.implicitWidth + 16 : 0)
                    spacing: 4
                    Text {
                        width: parent.width
                        text: frame.pageTitle
                        font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: frame.pageSubtitle
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                Row {
                    id: actionsRow
                    anchors.right: parent.right
                    spacing: 8
                }
            }
        }
    }
}
