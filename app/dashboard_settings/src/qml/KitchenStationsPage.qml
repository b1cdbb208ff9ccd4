import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The kitchen stations of the branch in scope, each with its own printer, and
// the branch's routing mode beside the mode the service has in effect.
SettingsShell {
    id: page
    objectName: "kitchenStationsPage"
    pageTitle: Tr.lang.t("kitchen.stationsTitle")
    pageSubtitle: Tr.lang.t("kitchen.stationsSubtitle")

    KitchenStationsPageModel { id: stations }

    DashEmptyState {
        objectName: "kitchenPickBranch"
        visible: !stations.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("kitchen.pickBranch")
    }

    Column {
        visible: stations.hasBranch
        width: parent.width
        spacing: 16

        Rectangle {
            objectName: "kitchenRoutingMode"
            width: parent.width
            height: modeBox.implicitHeight + 32
            radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
            Flow {
                id: modeBox
                x: 16; y: 16
                width: parent.width - 32
                spacing: 12
                DashSectionHeader {
                    width: modeBox.width >= 572 ? modeBox.width - modeControls.width - 12 : modeBox.width
                    title: Tr.lang.t("kitchen.routingMode")
                    subtitle: Tr.lang.t("kitchen.routingModeHint")
                }
                Row {
                    id: modeControls
                    spacing: 8
                    DashStatusPill {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: stations.effective.length > 0
                        tone: Theme.Info
                        label: Tr.lang.t("kitchen.effective") + ": " + Tr.lang.t("kitchen.mode." + stations.effective)
                    }
                    DashSelect {
                        objectName: "kitchenModeSelect"
                        width: 160
                        semanticLabel: Tr.lang.t("kitchen.routingMode")
                        value: stations.mode
                        options: [{ value: "auto", label: Tr.lang.t("kitchen.mode.auto") },
                                  { value: "kds", label: Tr.lang.t("kitchen.mode.kds") },
                                  { value: "till", label: Tr.lang.t("kitchen.mode.till") },
                                  { value: "both", label: Tr.lang.t("kitchen.mode.both") },
                                  { value: "off", label: Tr.lang.t("kitchen.mode.off") }]
                        onChanged: (v) => stations.setMode(v)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: newButton.implicitHeight
            DashSearchInput {
                objectName: "kitchenSearch"
                width: Math.min(288, parent.width - newButton.width - 16)
                value: stations.search
                placeholder: Tr.lang.t("common.search")
                onSearched: (text) => stations.search = text
            }
            DashButton {
                id: newButton
                objectName: "kitchenNewStation"
                anchors.right: parent.right
                icon.name: "plus"
                text: Tr.lang.t("kitchen.newStation")
                onClicked: page.openStation("")
            }
        }

        DashDataTable {
            id: table
            objectName: "kitchenStationsTable"
            width: parent.width
            source: stations.rows
            rowKeyRole: "id"
            serverPaging: true
            serverPage: stations.page
            serverPageCount: stations.pageCount
            pageSize: 10
            rowsPressable: true
            hideColumnsMenu: true
            rowLabel: (record) => record.name
            loading: !stations.loaded && stations.status !== ViewModel.Error
            error: stations.status === ViewModel.Error ? stations.errorText : ""
            canRetry: true
            emptyTitle: Tr.lang.t("kitchen.noStations")
            columns: [
                { id: "name", label: Tr.lang.t("kitchen.stationName"), flex: 2, minWidth: 120, phoneRole: "title" },
                { id: "printer", label: Tr.lang.t("branches.printer"), flex: 2, minWidth: 180 }
            ]
            trailingWidth: 260
            trailing: rowActions
            onRowTapped: (row, record) => page.openStation(record.id)
            onPageRequested: (p) => stations.page = p
            onRetry: stations.retry()
        }
    }

    Component {
        id: rowActions
        Row {
            id: cells
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            layoutDirection: Qt.RightToLeft
            spacing: 4
            DashIconButton {
                objectName: "kitchenDelete-" + (cells.record ? cells.record.id : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                color: Theme.toneForeground(Theme.Danger)
                onClicked: if (cells.record) page.askDelete(cells.record.id)
            }
            DashIconButton {
                objectName: "kitchenEdit-" + (cells.record ? cells.record.id : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                onClicked: if (cells.record) page.openStation(cells.record.id)
            }
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: cells.record ? cells.record.statusText : ""
                tone: cells.record && cells.record.active ? Theme.Success : Theme.Neutral
            }
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                visible: cells.record !== null && cells.record.isDefault
                compact: true
                icon: "star"
                tone: Theme.Info
                label: Tr.lang.t("kitchen.default")
            }
        }
    }

    function openStation(id) {
        dialog.subject = id.length > 0 ? stations.station(id) : ({})
        dialog.open()
    }
    function askDelete(id) {
        confirm.stationId = id
        confirm.title = Tr.lang.t("common.confirmDelete", "", { name: stations.stationName(id) })
        confirm.open()
    }
    StationDialog { id: dialog }
    DashConfirmDialog {
        id: confirm
        objectName: "kitchenConfirm"
        property string stationId
        message: Tr.lang.t("kitchen.deleteStationConsequence")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) stations.remove(confirm.stationId) }
    }
}
