import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The page slot: the not-found page, or the route's page through its route
// host (the page gate's placeholder, the restricted view or the permissions'
// load error, else the page; the shell's placeholder while its feature area
// has no screen yet). Each new page fades in over 220 ms (at once under
// reduced motion), and the page is built afresh for another organisation.
// A page is built afresh for another path; for another query only when it
// does not follow its address itself (`followsAddress: true`), so that such a
// page keeps its work (an export on its way, what was read) while a sheet
// opens or closes through the address.
// Pages find the frame's refresh controller and back dispatcher here, when
// the frame gives them.
Rectangle {
    id: host
    objectName: "pageHost"
    // The page is a container of its own, its controls read apart from the frame's.
    Accessible.role: Accessible.Pane
    // F6 brings the keyboard to the page's title, as a page of its own opening does.
    readonly property bool startsAtHeading: true
    // A page opened at another path takes the keyboard at its start (its
    // title, which a screen reader reads out as the page's name; a page
    // without one has its name said): the next Tab goes to its first
    // control, not back to the frame's first one.
    property string focusedPath: ""
    function focusPageStart(again) {
        if (!page.item || (host.builtPath === host.focusedPath && again !== true)) return
        // A page opened again where it was left waits to stand there (a moment
        // at most) before it takes the keyboard: its start is then what shows,
        // not a title the scroll is about to take out of sight.
        if (page.item.scrollRestoring === true && !startWait.over) {
            startWait.again = startWait.again || again === true
            if (!startWait.running) startWait.start()
            return
        }
        startWait.stop()
        startWait.over = false
        startWait.again = false
        host.focusedPath = host.builtPath
        // Opened from a tab of a list of tabs that stand for pages, the
        // keyboard goes on in the same list of the new page.
        if (Kit.focusCarried(page.item)) return
        if (!Kit.focusStart(page.item)) Kit.announce(host, route.title)
    }
    // Opens `location` chosen outside the page (the command palette), the
    // keyboard at the new page's start. Until that page takes it, the
    // keyboard waits on an item a reader does not read: left on the page
    // being left, or given back to it as the palette closed, a reader said
    // that page's control, or its title, before the new page's title.
    function openChosen(location) {
        const path = location.split("?")[0].split("#")[0]
        const samePage = !page.item || path === host.builtPath
        keyboardHolder.waiting = true
        keyboardHolder.forceActiveFocus()
        host.shell.replace(location)
        // The page shown already (another query of it): its start, once the palette has closed.
        if (samePage) Qt.callLater(host.chosenSettled)
    }
    function chosenSettled() {
        keyboardHolder.waiting = false
        if (keyboardHolder.activeFocus) host.focusPageStart(true)
    }
    Item {
        id: keyboardHolder
        objectName: "pageKeyboardHolder"
        // While it holds the keyboard it is a stop of the page's own: the
        // frame's keeper leaves the keyboard there.
        property bool waiting: false
        activeFocusOnTab: waiting
        // Taken by a question of the page left and given back (the person
        // stayed): the keyboard back at the page's start.
        onActiveFocusChanged: {
            if (!activeFocus) waiting = false
            else if (!waiting) Qt.callLater(host.chosenSettled)
        }
    }
    Timer {
        id: startWait
        objectName: "pageStartWait"
        interval: 1500
        property bool over: false
        property bool again: false
        onTriggered: { over = true; host.focusPageStart(again) }
    }
    Connections {
        target: startWait.running ? page.item : null
        ignoreUnknownSignals: true
        function onScrollRestoringChanged() {
            if (page.item.scrollRestoring) return
            const again = startWait.again
            startWait.stop()
            host.focusPageStart(again)
        }
    }
    required property ShellModel shell
    property var dashPageRefresh: null
    property var dashSystemBack: null
    // The path a page is opened at: what it remembers (its scroll) is kept
    // under it. Read from the shell itself as the page is built: a binding to
    // it may not have followed the new location yet while the loader builds
    // (the page then kept its scroll under the page it was opened from).
    function dashPagePath() { return host.shell.path }
    // The page shown (null while none is built).
    readonly property Item pageItem: page.item
    readonly property string shownPath: shell.path
    clip: true
    color: Theme.background
    Behavior on color { ColorAnimation { duration: 200 } }
    // A graphics-API renderer draws the whole window again for any motion in
    // it (the sidebar's brand mark): kept in a layer, a still page is drawn
    // once and then only copied, which without a graphics card is most of a
    // frame's cost. The software renderer draws only what changed by itself.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
    layer.effect: ShaderEffect { blending: false }
    onShownPathChanged: fade.restart()
    // What the loader shows, through properties of their own: a binding that
    // read the shell's location directly would hand the loader the same page
    // again on every change of it, and the loader would build it anew.
    readonly property bool gated: shell.view === ShellModel.Page && route.gate !== DashRouteHost.Open
    readonly property Component pageComponent: shell.view === ShellModel.NotFound ? notFound
                         : !gated ? (shell.pageUrl.length > 0 ? null : placeholder)
                         : route.gate === DashRouteHost.Loading ? gateLoading
                         : route.gate === DashRouteHost.LoadError ? loadError : restricted
    readonly property string pageSource: shell.view !== ShellModel.NotFound && !gated ? shell.pageUrl : ""
    // The location the loaded page was built for, or last followed.
    property string builtLocation: ""
    property string builtPath: ""
    readonly property string shownLocation: shell.location
    onShownLocationChanged: Qt.callLater(host.settlePage)
    // The router may be a step ahead of what the host was told (its change
    // is on its way): a page built for either location stands. Built for the
    // one told, the next change reaches the loader itself (another page is
    // built for another path); built for the router's newest (the page sent
    // the user on as it was built), it already shows it.
    function settlePage() {
        if (page.source.toString().length === 0 || page.status !== Loader.Ready || !page.item)
            return
        if (builtLocation === host.shownLocation || builtLocation === shell.location)
            return
        if (builtPath === host.shownPath && page.item.followsAddress === true) {
            builtLocation = host.shownLocation
            return
        }
        page.active = false
        page.active = true
    }
    // Read from the setting itself so that a change of it applies at once.
    NumberAnimation {
        id: fade
        target: page
        property: "opacity"
        from: 0; to: 1
        duration: Theme.reducedMotion ? 0 : 220
        easing.type: Easing.OutCubic
    }

    DashRouteHost {
        id: route
        objectName: "routeHost"
        location: host.shell.view === ShellModel.Page ? host.shell.location : ""
    }

    Loader {
        id: page
        objectName: "pageLoader"
        anchors.fill: parent
        sourceComponent: host.pageComponent
        source: host.pageSource
        onLoaded: {
            // The name of the page left, still waiting for the bus to go
            // quiet, is not said over the new one: a page's name is said for
            // the page shown only.
            Kit.withdraw(host)
            // From the shell itself: the host's own bindings may not have
            // followed the new location yet while the loader builds.
            host.builtLocation = host.shell.location
            host.builtPath = host.shell.path
            if (item && ("shell" in item))
                item.shell = host.shell
            if (item && ("routeHost" in item))
                item.routeHost = route
            startWait.stop()
            startWait.over = false
            startWait.again = false
            Qt.callLater(host.focusPageStart)
        }
    }
    // Another organisation: the page is built afresh.
    Connections {
        target: route
        function onGenerationChanged() {
            if (!page.active)
                return
            page.active = false
            page.active = true
        }
    }
    Component { id: notFound; DashNotFoundPage { shell: host.shell } }
    Component { id: placeholder; DashPlaceholderPage { title: route.title } }
    Component { id: gateLoading; Item { objectName: "gateLoading" } }
    Component { id: loadError; AuthzLoadError { shell: host.shell } }
    Component { id: restricted; Restricted { title: route.title; shell: host.shell } }
}
