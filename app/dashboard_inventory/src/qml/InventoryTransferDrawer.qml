import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// One transfer in full: its route, lines (with what arrived once received),
// the value gained or lost on the way, the note, who took each step, and the
// steps the branch may take now. It follows the transfers list, so a step
// taken here or elsewhere shows at once; a transfer that left the list stays
// as it was last shown.
DashSidePanel {
    id: drawer
    objectName: "transfer-drawer"
    property bool made: false
    onAboutToShow: made = true
    property var model: null
    property string transferId: ""
    property var shown: ({})
    signal receiveRequested(var transfer)
    signal closeRequested(var transfer, bool decline)
    signal editRequested(var transfer, string mode)

    function show(id) {
        transferId = id
        shown = model ? model.detail(id) : ({})
        open()
    }
    function toneOf(name) {
        return name === "info" ? Theme.Info : name === "accent" ? Theme.Accent : name === "success" ? Theme.Success
             : name === "danger" ? Theme.Danger : Theme.Neutral
    }

    function refresh() {
        if (!model || transferId.length === 0) return
        const d = model.detail(transferId)
        if (d.id !== undefined) shown = d
    }
    Connections {
        target: drawer.model
        function onListChanged() { drawer.refresh() }
        function onLanguageChanged() { drawer.refresh() }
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
                        height: 36
                        Row {
                            spacing: 12
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            Text { id: dialogTitle; text: drawer.shown.reference || ""; font: Theme.paneTitle; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                            // The dialog is named by this heading for a screen reader.
                            Binding { target: drawer; property: "title"; value: dialogTitle.text }
                            DashStatusPill {
                                objectName: "transfer-drawer-status"
                                anchors.verticalCenter: parent.verticalCenter
                                compact: true
                                label: drawer.shown.statusLabel || ""
                                tone: drawer.toneOf(drawer.shown.tone)
                            }
                        }
                        Item { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; width: 32; height: 32 }  // the dialog frame's close mark stands here
                    }
                    Text {
                        objectName: "transfer-drawer-route"
                        width: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: drawer.shown.route || ""
                        textFormat: Text.PlainText
                        font: Theme.body; color: Theme.textMuted
                    }
                    Column {
                        objectName: "transfer-lines"
                        width: parent.width
                        Item {
                            width: parent.width
                            height: 36
                            Row {
                                width: parent.width
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Text { width: parent.width - (drawer.shown.showReceived ? 208 : 104); text: Tr.lang.t("inventory.transfers.ingredient"); font: Theme.smallStrong; color: Theme.textMuted }
                                Text { width: 96; horizontalAlignment: Text.AlignRight; text: drawer.shown.qtyHeader || ""; font: Theme.smallStrong; color: Theme.textMuted; textFormat: Text.PlainText }
                                Text { visible: !!drawer.shown.showReceived; width: 96; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("inventory.transfers.received"); font: Theme.smallStrong; color: Theme.textMuted }
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                        }
                        Repeater {
                            model: drawer.shown.lines || []
                            delegate: Item {
                                id: lineRow
                                required property var modelData
                                required property int index
                                objectName: "transfer-line-" + modelData.id
                                width: body.width
                                height: Math.max(lineName.implicitHeight, lineFigures.implicitHeight) + 16
                                Row {
                                    y: 8
                                    width: parent.width
                                    spacing: 8
                                    Column {
                                        id: lineName
                                        width: parent.width - (drawer.shown.showReceived ? 208 : 104)
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: lineRow.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                        Text { visible: lineRow.modelData.note.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: lineRow.modelData.note; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    }
                                    Text { width: 96; horizontalAlignment: Text.AlignRight; text: lineRow.modelData.sent; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    Column {
                                        id: lineFigures
                                        visible: !!drawer.shown.showReceived
                                        width: 96
                                        Text { width: 96; horizontalAlignment: Text.AlignRight; text: lineRow.modelData.received; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text {
                                            objectName: "transfer-line-diff-" + lineRow.modelData.id
                                            visible: lineRow.modelData.diff.length > 0
                                            width: 96
                                            horizontalAlignment: Text.AlignRight
                                            text: lineRow.modelData.diff
                                            textFormat: Text.PlainText
                                            font: Theme.small
                                            color: Theme.mix(Theme.colors.toneForeground(lineRow.modelData.diffTone === "danger" ? Theme.Danger : Theme.Warning), Theme.textPrimary, 0.5)
                                        }
                                    }
                                }
                                Rectangle { visible: lineRow.index < (drawer.shown.lines || []).length - 1; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "transfer-transit-value"
                        visible: (drawer.shown.transit || "").length > 0
                        width: parent.width
                        height: transitText.implicitHeight + 24
                        radius: 12
                        color: Theme.colors.toneSoft(drawer.shown.transitLoss ? Theme.Danger : Theme.Success)
                        Text { id: transitText; x: 12; y: 12; width: parent.width - 24; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; text: drawer.shown.transit || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                    Column {
                        objectName: "transfer-note"
                        visible: (drawer.shown.note || "").length > 0
                        width: parent.width
                        spacing: 4
                        Text { text: Tr.lang.t("inventory.transfers.note"); font: Theme.smallStrong; color: Theme.textMuted }
                        Text { width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; text: drawer.shown.note || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                    Column {
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: drawer.shown.stamps || []
                            delegate: Row {
                                id: stampRow
                                required property var modelData
                                objectName: "transfer-stamp-" + modelData.id
                                width: body.width
                                spacing: 12
                                Text { id: stampLabel; text: stampRow.modelData.label; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
                                Text { width: parent.width - stampLabel.width - 12; horizontalAlignment: Text.AlignRight; elide: Text.ElideRight; text: stampRow.modelData.text; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: footer
                anchors.bottom: parent.bottom
                width: parent.width
                height: steps.implicitHeight + 32
                color: Theme.background
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                // The steps in the order they read and Tab meets them,
                // withdrawing first and the step that moves the transfer on
                // last, on one line at the end (wrapped only when the panel is
                // too narrow). What one line needs is judged by the steps the
                // transfer offers, not by what is drawn, which the panel's own
                // opening changes.
                Flow {
                    id: steps
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    y: 16
                    width: Math.min(parent.width - 48, lineWidth)
                    spacing: 8
                    readonly property bool busy: drawer.model ? drawer.model.busy : false
                    readonly property real lineWidth: {
                        const shown = [[drawer.shown.canCancel, cancelStep], [drawer.shown.canDecline, declineStep],
                                       [drawer.shown.canEdit, editStep], [drawer.shown.canAccept, acceptStep],
                                       [drawer.shown.canDispatch, dispatchStep], [drawer.shown.canReceive, receiveStep]]
                        let w = 0, n = 0
                        for (const [offered, step] of shown) {
                            if (!offered) continue
                            w += step.implicitWidth
                            ++n
                        }
                        return w + spacing * Math.max(0, n - 1)
                    }
                    DashButton {
                        id: cancelStep
                        objectName: "transfer-step-cancel"
                        visible: !!drawer.shown.canCancel
                        enabled: !steps.busy
                        variant: Kit.Ghost
                        icon.name: "ban"
                        text: drawer.shown.cancelLabel || ""
                        onClicked: drawer.closeRequested(drawer.model.transfer(drawer.transferId), false)
                    }
                    DashButton {
                        id: declineStep
                        objectName: "transfer-step-decline"
                        visible: !!drawer.shown.canDecline
                        enabled: !steps.busy
                        variant: Kit.Outline
                        icon.name: "x"
                        text: Tr.lang.t("inventory.transfers.decline")
                        onClicked: drawer.closeRequested(drawer.model.transfer(drawer.transferId), true)
                    }
                    // Editing and accepting open the transfer dialog: its lists are read as the pointer comes.
                    DashIntent {
                        visible: !!drawer.shown.canEdit
                        onIntent: drawer.model.warmStep(drawer.transferId, "edit")
                        DashButton {
                            id: editStep
                            objectName: "transfer-step-edit"
                            enabled: !steps.busy
                            variant: Kit.Outline
                            icon.name: "pencil"
                            text: Kit.lang.text("common.edit")
                            onClicked: drawer.editRequested(drawer.model.transfer(drawer.transferId), "edit")
                        }
                    }
                    DashIntent {
                        visible: !!drawer.shown.canAccept
                        onIntent: drawer.model.warmStep(drawer.transferId, "accept")
                        DashButton {
                            id: acceptStep
                            objectName: "transfer-step-accept"
                            enabled: !steps.busy
                            icon.name: "check"
                            text: Tr.lang.t("inventory.transfers.accept")
                            onClicked: drawer.editRequested(drawer.model.transfer(drawer.transferId), "accept")
                        }
                    }
                    DashButton {
                        id: dispatchStep
                        objectName: "transfer-step-dispatch"
                        visible: !!drawer.shown.canDispatch
                        loading: steps.busy
                        icon.name: "send"
                        text: Tr.lang.t("inventory.transfers.sendNow")
                        onClicked: confirm.open()
                    }
                    DashButton {
                        id: receiveStep
                        objectName: "transfer-step-receive"
                        visible: !!drawer.shown.canReceive
                        enabled: !steps.busy
                        icon.name: "package-check"
                        text: Tr.lang.t("inventory.transfers.receive")
                        onClicked: drawer.receiveRequested(drawer.model.transfer(drawer.transferId))
                    }
                }
            }
        }
    }

    DashConfirmDialog {
        id: confirm
        title: Tr.lang.t("inventory.transfers.dispatchConfirm", "", { ref: drawer.shown.reference || "" })
        message: Tr.lang.t("inventory.transfers.dispatchConsequence", "", { from: drawer.shown.source || "" })
        confirmLabel: Tr.lang.t("inventory.transfers.sendNow")
        onAnswered: (confirmed) => { if (confirmed) drawer.model.dispatch(drawer.transferId) }
    }
}
