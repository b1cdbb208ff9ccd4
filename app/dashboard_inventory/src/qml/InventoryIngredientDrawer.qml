import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// One ingredient at the branch: its stock with the last count, its reorder
// levels, the branch's stock history of it, and a count of this one item.
// Editing it and recording its waste are the page's (the drawer asks).
DashSidePanel {
    id: drawer
    objectName: "ingredient-drawer"
    property bool made: false
    onAboutToShow: made = true
    panelWidth: 448
    property alias model: form
    // The shell, so that pointing at "View recipes" warms that page.
    property var shell: null
    signal editRequested(string id)
    signal wasteRequested(string id)
    signal countShown()
    signal recipesRequested()

    function show(id) { form.ingredientId = id; open() }

    IngredientDrawerModel {
        id: form
        onCountOpened: { drawer.close(); drawer.countShown() }
    }

    component Box: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 24
        radius: 10
        color: Theme.transparent
        border.width: 1
        border.color: Theme.divider
        Column { id: inner; x: 12; y: 12; width: parent.width - 24; spacing: 4 }
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: drawer.made
        sourceComponent: Item {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            Flickable {
                anchors.fill: parent
                anchors.bottomMargin: footer.height
                contentHeight: body.implicitHeight + 48
                clip: true
                Column {
                    id: body
                    x: 24; y: 24
                    width: parent.width - 48
                    spacing: 16
                    Item {
                        width: parent.width
                        height: Math.max(head.implicitHeight, 36)
                        Column {
                            id: head
                            anchors.left: parent.left
                            width: parent.width - 48
                            spacing: 4
                            // A long name is cut so the category chip and the close mark stay in view.
                            Row {
                                spacing: 8
                                anchors.left: parent.left
                                Text {
                                    id: dialogTitle
                                    objectName: "ingredient-drawer-title"
                                    width: Math.min(implicitWidth, head.width - (drawerCategory.visible ? drawerCategory.width + 8 : 0))
                                    elide: Text.ElideRight
                                    text: form.shown.name || ""; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                // The dialog is named by this heading for a screen reader.
                                Binding { target: drawer; property: "title"; value: dialogTitle.text }
                                DashBadge {
                                    id: drawerCategory
                                    objectName: "ingredient-drawer-category"
                                    visible: (form.shown.category || "").length > 0
                                    label: form.shown.category || ""
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; wrapMode: Text.Wrap; text: form.shown.subtitle || ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                        Item { anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                    }
                    Box {
                        objectName: "ingredient-drawer-pick-branch"
                        visible: !form.shown.hasBranch
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; wrapMode: Text.Wrap; text: Tr.lang.t("inventory.pickBranch"); font: Theme.body; color: Theme.textMuted }
                    }
                    Box {
                        objectName: "ingredient-drawer-on-hand"
                        visible: !!form.shown.hasBranch
                        Text { text: Tr.lang.t("inventory.catalog.onHand"); font: Theme.small; color: Theme.textMuted }
                        Row {
                            spacing: 6
                            anchors.left: parent.left
                            Text { text: form.shown.onHand || ""; font: Theme.statFigure(28); color: form.shown.belowZero ? Theme.colors.toneForeground(Theme.Danger) : Theme.textPrimary; textFormat: Text.PlainText }
                            Text { text: form.shown.unit || ""; font: Theme.body; color: Theme.textMuted; anchors.baseline: parent.children[0].baseline; textFormat: Text.PlainText }
                        }
                        DashStatusPill { visible: !!form.shown.belowZero; compact: true; tone: Theme.Danger; label: Tr.lang.t("inventory.catalog.belowZero") }
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: form.shown.countLine || ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        Item { width: 1; height: 4 }
                        DashButton {
                            objectName: "ingredient-drawer-count"
                            visible: form.canCount
                            size: Kit.Compact
                            icon.name: "clipboard-list"
                            text: Tr.lang.t("inventory.catalog.countThisItem")
                            onClicked: form.count()
                        }
                    }
                    Box {
                        objectName: "ingredient-drawer-pars"
                        visible: !!form.shown.hasBranch
                        Text { text: Tr.lang.t("inventory.catalog.reorderLevels"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        Row {
                            spacing: 8
                            anchors.left: parent.left
                            DashFormField {
                                width: (body.width - 32) / 2
                                label: Tr.lang.t("inventory.catalog.parMin") + " (" + (form.shown.unit || "") + ")"
                                error: form.parMinError || parMinBox.refusal
                                IngredientNumberInput { id: parMinBox; objectName: "ingredient-drawer-par-min"; reader: Kit.ParseNumberInput; width: parent.width; placeholder: "\u2014"; value: form.parMin; onEdited: (text) => form.parMin = text }
                            }
                            DashFormField {
                                width: (body.width - 32) / 2
                                label: Tr.lang.t("inventory.catalog.parMax")
                                error: form.parMaxError || parMaxBox.refusal
                                IngredientNumberInput { id: parMaxBox; objectName: "ingredient-drawer-par-max"; reader: Kit.ParseNumberInput; width: parent.width; placeholder: "\u2014"; value: form.parMax; onEdited: (text) => form.parMax = text }
                            }
                        }
                        DashButton {
                            objectName: "ingredient-drawer-par-save"
                            visible: form.canAdjust
                            variant: Kit.Outline
                            size: Kit.Compact
                            loading: form.busy
                            text: Kit.lang.text("common.save")
                            onClicked: form.savePars()
                        }
                    }
                    Column {
                        visible: !!form.shown.hasBranch
                        width: parent.width
                        spacing: 8
                        Text { text: Tr.lang.t("inventory.stockHistory"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        // Four placeholder movements: type and time at the start, quantity at the end.
                        Column {
                            objectName: "ingredient-history-loading"
                            visible: form.historyState === "loading"
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: 4
                                delegate: Item {
                                    width: parent.width
                                    height: 32
                                    Column {
                                        anchors.left: parent.left
                                        spacing: 4
                                        DashSkeleton { width: 112; height: 16 }
                                        DashSkeleton { width: 80; height: 12 }
                                    }
                                    DashSkeleton { anchors.right: parent.right; width: 64; height: 16 }
                                }
                            }
                        }
                        DashErrorState {
                            objectName: "ingredient-history-error"
                            visible: form.historyState === "error"
                            width: parent.width
                            message: Tr.lang.t("inventory.movements.loadFailed")
                            canRetry: true
                            retrying: form.historyRetrying
                            onRetry: form.retryHistory()
                        }
                        Text {
                            objectName: "ingredient-history-empty"
                            visible: form.historyState === "empty"
                            text: Tr.lang.t("inventory.movements.noMovements")
                            font: Theme.body; color: Theme.textMuted
                        }
                        Column {
                            objectName: "ingredient-history"
                            visible: form.historyState === "ready"
                            width: parent.width
                            Repeater {
                                model: form.historyState === "ready" ? form.movements : []
                                delegate: Item {
                                    id: move
                                    required property var modelData
                                    required property int index
                                    objectName: "movement-" + modelData.id
                                    width: body.width
                                    height: Math.max(moveStart.implicitHeight, moveEnd.implicitHeight) + 16
                                    Column {
                                        id: moveStart
                                        anchors.left: parent.left
                                        width: parent.width - 140
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: move.modelData.type; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: move.modelData.when; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                        Text { visible: move.modelData.note.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: move.modelData.note; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    }
                                    Column {
                                        id: moveEnd
                                        anchors.right: parent.right
                                        width: 132
                                        Text { objectName: "movement-qty-" + move.modelData.id; width: parent.width; horizontalAlignment: Text.AlignRight; text: move.modelData.quantity; font: Theme.mono; color: Theme.colors.toneForeground(move.modelData.positive ? Theme.Success : Theme.Danger); textFormat: Text.PlainText }
                                        Text { width: parent.width; horizontalAlignment: Text.AlignRight; text: move.modelData.balance; font.family: Theme.mono.family; font.pixelSize: Theme.small.pixelSize; color: Theme.textMuted; textFormat: Text.PlainText }
                                    }
                                    Rectangle { visible: move.index < form.movements.length - 1; anchors.bottom: parent.bottom; anchors.bottomMargin: 4; width: parent.width; height: 1; color: Theme.divider }
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: footer
                anchors.bottom: parent.bottom
                width: parent.width
                height: actions.implicitHeight + 32
                color: Theme.background
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Flow {
                    id: actions
                    x: 24; y: 16
                    width: parent.width - 48
                    spacing: 8
                    DashButton {
                        objectName: "ingredient-drawer-edit"
                        // The edit saves the item's stock settings: for one who may change them.
                        visible: form.canAdjust
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "pencil"
                        text: Kit.lang.text("common.edit")
                        onClicked: { drawer.close(); drawer.editRequested(form.ingredientId) }
                        onActiveFocusChanged: if (activeFocus) form.warmDialog()
                        HoverHandler { onHoveredChanged: if (hovered) form.warmDialog() }
                    }
                    DashButton {
                        objectName: "ingredient-drawer-waste"
                        visible: !!form.shown.hasBranch
                        enabled: !!form.shown.canWaste
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "trash-2"
                        text: Tr.lang.t("inventory.waste.record")
                        onClicked: { drawer.close(); drawer.wasteRequested(form.ingredientId) }
                    }
                    DashButton {
                        objectName: "ingredient-drawer-recipes"
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "chef-hat"
                        text: Tr.lang.t("inventory.viewRecipes")
                        onIntent: if (drawer.shell && drawer.shell.prefetch) drawer.shell.prefetch("/menu/recipes")
                        onClicked: { drawer.close(); drawer.recipesRequested() }
                    }
                }
            }
        }
    }
}
