import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The ingredients list of the ingredients page, with the columns it is made with.
DashDataTable {
    id: table
    objectName: "ingredients-table"
    semanticLabel: Tr.lang.t("inventory.catalog.title")
    property var model: null
    signal opened(string id)
    source: model ? model.rows : null
    rowKeyRole: "id"
    pageSize: 10
    framed: true
    searchHint: Tr.lang.t("inventory.catalog.search")
    emptyTitle: Tr.lang.t("inventory.catalog.noItems")
    emptyIcon: "boxes"
    loading: model ? model.status === ViewModel.Loading : false
    error: model && model.status === ViewModel.Error ? model.errorText : ""
    canRetry: true
    onRetry: model.retry()
    rowsPressable: true
    onRowTapped: (row, record) => table.opened(record.id)
    onRowIntent: (row, record) => { if (model) model.warmMovements(record.id) }
    cellViews: ({ name: nameCell, category: categoryCell, cost: costCell, supplier: supplierCell, onHand: onHandCell, status: statusCell })

    // The standard cost, set smaller rather than cut when the column is narrow.
    Component {
        id: costCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            InventoryCountFigure {
                objectName: "ingredient-cost-cell"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: Kit.lang.dashFigure(record.cost || "")
            }
        }
    }

    // The name leads its row; a name written in another script reads in its own direction.
    Component {
        id: nameCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: record.name || ""
                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
        }
    }
    Component {
        id: categoryCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashBadge {
                objectName: "ingredient-category"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: (record.category || "").length > 0
                label: record.category || ""
                tone: Theme.Neutral
            }
        }
    }
    Component {
        id: supplierCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: record.supplier || ""
                font: Theme.body
                color: record.supplierMissing ? Theme.textMuted : Theme.textPrimary
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    // The stock status; an ingredient the branch holds no stock row for shows none.
    Component {
        id: statusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                objectName: "ingredient-status"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: (record.statusTone || "").length > 0
                compact: true
                label: record.status || ""
                tone: record.statusTone === "warning" ? Theme.Warning : record.statusTone === "success" ? Theme.Success : Theme.Neutral
                icon: record.statusTone === "neutral" ? "circle-dashed" : ""
            }
        }
    }

    Component {
        id: onHandCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            InventoryOnHand {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                text: record.onHand || ""
                negative: !!record.belowZero
            }
        }
    }
}
