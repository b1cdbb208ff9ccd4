import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The shown week: back and forth a week, back to this week, a jump to any
// date, the published or draft pill with the publish button, and a line
// saying who sees the week.
Rectangle {
    id: bar
    objectName: "schedule-week-bar"
    required property var vm
    signal publishRequested()

    implicitHeight: body.implicitHeight
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    Accessible.name: Tr.lang.t("kelmo.week")

    Column {
        id: body
        width: parent.width

        Item {
            width: parent.width
            height: Math.max(controls.implicitHeight, state.implicitHeight) + 24

            Flow {
                id: controls
                objectName: "schedule-week-group"
                // From the reading start (the anchor mirrors in Arabic; an x would not).
                anchors.left: parent.left
                anchors.leftMargin: 16
                y: 12
                width: parent.width - state.width - 48
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: Tr.lang.t("kelmo.week")

                DashIconButton {
                    objectName: "schedule-prev-week"
                    icon.name: Tr.rightToLeft ? "chevron-right" : "chevron-left"
                    label: Tr.lang.t("kelmo.prevWeek")
                    variant: Kit.Outline
                    onClicked: bar.vm.stepWeek(-1)
                    onIntent: bar.vm.warmWeek(-1)
                }
                Column {
                    width: Math.max(168, range.implicitWidth)
                    anchors.verticalCenter: undefined
                    Text { id: range; objectName: "schedule-range"; text: bar.vm.weekRange; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignHCenter; width: parent.width }
                    Text { objectName: "schedule-relative"; text: bar.vm.relativeLabel; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignHCenter; width: parent.width }
                }
                DashIconButton {
                    objectName: "schedule-next-week"
                    icon.name: Tr.rightToLeft ? "chevron-left" : "chevron-right"
                    label: Tr.lang.t("kelmo.nextWeek")
                    variant: Kit.Outline
                    onClicked: bar.vm.stepWeek(1)
                    onIntent: bar.vm.warmWeek(1)
                }
                DashButton {
                    objectName: "schedule-this-week"
                    visible: !bar.vm.thisWeek
                    variant: Kit.Ghost
                    size: Kit.Compact
                    text: Tr.lang.t("kelmoOps.backToThisWeek")
                    onClicked: bar.vm.backToThisWeek()
                    onIntent: bar.vm.warmWeek(0, true)
                }
                DashDateField {
                    objectName: "schedule-go-to-date"
                    width: 176
                    placeholder: Tr.lang.t("kelmoOps.goToDate")
                    semanticLabel: Tr.lang.t("kelmoOps.goToDate")
                    today: bar.vm.today
                    onChanged: (day) => bar.vm.showWeekOf(day)
                }
            }

            Row {
                id: state
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 8
                DashStatusPill {
                    objectName: "schedule-state-pill"
                    anchors.verticalCenter: parent.verticalCenter
                    tone: bar.vm.published ? Theme.Success : Theme.Warning
                    icon: bar.vm.published ? "calendar-check" : "calendar-clock"
                    label: bar.vm.published ? Tr.lang.t("kelmo.isPublished") : Tr.lang.t("kelmo.draft")
                }
                DashButton {
                    objectName: "schedule-publish"
                    visible: !bar.vm.published && bar.vm.canPublish
                    anchors.verticalCenter: parent.verticalCenter
                    size: Kit.Compact
                    icon.name: "send"
                    text: Tr.lang.t("kelmoOps.publishWeek")
                    loading: bar.vm.busyKey === "publish"
                    enabled: bar.vm.loaded && bar.vm.busyKey !== "publish"
                    onClicked: bar.publishRequested()
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        Text {
            objectName: "schedule-status-line"
            x: 16
            width: parent.width - 32
            topPadding: 10; bottomPadding: 10
            wrapMode: Text.Wrap
            text: bar.vm.statusLine
            font: Theme.small
            color: Theme.textSecondary
            textFormat: Text.PlainText
            // Announced when it changes (publishing, another week), as the kit's live notices are.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            DashLiveRegion { text: parent.Accessible.name }
        }
    }
}
