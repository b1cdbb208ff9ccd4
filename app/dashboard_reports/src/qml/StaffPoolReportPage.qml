import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The staff pool report of the branch in scope: today's allowance of free
// staff drinks (the period's last day) and the drinks recorded over the
// period with their summed comp, extras and cost.
DashPageScaffold {
    id: page
    objectName: "staffPoolReportPage"
    property var shell: null
    readonly property var model: pool
    readonly property int perRow: windowWidth >= 1280 ? 4 : windowWidth >= 640 ? 2 : 1
    title: Tr.lang.t("staffPool.reportTitle")
    subtitleItem: Component {
        Item {
            implicitHeight: dayLine.implicitHeight
            Row {
                id: dayLine
                anchors.left: parent.left
                spacing: 6
                DashIcon { name: "calendar-range"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: pool.todayText; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
        }
    }

    StaffPoolReportModel { id: pool; objectName: "staffPoolReportModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: pool; title: Tr.lang.t("staffPool.reportTitle"); blankWhileWaiting: false }

    function toneOf(name) {
        return name === "success" ? Theme.Success : name === "danger" ? Theme.Danger : name === "warning" ? Theme.Warning : Theme.Neutral
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        DashEmptyState {
            objectName: "staffPoolPickBranch"
            visible: !pool.hasBranch
            width: body.width
            icon: "cup-soda"
            title: Tr.lang.t("staffPool.pickBranch")
            message: Tr.lang.t("staffPool.pickBranchBody")
        }
        Column {
            visible: pool.hasBranch && pool.todayAwaiting
            spacing: 16
            DashSkeleton { width: 112; height: 16; radius: 8 }
            DashSkeleton { width: 256; height: 16; radius: 8 }
        }
        DashErrorState {
            visible: pool.hasBranch && !pool.todayAwaiting && pool.todayFailed
            width: body.width
            canRetry: true
            retrying: pool.todayRetrying
            onRetry: pool.retryToday()
        }
        DashEmptyState {
            objectName: "staffPoolOff"
            visible: pool.hasBranch && !pool.todayAwaiting && !pool.todayFailed && pool.poolOff
            width: body.width
            icon: "cup-soda"
            title: Tr.lang.t("staffPool.reportOff")
            message: Tr.lang.t("staffPool.reportOffBody")
        }

        Column {
            id: day
            objectName: "staffPoolDay"
            visible: pool.hasBranch && !pool.todayAwaiting && !pool.todayFailed && !pool.poolOff
            width: body.width
            spacing: 16
            Text {
                width: parent.width
                text: pool.poolOnText
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
            Grid {
                objectName: "staffPoolStats"
                anchors.left: parent.left
                columns: page.perRow
                spacing: 16
                Repeater {
                    model: pool.stats
                    delegate: Item {
                        required property var modelData
                        width: (day.width - 16 * (page.perRow - 1)) / page.perRow
                        height: stat.implicitHeight
                        DashStatCard {
                            id: stat
                            objectName: "staffPoolStat-" + parent.modelData.id
                            width: parent.width
                            label: parent.modelData.label
                            text: parent.modelData.text
                            icon: parent.modelData.icon || ""
                            tone: page.toneOf(parent.modelData.tone)
                            hint: parent.modelData.hint || ""
                            reserveFooter: page.perRow > 1 && pool.stats.some(s => (s.hint || "").length > 0)
                        }
                        // A danger figure is outlined.
                        Rectangle {
                            anchors.fill: parent
                            visible: parent.modelData.tone === "danger"
                            color: Theme.transparent
                            radius: 16
                            border.width: 2
                            border.color: Theme.alpha(Theme.danger, 0.4)
                        }
                    }
                }
            }
            Rectangle {
                width: day.width
                implicitHeight: card.implicitHeight + 40
                radius: 16
                color: Theme.surface; border.color: Theme.border
                Column {
                    id: card
                    x: 20; y: 20
                    width: parent.width - 40
                    spacing: 16
                    Column {
                        width: parent.width
                        spacing: 2
                        Text {
                            width: parent.width
                            text: Tr.lang.t("staffPool.drinksTitle")
                            font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            width: parent.width
                            text: pool.periodText
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    // The summary band.
                    DashSkeleton { visible: pool.summaryAwaiting; width: 56; height: 8; radius: 4 }
                    Column {
                        objectName: "staffPoolSummary"
                        visible: !pool.summaryAwaiting && pool.summary.length > 0
                        width: parent.width
                        spacing: 8
                        Accessible.role: Accessible.Grouping
                        Accessible.name: Tr.lang.t("staffPool.summaryLabel")
                        Rectangle { width: parent.width; height: 1; color: Theme.divider }
                        Flow {
                            width: parent.width
                            spacing: 32
                            Repeater {
                                model: pool.summary
                                delegate: Column {
                                    required property var modelData
                                    spacing: 2
                                    Text { text: parent.modelData.label; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    Text {
                                        text: Kit.lang.dashFigure(parent.modelData.value)
                                        font: Theme.monoStrong
                                        color: parent.modelData.tone === "danger" ? Theme.colors.toneForeground(Theme.Danger)
                                             : parent.modelData.tone === "warning" ? Theme.colors.toneForeground(Theme.Warning) : Theme.textPrimary
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: Theme.divider }
                        Text {
                            visible: pool.unpricedLine.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: pool.unpricedLine
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    Row {
                        visible: pool.summaryFailed
                        spacing: 12
                        Accessible.role: Accessible.AlertMessage
                        Text { text: Tr.lang.t("staffPool.summaryFailed"); font: Theme.body; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        DashButton { text: Tr.lang.t("common.retry"); variant: Kit.Link; size: Kit.Compact; onClicked: pool.retrySummary() }
                    }
                    StaffDrinksTable { width: parent.width; model: pool }
                }
            }
        }
    }
}
