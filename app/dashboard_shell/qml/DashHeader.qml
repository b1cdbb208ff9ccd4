import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The header above every page: the page title, the branch picker, search
// (the command palette), refresh, theme, language and the user menu.
Rectangle {
    id: header
    objectName: "dashHeader"
    required property ShellModel shell
    signal paletteRequested()
    signal refreshRequested()
    height: 64
    color: Theme.background
    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.divider }

    DashIconButton {
        id: sidebarToggle
        objectName: "sidebar-toggle"
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        icon.name: "panel-left"
        label: Tr.lang.t("ui.sidebar.toggle")
        onClicked: header.shell.toggleSidebar()
    }
    Text {
        id: title
        objectName: "pageTitle"
        anchors { left: sidebarToggle.right; leftMargin: 8; verticalCenter: parent.verticalCenter; right: toolsScroll.left; rightMargin: 16 }
        text: header.shell.view === ShellModel.NotFound ? "" : Tr.lang.t(header.shell.titleKey)
        textFormat: Text.PlainText
        font: Theme.paneTitle
        color: Theme.textPrimary
        elide: Text.ElideRight
    }

    // The end row scrolls sideways when it does not fit, its end shown first.
    Flickable {
        id: toolsScroll
        objectName: "header-tools"
        anchors { right: parent.right; rightMargin: 16; top: parent.top; bottom: parent.bottom }
        width: Math.max(0, Math.min(tools.width, header.width - sidebarToggle.width - 12 - 8 - 16 - 16 - 48))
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
                anchors.verticalCenter: parent.verticalCenter
            }
            DashPeriodPicker {
                shell: header.shell
                anchors.verticalCenter: parent.verticalCenter
            }
            // From 992 px of inner width the palette's control is a search field
            // with its shortcut; narrower, an icon.
            DashPressable {
                id: paletteField
                objectName: "palette-field"
                visible: header.width - 24 >= 992
                anchors.verticalCenter: parent.verticalCenter
                width: 256
                implicitHeight: 44
                semanticLabel: Tr.lang.t("common.searchPlaceholder")
                onActivated: header.paletteRequested()
                background: Rectangle {
                    radius: 10
                    color: paletteField.hot ? Theme.surfaceSunken : Theme.surface
                    border.color: Theme.border
                }
                contentItem: Item {
                    DashIcon { id: fieldIcon; name: "search"; size: 16; color: Theme.textMuted; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } }
                    Text {
                        anchors { left: fieldIcon.right; leftMargin: 8; right: keyCap.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: Tr.lang.t("common.searchPlaceholder")
                        font: Theme.body; color: Theme.textMuted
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
                        border.color: Theme.border
                        Text { id: capText; anchors.centerIn: parent; text: "\u2318K"; font: Theme.font("mono", 12); color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                }
            }
            DashIconButton {
                objectName: "palette-open"
                visible: !paletteField.visible
                icon.name: "search"
                label: Tr.lang.t("palette.open")
                onClicked: header.paletteRequested()
            }
            DashIconButton {
                objectName: "header-refresh"
                icon.name: "refresh-cw"
                label: Tr.lang.t("common.refresh")
                loading: header.shell.refreshing
                onClicked: header.refreshRequested()
            }
            DashThemeToggle {}
            DashLanguageToggle {}
            DashUserMenu { shell: header.shell; ringColor: Theme.textPrimary }
        }
    }
}
