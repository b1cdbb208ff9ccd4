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
                    width: modeBox.width >= 572 && modeControls.visible ? modeBox.width - modeControls.width - 12 : modeBox.width
                    title: Tr.lang.t("kitchen.routingMode")
                    subtitle: Tr.lang.t("kitchen.routingModeHint")
                }
                // The mode could not be read: said with its retry, no mode offered.
                DashErrorState {
                    objectName: "kitchenModeError"
                    visible: stations.modeError.length > 0
                    width: modeBox.width
                    message: stations.modeError
                    canRetry: true
                    retrying: stations.modeRetrying
                    onRetry: stations.retryMode()
                }
                Row {
                    id: modeControls
                    visible: stations.modeError.length === 0
                    spacing: 8
                    DashStatusPill {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: stations.effective.length > 0
                        tone: Theme.Info
                        // A mode this program has no words for is shown as the service names it.
                        label: Tr.lang.t("kitchen.effective") + ": " + Tr.lang.t("kitchen.mode." + stations.effective, stations.effective)
                    }
                    DashSelect {
                        objectName: "kitchenModeSelect"
                        width: 160
                        semanticLabel: Tr.lang.t("kitchen.routingMode")
                        value: stations.mode
                        options: [{ value: "auto", label: Tr.lang.t("kitchen.mode.auto") },
                                  { value: "kds", label: Tr.lang.t("kitchen.mode.kds") },
                                  { value: "till", label: Tr.lang.t("kitchenStations.routing.till") },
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
                anchors.left: parent.left
                width: Math.min(288, parent.width - newButton.width - 16)
                value: stations.search
                placeholder: Tr.lang.t("common.search")
                label: Tr.lang.t("settings.searchStations")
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
            emptyMessage: Tr.lang.t("kitchen.noStationsHint")
            emptyIcon: "chef-hat"
            emptyAction: emptyNewStation
            cellViews: ({ name: nameCell, printer: printerCell, status: statusCell })
            columns: [
                { id: "name", label: Tr.lang.t("kitchen.stationName"), flex: 2, minWidth: 120, phoneRole: "title" },
                { id: "printer", label: Tr.lang.t("branches.printer"), flex: 2, minWidth: 180 },
                { id: "status", role: "statusText", label: Tr.lang.t("common.status"), flex: 1, minWidth: 120, searchable: false, sortable: false }
            ]
            trailingWidth: 104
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
                objectName: "kitchenDelete-" + (cells.record ? (cells.record.id || "") : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                semanticLabel: cells.record ? Tr.lang.t("named.delete", "", { name: cells.record.name || "" }) : label
                color: Theme.colors.toneForeground(Theme.Danger)
                onClicked: if (cells.record) page.askDelete(cells.record.id)
            }
            DashIconButton {
                objectName: "kitchenEdit-" + (cells.record ? (cells.record.id || "") : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: cells.record ? Tr.lang.t("named.edit", "", { name: cells.record.name || "" }) : label
                onClicked: if (cells.record) page.openStation(cells.record.id)
            }
        }
    }

    // The name on one line, and the default station marked after it.
    Component {
        id: nameCell
        Item {
            id: nameBox
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 8
                Text {
                    width: Math.min(implicitWidth, nameBox.width - (defaultPill.visible ? defaultPill.width + 8 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: nameBox.record ? (nameBox.record.name || "") : ""
                    elide: Text.ElideRight; maximumLineCount: 1
                    font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                DashStatusPill {
                    id: defaultPill
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!nameBox.record && nameBox.record.isDefault === true
                    compact: true
                    icon: "star"
                    tone: Theme.Accent
                    label: Tr.lang.t("kitchen.default")
                }
            }
        }
    }
    // "—" without a printer; else its brand and, when set, its address as typed.
    Component {
        id: printerCell
        Item {
            id: printerBox
            readonly property var record: parent && parent.record ? parent.record : null
            readonly property bool hasPrinter: !!record && (record.brandLabel || "").length > 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                visible: !printerBox.hasPrinter
                anchors.verticalCenter: parent.verticalCenter
                text: "—"
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Row {
                visible: printerBox.hasPrinter
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6
                DashIcon { name: "printer"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    id: brandText
                    width: Math.min(implicitWidth, parent.width - 20)
                    anchors.verticalCenter: parent.verticalCenter
                    text: printerBox.record ? (printerBox.record.brandLabel || "") : ""
                    elide: Text.ElideRight; maximumLineCount: 1
                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    visible: !!printerBox.record && (printerBox.record.address || "").length > 0
                    width: Math.min(implicitWidth, Math.max(0, parent.width - 20 - brandText.width - 12))
                    anchors.verticalCenter: parent.verticalCenter
                    // An address reads left to right in either language.
                    text: printerBox.record ? "\u200E· " + (printerBox.record.address || "") : ""
                    elide: Text.ElideRight; maximumLineCount: 1
                    font: Theme.mono; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }
    }
    Component {
        id: statusCell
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
    Component {
        id: emptyNewStation
        DashButton {
            objectName: "kitchenEmptyNewStation"
            icon.name: "plus"
            text: Tr.lang.t("kitchen.newStation")
            onClicked: page.openStation("")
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
