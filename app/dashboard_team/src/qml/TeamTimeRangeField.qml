import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Start and end times: the range's length under them, a mark when it runs
// past midnight, equal ends refused, and a one-press fix when the end looks
// like a morning time meant for the evening.
Column {
    id: field
    property string start
    property string end
    property string startLabel
    property string endLabel
    property string groupLabel
    property bool clearable: false
    property bool compact: false
    property string error
    // The names the two time inputs are found by.
    property string startName: "timeRangeStart"
    property string endName: "timeRangeEnd"
    signal changed(string start, string end)
    spacing: 6
    // One group for assistive technology, named as the range is.
    Accessible.role: Accessible.Grouping
    Accessible.name: groupLabel

    TimeRangeModel { id: range; start: field.start; end: field.end }

    Row {
        width: field.width
        spacing: 8
        Column {
            width: (field.width - 32) / 2
            spacing: 6
            // Outside the compact form each input's own label stands above it.
            Text {
                visible: !field.compact && field.startLabel.length > 0
                width: parent.width
                text: field.startLabel
                elide: Text.ElideRight
                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            DashTimeField {
                objectName: field.startName
                width: parent.width
                label: field.compact && field.groupLabel.length > 0 ? field.groupLabel + ": " + field.startLabel : field.startLabel
                value: field.start
                allowClear: field.clearable
                enabled: field.enabled
                invalid: field.error.length > 0 || range.same
                onChanged: (text) => field.changed(text, field.end)
            }
        }
        DashIcon { name: Kit.lang.arrowForward(); size: 16; color: Theme.textSecondary; anchors.bottom: parent.bottom; anchors.bottomMargin: 12 }
        Column {
            width: (field.width - 32) / 2
            spacing: 6
            Text {
                visible: !field.compact && field.endLabel.length > 0
                width: parent.width
                text: field.endLabel
                elide: Text.ElideRight
                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            DashTimeField {
                objectName: field.endName
                width: parent.width
                label: field.compact && field.groupLabel.length > 0 ? field.groupLabel + ": " + field.endLabel : field.endLabel
                value: field.end
                allowClear: field.clearable
                enabled: field.enabled
                invalid: field.error.length > 0 || range.same
                defaultMinutes: range.endOpensAt
                slotNote: (choice) => range.describeEnd(choice)
                onChanged: (text) => field.changed(field.start, text)
            }
        }
    }
    Row {
        objectName: "timeRangeStatus"
        // Full width, so the line starts on the reading side in either direction.
        width: field.width
        height: Math.max(20, implicitHeight)
        spacing: 4
        // Announced as it changes (the length, the next-day mark, equal ends).
        Accessible.role: Accessible.AlertMessage
        Accessible.name: range.same ? (field.error.length === 0 ? Tr.lang.t("inputs.sameTime") : "")
                                    : range.span.length === 0 ? "" : range.nextDay ? range.span + ", " + Tr.lang.t("inputs.endsNextDay") : range.span
        DashLiveRegion { text: parent.Accessible.name }
        Text {
            visible: range.same && field.error.length === 0
            text: Tr.lang.t("inputs.sameTime")
            font: Theme.small; color: Theme.danger; textFormat: Text.PlainText
        }
        Text {
            visible: !range.same && range.span.length > 0
            text: range.span
            font: Theme.smallStrong; color: Theme.textPrimary; textFormat: Text.PlainText
        }
        DashStatusPill {
            objectName: "timeRangeNextDay"
            visible: !range.same && range.nextDay
            anchors.verticalCenter: parent.verticalCenter
            label: Tr.lang.t("inputs.endsNextDay")
            tone: Theme.Info
            icon: "moon-star"
            compact: true
        }
    }
    Rectangle {
        visible: range.suggestion.length > 0 && field.enabled
        width: field.width
        height: fix.implicitHeight + 16
        radius: 8
        color: Theme.warningSoft
        Row {
            id: fix
            x: 8; y: 8
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("inputs.longOvernight", "", { length: range.span })
                font: Theme.small; color: Theme.warning; textFormat: Text.PlainText
            }
            DashButton {
                objectName: "timeRangeFix"
                variant: Kit.Outline
                size: Kit.Compact
                text: Tr.lang.t("inputs.didYouMean", "", { time: range.suggestionShown })
                onClicked: field.changed(field.start, range.suggestion)
            }
        }
    }
    Text {
        visible: field.error.length > 0
        width: field.width
        wrapMode: Text.Wrap
        text: field.error
        font: Theme.body; color: Theme.danger; textFormat: Text.PlainText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        DashLiveRegion { text: parent.Accessible.name }
    }
}
