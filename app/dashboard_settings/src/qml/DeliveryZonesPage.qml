import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The zones that price the branch's own delivery: each reaches up to a road
// distance and carries one fee. They are numbered by distance, nearest first.
SettingsShell {
    id: page
    objectName: "deliveryZonesPage"
    pageTitle: Tr.lang.t("delivery.zonesTitle")
    pageSubtitle: Tr.lang.t("delivery.zonesSubtitle")

    DeliveryZonesModel { id: zones }

    DashEmptyState {
        objectName: "zonesPickBranch"
        visible: !zones.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("delivery.pickBranch")
    }

    Column {
        visible: zones.hasBranch
        width: Math.min(parent.width, 880)
        spacing: 16

        Item {
            width: parent.width
            height: newButton.implicitHeight
            DashButton {
                id: newButton
                objectName: "zonesNew"
                anchors.right: parent.right
                icon.name: "plus"
                text: Tr.lang.t("delivery.newZone")
                onClicked: page.openZone("")
            }
        }

        DashEmptyState {
            objectName: "zonesEmpty"
            visible: zones.loaded && zones.total === 0
            width: parent.width
            icon: "map-pin"
            title: Tr.lang.t("delivery.noZones")
            message: Tr.lang.t("delivery.noZonesHint")
            DashButton {
                icon.name: "plus"
                text: Tr.lang.t("delivery.newZone")
                onClicked: page.openZone("")
            }
        }

        DashDataTable {
            id: table
            objectName: "zonesTable"
            visible: !(zones.loaded && zones.total === 0)
            width: parent.width
            source: zones.rows
            rowKeyRole: "id"
            serverPaging: true
            serverPage: zones.page
            serverPageCount: zones.pageCount
            pageSize: 10
            rowsPressable: true
            hideColumnsMenu: true
            rowLabel: (record) => record.label
            loading: !zones.loaded && zones.status !== ViewModel.Error
            error: zones.status === ViewModel.Error ? zones.errorText : ""
            canRetry: true
            columns: [
                { id: "title", label: Tr.lang.t("delivery.zone"), flex: 3, minWidth: 180, phoneRole: "title" },
                { id: "distance", label: Tr.lang.t("delivery.maxDistance"), flex: 1, minWidth: 120, numeric: true },
                { id: "fee", label: Tr.lang.t("delivery.zoneFeeShort"), flex: 1, minWidth: 120, numeric: true }
            ]
            trailingWidth: 200
            trailing: rowActions
            onRowTapped: (row, record) => page.openZone(record.id)
            onPageRequested: (p) => zones.page = p
            onRetry: zones.retry()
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
                objectName: "zoneDelete-" + (cells.record ? cells.record.id : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                color: Theme.toneForeground(Theme.Danger)
                onClicked: if (cells.record) page.askDelete(cells.record.id)
            }
            DashIconButton {
                objectName: "zoneEdit-" + (cells.record ? cells.record.id : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                onClicked: if (cells.record) page.openZone(cells.record.id)
            }
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: cells.record ? cells.record.statusText : ""
                tone: cells.record && cells.record.active ? Theme.Success : Theme.Neutral
            }
        }
    }

    function openZone(id) {
        dialog.subject = id.length > 0 ? zones.zone(id) : ({})
        dialog.open()
    }
    function askDelete(id) {
        confirm.zoneId = id
        confirm.title = Tr.lang.t("delivery.deleteZoneTitle", "", { name: zones.zoneName(id) })
        confirm.open()
    }
    ZoneDialog { id: dialog }
    DashConfirmDialog {
        id: confirm
        objectName: "zonesConfirm"
        property string zoneId
        message: Tr.lang.t("delivery.deleteZoneHint")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) zones.remove(confirm.zoneId) }
    }
}
