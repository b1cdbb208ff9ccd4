import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The phone's header on the chrome: the brand mark, search (the command
// palette), then at the end the filters (the scope pickers stacked in a
// popover), the theme menu, the language switch and the user menu.
Rectangle {
    id: bar
    objectName: "phoneBar"
    required property ShellModel shell
    signal paletteRequested()
    height: 56
    color: Theme.chromeBackground
    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.alpha(Theme.chromeText, 0.08) }

    // Its controls draw in the dark palette; the filters panel, in the
    // window's overlay, shows in the page's theme.
    DashChromeScope {
        anchors.fill: parent
        Row {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 4
            AnimatedBrandMark {
                size: 28
                color: Theme.chromeText
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: Tr.lang.t("app.name")
            }
            DashIconButton {
                objectName: "phone-search"
                icon.name: "search"
                color: Theme.chromeMuted
                label: Tr.lang.t("common.search")
                onActivated: bar.paletteRequested()
            }
        }
        Row {
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            spacing: 0
            DashIconButton {
                id: filters
                objectName: "phone-filters"
                icon.name: "sliders-horizontal"
                color: Theme.chromeMuted
                label: Tr.lang.t("common.filters")
                onActivated: filtersPanel.opened ? filtersPanel.close() : filtersPanel.open()
            }
            DashThemeToggle { color: Theme.chromeMuted }
            DashLanguageToggle { textColor: Theme.chromeMuted; hoverColor: Theme.chromeRaised; ringColor: Theme.chromeMuted }
            DashUserMenu { shell: bar.shell }
        }
    }
    DashPopover {
        id: filtersPanel
        objectName: "phone-filters-panel"
        anchor: filters
        align: 2
        panelWidth: 320
        maxHeight: 360
        contentItem: Flickable {
            // The window's overlay sits outside the mirrored root: mirror here.
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            implicitHeight: pickers.implicitHeight + 40
            contentHeight: pickers.implicitHeight + 40
            clip: true
            Column {
                id: pickers
                x: 20; y: 20
                width: parent.width - 40
                spacing: 8
                DashSelect {
                    objectName: "phone-org-picker"
                    visible: bar.shell.platformUser
                    width: parent.width
                    searchable: true
                    semanticLabel: Tr.lang.t("scope.pickOrg")
                    placeholder: Tr.lang.t("scope.pickOrg")
                    searchHint: Tr.lang.t("scope.searchOrgs")
                    emptyText: Tr.lang.t("scope.noOrgs")
                    value: bar.shell.orgId
                    options: bar.shell.orgs
                    onChanged: (v) => bar.shell.selectOrg(v)
                }
                DashBranchPicker {
                    shell: bar.shell
                    name: "phone-branch-picker"
                    stretch: true
                    width: parent.width
                }
                DashPeriodPicker {
                    objectName: "phone-period-picker"
                    shell: bar.shell
                    width: parent.width
                    expand: true
                }
            }
        }
    }
}
