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
    // What a reader hears after the box's name, while the box refuses
    // nothing: what an empty box stands for (an inherited value), say.
    property string semanticDescription
    property string leadingIcon
    property Component leadingItem: null
    property Component trailingItem: null
    property bool obscure: false
    property int maxLines: 1          // 0: unbounded (multi-line)
    property int minLines: 1
    property int maxLength: 32767
    // The limit counts the text without the blanks around it, for an owner
    // that saves it trimmed: counted as it stands, a note of the most
    // characters it may have lost its last one to a space before it.
    property bool limitsTrimmed: false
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
    // Such an edit is kept as typed instead, the box marked for it, and goes
    // to the owner as it is: for an owner whose reader refuses a text with any
    // other character whole. Dropped, the letter of "45o0" made 450 without a
    // word; kept, the field says it is no number and nothing reads it as one.
    property bool marksOthers: false
    // A box of money: once left or submitted it shows the amount it will
    // save (kit::settledMoneyText: "4.567" is saved as 4.57 and shows so),
    // told to the owner as an edit, as the kit's number box shows its
    // rounded figure; what is no amount stays as typed for its words.
    property bool money: false
    // A box of figures always keeps what was typed, whatever it allows: a
    // letter dropped from "4a2" left 42, a number nobody typed; kept, the box
    // is marked and its owner's reader refuses the text in words.
    readonly property bool keepsTyped: marksOthers || (inputMethodHints & (Qt.ImhDigitsOnly | Qt.ImhFormattedNumbersOnly)) !== 0
    // The text holds a character the box's values are never written with.
    readonly property bool foreign: !takes(field.text)
    // A key or paste was refused here: the box says so until it is next
    // focused, so a dropped letter ("45o0" giving 450) is never silent.
    property bool refusedKey: false
    // What was left out of a paste or a key said in words (control characters,
    // a right-to-left override), until the box is next focused or that text
    // is replaced; its form field shows them.
    property bool controlsDropped: false
    // A box of figures or of money, once left or submitted, says in words
    // what it holds and no field of its kind takes (kit::figureWords): "4a2"
    // and "1e3" are no number, "12,345" could be two, and money below nothing
    // is no amount. Its form field shows them under it: a red edge alone
    // told nobody why, and "12,345" was not even marked.
    property bool figuresLeft: false
    // The reader the box reads its number with (Kit.NumberReader), the one
    // its owner reads the same text with for its Save and what it sends:
    // the kit's own (Kit.DashParseNumber), the whole text as js_number reads
    // it ("1e1" is 10), the number the text starts with (Kit.JsParseFloat:
    // "12.5 EGP" is 12.5), pounds (Kit.ReadPounds: "1,500" is 1500), a
    // count (Kit.ParseCount), one that cleans as it is typed
    // (Kit.CleanDecimal) and the others of palvo/app/kit/number_readers.h.
    // The box's words and its mark come from that reading, so a field never
    // says a text is no number that its owner then saves as one.
    property int reader: Kit.DashParseNumber
    // The kit's own reader and those built on it take no sign but "-", no
    // exponent and no letter: a letter marks the box as it is typed.
    readonly property bool kitReader: reader === Kit.DashParseNumber || reader === Kit.ParseNumberInput
                                      || reader === Kit.ParseInputNumber || reader === Kit.ParsePercentInput
                                      || reader === Kit.CostInputToPiastres
    readonly property string figureWords: figuresLeft && (keepsTyped || money) && !obscure
                                          ? KitLogic.figureWords(field.text, money, Kit.language, reader) : ""
    // A paste or text longer than the box takes was cut at its limit, said
    // likewise: a long paste never leaves more than the field saves.
    property bool cutAtLimit: false
    // The text as it stood once something was left out of it: the words stay
    // while that text does, and go once it is replaced (or what was kept is
    // edited away), so valid text typed over it is not marked refused.
    property string refusedText
    property bool refusedTextSet: false
    readonly property string refusal: {
        // Each one a sentence of its own.
        const words = []
        if (cutAtLimit) words.push(Kit.lang.text("inputs.cutAtLimit", { max: box.maxLength }))
        if (controlsDropped) words.push(Kit.lang.text("inputs.controlsLeftOut"))
        return words.length > 0 ? KitLogic.sentences(words) : figureWords
    }
    // What the box declares it holds (a number, a phone, an e-mail address)
    // and its text cannot be: a letter among figures, a phone with a letter,
    // an address without its "@" once the box is left.
    readonly property bool notOfItsKind: {
        const t = field.text
        if (t.trim().length === 0) return false
        const hints = box.inputMethodHints
        if (hints & (Qt.ImhDigitsOnly | Qt.ImhFormattedNumbersOnly)) {
            if (box.kitReader) return KitLogic.hasLetter(t)
            // Marked once left when its reader reads no number in it; while
            // typed in, only for a letter no reading of it can take ("1e" is
            // on its way to "1e1").
            if (KitLogic.readsNumber(t, box.reader)) return false
            if (!field.activeFocus) return true
            // ("0x1" on its way to "0x1f" too).
            const digits = t.replace(/^(\s*0)[xXbBoO]/, "$1")
            return KitLogic.hasLetter(/^\s*0[0-9a-fA-F]/.test(digits) && digits !== t ? "0" : digits.replace(/[eE]/g, ""))
        }
        if (hints & Qt.ImhDialableCharactersOnly) return !KitLogic.isPhoneText(t)
        if (hints & Qt.ImhEmailCharactersOnly) return !field.activeFocus && !KitLogic.isEmail(t)
        return false
    }
    property int inputMethodHints: Qt.ImhNone
    property int horizontalAlignment: Text.AlignLeft
    property int textDirection: Kit.NoDirection
    // A field of its own direction that stands at that direction's end instead
    // (figures lined up on their last digit).
    property bool alignEnd: false
    // A field of its own direction (a phone, an address, an Arabic name) starts at
    // that direction's side whatever the page's; the page mirrors the alignment
    // it is given, so the side is asked for through it.
    readonly property int effectiveAlignment: textDirection === Kit.NoDirection ? horizontalAlignment
        : ((textDirection === Kit.RightToLeft) !== Kit.rightToLeft) !== alignEnd ? Text.AlignRight : Text.AlignLeft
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
    pressTarget: field.activeFocusOnPress ? field : null
    refused: (keepsTyped && foreign) || refusedKey || notOfItsKind || figureWords.length > 0
    // As tall as the text box it holds (at least its least lines), so a press anywhere on it lands in the box.
    implicitHeight: multiLine ? Math.max(44, viewport.height + 2 * verticalPadding) : 44
    // Read as the text field it holds, which takes the focus and the text:
    // on the box, whose `value` Qt Quick would announce as a changed value,
    // a screen reader would be sent changes it cannot read. An obscured
    // entry reads as a password field, its text one mark per character (the
    // kit's accessible interface of the field), the secret never.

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
            // Made only while it shows: a box with a trailing item of its own
            // (a unit, a picker's mark) would otherwise hold a hidden one.
            Loader {
                active: box.clearShown
                visible: active
                sourceComponent: DashPressable {
                    objectName: "clearButton"
                    width: 24; height: 24
                    semanticLabel: Kit.lang.text("common.clear")
                    focusPolicy: Qt.NoFocus
                    onActivated: box.clear()
                    contentItem: Item { DashIcon { anchors.centerIn: parent; name: "x"; size: 14 } }
                }
            }
            Loader { sourceComponent: box.trailingItem; active: box.trailingItem !== null; visible: active }
        }
    }

    // What of the text shows: a multi-line box is minLines to maxLines lines
    // tall (maxLines 0: as tall as its text), and a longer text scrolls inside
    // it, the caret kept in sight, so a long paste never pushes what stands
    // under the box out of its dialog.
    Item {
        id: viewport
        objectName: "textViewport"
        readonly property real lines: KitLogic.lineHeight(field.font)
        readonly property real cap: box.multiLine && box.maxLines > 0
                                    ? Math.max(box.maxLines, box.minLines) * lines + field.topPadding + field.bottomPadding
                                    : Infinity
        readonly property bool scrolls: field.height > cap + 0.5
        readonly property real maxScroll: scrolls ? field.height - height : 0
        property real scrollY: 0
        width: parent.width
        height: Math.min(field.height, cap)
        clip: scrolls
        onMaxScrollChanged: scrollY = Math.min(scrollY, maxScroll)
        function scrollTo(y) { scrollY = Math.max(0, Math.min(y, maxScroll)) }
        function keepCaretInSight() {
            if (!scrolls) { scrollY = 0; return }
            const r = field.cursorRectangle
            if (r.y - field.topPadding < scrollY) scrollTo(r.y - field.topPadding)
            else if (r.y + r.height + field.bottomPadding > scrollY + height) scrollTo(r.y + r.height + field.bottomPadding - height)
        }
        Connections {
            target: viewport.scrolls ? field : null
            function onCursorRectangleChanged() { if (field.activeFocus) viewport.keepCaretInSight() }
            function onActiveFocusChanged() { if (field.activeFocus) viewport.keepCaretInSight() }
        }
        // Made only for a box whose text runs past it: the wheel scrolls the
        // text (and the view the box stands in once the text is at its end),
        // and a bar at the end edge says how much more there is.
        Loader {
            active: viewport.scrolls
            anchors.fill: parent
            z: 1
            sourceComponent: MouseArea {
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => {
                    const before = viewport.scrollY
                    viewport.scrollTo(before - wheel.angleDelta.y / 2)
                    wheel.accepted = viewport.scrollY !== before
                }
                Rectangle {
                    objectName: "textScrollBar"
                    width: 3
                    radius: 1.5
                    x: Kit.rightToLeft ? 0 : parent.width - width
                    height: Math.max(16, parent.height * parent.height / field.height)
                    y: viewport.maxScroll > 0 ? (parent.height - height) * viewport.scrollY / viewport.maxScroll : 0
                    color: Theme.alpha(Theme.textSecondary, 0.4)
                }
            }
        }

        TextEdit {
            id: field
            objectName: "textField"
            y: -viewport.scrollY
            Accessible.role: Accessible.EditableText
            Accessible.name: box.semanticLabel
            // What the box refuses is said where the reader is: on the field.
            Accessible.description: box.refusal.length > 0 ? box.refusal : box.refused ? Kit.lang.text("inputs.notAccepted") : box.semanticDescription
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
            height: box.multiLine ? Math.max(implicitHeight, box.minLines * viewport.lines + topPadding + bottomPadding) : implicitHeight
            activeFocusOnPress: box.enabled
            // Kept while focused: Qt refuses to drop it from the active focus item.
            activeFocusOnTab: box.enabled || activeFocus
            inputMethodHints: box.inputMethodHints | (box.obscure ? Qt.ImhHiddenText | Qt.ImhNoPredictiveText : 0)
            cursorDelegate: Rectangle { width: 1.5; color: Theme.textPrimary; visible: field.cursorVisible }
            focus: box.autofocus
            // Obscured entry draws dots over a transparent text.
            opacity: box.obscure ? 0 : 1
            property bool syncing: false

            // A text of no letter (a phone, a figure with its sign) reads as
            // the box's direction says, never as the machine's keyboard
            // language would lay it out: Qt chooses again on each of these.
            function holdDirection() { Kit.keepParagraphDirection(field, box.textDirection) }
            Component.onCompleted: holdDirection()
            onHorizontalAlignmentChanged: holdDirection()
            onEffectiveHorizontalAlignmentChanged: holdDirection()
            onWrapModeChanged: holdDirection()
            Connections {
                target: Qt.inputMethod
                function onInputDirectionChanged() { field.holdDirection() }
            }
            Connections {
                target: box
                function onTextDirectionChanged() { field.holdDirection() }
            }

            onTextChanged: {
                holdDirection()
                if (syncing) return
                box.clearAsked = false
                box.figuresLeft = false
                let t = text
                // Plain text: the control characters a paste brings are dropped
                // (and line breaks from a box of one line), never stored; the
                // box says it left them out.
                const dropped = KitLogic.holdsControls(t, box.multiLine)
                t = KitLogic.plainText(t, box.multiLine)
                // The limit counts characters; a text of no more UTF-16 units has no more of those.
                let cut = false
                if (t.length > box.maxLength && KitLogic.charCount(t) > box.maxLength) {
                    const held = box.limitsTrimmed ? KitLogic.limitTrimmed(t, box.maxLength)
                                                   : { text: KitLogic.cutText(t, box.maxLength), cut: true }
                    t = held.text
                    cut = held.cut
                }
                const leftOut = dropped || cut
                // What this edit left out is what the box says: the words of an
                // earlier one go with the text this one replaced.
                if (leftOut) {
                    box.controlsDropped = dropped
                    box.cutAtLimit = cut
                    if (dropped) box.refusedKey = true
                }
                if (!box.keepsTyped && !box.takes(t)) { box.refuseEdit(); return }
                // A box of decimals that cleans as it is typed shows what it
                // kept, the caret after it ("20 g" stands as "20"): nothing
                // it leaves out is changed unseen.
                const cleaned = KitLogic.cleanedNumber(t, box.reader)
                if (cleaned !== t) { syncing = true; text = cleaned; cursorPosition = cleaned.length; syncing = false; t = cleaned }
                if (t !== text) { syncing = true; const c = Math.min(cursorPosition, t.length); text = t; cursorPosition = c; syncing = false }
                box.followRefusal(t, leftOut)
                if (t !== box.value) { box.answerDue = true; box.edited(t) }
            }
            // A paste that does not fit is cut before it reaches the box: laid
            // out whole first, a paste of a megabyte held the window for as
            // long as a minute. One that fits is pasted as the box always does.
            Keys.onPressed: (event) => {
                if (!event.matches(StandardKey.Paste) || readOnly) { event.accepted = false; return }
                if (box.limitsTrimmed) { box.pasteTrimmed(event); return }
                const room = box.maxLength - (KitLogic.charCount(text) - KitLogic.charCount(getText(selectionStart, selectionEnd)))
                const paste = KitLogic.clipboardPaste(room, box.multiLine)
                if (!paste.cut) { event.accepted = false; return }
                event.accepted = true
                // A character the box never takes refuses the paste whole, as when typed.
                if (!box.keepsTyped && !box.takes(paste.text)) { box.refusedKey = true; return }
                const start = selectionStart
                const whole = getText(0, start) + paste.text + getText(selectionEnd, length)
                box.controlsDropped = paste.dropped
                if (paste.dropped) box.refusedKey = true
                box.cutAtLimit = true
                box.pastedAtLimit = true
                text = whole
                box.pastedAtLimit = false
                cursorPosition = Math.min(start + paste.text.length, length)
            }
            onActiveFocusChanged: {
                holdDirection()
                if (!activeFocus) { box.settleMoney(); box.figuresLeft = true }
                if (activeFocus) box.forgetRefusal()
                if (activeFocus && box.selectAllOnFocus) selectAll()
                box.focusShown(activeFocus)
            }
            Keys.onReturnPressed: (event) => {
                // A held Enter moves one row, not one per repeat.
                if (box.enterMoves) { if (!event.isAutoRepeat) box.enterKey(event.modifiers); return }
                if (box.enterSubmits && box.multiLine) {
                    if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                    box.send()
                    return
                }
                if (box.multiLine && !(event.modifiers & Qt.ControlModifier)) { event.accepted = false; return }
                box.settleMoney()
                box.figuresLeft = true
                box.send()
            }
            // A box holds no tab, one line or several: Tab and Shift+Tab go to
            // the next and the previous field, as everywhere else on the page
            // (a box that took them would keep the keyboard in it for good).
            // (Tab with Shift held, as some platforms give Shift+Tab, goes back.)
            Keys.onTabPressed: (event) => {
                const forward = !(event.modifiers & Qt.ShiftModifier)
                if (box.passesTab) { box.tabbed(forward); return }
                const next = field.nextItemInFocusChain(forward)
                if (next && next !== field) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            }
            Keys.onBacktabPressed: (event) => {
                if (box.passesTab) { box.tabbed(false); return }
                const previous = field.nextItemInFocusChain(false)
                if (previous && previous !== field) previous.forceActiveFocus(Qt.BacktabFocusReason)
            }
            Keys.onEnterPressed: (event) => {
                if (box.enterMoves) { if (!event.isAutoRepeat) box.enterKey(event.modifiers); return }
                if (box.enterSubmits && box.multiLine && (event.modifiers & Qt.ShiftModifier)) { event.accepted = false; return }
                box.settleMoney()
                box.send()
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
    }
    Text {
        visible: box.obscure
        y: field.topPadding
        text: "•".repeat(field.length)
        textFormat: Text.PlainText
        font: field.font
        color: Theme.textPrimary
    }

    // What the owner did with the edits before it is its answer: whatever it
    // does with the box once it is sent is no answer to a key.
    function send() {
        answerDue = false
        submitted(field.text)
    }

    function settleMoney() {
        if (!money) return
        const shown = KitLogic.settledMoneyText(field.text, reader)
        if (shown !== field.text) field.text = shown
    }

    // `kept` is `typed` with some of its characters left out.
    function dropsFrom(typed, kept) {
        let k = 0
        for (let i = 0; i < typed.length && k < kept.length; ++i) if (typed[i] === kept[k]) ++k
        return k === kept.length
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
        refusedKey = true
        const c = field.cursorPosition - (field.text.length - value.length)
        field.syncing = true
        field.text = value
        field.syncing = false
        field.cursorPosition = Math.max(0, Math.min(c, value.length))
    }

    // Emptied as the person asked (its clear mark, Escape in a search): the
    // owner decides, and its emptied value, when it comes, is no refusal of
    // what was typed. Asked until the owner's value or the next key.
    property bool clearAsked: false
    function clear() {
        clearAsked = true
        answerDue = false
        edited("")
    }
    // An edit was told to the owner and its value has not answered it yet.
    // Only that answer can refuse what was typed: a value the program sets
    // afterwards (the box emptied once its question is sent, a form reset)
    // takes nothing from a key.
    property bool answerDue: false

    // The words of what was left out follow the text they speak of: set
    // when this edit left something out, gone once that text is no longer
    // in the box (replaced by valid text, or emptied).
    property bool pastedAtLimit: false
    // A paste into a box held to its limit trimmed: the whole text the paste
    // makes is held at once (kit::limitTrimmed), so a long paste is never laid
    // out whole first, and one that fits is pasted as the box always does.
    function pasteTrimmed(event) {
        const start = field.selectionStart
        const held = KitLogic.clipboardPasteTrimmed(field.getText(0, start), field.getText(field.selectionEnd, field.length),
                                                    box.maxLength, box.multiLine)
        if (held.fits) { event.accepted = false; return }
        event.accepted = true
        if (!box.keepsTyped && !box.takes(held.text)) { box.refusedKey = true; return }
        if (held.dropped) { box.controlsDropped = true; box.refusedKey = true }
        if (held.cut) box.cutAtLimit = true
        box.pastedAtLimit = held.cut || held.dropped
        field.text = held.text
        box.pastedAtLimit = false
        field.cursorPosition = Math.min(held.caret, field.length)
    }
    function followRefusal(t, leftOut) {
        if (leftOut || pastedAtLimit) { refusedText = t; refusedTextSet = true; return }
        if (!refusedTextSet || !(controlsDropped || cutAtLimit || refusedKey)) return
        if (refusedText.length > 0 ? t.indexOf(refusedText) >= 0 : t.length === 0) return
        forgetRefusal()
    }
    function forgetRefusal() {
        refusedKey = false
        controlsDropped = false
        cutAtLimit = false
        refusedText = ""
        refusedTextSet = false
    }

    // What was typed and never taken goes: the box shows its owner's value
    // (its dialog closed without saving).
    function discardDraft() {
        forgetRefusal()
        figuresLeft = false
        if (field.text === value) return
        field.syncing = true
        field.text = value
        field.syncing = false
    }

    // Focus given to the box goes to its text.
    onActiveFocusChanged: if (activeFocus) field.forceActiveFocus()

    // The owner's value wins; keep the selection when it still fits. An owner
    // that answers a typed text with less of it refused some of it: said at
    // the box as a refused key is.
    onValueChanged: {
        const cleared = clearAsked && value.length === 0
        const answers = answerDue
        clearAsked = false
        answerDue = false
        if (field.text === value) return
        if (answers && field.activeFocus && !field.syncing && !cleared && value.length < field.text.length && dropsFrom(field.text, value))
            refusedKey = true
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
