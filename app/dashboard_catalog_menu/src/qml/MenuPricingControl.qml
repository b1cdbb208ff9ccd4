import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The editor of one price cell: the price box (digits, point and minus only,
// the inherited price as its placeholder, a clear button while the cell's own
// stored price is unedited), where the price comes from, and the eye that
// hides or shows the size on this column. `cell` is one of the page model's
// cell views; edits go back through `priceEdited`, `availabilityToggled` and
// `cleared`.
Column {
    id: control
    property var cell: ({})
    property string currency
    // Phone cards: a larger eye.
    property bool large: false
    // The matrix says where Tab goes from the box and the eye (`tabbed`), and
    // where an arrow goes (`arrowed`, by one column or one row, as drawn): its
    // items' heads stand in a column of their own, which Qt's order would
    // pass through before any cell.
    property bool ownKeys: false
    signal priceEdited(string text)
    signal availabilityToggled(bool available)
    signal cleared()
    signal tabbed(Item from, bool forward)
    signal arrowed(bool onEye, int columns, int rows)

    // The keyboard on the box, or on the eye.
    function takeFocus(onEye) {
        if (onEye) eye.forceActiveFocus(Qt.TabFocusReason)
        else box.input.forceActiveFocus(Qt.TabFocusReason)
    }
    // An arrow the box or the eye did not take: Up and Down a row, Left and
    // Right a column (a box takes them while its caret has text to cross).
    function arrow(event, onEye) {
        if (!control.ownKeys || event.modifiers !== Qt.NoModifier) return
        const across = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1 : 0
        const down = event.key === Qt.Key_Up ? -1 : event.key === Qt.Key_Down ? 1 : 0
        if (across === 0 && down === 0) return
        event.accepted = true
        control.arrowed(onEye, control.LayoutMirroring.enabled ? -across : across, down)
    }

    readonly property bool typed: cell.explicit === true
    readonly property bool hidden: cell.available === false
    // A save that failed at the cell, or a typed price that is no price:
    // either is said on the line under the box, in the user's words.
    readonly property string refusal: (cell.error || "").length > 0 ? cell.error : (cell.reason || "")
    readonly property bool failed: refusal.length > 0
    spacing: 4

    DashTextInput {
        id: box
        objectName: "price-" + (control.cell.key || "")
        width: control.width
        value: control.cell.price || ""
        placeholder: control.cell.placeholder || ""
        // The inherited price and where it comes from, drawn as the
        // placeholder and the line under the box, are said with the box.
        semanticDescription: control.cell.described || ""
        // Every cell of the matrix is a price: named with the row and the column it prices.
        semanticLabel: control.cell.spoken ? Tr.lang.t("menu.pricing.cellAria", "", { what: control.cell.spoken, currency: control.currency })
                                           : Tr.lang.t("menu.pricing.priceAria", "", { currency: control.currency })
        mono: true
        strong: control.typed
        textDirection: Kit.LeftToRight
        horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        // Left, a price shows the amount it saves (4.567 is 4.57), read as
        // the matrix reads it: the number the text starts with.
        money: true
        reader: Kit.JsParseFloat
        invalid: control.cell.invalid === true || control.failed
        trailingItem: control.cell.canClear === true ? clearButton : null
        passesTab: control.ownKeys
        onTabbed: (forward) => control.tabbed(box.input, forward)
        Keys.onPressed: (event) => control.arrow(event, false)
        // Kept as typed (digits in Latin forms): the model reads it and marks
        // the cell when it is no price.
        onEdited: (text) => control.priceEdited(MenuFormat.latinForms(text))
        Component {
            id: clearButton
            // Drawn as a 24 square like the field's own clear glyph, so the field
            // keeps its height; the touch area is 44 square around it. It reaches
            // over the field's end padding and 4 px past its border rather than
            // into the text, so a tap at the end of the price still lands in the box.
            Item {
                width: 24; height: 24
                DashPressable {
                    id: clear
                    objectName: "clear"
                    width: 44; height: 44
                    x: LayoutMirroring.enabled ? -14 : -6
                    y: -10
                    holdHint: Tr.lang.t("menu.pricing.clearOverride")
                    semanticLabel: control.cell.spoken ? Tr.lang.t("named.of", "", { label: holdHint, name: control.cell.spoken }) : holdHint
                    focusPolicy: Qt.NoFocus
                    onActivated: control.cleared()
                    contentItem: Item {
                        Rectangle {
                            objectName: "clearFace"
                            x: clear.LayoutMirroring.enabled ? 14 : 6
                            y: 10
                            width: 24; height: 24
                            radius: 8
                            color: clear.hot ? Theme.surfaceSunken : Theme.transparent
                            DashIcon {
                                anchors.centerIn: parent
                                name: "x"
                                size: 14
                                color: clear.hot ? Theme.textPrimary : Theme.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }
    Item {
        width: control.width
        // The eye's touch area (44 square) reaches past this line's height.
        height: Math.max(source.implicitHeight, control.large ? 36 : 28)
        Row {
            id: source
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            // Up to the eye's drawn box, 4 apart: its touch area's rim reaches
            // over the line's end, which takes no press of its own.
            width: parent.width - eye.width + (eye.width - (control.large ? 36 : 28)) / 2 - 4
            spacing: 4
            DashIcon {
                visible: !control.typed && !control.failed
                anchors.verticalCenter: parent.verticalCenter
                name: "corner-down-right"
                // The arrow turns toward the start of the line in Arabic.
                transform: Scale { xScale: Tr.rightToLeft ? -1 : 1; origin.x: 6 }
                size: 12
                color: Theme.textMuted
            }
            Text {
                id: sourceText
                objectName: "price-source-" + (control.cell.key || "")
                width: parent.width - (control.typed || control.failed ? 0 : 16)
                anchors.verticalCenter: parent.verticalCenter
                text: control.failed ? control.refusal
                      : control.typed ? Tr.lang.t("menu.pricing.explicit")
                      : Tr.lang.t(control.cell.fromBranch === true ? "menu.pricing.branchPrice" : "menu.pricing.catalogPrice")
                font: control.typed && !control.failed ? Theme.smallStrong : Theme.small
                color: control.failed ? Theme.errorText : control.typed ? Theme.textPrimary : Theme.textSecondary
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                PalvoHoldHint {
                    message: control.failed ? control.refusal
                             : control.typed ? ""
                             : Tr.lang.t(control.cell.fromBranch === true ? "menu.pricing.fromBranch" : "menu.pricing.fromCatalog")
                }
            }
        }
        DashPressable {
            id: eye
            objectName: "avail-" + (control.cell.key || "")
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44
            announceChecked: true
            checked: !control.hidden
            semanticLabel: control.cell.spoken
                           ? Tr.lang.t("named.of", "", { label: Tr.lang.t(control.hidden ? "menu.pricing.hidden" : "menu.pricing.available"), name: control.cell.spoken })
                           : Tr.lang.t(control.hidden ? "menu.pricing.hidden" : "menu.pricing.available")
            holdHint: Tr.lang.t(control.hidden ? "menu.pricing.markAvailable" : "menu.pricing.markHidden")
            onActivated: control.availabilityToggled(control.hidden)
            // Tab with Shift held goes back, as the back-tab key does.
            Keys.onTabPressed: (event) => { if (control.ownKeys) control.tabbed(eye, !(event.modifiers & Qt.ShiftModifier)); else event.accepted = false }
            Keys.onBacktabPressed: (event) => { if (control.ownKeys) control.tabbed(eye, false); else event.accepted = false }
            Keys.onPressed: (event) => control.arrow(event, true)
            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: control.large ? 36 : 28; height: width
                    radius: 8
                    color: control.hidden ? Theme.alpha(Theme.danger, 0.10)
                           : eye.hot ? Theme.surfaceSunken : Theme.transparent
                    border.width: control.hidden ? 1 : 0
                    border.color: Theme.alpha(Theme.danger, 0.30)
                    DashIcon {
                        anchors.centerIn: parent
                        name: control.hidden ? "eye-off" : "eye"
                        size: 16
                        color: control.hidden ? Theme.danger
                               : control.cell.muted === true ? Theme.textMuted : Theme.textPrimary
                    }
                }
            }
        }
    }
}
