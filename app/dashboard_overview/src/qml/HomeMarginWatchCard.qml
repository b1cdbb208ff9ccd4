import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The period's known gross margin with its change against the previous
// period, and the best and the weakest items with the reason each stands out.
DashChartCard {
    id: card
    objectName: "homeMarginWatch"
    required property var home
    property var shell: null
    readonly property var state: home.margin
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 640
    readonly property bool hasData: !state.awaiting && !state.failed && !state.empty
    title: Tr.lang.t("insights.watch.title")

    component WatchList: Column {
        id: list
        property string heading
        property var rows: []
        property color dot: Theme.textMuted
        spacing: 8
        Text {
            width: parent.width
            text: list.heading
            textFormat: Text.PlainText
            font: Theme.meta; color: Theme.textSecondary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            visible: list.rows.length === 0
            text: Tr.lang.t("common.noResults")
            font: Theme.small; color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: list.rows
            delegate: Item {
                id: row
                required property var modelData
                width: list.width
                implicitHeight: lines.implicitHeight
                // Read as one line: the item and its size, its margin, then why it stands out.
                readonly property string margin: row.modelData.margin !== undefined ? Kit.lang.money(row.modelData.margin) : "—"
                Accessible.role: Accessible.StaticText
                Accessible.name: Kit.lang.text("common.captioned", { label: row.modelData.name + (row.modelData.size.length > 0 ? row.modelData.sizeLine || "" : ""), value: row.margin })
                                 + (row.modelData.reason.length > 0 ? Kit.lang.text("common.listSeparator") + row.modelData.reason : "")
                Rectangle { anchors.left: parent.left; y: 7; width: 6; height: 6; radius: 3; color: list.dot }
                Column {
                    id: lines
                    anchors.left: parent.left; anchors.leftMargin: 14
                    anchors.right: parent.right
                    spacing: 2
                    Item {
                        width: parent.width
                        implicitHeight: name.implicitHeight
                        Row {
                            id: name
                            anchors.left: parent.left
                            readonly property real room: parent.width - figure.implicitWidth - 8
                            Text {
                                id: itemName
                                width: Math.min(implicitWidth, name.room)
                                text: row.modelData.name
                                font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                            }
                            Text {
                                visible: row.modelData.size.length > 0
                                width: Math.max(0, Math.min(implicitWidth, name.room - itemName.width))
                                text: row.modelData.sizeLine || ""
                                font: Theme.body; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                            }
                        }
                        Text {
                            id: figure
                            anchors.right: parent.right
                            text: row.margin
                            textFormat: Text.PlainText
                            font: Theme.mono; color: Theme.textPrimary
                        }
                    }
                    Text {
                        visible: row.modelData.reason.length > 0
                        width: parent.width
                        text: row.modelData.reason
                        font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 16
        HomeSkeleton { visible: card.state.awaiting; height: 160 }
        DashErrorState {
            objectName: "homeMarginFailed"
            visible: !card.state.awaiting && card.state.failed
            width: parent.width
            title: Tr.lang.t("insights.watch.loadFailed")
            canRetry: true
            retrying: card.state.loading
            retryLabel: Tr.lang.t("common.retry")
            onRetry: card.home.retryMargin()
        }
        DashEmptyState {
            objectName: "homeMarginEmpty"
            visible: !card.state.awaiting && !card.state.failed && card.state.empty
            width: parent.width
            title: Tr.lang.t("insights.watch.empty")
        }
        Flow {
            visible: card.hasData
            width: parent.width
            spacing: 8
            // The figure read with what it is, and the share of revenue it makes.
            Accessible.role: Accessible.StaticText
            Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("insights.watch.known"), value: Kit.lang.money(card.state.marginKnown || 0) })
                             + (card.state.marginPct !== undefined ? Kit.lang.text("common.listSeparator") + Kit.lang.percent(card.state.marginPct) : "")
            Text {
                objectName: "homeMarginFigure"
                text: Kit.lang.money(card.state.marginKnown || 0)
                textFormat: Text.PlainText
                font: Theme.statFigure(24); color: Theme.textPrimary
            }
            Text {
                visible: card.state.marginPct !== undefined
                text: card.state.marginPct !== undefined ? Kit.lang.percent(card.state.marginPct) : ""
                textFormat: Text.PlainText
                font: Theme.mono; color: Theme.textSecondary
                height: parent.children[0].height; verticalAlignment: Text.AlignBottom
            }
            Row {
                objectName: "homeMarginChange"
                visible: card.state.change !== undefined
                spacing: 2
                height: parent.children[0].height
                readonly property color tint: Theme.colors.toneForeground(card.state.up ? Theme.Success : Theme.Danger)
                Accessible.role: Accessible.StaticText
                Accessible.name: (card.state.change !== undefined ? Kit.lang.percent(card.state.change) : "") + " " + Tr.lang.t("insights.watch.vsPrev")
                DashIcon { name: card.state.up ? "arrow-up-right" : "arrow-down-right"; color: parent.tint; size: 14; anchors.bottom: parent.bottom; anchors.bottomMargin: 3 }
                Text {
                    anchors.bottom: parent.bottom
                    text: card.state.change !== undefined ? Kit.lang.percent(card.state.change) : ""
                    textFormat: Text.PlainText
                    font: Theme.mono; color: parent.tint
                }
            }
        }
        Flow {
            visible: card.hasData && ((card.state.openSignals || 0) > 0 || (card.state.costUnknown || 0) > 0)
            width: parent.width
            spacing: 12
            Text {
                visible: (card.state.openSignals || 0) > 0
                text: Tr.lang.t("insights.watch.openSignals", "", { count: card.state.openSignals || 0 }, card.state.openSignals || 0)
                textFormat: Text.PlainText
                font: Theme.small; color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                visible: (card.state.costUnknown || 0) > 0
                text: Tr.lang.t("insights.watch.costUnknown", "", { count: card.state.costUnknown || 0 }, card.state.costUnknown || 0)
                textFormat: Text.PlainText
                font: Theme.small; color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Grid {
            visible: card.hasData
            width: parent.width
            columns: card.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16
            WatchList {
                objectName: "homeMarginTop"
                width: card.wide ? (parent.width - 24) / 2 : parent.width
                heading: Tr.lang.t("insights.watch.top")
                rows: card.state.top || []
                dot: Theme.success
            }
            WatchList {
                objectName: "homeMarginBottom"
                width: card.wide ? (parent.width - 24) / 2 : parent.width
                heading: Tr.lang.t("insights.watch.bottom")
                rows: card.state.bottom || []
                dot: Theme.warning
            }
        }
        Column {
            visible: card.hasData
            width: parent.width
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            HomeLink {
                objectName: "homeMarginViewAll"
                anchors.left: parent.left
                label: Tr.lang.t("insights.watch.viewAll")
                arrow: true
                onTapped: if (card.shell) card.shell.navigate("/reports/operations/profitability")
                onIntent: if (card.shell && card.shell.prefetch) card.shell.prefetch("/reports/operations/profitability")
            }
        }
    }
}
