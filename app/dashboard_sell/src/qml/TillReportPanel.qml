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
    // What a reader is told of a card's lines: one text for the card, each
    // figure after its label (a reader that says what a dialog holds as it
    // opens passes over a line as short as "Orders: 14" said alone).
    function lineRead(line) { return Kit.lang.text("common.captioned", { label: line.label, value: line.value }) }
    function linesRead(lines) { return (lines || []).map(line => panel.lineRead(line)).join(Kit.lang.text("common.listSeparator")) }
    panelWidth: 448
    onTillIdChanged: report.tillId = tillId

    TillReportModel { id: report }

    // The width of the report's column (the cards outside the body are made in it).
    readonly property real bodyWidth: bodyLoader.width - 48
    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Flickable {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            contentHeight: body.implicitHeight + 48
            clip: true
            Column {
                id: body
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                // Clear of the close mark, at the reading start (a Column does not mirror its items' places).
                Text {
                    id: dialogTitle; objectName: "till-report-title"
                    x: Tr.rightToLeft ? 32 : 0; width: parent.width - 32
                    wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft
                    text: Tr.lang.t("tills.report.title"); font: Theme.paneTitle; color: Theme.textPrimary
                }
                // The dialog is named by this heading for a screen reader.
                Binding { target: panel; property: "title"; value: dialogTitle.text }
                Text {
                    objectName: "till-report-teller"
                    width: parent.width
                    wrapMode: Text.Wrap
                    // A Latin name under an Arabic title stands at the same edge.
                    horizontalAlignment: Text.AlignLeft
                    text: report.header.teller || Tr.lang.t("common.loading")
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    // With its caption: a name alone is a line of a word or two, which a
                    // screen reader passes over as the report opens.
                    Accessible.name: report.header.teller ? Kit.lang.text("common.captioned", { label: Tr.lang.t("tills.teller"), value: text }) : text
                }
                DashErrorState {
                    objectName: "till-report-error"
                    visible: report.loadState === "error"
                    width: parent.width
                    title: Tr.lang.t("tills.report.loadError")
                    message: report.loadError
                    canRetry: true
                    retryLabel: Tr.lang.t("common.retry")
                    onRetry: report.retry()
                }
                Column {
                    objectName: "till-report-loading"
                    visible: report.loadState === "loading"
                    width: parent.width
                    spacing: 12
                    Repeater { model: 4; delegate: DashSkeleton { width: body.width; height: 80 } }
                }
                Repeater { model: report.sections.slice(0, 1); delegate: sectionCard }
                // The sales of the till, once its summary is there.
                DashCard {
                    objectName: "till-summary"
                    visible: report.summary.length > 0
                    width: parent.width
                    Column {
                        width: body.width - 32
                        Text { text: Tr.lang.t("tills.salesSummary"); font: Theme.bodyStrong; color: Theme.textPrimary; bottomPadding: 6; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Item {
                            width: parent.width
                            height: summaryLines.implicitHeight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: panel.linesRead(report.summary)
                            Column {
                                id: summaryLines
                                width: parent.width
                                Repeater {
                                    model: report.summary
                                    delegate: DashSummaryLine {
                                        required property var modelData
                                        width: body.width - 32
                                        label: modelData.label
                                        value: modelData.value
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
                Repeater { model: report.sections.slice(1, 2); delegate: sectionCard }
                // The checks made at the close: a table when there is room, else one block per method.
                DashCard {
                    id: checks
                    objectName: "reconciliation-table"
                    visible: report.reconciliation.length > 0
                    readonly property bool stacked: width - 32 < 400
                    width: parent.width
                    Column {
                        width: body.width - 32
                        spacing: 0
                        Text { text: Tr.lang.t("tills.reconciliation.title"); font: Theme.bodyStrong; color: Theme.textPrimary; bottomPadding: 6; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Row {
                            visible: !checks.stacked
                            width: parent.width
                            height: 28
                            Text { width: parent.width - 330; text: Tr.lang.t("tills.reconciliation.method"); font: Theme.small; color: Theme.textMuted; horizontalAlignment: Text.AlignLeft }
                            Text { width: 110; text: Tr.lang.t("tills.reconciliation.system"); font: Theme.small; color: Theme.textMuted; horizontalAlignment: Text.AlignRight }
                            Text { width: 110; text: Tr.lang.t("tills.reconciliation.declared"); font: Theme.small; color: Theme.textMuted; horizontalAlignment: Text.AlignRight }
                            Text { width: 110; text: Tr.lang.t("common.status"); font: Theme.small; color: Theme.textMuted; horizontalAlignment: Text.AlignRight }
                        }
                        Repeater {
                            model: report.reconciliation
                            delegate: Column {
                                id: check
                                required property var modelData
                                required property int index
                                objectName: "reconciliation-line-" + modelData.method
                                width: body.width - 32
                                spacing: 2
                                readonly property int pillTone: modelData.tone === "success" ? Theme.Success : modelData.tone === "danger" ? Theme.Danger : Theme.Neutral
                                // One method's check read as one line: the method and its notes, each
                                // figure with its column's name, and the status.
                                Accessible.role: Accessible.StaticText
                                Accessible.name: [modelData.label, modelData.note, modelData.changed,
                                                  Kit.lang.text("common.captioned", { label: Tr.lang.t("tills.reconciliation.system"), value: modelData.system }),
                                                  Kit.lang.text("common.captioned", { label: Tr.lang.t("tills.reconciliation.declared"), value: modelData.declared }),
                                                  modelData.status].filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
                                Rectangle { visible: !checks.stacked || check.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Item { width: 1; height: 4 }
                                Row {
                                    width: parent.width
                                    Column {
                                        width: checks.stacked ? parent.width - 120 : parent.width - 330
                                        Text { width: parent.width; text: check.modelData.label; font: Theme.body; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                        Text { visible: check.modelData.note.length > 0; width: parent.width; wrapMode: Text.Wrap; text: check.modelData.note; font: Theme.small; color: Theme.textMuted; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                        Text { visible: check.modelData.changed.length > 0; width: parent.width; wrapMode: Text.Wrap; text: check.modelData.changed; font: Theme.small; color: Theme.warning; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                    }
                                    Text { visible: !checks.stacked; width: 110; text: Kit.lang.dashFigure(check.modelData.system); font: Theme.font("mono", 14); color: Theme.textPrimary; horizontalAlignment: Text.AlignRight; textFormat: Text.PlainText }
                                    Text { visible: !checks.stacked; width: 110; text: Kit.lang.dashFigure(check.modelData.declared); font: Theme.font("mono", 14); color: Theme.textPrimary; horizontalAlignment: Text.AlignRight; textFormat: Text.PlainText }
                                    Item {
                                        width: checks.stacked ? 120 : 110
                                        height: pill.height
                                        DashStatusPill { id: pill; anchors.right: parent.right; compact: true; label: check.modelData.status; tone: check.pillTone }
                                    }
                                }
                                DashSummaryLine { visible: checks.stacked; width: parent.width; height: 24; label: Tr.lang.t("tills.reconciliation.system"); value: check.modelData.system; Accessible.ignored: true }
                                DashSummaryLine { visible: checks.stacked; width: parent.width; height: 24; label: Tr.lang.t("tills.reconciliation.declared"); value: check.modelData.declared; Accessible.ignored: true }
                                Item { width: 1; height: 4 }
                            }
                        }
                    }
                }
                Repeater { model: report.sections.slice(2, 3); delegate: sectionCard }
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
                        textFormat: Text.PlainText
                        font: Theme.small; color: Theme.textMuted
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    DashSectionHeader {
                        visible: report.spotViews.state === "ready"
                        width: parent.width
                        title: Tr.lang.t("tills.spotViews.title"); icon: "eye"
                        count: (report.spotViews.rows || []).length
                    }
                    Text {
                        objectName: "spot-views-empty"
                        visible: report.spotViews.state === "ready" && (report.spotViews.rows || []).length === 0
                        width: parent.width; wrapMode: Text.Wrap
                        text: Tr.lang.t("tills.spotViews.empty")
                        font: Theme.small; color: Theme.textMuted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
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
                    Component { id: printedBadge; DashBadge { objectName: "spot-view-printed"; label: Tr.lang.t("tills.spotViews.printed") } }
                }
                Column {
                    objectName: "till-deductions"
                    visible: report.deductions.state !== "ready" || (report.deductions.rows || []).length > 0
                    width: parent.width
                    spacing: 6
                    DashSkeleton { visible: report.deductions.state === "loading"; width: parent.width; height: 48 }
                    Text {
                        objectName: "deductions-error"
                        visible: report.deductions.state === "error" || report.deductions.state === "noAccess"
                        width: parent.width; wrapMode: Text.Wrap
                        text: report.deductions.state === "noAccess" ? Tr.lang.t("tills.deductions.noAccess")
                                                                     : Tr.lang.t("tills.deductions.loadError")
                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    DashSectionHeader {
                        visible: report.deductions.state === "ready"
                        width: parent.width
                        title: Tr.lang.t("tills.deductions.title"); icon: "package-minus"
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
                Column {
                    objectName: "till-movements"
                    visible: report.movements.length > 0
                    width: parent.width
                    spacing: 6
                    DashSectionHeader { width: parent.width; title: Tr.lang.t("tills.cashMovements"); count: report.movements.length }
                    Repeater {
                        model: report.movements
                        delegate: DashListRow {
                            required property var modelData
                            width: body.width
                            glyph: modelData.glyph
                            title: modelData.title
                            subtitle: modelData.subtitle
                            value: modelData.value
                            figure: true
                        }
                    }
                }
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.close"); onClicked: panel.close() }
            }
        }
    }
    // One card of the report: its title, its figure lines and, for the cash,
    // the edited float and the discrepancy; the info card carries the badges.
    Component {
        id: sectionCard
        DashCard {
                    id: card
                    required property var modelData
                    objectName: modelData.key
                    width: panel.bodyWidth
                    Column {
                        width: panel.bodyWidth - 32
                        spacing: 2
                        Text {
                            visible: card.modelData.title.length > 0
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.bodyStrong; color: Theme.textPrimary
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            bottomPadding: 6
                        }
                        // Read as one under its title: every line with its figure, the edited float, the
                        // discrepancy and the till's marks.
                        Column {
                            width: parent.width
                            spacing: 2
                            Accessible.role: Accessible.StaticText
                            Accessible.name: {
                                const m = card.modelData
                                const edited = m.edited !== undefined && m.edited.diff !== undefined
                                    ? [Kit.lang.text("common.captioned", { label: Tr.lang.t("tills.openingEdited"), value: m.edited.diff }), m.edited.reason || ""] : []
                                const discrepancy = m.discrepancy !== undefined && m.discrepancy.label !== undefined ? [panel.lineRead(m.discrepancy)] : []
                                const badges = m.key === "till-report-info" ? report.badges.map(b => b.label) : []
                                return [panel.linesRead(m.lines)].concat(edited, discrepancy, badges)
                                       .filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
                            }
                            Repeater {
                                model: card.modelData.lines
                                delegate: Item {
                                    required property var modelData
                                    readonly property color tint: modelData.tone === "danger" ? Theme.danger : modelData.tone === "success" ? Theme.success
                                                                  : modelData.tone === "muted" ? Theme.textMuted : Theme.textPrimary
                                    width: panel.bodyWidth - 32
                                    height: modelData.small ? 24 : 32
                                    Text {
                                        anchors.left: parent.left; anchors.leftMargin: modelData.small ? 12 : 0
                                        anchors.right: figureText.left; anchors.rightMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                        text: modelData.label
                                        font.pixelSize: modelData.small ? Theme.small.pixelSize : Theme.body.pixelSize
                                        font.weight: modelData.strong ? Font.DemiBold : Font.Normal
                                        color: modelData.tone === "" ? Theme.textSecondary : parent.tint
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        id: figureText
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Kit.lang.dashFigure(modelData.value)
                                        font: modelData.strong ? Theme.font("monoStrong", 14) : Theme.font("mono", modelData.small ? 12 : 14)
                                        color: parent.tint
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                            // The opening float was changed from what was expected.
                            Rectangle {
                                objectName: "opening-edited"
                                visible: card.modelData.edited !== undefined && card.modelData.edited.diff !== undefined
                                width: parent.width
                                height: visible ? editedText.implicitHeight + 16 : 0
                                radius: 8
                                color: Theme.warningSoft
                                Column {
                                    id: editedText
                                    x: 10; y: 8
                                    width: parent.width - 20
                                    spacing: 2
                                    Row {
                                        spacing: 6
                                        DashIcon { name: "alert-triangle"; color: Theme.warning; anchors.verticalCenter: parent.verticalCenter }
                                        Text { text: Tr.lang.t("tills.openingEdited"); font: Theme.small; color: Theme.warning; anchors.verticalCenter: parent.verticalCenter }
                                        Text { text: card.modelData.edited ? Kit.lang.dashFigure(card.modelData.edited.diff || "") : ""; font: Theme.font("mono", 12); color: Theme.warning; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                                    }
                                    Text {
                                        visible: card.modelData.edited !== undefined && (card.modelData.edited.reason || "").length > 0
                                        width: parent.width; wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        text: card.modelData.edited ? (card.modelData.edited.reason || "") : ""
                                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                    }
                                }
                            }
                            Rectangle { visible: card.modelData.discrepancy !== undefined && card.modelData.discrepancy.label !== undefined; width: parent.width; height: 1; color: Theme.divider }
                            Item {
                                objectName: "report-discrepancy"
                                visible: card.modelData.discrepancy !== undefined && card.modelData.discrepancy.label !== undefined
                                readonly property color tint: visible && card.modelData.discrepancy.tone === "success" ? Theme.success : Theme.danger
                                width: parent.width
                                height: visible ? 36 : 0
                                Text {
                                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                                    text: parent.visible ? card.modelData.discrepancy.label : ""
                                    textFormat: Text.PlainText
                                    font: Theme.bodyStrong; color: parent.tint
                                }
                                Text {
                                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    text: parent.visible ? Kit.lang.dashFigure(card.modelData.discrepancy.value) : ""
                                    textFormat: Text.PlainText
                                    font: Theme.font("monoStrong", 14); color: parent.tint
                                }
                            }
                            // The info card carries the till's verification and flag.
                            Flow {
                                objectName: "till-report-badges"
                                visible: card.modelData.key === "till-report-info" && report.badges.length > 0
                                width: parent.width
                                spacing: 6
                                Repeater {
                                    model: card.modelData.key === "till-report-info" ? report.badges : []
                                    delegate: Row {
                                        required property var modelData
                                        height: 44
                                        spacing: 6
                                        DashStatusPill {
                                            objectName: modelData.key
                                            anchors.verticalCenter: parent.verticalCenter
                                            label: modelData.label; tone: modelData.tone; icon: modelData.icon; compact: true
                                        }
                                        TillFlagLink {
                                            visible: modelData.link.length > 0
                                            anchors.verticalCenter: parent.verticalCenter
                                            onActivated: panel.openTill(modelData.link)
                                            onIntent: report.warm(modelData.link)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
}
