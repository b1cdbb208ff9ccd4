import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The floor page's dialogs: a new table, a new or renamed section, fulfilling
// a transfer onto a free table, and the confirmations of deleting tables, a
// section, or cancelling a transfer.
Item {
    id: dialogs
    property FloorPageModel floor

    function openAddTable() {
        addTable.tried = false
        addTable.label = floor.suggestedLabel
        addTable.seats = "2"
        addTable.shape = "rect"
        addTable.section = floor.activeSection.id || ""
        addTable.open()
    }
    // A section's name in the dialog follows the section until it is typed in.
    function openSection(id) {
        section.sectionId = id
        floor.startSectionDraft(id)
        section.tried = false
        section.open()
    }
    function openFulfil(transfer) {
        fulfil.transfer = transfer
        fulfil.chosen = ""
        fulfil.open()
    }
    function confirmDelete() {
        const n = floor.deletableCount()
        if (n === 0) return
        confirm.action = "delete"
        confirm.title = Tr.lang.t("floor.deleteTitle", "", { count: n })
        confirm.message = Tr.lang.t("floor.deleteBody")
        confirm.confirmLabel = Tr.lang.t("common.delete")
        confirm.cancelLabel = Tr.lang.t("common.cancel")
        confirm.open()
    }
    function confirmRemoveSection(id, name) {
        const n = floor.sectionTableCount(id)
        confirm.action = "section"
        confirm.subject = id
        confirm.title = Tr.lang.t("floor.deleteSectionTitle", "", { name: name })
        confirm.message = n === 0 ? Tr.lang.t("floor.deleteSectionBody")
                                  : Tr.lang.t("floor.deleteSectionBodyTables", "", { count: n })
        confirm.confirmLabel = Tr.lang.t("common.delete")
        confirm.cancelLabel = Tr.lang.t("common.cancel")
        confirm.open()
    }
    function confirmCancelTransfer(t) {
        confirm.action = "transfer"
        confirm.subject = t.id
        confirm.title = Tr.lang.t("floor.cancelTransferTitle")
        confirm.message = Tr.lang.t("floor.cancelTransferDescription", "", { name: t.party })
        confirm.confirmLabel = Tr.lang.t("floor.cancelTransfer")
        confirm.cancelLabel = Tr.lang.t("floor.keepWaiting")
        confirm.open()
    }

    DashConfirmDialog {
        id: confirm
        objectName: "floor-confirm"
        property string action
        property string subject
        destructive: true
        onAnswered: (yes) => {
            if (!yes) return
            if (action === "delete") dialogs.floor.deleteSelection()
            else if (action === "section") dialogs.floor.removeSection(subject)
            else if (action === "transfer") dialogs.floor.cancelTransfer(subject)
        }
    }

    // A new table: a suggested label, seats, shape and section; placed under the section's tables.
    DashDialog {
        id: addTable
        objectName: "floor-add-dialog"
        title: Tr.lang.t("floor.newTable")
        maxWidth: 384
        property string label
        property string seats: "2"
        property string shape: "rect"
        property string section
        property bool tried: false
        readonly property string seatsError: tried ? dialogs.floor.seatsError(seats) : ""
        closePolicy: dialogs.floor.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
        function submit() {
            tried = true
            const fault = dialogs.floor.addTable(label, seats, shape, section)
            if (fault.length === 0) tried = false
        }
        Connections { target: dialogs.floor; function onTableAdded() { addTable.close() } }
        // The body is made the first time this opens, and kept.
        onAboutToShow: body0.active = true
        contentItem: Loader {
            id: body0
            active: false
            sourceComponent: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 16
                Text { width: parent.width - 80; wrapMode: Text.Wrap; text: Tr.lang.t("floor.newTable"); font: Theme.paneTitle; color: Theme.textPrimary }
                Text { width: parent.width - 48; wrapMode: Text.Wrap; text: Tr.lang.t("floor.tableHint"); font: Theme.small; color: Theme.textMuted }
                DashTextField {
                    objectName: "floor-add-label"
                    width: parent.width - 48
                    label: Tr.lang.t("floor.tableLabel")
                    placeholder: "T1"
                    value: addTable.label
                    autofocus: true
                    errorText: addTable.tried ? dialogs.floor.labelError(addTable.label) : ""
                    onChanged: (t) => addTable.label = t
                    onSubmitted: addTable.submit()
                }
                Row {
                    spacing: 12
                    width: parent.width - 48
                    DashTextField {
                        objectName: "floor-add-seats"
                        width: (parent.width - 12) / 2
                        label: Tr.lang.t("floor.seats")
                        value: addTable.seats
                        textDirection: Kit.LeftToRight
                        inputMethodHints: Qt.ImhDigitsOnly
                        reader: Kit.ParseSeats
                        errorText: addTable.seatsError
                        onChanged: (t) => addTable.seats = t
                        onSubmitted: addTable.submit()
                    }
                    DashSelectField {
                        objectName: "floor-add-shape"
                        width: (parent.width - 12) / 2
                        label: Tr.lang.t("floor.shape")
                        options: [{ value: "rect", label: Tr.lang.t("floor.shapeRect") },
                                  { value: "circle", label: Tr.lang.t("floor.shapeCircle") }]
                        value: addTable.shape
                        onChanged: (v) => addTable.shape = v || "rect"
                    }
                }
                DashSelectField {
                    objectName: "floor-add-section"
                    width: parent.width - 48
                    label: Tr.lang.t("floor.section")
                    options: dialogs.floor.sectionOptions
                    value: addTable.section
                    onChanged: (v) => addTable.section = v || ""
                }
                DashActionRow {
                    width: parent.width - 48
                    DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !dialogs.floor.busy; onClicked: addTable.close() }
                    DashButton { objectName: "floor-add-submit"; text: Tr.lang.t("floor.addTable"); loading: dialogs.floor.busy; onClicked: addTable.submit() }
                }
            }
        }
    }

    // A new section, or a section's new name.
    DashDialog {
        id: section
        objectName: "floor-section-dialog"
        title: Tr.lang.t(sectionId.length > 0 ? "floor.sectionSettings" : "floor.newSection")
        maxWidth: 384
        property string sectionId
        readonly property string name: dialogs.floor.sectionDraft
        property bool tried: false
        closePolicy: dialogs.floor.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
        function submit() {
            tried = true
            dialogs.floor.saveSection(sectionId, name)
        }
        Connections { target: dialogs.floor; function onSectionSaved() { section.close() } }
        // The body is made the first time this opens, and kept.
        onAboutToShow: body1.active = true
        contentItem: Loader {
            id: body1
            active: false
            sourceComponent: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 16
                Text { width: parent.width - 80; wrapMode: Text.Wrap; text: Tr.lang.t(section.sectionId.length > 0 ? "floor.sectionSettings" : "floor.newSection"); font: Theme.paneTitle; color: Theme.textPrimary }
                Text { width: parent.width - 48; wrapMode: Text.Wrap; text: Tr.lang.t("floor.sectionHint"); font: Theme.small; color: Theme.textMuted }
                DashTextField {
                    objectName: "floor-section-name"
                    width: parent.width - 48
                    label: Tr.lang.t("floor.sectionName")
                    placeholder: Tr.lang.t("floor.sectionNamePlaceholder")
                    value: section.name
                    autofocus: true
                    errorText: section.tried && section.name.trim().length === 0 ? Tr.lang.t("common.requiredField") : ""
                    onChanged: (t) => dialogs.floor.sectionDraft = t
                    onSubmitted: section.submit()
                }
                DashActionRow {
                    width: parent.width - 48
                    DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !dialogs.floor.busy; onClicked: section.close() }
                    DashButton { objectName: "floor-section-submit"; text: Tr.lang.t("common.save"); loading: dialogs.floor.busy; onClicked: section.submit() }
                }
            }
        }
    }

    // Fulfilling a transfer: the free tables it may go to, one chosen.
    DashDialog {
        id: fulfil
        objectName: "floor-fulfil-dialog"
        title: Tr.lang.t("floor.moveParty", "", { name: transfer.party || "" })
        property var transfer: ({})
        property string chosen
        readonly property var tiles: transfer.id ? dialogs.floor.candidates(transfer.id) : []
        readonly property int columns: dialogs.width >= 640 || (parent && parent.width >= 640) ? 3 : 2
        Connections { target: dialogs.floor; function onTransferDone() { fulfil.close() } }
        // The body is made the first time this opens, and kept.
        onAboutToShow: body2.active = true
        contentItem: Loader {
            id: body2
            active: false
            sourceComponent: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 16
                Text { width: (parent.width - 48) - 32; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: Tr.lang.t("floor.moveParty", "", { name: fulfil.transfer.party || "" }); font: Theme.paneTitle; color: Theme.textPrimary }
                Text { width: parent.width - 48; wrapMode: Text.Wrap; text: Tr.lang.t("floor.moveDescription"); font: Theme.small; color: Theme.textMuted }
                Rectangle {
                    visible: fulfil.tiles.length === 0
                    width: parent.width - 48; height: 64
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Text { anchors.centerIn: parent; text: Tr.lang.t("floor.noMatchingTables"); font: Theme.body; color: Theme.textMuted }
                }
                Flickable {
                    visible: fulfil.tiles.length > 0
                    width: parent.width - 48
                    height: Math.min(grid.height, 288)
                    contentHeight: grid.height
                    clip: true
                    Grid {
                        id: grid
                        width: parent.width
                        columns: fulfil.columns
                        spacing: 8
                        Repeater {
                            model: fulfil.tiles
                            delegate: DashPressable {
                                id: tile
                                required property var modelData
                                objectName: "floor-candidate-" + modelData.id
                                readonly property bool chosenTile: fulfil.chosen === modelData.id
                                width: (grid.width - (fulfil.columns - 1) * 8) / fulfil.columns
                                height: 56
                                announceChecked: true
                                checked: chosenTile
                                Accessible.name: modelData.label + ", " + modelData.line
                                onActivated: fulfil.chosen = chosenTile ? "" : modelData.id
                                background: Rectangle {
                                    radius: 8
                                    color: tile.chosenTile || tile.hovered ? Theme.alpha(Theme.primary, 0.08) : Theme.surface
                                    border.width: tile.chosenTile ? 2 : 1
                                    border.color: tile.chosenTile ? Theme.primary : Theme.border
                                }
                                contentItem: Column {
                                    padding: 8
                                    Text { width: tile.width - 16; elide: Text.ElideRight; textFormat: Text.PlainText; text: tile.modelData.label; font: Theme.bodyStrong; color: Theme.textPrimary }
                                    Text { width: tile.width - 16; elide: Text.ElideRight; textFormat: Text.PlainText; text: tile.modelData.line; font: Theme.meta; color: Theme.textMuted }
                                }
                            }
                        }
                    }
                }
                DashActionRow {
                    width: parent.width - 48
                    DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: fulfil.close() }
                    DashButton {
                        objectName: "floor-fulfil-confirm"
                        text: Tr.lang.t("floor.confirmMove")
                        enabled: fulfil.chosen.length > 0
                        loading: dialogs.floor.busy
                        onClicked: if (!dialogs.floor.busy) dialogs.floor.fulfil(fulfil.transfer.id, fulfil.chosen)
                    }
                }
            }
        }
    }
}
