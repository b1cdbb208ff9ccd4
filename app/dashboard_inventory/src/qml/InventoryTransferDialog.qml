import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// A transfer's lines and note: a new send or request between two places, a
// draft or a request edited, or a request accepted at its source. A send may
// go out at once and, where the user acts at both ends, be received at once.
DashDialog {
    id: dialog
    objectName: "transfer-dialog"
    property bool made: false
    onAboutToShow: made = true
    maxWidth: 512
    signal created(string id)
    // A new transfer from `source` (the branch in scope, or none) to
    // `destination`, with lines ({org_ingredient_id, quantity}) when given.
    function start(source, destination, lines) { form.start(source || "", destination || "", lines || []); open() }
    // An existing transfer: "edit" its lines and note, or "accept" a request with the lines to send.
    function openTransfer(transfer, mode) { form.openTransfer(transfer, mode); open() }

    TransferDialogModel {
        id: form
        onSaved: (id) => { dialog.close(); dialog.created(id) }
    }
    readonly property bool editing: form.mode === "edit"
    readonly property bool accepting: form.mode === "accept"
    // A small text in the danger colour half mixed with the primary text colour.
    readonly property color warningText: Theme.mix(Theme.textPrimary, Theme.colors.toneForeground(Theme.Danger), 0.5)

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real full: 464

            Item {
                width: body.full
                height: Math.max(heading.implicitHeight, closeButton.height)
                Column {
                    id: heading
                    anchors.left: parent.left
                    width: parent.width - closeButton.width - 8
                    spacing: 4
                    Text {
                        id: dialogTitle
                        width: parent.width
                        text: Tr.lang.t(dialog.editing ? "inventory.transfers.editTitle" : dialog.accepting ? "inventory.transfers.acceptTitle"
                                        : form.request ? "inventory.transfers.requestTitle" : "inventory.transfers.createTitle")
                        font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text {
                        width: parent.width
                        text: Tr.lang.t(dialog.accepting ? "inventory.transfers.acceptHint" : form.request ? "inventory.transfers.requestHint" : "inventory.transfers.sendHint")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
            }

            DashSegmentedControl {
                objectName: "transfer-mode"
                visible: form.mode === "create"
                enabled: !form.locked
                width: body.full
                expand: true
                value: form.request ? "request" : "send"
                options: [
                    { value: "send", label: Tr.lang.t("inventory.transfers.modeSend") },
                    { value: "request", label: Tr.lang.t("inventory.transfers.modeRequest") }
                ]
                onChanged: (value) => form.request = value === "request"
                onIntent: (value) => form.warmMode(value)
            }

            // From, the way it goes, to.
            Row {
                id: places
                width: body.full
                spacing: 12
                readonly property real fieldWidth: (width - 16 - 2 * spacing) / 2
                DashFormField {
                    width: places.fieldWidth
                    label: Tr.lang.t("inventory.transfers.from")
                    DashSelect {
                        objectName: "transfer-source"
                        width: places.fieldWidth
                        enabled: !form.locked
                        options: form.sourceChoices
                        value: form.sourceId.length > 0 ? form.sourceId : undefined
                        placeholder: "—"
                        semanticLabel: Tr.lang.t("inventory.transfers.from")
                        onChanged: (value) => form.sourceId = value
                        onIntent: (value) => form.warmPlace("source", value)
                    }
                }
                DashIcon {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 14
                    name: Kit.arrowForward()
                    size: 16
                    color: Theme.textMuted
                }
                DashFormField {
                    width: places.fieldWidth
                    label: Tr.lang.t("inventory.transfers.to")
                    DashSelect {
                        objectName: "transfer-destination"
                        width: places.fieldWidth
                        enabled: !form.locked
                        options: form.destinationChoices
                        value: form.destinationId.length > 0 ? form.destinationId : undefined
                        placeholder: "—"
                        semanticLabel: Tr.lang.t("inventory.transfers.to")
                        onChanged: (value) => form.destinationId = value
                        onIntent: (value) => form.warmPlace("destination", value)
                    }
                }
            }
            Text {
                objectName: "transfer-same-branch"
                visible: form.samePlace
                width: body.full
                text: Tr.lang.t("inventory.transfers.sameBranch")
                font: Theme.small; color: dialog.warningText; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            // The user may not start a transfer at the side that would start it: say so where the choice is made.
            Text {
                objectName: "transfer-side-check"
                visible: form.sideCheck.length > 0
                width: body.full
                text: form.sideCheck
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Rectangle {
                objectName: "transfer-stock-failed"
                visible: !form.request && form.stockError.length > 0
                width: body.full
                height: stockFailed.implicitHeight + 16
                radius: 8
                color: Theme.colors.toneSoft(Theme.Danger)
                Row {
                    id: stockFailed
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 8
                    Text { width: parent.width - retryStock.width - 8; anchors.verticalCenter: parent.verticalCenter; text: form.stockError; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    DashButton { id: retryStock; objectName: "transfer-stock-retry"; variant: Kit.Link; size: Kit.Compact; loading: form.stockRetrying; text: Kit.lang.text("common.retry"); onClicked: form.retryStock() }
                }
            }

            Text { width: body.full; text: Tr.lang.t("inventory.transfers.items"); font: Theme.smallMedium; color: Theme.textSecondary; textFormat: Text.PlainText }
            Repeater {
                // By count, so typing a quantity does not rebuild the line typed in.
                model: form.lines.length
                delegate: Column {
                    id: line
                    required property int index
                    readonly property var modelData: form.lines[index] || ({})
                    objectName: "transfer-line-" + (modelData.id || "")
                    width: body.full
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 8
                        DashSelect {
                            objectName: "transfer-ingredient-" + line.index
                            width: parent.width - quantity.width - remove.width - 16
                            enabled: form.sourceId.length > 0
                            searchable: true
                            searchHint: Kit.lang.text("common.search")
                            options: form.ingredients
                            value: (line.modelData.ingredient || "").length > 0 ? line.modelData.ingredient : undefined
                            placeholder: Tr.lang.t("inventory.stock.pickIngredient")
                            semanticLabel: Tr.lang.t("inventory.stock.pickIngredient")
                            emptyText: form.ingredientsEmpty === "loading" ? Kit.lang.text("common.loading")
                                       : form.ingredientsEmpty === "nothing" ? Tr.lang.t("inventory.transfers.nothingToSend") : ""
                            onChanged: (value) => form.setLine(line.index, "ingredient", value)
                        }
                        DashTextInput {
                            id: quantity
                            objectName: "transfer-qty-" + line.index
                            width: 112
                            mono: true
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            reader: Kit.DashParseNumber
                            placeholder: (line.modelData.unit || "").length > 0 ? line.modelData.unit : Tr.lang.t("inventory.transfers.quantity")
                            semanticLabel: Tr.lang.t("inventory.transfers.quantity")
                            value: line.modelData.quantity || ""
                            onEdited: (text) => form.setLine(line.index, "quantity", text)
                        }
                        DashIconButton {
                            id: remove
                            objectName: "transfer-remove-" + line.index
                            anchors.verticalCenter: parent.verticalCenter
                            icon.name: "x"
                            label: Tr.lang.t("common.remove")
                            enabled: form.lines.length > 1
                            onClicked: form.removeLine(line.index)
                        }
                    }
                    // What the source has of it; in the warning colour when the line asks for more.
                    // Its room is kept before an ingredient is picked, so the lines under it stay still.
                    Text {
                        objectName: "transfer-on-hand-" + line.index
                        width: parent.width - quantity.width - remove.width - 16
                        // Under the ingredient in either direction (a column does not mirror its children).
                        x: Tr.rightToLeft ? parent.width - width : 0
                        text: line.modelData.onHand || ""
                        font: Theme.small
                        color: line.modelData.over ? Theme.colors.toneForeground(Theme.Warning) : Theme.textMuted
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        // Read with the line, as it shows.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Accessible.ignored: text.length === 0
                    }
                }
            }
            Text {
                objectName: "transfer-duplicate"
                visible: form.duplicate
                width: body.full
                text: Tr.lang.t("inventory.transfers.duplicateItem")
                font: Theme.small; color: dialog.warningText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                // A warning: read where it stands and said as it appears.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                DashLiveRegion { text: parent.visible ? parent.text : "" }
            }
            DashButton {
                objectName: "transfer-add-line"
                variant: Kit.Outline
                size: Kit.Compact
                icon.name: "plus"
                enabled: form.sourceId.length > 0
                text: Tr.lang.t("inventory.transfers.addItem")
                onClicked: form.addLine()
            }
            DashFormField {
                // Accepting sends the lines only: the request keeps its note.
                visible: !dialog.accepting
                width: body.full
                label: Tr.lang.t("inventory.transfers.note") + " " + Tr.lang.t("inventory.optionalMark")
                DashTextInput {
                    objectName: "transfer-note-input"
                    width: body.full
                    minLines: 2
                    maxLines: 4
                    semanticLabel: Tr.lang.t("inventory.transfers.note")
                    value: form.note
                    onEdited: (text) => form.note = text
                }
            }
            Rectangle {
                objectName: "transfer-receive-now"
                visible: !form.request && !dialog.editing && form.mayReceive
                width: body.full
                height: receiveNow.implicitHeight + 16
                radius: 8
                color: Theme.surfaceSunken
                DashCheckboxField {
                    id: receiveNow
                    x: 12; y: 8
                    width: parent.width - 24
                    title: Tr.lang.t("inventory.transfers.receiveNow")
                    description: Tr.lang.t("inventory.transfers.receiveNowHint")
                    value: form.receiveNow
                    onChanged: (value) => form.receiveNow = value
                }
            }
            Row {
                width: body.full
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                readonly property bool oneButton: form.request || dialog.editing
                DashButton {
                    objectName: "transfer-save"
                    visible: parent.oneButton
                    enabled: form.canSave
                    loading: form.busy
                    text: form.mode === "create" ? Tr.lang.t("inventory.transfers.sendRequest") : Kit.lang.text("common.save")
                    onClicked: form.save()
                }
                DashButton {
                    objectName: "transfer-send"
                    visible: !parent.oneButton
                    enabled: form.canSend
                    loading: form.busy
                    text: Tr.lang.t(form.receiveNowInEffect ? "inventory.transfers.sendAndReceive" : "inventory.transfers.sendNow")
                    onClicked: form.send()
                }
                DashButton {
                    objectName: "transfer-save-draft"
                    visible: !parent.oneButton
                    variant: Kit.Outline
                    enabled: form.canSave
                    loading: form.busy
                    text: Tr.lang.t("inventory.transfers.saveDraft")
                    onClicked: form.save()
                }
                DashButton { objectName: "transfer-cancel"; variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
