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
    Accessible.name: drawer ? Tr.lang.t("ui.sidebar.title") : Tr.lang.t("shell.navigation")
    Accessible.description: drawer ? Tr.lang.t("ui.sidebar.description") : ""
    property var openParents: ({})
    // Long groups (five entries or more) the user has shown whole.
    property var expandedGroups: ({})
    // The row marked active last, and the location last scrolled to.
    property Item activeRow: null
    property string revealedLocation
    function go(path) {
        navigating()
        shell.navigate(path)
    }
    function noteRow(row) {
        if (row.active) activeRow = row
    }
    // After a new location is shown, scroll the column so that the active
    // row stands fully inside it, whichever side it was hidden on.
    function reveal() {
        const at = shell.location
        if (at === revealedLocation) return
        const row = activeRow
        if (!row || !row.active || !row.visible) return
        revealedLocation = at
        // The columns between the row and the scrolling column place their
        // children now, so the row's position is that of this location.
        for (let p = row.parent; p && p !== nav.contentItem; p = p.parent) {
            if (p.forceLayout) p.forceLayout()
        }
        const top = row.mapToItem(nav.contentItem, 0, 0).y
        nav.contentY = shell.revealOffset(nav.contentY, nav.height, top, top + row.height, nav.contentHeight)
    }
    Connections {
        target: sidebar.shell
        function onLocationChanged() { Qt.callLater(sidebar.reveal) }
    }
    Component.onCompleted: Qt.callLater(sidebar.reveal)

    // The organisation's public brand: the drawer's foot credits the product
    // when the organisation shows its own brand.
    PublicBrand { id: publicBrand }

    Rectangle { visible: !sidebar.drawer; anchors { top: parent.top; bottom: parent.bottom; right: parent.right } width: 1; color: Theme.alpha(Theme.chromeText, 0.08) }

    DashPressable {
        id: brand
        objectName: "sidebar-brand"
        visible: !sidebar.rail
        anchors { top: parent.top; left: parent.left; right: parent.right; margins: 8 }
        implicitHeight: 48
        semanticLabel: Tr.lang.t("app.name")
        focusRingColor: Theme.chromeMuted
        focusRingWidth: 2
        contentItem: Item { DashWordmark { markHeight: 28; onDark: true; animated: true; anchors.verticalCenter: parent.verticalCenter; anchors.left: parent.left; anchors.leftMargin: 8 } }
        onClicked: sidebar.go("/")
        onIntent: ShellServices.prefetchRoute("/")
    }

    Flickable {
        id: nav
        objectName: "sidebarScroll"
        anchors { top: brand.visible ? brand.bottom : parent.top; bottom: foot.top; left: parent.left; right: parent.right; topMargin: 8 }
        contentHeight: groups.implicitHeight + 16
        clip: true
        // A list taller than the sidebar shows its bar all the time; one that
        // fits shows none (a bar as tall as its track scrolls nothing).
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            objectName: "sidebarScrollBar"
            policy: nav.contentHeight > nav.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
        }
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
                    // Anchored (not placed) so that it stands at the reading start in either direction.
                    Text {
                        objectName: "navHeading"
                        visible: !sidebar.rail
                        anchors { left: parent.left; leftMargin: 16; right: parent.right; rightMargin: 16 }
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t(modelData.labelKey)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.smallMedium
                        color: Theme.chromeMuted
                        Accessible.role: Accessible.Heading
                        Accessible.name: Tr.lang.t(modelData.labelKey)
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
                            // A parent is active while the location lies under its path, open or not.
                            readonly property bool active: sidebar.shell.location.length >= 0 && (parentEntry
                                ? (sidebar.shell.path === modelData.path || sidebar.shell.path.startsWith(modelData.path + "/"))
                                : sidebar.shell.isActive(modelData.path))
                            readonly property bool open: parentEntry && (sidebar.openParents[modelData.labelKey] !== undefined
                                                         ? sidebar.openParents[modelData.labelKey] : active)
                            width: groups.width
                            DashNavRow {
                                rail: sidebar.rail
                                glyph: entry.modelData.icon
                                label: Tr.lang.t(entry.modelData.labelKey)
                                namingGroupKey: entry.modelData.namingGroupKey
                                active: entry.active
                                disclosure: entry.parentEntry
                                open: entry.open
                                objectName: "nav-" + entry.modelData.path
                                warmPath: entry.modelData.path
                                // A parent's own row is never the one scrolled to: its active child is.
                                onActiveChanged: if (!entry.parentEntry) sidebar.noteRow(this)
                                Component.onCompleted: if (!entry.parentEntry) sidebar.noteRow(this)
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
                            // The open parent's children, indented behind a guide line along their start edge.
                            Item {
                                objectName: "navChildren-" + entry.modelData.path
                                visible: entry.open && !sidebar.rail
                                width: groups.width
                                height: children_.implicitHeight
                                Rectangle {
                                    objectName: "navGuide"
                                    anchors { left: parent.left; leftMargin: 22; top: parent.top; bottom: parent.bottom; bottomMargin: 2 }
                                    width: 1
                                    color: Theme.alpha(Theme.chromeText, 0.08)
                                }
                                Column {
                                    id: children_
                                    // Each row's face starts 8 in, so 8 from the line.
                                    anchors { left: parent.left; leftMargin: 23; right: parent.right }
                                    Repeater {
                                        model: entry.modelData.children
                                        delegate: DashNavRow {
                                            required property var modelData
                                            visible: entry.open && !sidebar.rail
                                            rail: sidebar.rail
                                            glyph: modelData.icon
                                            label: Tr.lang.t(modelData.labelKey)
                                            namingGroupKey: modelData.namingGroupKey
                                            active: sidebar.shell.location.length >= 0 && sidebar.shell.isActive(modelData.path)
                                            objectName: "nav-" + modelData.path
                                            warmPath: modelData.path
                                            onActiveChanged: sidebar.noteRow(this)
                                            Component.onCompleted: sidebar.noteRow(this)
                                            onClicked: sidebar.go(modelData.path)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    DashNavRow {
                        objectName: "nav-more-" + group.modelData.labelKey
                        visible: group.isLong
                        rail: sidebar.rail
                        muted: true
                        glyph: "chevron-down"
                        turned: group.whole
                        // It shows or hides the group's further entries.
                        expandable: true
                        expanded: group.whole
                        label: group.whole ? Tr.lang.t("nav.showLess")
                                           : Tr.lang.t("nav.showMoreCount", "", {}, group.count - 4)
                        railHint: group.whole ? Tr.lang.t("nav.showLess") : Tr.lang.t("nav.showMore")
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

    // Entries below the fold: the list fades out at its bottom edge.
    Rectangle {
        objectName: "sidebarMoreBelow"
        visible: nav.contentY + nav.height < nav.contentHeight - 1
        anchors { left: nav.left; right: nav.right; bottom: nav.bottom }
        height: 32
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.alpha(Theme.chromeBackground, 0) }
            GradientStop { position: 1; color: Theme.chromeBackground }
        }
    }

    // The drawer's foot: the copyright line, the credit link when the
    // organisation shows its own brand, and the legal links on the chrome.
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
            PoweredByPalvo {
                objectName: "drawerPoweredBy"
                visible: publicBrand.customBranding
                height: visible ? implicitHeight : 0
                width: Math.min(implicitWidth, parent.width)
                anchors.horizontalCenter: parent.horizontalCenter
                brand: publicBrand
                textColor: Theme.chromeMuted
                hoverColor: Theme.chromeText
            }
            DashLegalLinks {
                anchors.horizontalCenter: parent.horizontalCenter
                textColor: Theme.chromeMuted
                ringColor: Theme.chromeMuted
            }
        }
    }
}
