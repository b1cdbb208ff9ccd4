import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The organisation's ingredients; with a branch in scope, that branch's stock,
// reorder point and status too, and a filter by stock situation.
DashPageScaffold {
    id: page
    objectName: "inventoryIngredientsPage"
    property var shell: null
    title: Tr.lang.t("inventory.catalog.title")
    subtitle: Tr.lang.t("inventory.catalog.subtitle")
    actions: ingredients.orgId.length > 0 ? headerActions : null

    IngredientsModel { id: ingredients }

    // The export, the new ingredient and, with a branch, the stock filter.
    Component {
        id: headerActions
        DashPageActions {
            room: page.bodyWidth
            DashExportButton {
                id: exportButton
                objectName: "ingredients-export"
                // Nothing shown, nothing to export: the empty table says why.
                enabled: ingredients.total > 0
                loading: ingredients.exporting
                onExcel: ingredients.exportExcel()
            }
            DashButton {
                id: create
                objectName: "ingredients-new"
                visible: ingredients.canCreate
                icon.name: "package-plus"
                text: Tr.lang.t("inventory.catalog.newItem")
                onClicked: { dialog.ingredientId = ""; dialog.open() }
                // The dialog's lists are read as the pointer comes near or focus arrives.
                onActiveFocusChanged: if (activeFocus) ingredients.warmDialog()
                HoverHandler { onHoveredChanged: if (hovered) ingredients.warmDialog() }
            }
            DashSegmentedControl {
                id: filter
                objectName: "ingredients-filter"
                visible: ingredients.hasBranch
                value: ingredients.filter
                options: [
                    { value: "all", label: Kit.lang.text("common.all") },
                    { value: "low", label: Tr.lang.t("inventory.reports.lowStock") },
                    { value: "uncounted", label: Tr.lang.t("inventory.stock.neverCounted") }
                ]
                onChanged: (value) => ingredients.filter = value
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Loader { active: ingredients.orgId.length === 0; visible: active; width: body.width; sourceComponent: InventoryNoScope {} }

        // The kit's table takes its columns once: the table is made again when
        // the branch columns come or go, so no cell of the other layout stays.
        Loader {
            width: body.width
            visible: ingredients.orgId.length > 0
            sourceComponent: ingredients.hasBranch ? stockTable : catalogTable
        }
    }

    Component { id: catalogTable; InventoryIngredientsTable { model: ingredients; columns: page.catalogColumns; onOpened: (id) => drawer.show(id) } }
    Component { id: stockTable; InventoryIngredientsTable { model: ingredients; columns: page.catalogColumns.concat(page.stockColumns); onOpened: (id) => drawer.show(id) } }

    InventoryIngredientDialog { id: dialog }
    InventoryRecordWasteDialog { id: wasteDialog; shell: page.shell }
    InventoryIngredientDrawer {
        id: drawer
        shell: page.shell
        onEditRequested: (id) => { dialog.ingredientId = id; dialog.open() }
        onWasteRequested: (id) => { wasteDialog.presetIngredientId = id; wasteDialog.open() }
        onCountShown: if (page.shell) page.shell.navigate("/inventory/counts")
        onRecipesRequested: if (page.shell) page.shell.navigate("/menu/recipes")
    }

    readonly property var catalogColumns: [
        { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160, phoneRole: "title" },
        { id: "category", label: Tr.lang.t("inventory.catalog.category"), flex: 1, minWidth: 160 },
        { id: "cost", sortRole: "costSort", label: Tr.lang.t("inventory.catalog.standardCost"), numeric: true, width: 128, minWidth: 120 },
        { id: "supplier", sortRole: "supplierSort", label: Tr.lang.t("inventory.catalog.supplier"), flex: 1, minWidth: 160 }
    ]
    readonly property var stockColumns: [
        { id: "onHand", label: Tr.lang.t("inventory.catalog.onHand"), numeric: true, width: 144, minWidth: 120, searchable: false },
        { id: "par", label: Tr.lang.t("inventory.catalog.reorderPoint"), numeric: true, width: 144, minWidth: 120, searchable: false },
        { id: "status", label: Tr.lang.t("inventory.stock.status"), width: 172, minWidth: 120, searchable: false }
    ]
}
