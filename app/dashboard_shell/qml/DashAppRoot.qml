import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The booted application: the router's current view (blank while the session
// is restored, the sign-in page, a page outside the frame, or the frame with
// its page), the toasts above everything, and the shortcuts that work on
// every page. The layout mirrors for Arabic.
Rectangle {
    id: root
    objectName: "dashAppRoot"
    color: Theme.background
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    // The dialogs and menus in the window's overlay layer mirror too.
    DashOverlayMirroring {}
    // Every overlay gives the focus back to the control it was opened from.
    DashFocusReturn {}

    property alias shell: shellModel
    ShellModel {
        id: shellModel
        onRefreshFailed: function(message) { Toasts.error(message) }
    }

    // The window's title is the program's name in the language shown. Set,
    // not bound: nothing is written back to the window while it closes.
    readonly property string windowTitle: Tr.lang.t("app.documentTitle")
    function showTitle() { if (root.Window.window) root.Window.window.title = root.windowTitle }
    onWindowTitleChanged: showTitle()
    Window.onWindowChanged: showTitle()
    Component.onCompleted: showTitle()

    // A language switch is said to a screen reader, in the language now
    // shown, once the window has been drawn anew in it.
    Connections {
        target: Tr
        function onLanguageChanged() { languageSaid.text = Tr.lang.t("language.switched") }
    }
    // Said and shown nowhere: it leaves the reader's tree a moment later.
    DashLiveRegion { id: languageSaid; objectName: "languageSaid"; spokenOnly: true }

    // The theme follows the user's preference (light, dark or the system's).
    Binding {
        target: Theme
        property: "mode"
        value: ShellServices.themePref === "light" ? Theme.Light
             : ShellServices.themePref === "dark" ? Theme.Dark : Theme.System
    }

    Loader {
        id: view
        objectName: "shellView"
        anchors.fill: parent
        sourceComponent: {
            switch (shellModel.view) {
            case ShellModel.SignIn: return signIn
            case ShellModel.OutsideShell: return outside
            case ShellModel.Page:
            case ShellModel.NotFound: return framed
            default: return blank
            }
        }
    }
    Component { id: blank; Rectangle { objectName: "sessionGate"; color: Theme.background } }
    Component { id: signIn; DashSignInPage { shell: shellModel } }
    Component { id: outside; DashPageHost { shell: shellModel } }
    Component { id: framed; DashShell { shell: shellModel } }

    // An order or a customer opened from another area's screen shows over it.
    DashSheetHost { shell: shellModel }

    // Under the frame's header, so a toast never hides its pickers.
    DashToastStack {
        topInset: view.item && view.item.headerHeight !== undefined ? view.item.headerHeight : 0
    }

    Shortcut { sequences: ["Ctrl+B", "Meta+B"]; enabled: shellModel.view === ShellModel.Page; onActivated: if (view.item && view.item.toggleSidebar) view.item.toggleSidebar() }
    // The frame's refresh shows the page's pull spinner when it has one.
    Shortcut { sequences: ["Ctrl+R", "F5"]; onActivated: view.item && view.item.refreshPage ? view.item.refreshPage() : shellModel.refresh() }
    Shortcut { sequences: ["Alt+Left", "Back"]; onActivated: root.systemBack() }
    // The mouse's back and forward buttons; other presses go through.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton | Qt.ForwardButton
        onClicked: (mouse) => mouse.button === Qt.BackButton ? root.systemBack() : shellModel.forward()
    }
    function systemBack() {
        if (view.item && view.item.systemBack) view.item.systemBack()
        else shellModel.back()
    }
    Shortcut { sequences: ["Alt+Right"]; onActivated: shellModel.forward() }
    Shortcut { sequences: ["Ctrl+K", "Meta+K"]; enabled: shellModel.view === ShellModel.Page || shellModel.view === ShellModel.NotFound; onActivated: if (view.item && view.item.openPalette) view.item.openPalette() }
}
