import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// A warehouse restocking one of its branches: pick the branch, tick what to
// send from the service's suggestions and adjust the quantities, then review
// the transfer (the transfer dialog opens with these lines).
DashDialog {
    id: dialog
    objectName: "replenish-dialog"
    property bool made: false
    onAboutToShow: made = true
    property alias model: replenish
    maxWidth: 682
    signal review(string destination, var lines)

    ReplenishModel { id: replenish }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            id: content
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real full: dialog.width - 48
            Text { id: dialogTitle; wrapMode: Text.Wrap; width: content.full - 32; text: Tr.lang.t("inventory.transfers.replenishTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text { width: content.full; text: Tr.lang.t("inventory.transfers.replenishHint", "", { warehouse: replenish.warehouseName }); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap }
            DashFormField {
                width: content.full
                label: Tr.lang.t("inventory.transfers.to")
                DashSelect {
                    objectName: "replenish-branch"
                    width: content.full
                    options: replenish.branches
                    value: replenish.destinationId
                    placeholder: Tr.lang.t("inventory.transfers.pickBranch")
                    semanticLabel: Tr.lang.t("inventory.transfers.to")
                    onChanged: (value) => replenish.destinationId = value
                    onIntent: (value) => replenish.warmDestination(value)
                }
            }
            Column {
                objectName: "replenish-loading"
                visible: replenish.state === "loading"
                width: content.full
                spacing: 8
                Repeater { model: 3; delegate: DashSkeleton { width: content.full; height: 40; radiusValue: 8 } }
            }
            DashErrorState {
                objectName: "replenish-error"
                visible: replenish.state === "error"
                framed: true
                width: content.full
                message: replenish.error
                canRetry: true
                onRetry: replenish.retry()
            }
            DashEmptyState {
                objectName: "replenish-empty"
                visible: replenish.state === "empty"
                framed: true
                width: content.full
                icon: "package"
                title: Tr.lang.t("inventory.transfers.nothingLow")
                message: Tr.lang.t("inventory.transfers.nothingLowHint")
            }
            Flickable {
                objectName: "replenish-table"
                visible: replenish.state === "ready"
                width: content.full
                height: table.implicitHeight
                contentWidth: table.width
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                clip: true
                Column {
                    id: table
                    // Narrower than its columns need, the table scrolls sideways.
                    width: Math.max(480, content.full)
                    Item {
                        width: table.width
                        height: headRow.implicitHeight + 16
                        Row {
                            id: headRow
                            y: 8
                            spacing: 8
                            Item { width: 44; height: 1 }
                            Text { width: table.width - 44 - 80 * 3 - 96 - 40; text: Tr.lang.t("inventory.transfers.ingredient"); font: Theme.smallStrong; color: Theme.textMuted }
                            Text { width: 80; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("inventory.transfers.branchOnHand"); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
                            Text { width: 80; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("inventory.transfers.coming"); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
                            Text { width: 80; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("inventory.transfers.inWarehouse"); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
                            Text { width: 96; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("inventory.transfers.send"); font: Theme.smallStrong; color: Theme.textMuted }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                    Repeater {
                        // By count, so typing a quantity does not rebuild the row it is typed in.
                        model: replenish.rows.length
                        delegate: Item {
                            id: rowItem
                            required property int index
                            readonly property var row: replenish.rows[index] || ({})
                            objectName: "replenish-row-" + row.id
                            width: table.width
                            height: 56
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Item {
                                    width: 44; height: 44
                                    DashCheckbox {
                                        objectName: "replenish-tick-" + rowItem.row.id
                                        anchors.centerIn: parent
                                        value: !!rowItem.row.ticked
                                        label: rowItem.row.name || ""
                                        onChanged: (newValue) => replenish.setTicked(rowItem.row.id, newValue)
                                    }
                                }
                                Column {
                                    width: table.width - 44 - 80 * 3 - 96 - 40
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: rowItem.row.name || ""; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: rowItem.row.par || ""; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                                }
                                Text { width: 80; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: rowItem.row.onHand || ""; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { width: 80; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: rowItem.row.coming || ""; font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText }
                                Text { width: 80; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: rowItem.row.available || ""; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                                PoNumberInput {
                                    objectName: "replenish-qty-" + rowItem.row.id
                                    reader: Kit.DashParseNumber
                                    width: 96
                                    anchors.verticalCenter: parent.verticalCenter
                                    semanticLabel: Tr.lang.t("inventory.transfers.send")
                                    value: rowItem.row.quantity || ""
                                    onEdited: (text) => replenish.setQuantity(rowItem.row.id, text)
                                }
                            }
                            Rectangle { visible: rowItem.index < replenish.rows.length - 1; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                        }
                    }
                }
            }
            Row {
                width: content.full
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton {
                    objectName: "replenish-review"
                    enabled: replenish.lineCount > 0
                    text: Tr.lang.t("inventory.transfers.reviewTransfer", "", { count: replenish.lineCount }, replenish.lineCount)
                    onClicked: { dialog.close(); dialog.review(replenish.destinationId, replenish.lines()) }
                    onActiveFocusChanged: if (activeFocus) replenish.warmReview()
                    HoverHandler { onHoveredChanged: if (hovered) replenish.warmReview() }
                }
                DashButton { objectName: "replenish-cancel"; variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
