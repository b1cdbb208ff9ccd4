import QtQuick
import QtQuick.Controls.Basic as Basic
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The navigation sidebar: the wordmark, then the groups and entries the user
// may see; parents open and close their children; the active entry is marked.
// In the phone's drawer it is always drawn expanded, and each navigation from
// it first tells the drawer to close (`navigating`).
Rectangle {
    id: sidebar
    objectName: "sidebar"
    required property ShellModel shell
    property bool collapsed: false
    property bool drawer: false
    readonly property bool rail: collapsed && !drawer
    signal navigating()
    width: drawer ? 288 : rail ? 56 : 256
    color: Theme.chromeBackground
    Accessible.role: Accessible.Pane
    Accessible.name: drawer ? Tr.lang.t("ui.sidebar.title", "Navigation") : Tr.lang.t("shell.navigation", "Navigation")
    Accessible.description: drawer ? Tr.lang.t("ui.sidebar.description", "") : ""
    property var openParents: ({})
    // Long groups (five entries or more) the user has shown whole.
    property var expandedGroups: ({})
    function go(path) {
        navigating()
        shell.navigate(path)
    }

    Rectangle { visible: !sidebar.drawer; anchors { top: parent.top; bottom: parent.bottom; right: parent.right } width: 1; color: Theme.alpha(Theme.chromeText, 0.08) }

    DashPressable {
        id: brand
        objectName: "sidebar-brand"
        visible: !sidebar.rail
        anchors { top: parent.top; left: parent.left; right: parent.right; margins: 8 }
        implicitHeight: 48
        semanticLabel: Tr.lang.t("app.name", "Palvo")
        contentItem: Item { DashWordmark { markHeight: 28; onDark: true; anchors.verticalCenter: parent.verticalCenter; anchors.left: parent.left; anchors.leftMargin: 8 } }
        onClicked: sidebar.go("/")
    }

    Flickable {
        anchors { top: brand.visible ? brand.bottom : parent.top; bottom: foot.top; left: parent.left; right: parent.right; topMargin: 8 }
        contentHeight: groups.implicitHeight + 16
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        Column {
            id: groups
            width: parent.width
            spacing: 12
            Repeater {
                model: sidebar.shell.navGroups
                delegate: Column {
                    id: group
                    required property var modelData
                    readonly property int count: modelData.entries.length
                    readonly property bool isLong: count > 4
                    // A hidden entry (the fifth on) that holds the location shows the group whole.
                    readonly property bool hiddenHere: {
                        const at = sidebar.shell.path
                        for (let i = 4; i < count; ++i) {
                            const e = modelData.entries[i]
                            const paths = [e.path].concat(e.children.map(c => c.path))
                            if (paths.some(p => at === p || at.startsWith(p + "/"))) return true
                        }
                        return false
                    }
                    readonly property bool whole: !isLong || sidebar.expandedGroups[modelData.labelKey] === true || hiddenHere
                    width: groups.width
                    Text {
                        visible: !sidebar.rail
                        x: 20
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                        text: Tr.lang.t(modelData.labelKey, modelData.defaultLabel).toUpperCase()
                        font: Theme.meta
                        color: Theme.chromeMuted
                    }
                    Repeater {
                        model: modelData.entries
                        delegate: Column {
                            id: entry
                            required property var modelData
                            required property int index
                            visible: index < 4 || group.whole
                            readonly property bool parentEntry: modelData.children.length > 0
                            // Re-evaluated on every change of the location shown.
                            readonly property bool active: sidebar.shell.location.length >= 0 && (parentEntry
                                ? modelData.children.some(c => sidebar.shell.isActive(c.path))
                                : sidebar.shell.isActive(modelData.path))
                            readonly property bool open: parentEntry && (sidebar.openParents[modelData.labelKey] !== undefined
                                                         ? sidebar.openParents[modelData.labelKey] : active)
                            width: groups.width
                            DashNavRow {
                                rail: sidebar.rail
                                glyph: entry.modelData.icon
                                label: Tr.lang.t(entry.modelData.labelKey, entry.modelData.defaultLabel)
                                active: entry.active && !entry.open
                                chevron: entry.parentEntry ? (entry.open ? "chevron-up" : "chevron-down") : ""
                                objectName: "nav-" + entry.modelData.path
                                onClicked: {
                                    if (entry.parentEntry) {
                                        const m = Object.assign({}, sidebar.openParents)
                                        // On the rail a parent opens and the sidebar expands to show it.
                                        m[entry.modelData.labelKey] = sidebar.rail ? true : !entry.open
                                        sidebar.openParents = m
                                        if (sidebar.rail) sidebar.shell.toggleSidebar()
                                    } else {
                                        sidebar.go(entry.modelData.path)
                                    }
                                }
                            }
                            Repeater {
                                model: entry.modelData.children
                                delegate: DashNavRow {
                                    required property var modelData
                                    visible: entry.open && !sidebar.rail
                                    rail: sidebar.rail
                                    indent: sidebar.rail ? 0 : 24
                                    glyph: modelData.icon
                                    label: Tr.lang.t(modelData.labelKey, modelData.defaultLabel)
                                    active: sidebar.shell.location.length >= 0 && sidebar.shell.isActive(modelData.path)
                                    objectName: "nav-" + modelData.path
                                    onClicked: sidebar.go(modelData.path)
                                }
                            }
                        }
                    }
                    DashNavRow {
                        objectName: "nav-more-" + group.modelData.labelKey
                        visible: group.isLong
                        rail: sidebar.rail
                        muted: true
                        glyph: group.whole ? "chevron-up" : "chevron-down"
                        label: group.whole ? Tr.lang.t("nav.showLess", "Show less")
                                           : Tr.lang.t("nav.showMoreCount", "{{count}} more", {}, group.count - 4)
                        railHint: group.whole ? Tr.lang.t("nav.showLess", "Show less") : Tr.lang.t("nav.showMore", "Show more")
                        onClicked: {
                            const m = Object.assign({}, sidebar.expandedGroups)
                            if (m[group.modelData.labelKey]) delete m[group.modelData.labelKey]
                            else m[group.modelData.labelKey] = true
                            sidebar.expandedGroups = m
                        }
                    }
                }
            }
        }
    }

    // The drawer's foot: the copyright line and the legal links on the chrome.
    Item {
        id: foot
        objectName: "drawerFoot"
        visible: sidebar.drawer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? footColumn.implicitHeight + 16 : 0
        Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.alpha(Theme.chromeText, 0.08) }
        Column {
            id: footColumn
            y: 8
            x: 16
            width: parent.width - 32
            Text {
                width: parent.width
                text: ShellServices.copyrightLine
                font: Theme.small
                color: Theme.chromeMuted
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            DashLegalLinks {
                anchors.horizontalCenter: parent.horizontalCenter
                textColor: Theme.chromeMuted
            }
        }
    }
}
