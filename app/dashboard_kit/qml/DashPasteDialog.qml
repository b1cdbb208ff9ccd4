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

    contentItem: Column {
        padding: 24
        spacing: 16
        Text { text: Kit.lang.text("grid.pasteTitle"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: paste.width - 48; text: Kit.lang.text("grid.pasteHint"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; visible: !paste.mapped }
        DashTextInput {
            objectName: "pasteText"
            visible: !paste.mapped
            width: paste.width - 48
            maxLines: 0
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
            width: paste.width - 48
            text: KitLogic.text(Kit.language, paste.parsed.refusal, { count: paste.parsed.cap })
            font: Theme.small
            color: Theme.toneForeground(Theme.Warning)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Row {
            visible: paste.mapped
            spacing: 8
            Repeater {
                model: paste.mapped ? paste.parsed.columns : 0
                DashSelect {
                    required property int index
                    width: Math.max(120, (paste.width - 48 - 8 * (paste.parsed.columns - 1)) / Math.max(1, paste.parsed.columns))
                    options: paste.columns.map(c => ({ value: c.key, label: c.label })).concat([{ value: "__ignore__", label: Kit.lang.text("grid.ignore") }])
                    value: paste.mapping[index]
                    onChanged: (v) => { const m = paste.mapping.slice(); m[index] = v; paste.mapping = m }
                }
            }
        }
        Text {
            objectName: "pasteSummary"
            visible: paste.mapped
            text: Kit.lang.text("grid.pasteSummary", { valid: paste.validCount, total: paste.rowMaps.length })
            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
        }
        Row {
            spacing: 8
            DashButton { text: Kit.lang.text("common.cancel"); variant: Kit.Outline; onActivated: paste.finish(false) }
            DashButton {
                objectName: "pasteNext"
                visible: !paste.mapped
                text: Kit.lang.text("common.next")
                enabled: paste.parsed.rows.length > 0
                onActivated: { paste.mapping = KitLogic.initialMapping(paste.parsed.columns, paste.columns.map(c => c.key)); paste.mapped = true }
            }
            DashButton {
                objectName: "pasteCreate"
                visible: paste.mapped
                text: Kit.lang.text("grid.createN", { count: paste.validCount })
                enabled: paste.validCount > 0 && !paste.busy
                loading: paste.busy
                onActivated: { paste.busy = true; paste.createRequested(paste.rowMaps.filter((r, i) => paste.errors[i].length === 0)) }
            }
        }
    }
}
