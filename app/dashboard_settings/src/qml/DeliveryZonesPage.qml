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
            visible: zones.canCreate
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
                visible: zones.canCreate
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
            rowsPressable: zones.canEdit
            hideColumnsMenu: true
            rowLabel: (record) => record.label
            loading: !zones.loaded && zones.status !== ViewModel.Error
            error: zones.status === ViewModel.Error ? zones.errorText : ""
            canRetry: true
            cellViews: ({ title: zoneCell, status: zoneStatusCell })
            columns: [
                { id: "title", role: "label", label: Tr.lang.t("delivery.zone"), flex: 3, minWidth: 180, phoneRole: "title" },
                { id: "distance", label: Tr.lang.t("delivery.maxDistance"), flex: 1, minWidth: 120, numeric: true },
                { id: "fee", label: Tr.lang.t("delivery.zoneFeeShort"), flex: 1, minWidth: 120, numeric: true },
                { id: "status", role: "statusText", label: Tr.lang.t("common.status"), flex: 1, minWidth: 120, searchable: false, sortable: false }
            ]
            trailingWidth: 96
            trailing: zones.canEdit || zones.canDelete ? rowActions : null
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
                objectName: "zoneDelete-" + (cells.record ? (cells.record.id || "") : "")
                visible: zones.canDelete
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                semanticLabel: cells.record ? Tr.lang.t("named.delete", "", { name: cells.record.label || "" }) : label
                color: Theme.colors.toneForeground(Theme.Danger)
                onClicked: if (cells.record) page.askDelete(cells.record.id)
            }
            DashIconButton {
                objectName: "zoneEdit-" + (cells.record ? (cells.record.id || "") : "")
                visible: zones.canEdit
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: cells.record ? Tr.lang.t("named.edit", "", { name: cells.record.label || "" }) : label
                onClicked: if (cells.record) page.openZone(cells.record.id)
            }
        }
    }

    // The zone's number in a badge, "Zone N" beside it, and under that the stored
    // name when it says something else.
    Component {
        id: zoneCell
        Item {
            id: zoneBox
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 10
                Rectangle {
                    width: 32; height: 32; radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.surfaceSunken
                    Text {
                        anchors.centerIn: parent
                        text: zoneBox.record && zoneBox.record.number !== undefined ? String(zoneBox.record.number) : ""
                        font: Theme.monoStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                }
                Column {
                    width: parent.width - 42
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: zoneBox.record ? (zoneBox.record.label || "") : ""
                        elide: Text.ElideRight; maximumLineCount: 1
                        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    Text {
                        objectName: zoneBox.record ? "zoneName-" + zoneBox.record.id : ""
                        visible: !!zoneBox.record && (zoneBox.record.name || "").length > 0
                        width: parent.width
                        // Isolated, it reads in the direction of its first strong letter.
                        readonly property string name: zoneBox.record ? (zoneBox.record.name || "") : ""
                        text: (Kit.textDirection(name) === Kit.RightToLeft ? "\u2067" : "\u2066") + name + "\u2069"
                        elide: Text.ElideRight; maximumLineCount: 1
                        // Standing under the label at the reading start (the
                        // mirroring turns this to the right).
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
    Component {
        id: zoneStatusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: parent.record ? (parent.record.statusText || "") : ""
                tone: parent.record && parent.record.active === true ? Theme.Success : Theme.Neutral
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
