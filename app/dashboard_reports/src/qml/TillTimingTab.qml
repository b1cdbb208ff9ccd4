import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// When the period's tills open and close: four figures and the hour chart.
Column {
    id: tab
    objectName: "tillTimingTab"
    property var model: null
    spacing: 16

    DashLedgerStrip { objectName: "tillTimingFigures"; width: tab.width; items: tab.model.timingItems }

    DashChartCard {
        width: tab.width
        title: Tr.lang.t("reports.tills.byHour")
        TillHourChart {
            objectName: "tillHourChart"
            width: parent.width
            hours: tab.model.hours
            axisTop: tab.model.axisTop
            axisStep: tab.model.axisStep
            summary: tab.model.hourSummary
        }
    }
}
