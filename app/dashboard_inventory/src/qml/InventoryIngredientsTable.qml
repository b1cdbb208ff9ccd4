import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The ingredients list of the ingredients page, with the columns it is made with.
DashDataTable {
    id: table
    objectName: "ingredients-table"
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
    cellViews: ({ onHand: onHandCell })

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
