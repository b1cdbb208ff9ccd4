import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// One result block of an answer: its title and scope badge, the view its hint
// asks for (figures, a table, a heat map, an area, bar or pie chart), a note
// when rows were cut short, and the provenance that unfolds below.
Rectangle {
    id: card
    property var block: ({})
    property bool expanded: false
    readonly property real inset: Window.window && Window.window.width < 640 ? 12 : 16
    readonly property string viz: block.viz || "table"
    implicitHeight: column.implicitHeight + 2 * inset
    radius: 16
    clip: true
    color: Theme.surface; border.color: Theme.border

    Column {
        id: column
        x: card.inset; y: card.inset
        width: card.width - 2 * card.inset
        spacing: 12

        Flow {
            width: parent.width
            spacing: 8
            visible: (card.block.title || "").length > 0 || (card.block.badge || "").length > 0
            Text {
                visible: text.length > 0
                text: card.block.title || ""
                font: Theme.meta; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            Rectangle {
                objectName: "scopeBadge"
                visible: (card.block.badge || "").length > 0
                width: badgeText.implicitWidth + 16; height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Theme.transparent; border.color: Theme.border
                Text { id: badgeText; anchors.centerIn: parent; text: card.block.badge || ""; font: Theme.font("small", 11); color: Theme.textSecondary; textFormat: Text.PlainText }
            }
        }

        DashEmptyState {
            visible: card.viz === "empty"
            width: parent.width
            title: Tr.lang.t("talira.noActivity")
            icon: "bar-chart-3"
        }

        // Figures.
        Flow {
            objectName: "blockKpis"
            visible: card.viz === "kpi"
            width: parent.width
            spacing: 24
            Repeater {
                model: card.viz === "kpi" ? card.block.kpis : []
                delegate: Column {
                    required property var modelData
                    spacing: 4
                    Text { objectName: "blockKpiLabel"; text: modelData.label; font: Theme.font("meta", -1, Font.Medium); color: Theme.textMuted; textFormat: Text.PlainText }
                    Text { text: modelData.value; font: Theme.statFigure(24); color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
        }

        // Table: the rows in the service's order, 25 a page, searchable and sortable.
        Loader {
            objectName: "blockTable"
            active: card.viz === "table"
            visible: active
            width: parent.width
            sourceComponent: Column {
                TaliraTableRows { id: tableRows; block: card.block }
                DashDataTable {
                    objectName: "blockDataTable"
                    width: parent.width
                    source: tableRows.rows
                    rowKeyRole: "rowKey"
                    pageSize: 25
                    searchHint: Tr.lang.t("talira.searchRows")
                    // Set once: a block's columns do not change.
                    Component.onCompleted: columns = tableRows.columns
                }
            }
        }

        // Bars: vertical for "bar", horizontal for "row"; at most two series.
        TaliraBars {
            id: bars
            objectName: "blockBars"
            visible: card.viz === "bar" || card.viz === "row"
            width: parent.width
            horizontal: card.viz === "row"
            block: visible ? card.block : ({})
        }

        TaliraAreaChart {
            id: area
            objectName: "blockArea"
            visible: card.viz === "area"
            width: parent.width
            height: visible ? 240 : 0
            block: visible ? card.block : ({})
        }

        // With more than one series on the chart, which colour is which measure.
        Flow {
            id: legend
            objectName: "blockLegend"
            readonly property var shownSeries: bars.visible ? bars.series : area.visible ? area.series : []
            readonly property var colors: bars.visible ? bars.colors : area.colors
            visible: shownSeries.length > 1
            width: parent.width
            spacing: 16
            Repeater {
                model: legend.visible ? legend.shownSeries.length : 0
                Row {
                    required property int index
                    objectName: "blockLegend-" + index
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10; height: 10; radius: 5
                        color: legend.colors[index] || Theme.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: legend.shownSeries[index].label || ""
                        font: Theme.small
                        color: Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        DashDonutChart {
            objectName: "blockPie"
            visible: card.viz === "pie" || card.viz === "donut"
            width: parent.width
            pie: card.viz === "pie"
            showLegend: true
            // The legend shows a slice's value as the result's own cell text.
            format: (v) => {
                const s = card.block.series && card.block.series[0]
                const i = s ? s.values.findIndex(x => (x || 0) === v) : -1
                return i >= 0 ? s.texts[i] : Kit.lang.figure(v, 2, 0)
            }
            // No colour of our own: slice i takes the kit's series colour i.
            slices: visible ? card.block.labels.map((l, i) => ({ label: l, value: card.block.series[0].values[i] || 0 })) : []
        }

        // Heat map: rows by the first dimension, columns by the second, in text order.
        Flickable {
            id: heatView
            objectName: "blockHeatmap"
            visible: card.viz === "heatmap"
            width: parent.width
            height: visible ? heat.implicitHeight : 0
            contentWidth: Math.max(width, heat.implicitWidth)
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Column {
                id: heat
                // Read as a list of its cells, each named with its keys and value.
                Accessible.role: Accessible.List
                Accessible.name: card.block.title || ""
                readonly property var cols: card.viz === "heatmap" ? card.block.columns : []
                readonly property var rows: card.viz === "heatmap" ? card.block.grid : []
                // The row keys' column is as wide as its longest key laid out, 8 before the cells.
                readonly property real keyWidth: Math.ceil(keyProbe.implicitWidth)
                // The cells share what the row keys and the 2-pixel gaps leave,
                // at least 24 each; narrower than that, the map scrolls.
                readonly property real cell: Math.max(24, (heatView.width - keyWidth - 2 * cols.length) / Math.max(cols.length, 1))
                // The keys as the rows lay them out, unseen and taking no place: its width is the widest.
                Column {
                    id: keyProbe
                    visible: false
                    Repeater {
                        model: heat.rows
                        delegate: Text { required property var modelData; rightPadding: 8; text: modelData.key; font: Theme.font("mono", 10); textFormat: Text.PlainText }
                    }
                }
                spacing: 2
                Row {
                    spacing: 2
                    Item { width: heat.keyWidth; height: 16 }
                    Repeater {
                        model: heat.cols
                        delegate: Text { required property var modelData; width: heat.cell; horizontalAlignment: Text.AlignHCenter; text: modelData; font: Theme.font("mono", 10); color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                }
                Repeater {
                    model: heat.rows
                    delegate: Row {
                        id: heatRow
                        required property var modelData
                        spacing: 2
                        Text { width: heat.keyWidth; height: heat.cell; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignRight; rightPadding: 8; text: heatRow.modelData.key; font: Theme.font("mono", 10); color: Theme.textMuted; textFormat: Text.PlainText }
                        Repeater {
                            model: heatRow.modelData.cells
                            delegate: Rectangle {
                                required property var modelData
                                width: heat.cell; height: heat.cell; radius: 2
                                color: Theme.alpha(Theme.accent, modelData.opacity)
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.tip
                                // The cell's keys and value when the pointer rests on it
                                // (the cell itself says them to a reader).
                                PalvoHoldHint { message: parent.modelData.tip }
                            }
                        }
                    }
                }
            }
        }

        Text {
            visible: (card.block.note || "").length > 0
            objectName: "blockNote"
            text: card.block.note || ""
            font: Theme.font("small", 11); color: Theme.textMuted; textFormat: Text.PlainText
        }

        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        DashPressable {
            objectName: "provenanceToggle"
            width: parent.width
            implicitHeight: 44
            // Named with the answer it explains: an answer may hold several blocks.
            semanticLabel: (card.block.title || "").length > 0
                           ? Tr.lang.t("named.of", "", { label: Tr.lang.t("talira.provenance"), name: card.block.title })
                           : Tr.lang.t("talira.provenance")
            expandable: true
            expanded: card.expanded
            onClicked: card.expanded = !card.expanded
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                DashIcon { name: "chevron-down"; size: 14; color: Theme.textSecondary; rotation: card.expanded ? 180 : 0; anchors.verticalCenter: parent.verticalCenter
                           Behavior on rotation { NumberAnimation { duration: Theme.motion(220) } } }
                Text { text: Tr.lang.t("talira.provenance"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
        }
        Rectangle {
            objectName: "provenance"
            visible: card.expanded
            width: parent.width
            implicitHeight: provenance.implicitHeight + 16
            radius: 8
            color: Theme.alpha(Theme.surfaceSunken, 0.5)
            Column {
                id: provenance
                x: 8; y: 8
                width: parent.width - 16
                spacing: 6
                Text { width: parent.width; text: (card.block.provenance || ["", ""])[0]; font: Theme.font("mono", 11); color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Text { width: parent.width; text: (card.block.provenance || ["", ""])[1]; font: Theme.font("mono", 11); color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
        }
    }
}
