import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The sale windows of a combo or a deal: which days, between which hours and
// dates, in which branch. No window means always on sale. `form` is the
// combo editor or the deal dialog; both offer the same window operations.
Column {
    id: windowsEditor
    property var form
    property bool canEdit: false
    // What a card reads while the list has just lost its window (the card
    // goes with the count a moment later).
    readonly property var blankRow: ({ days: [], weekdays: 0, startsAt: "", endsAt: "", validFrom: "", validTo: "", branchId: "",
                                       crossesMidnight: false, daysError: "", hoursError: "", datesError: "" })
    spacing: 12

    // No window: always on sale, said inside a dashed outline.
    Item {
        objectName: "windowsAlways"
        visible: windowsEditor.form.windowRows.length === 0
        width: parent.width
        height: Math.max(alwaysIcon.height, alwaysColumn.implicitHeight) + 24
        DashedOutline {
            objectName: "windowsAlwaysOutline"
            anchors.fill: parent
            color: Theme.border
            radius: 16
            stroke: 1
            dash: 6
            period: 10
        }
        DashIcon {
            id: alwaysIcon
            objectName: "windowsAlwaysIcon"
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: 12
            name: "calendar-clock"
            size: 20
            color: Theme.textMuted
        }
        Column {
            id: alwaysColumn
            anchors.left: alwaysIcon.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            spacing: 2
            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.windows.always"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.windows.alwaysHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
    }
    // By count: a change to a window changes its card's values, not the
    // number of cards, so the fields (their focus and open lists) stay.
    Repeater {
        model: windowsEditor.form.windowRows.length
        delegate: Rectangle {
            id: card
            required property int index
            readonly property var modelData: windowsEditor.form.windowRows[index] || windowsEditor.blankRow
            width: windowsEditor.width
            height: cardBody.implicitHeight + 24
            radius: 16; color: Theme.transparent; border.width: 1; border.color: Theme.divider
            Accessible.role: Accessible.Grouping
            Accessible.name: Tr.lang.t("combos.windows.windowN", "", { n: index + 1 })
            Column {
                id: cardBody
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                Item {
                    width: parent.width
                    height: 32
                    Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("combos.windows.windowN", "", { n: card.index + 1 }); font: Theme.bodyStrong; color: Theme.textPrimary }
                    DashIconButton {
                        anchors.right: parent.right
                        enabled: windowsEditor.canEdit
                        icon.name: "trash-2"; label: Tr.lang.t("combos.windows.remove")
                        color: Theme.colors.toneForeground(Theme.Danger)
                        onClicked: windowsEditor.form.removeWindow(card.index)
                    }
                }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.windows.days"); font: Theme.smallStrong; color: Theme.textSecondary }
                Flow {
                    width: parent.width
                    spacing: 6
                    Accessible.name: Tr.lang.t("combos.windows.days")
                    Repeater {
                        model: ["sun", "mon", "tue", "wed", "thu", "fri", "sat"]
                        delegate: DashChoiceChip {
                            required property string modelData
                            required property int index
                            objectName: "windowDay" + card.index + "_" + index
                            enabled: windowsEditor.canEdit
                            text: Tr.lang.t("combos.windows.day." + modelData)
                            isSelected: card.modelData.days[index] === true
                            onChosen: windowsEditor.form.setWindowField(card.index, "day", index)
                        }
                    }
                    DashButton {
                        variant: Kit.Ghost; size: Kit.Compact
                        enabled: windowsEditor.canEdit
                        text: card.modelData.weekdays === 127 ? Tr.lang.t("combos.windows.clearDays") : Tr.lang.t("combos.windows.everyDay")
                        onClicked: windowsEditor.form.setWindowField(card.index, "weekdays", card.modelData.weekdays === 127 ? 0 : 127)
                    }
                }
                Text { visible: card.modelData.daysError.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.modelData.daysError; font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); Accessible.role: Accessible.AlertMessage; textFormat: Text.PlainText }
                // Hours and dates side by side where the card has room, else one above the other.
                Grid {
                    id: spans
                    objectName: "windowSpans" + card.index
                    readonly property bool wide: width >= 640
                    readonly property real cell: wide ? (width - 12) / 2 : width
                    width: parent.width
                    columns: wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 8
                    Column {
                        objectName: "windowHours" + card.index
                        width: spans.cell
                        spacing: 8
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.windows.hours"); font: Theme.smallStrong; color: Theme.textSecondary }
                        Row {
                            width: parent.width
                            spacing: 12
                            DashTimeField {
                                objectName: "windowStarts" + card.index
                                width: (parent.width - 12) / 2
                                enabled: windowsEditor.canEdit
                                label: Tr.lang.t("combos.windows.from")
                                placeholder: Tr.lang.t("combos.windows.from")
                                allowClear: true
                                value: card.modelData.startsAt
                                onChanged: (t) => windowsEditor.form.setWindowField(card.index, "startsAt", t)
                            }
                            DashTimeField {
                                objectName: "windowEnds" + card.index
                                width: (parent.width - 12) / 2
                                enabled: windowsEditor.canEdit
                                label: Tr.lang.t("combos.windows.to")
                                placeholder: Tr.lang.t("combos.windows.to")
                                allowClear: true
                                invalid: card.modelData.hoursError.length > 0
                                value: card.modelData.endsAt
                                onChanged: (t) => windowsEditor.form.setWindowField(card.index, "endsAt", t)
                            }
                        }
                        Text {
                            visible: text.length > 0
                            width: parent.width; horizontalAlignment: Text.AlignLeft
                            text: card.modelData.hoursError.length > 0 ? card.modelData.hoursError
                                  : (card.modelData.crossesMidnight ? Tr.lang.t("combos.windows.crossesMidnight") : "")
                            textFormat: Text.PlainText
                            font: Theme.small
                            color: card.modelData.hoursError.length > 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.textSecondary
                        }
                    }
                    Column {
                        objectName: "windowDates" + card.index
                        width: spans.cell
                        spacing: 8
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.windows.dates"); font: Theme.smallStrong; color: Theme.textSecondary }
                        Row {
                            width: parent.width
                            spacing: 12
                            DashDateField {
                                objectName: "windowFrom" + card.index
                                width: (parent.width - 12) / 2
                                enabled: windowsEditor.canEdit
                                placeholder: Tr.lang.t("combos.windows.fromDate")
                                semanticLabel: placeholder
                                value: card.modelData.validFrom
                                onChanged: (day) => windowsEditor.form.setWindowField(card.index, "validFrom", day)
                            }
                            DashDateField {
                                objectName: "windowTo" + card.index
                                width: (parent.width - 12) / 2
                                enabled: windowsEditor.canEdit
                                placeholder: Tr.lang.t("combos.windows.toDate")
                                semanticLabel: placeholder
                                invalid: card.modelData.datesError.length > 0
                                value: card.modelData.validTo
                                onChanged: (day) => windowsEditor.form.setWindowField(card.index, "validTo", day)
                            }
                        }
                        // Its room is kept while there is no error: what stands under the dates stays still.
                        DashFieldError { objectName: "dealDatesError"; visible: true; width: parent.width; horizontalAlignment: Text.AlignLeft; error: card.modelData.datesError }
                        DashButton {
                            objectName: "windowClearDates" + card.index
                            anchors.left: parent.left
                            visible: windowsEditor.canEdit && (card.modelData.validFrom.length > 0 || card.modelData.validTo.length > 0)
                            variant: Kit.Ghost; size: Kit.Compact
                            text: Tr.lang.t("combos.windows.clearDates")
                            onClicked: {
                                const form = windowsEditor.form, i = card.index
                                form.setWindowField(i, "validFrom", "")
                                form.setWindowField(i, "validTo", "")
                            }
                        }
                    }
                }
                DashSelectField {
                    objectName: "windowBranch" + card.index
                    anchors.left: parent.left
                    width: Math.min(320, parent.width)
                    enabled: windowsEditor.canEdit
                    label: Tr.lang.t("combos.windows.branch")
                    value: card.modelData.branchId
                    options: [{ value: "", label: Tr.lang.t("combos.windows.allBranches") }].concat(windowsEditor.form.branchOptions)
                    onChanged: (v) => windowsEditor.form.setWindowField(card.index, "branchId", v)
                }
            }
        }
    }
    DashButton {
        objectName: "addWindow"
        anchors.left: parent.left
        visible: windowsEditor.canEdit
        variant: Kit.Outline; size: Kit.Compact
        icon.name: "plus"
        text: Tr.lang.t("combos.windows.add")
        onClicked: windowsEditor.form.addWindow()
    }
}
