import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Prices and availability of the menu for the branch in scope: every size of
// every item (opened row by row) and every add-on, in the branch's default
// column and in each sales channel. Edits are drafts until saved together.
MenuUnsavedBarHost {
    id: host
    objectName: "menuPricingPage"
    property var shell: null
    property alias model: pricing

    PricingPageModel { id: pricing }

    bar: pricing.dirtyCount > 0 ? unsaved : null
    MenuUnsavedBar {
        id: unsaved
        objectName: "pricingUnsavedBar"
        visible: false
        message: Tr.lang.t("menu.pricing.unsavedN", "", { count: pricing.dirtyCount }, pricing.dirtyCount)
        discardLabel: Tr.lang.t("menu.pricing.discard")
        saveLabel: Tr.lang.t("common.save")
        saving: pricing.saving
        onDiscard: pricing.discard()
        onSave: pricing.save()
    }

    // Unsaved cells are never dropped unasked: leaving the page and moving the
    // header's branch both ask first.
    DashLeaveGuard {
        id: leaveGuard
        dirty: pricing.dirtyCount > 0
        onConfirmRequested: leaveConfirm.ask(true)
    }
    Connections {
        target: pricing
        function onScopeLeaveAsked() { leaveConfirm.ask(false) }
    }
    DashConfirmDialog {
        id: leaveConfirm
        objectName: "pricing-leave-confirm"
        property bool forRoute: false
        function ask(route) { forRoute = route; open() }
        title: Tr.lang.t("menu.pricing.leaveTitle")
        message: Tr.lang.t("menu.pricing.leaveBody")
        confirmLabel: Tr.lang.t("menu.studio.leave")
        cancelLabel: Tr.lang.t("common.cancel")
        destructive: true
        onAnswered: (yes) => { if (forRoute) leaveGuard.answer(yes); else pricing.answerScopeChange(yes) }
    }

    page: Flickable {
        id: scroller
        contentHeight: body.implicitHeight + 48 + 64
        clip: true
        Column {
            id: body
            x: 24; y: 24
            width: scroller.width - 48
            spacing: 16
            readonly property real cellWidth: 132
            readonly property real nameWidth: Math.max(160, width - 24 - 96 - 5 * cellWidth)

            Column {
                width: body.width
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("menu.pricing.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("menu.pricing.matrixSubtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            MenuNoOrgState { visible: pricing.orgId.length === 0; width: body.width }
            DashEmptyState {
                visible: pricing.needsBranch
                width: body.width
                icon: "store"
                title: Tr.lang.t("menu.pricing.pickBranchTitle")
                message: Tr.lang.t("menu.pricing.pickBranchHint")
            }
            Flow {
                visible: pricing.orgId.length > 0 && !pricing.needsBranch
                width: body.width
                spacing: 12
                DashSegmentedControl {
                    objectName: "pricingTabs"
                    options: [
                        { value: "items", label: Tr.lang.t("menu.pricing.menuItems") },
                        { value: "addons", label: Tr.lang.t("menu.pricing.addonItems") }
                    ]
                    value: pricing.tab
                    onChanged: (value) => pricing.tab = value
                }
                DashSearchInput {
                    width: 256
                    debounce: 300
                    placeholder: Tr.lang.t("common.search")
                    value: pricing.search
                    onSearched: (text) => pricing.search = text
                }
            }
            DashErrorState {
                visible: pricing.orgId.length > 0 && !pricing.needsBranch && pricing.status === ViewModel.Error
                width: body.width
                title: Tr.lang.t("menu.pricing.loadError")
                message: pricing.errorText
                canRetry: false
            }
            DashEmptyState {
                visible: pricing.orgId.length > 0 && !pricing.needsBranch && pricing.status === ViewModel.Ready && pricing.rows.length === 0
                width: body.width
                icon: pricing.tab === "addons" ? "tag" : "utensils-crossed"
                title: Tr.lang.t(pricing.tab === "addons" ? "menu.pricing.noAddons" : "menu.pricing.noItems")
            }
            Rectangle {
                objectName: "pricingMatrix"
                visible: pricing.rows.length > 0
                width: body.width
                height: table.height
                radius: 8
                color: Theme.transparent
                border.width: 1
                border.color: Theme.divider
                clip: true
                Column {
                    id: table
                    width: parent.width
                    Rectangle {
                        width: table.width; height: 36
                        color: Theme.surfaceSunken
                        Row {
                            x: 12; height: parent.height
                            Text {
                                width: body.nameWidth; height: parent.height; verticalAlignment: Text.AlignVCenter
                                text: Tr.lang.t(pricing.tab === "addons" ? "menu.pricing.addonColumn" : "menu.pricing.itemColumn")
                                font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                            Repeater {
                                model: pricing.columns
                                delegate: Text {
                                    required property string modelData
                                    required property int index
                                    width: index === 0 ? 96 : body.cellWidth; height: 36; verticalAlignment: Text.AlignVCenter
                                    text: modelData
                                    elide: Text.ElideRight
                                    font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Repeater {
                        model: pricing.rows
                        delegate: Item {
                            id: matrixRow
                            required property var modelData
                            required property int index
                            readonly property bool isItem: modelData.kind === "item"
                            objectName: "pricing-row-" + modelData.id
                            width: table.width
                            height: isItem ? 44 : 64
                            Rectangle { visible: matrixRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                            DashPressable {
                                visible: matrixRow.isItem
                                anchors.fill: parent
                                semanticLabel: matrixRow.modelData.name
                                onActivated: pricing.toggle(matrixRow.modelData.id)
                            }
                            Row {
                                // The full width, so that a mirrored row starts at the right edge.
                                x: 12; width: parent.width - 24; height: parent.height
                                spacing: 0
                                Row {
                                    width: body.nameWidth; height: parent.height
                                    spacing: 6
                                    DashIcon {
                                        visible: matrixRow.isItem
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: matrixRow.modelData.open ? "chevron-down" : (Tr.rightToLeft ? "chevron-left" : "chevron-right")
                                        size: 16; color: Theme.textMuted
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 40
                                        leftPadding: matrixRow.modelData.kind === "size" && !Tr.rightToLeft ? 22 : 0
                                        rightPadding: matrixRow.modelData.kind === "size" && Tr.rightToLeft ? 22 : 0
                                        // Set, so that the mirrored page aligns every name to its start.
                                        horizontalAlignment: Text.AlignLeft
                                        text: matrixRow.modelData.name + (matrixRow.isItem && matrixRow.modelData.dirty ? "  •" : "")
                                        elide: Text.ElideRight
                                        font: matrixRow.isItem || matrixRow.modelData.kind === "addon" ? Theme.bodyStrong : Theme.body
                                        color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                }
                                Text {
                                    visible: !matrixRow.isItem
                                    width: 96; height: parent.height; verticalAlignment: Text.AlignVCenter
                                    text: matrixRow.modelData.catalog || ""
                                    font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText
                                }
                                Text {
                                    visible: matrixRow.isItem && matrixRow.modelData.loading
                                    height: parent.height; verticalAlignment: Text.AlignVCenter
                                    text: Tr.lang.t("common.loading")
                                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                }
                                Repeater {
                                    model: matrixRow.isItem ? [] : matrixRow.modelData.cells
                                    delegate: Item {
                                        id: cell
                                        required property var modelData
                                        width: body.cellWidth; height: 64
                                        Column {
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 2
                                            Row {
                                                spacing: 4
                                                DashTextInput {
                                                    objectName: "price-" + cell.modelData.key
                                                    width: 84
                                                    value: cell.modelData.price
                                                    placeholder: cell.modelData.placeholder
                                                    semanticLabel: Tr.lang.t("menu.pricing.priceFor", "", { name: matrixRow.modelData.name })
                                                    mono: true
                                                    horizontalAlignment: Text.AlignRight
                                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                                    invalid: cell.modelData.invalid || cell.modelData.error.length > 0
                                                    onEdited: (t) => pricing.setPrice(cell.modelData.key, t)
                                                }
                                                DashCheckbox {
                                                    objectName: "available-" + cell.modelData.key
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    value: cell.modelData.available
                                                    label: Tr.lang.t("menu.pricing.available")
                                                    onChanged: (on) => pricing.setAvailable(cell.modelData.key, on)
                                                }
                                                DashIconButton {
                                                    visible: cell.modelData.canClear
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    icon.name: "x"; iconSize: 14
                                                    label: Tr.lang.t("menu.pricing.clear")
                                                    onClicked: pricing.clear(cell.modelData.key)
                                                }
                                            }
                                            Text {
                                                visible: cell.modelData.error.length > 0 || cell.modelData.edited || cell.modelData.fromBranch
                                                width: body.cellWidth - 8
                                                text: cell.modelData.error.length > 0 ? cell.modelData.error
                                                      : cell.modelData.edited ? Tr.lang.t("menu.pricing.edited") : Tr.lang.t("menu.pricing.fromBranch")
                                                elide: Text.ElideRight
                                                font: Theme.meta
                                                color: cell.modelData.error.length > 0 ? Theme.errorText : Theme.textMuted
                                                textFormat: Text.PlainText
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            DashPagination {
                visible: pricing.pageCount > 1
                page: pricing.page
                totalPages: pricing.pageCount
                onPageRequested: (index) => pricing.page = index
            }
        }
    }
}
