import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// One branch's floor: live (taken, held, waiting to be cleared, free seats)
// and, once unlocked, edited on the canvas, with the toolbar, the keyboard and
// the clipboard. The selected table is described beside the canvas; under it
// waits the queue of table transfers.
DashPageScaffold {
    id: page
    objectName: "floorPage"
    property var shell: null
    readonly property bool rtl: floor.rightToLeft
    readonly property bool phone: width < 640
    title: Tr.lang.t("floor.title")
    fill: !phone

    FloorPageModel {
        id: floor
        // A stale save: twelve seconds to reload the floor as it is now.
        onSaveConflict: (text) => Toasts.show(text, Toasts.Error, "", 12000, Tr.lang.t("floor.reload"),
                                              () => floor.reloadLayout())
    }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state !== Qt.ApplicationActive) floor.flush() }
    }
    // A table a booking holds turns "held" when the hold begins, not only at the next read.
    Timer {
        interval: 60000; repeat: true; running: floor.hasBranch
        onTriggered: floor.tick()
    }

    FloorDialogs { id: dialogs; floor: floor }
    // For the parts of the floor made later, whose own properties bear these names.
    readonly property FloorPageModel floorModel: floor
    readonly property FloorDialogs floorDialogs: dialogs

    function key(event) {
        const ctrl = (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) !== 0
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        if (ctrl) {
            switch (event.key) {
            case Qt.Key_E: floor.toggleEditing(); return true
            case Qt.Key_Z: if (shift) floor.redo(); else floor.undo(); return true
            case Qt.Key_Y: floor.redo(); return true
            case Qt.Key_C: floor.copy(); return true
            case Qt.Key_V: floor.paste(); return true
            case Qt.Key_A: floor.selectAll(); return true
            }
        }
        switch (event.key) {
        case Qt.Key_Equal: case Qt.Key_Plus: floor.zoomBy(1.25); return true
        case Qt.Key_Minus: case Qt.Key_Underscore: floor.zoomBy(0.8); return true
        case Qt.Key_0: floor.fit(); return true
        case Qt.Key_Escape: floor.clearSelection(); return false
        // The plan is not mirrored in Arabic: the arrows move along its own axes.
        case Qt.Key_Left: floor.nudge(-1, 0, shift); return true
        case Qt.Key_Right: floor.nudge(1, 0, shift); return true
        case Qt.Key_Up: floor.nudge(0, -1, shift); return true
        case Qt.Key_Down: floor.nudge(0, 1, shift); return true
        case Qt.Key_Delete: case Qt.Key_Backspace: dialogs.confirmDelete(); return true
        }
        return false
    }

    actions: Component {
        Row {
            spacing: 4
            visible: floor.hasBranch
            Row {
                objectName: "floor-save-state"
                visible: floor.editing && floor.saveState !== "idle"
                height: 44
                spacing: 4
                readonly property bool bad: floor.saveState === "conflict" || floor.saveState === "error"
                readonly property bool busy: floor.saveState === "pending" || floor.saveState === "saving"
                PalvoSpinner {
                    objectName: "floor-save-spinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: parent.busy
                    size: 12
                    color: Theme.textMuted
                }
                DashIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !parent.busy
                    name: parent.bad ? "cloud-off" : "check"
                    size: 12
                    color: parent.bad ? Theme.danger : Theme.textMuted
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !page.phone
                    text: Tr.lang.t(parent.bad ? "floor.notSaved" : floor.saveState === "saved" ? "floor.saved" : "floor.saving")
                    font: Theme.small; color: parent.bad ? Theme.danger : Theme.textMuted
                    Accessible.role: Accessible.AlertMessage
                }
            }
            DashIconButton { objectName: "floor-zoom-out"; icon.name: "minus"; label: Tr.lang.t("floor.zoomOut"); onClicked: floor.zoomBy(0.8) }
            DashIconButton { objectName: "floor-fit"; icon.name: "maximize-2"; label: Tr.lang.t("floor.fit"); onClicked: floor.fit() }
            DashIconButton { objectName: "floor-zoom-in"; icon.name: "plus"; label: Tr.lang.t("floor.zoomIn"); onClicked: floor.zoomBy(1.25) }
            DashButton {
                objectName: "floor-lock"
                variant: floor.editing ? Kit.Primary : Kit.Outline
                icon.name: floor.editing ? "lock-open" : "lock"
                text: Tr.lang.t(floor.editing ? "floor.editing" : "floor.locked")
                // Read as a toggle, on while the floor is open for editing,
                // named for what it edits whatever its face says now.
                semanticLabel: Tr.lang.t("floor.lockToggle")
                announceChecked: true
                checked: floor.editing
                onClicked: floor.toggleEditing()
            }
        }
    }

    Item {
        id: floorBody
        width: parent ? parent.width : 0
        height: floor.hasBranch ? (page.phone ? body.implicitHeight : Math.max(560, page.height - 140)) : noBranch.height

        BranchRequiredState {
            id: noBranch
            objectName: "floor-pick-branch"
            visible: !floor.hasBranch
            width: parent.width
            icon: "armchair"
            titleKey: "floor.pickBranch"
        }

        // The floor, made once the page has a branch, then kept.
        DashLater {
            id: body
            visible: floor.hasBranch
            width: parent.width
            ahead: false
            now: floor.hasBranch
            sourceComponent: Column {
                height: floorBody.height
                spacing: 12

                // The areas: all, each section, the tables without one; while editing, a new section and the section's menu.
                Flow {
                    id: chips
                    objectName: "floor-chips"
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: floor.chips
                        delegate: DashChoiceChip {
                            required property var modelData
                            objectName: "floor-chip-" + (modelData.id.length > 0 ? modelData.id : "all")
                            text: modelData.label
                            isSelected: modelData.selected
                            onChosen: floor.setArea(modelData.id)
                        }
                    }
                    DashChoiceChip {
                        objectName: "floor-add-section"
                        visible: floor.editing
                        text: Tr.lang.t("floor.addSection")
                        // An action among the sections' choices: a button, never checked.
                        announceChecked: false
                        onChosen: dialogs.openSection("")
                    }
                    // The active section's menu: rename and delete.
                    DashIconButton {
                        id: sectionMenuButton
                        objectName: "floor-section-menu"
                        visible: floor.editing && floor.activeSection.id !== undefined
                        variant: Kit.Ghost
                        icon.name: "chevron-down"
                        iconSize: 14
                        label: Tr.lang.t("floor.sectionActions")
                        onClicked: {
                            if (sectionMenu.opened) { sectionMenu.close(); return }
                            sectionMenu.items = [{ label: Tr.lang.t("floor.renameSection"), icon: "pencil", action: "rename" },
                                                 { label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true, action: "delete" }]
                            sectionMenu.open()
                        }
                    }
                }
                DashMenu {
                    id: sectionMenu
                    objectName: "floor-section-menu-list"
                    anchor: sectionMenuButton
                    panelWidth: 224
                    onTriggered: (i) => {
                        if (items[i].action === "rename") dialogs.openSection(floor.activeSection.id)
                        else dialogs.confirmRemoveSection(floor.activeSection.id, floor.activeSection.name)
                    }
                }

                Rectangle {
                    id: panel
                    width: parent.width
                    height: parent.height - chips.height - 12
                    radius: 24
                    clip: true
                    color: Theme.surface
                    border.color: Theme.border

                    Column {
                        anchors.fill: parent
                        anchors.margins: 1

                        // The editing toolbar.
                        Rectangle {
                            id: toolbar
                            objectName: "floor-toolbar"
                            visible: floor.editing
                            width: parent.width
                            height: visible ? tools.height + 12 : 0
                            color: Theme.alpha(Theme.surfaceSunken, 0.5)
                            // Made the first time the floor is unlocked, then kept.
                            DashLater {
                                id: tools
                                x: 12; y: 6
                                width: parent.width - 24
                                ahead: false
                                now: floor.editing
                                sourceComponent: Flow {
                                    spacing: 4
                                    LayoutMirroring.enabled: page.rtl
                                    DashButton {
                                        objectName: "floor-add-table"
                                        variant: Kit.Ghost
                                        icon.name: "plus"
                                        text: Tr.lang.t("floor.addTable")
                                        onClicked: dialogs.openAddTable()
                                    }
                                    DashIconButton { objectName: "floor-undo"; icon.name: "undo-2"; label: Tr.lang.t("floor.undo"); enabled: floor.canUndo; onClicked: floor.undo() }
                                    DashIconButton { objectName: "floor-redo"; icon.name: "redo-2"; label: Tr.lang.t("floor.redo"); enabled: floor.canRedo; onClicked: floor.redo() }
                                    DashIconButton { objectName: "floor-align-h"; icon.name: "align-horizontal-justify-center"; label: Tr.lang.t("floor.alignH"); enabled: floor.selectedCount >= 2; onClicked: floor.align("hcenter") }
                                    DashIconButton { objectName: "floor-align-v"; icon.name: "align-vertical-justify-center"; label: Tr.lang.t("floor.alignV"); enabled: floor.selectedCount >= 2; onClicked: floor.align("vcenter") }
                                    DashIconButton { objectName: "floor-space-h"; icon.name: "arrow-left-right"; label: Tr.lang.t("floor.spaceH"); enabled: floor.selectedCount >= 3; onClicked: floor.distribute() }
                                    DashIconButton { objectName: "floor-copy"; icon.name: "copy"; label: Tr.lang.t("floor.copy"); enabled: floor.selectedCount >= 1; onClicked: floor.copy() }
                                    DashIconButton { objectName: "floor-delete"; icon.name: "trash-2"; label: Tr.lang.t("common.delete"); enabled: floor.selectedCount >= 1; onClicked: dialogs.confirmDelete() }
                                    Text {
                                        visible: page.width >= 1024
                                        height: 36
                                        verticalAlignment: Text.AlignVCenter
                                        text: Tr.lang.t("floor.hint")
                                        font: Theme.small; color: Theme.textMuted
                                    }
                                }
                            }
                        }

                        Item {
                            width: parent.width
                            height: parent.height - toolbar.height
                            Item {
                                id: canvasArea
                                width: page.phone ? parent.width : parent.width - side.width
                                height: page.phone ? Math.max(280, page.height * 0.45) : parent.height
                                x: page.phone || page.rtl ? (page.phone ? 0 : side.width) : 0

                                FocusScope {
                                    id: keys
                                    anchors.fill: parent
                                    focus: true
                                    Keys.onPressed: (event) => { event.accepted = page.key(event) }

                                    FloorCanvas {
                                        id: canvas
                                        objectName: "floor-canvas"
                                        anchors.fill: parent
                                        visible: floor.tablesLoaded && floor.shownCount > 0
                                        page: floor
                                        theme: Theme.colors
                                        Accessible.name: Tr.lang.t("floor.canvasAria")
                                        Accessible.role: Accessible.Graphic

                                        // One box over each table: its hint, its history read ahead while
                                        // editing, and the table as a button for the keyboard and for
                                        // assistive technology, named with its seats and state ("T5, 6
                                        // seats, Free"): Enter or Space selects it as a press does. The
                                        // canvas keeps every press: the boxes only listen.
                                        Repeater {
                                            model: canvas.tableIds
                                            delegate: DashIntent {
                                                id: tableBox
                                                required property string modelData
                                                readonly property var box: canvas.tableBox(modelData, canvas.boxRevision)
                                                objectName: "floor-table-box-" + modelData
                                                x: box.x || 0; y: box.y || 0
                                                width: box.width || 0; height: box.height || 0
                                                activeFocusOnTab: true
                                                Accessible.role: Accessible.Button
                                                Accessible.name: box.spoken || ""
                                                Accessible.focusable: true
                                                Accessible.selectable: true
                                                Accessible.selected: box.selected === true
                                                Accessible.onPressAction: canvas.pressTable(modelData)
                                                // Other keys (arrows, Delete) go on to the page's own.
                                                Keys.onPressed: (event) => {
                                                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                                        canvas.pressTable(modelData)
                                                        event.accepted = true
                                                    } else event.accepted = false
                                                }
                                                onIntent: if (floor.editing) floor.warmHistory(modelData)
                                                // Only the keyboard brings the focus here: presses are the canvas's.
                                                DashFocusRing { shown: tableBox.activeFocus; cornerRadius: 8 }
                                                PalvoHoldHint {
                                                    objectName: "floor-table-" + modelData
                                                    message: box.title || ""
                                                    focusShown: tableBox.activeFocus
                                                }
                                            }
                                        }
                                    }
                                }
                                DashSkeleton {
                                    anchors.fill: parent
                                    anchors.margins: 16
                                    visible: !floor.tablesLoaded && floor.tablesError.length === 0
                                }
                                DashErrorState {
                                    objectName: "floor-error"
                                    anchors.centerIn: parent
                                    width: Math.min(parent.width - 32, 420)
                                    visible: !floor.tablesLoaded && floor.tablesError.length > 0
                                    message: floor.tablesError
                                    canRetry: true
                                    retrying: floor.loading
                                    onRetry: floor.retry()
                                }
                                DashEmptyState {
                                    objectName: "floor-empty"
                                    anchors.centerIn: parent
                                    width: Math.min(parent.width - 32, 420)
                                    visible: floor.tablesLoaded && floor.shownCount === 0
                                    icon: "armchair"
                                    title: Tr.lang.t(floor.editing ? "floor.emptyEditing" : "floor.empty")
                                    DashButton {
                                        visible: floor.editing
                                        icon.name: "plus"
                                        text: Tr.lang.t("floor.addTable")
                                        onClicked: dialogs.openAddTable()
                                    }
                                }

                                // The legend and the seats still free.
                                Flow {
                                    anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                                    anchors.margins: 12
                                    spacing: 8
                                    visible: floor.tablesLoaded
                                    LayoutMirroring.enabled: page.rtl
                                    LayoutMirroring.childrenInherit: true
                                    Rectangle {
                                        width: legendRow.width + 20; height: legendRow.height + 12
                                        radius: 8
                                        color: Theme.alpha(Theme.surface, 0.95)
                                        border.color: Theme.divider
                                        Row {
                                            id: legendRow
                                            x: 10; y: 6
                                            spacing: 16
                                            Repeater {
                                                model: floor.legend
                                                delegate: Row {
                                                    required property var modelData
                                                    readonly property color tone: modelData.tone === "available" ? Theme.success
                                                        : modelData.tone === "held" ? Theme.warning
                                                        : modelData.tone === "seated" ? Theme.primary : Theme.danger
                                                    spacing: 6
                                                    Rectangle {
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        width: 12; height: 12; radius: 6
                                                        color: Theme.alpha(parent.tone, 0.18)
                                                        border.width: 2; border.color: parent.tone
                                                    }
                                                    Text { text: modelData.label; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                                }
                                            }
                                        }
                                    }
                                    Rectangle {
                                        objectName: "floor-capacity"
                                        width: capacity.implicitWidth + 20; height: capacity.implicitHeight + 12
                                        radius: 8
                                        color: Theme.alpha(Theme.surface, 0.95)
                                        border.color: Theme.divider
                                        Text { id: capacity; x: 10; y: 6; text: floor.capacityText; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    }
                                }
                            }

                            // The inspector and, under it, the transfers.
                            Flickable {
                                id: side
                                width: page.phone ? parent.width : 320
                                height: page.phone ? sideColumn.height : parent.height
                                x: page.phone ? 0 : (page.rtl ? 0 : parent.width - width)
                                y: page.phone ? canvasArea.height : 0
                                contentHeight: sideColumn.height
                                clip: true
                                Rectangle {
                                    width: 1; height: side.height
                                    x: page.rtl ? side.width - 1 : 0
                                    color: Theme.divider
                                    visible: !page.phone
                                }
                                Column {
                                    id: sideColumn
                                    width: side.width
                                    padding: 16
                                    spacing: 16
                                    LayoutMirroring.enabled: page.rtl
                                    LayoutMirroring.childrenInherit: true
                                    FloorInspector {
                                        width: sideColumn.width - 32; floor: page.floorModel; shell: page.shell
                                        onOpenCustomer: (id) => { if (!customerSheet.opened) customerSheet.show(id) }
                                    }
                                    Rectangle { width: sideColumn.width - 32; height: 1; color: Theme.divider }
                                    FloorTransfers { width: sideColumn.width - 32; floor: page.floorModel; dialogs: page.floorDialogs }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // A guest's customer sheet, read only: the floor changes no customer.
    CustomerSheet { id: customerSheet; shell: page.shell; readOnly: true }
}
