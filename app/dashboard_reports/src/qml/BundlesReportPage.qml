import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The bundles report: how the combos (or the deals) sold over the period,
// with totals, a workbook export, and for a combo the mix picked in each slot.
DashPageScaffold {
    id: page
    objectName: "bundlesReportPage"
    property var shell: null
    readonly property var model: bundles
    property alias kind: bundles.kind
    title: Tr.lang.t("reports.bundles.title")
    subtitle: Tr.lang.t("reports.bundles.subtitle")
    actions: Component {
        DashExportButton {
            id: exportButton
            objectName: "bundlesExport"
            compact: true
            enabled: bundles.count > 0
            loading: bundles.exporting
            onExcel: bundles.exportReport()
        }
    }
    // Combos or deals, under the header at the start side.
    toolbar: Component {
        Item {
            implicitHeight: kindSwitch.implicitHeight
            DashSegmentedControl {
                id: kindSwitch
                objectName: "bundlesKind"
                anchors.left: parent.left
                value: bundles.kind
                options: [{ value: "combo", label: Tr.lang.t("reports.bundles.combos") },
                          { value: "deal", label: Tr.lang.t("reports.bundles.deals") }]
                onChanged: (value) => bundles.kind = value
                onIntent: (value) => bundles.warm(value)
            }
        }
    }

    BundlesReportModel { id: bundles; objectName: "bundlesReportModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: bundles; title: Tr.lang.t("reports.bundles.title"); blankWhileWaiting: false }

    function openMix(id) {
        bundles.openMix(id)
        mixDialog.open()
    }

    Column {
        id: body
        width: parent.width
        spacing: 24

        DashLedgerStrip {
            objectName: "bundlesStrip"
            width: body.width
            items: bundles.strip.map(s => ({ id: s.id, label: s.label, text: s.text, tone: Theme.Neutral, loading: s.loading,
                                             failed: s.failed === true }))
        }

        // Keyed by the kind: the table's columns are set once.
        Repeater {
            model: [bundles.kind]
            delegate: DashDataTable {
                id: table
                required property string modelData
                objectName: "bundlesTable"
                width: body.width
                source: bundles.rows
                rowKeyRole: "key"
                pageSize: 10
                framed: true
                loading: bundles.awaitingFirst
                error: bundles.failure
                canRetry: true
                retrying: bundles.reloading
                onRetry: bundles.retry()
                searchHint: Tr.lang.t("reports.bundles.search")
                emptyIcon: "layers"
                emptyTitle: Tr.lang.t(modelData === "combo" ? "reports.bundles.emptyCombos" : "reports.bundles.emptyDeals")
                emptyMessage: Tr.lang.t("reports.bundles.emptyHint")
                rowLabel: (record) => record.name
                // The name in the medium weight, the revenue as the row's leading figure.
                cellViews: ({ name: nameCell, revenue: revenueCell })
                rowsPressable: modelData === "combo"
                onRowTapped: (row, record) => page.openMix(record.id)
                onRowIntent: (row, record) => bundles.warmMix(record.id)
                Component.onCompleted: {
                    const count = Tr.lang.t(modelData === "combo" ? "reports.bundles.col.sold" : "reports.bundles.col.applied")
                    columns = [
                        { id: "name", label: Tr.lang.t(modelData === "combo" ? "reports.bundles.col.combo" : "reports.bundles.col.deal"),
                          flex: 2, minWidth: 160, hideable: false, phoneRole: "title" },
                        { id: "sold", label: count, numeric: true, flex: 1, minWidth: 80 },
                        { id: "orders", label: Tr.lang.t("reports.bundles.col.orders"), numeric: true, flex: 1, minWidth: 80 },
                        { id: "revenue", label: Tr.lang.t("reports.bundles.col.revenue"), numeric: true, flex: 1, minWidth: 144 },
                        { id: "list", label: Tr.lang.t("reports.bundles.col.listValue"), numeric: true, flex: 1, minWidth: 144 },
                        { id: "saving", label: Tr.lang.t("reports.bundles.col.saving"), numeric: true, flex: 1, minWidth: 144 },
                        { id: "cost", label: Tr.lang.t("reports.bundles.col.cost"), numeric: true, flex: 1, minWidth: 152 },
                        { id: "margin", label: Tr.lang.t("reports.bundles.col.margin"), numeric: true, flex: 1, minWidth: 80 }
                    ]
                }
            }
        }
    }

    Component { id: nameCell; ReportNameCell { objectName: "bundleName"; role: "name" } }
    Component { id: revenueCell; ReportFigureCell { objectName: "bundleRevenue"; role: "revenue" } }

    // The mix of one combo: each slot's picks by count, with their share and extra charge.
    DashDialog {
        id: mixDialog
        objectName: "bundlesMixDialog"
        maxWidth: 576
        onClosed: bundles.closeMix()
        contentItem: Flickable {
            implicitHeight: Math.min(mixBody.implicitHeight + 48, (Window.window ? Window.window.height : 800) * 0.88)
            contentHeight: mixBody.implicitHeight + 48
            clip: true
            Column {
                id: mixBody
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                x: 24; y: 24
                width: mixDialog.width - 48
                spacing: 16
                Column {
                    width: parent.width
                    spacing: 4
                    Text {
                        width: parent.width - 32
                        text: bundles.mixTitle
                        font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        text: Tr.lang.t("reports.bundles.mixHint")
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Column {
                    visible: bundles.mixAwaiting
                    spacing: 8
                    Repeater { model: 4; DashSkeleton { width: mixBody.width; height: 32; radius: 8 } }
                }
                DashErrorState {
                    visible: !bundles.mixAwaiting && bundles.mixFailure.length > 0
                    width: parent.width
                    message: bundles.mixFailure
                    canRetry: true
                    retrying: bundles.mixRetrying
                    onRetry: bundles.retryMix()
                }
                Text {
                    objectName: "bundlesMixEmpty"
                    visible: !bundles.mixAwaiting && bundles.mixFailure.length === 0 && bundles.mixSlots.length === 0
                    text: Tr.lang.t("reports.bundles.mixEmpty")
                    font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                }
                Repeater {
                    model: bundles.mixAwaiting ? [] : bundles.mixSlots
                    delegate: Column {
                        id: slot
                        required property var modelData
                        objectName: "mix-" + modelData.key
                        width: mixBody.width
                        spacing: 8
                        Accessible.role: Accessible.Grouping
                        Accessible.name: modelData.name
                        readonly property real unit: width / 11
                        Text {
                            width: parent.width
                            text: slot.modelData.name
                            font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Row {
                            Repeater {
                                model: [["reports.bundles.mixItem", 5], ["reports.bundles.mixCount", 2],
                                        ["reports.bundles.mixShare", 2], ["reports.bundles.mixExtra", 2]]
                                delegate: Text {
                                    required property var modelData
                                    required property int index
                                    width: slot.unit * modelData[1]
                                    text: Tr.lang.t(modelData[0]).toUpperCase()
                                    font: Theme.tableHeader; color: Theme.textSecondary; textFormat: Text.PlainText
                                    horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                                    // Columns of figures keep a gap between them.
                                    leftPadding: index === 0 ? 0 : 12
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        Repeater {
                            model: slot.modelData.rows
                            delegate: Column {
                                id: pick
                                required property var modelData
                                width: slot.width
                                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                                Row {
                                    height: 36
                                    // The item's name, then its size in the secondary colour.
                                    Row {
                                        width: slot.unit * 5
                                        anchors.verticalCenter: parent.verticalCenter
                                        TextMetrics { id: pickNameWidth; font: Theme.body; text: pick.modelData.item }
                                        Text {
                                            objectName: "mixPickName"
                                            width: Math.min(Math.ceil(pickNameWidth.advanceWidth) + 1, parent.width - (pickSize.visible ? pickSize.implicitWidth + pickDot.implicitWidth : 0))
                                            text: pick.modelData.item
                                            font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                        }
                                        // The dot on its own, so that it stands between the name and a
                                        // size in Latin letters in Arabic too.
                                        Text {
                                            id: pickDot
                                            visible: pickSize.visible
                                            text: " · "
                                            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                                        }
                                        Text {
                                            id: pickSize
                                            objectName: "mixPickSize"
                                            visible: pick.modelData.size.length > 0
                                            text: pick.modelData.size
                                            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                                        }
                                    }
                                    Repeater {
                                        model: [pick.modelData.count, pick.modelData.share, pick.modelData.extra]
                                        delegate: Text {
                                            required property string modelData
                                            width: slot.unit * 2
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: Kit.lang.dashFigure(modelData)
                                            font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                                            horizontalAlignment: Text.AlignRight
                                            // A gap before each figure; a wide one is set smaller, never run into the next.
                                            leftPadding: 12
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 8
                                            minimumPointSize: 6
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
