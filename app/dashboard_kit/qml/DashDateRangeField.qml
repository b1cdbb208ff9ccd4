import QtQuick
import Palvo.Design
import Palvo.Kit

// A from and a to date field with quick-range chips. Picks are reported as
// they are (`changed(from, to)`); an end before the start turns both fields
// red and shows a message, and the owner decides what to do with it.
Column {
    id: range
    property string from               // "yyyy-mm-dd", "" for none
    property string to
    property var quickRanges: []       // keys: thisPeriod, lastPeriod, thisWeek, lastWeek, thisMonth, lastMonth
    property int periodStartDay: 1
    property string today: KitLogic.today()
    property string fromLabel
    property string toLabel
    readonly property bool invalid: from.length > 0 && to.length > 0 && KitLogic.before(to, from)
    signal changed(string from, string to)
    signal intent(string from, string to)

    spacing: 8
    width: 480

    Item {
        id: ends
        width: range.width
        height: Math.max(startEnd.height, finishEnd.height)
        readonly property real half: (width - 16 - 16) / 2
        Column {
            id: startEnd
            x: Kit.rightToLeft ? ends.width - width : 0
            width: ends.half
            spacing: 6
            Text { id: fromCaption; width: parent.width; text: range.fromLabel.length > 0 ? range.fromLabel : Kit.lang.text("inputs.from"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
            DashDateField {
                objectName: "rangeFrom"
                width: parent.width
                value: range.from
                semanticLabel: fromCaption.text
                today: range.today
                invalid: range.invalid
                onChanged: (d) => range.changed(d, range.to)
            }
        }
        DashIcon {
            name: "arrow-right"
            rotation: Kit.rightToLeft ? 180 : 0
            size: 16
            color: Theme.textSecondary
            x: (ends.width - width) / 2
            y: ends.height - 14 - height
        }
        Column {
            id: finishEnd
            x: Kit.rightToLeft ? 0 : ends.width - width
            width: ends.half
            spacing: 6
            Text { id: toCaption; width: parent.width; text: range.toLabel.length > 0 ? range.toLabel : Kit.lang.text("inputs.to"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
            DashDateField {
                objectName: "rangeTo"
                width: parent.width
                value: range.to
                semanticLabel: toCaption.text
                today: range.today
                invalid: range.invalid
                onChanged: (d) => range.changed(range.from, d)
            }
        }
    }
    Flow {
        visible: range.quickRanges.length > 0
        width: range.width
        spacing: 4
        Accessible.role: Accessible.Grouping
        Accessible.name: Kit.lang.text("inputs.quickRanges")
        Repeater {
            model: range.quickRanges
            DashChoiceChip {
                required property string modelData
                readonly property var span: KitLogic.quickRange(modelData, range.periodStartDay, range.today)
                objectName: "quick-" + modelData
                text: Kit.lang.text("inputs." + modelData)
                isSelected: range.from === span.start && range.to === span.end
                onChosen: range.changed(span.start, span.end)
                onIntent: range.intent(span.start, span.end)
            }
        }
    }
    DashFieldError {
        objectName: "rangeMessage"
        width: range.width
        error: range.invalid ? Kit.lang.text("inputs.endsBeforeStart") : ""
        leads: false
    }
}
