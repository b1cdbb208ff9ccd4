import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The count editor of an open stocktake: a row per ingredient with its
// expected quantity, the count as typed, the difference and, for a large
// difference, its reason. Counts save by themselves; the header says when.
Column {
    id: editor
    property alias stocktakeId: counter.stocktakeId
    signal finalized(string id)
    spacing: 12

    CountEditorModel {
        id: counter
        onFinalized: (id) => editor.finalized(id)
    }

    DashCard {
        width: editor.width
        insets: 0
        height: 72
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "countProgress"
                text: Tr.lang.t("inventory.stocktakes.counted", "", { counted: Kit.lang.number(counter.countedCount), total: Kit.lang.number(counter.totalCount) })
                font: Theme.bodyStrong; color: Theme.textPrimary
            }
            Text {
                objectName: "countSaveState"
                text: counter.saving ? Tr.lang.t("inventory.stocktakes.saving")
                      : counter.invalidCount > 0 ? Tr.lang.t("inventory.stocktakes.invalidCount", "", { count: counter.invalidCount }, counter.invalidCount)
                      : counter.pending ? Tr.lang.t("inventory.stocktakes.unsaved")
                      : Tr.lang.t("inventory.stocktakes.saved")
                font: Theme.small
                color: counter.invalidCount > 0 ? Theme.toneForeground(Theme.Danger) : Theme.textMuted
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("inventory.stocktakes.netValue") + "  " + Kit.lang.money(counter.netValue)
                font: Theme.body; color: Theme.textMuted
            }
            DashButton {
                objectName: "countCancel"
                visible: counter.canEdit
                variant: Kit.Secondary
                text: Tr.lang.t("inventory.stocktakes.cancel")
                onClicked: confirmCancel.open()
            }
            DashButton {
                objectName: "countFinalize"
                visible: counter.canEdit
                enabled: counter.missingReasons.length === 0 && counter.invalidCount === 0 && counter.countedCount > 0
                loading: counter.finalizing
                text: Tr.lang.t("inventory.stocktakes.finalize")
                onClicked: counter.finalize()
            }
        }
    }

    Row {
        spacing: 12
        DashSearchInput {
            objectName: "countSearch"
            width: 280
            value: counter.search
            onSearched: (text) => counter.search = text
        }
        DashSegmentedControl {
            objectName: "countFilter"
            value: counter.filter
            options: [
                { value: "all", label: Tr.lang.t("inventory.stocktakes.filterAll") },
                { value: "uncounted", label: Tr.lang.t("inventory.stocktakes.filterUncounted") },
                { value: "counted", label: Tr.lang.t("inventory.stocktakes.filterCounted") },
                { value: "flagged", label: Tr.lang.t("inventory.stocktakes.filterFlagged") },
                { value: "invalid", label: Tr.lang.t("inventory.stocktakes.filterInvalid") }
            ]
            onChanged: (value) => counter.filter = value
        }
    }

    DashCard {
        width: editor.width
        insets: 0
        height: Math.min(list.contentHeight, 560) + header.height
        Row {
            id: header
            x: 16
            width: parent.width - 32
            height: 40
            readonly property real nameWidth: width - 120 * 3 - 200
            Text { width: header.nameWidth; height: 40; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.catalog.name"); font: Theme.smallStrong; color: Theme.textMuted }
            Text { width: 120; height: 40; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.stocktakes.book"); font: Theme.smallStrong; color: Theme.textMuted }
            Text { width: 120; height: 40; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.stocktakes.count"); font: Theme.smallStrong; color: Theme.textMuted }
            Text { width: 120; height: 40; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.stocktakes.variance"); font: Theme.smallStrong; color: Theme.textMuted }
            Text { width: 200; height: 40; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.stocktakes.reason"); font: Theme.smallStrong; color: Theme.textMuted }
        }
        ListView {
            id: list
            objectName: "countRows"
            anchors.top: header.bottom
            width: parent.width
            height: Math.min(contentHeight, 560)
            clip: true
            model: counter.rows
            reuseItems: true
            delegate: Item {
                id: line
                required property string id
                required property string name
                required property string unit
                required property string book
                required property string count
                required property bool invalid
                required property bool flagged
                required property string variance
                required property string reason
                required property bool isNew
                width: ListView.view.width
                height: 52
                Row {
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    Row {
                        width: header.nameWidth
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text { text: line.name; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; width: Math.min(implicitWidth, parent.width - 60) }
                        DashBadge { visible: line.isNew; label: Tr.lang.t("inventory.stocktakes.newHere"); tone: Theme.Info }
                    }
                    Text {
                        width: 120
                        anchors.verticalCenter: parent.verticalCenter
                        text: Kit.lang.dashFigure(line.book + " " + line.unit)
                        font: Theme.mono; color: Theme.textMuted
                    }
                    Item {
                        width: 120
                        height: parent.height
                        DashTextInput {
                            objectName: "count-" + line.id
                            width: 108
                            anchors.verticalCenter: parent.verticalCenter
                            value: line.count
                            placeholder: "0"
                            mono: true
                            enabled: counter.canEdit
                            semanticLabel: line.name
                            onEdited: (text) => counter.setCount(line.id, text)
                        }
                    }
                    Text {
                        width: 120
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.invalid ? Tr.lang.t("inventory.stocktakes.invalid") : Kit.lang.dashFigure(line.variance)
                        font: line.invalid ? Theme.small : Theme.mono
                        color: line.invalid || line.flagged ? Theme.toneForeground(Theme.Danger) : Theme.textMuted
                    }
                    Item {
                        width: 200
                        height: parent.height
                        DashSelect {
                            objectName: "reason-" + line.id
                            visible: line.flagged || line.reason.length > 0
                            width: 188
                            anchors.verticalCenter: parent.verticalCenter
                            options: counter.reasonOptions
                            value: line.reason
                            invalid: line.flagged && line.reason.length === 0
                            placeholder: Tr.lang.t("inventory.stocktakes.needReason")
                            onChanged: (value) => counter.setReason(line.id, value)
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            }
        }
    }

    DashConfirmDialog {
        id: confirmCancel
        objectName: "countCancelConfirm"
        title: Tr.lang.t("inventory.stocktakes.cancelTitle")
        message: Tr.lang.t("inventory.stocktakes.cancelConsequence")
        confirmLabel: Tr.lang.t("inventory.stocktakes.cancel")
        cancelLabel: Tr.lang.t("inventory.stocktakes.keep")
        destructive: true
        onAnswered: (yes) => { if (yes) counter.cancelCount() }
    }
}
