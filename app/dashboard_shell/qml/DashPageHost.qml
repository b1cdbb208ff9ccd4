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
// Pages find the frame's refresh controller and back dispatcher here, when
// the frame gives them.
Rectangle {
    id: host
    objectName: "pageHost"
    required property ShellModel shell
    property var dashPageRefresh: null
    property var dashSystemBack: null
    readonly property string shownPath: shell.path
    clip: true
    color: Theme.background
    Behavior on color { ColorAnimation { duration: 200 } }
    onShownPathChanged: fade.restart()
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
        readonly property bool gated: host.shell.view === ShellModel.Page && route.gate !== DashRouteHost.Open
        sourceComponent: host.shell.view === ShellModel.NotFound ? notFound
                         : !gated ? (host.shell.pageUrl.length > 0 ? null : placeholder)
                         : route.gate === DashRouteHost.Loading ? gateLoading
                         : route.gate === DashRouteHost.LoadError ? loadError : restricted
        source: host.shell.view !== ShellModel.NotFound && !gated ? host.shell.pageUrl : ""
        onLoaded: {
            if (item && ("shell" in item))
                item.shell = host.shell
            if (item && ("routeHost" in item))
                item.routeHost = route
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
    Component { id: restricted; Restricted { title: route.title } }
}
