import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The kit's text box, one line or several, in the field frame. Controlled:
// the owner keeps the text in `value` and receives every edit through
// `edited(text)`; the clear button reports "" and the box empties once the
// owner passes "" back. The caret and selection survive an owner's
// reformatting while they still fit the new text.
DashFieldShell {
    id: box
    property string value
    property string placeholder
    property string semanticLabel: placeholder
    property string leadingIcon
    property Component leadingItem: null
    property Component trailingItem: null
    property bool obscure: false
    property int maxLines: 1          // 0: unbounded (multi-line)
    property int minLines: 1
    property int maxLength: 32767
    property bool mono: false
    // A value the user set rather than one shown by default reads bolder.
    property bool strong: false
    property bool clearable: false
    property bool selectAllOnFocus: false
    // Enter reports enterKey(modifiers) instead of submitting (a grid moves
    // down or, with Shift, up a column).
    property bool enterMoves: false
    // Several lines where Enter sends (a chat's composer): Enter, either key,
    // submits and types nothing; Shift+Enter adds a line.
    property bool enterSubmits: false
    property bool autofocus: false
    // Tab and Shift+Tab go to the box's owner (a list in a panel) as
    // `tabbed(forward)` instead of moving to the next field.
    property bool passesTab: false
    // The characters the box takes (a pattern of one character, such as
    // /[0-9]/), or null for any: an edit that brings any other character is
    // refused as a whole, so a typo or a paste with a letter in it never
    // turns into a different number.
    property var allowedCharacters: null
    property int inputMethodHints: Qt.ImhNone
    property int horizontalAlignment: Text.AlignLeft
    property int textDirection: Kit.NoDirection
    // A field of its own direction (a phone, an address, an Arabic name) starts at
    // that direction's side whatever the page's; the page mirrors the alignment
    // it is given, so the side is asked for through it.
    readonly property int effectiveAlignment: textDirection === Kit.NoDirection ? horizontalAlignment
        : (textDirection === Kit.RightToLeft) !== Kit.rightToLeft ? Text.AlignRight : Text.AlignLeft
    readonly property alias input: field
    readonly property bool multiLine: !obscure && maxLines !== 1
    readonly property bool clearShown: clearable && enabled && value.length > 0
    signal edited(string text)
    signal submitted(string text)
    signal enterKey(int modifiers)
    signal focusShown(bool focused)
    signal tabbed(bool forward)

    multiline: multiLine
    focused: field.activeFocus
    implicitHeight: multiLine ? Math.max(44, field.implicitHeight + 2 * verticalPadding) : 44
    // Read as the text field it holds, which takes the focus and the text:
    // on the box, whose `value` Qt Quick would announce as a changed value,
    // a screen reader would be sent changes it cannot read. An obscured
    // entry's text is the secret itself, drawn transparent under its dots: a
    // stand-in with the field's name is read instead, the text never.
    Loader {
        anchors.fill: parent
        active: box.obscure
        sourceComponent: Item {
            Accessible.role: Accessible.EditableText
            Accessible.name: box.semanticLabel
        }
    }

    leading: leadingIcon.length > 0 ? leadingGlyph : leadingItem
    trailing: clearShown || trailingItem !== null ? trailingRow : null

    Component {
        id: leadingGlyph
        DashIcon { name: box.leadingIcon; size: 16 }
    }
    Component {
        id: trailingRow
        Row {
            spacing: 4
            DashPressable {
                objectName: "clearButton"
                visible: box.clearShown
                width: 24; height: 24
                semanticLabel: Kit.lang.text("common.clear")
                focusPolicy: Qt.NoFocus
                onActivated: box.edited("")
                contentItem: Item { DashIcon { anchors.centerIn: parent; name: "x"; size: 14 } }
            }
            Loader { sourceComponent: box.trailingItem; active: box.trailingItem !== null; visible: active }
        }
    }

    TextEdit {
        id: field
        objectName: "textField"
        Accessible.role: Accessible.EditableText
        Accessible.name: box.semanticLabel
        Accessible.ignored: box.obscure
        width: parent.width
        text: box.value
        readOnly: !box.enabled
        font: box.mono ? Theme.font("mono", 14, box.strong ? 600 : -1) : box.strong ? Theme.bodyStrong : Theme.body
        color: Theme.textPrimary
        selectionColor: Theme.alpha(Theme.primary, 0.25)
        selectedTextColor: Theme.textPrimary
        wrapMode: box.multiLine ? TextEdit.Wrap : TextEdit.NoWrap
        textFormat: TextEdit.PlainText
        horizontalAlignment: box.effectiveAlignment
        topPadding: box.multiLine ? 4 : 8
        bottomPadding: topPadding
        clip: !box.multiLine
        height: box.multiLine ? Math.max(implicitHeight, box.minLines * Theme.lineHeight("body") + 8) : implicitHeight
        activeFocusOnPress: box.enabled
        // Kept while focused: Qt refuses to drop it from the active focus item.
        activeFocusOnTab: box.enabled || activeFocus
        inputMethodHints: box.inputMethodHints | (box.obscure ? Qt.ImhHiddenText | Qt.ImhNoPredictiveText : 0)
        cursorDelegate: Rectangle { width: 1.5; color: Theme.textPrimary; visible: field.cursorVisible }
        focus: box.autofocus
        // Obscured entry draws dots over a transparent text.
        opacity: box.obscure ? 0 : 1
        property bool syncing: false

        onTextChanged: {
            if (syncing) return
            let t = text
            if (!box.multiLine && t.indexOf("\n") >= 0) t = t.replace(/\n/g, "")
            // The limit counts characters; a text of no more UTF-16 units has no more of those.
            if (t.length > box.maxLength) t = KitLogic.cutText(t, box.maxLength)
            if (!box.takes(t)) { box.refuseEdit(); return }
            if (t !== text) { syncing = true; const c = Math.min(cursorPosition, t.length); text = t; cursorPosition = c; syncing = false }
            if (t !== box.value) box.edited(t)
        }
        onActiveFocusChanged: {
            if (activeFocus && box.selectAllOnFocus) selectAll()
            box.focusShown(activeFocus)
        }
        Keys.onReturnPressed: (event) => {
            // A held Enter moves one row, not one per repeat.
            if (box.enterMoves) { if (!event.isAutoRepeat) box.enterKey(event.modifiers); return }
            if (box.enterSubmits && box.multiLine) {
                if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                box.submitted(text)
                return
            }
            if (box.multiLine && !(event.modifiers & Qt.ControlModifier)) { event.accepted = false; return }
            box.submitted(text)
        }
        // One line holds no tab: Tab and Shift+Tab go to the next and the
        // previous field, as everywhere else on the page.
        Keys.onTabPressed: (event) => {
            if (box.passesTab) { box.tabbed(true); return }
            if (box.multiLine) { event.accepted = false; return }
            const next = field.nextItemInFocusChain(true)
            if (next && next !== field) next.forceActiveFocus(Qt.TabFocusReason)
        }
        Keys.onBacktabPressed: (event) => {
            if (box.passesTab) { box.tabbed(false); return }
            if (box.multiLine) { event.accepted = false; return }
            const previous = field.nextItemInFocusChain(false)
            if (previous && previous !== field) previous.forceActiveFocus(Qt.BacktabFocusReason)
        }
        Keys.onEnterPressed: (event) => {
            if (box.enterMoves) { if (!event.isAutoRepeat) box.enterKey(event.modifiers); return }
            if (box.enterSubmits && box.multiLine && (event.modifiers & Qt.ShiftModifier)) { event.accepted = false; return }
            box.submitted(text)
        }

        Text {
            anchors.fill: parent
            anchors.topMargin: parent.topPadding
            visible: box.value.length === 0
            text: box.placeholder
            font: parent.font
            color: Theme.textMuted
            elide: Text.ElideRight
            textFormat: Text.PlainText
            horizontalAlignment: box.effectiveAlignment
        }
        HoverHandler { cursorShape: box.enabled ? Qt.IBeamCursor : Qt.ForbiddenCursor }
    }
    Text {
        visible: box.obscure
        y: field.topPadding
        text: "•".repeat(field.length)
        textFormat: Text.PlainText
        font: field.font
        color: Theme.textPrimary
    }

    function takes(t) {
        if (!allowedCharacters) return true
        for (const ch of t) if (!allowedCharacters.test(ch)) return false
        return true
    }

    // The owner refused the last edit and kept its value: the text goes back
    // to it with the caret where the refused characters began, so the next
    // keystroke lands where the person expects.
    function refuseEdit() {
        if (field.text === value) return
        const c = field.cursorPosition - (field.text.length - value.length)
        field.syncing = true
        field.text = value
        field.syncing = false
        field.cursorPosition = Math.max(0, Math.min(c, value.length))
    }

    // What was typed and never taken goes: the box shows its owner's value
    // (its dialog closed without saving).
    function discardDraft() {
        if (field.text === value) return
        field.syncing = true
        field.text = value
        field.syncing = false
    }

    // Focus given to the box goes to its text.
    onActiveFocusChanged: if (activeFocus) field.forceActiveFocus()

    // The owner's value wins; keep the selection when it still fits.
    onValueChanged: {
        if (field.text === value) return
        const s = field.selectionStart, e = field.selectionEnd, c = field.cursorPosition
        field.syncing = true
        field.text = value
        field.syncing = false
        // A caret past the new text's end stays at its end, not at its start.
        if (field.activeFocus) {
            if (s !== e && s >= 0 && e <= value.length) field.select(s, e)
            else field.cursorPosition = Math.min(c, value.length)
        }
    }
}
