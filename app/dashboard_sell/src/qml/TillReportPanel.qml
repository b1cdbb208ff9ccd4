import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// A till's report: who and when, payments by method, the cash it should
// hold, its movements and the checks made at its close.
DashSidePanel {
    id: panel
    objectName: "tillReportPanel"
    property string tillId: ""
    // Another till's report was asked for (the flag's link).
    signal openTill(string id)
    panelWidth: 520
    onTillIdChanged: report.tillId = tillId

    TillReportModel { id: report }

    contentItem: Flickable {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentHeight: body.implicitHeight + 48
        clip: true
        Column {
            id: body
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text { text: Tr.lang.t("sell.report.title"); font: Theme.paneTitle; color: Theme.textPrimary }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: [report.header.teller, report.header.status, report.header.opened, report.header.closed].filter(s => s && s.length > 0).join("  ·  ")
                font: Theme.small; color: Theme.textMuted
            }
            DashSummaryLine { visible: (report.header.range || "").length > 0; width: parent.width; label: Tr.lang.t("sell.report.range"); value: report.header.range || "" }
            Flow {
                objectName: "till-report-badges"
                visible: report.badges.length > 0
                width: parent.width
                spacing: 6
                Repeater {
                    model: report.badges
                    delegate: Row {
                        required property var modelData
                        height: 44
                        spacing: 6
                        DashStatusPill {
                            objectName: modelData.key
                            anchors.verticalCenter: parent.verticalCenter
                            label: modelData.label; tone: modelData.tone; icon: modelData.icon; compact: true
                        }
                        Text {
                            id: flagLink
                            objectName: "flag-link"
                            visible: modelData.link.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            height: 44
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("sell.tills.flaggedLink")
                            font.pixelSize: Theme.small.pixelSize; font.weight: Font.Medium; font.underline: true
                            color: linkArea.containsMouse || linkArea.activeFocus ? Theme.textPrimary : Theme.textSecondary
                            Accessible.role: Accessible.Link
                            Accessible.name: text
                            MouseArea {
                                id: linkArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onContainsMouseChanged: if (containsMouse) report.warm(modelData.link)
                                onClicked: panel.openTill(modelData.link)
                            }
                        }
                    }
                }
            }
            Column {
                objectName: "till-summary"
                visible: report.summary.length > 0
                width: parent.width
                spacing: 4
                DashSectionHeader { width: parent.width; title: Tr.lang.t("sell.report.salesSummary") }
                Repeater {
                    model: report.summary
                    delegate: DashSummaryLine {
                        required property var modelData
                        width: body.width
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
            Repeater {
                model: report.sections
                delegate: Column {
                    required property var modelData
                    width: body.width
                    spacing: 4
                    DashSectionHeader { width: parent.width; title: modelData.title }
                    Repeater {
                        model: modelData.lines
                        delegate: DashSummaryLine {
                            required property var modelData
                            width: body.width
                            label: modelData.label
                            value: modelData.value
                            strong: modelData.strong
                        }
                    }
                }
            }
            Column {
                objectName: "till-spot-views"
                visible: report.spotViews.shown === true
                width: parent.width
                spacing: 6
                DashSkeleton { visible: report.spotViews.state === "loading"; width: parent.width; height: 48 }
                Text {
                    objectName: "spot-views-error"
                    visible: report.spotViews.state === "error"
                    width: parent.width; wrapMode: Text.Wrap
                    text: report.spotViews.error || ""
                    font: Theme.small; color: Theme.textMuted
                    Accessible.role: Accessible.AlertMessage
                }
                DashSectionHeader {
                    visible: report.spotViews.state === "ready"
                    width: parent.width
                    title: Tr.lang.t("sell.spotViews.title"); icon: "eye"
                    count: (report.spotViews.rows || []).length
                }
                Text {
                    objectName: "spot-views-empty"
                    visible: report.spotViews.state === "ready" && (report.spotViews.rows || []).length === 0
                    width: parent.width; wrapMode: Text.Wrap
                    text: Tr.lang.t("sell.spotViews.empty")
                    font: Theme.small; color: Theme.textMuted
                }
                Repeater {
                    model: report.spotViews.state === "ready" ? report.spotViews.rows : []
                    delegate: DashListRow {
                        required property var modelData
                        width: body.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        trailing: modelData.printed ? printedBadge : null
                    }
                }
                Component { id: printedBadge; DashBadge { objectName: "spot-view-printed"; label: Tr.lang.t("sell.spotViews.printed") } }
            }
            Column {
                objectName: "till-deductions"
                visible: report.deductions.state !== "ready" || (report.deductions.rows || []).length > 0
                width: parent.width
                spacing: 6
                DashSkeleton { visible: report.deductions.state === "loading"; width: parent.width; height: 48 }
                Text {
                    objectName: "deductions-error"
                    visible: report.deductions.state === "error"
                    width: parent.width; wrapMode: Text.Wrap
                    text: Tr.lang.t("sell.deductions.loadError")
                    font: Theme.small; color: Theme.textMuted
                    Accessible.role: Accessible.AlertMessage
                }
                DashSectionHeader {
                    visible: report.deductions.state === "ready"
                    width: parent.width
                    title: Tr.lang.t("sell.deductions.title"); icon: "package-minus"
                    count: (report.deductions.rows || []).length
                }
                Repeater {
                    model: report.deductions.state === "ready" ? report.deductions.rows : []
                    delegate: DashListRow {
                        required property var modelData
                        width: body.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        value: modelData.value
                        figure: true
                    }
                }
            }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("sell.orders.close"); onClicked: panel.close() }
        }
    }
}
