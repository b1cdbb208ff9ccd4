import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Today's stock: its value, what is below its reorder point, what is due for a
// count, today's waste and the deliveries due today.
Flickable {
    id: page
    objectName: "inventoryTodayPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    TodayModel { id: today }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Column {
            width: body.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("inventory.today.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("inventory.today.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        InventoryNoScope { visible: today.orgId.length === 0; width: body.width }
        InventoryNoScope { visible: today.orgId.length > 0 && !today.hasBranch; needsOrg: false; width: body.width }

        DashCard {
            objectName: "todayOpenCount"
            visible: today.openCount
            width: body.width
            height: 64
            Row {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                DashIcon { name: "clipboard-list"; size: 20; color: Theme.toneForeground(Theme.Accent); anchors.verticalCenter: parent.verticalCenter }
                Text { text: Tr.lang.t("inventory.today.openCount"); font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            }
            DashButton {
                objectName: "todayContinueCount"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                variant: Kit.Secondary
                text: Tr.lang.t("inventory.today.openCountAction")
                onClicked: if (page.shell) page.shell.navigate("/inventory/counts")
            }
        }

        Grid {
            visible: today.hasBranch
            width: body.width
            columns: width > 900 ? 4 : 2
            spacing: 16
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            DashStatCard {
                objectName: "todayStockValue"
                width: parent.cell
                label: Tr.lang.t("inventory.today.stockValue")
                icon: "boxes"
                text: Kit.lang.money(today.stockValue)
                hint: today.unknownCosts > 0 ? Tr.lang.t("inventory.today.unknownCosts", "", { count: today.unknownCosts }, today.unknownCosts) : ""
                loading: today.status === ViewModel.Loading
            }
            DashStatCard {
                objectName: "todayLow"
                width: parent.cell
                label: Tr.lang.t("inventory.today.lowItems")
                icon: "triangle-alert"
                value: today.lowCount
                tone: today.criticalCount > 0 ? Theme.Danger : (today.lowCount > 0 ? Theme.Warning : Theme.Neutral)
                hint: today.criticalCount > 0 ? Tr.lang.t("inventory.today.criticalCount", "", { count: today.criticalCount }, today.criticalCount) : ""
                loading: today.status === ViewModel.Loading
            }
            DashStatCard {
                objectName: "todayCountsDue"
                width: parent.cell
                label: Tr.lang.t("inventory.today.countsDue")
                icon: "clipboard-list"
                value: today.countsDue
                hint: Tr.lang.t("inventory.today.countsDueHint")
                loading: today.status === ViewModel.Loading
            }
            DashStatCard {
                objectName: "todayWaste"
                width: parent.cell
                label: Tr.lang.t("inventory.today.wasteToday")
                icon: "trash"
                text: Kit.lang.money(today.wasteValue)
                hint: Tr.lang.t("inventory.today.wasteEntries", "", { count: today.wasteCount }, today.wasteCount)
                loading: today.status === ViewModel.Loading
            }
        }

        Text { width: body.width; visible: today.hasBranch; text: Tr.lang.t("inventory.today.lowStock"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashDataTable {
            objectName: "todayLowTable"
            visible: today.hasBranch
            width: body.width
            source: today.lowRows
            rowKeyRole: "id"
            pageSize: 8
            framed: true
            hideColumnsMenu: true
            emptyTitle: Tr.lang.t("inventory.today.noLow")
            loading: today.status === ViewModel.Loading
            columns: [
                { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160 },
                { id: "onHand", label: Tr.lang.t("inventory.catalog.onHand"), numeric: true, width: 140 },
                { id: "par", label: Tr.lang.t("inventory.catalog.reorderPoint"), numeric: true, width: 140 },
                { id: "suggested", label: Tr.lang.t("inventory.today.suggested"), numeric: true, width: 140 }
            ]
        }

        Text { width: body.width; visible: today.orgId.length > 0; text: Tr.lang.t("inventory.today.arriving"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashDataTable {
            objectName: "todayArrivingTable"
            visible: today.orgId.length > 0
            width: body.width
            source: today.arriving
            rowKeyRole: "id"
            pageSize: 5
            framed: true
            hideColumnsMenu: true
            emptyTitle: Tr.lang.t("inventory.today.noArriving")
            columns: [
                { id: "reference", label: Tr.lang.t("inventory.today.reference"), width: 140 },
                { id: "supplier", label: Tr.lang.t("inventory.catalog.supplier"), flex: 2, minWidth: 160 },
                { id: "expected", label: Tr.lang.t("inventory.today.expected"), width: 180 },
                { id: "status", label: Tr.lang.t("inventory.stock.status"), width: 140 }
            ]
        }
    }
}
