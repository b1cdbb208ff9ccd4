import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// What needs attention in stock today, for the branch in scope or the whole
// organisation: four figures, what is below its reorder point (with a one-click
// reorder), the deliveries still to arrive and today's waste. Each section
// shows its own loading, error and retry.
Item {
    id: page
    objectName: "inventoryTodayPage"
    property var shell: null
    readonly property bool scoped: today.orgId.length > 0
    readonly property real windowWidth: Window.window ? Window.window.width : width

    TodayModel { id: today }

    function go(path) { if (page.shell) page.shell.navigate(path) }
    function reorder(rowKey) {
        const r = today.reorder(rowKey)
        if (!r.branchId) return
        orderDialog.branchId = r.branchId
        orderDialog.prefill(r.supplierId, r.lines)
    }
    // A count caption with its plural form.
    function caption(item) {
        if (!item.hintKey) return ""
        return item.hintCount === undefined ? Tr.lang.t(item.hintKey)
                                            : Tr.lang.t(item.hintKey, "", { count: item.hintCount }, item.hintCount)
    }

    // Made only while no organisation is in scope.
    Loader {
        active: !page.scoped
        anchors.fill: parent
        sourceComponent: InventoryNoOrgPage { title: Tr.lang.t("inventory.today.title") }
    }
    // Placeholders only for a wait that outlasts the pass that made the page:
    // before the page's model has told the lists it holds, they would be made
    // and dropped again at once.
    property bool waitShown: false
    Timer { interval: 0; running: true; onTriggered: page.waitShown = true }

    DashPageScaffold {
        id: frame
        visible: page.scoped
        anchors.fill: parent
        title: Tr.lang.t("inventory.today.title")
        subtitle: page.scoped ? Tr.lang.t("inventory.today.subtitle") : ""

        Column {
            id: body
            width: parent.width
            spacing: 24

            // A branch that has never finished a count starts with one: texts
            // beside the button where there is room, the button under them where not.
            // Made only while it shows: most branches have counted.
            Loader {
                active: page.scoped && today.firstRun
                visible: active
                width: body.width
                sourceComponent: Rectangle {
                    id: firstRun
                    objectName: "today-first-run"
                    readonly property bool wide: width >= 640
                    readonly property bool mirrored: LayoutMirroring.enabled
                    height: (wide ? Math.max(firstRunTexts.implicitHeight, firstRunGo.height)
                                  : firstRunTexts.implicitHeight + 12 + firstRunGo.height) + 48
                    radius: 16
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: firstRunTexts
                        width: firstRun.width - 48 - (firstRun.wide ? firstRunGo.width + 12 : 0)
                        x: firstRun.wide && firstRun.mirrored ? firstRunGo.width + 36 : 24
                        y: firstRun.wide ? (firstRun.height - implicitHeight) / 2 : 24
                        spacing: 4
                        Text { width: parent.width; text: Tr.lang.t("inventory.today.firstRunTitle"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        Text { width: Math.min(parent.width, 640); text: Tr.lang.t("inventory.today.firstRunHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    }
                    DashIntent {
                        id: firstRunGo
                        width: firstRun.wide ? firstRunButton.implicitWidth : firstRun.width - 48
                        height: firstRunButton.implicitHeight
                        x: firstRun.wide ? (firstRun.mirrored ? 24 : firstRun.width - 24 - width) : 24
                        y: firstRun.wide ? (firstRun.height - height) / 2 : firstRunTexts.y + firstRunTexts.implicitHeight + 12
                        onIntent: today.warmRoute("/inventory/counts")
                        DashButton {
                            id: firstRunButton
                            objectName: "today-first-count"
                            width: parent.width
                            icon.name: "clipboard-list"
                            text: Tr.lang.t("inventory.today.startFirstCount")
                            onClicked: page.go("/inventory/counts")
                        }
                    }
                }
            }

            DashLedgerStrip {
                objectName: "today-kpis"
                visible: page.scoped
                width: body.width
                items: today.figures.map(f => ({
                    id: f.id, label: f.label, value: f.value, text: f.text || "",
                    format: f.format === "money" ? Kit.Money : Kit.Number, icon: f.icon,
                    tone: f.tone === "warning" ? Theme.Warning : Theme.Neutral,
                    hint: page.caption(f), loading: f.loading, refused: f.refused === true || today.readRefused,
                    failed: f.failed === true
                }))
            }

            // ---- below the reorder point -------------------------------------------------------
            Column {
                visible: page.scoped
                width: body.width
                spacing: 12
                DashSectionHeader {
                    width: parent.width
                    title: Tr.lang.t("inventory.today.lowStockHeading")
                    icon: "alert-triangle"
                    count: today.lowCountShown ? today.lowCount : undefined
                    DashIntent {
                        width: viewAll.implicitWidth
                        height: viewAll.implicitHeight
                        onIntent: today.warmRoute("/inventory/ingredients")
                        DashButton {
                            id: viewAll
                            objectName: "today-view-all"
                            variant: Kit.Ghost
                            size: Kit.Compact
                            text: Tr.lang.t("inventory.today.viewAll")
                            // Read with the list it opens: "View all" alone says not of what.
                            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t("inventory.today.lowStockHeading") })
                            trailingIcon: "chevron-right"  // mirrored with the reading direction
                            onClicked: page.go("/inventory/ingredients")
                        }
                    }
                }
                DashDataTable {
                    id: lowTable
                    objectName: "today-low-stock"
                    width: parent.width
                    source: today.lowRows
                    rowKeyRole: "id"
                    pageSize: 12
                    framed: true
                    hideColumnsMenu: true
                    loading: today.lowAwaiting
                    error: today.lowError
                    canRetry: true
                    onRetry: today.refreshLowStock()
                    emptyTitle: today.firstRun ? Tr.lang.t("inventory.today.noParsYet") : Tr.lang.t("inventory.today.allGood")
                    emptyIcon: "package-check"
                    cellViews: ({ name: nameCell, onHand: onHandCell, supplier: supplierCell })
                    columns: [
                        { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 200, phoneRole: "title" },
                        { id: "branch", label: Tr.lang.t("inventory.waste.branch"), flex: 1, minWidth: 120 },
                        { id: "onHand", label: Tr.lang.t("inventory.today.onHand"), numeric: true, flex: 1, minWidth: 120 },
                        { id: "par", label: Tr.lang.t("inventory.today.reorderPoint"), numeric: true, flex: 1, minWidth: 120 },
                        { id: "suggested", label: Tr.lang.t("inventory.today.suggested"), numeric: true, flex: 1, minWidth: 120 },
                        { id: "supplier", label: Tr.lang.t("inventory.catalog.supplier"), flex: 2, minWidth: 160 }
                    ]
                    trailingWidth: 176
                    trailing: Component {
                        Item {
                            readonly property var record: parent ? lowTable.state_.rowAt(parent.row) || ({}) : ({})
                            width: 176
                            height: parent ? parent.height : 40
                            DashButton {
                                objectName: "today-create-po-" + (parent.record.id || "")
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.right: parent.right
                                variant: Kit.Outline
                                size: Kit.Compact
                                icon.name: "shopping-cart"
                                text: Tr.lang.t("inventory.today.createPo")
                                // One ingredient may run low at several branches.
                                semanticLabel: Tr.lang.t("named.of", "", { label: text, name: parent.record.branch
                                    ? Tr.lang.t("named.of", "", { label: parent.record.name || "", name: parent.record.branch })
                                    : (parent.record.name || "") })
                                onClicked: page.reorder(parent.record.id)
                            }
                        }
                    }
                }
            }

            // ---- deliveries and today's waste: side by side from 1024 ----------------------------
            Flow {
                id: pair
                visible: page.scoped
                readonly property bool wide: page.windowWidth >= 1024
                readonly property real half: wide ? (width - 24) / 2 : width
                width: body.width
                spacing: 24

                Column {
                    width: pair.half
                    spacing: 12
                    DashSectionHeader {
                        width: parent.width
                        title: Tr.lang.t("inventory.today.arriving")
                        icon: "truck"
                        // Lines up with the waste section's heading and its button.
                        Item { width: 1; height: 44 }
                    }
                    // Made only once the read failed.
                    Loader {
                        active: today.arrivingFailed
                        visible: active
                        width: parent.width
                        sourceComponent: DashErrorState {
                            message: Tr.lang.t("inventory.today.deliveriesFailed")
                            canRetry: true
                            retrying: today.arrivingLoading
                            onRetry: today.refreshOrders()
                        }
                    }
                    // Made only while the list is read.
                    Loader { active: page.waitShown && !today.arrivingFailed && today.arrivingAwaiting; visible: active; width: parent.width; sourceComponent: ListSkeleton {} }
                    DashListCard {
                        objectName: "today-arriving"
                        visible: !today.arrivingFailed && !today.arrivingAwaiting && today.arriving.length > 0
                        width: parent.width
                        // A list of the orders to a screen reader, each row read with its words.
                        Accessible.role: Accessible.List
                        Accessible.name: Tr.lang.t("inventory.today.arriving")
                        Repeater {
                            model: today.arriving
                            DashListRow {
                                required property var modelData
                                objectName: "today-arriving-" + modelData.id
                                glyph: "truck"
                                title: modelData.title
                                subtitle: modelData.subtitle
                                semanticLabel: modelData.spoken
                                trailing: Component {
                                    DashIntent {
                                        width: receive.implicitWidth
                                        height: receive.implicitHeight
                                        onIntent: today.warmOrder(modelData.id)
                                        DashButton {
                                            id: receive
                                            objectName: "today-receive-" + modelData.id
                                            variant: Kit.Outline
                                            size: Kit.Compact
                                            icon.name: "package-check"
                                            text: Tr.lang.t("inventory.today.receive")
                                            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: modelData.title || "" })
                                            onClicked: receiveDialog.show(modelData.id, false)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    QuietEmpty {
                        visible: !today.arrivingFailed && !today.arrivingAwaiting && today.arriving.length === 0
                        width: parent.width
                        message: Tr.lang.t("inventory.today.noDeliveries")
                    }
                }

                Column {
                    width: pair.half
                    spacing: 12
                    DashSectionHeader {
                        width: parent.width
                        title: Tr.lang.t("inventory.today.todaysWaste")
                        icon: "trash-2"
                        DashButton {
                            objectName: "today-log-waste"
                            enabled: today.hasBranch
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: "trash-2"
                            text: Tr.lang.t("inventory.today.logWaste")
                            onClicked: wasteDialog.open()
                        }
                    }
                    QuietEmpty {
                        visible: !today.hasBranch
                        width: parent.width
                        message: Tr.lang.t("inventory.pickBranch")
                    }
                    Loader {
                        active: today.wasteFailed
                        visible: active
                        width: parent.width
                        sourceComponent: DashErrorState {
                            message: Tr.lang.t("inventory.today.wasteFailed")
                            canRetry: true
                            retrying: today.wasteLoading
                            onRetry: today.refreshWaste()
                        }
                    }
                    // Made only while the list is read.
                    Loader { active: page.waitShown && today.wasteAwaiting; visible: active; width: parent.width; sourceComponent: ListSkeleton {} }
                    DashListCard {
                        objectName: "today-waste"
                        visible: today.hasBranch && !today.wasteFailed && !today.wasteAwaiting && today.waste.length > 0
                        width: parent.width
                        // A list of the wastes to a screen reader, each row read with its words.
                        Accessible.role: Accessible.List
                        Accessible.name: Tr.lang.t("inventory.today.todaysWaste")
                        Repeater {
                            model: today.waste
                            DashListRow {
                                required property var modelData
                                objectName: "today-waste-" + modelData.id
                                variant: DashListRow.Ledger
                                title: modelData.title
                                subtitle: modelData.subtitle
                                value: modelData.value
                                semanticLabel: modelData.spoken
                                figure: true
                            }
                        }
                    }
                    QuietEmpty {
                        visible: today.hasBranch && !today.wasteFailed && !today.wasteAwaiting && today.waste.length === 0
                        width: parent.width
                        message: Tr.lang.t("inventory.today.noWasteToday")
                    }
                }
            }
        }
    }

    // The dialogs are made the first time they open, then kept: these stand
    // in for them until then.
    QtObject {
        id: orderDialog
        // The branch the next order is for, given to the dialog as it opens.
        property string branchId
        function prefill(supplierId, lines) {
            const d = orderLater.make().dialog
            d.branchId = orderDialog.branchId
            d.prefill(supplierId, lines)
        }
    }
    QtObject {
        id: receiveDialog
        function show(id, history) { receiveLater.make().dialog.show(id, history) }
    }
    QtObject {
        id: wasteDialog
        function open() { wasteLater.make().dialog.open() }
    }
    DashLater {
        id: orderLater
        ahead: false
        sourceComponent: Item { property alias dialog: purchaseOrder; InventoryPurchaseOrderDialog { id: purchaseOrder } }
    }
    DashLater {
        id: receiveLater
        ahead: false
        sourceComponent: Item { property alias dialog: receiveOrder; InventoryReceiveDialog { id: receiveOrder } }
    }
    DashLater {
        id: wasteLater
        ahead: false
        sourceComponent: Item { property alias dialog: recordWaste; InventoryRecordWasteDialog { id: recordWaste; shell: page.shell } }
    }

    // The ingredient's name and whether it is low or out.
    Component {
        id: nameCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Flow {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 8
                Text {
                    text: record.name || ""
                    font: Theme.bodyMedium
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width)
                }
                DashStatusPill {
                    compact: true
                    tone: record.critical ? Theme.Danger : Theme.Warning
                    icon: record.critical ? "octagon-x" : ""
                    label: record.critical ? Tr.lang.t("inventory.today.statusCritical") : Tr.lang.t("inventory.today.statusLow")
                }
            }
        }
    }
    // Stock below zero in the colour of negative stock, with its pill.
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
                negative: !!record.negative
                font: Theme.font("mono", 13)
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
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }

    // Three placeholder rows while a list waits for its first answer.
    component ListSkeleton: DashListCard {
        Repeater {
            model: 3
            Item {
                height: 64
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 20
                    spacing: 12
                    DashSkeleton { width: 36; height: 36 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DashSkeleton { width: 180; height: 12 }
                        DashSkeleton { width: 110; height: 10 }
                    }
                }
            }
        }
    }
    // A quiet box for a section with nothing to show.
    component QuietEmpty: Rectangle {
        property string message
        height: quietText.implicitHeight + 48
        radius: 16
        color: Theme.transparent
        border.width: 1
        border.color: Theme.divider
        Text {
            id: quietText
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: parent.message
            font: Theme.sectionTitle
            color: Theme.textMuted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
