import QtQuick
import Palvo.Design
import Palvo.Kit

// A bordered card. With `tappable` it is pressable: hover and press tint it,
// it shrinks slightly while pressed and shows the focus ring; without, it
// never shows those looks and is not announced as a button. A `choice` card
// is one of a set, read as a radio button.
Rectangle {
    id: card
    property real insets: 16
    property bool tappable: false
    property bool selected: false
    // A tappable card that is one choice of a set (a way of paying among
    // others): read as a radio button, checked while selected.
    property bool choice: false
    property string semanticLabel
    default property alias content: holder.data
    signal tapped()
    signal intent()

    readonly property bool hot: pressable.item ? pressable.item.hot : false
    implicitWidth: holder.childrenRect.width + 2 * insets
    implicitHeight: holder.childrenRect.height + 2 * insets
    radius: 16
    color: selected ? Theme.primaryShade2 : hot ? Theme.mix(Theme.surface, Theme.primaryShade2, 0.3) : Theme.surface
    border.width: 1
    border.color: selected || hot ? Theme.mix(Theme.divider, Theme.textPrimary, 0.2) : Theme.divider
    // A tappable card is read once, as its pressable (the button with its
    // name and selected state); the card itself then stands aside, or a
    // reader would meet every card twice.
    Accessible.name: semanticLabel
    Accessible.role: Accessible.Pane
    Accessible.ignored: tappable

    Loader {
        id: pressable
        anchors.fill: parent
        active: card.tappable
        sourceComponent: DashPressable {
            id: press
            // Its face draws its own focus look.
            focusRing: false
            // The card itself shrinks while pressed (made only for tappable cards).
            onPressedChanged: {
                shrink.to = pressed && !Theme.reducedMotion ? 0.98 : 1
                shrink.restart()
            }
            NumberAnimation { id: shrink; target: card; property: "scale"; duration: Theme.motion(160); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] }
            semanticLabel: card.semanticLabel
            selected: card.selected
            readerRole: card.choice ? Accessible.RadioButton : 0
            announceChecked: card.choice
            checked: card.choice && card.selected
            onActivated: card.tapped()
            onIntent: card.intent()
            background: Item { DashFocusRing { shown: press.focusShown; cornerRadius: 16 } }
        }
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: card.insets
    }
}
