import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The frame around every page but sign-in and onboarding: the sidebar beside
// a column of header, offline banner, page and footer.
Rectangle {
    id: frame
    objectName: "dashShell"
    required property ShellModel shell
    readonly property bool collapsed: shell.sidebarCollapsed
    color: Theme.chromeBackground

    function toggleSidebar() { shell.toggleSidebar() }
    function openPalette() { palette.open() }

    DashSidebar {
        id: sidebar
        shell: frame.shell
        collapsed: frame.collapsed
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
    }
    Rectangle {
        id: main
        color: Theme.background
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right; left: sidebar.right }
        DashHeader {
            id: header
            shell: frame.shell
            anchors { top: parent.top; left: parent.left; right: parent.right }
            onPaletteRequested: palette.open()
        }
        DashOfflineBanner {
            id: offline
            shell: frame.shell
            anchors { top: header.bottom; left: parent.left; right: parent.right }
        }
        DashPageHost {
            shell: frame.shell
            anchors { top: offline.bottom; bottom: footer.top; left: parent.left; right: parent.right }
        }
        DashFooter {
            id: footer
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
        }
    }
    DashCommandPalette { id: palette; shell: frame.shell }
}
