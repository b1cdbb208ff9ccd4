import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The variance report of a finalized count: shrinkage, overage and the net
// value, and every row of the count with its difference, value and reason.
// Every figure is the service's.
DashDialog {
    id: dialog
    objectName: "inventoryVarianceDialog"
    property alias stocktakeId: report.stocktakeId
    maxWidth: 896
    readonly property real inner: Math.max(0, width - 48)
    readonly property bool failed: report.status === ViewModel.Error && !report.loaded

    VarianceModel { id: report }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Column {
            width: dialog.inner
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("inventory.variance.title"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text {
                objectName: "variance-unknown-cost"
                visible: report.loaded
                width: parent.width
                text: Tr.lang.t("inventory.variance.unknownCost", "", { count: report.unknownCosts })
                font: Theme.body
                color: Theme.textMuted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Grid {
            objectName: "variance-kpis"
            visible: !dialog.failed
            width: dialog.inner
            columns: dialog.inner >= 600 ? 3 : 1
            spacing: 16
            readonly property real cell: (width - spacing * (columns - 1)) / columns
            DashStatCard { width: parent.cell; compact: true; loading: !report.loaded; label: Tr.lang.t("inventory.variance.shrinkage"); text: Kit.lang.money(report.shrinkage); tone: Theme.Danger }
            DashStatCard { width: parent.cell; compact: true; loading: !report.loaded; label: Tr.lang.t("inventory.variance.overage"); text: Kit.lang.money(report.overage); tone: Theme.Success }
            DashStatCard { objectName: "variance-net"; width: parent.cell; compact: true; loading: !report.loaded; label: Tr.lang.t("inventory.variance.net"); text: Kit.lang.money(report.net); tone: report.net < 0 ? Theme.Danger : Theme.Success }
        }
        DashErrorState {
            objectName: "variance-error"
            visible: dialog.failed
            framed: true
            width: dialog.inner
            message: Tr.lang.t("inventory.variance.reportFailed")
            canRetry: true
            onRetry: report.retry()
        }
        DashDataTable {
            objectName: "varianceRows"
            visible: !dialog.failed
            width: dialog.inner
            source: report.rows
            rowKeyRole: "id"
            pageSize: 8
            framed: true
            hideColumnsMenu: true
            loading: !report.loaded
            cellViews: ({ name: nameCell, variance: differenceCell })
            columns: [
                { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 1, minWidth: 160, phoneRole: "title" },
                { id: "book", label: Tr.lang.t("inventory.stocktakes.book"), numeric: true, width: 136 },
                { id: "counted", label: Tr.lang.t("inventory.stocktakes.count"), numeric: true, width: 104 },
                { id: "variance", label: Tr.lang.t("inventory.stocktakes.variance"), numeric: true, width: 104 },
                { id: "value", label: Tr.lang.t("inventory.variance.value"), numeric: true, width: 128 },
                { id: "reason", label: Tr.lang.t("inventory.stocktakes.reason"), width: 144 }
            ]
        }
        Row {
            layoutDirection: Qt.RightToLeft
            width: dialog.inner
            DashButton { objectName: "varianceClose"; variant: Kit.Secondary; text: Tr.lang.t("inventory.variance.close"); onClicked: dialog.close() }
        }
    }

    // The ingredient, its category under it, and the service's flag for a large difference.
    Component {
        id: nameCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                Row {
                    width: parent.width
                    spacing: 6
                    Text { id: nameText; width: Math.min(implicitWidth, parent.width - (flag.visible ? flag.width + 6 : 0)); text: record.name || ""; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                    DashStatusPill { id: flag; visible: !!record.flagged; compact: true; tone: Theme.Warning; label: Tr.lang.t("inventory.variance.flagged") }
                }
                Text { width: parent.width; visible: (record.category || "").length > 0; text: record.category || ""; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
            }
        }
    }
    // The difference with its sign, red below zero and green above.
    Component {
        id: differenceCell
        Text {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: Kit.lang.dashFigure(record.variance || "")
            font: Theme.mono
            color: record.varianceTone === "danger" ? Theme.toneForeground(Theme.Danger)
                 : record.varianceTone === "success" ? Theme.toneForeground(Theme.Success) : Theme.textPrimary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
