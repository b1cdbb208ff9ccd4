import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The bar above every page on a wide window, on the dark chrome whatever the
// theme: the sidebar toggle, search (the command palette), then at the end
// the scope pickers, the theme menu, the language switch and the user menu.
// Its controls draw in the dark palette; the menus and pickers they open lie
// in the window's overlay and show in the page's theme.
Rectangle {
    id: header
    objectName: "dashHeader"
    required property ShellModel shell
    signal paletteRequested()
    height: 56
    color: Theme.chromeBackground
    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.alpha(Theme.chromeText, 0.08) }
    // The width between the 12 px at each side.
    readonly property real inner: width - 24

    DashChromeScope {
        id: chrome
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }

        DashIconButton {
            id: sidebarToggle
            objectName: "sidebar-toggle"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            icon.name: "panel-left"
            variant: Kit.Ghost
            color: Theme.chromeMuted
            label: Tr.lang.t("ui.sidebar.toggle")
            onClicked: header.shell.toggleSidebar()
        }
        // From 992 px of inner width search is a field with its shortcut; narrower, an icon.
        Item {
            id: search
            anchors { left: sidebarToggle.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
            width: paletteField.visible ? paletteField.width : paletteIcon.width
            height: 44
            DashPressable {
                id: paletteField
                objectName: "palette-field"
                visible: header.inner >= 992
                width: 256
                implicitHeight: 44
                semanticLabel: Tr.lang.t("common.search")
                onActivated: header.paletteRequested()
                focusRingRadius: 10
                focusRingColor: Theme.chromeMuted
                background: Rectangle {
                    radius: 10
                    color: paletteField.hot ? chrome.surfaceSunken : chrome.surface
                    border.color: chrome.border
                }
                contentItem: Item {
                    DashIcon { id: fieldIcon; name: "search"; size: 16; color: chrome.textMuted; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } }
                    Text {
                        anchors { left: fieldIcon.right; leftMargin: 8; right: keyCap.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: Tr.lang.t("common.search")
                        font: Theme.body; color: chrome.textMuted
                        elide: Text.ElideRight; maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        id: keyCap
                        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        width: capText.implicitWidth + 10; height: 22
                        radius: 4
                        color: Theme.transparent
                        border.color: chrome.border
                        Text { id: capText; anchors.centerIn: parent; text: "\u2318K"; font: Theme.font("mono", 12); color: chrome.textMuted; textFormat: Text.PlainText }
                    }
                }
            }
            DashIconButton {
                id: paletteIcon
                objectName: "palette-open"
                visible: !paletteField.visible
                icon.name: "search"
                variant: Kit.Outline
                label: Tr.lang.t("common.search")
                onClicked: header.paletteRequested()
            }
        }

        // The rest of the width, aligned to the end: a row that scrolls
        // sideways when it does not fit, its end shown first.
        Flickable {
            id: toolsScroll
            objectName: "header-tools"
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: Math.max(0, Math.min(tools.width, chrome.width - sidebarToggle.width - 8 - search.width - 8))
            contentWidth: tools.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            readonly property bool overflows: contentWidth > width + 0.5
            interactive: overflows
            clip: overflows
            function showEnd() { contentX = Tr.rightToLeft ? 0 : Math.max(0, contentWidth - width) }
            onWidthChanged: showEnd()
            onContentWidthChanged: showEnd()
            Component.onCompleted: showEnd()
            readonly property bool rtl: Tr.rightToLeft
            onRtlChanged: showEnd()
            Row {
                id: tools
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                // The scope pickers, 8 px apart; one that does not apply takes no room.
                Row {
                    id: scopes
                    objectName: "scope-controls"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    DashSelect {
                        objectName: "org-picker"
                        visible: header.shell.platformUser
                        width: 200
                        anchors.verticalCenter: parent.verticalCenter
                        searchable: true
                        semanticLabel: Tr.lang.t("scope.pickOrg")
                        placeholder: Tr.lang.t("scope.pickOrg")
                        searchHint: Tr.lang.t("scope.searchOrgs")
                        emptyText: Tr.lang.t("scope.noOrgs")
                        value: header.shell.orgId
                        options: header.shell.orgs
                        onChanged: (v) => header.shell.selectOrg(v)
                    }
                    DashBranchPicker {
                        shell: header.shell
                        width: implicitWidth
                        surfaceColor: chrome.surface
                        borderColor: chrome.border
                        mutedColor: chrome.textMuted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    DashPeriodPicker {
                        shell: header.shell
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Item { width: 4; height: 1 }
                DashThemeToggle { color: Theme.chromeMuted; anchors.verticalCenter: parent.verticalCenter }
                DashLanguageToggle { textColor: Theme.chromeMuted; hoverColor: Theme.chromeRaised; ringColor: Theme.chromeMuted; anchors.verticalCenter: parent.verticalCenter }
                DashUserMenu { shell: header.shell; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}
