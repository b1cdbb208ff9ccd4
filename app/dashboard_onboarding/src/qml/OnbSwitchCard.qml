import QtQuick
import Palvo.Design
import Palvo.Kit

// A switch with its title and hint on a bordered card.
Rectangle {
    id: card
    property string title
    property string hint
    property bool value
    signal toggled(bool on)
    implicitHeight: field.implicitHeight + 24
    radius: 10
    color: Theme.transparent
    border.width: 1
    border.color: Theme.divider
    DashSwitchField {
        id: field
        x: 12; y: 12
        width: card.width - 24
        title: card.title
        description: card.hint
        value: card.value
        onChanged: (on) => card.toggled(on)
    }
}
