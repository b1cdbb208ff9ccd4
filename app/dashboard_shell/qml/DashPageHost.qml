import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The page slot: the not-found page, the page gate's placeholder, the
// restricted view or the permissions' load error, or the route's page (the
// shell's placeholder while its feature area has no screen yet).
Item {
    id: host
    objectName: "pageHost"
    required property ShellModel shell
    clip: true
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
