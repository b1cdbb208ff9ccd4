import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The frame around every page but sign-in and onboarding. On a wide window:
// the sidebar beside a column of header, offline banner, page and footer,
// with the edge strip along the sidebar's edge. Below 760 px: the phone
// header, the offline banner, the page and the bottom bar, with the sidebar
// in a drawer. Both layouts show the one page host; resizing switches them.
Rectangle {
    id: frame
    objectName: "dashShell"
    required property ShellModel shell
    readonly property bool collapsed: shell.sidebarCollapsed
    readonly property bool phone: Theme.isPhone(width)
    property bool drawerOpen: false
    color: Theme.chromeBackground

    function toggleSidebar() {
        if (phone) drawerOpen = !drawerOpen
        else shell.toggleSidebar()
    }
    // The bar at the top of the frame: the header, or the phone's bar.
    readonly property real headerHeight: frame.phone ? phoneBar.height : header.height
    // The shortcut toggles it.
    function openPalette() { if (commandPalette.opened) commandPalette.close(); else commandPalette.open() }
    function refreshPage() { pageRefresh.refresh() }
    // The platform's back request: the shown page's back action when it has
    // one, else the router's back.
    function systemBack() {
        if (!systemBackDispatcher.dispatch()) shell.back()
    }
    onPhoneChanged: if (!phone) drawerOpen = false
    // The open drawer takes the keyboard focus and gives it back when it closes.
    property Item focusBeforeDrawer: null
    onDrawerOpenChanged: {
        if (drawerOpen) {
            focusBeforeDrawer = Window.activeFocusItem
            drawer.forceActiveFocus()
        } else if (focusBeforeDrawer) {
            focusBeforeDrawer.forceActiveFocus()
            focusBeforeDrawer = null
        }
    }

    // F6 and Shift+F6 move the keyboard between the sidebar, the header and
    // the page (the sidebar's current page, the header's first control, the
    // page's title); the keyboard stays on a control when the one that had
    // it goes.
    Shortcut { sequence: "F6"; onActivated: Kit.cycleRegions(frame.regions(), true) }
    Shortcut { sequence: "Shift+F6"; onActivated: Kit.cycleRegions(frame.regions(), false) }
    function regions() { return frame.phone ? [phoneBar, host] : [sidebar, header, host] }

    DashPageRefresh {
        id: pageRefresh
        busy: frame.shell.refreshing
        action: () => frame.shell.refresh()
    }
    DashSystemBack { id: systemBackDispatcher }

    // Wide: sidebar, then header, banner, page and footer.
    DashSidebar {
        id: sidebar
        visible: !frame.phone
        shell: frame.shell
        collapsed: frame.collapsed
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
    }
    Rectangle {
        id: main
        color: Theme.background
        // Both sides on the frame, the sidebar's room as a margin: anchored to
        // the sidebar's edge, a change of direction moved one side before the
        // other and the page was laid out for a moment at no width at all.
        anchors {
            top: parent.top
            bottom: frame.phone ? bottomBar.top : parent.bottom
            right: parent.right
            left: parent.left
            leftMargin: frame.phone ? 0 : sidebar.width
        }
        DashHeader {
            id: header
            visible: !frame.phone
            height: visible ? 56 : 0
            shell: frame.shell
            anchors { top: parent.top; left: parent.left; right: parent.right }
            onPaletteRequested: commandPalette.open()
        }
        DashPhoneBar {
            id: phoneBar
            visible: frame.phone
            height: visible ? 56 : 0
            shell: frame.shell
            anchors { top: header.bottom; left: parent.left; right: parent.right }
            onPaletteRequested: commandPalette.open()
        }
        DashOfflineBanner {
            id: offline
            shell: frame.shell
            anchors { top: phoneBar.bottom; left: parent.left; right: parent.right }
        }
        DashPageHost {
            id: host
            shell: frame.shell
            dashPageRefresh: pageRefresh
            dashSystemBack: systemBackDispatcher
            // Over a page that scrolls as a whole the footer floats (it shows
            // only at the page's end, over its bottom inset); any other page
            // ends on the footer while it shows, so the footer covers nothing
            // standing at the page's foot (a chat's input, an editor's save bar).
            // The room is given after the change that asks for it: the page's
            // height feeds the footer's own decision.
            anchors { top: offline.bottom; bottom: parent.bottom; left: parent.left; right: parent.right }
        }
        // See the foot's watch below.
        DashFooter {
            id: footer
            visible: !frame.phone && frame.footShown
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
        }
    }

    // The footer follows the page's own outermost scrolling area (not those
    // nested in it, such as a wide table): shown, it stays while the page is
    // within a footer's height of its end; hidden, it comes back only at the
    // very end. A page that does not scroll keeps it; a new page shows it again.
    property bool footShown: true
    // The page is itself the scrolling area it is read by (a page scaffold).
    readonly property bool footOverPage: footScroll !== null && footScroll === footPage && footScroll.interactive === true
    readonly property bool footTakesRoom: footer.visible && !footOverPage
    function giveFootRoom() {
        // Asked for later, it may come after the frame was let go (a sign-out, onboarding).
        if (!host || !footer) return
        host.anchors.bottomMargin = frame.footTakesRoom ? footer.height : 0
    }
    onFootTakesRoomChanged: Qt.callLater(giveFootRoom)
    // Over a page that scrolls as a whole the footer covers the page's end:
    // the page's scrolling area gets the footer's height of room below its
    // content, so what stands last on it (a table's pager) scrolls clear of it.
    Binding {
        target: frame.footScroll
        when: frame.footOverPage
        property: "bottomMargin"
        value: frame.phone ? 0 : footer.height
        restoreMode: Binding.RestoreBindingOrValue
    }
    Component.onCompleted: { giveFootRoom(); Kit.keepFocus(frame) }
    property Item footScroll: null
    readonly property string footPath: shell.path
    readonly property Item footPage: host.pageItem
    property int footScans: 0
    onFootPathChanged: { footShown = true; footScans = 0; Qt.callLater(findFootScroll) }
    onFootPageChanged: { footScans = 0; Qt.callLater(findFootScroll) }
    function findFootScroll() {
        let found = null
        const queue = footPage ? [footPage] : []
        while (queue.length > 0 && !found) {
            const item = queue.shift()
            if (item.flickableDirection !== undefined && item.contentY !== undefined && item.originY !== undefined) {
                found = item
            } else {
                const children = item.children || []
                for (let i = 0; i < children.length; ++i) queue.push(children[i])
            }
        }
        footScroll = found
        // A page may make its scrolling area a little after it is shown.
        if (!found && footPage && footScans++ < 20) Qt.callLater(findFootScroll)
        else footDecide()
    }
    function footDecide() {
        const f = footScroll
        if (!f || frame.phone) return
        const horizontalOnly = f.flickableDirection === Flickable.HorizontalFlick
            || (f.flickableDirection === Flickable.AutoFlickDirection && f.contentWidth > f.width && f.contentHeight <= f.height)
        if (horizontalOnly) return
        const end = f.originY + f.contentHeight + f.bottomMargin - f.height
        const remaining = Math.max(0, end - f.contentY)
        const next = footShown ? remaining <= footer.height + 1 : remaining < 1
        if (next !== footShown) footShown = next
    }
    Connections {
        target: frame.footScroll
        function onContentYChanged() { frame.footDecide() }
        function onContentHeightChanged() { frame.footDecide() }
        function onHeightChanged() { frame.footDecide() }
    }
    // The edge strip along the wide sidebar: a press toggles the rail. It is
    // the pointer's way to the header's toggle, so a reader meets that one only.
    DashPressable {
        id: edge
        objectName: "sidebar-edge"
        visible: !frame.phone
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        width: 8
        anchors { top: parent.top; bottom: parent.bottom; left: sidebar.right }
        semanticLabel: Tr.lang.t("ui.sidebar.toggle")
        holdHint: semanticLabel
        onActivated: frame.shell.toggleSidebar()
        background: Item {
            Rectangle {
                anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
                width: 2
                visible: edge.hot
                color: Theme.border
            }
        }
    }

    // Phone: the bottom bar, and the drawer over everything.
    DashBottomBar {
        id: bottomBar
        visible: frame.phone
        height: visible ? 56 : 0
        shell: frame.shell
        anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
        onMoreRequested: frame.drawerOpen = true
    }
    Rectangle {
        id: scrim
        objectName: "drawerScrim"
        anchors.fill: parent
        visible: opacity > 0
        opacity: frame.phone && frame.drawerOpen ? 1 : 0
        color: Theme.scrim
        Behavior on opacity { NumberAnimation { duration: Theme.reducedMotion ? 0 : 220 } }
        MouseArea {
            anchors.fill: parent
            enabled: scrim.visible
            onClicked: frame.drawerOpen = false
        }
    }
    Item {
        id: drawer
        objectName: "drawer"
        width: 288
        anchors { top: parent.top; bottom: parent.bottom }
        // Slid out past the start edge while closed (mirrored in Arabic).
        readonly property real shown: frame.phone && frame.drawerOpen ? 1 : 0
        property real progress: shown
        Behavior on progress { NumberAnimation { duration: Theme.reducedMotion ? 0 : 220; easing.type: Easing.OutCubic } }
        x: Tr.rightToLeft ? frame.width - width * progress : -width + width * progress
        visible: progress > 0
        focus: frame.drawerOpen
        Keys.onEscapePressed: frame.drawerOpen = false
        DashSidebar {
            id: drawerSidebar
            objectName: "drawerSidebar"
            anchors.fill: parent
            shell: frame.shell
            drawer: true
            onNavigating: frame.drawerOpen = false
        }
    }

    DashCommandPalette {
        id: commandPalette
        shell: frame.shell
        // The chosen page takes the keyboard at its start, the page already shown too.
        onChosen: (path) => host.openChosen(path)
    }
}
