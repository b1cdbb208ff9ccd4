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

    // What is being counted and how far it has come; the progress at the end.
    Item {
        objectName: "count-header"
        width: editor.width
        height: Math.max(headStart.height, progressText.height)
        Row {
            id: headStart
            anchors.left: parent.left
            spacing: 8
            Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("inventory.stocktakes.openCount"); font: Theme.bodyStrong; color: Theme.textPrimary }
            DashStatusPill { anchors.verticalCenter: parent.verticalCenter; compact: true; label: Tr.lang.t("inventory.stocktakes.st_in_progress"); tone: Theme.Accent }
            Text { anchors.verticalCenter: parent.verticalCenter; visible: counter.startedTime.length > 0; text: Kit.lang.dashFigure(counter.startedTime); font: Theme.small; color: Theme.textMuted }
            Text {
                objectName: "countSaveState"
                anchors.verticalCenter: parent.verticalCenter
                text: counter.saving ? Tr.lang.t("inventory.stocktakes.saving")
                      : counter.invalidCount > 0 ? Tr.lang.t("inventory.stocktakes.invalidCount", "", { count: counter.invalidCount }, counter.invalidCount)
                      : counter.pending ? Tr.lang.t("inventory.stocktakes.unsaved")
                      : Tr.lang.t("inventory.stocktakes.saved")
                font: Theme.small
                color: counter.invalidCount > 0 ? Theme.toneForeground(Theme.Danger) : Theme.textMuted
            }
        }
        Text {
            id: progressText
            objectName: "countProgress"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.lang.t("inventory.stocktakes.counted", "", { counted: Kit.lang.number(counter.countedCount), total: Kit.lang.number(counter.totalCount) })
            font: Theme.mono; color: Theme.textMuted
        }
    }

    // Ingredients that reached the branch since its last count are marked new.
    Rectangle {
        objectName: "count-new-here"
        visible: counter.newCount > 0
        width: editor.width
        height: newHint.implicitHeight + 16
        radius: 8
        color: Theme.toneSoft(Theme.Info)
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 8
            DashIcon { name: "sparkles"; size: 14; color: Theme.toneForeground(Theme.Info); anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: newHint
                width: parent.width - 22
                text: Tr.lang.t("inventory.stocktakes.newHereHint", "", { count: counter.newCount }, counter.newCount)
                font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap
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
        DashSelect {
            objectName: "count-category"
            visible: counter.categories.length >= 2
            width: 176
            semanticLabel: Tr.lang.t("inventory.catalog.category")
            options: [{ value: "", label: Tr.lang.t("inventory.stocktakes.allCategories") }].concat(counter.categories)
            value: counter.category
            onChanged: (value) => counter.category = value
        }
        DashSegmentedControl {
            objectName: "countFilter"
            value: counter.filter
            options: [
                { value: "all", label: Kit.lang.text("common.all") },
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
            height: 44
            // The ingredient takes what the fixed figure columns leave.
            readonly property real nameWidth: Math.max(224, width - 160 - 144 - 128 - 136 - 200)
            Text { width: header.nameWidth; height: 44; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.catalog.name").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
            Text { width: 160; height: 44; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12; text: Tr.lang.t("inventory.stocktakes.book").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
            Text { width: 144; height: 44; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12; text: Tr.lang.t("inventory.stocktakes.count").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
            Text { width: 128; height: 44; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12; text: Tr.lang.t("inventory.stocktakes.variance").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
            Text { width: 136; height: 44; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12; text: Tr.lang.t("inventory.stocktakes.value").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
            Text { width: 200; height: 44; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("inventory.stocktakes.reason").toUpperCase(); font: Theme.smallStrong; color: Theme.textMuted; elide: Text.ElideRight }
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
                required property string category
                required property string unit
                required property string book
                required property string count
                required property bool invalid
                required property bool flagged
                required property string variance
                required property int varianceSign
                required property var value
                required property string reason
                required property bool isNew
                width: ListView.view.width
                height: 56
                // A large difference tints its row until it is one no more.
                // (a faint wash of the warning colour, so it reads in either theme)
                Rectangle { anchors.fill: parent; visible: line.flagged; color: Theme.toneForeground(Theme.Warning); opacity: 0.14 }
                Row {
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    Column {
                        width: header.nameWidth
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Row {
                            width: parent.width
                            spacing: 8
                            Text { anchors.verticalCenter: parent.verticalCenter; text: line.name; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; width: Math.min(implicitWidth, parent.width - 120) }
                            DashBadge { anchors.verticalCenter: parent.verticalCenter; visible: line.isNew; label: Tr.lang.t("inventory.stocktakes.newHere"); tone: Theme.Info }
                            DashBadge { anchors.verticalCenter: parent.verticalCenter; visible: line.flagged; label: Tr.lang.t("inventory.stocktakes.filterFlagged"); tone: Theme.Warning }
                        }
                        Text { visible: line.category.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: line.category; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight }
                    }
                    Text {
                        width: 160
                        leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12
                        horizontalAlignment: Text.AlignRight
                        anchors.verticalCenter: parent.verticalCenter
                        text: Kit.lang.dashFigure(line.book + " " + line.unit)
                        font: Theme.mono; color: Theme.textPrimary
                    }
                    Item {
                        width: 144
                        height: parent.height
                        DashTextInput {
                            objectName: "count-" + line.id
                            width: 120
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            value: line.count
                            placeholder: "0"
                            mono: true
                            textDirection: Kit.LeftToRight
                            enabled: counter.canEdit
                            semanticLabel: Tr.lang.t("inventory.stocktakes.count") + " " + line.name
                            onEdited: (text) => counter.setCount(line.id, text)
                        }
                    }
                    Text {
                        width: 128
                        leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12
                        horizontalAlignment: Text.AlignRight
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.invalid ? Tr.lang.t("inventory.stocktakes.invalid")
                              : line.variance.length > 0 ? Kit.lang.dashFigure(line.variance)
                              : Tr.lang.t("inventory.stocktakes.notCounted")
                        font: line.invalid || line.variance.length === 0 ? Theme.small : Theme.mono
                        color: line.invalid || line.varianceSign < 0 ? Theme.toneForeground(Theme.Danger)
                               : line.varianceSign > 0 ? Theme.toneForeground(Theme.Success)
                               : line.variance.length > 0 ? Theme.textPrimary : Theme.textMuted
                    }
                    Text {
                        width: 136
                        leftPadding: Tr.rightToLeft ? 12 : 0; rightPadding: Tr.rightToLeft ? 0 : 12
                        horizontalAlignment: Text.AlignRight
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.value === undefined || line.value === null ? "\u2014" : Kit.lang.dashFigure(Kit.lang.money(line.value))
                        font: Theme.mono; color: Theme.textPrimary
                    }
                    Item {
                        width: 200
                        height: parent.height
                        Text { visible: !reasonSelect.visible; anchors.verticalCenter: parent.verticalCenter; text: "\u2014"; font: Theme.body; color: Theme.textMuted }
                        DashSelect {
                            id: reasonSelect
                            objectName: "reason-" + line.id
                            visible: line.flagged || line.reason.length > 0
                            width: 188
                            anchors.verticalCenter: parent.verticalCenter
                            options: counter.reasonOptions
                            value: line.reason
                            invalid: line.flagged && line.reason.length === 0
                            placeholder: Tr.lang.t("inventory.stocktakes.reason")
                            onChanged: (value) => counter.setReason(line.id, value)
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            }
        }
    }

    // Stock sold while counting moves the expected quantities.
    Row {
        width: editor.width
        spacing: 8
        DashIcon { name: "alert-triangle"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
        Text { width: parent.width - 22; text: Tr.lang.t("inventory.stocktakes.salesWarning"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
    }

    // The net difference and what still blocks finalizing, then the two ways out.
    Item {
        objectName: "count-footer"
        width: editor.width
        height: Math.max(net.height, footerButtons.height)
        Row {
            id: net
            objectName: "count-net"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                readonly property real v: counter.netValue
                text: Tr.lang.t("inventory.stocktakes.netValue") + " " + Kit.lang.dashFigure((v > 0 ? "+" : "") + Kit.lang.money(v))
                font: Theme.bodyStrong
                color: v > 0 ? Theme.toneForeground(Theme.Success) : v < 0 ? Theme.toneForeground(Theme.Danger) : Theme.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: counter.missingReasons.length > 0
                text: Tr.lang.t("inventory.stocktakes.needReasons", "", { count: counter.missingReasons.length }, counter.missingReasons.length)
                font: Theme.small
                color: Theme.toneForeground(Theme.Warning)
            }
        }
        Row {
            id: footerButtons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DashButton {
                objectName: "countCancel"
                visible: counter.canEdit
                variant: Kit.Outline
                text: Tr.lang.t("inventory.stocktakes.cancel")
                onClicked: confirmCancel.open()
            }
            DashButton {
                objectName: "countFinalize"
                visible: counter.canEdit
                enabled: counter.missingReasons.length === 0 && counter.invalidCount === 0 && counter.countedCount > 0
                loading: counter.finalizing
                text: Tr.lang.t("inventory.stocktakes.reviewFinalize")
                onClicked: counter.finalize()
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
