import QtQuick
import Palvo.Design
import Palvo.Kit

// Pastes rows copied from a spreadsheet (tab- or comma-separated), maps each
// pasted column to a record column or ignores it, shows each row's check and
// creates the valid rows. Rows and cells are capped, with a message past the
// caps. `columns`: [{key, label}]; `validateRow(map)` → message or "";
// `createRequested(rows)` then `createFinished(ok)` from the owner.
DashDialog {
    id: paste
    property var columns: []
    property var validateRow: null
    property string text
    property bool mapped: false
    property var mapping: []
    property bool busy: false
    readonly property var parsed: KitLogic.parsePasted(text)
    readonly property var rowMaps: mapped ? KitLogic.rowMaps(parsed.rows, mapping) : []
    readonly property var errors: rowMaps.map(r => validateRow ? (validateRow(r) || "") : "")
    readonly property int validCount: errors.filter(e => e.length === 0).length
    signal createRequested(var rows)
    maxWidth: 672

    function createFinished(ok) { busy = false; if (ok) finish(true) }

    // A surface of the kit: the title and the hint in its header (both
    // steps), its close mark, and Cancel then Next or Create at the footer's end.
    contentItem: DashSurface {
        title: Kit.lang.text("grid.pasteTitle")
        subtitle: Kit.lang.text("grid.pasteHint")
        actions: [
            DashButton { objectName: "pasteCancel"; text: Kit.lang.text("common.cancel"); variant: Kit.Outline; onActivated: paste.finish(false) },
            DashButton {
                objectName: "pasteNext"
                visible: !paste.mapped
                text: Kit.lang.text("common.next")
                enabled: paste.parsed.rows.length > 0
                onActivated: { paste.mapping = KitLogic.initialMapping(paste.parsed.columns, paste.columns.map(c => c.key)); paste.mapped = true }
            },
            DashButton {
                objectName: "pasteCreate"
                visible: paste.mapped
                text: Kit.lang.text("grid.createN", { count: paste.validCount })
                enabled: paste.validCount > 0 && !paste.busy
                loading: paste.busy
                onActivated: { paste.busy = true; paste.createRequested(paste.rowMaps.filter((r, i) => paste.errors[i].length === 0)) }
            }
        ]

        Column {
            id: body
            width: parent.width
            spacing: 16
            DashTextInput {
                objectName: "pasteText"
                visible: !paste.mapped
                width: body.width
                maxLines: 12
                minLines: 8
                mono: true
                value: paste.text
                semanticLabel: Kit.lang.text("grid.pasteTitle")
                placeholder: "Latte\t45\nCappuccino\t40"
                onEdited: (t) => paste.text = t
            }
            Text {
                objectName: "pasteRefusal"
                visible: paste.parsed.refusal.length > 0
                width: body.width
                text: KitLogic.text(Kit.language, paste.parsed.refusal, { count: paste.parsed.cap })
                font: Theme.small
                color: Theme.colors.toneForeground(Theme.Warning)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            // One chooser per pasted column, captioned with its number.
            Flow {
                objectName: "pasteColumns"
                visible: paste.mapped
                width: body.width
                spacing: 8
                Repeater {
                    model: paste.mapped ? paste.parsed.columns : 0
                    Column {
                        id: chooser
                        required property int index
                        objectName: "pasteColumn-" + index
                        width: 160
                        spacing: 4
                        Text {
                            id: caption
                            text: Kit.lang.text("grid.column", { n: chooser.index + 1 })
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        DashSelect {
                            width: parent.width
                            semanticLabel: caption.text
                            options: [{ value: "__ignore__", label: Kit.lang.text("grid.ignore") }]
                                     .concat(paste.columns.map(c => ({ value: c.key, label: c.label })))
                            value: chooser.index < paste.mapping.length ? paste.mapping[chooser.index] : "__ignore__"
                            onChanged: (v) => { const m = paste.mapping.slice(); m[chooser.index] = v; paste.mapping = m }
                        }
                    }
                }
            }
            // Every pasted row as it was pasted, with the problem of each row that has one.
            Rectangle {
                objectName: "pastePreview"
                visible: paste.mapped
                width: body.width
                height: Math.min(256, previewRows.implicitHeight + 2)
                radius: 12
                color: Theme.transparent
                border.width: 1
                border.color: Theme.border
                clip: true
                // A list of the rows to a screen reader, each row read with its
                // cells and its problem.
                Accessible.role: Accessible.List
                Accessible.name: Kit.lang.text("grid.pasteRows")
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 1
                    contentHeight: previewRows.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: Flickable.VerticalFlick
                    Column {
                        id: previewRows
                        width: parent.width
                        Repeater {
                            model: paste.mapped ? paste.parsed.rows : []
                            Rectangle {
                                id: previewRow
                                required property var modelData
                                required property int index
                                readonly property string problem: paste.errors[index] || ""
                                objectName: "pasteRow-" + index
                                width: previewRows.width
                                height: rowLine.implicitHeight + 12
                                color: problem.length > 0 ? Theme.alpha(Theme.dangerSoft, 0.4) : Theme.transparent
                                Accessible.role: Accessible.ListItem
                                Accessible.name: String(index + 1) + ": " + modelData.join(Kit.lang.text("common.listSeparator"))
                                                 + (problem.length > 0 ? ". " + problem : "")
                                Accessible.description: problem
                                Row {
                                    id: rowLine
                                    x: 8; y: 6
                                    width: parent.width - 16
                                    spacing: 8
                                    Text {
                                        width: 24
                                        text: String(previewRow.index + 1)
                                        font: Theme.font("mono", 12); color: Theme.textSecondary; textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignRight
                                    }
                                    Column {
                                        width: rowLine.width - 32
                                        spacing: 2
                                        Row {
                                            id: cells
                                            width: parent.width
                                            Repeater {
                                                model: previewRow.modelData
                                                Text {
                                                    required property var modelData
                                                    required property int index
                                                    readonly property bool ignored: index >= paste.mapping.length || paste.mapping[index] === "__ignore__"
                                                    objectName: "pasteCell-" + index
                                                    // Every row shares the pasted columns' widths, so a short row's
                                                    // cells stay under their own column.
                                                    width: cells.width / Math.max(1, paste.mapping.length, previewRow.modelData.length)
                                                    text: modelData
                                                    font.family: Theme.small.family
                                                    font.pixelSize: Theme.small.pixelSize
                                                    font.strikeout: ignored
                                                    color: ignored ? Theme.textMuted : Theme.textPrimary
                                                    elide: Text.ElideRight; maximumLineCount: 1
                                                    textFormat: Text.PlainText
                                                }
                                            }
                                        }
                                        Text {
                                            objectName: "pasteRowProblem-" + previewRow.index
                                            visible: previewRow.problem.length > 0
                                            width: parent.width
                                            text: previewRow.problem
                                            font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "pasteSummary"
                visible: paste.mapped
                width: body.width
                text: Kit.lang.text("grid.pasteSummary", { valid: paste.validCount, total: paste.rowMaps.length })
                // The count of valid rows is the dialog's status, read as one.
                Accessible.role: Accessible.StatusBar
                Accessible.name: text
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }
    }
}
