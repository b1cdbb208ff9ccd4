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
        anchors { left: sidebarToggle.right; leftMargin: 8; verticalCenter: parent.verticalCenter; right: tools.left; rightMargin: 16 }
        text: header.shell.view === ShellModel.NotFound ? "" : Tr.lang.t(header.shell.titleKey)
        font: Theme.paneTitle
        color: Theme.textPrimary
        elide: Text.ElideRight
    }

    Row {
        id: tools
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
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
        DashSelect {
            id: branchPicker
            objectName: "branch-picker"
            width: 200
            anchors.verticalCenter: parent.verticalCenter
            visible: header.shell.canPickBranch
            semanticLabel: Tr.lang.t("scope.branch")
            leadingIcon: "storefront"
            value: header.shell.branchId.length > 0 ? header.shell.branchId : "__all__"
            options: [{ value: "__all__", label: Tr.lang.t("scope.allBranches") }]
                     .concat(header.shell.branches.map(b => ({ value: b.id, label: b.name })))
            onChanged: (v) => header.shell.setBranch(v === "__all__" ? "" : v)
        }
        DashPeriodPicker {
            shell: header.shell
            anchors.verticalCenter: parent.verticalCenter
        }
        DashIconButton {
            objectName: "palette-open"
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
