import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The combos list: one server page at a time with a search and the category
// and status filters, each combo's price, slots, margin with its warnings and
// sale status, and (for editors) the new, edit and delete actions. Users
// without "menu.items.read" see the refusal notice instead.
Item {
    id: page
    objectName: "combosPage"
    property var shell: null

    CombosListModel { id: combos }
    // The permissions decide: the list's loading rows while they load, a
    // notice with a retry when they failed, the refusal without the menu's reading.
    readonly property bool open: combos.gate === "open"

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("combos.title")
        subtitle: Tr.lang.t("combos.subtitle")
        actions: Component { Row {
            spacing: 8
            visible: page.open
            DashButton {
                objectName: "combosChannels"
                visible: combos.canOpenChannels && combos.canRead
                variant: Kit.Ghost; size: Kit.Compact
                text: Tr.lang.t("combos.channelsLink")
                trailingIcon: Kit.lang.arrowForward()
                onClicked: combos.go("/settings/combos")
            }
            DashButton {
                objectName: "combosNew"
                visible: combos.canEdit && combos.canRead
                size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("combos.new")
                onClicked: combos.open("new")
                onIntent: combos.warmEditor("new")
            }
        } }

        Column {
            width: parent.width
            spacing: 16
            DashErrorState {
                objectName: "combosAccessError"
                visible: combos.gate === "error"
                width: parent.width
                title: Tr.lang.t("shell.accessLoadError")
                message: combos.gateError
                canRetry: true
                onRetry: combos.retryPermissions()
            }
            DashRefusedState {
                objectName: "combosNoAccess"
                visible: combos.gate === "refused"
                width: parent.width
                icon: "lock"
                title: Tr.lang.t("combos.title")
                message: Tr.lang.t("combos.noAccess")
            }
            Flow {
                visible: page.open
                width: parent.width
                spacing: 8
                DashSearchInput {
                    objectName: "combosSearch"
                    width: page.width >= 640 ? 240 : parent.width
                    value: combos.search
                    placeholder: Tr.lang.t("combos.searchPlaceholder")
                    debounce: 300
                    onSearched: (text) => combos.search = text
                }
                DashFilterSelect {
                    objectName: "combosCategory"
                    minimumWidth: 160
                    label: Tr.lang.t("combos.col.category")
                    allLabel: Tr.lang.t("combos.allCategories")
                    filterOptions: combos.categoryOptions.slice(1)
                    filterValue: combos.filters.category ? combos.filters.category : undefined
                    onFilterChanged: (v) => combos.setFilter("category", v === undefined ? "" : v)
                    onFilterIntent: (v) => combos.warmFilter("category", v === undefined ? "" : v)
                }
                DashFilterSelect {
                    objectName: "combosStatus"
                    minimumWidth: 128
                    label: Tr.lang.t("combos.col.status")
                    allLabel: Tr.lang.t("combos.allStatuses")
                    filterOptions: [{ value: "true", label: Tr.lang.t("common.active") },
                                    { value: "false", label: Tr.lang.t("common.inactive") }]
                    filterValue: combos.filters.active ? combos.filters.active : undefined
                    onFilterChanged: (v) => combos.setFilter("active", v === undefined ? "" : v)
                    onFilterIntent: (v) => combos.warmFilter("active", v === undefined ? "" : v)
                }
            }
            DashDataTable {
                id: table
                objectName: "combosTable"
                visible: page.open || combos.gate === "loading"
                width: parent.width
                source: combos.rows
                rowKeyRole: "id"
                serverPaging: true
                serverPage: combos.page
                serverPageCount: combos.correcting ? 0 : combos.pageCount
                pageSize: 25
                hideColumnsMenu: false
                rowsPressable: true
                rowLabel: (record) => record.name
                loading: combos.gate === "loading" || combos.status === ViewModel.Loading || combos.correcting
                error: combos.status === ViewModel.Error ? combos.errorText : ""
                canRetry: true
                emptyTitle: combos.filtered ? Tr.lang.t("combos.emptyFiltered") : Tr.lang.t("combos.empty")
                emptyMessage: combos.filtered ? "" : Tr.lang.t("combos.emptyHint")
                emptyIcon: "utensils-crossed"
                emptyAction: combos.canEdit && !combos.filtered ? emptyNew : null
                cellViews: ({ name: nameCell, category: categoryCell, price: priceCell, margin: marginCell, status: statusCell })
                columns: [
                    { id: "name", label: Tr.lang.t("combos.col.name"), flex: 5, minWidth: 300, phoneRole: "title" },
                    { id: "category", label: Tr.lang.t("combos.col.category"), flex: 2, minWidth: 140, hideable: true },
                    { id: "price", label: Tr.lang.t("combos.col.price"), flex: 2, minWidth: 130, numeric: true, hideable: true },
                    { id: "slots", label: Tr.lang.t("combos.col.slots"), flex: 1, minWidth: 80, numeric: true, hideable: true },
                    { id: "margin", label: Tr.lang.t("combos.col.margin"), flex: 3, minWidth: 180, numeric: true, hideable: true },
                    { id: "status", label: Tr.lang.t("combos.col.status"), flex: 2, minWidth: 170, hideable: true }
                ]
                // Both icon buttons whole (44 each, 4 apart) with room at the row's end.
                trailingWidth: combos.canEdit ? 96 : 0
                trailing: combos.canEdit ? rowActions : null
                onRowTapped: (row, record) => combos.open(record.id)
                onRowIntent: (row, record) => combos.warmEditor(record.id)
                onPageRequested: (p) => combos.page = p
                onPageIntent: (p) => combos.warmPage(p)
                onRetry: combos.retry()
            }
        }
    }

    Component {
        id: emptyNew
        DashButton {
            objectName: "combosEmptyNew"
            icon.name: "plus"
            text: Tr.lang.t("combos.new")
            onClicked: combos.open("new")
            onIntent: combos.warmEditor("new")
        }
    }
    // The name: the picture, the name with a "fixed" badge, the Arabic name under it.
    Component {
        id: nameCell
        Row {
            id: nameRow
            readonly property var rec: parent && parent.record ? parent.record : ({})
            spacing: 12
            ComboThumb { anchors.verticalCenter: parent.verticalCenter; source: nameRow.rec.image || "" }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: nameRow.width - 52
                Row {
                    width: parent.width
                    spacing: 6
                    Text {
                        id: nameText
                        width: Math.min(implicitWidth, parent.width - (fixedBadge.visible ? fixedBadge.width + 6 : 0))
                        text: nameRow.rec.name || ""
                        font: Theme.bodyStrong; color: Theme.textPrimary
                        elide: Text.ElideRight; textFormat: Text.PlainText
                    }
                    DashBadge {
                        id: fixedBadge
                        objectName: "comboFixedBadge"
                        visible: nameRow.rec.fixed === true
                        anchors.verticalCenter: nameText.verticalCenter
                        label: Tr.lang.t("combos.fixed")
                    }
                }
                Text {
                    objectName: "comboArabicName"
                    visible: (nameRow.rec.arName || "").length > 0 && nameRow.rec.arName !== nameRow.rec.name
                    width: parent.width
                    text: nameRow.rec.arName || ""
                    font: Theme.small; color: Theme.textSecondary
                    elide: Text.ElideRight; textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
    // The category in the secondary colour, read in its own direction.
    Component {
        id: categoryCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: "comboCategoryText"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: parent.record.category || ""
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: Theme.body
                color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }
    }
    // The price as a figure in the semi-bold weight.
    Component {
        id: priceCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: "comboPriceText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: Kit.lang.dashFigure(parent.record.price || "")
                // A price wider than its column is set smaller, never cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                minimumPointSize: 6
                elide: Text.ElideRight
                font: Theme.monoStrong
                color: Theme.textPrimary; textFormat: Text.PlainText
            }
        }
    }
    // The margin at the default choices, after a pill counting the price check's warnings.
    Component {
        id: marginCell
        Item {
            id: marginBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DashStatusPill {
                    objectName: "comboWarningsPill"
                    visible: (marginBox.rec.warnings || 0) > 0
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    tone: Theme.Warning
                    icon: "alert-triangle"
                    label: marginBox.rec.warningText || ""
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Kit.lang.dashFigure(marginBox.rec.margin || "")
                    textFormat: Text.PlainText
                    font: Theme.mono; color: Theme.textPrimary
                }
            }
        }
    }
    Component {
        id: statusCell
        Item {
            id: statusBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            DashStatusPill {
                objectName: "comboStatusPill"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, statusBox.width)
                label: statusBox.rec.status || ""
                tone: statusBox.rec.statusTone || 0
            }
        }
    }
    Component {
        id: rowActions
        Row {
            id: actionsRow
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            spacing: 4
            DashIconButton {
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: actionsRow.record ? Tr.lang.t("named.edit", "", { name: actionsRow.record.name }) : label
                onClicked: if (actionsRow.record) combos.open(actionsRow.record.id)
            }
            DashIconButton {
                objectName: "combosDelete"
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                semanticLabel: actionsRow.record ? Tr.lang.t("named.delete", "", { name: actionsRow.record.name }) : label
                color: Theme.colors.toneForeground(Theme.Danger)
                onClicked: if (actionsRow.record) page.askDelete(actionsRow.record.id)
            }
        }
    }

    function askDelete(id) {
        confirmLoader.active = true
        const confirm = confirmLoader.item
        confirm.comboId = id
        confirm.title = Tr.lang.t("combos.deleteTitle", "", { name: combos.shownName(id) })
        confirm.open()
    }
    // Made when first asked for, so the page's first frame does not wait for it.
    Loader {
        id: confirmLoader
        active: false
        visible: false
        sourceComponent: DashConfirmDialog {
            id: confirm
            objectName: "combosConfirm"
            property string comboId
            message: Tr.lang.t("combos.deleteBody")
            confirmLabel: Tr.lang.t("common.delete")
            destructive: true
            onAnswered: (yes) => { if (yes) combos.remove(confirm.comboId) }
        }
    }
}
