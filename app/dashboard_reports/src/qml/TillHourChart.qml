import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Tills opened and closed in each hour of the day as paired bars against a
// whole-number axis; the selected hour shows its counts. Selection is the
// kit's one rule for charts: a mouse selects by hovering, a finger toggles by
// tapping and moves it by holding or sliding, a press elsewhere clears it.
// Laid out left to right in every language and read out as one image.
Item {
    id: chart
    property var hours: []
    property int axisTop: 1
    property int axisStep: 1
    property string summary
    property int selected: -1
    readonly property bool hoverSelection: pick.hover
    readonly property real plotLeft: 32
    readonly property real plotHeight: 252 - 28
    readonly property real slot: Math.max((width - 32) / 24, 1)
    readonly property real gap: Math.min(0.1 * slot, 4)
    readonly property real barWidth: Math.max((0.8 * slot - gap) / 2, 1.5)
    readonly property int labelEvery: {
        let every = 3
        while (every < 12 && every * slot < zeroLabel.implicitWidth + 8) every *= 2
        return every
    }
    // The hour whose bars are under x: a touch counts up to 4 px beside the
    // pair, at any height; elsewhere none (-1).
    function hourAt(x) {
        const h = Math.floor((x - plotLeft) / slot)
        if (h < 0 || h >= hours.length) return -1
        const start = plotLeft + h * slot + (slot - 2 * barWidth - gap) / 2
        return x >= start - 4 && x <= start + 2 * barWidth + gap + 4 ? h : -1
    }
    implicitHeight: 252 + 12 + legend.implicitHeight
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.Graphic
    Accessible.name: summary

    DashChartPicker {
        id: pick
        width: chart.width; height: 252
        elementAt: (x, y) => chart.hourAt(x)
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    // The axes' labels: the table-header face at the regular weight, without its letter spacing.
    readonly property font axisFont: Theme.withLetterSpacing(Theme.font("tableHeader", -1, Font.Normal), 0)
    Text { id: zeroLabel; visible: false; text: chart.hours.length > 0 ? chart.hours[0].label : ""; font: chart.axisFont; textFormat: Text.PlainText }

    // Grid lines and value labels, one every step.
    Repeater {
        model: Math.floor(chart.axisTop / Math.max(chart.axisStep, 1)) + 1
        delegate: Item {
            required property int index
            readonly property real yAt: chart.plotHeight - chart.plotHeight * index * chart.axisStep / Math.max(chart.axisTop, 1)
            Canvas {
                x: chart.plotLeft; y: parent.yAt
                width: chart.width - chart.plotLeft; height: 1
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.clearRect(0, 0, width, height)
                    ctx.fillStyle = Theme.divider
                    for (let x = 0; x < width; x += 6) ctx.fillRect(x, 0, Math.min(3, width - x), 1)
                }
            }
            Text {
                width: chart.plotLeft - 8
                y: parent.yAt - implicitHeight / 2
                horizontalAlignment: Text.AlignRight
                text: Kit.lang.number(index * chart.axisStep)
                font: chart.axisFont; color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }
    }

    Repeater {
        model: chart.hours
        delegate: Item {
            id: group
            required property var modelData
            required property int index
            x: chart.plotLeft + index * chart.slot
            width: chart.slot; height: chart.plotHeight
            Rectangle {
                anchors.fill: parent
                visible: chart.selected === group.index
                color: Theme.surfaceSunken; opacity: 0.6
            }
            Rectangle {
                objectName: "hour-opened-" + group.index
                x: (group.width - 2 * chart.barWidth - chart.gap) / 2
                width: chart.barWidth
                height: chart.plotHeight * group.modelData.opened / Math.max(chart.axisTop, 1)
                y: chart.plotHeight - height
                radius: Math.min(chart.barWidth / 2, 4)
                color: Theme.accent
                Behavior on height { NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Linear } }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: Math.min(parent.height, 4); color: Theme.accent }
            }
            Rectangle {
                x: (group.width - 2 * chart.barWidth - chart.gap) / 2 + chart.barWidth + chart.gap
                width: chart.barWidth
                height: chart.plotHeight * group.modelData.closed / Math.max(chart.axisTop, 1)
                y: chart.plotHeight - height
                radius: Math.min(chart.barWidth / 2, 4)
                color: Theme.textSecondary
                Behavior on height { NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Linear } }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: Math.min(parent.height, 4); color: Theme.textSecondary }
            }
            Text {
                visible: group.index % chart.labelEvery === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: chart.plotHeight + 8
                text: group.modelData.label
                font: chart.axisFont; color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }
    }

    // The selected hour's counts.
    Rectangle {
        objectName: "tillHourTip"
        visible: hour !== null
        readonly property var hour: chart.selected >= 0 && chart.selected < chart.hours.length ? chart.hours[chart.selected] : null
        // The top of the group's taller bar; the tip stands 16 above it, and
        // inside the chart's 252 when the bar reaches the top.
        readonly property real barTop: hour ? chart.plotHeight - chart.plotHeight * Math.max(hour.opened, hour.closed) / Math.max(chart.axisTop, 1) : 0
        width: Math.min(tipText.implicitWidth + 24, 220)
        height: tipText.implicitHeight + 16
        x: Math.max(0, Math.min(chart.width - width, chart.plotLeft + (chart.selected + 0.5) * chart.slot - width / 2))
        y: Math.max(0, Math.min(252 - height, barTop - 16 - height))
        radius: 8
        color: Theme.surface; border.color: Theme.divider
        // The hour, then a line per series: its dot in the series colour, its
        // label and its count.
        Column {
            id: tipText
            x: 12; y: 8
            // At the start side of the language, unlike the chart's own left-to-right axes.
            LayoutMirroring.enabled: Tr.lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            readonly property var lines: parent.hour ? [
                { objectName: "tillTipOpened", color: Theme.accent, label: Tr.lang.t("reports.tills.opened"), count: parent.hour.openedText },
                { objectName: "tillTipClosed", color: Theme.textSecondary, label: Tr.lang.t("reports.tills.closed"), count: parent.hour.closedText }] : []
            Text {
                objectName: "tillTipHour"
                width: tipText.width
                horizontalAlignment: Text.AlignLeft
                text: tipText.parent.hour ? tipText.parent.hour.label : ""
                font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            Repeater {
                model: tipText.lines
                delegate: Row {
                    required property var modelData
                    objectName: modelData.objectName
                    // The dot's blank as the row's spacing, so it stands on the
                    // label's side in either direction.
                    spacing: 4
                    Text { text: "●"; font: Theme.small; color: parent.modelData.color; textFormat: Text.PlainText; anchors.baseline: count.baseline }
                    Text { text: parent.modelData.label + "  "; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.baseline: count.baseline }
                    Text { id: count; text: parent.modelData.count; font: Theme.font("monoMedium", 12); color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
        }
    }

    // The two entries on one centred line, openings first (the kit's legend
    // wraps to its own width, which nothing here gives it).
    Row {
        id: legend
        objectName: "tillHourLegend"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 252 + 12
        spacing: 16
        Repeater {
            model: [{ label: Tr.lang.t("reports.tills.opened"), color: Theme.accent },
                    { label: Tr.lang.t("reports.tills.closed"), color: Theme.textSecondary }]
            delegate: Row {
                required property var modelData
                spacing: 6
                height: 22
                Rectangle { width: 10; height: 10; radius: 5; color: parent.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                Text { text: parent.modelData.label; font: Theme.small; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
            }
        }
    }
}
