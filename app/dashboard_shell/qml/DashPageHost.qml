import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The page slot: the not-found page, the page gate's placeholder, the
// restricted view or the permissions' load error, or the route's page (the
// shell's placeholder while its feature area has no screen yet). Each new
// page fades in over 220 ms (at once under reduced motion). Pages find the
// frame's refresh controller and back dispatcher here, when the frame gives them.
Item {
    id: host
    objectName: "pageHost"
    required property ShellModel shell
    property var dashPageRefresh: null
    property var dashSystemBack: null
    readonly property string shownPath: shell.path
    clip: true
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
    Loader {
        id: page
        objectName: "pageLoader"
        anchors.fill: parent
        readonly property bool gated: host.shell.view === ShellModel.Page && host.shell.gate !== ShellModel.Open
        sourceComponent: host.shell.view === ShellModel.NotFound ? notFound
                         : !gated ? (host.shell.pageUrl.length > 0 ? null : placeholder)
                         : host.shell.gate === ShellModel.Loading ? gateLoading
                         : host.shell.gate === ShellModel.LoadError ? loadError : restricted
        source: host.shell.view !== ShellModel.NotFound && !gated ? host.shell.pageUrl : ""
        onLoaded: if (item && ("shell" in item)) item.shell = host.shell
    }
    Component { id: notFound; DashNotFoundPage { shell: host.shell } }
    Component { id: placeholder; DashPlaceholderPage { title: Tr.lang.t(host.shell.titleKey, host.shell.defaultTitle) } }
    Component { id: gateLoading; Item { objectName: "gateLoading" } }
    Component { id: loadError; AuthzLoadError { shell: host.shell } }
    Component { id: restricted; Restricted { title: Tr.lang.t(host.shell.titleKey, host.shell.defaultTitle) } }
}
