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
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("sell.orders.close"); onClicked: panel.close() }
        }
    }
}
