import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The frame of a routed page: the header, 24 px, then the body, inset by the
// window's width (whatever the page's own): at the sides 32 from 1024, 24
// from 640, else 16; at the top 16 from 1024, else 12; 32 at the bottom. The
// content is capped at `maxContentWidth` (1600 full, 880 reading, 560
// narrow) at the top start corner, scrolling with the page unless `fill`,
// and fades in over 160 ms as the page is first shown (the kit's entrance,
// without delay or rise).
//
// Inside a frame that offers a page refresh controller the page can be pulled
// down to refresh (even when it is short), the header's refresh action runs
// the frame's refresh, and a refresh started elsewhere shows the pull
// spinner. With a back action (`canGoBack`) the platform's back request runs
// it while this page is shown and no overlay panel is open.
//
// Inside a `DashEmbeddedPages` (a page shown in another page) it is a part
// of that page: no insets, no fade, no back button, no refresh and no scroll
// of its own (it is as tall as its content, `fill` or not), and its header
// is a pane's.
Flickable {
    id: page
    property alias title: header.title
    property alias titleName: header.titleName
    property alias subtitle: header.subtitle
    property alias subtitleItem: header.subtitleItem
    property alias actions: header.actions
    property alias tabs: header.tabs
    property alias toolbar: header.toolbar
    property alias canGoBack: header.canGoBack
    // The header's refresh action: on a page that fills the height (one
    // that scrolls is pulled to refresh instead), inside a frame that offers it.
    readonly property bool showRefresh: fills && refreshController !== null
    property bool refreshing: false
    // True for a page that follows the query of its address itself: the page
    // slot then keeps it when only the query changes, instead of building it anew.
    property bool followsAddress: false
    property real maxContentWidth: 1600
    // A part of the body under the header that says where the page's work
    // stands (a payroll month's steps): the window's toasts start under it
    // too while it shows, so none hides the step an action has just moved.
    property Item toastsBelow: null
    property bool fill: false
    // Shown inside another page (found from the mark above it).
    property bool embedded: false
    readonly property bool fills: fill && !embedded
    default property alias body: bodyHolder.data
    // Where the body starts in the page's content (below the header) once the
    // page is laid out; 0 until then. What a page makes as it comes into view
    // measures from here.
    readonly property real bodyTop: bodyHolder.y > 0 ? column.y + bodyHolder.y : 0
    // The width of the header and the body (the page's inside its insets, capped).
    readonly property real bodyWidth: column.width
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real inset: embedded ? 0 : windowWidth >= 1024 ? 32 : windowWidth >= 640 ? 24 : 16
    readonly property real topInset: embedded ? 0 : windowWidth >= 1024 ? 16 : 12
    readonly property real bottomInset: embedded ? 0 : 32
    // The frame's services, found up the parent chain (none outside a frame).
    property var refreshController: null
    property var systemBack: null
    // The route path the page was opened at (from the frame, once): its
    // scroll offset is kept under it, and the page comes back where it was left.
    property string memoryPath: ""
    // How far the page must be pulled past its top to refresh.
    readonly property real pullThreshold: 72
    readonly property bool pullable: refreshController !== null && !fill && !embedded
    signal back()
    // The pointer rests on, or focus reaches, the back button: the page behind may be warmed.
    signal backIntent()
    signal refresh()

    function lookUp(name) {
        for (let p = parent; p; p = p.parent) {
            if (p[name] !== undefined && p[name] !== null) return p[name]
        }
        return null
    }
    function attach() {
        embedded = lookUp("dashEmbeddedPages") === true
        if (embedded) {
            // Part of the page around it, which scrolls, refreshes and goes back.
            detach()
            entrance.stop()
            column.opacity = 1
            return
        }
        if (memoryPath.length === 0) {
            // The frame gives it as a text, or as a function that reads it now.
            const path = lookUp("dashPagePath")
            const at = typeof path === "function" ? path() : path
            if (at) memoryPath = at
        }
        const controller = lookUp("dashPageRefresh")
        if (controller !== refreshController) {
            if (refreshController) refreshController.unregister(pull)
            refreshController = controller
            if (controller) controller.register(pull)
        }
        const dispatcher = lookUp("dashSystemBack")
        if (dispatcher !== systemBack) {
            if (systemBack) systemBack.remove(takeBack)
            systemBack = dispatcher
            if (dispatcher) dispatcher.add(takeBack)
        }
    }
    function detach() {
        if (refreshController) refreshController.unregister(pull)
        if (systemBack) systemBack.remove(takeBack)
        refreshController = null
        systemBack = null
    }
    // A back request: taken only with a back action, while shown, and with no
    // overlay panel (menu, dialog, popover) open above the page.
    function takeBack() {
        if (!canGoBack || !visible || !Window.window) return false
        const overlay = T.Overlay.overlay
        if (overlay) {
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i].visible) return false
            }
        }
        back()
        return true
    }
    function headerRefresh() {
        if (refreshController) refreshController.refresh()
        else refresh()
    }
    // The drag ended: far enough past the top starts the refresh.
    function released(overshoot) {
        if (pullable && overshoot <= -pullThreshold) pull.show()
    }

    Component.onCompleted: {
        attach()
        if (!embedded && !Theme.reducedMotion) entrance.start()
    }
    onParentChanged: attach()
    Component.onDestruction: { detach(); DashOverlays.headerShown(page, 0) }

    contentWidth: width
    // On `fill` itself (not `fills`), as the remembered offset's path is: a
    // page turned to fill the height stops remembering before it is clamped.
    contentHeight: fill && !embedded ? height : column.implicitHeight + topInset + bottomInset
    implicitHeight: embedded ? contentHeight : 0
    interactive: !fill && !embedded
    flickableDirection: pullable ? Flickable.VerticalFlick : Flickable.AutoFlickDirection
    boundsBehavior: pullable ? Flickable.DragOverBounds : Flickable.StopAtBounds
    clip: true
    onDragEnded: released(verticalOvershoot)

    // A page that fills the height does not scroll: nothing to remember.
    RememberedScroll { id: remembered; flickable: page; path: page.fill || page.embedded ? "" : page.memoryPath }
    // While it waits to stand again where it was left (its content still growing to the offset kept).
    readonly property bool scrollRestoring: remembered.restoring

    // The pull spinner: follows the pull, then spins while the refresh runs.
    Item {
        id: pull
        objectName: "pullIndicator"
        property bool spinning: false
        // Shown in a window: a refresh started elsewhere may show this spinner.
        readonly property bool mounted: page.visible && page.Window.window !== null
        readonly property real reach: Math.min(page.pullThreshold, Math.max(0, -page.verticalOvershoot))
        function show() {
            spinning = true
            if (page.refreshController) page.refreshController.go()
            if (!page.refreshController || !page.refreshController.busy) spinning = false
        }
        Connections {
            target: page.refreshController
            ignoreUnknownSignals: true
            function onBusyChanged() { if (!page.refreshController.busy) pull.spinning = false }
        }
        parent: page
        z: 2
        width: 36; height: 36
        x: (page.width - width) / 2
        y: pull.spinning ? 12 : pull.reach - height
        visible: pull.spinning || pull.reach > 0
        opacity: pull.spinning ? 1 : pull.reach / page.pullThreshold
        Behavior on y { enabled: !Theme.reducedMotion; NumberAnimation { duration: Theme.motion(160) } }
        // Its disc, spinner and arrow are made the first time it shows: most
        // pages are never pulled, and every page has one.
        property bool shownOnce: false
        onVisibleChanged: if (visible) shownOnce = true
        Loader {
            anchors.fill: parent
            active: pull.shownOnce || pull.visible
            sourceComponent: Item {
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.divider
                }
                PalvoSpinner {
                    anchors.centerIn: parent
                    size: 20
                    color: Theme.primary
                    visible: pull.spinning
                }
                DashIcon {
                    anchors.centerIn: parent
                    visible: !pull.spinning
                    name: "refresh-cw"
                    size: 16
                    color: Theme.primary
                    rotation: 360 * pull.reach / page.pullThreshold
                }
            }
        }
        Accessible.role: Accessible.Animation
        Accessible.name: Kit.lang.text("common.refresh")
    }

    // The page's entrance: once, as it is first shown, the content fades in
    // over 160 ms (no delay, no rise); at once under reduced motion, and not
    // inside another page. It ends: a still page draws nothing for it.
    NumberAnimation {
        id: entrance
        target: column; property: "opacity"; from: 0; to: 1; duration: 160
        easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
    }

    // Where its header ends in the window, as it scrolls: the window's toasts
    // start under it (none covers the page's actions and tabs), and under
    // `toastsBelow` while that shows.
    readonly property real headerBottom: {
        if (embedded || !visible || !Window.window) return 0
        const scrolled = page.contentY + column.y + header.height + page.height
        if (scrolled !== scrolled) return 0
        const below = toastsBelow && toastsBelow.visible && toastsBelow.height > 0 ? toastsBelow : null
        // Read so that the place is worked out again as the part moves in the body.
        const moved = below ? below.y + below.height + bodyHolder.y : 0
        return Math.max(header.mapToItem(null, 0, header.height).y,
                        below && moved === moved ? below.mapToItem(null, 0, below.height).y : 0)
    }
    onHeaderBottomChanged: DashOverlays.headerShown(page, headerBottom)

    Column {
        id: column
        y: page.topInset
        width: Math.min(page.width - 2 * page.inset, page.maxContentWidth)
        // At the page's top start corner, where the sidebar leaves off.
        x: Kit.rightToLeft ? page.width - page.inset - width : page.inset
        spacing: 24
        DashPageHeader {
            id: header
            width: parent.width
            inScaffold: true
            embedded: page.embedded
            showRefresh: page.showRefresh
            refreshing: page.refreshing || (page.refreshController !== null && page.refreshController.busy)
            onBack: page.back()
            onBackIntent: page.backIntent()
            onRefresh: page.headerRefresh()
        }
        Item {
            id: bodyHolder
            objectName: "pageBody"
            width: parent.width
            height: page.fills ? page.height - page.topInset - page.bottomInset - header.height - 24 : childrenRect.height
        }
    }
}
