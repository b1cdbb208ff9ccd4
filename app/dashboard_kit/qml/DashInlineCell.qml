import QtQuick
import Palvo.Design
import Palvo.Kit

// One field of one record edited in place. `field` is {key, label, type:
// "text"|"money"|"select"|"boolean", options, editable}; `fieldValue` the
// record's value. A change goes out as `committed({key: value})`: text trimmed,
// money in whole piastres (a text that is no such amount, or a negative one,
// keeps the cell editing with the words why under it),
// the chosen option's value, or the new flag. A text cell may show one text
// and edit another (`editValue`: a name shown from its translation edits the
// record's own name).
Item {
    id: cell
    property var field: ({})
    property var fieldValue
    // What editing starts from when it differs from what is shown; unset, the shown value.
    property var editValue
    property bool emphasized: false
    // The record the cell belongs to, named with its field where many cells
    // share one ("Active, Latte"); unset, the field's label alone.
    property string subject
    readonly property string spokenLabel: {
        const l = field.label || ""
        return subject.length > 0 && l.length > 0 ? Kit.lang.text("grid.fieldOf", { label: l, name: subject }) : l
    }
    property bool editing: false
    property string editedText
    // Why the money typed was not taken ("" when nothing was refused).
    property string refusal
    readonly property bool editable: field.editable !== false
    readonly property string initialText: field.type === "money" && typeof fieldValue === "number" ? KitLogic.moneyEditText(fieldValue)
                                        : fieldValue === undefined || fieldValue === null ? ""
                                        : typeof fieldValue === "number" ? KitLogic.numberText(fieldValue) : String(fieldValue)
    readonly property string startText: field.type === "text" && editValue !== undefined && editValue !== null ? String(editValue) : initialText
    signal committed(var change)
    implicitHeight: field.type === "boolean" || field.type === "select" ? 44
                  : editing ? 44 + (refusal.length > 0 ? refusalLine.implicitHeight + 4 : 0)
                  : Math.max(32, face.implicitHeight + 8)
    implicitWidth: 200

    function change(value) { const c = {}; c[field.key] = value; committed(c) }
    function startEditing() { if (!editable) return; editedText = startText; refusal = ""; editing = true; Qt.callLater(() => { if (input.item) input.item.input.forceActiveFocus() }) }
    function stopEditing() { editing = false; refusal = "" }
    function commit() {
        if (!editing) return
        if (editedText.trim() === startText.trim()) { stopEditing(); return }
        if (field.type === "money") {
            const p = KitLogic.moneyCommit(editedText)
            if (p === undefined) { refusal = KitLogic.moneyWords(editedText, Kit.language); return }
            stopEditing()
            change(p)
        } else {
            stopEditing()
            change(editedText.trim())
        }
    }

    // A select shows its trigger alone until first pressed: its option list and
    // overlay are made then, since a page of cards would otherwise make every
    // card's list at once (about ten times the trigger's cost each).
    property bool selectMade: false
    // Run from the cell, not the trigger: making the select lets the trigger go.
    function openSelect() {
        selectMade = true
        Qt.callLater(() => { if (face.item && cell.selectMade) { face.item.forceActiveFocus(); face.item.openList() } })
    }
    readonly property var chosenOption: field.type === "select" && fieldValue !== undefined && fieldValue !== null
                                        ? (field.options || []).find(o => o.value === String(fieldValue)) : undefined
    // Each cell makes only the face its type shows, in one place: a card of
    // cells would otherwise carry a hidden select trigger in every text cell
    // and a hidden text face in every select (and a loader for each).
    Loader {
        id: face
        anchors.left: parent.left; anchors.right: parent.right
        readonly property bool typed: cell.field.type === "text" || cell.field.type === "money"
        visible: !(typed && cell.editing)
        sourceComponent: cell.field.type === "boolean" ? switchFace
                       : cell.field.type === "select" ? (cell.selectMade ? selectFace : triggerFace)
                       : typed ? (cell.editable ? displayFace : valueFace) : null
    }
    Component {
        id: switchFace
        DashSwitch {
            value: cell.fieldValue === true
            label: cell.spokenLabel
            changeable: cell.editable
            onChanged: (v) => cell.change(v)
        }
    }
    Component {
        id: triggerFace
        DashSelectTrigger {
            objectName: "selectTrigger"
            height: 44
            enabled: cell.editable
            label: cell.chosenOption ? cell.chosenOption.label : Kit.lang.text("common.select")
            placeholderLook: !cell.chosenOption
            semanticPrefix: cell.spokenLabel
            onActivated: cell.openSelect()
        }
    }
    Component {
        id: selectFace
        DashSelect {
            options: (cell.field.options || [])
            value: cell.fieldValue === undefined || cell.fieldValue === null ? undefined : String(cell.fieldValue)
            semanticLabel: cell.spokenLabel
            enabled: cell.editable
            onChanged: (v) => cell.change(v)
        }
    }
    // What a text or money cell shows, a sum as the money it is ("EGP 95.00", not 95).
    readonly property string shownText: field.type === "money" ? (typeof fieldValue === "number" ? Kit.lang.money(Math.round(fieldValue)) : "—")
                                      : (initialText.length > 0 ? initialText : "—")
    Component {
        id: displayFace
        DashPressable {
            id: display
            objectName: "cellDisplay"
            implicitHeight: Math.max(32, label.implicitHeight + 8)
            semanticLabel: cell.spokenLabel + ": " + label.text
            onActivated: cell.startEditing()
            background: Rectangle { radius: 4; color: display.hovered ? Theme.surfaceSunken : Theme.transparent }
            contentItem: Text {
                id: label
                verticalAlignment: Text.AlignVCenter
                leftPadding: 4
                text: cell.shownText
                font: cell.field.type === "money" ? Theme.mono : (cell.emphasized ? Theme.bodyStrong : Theme.body)
                color: Theme.textPrimary
                // A title on up to four lines, any other value on up to two.
                maximumLineCount: cell.emphasized ? 4 : 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    // A value that cannot be changed here is no button: it reads as the text
    // it is, named with its field, and the keyboard passes it by.
    Component {
        id: valueFace
        Item {
            objectName: "cellValue"
            implicitHeight: Math.max(32, value.implicitHeight + 8)
            Text {
                id: value
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                text: cell.shownText
                font: cell.field.type === "money" ? Theme.mono : (cell.emphasized ? Theme.bodyStrong : Theme.body)
                color: Theme.textPrimary
                maximumLineCount: cell.emphasized ? 4 : 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: cell.spokenLabel + ": " + text
            }
        }
    }
    Loader {
        id: input
        anchors.left: parent.left; anchors.right: parent.right
        active: cell.editing
        sourceComponent: DashTextInput {
            objectName: "cellInput"
            value: cell.editedText
            // A bare amount is typed: the currency is said with the name.
            semanticLabel: cell.field.type === "money" && cell.spokenLabel.length > 0 ? cell.spokenLabel + " (" + Kit.lang.currencyLabel() + ")" : cell.spokenLabel
            inputMethodHints: cell.field.type === "money" ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            onEdited: (t) => { cell.editedText = t; cell.refusal = "" }
            onSubmitted: cell.commit()
            onFocusShown: (f) => { if (!f) cell.commit() }
            Keys.onEscapePressed: cell.stopEditing()
        }
    }
    DashFieldError {
        id: refusalLine
        objectName: "cellRefusal"
        y: 48
        anchors.left: parent.left; anchors.right: parent.right
        error: cell.editing ? cell.refusal : ""
        leads: false
    }
}
