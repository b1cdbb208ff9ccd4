import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The decisions taken on margin signals, in the service's order, with who
// took them, and the item's units per day and margin before and after each.
DashDataTable {
    id: table
    objectName: "finDecisions"
    DecisionsModel { id: decisions; objectName: "decisionsModel" }
    source: decisions.rows
    rowKeyRole: "id"
    pageSize: 10
    hideColumnsMenu: true
    framed: true
    loading: !decisions.hasList && decisions.status !== ViewModel.Error
    error: decisions.status === ViewModel.Error ? decisions.errorText : ""
    retrying: decisions.loading
    canRetry: true
    onRetry: decisions.retry()
    emptyIcon: "clipboard-list"
    emptyTitle: Tr.lang.t("insights.decisions.empty")
    emptyMessage: Tr.lang.t("insights.decisions.emptyHint")
    cellViews: ({ item: itemCell, signal: signalCell, action: actionCell, when: whenCell, qty: qtyCell, margin: marginCell, status: statusCell })
    columns: [
        { id: "item", label: Tr.lang.t("insights.columns.item"), flex: 2, minWidth: 200, phoneRole: "title" },
        { id: "signal", label: Tr.lang.t("insights.columns.signal"), flex: 1, minWidth: 130 },
        { id: "action", label: Tr.lang.t("insights.columns.action"), flex: 1, minWidth: 100 },
        { id: "when", label: Tr.lang.t("insights.columns.when"), flex: 1, minWidth: 170 },
        { id: "qty", label: Tr.lang.t("insights.decisions.qtyPerDay"), numeric: true, flex: 1, minWidth: 140 },
        { id: "margin", label: Tr.lang.t("insights.columns.marginPct"), numeric: true, flex: 1, minWidth: 140 },
        { id: "status", label: "", semanticLabel: Tr.lang.t("insights.decisions.status"), width: 48, minWidth: 48 }
    ]

    // Each cell fills its slot; its content sits in the middle of the row.
    Component {
        id: itemCell
        Item {
            id: itemView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 8
                // A name cut short shows whole in a hover or hold hint.
                PalvoClippedText {
                    objectName: "finDecisionItem"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (size.visible ? size.width + 8 : 0))
                    text: itemView.record.item || ""
                    font: Theme.bodyMedium
                    color: Theme.textPrimary
                }
                DashBadge {
                    id: size
                    anchors.verticalCenter: parent.verticalCenter
                    visible: (itemView.record.size || "").length > 0
                    label: itemView.record.size || ""
                    outlined: true
                }
            }
        }
    }
    // What was done reads quieter than the signal it answered.
    Component {
        id: actionCell
        Item {
            id: actionView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: actionView.record.action || ""
                font: Theme.body; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: signalCell
        Item {
            id: signalView
            readonly property var record: parent && parent.record ? parent.record : ({})
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                label: signalView.record.signal || ""
                tone: signalView.record.signalTone || 0
                compact: true
            }
        }
    }
    Component {
        id: whenCell
        Item {
            id: whenView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 2
                // Both at the cell's start in either direction (a column places them at the left).
                Text {
                    objectName: "finDecisionWhen"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: Kit.lang.dashFigure(whenView.record.when || "")
                    font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    visible: (whenView.record.by || "").length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: whenView.record.by || ""
                    font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                }
            }
        }
    }
    Component {
        id: qtyCell
        Item {
            id: qtyView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Text {
                visible: !!qtyView.record.measuring
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qtyView.record.qty || ""
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            FinBeforeAfter {
                objectName: "finQtyBeforeAfter"
                visible: !qtyView.record.measuring
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                before: qtyView.record.qtyBefore || "—"
                after: qtyView.record.qtyAfter || "—"
                change: qtyView.record.qtyChange || 0
            }
        }
    }
    Component {
        id: marginCell
        Item {
            id: marginView
            readonly property var record: parent && parent.record ? parent.record : ({})
            FinBeforeAfter {
                visible: !marginView.record.measuring
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                before: marginView.record.marginBefore || "—"
                after: marginView.record.marginAfter || "—"
                change: marginView.record.marginChange || 0
            }
        }
    }
    Component {
        id: statusCell
        Item {
            id: statusView
            readonly property var record: parent && parent.record ? parent.record : ({})
            DashIcon {
                visible: !!statusView.record.complete
                anchors.centerIn: parent
                name: "check"
                size: 14
                color: Theme.colors.toneForeground(Theme.Success)
                Accessible.ignored: false
                Accessible.name: statusView.record.done || ""
            }
        }
    }
}
