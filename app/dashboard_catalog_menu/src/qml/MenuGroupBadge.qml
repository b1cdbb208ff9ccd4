import QtQuick
import Palvo.Design
import Palvo.Kit

// The pill a modifier group's facts are shown in (its pick rule, its effect, its
// option count, inactive, how an item uses it). A swap is the one fact drawn in
// the accent fill, so swapping groups stand out in a long list.
Rectangle {
    id: badge
    enum Variant { Outline, Secondary, Filled }
    property string label
    property int variant: MenuGroupBadge.Secondary
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 4
    radius: height / 2
    color: variant === MenuGroupBadge.Filled ? Theme.accent
         : variant === MenuGroupBadge.Secondary ? Theme.surfaceSunken
         : Theme.transparent
    border.width: variant === MenuGroupBadge.Outline ? 1 : 0
    border.color: Theme.divider
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        textFormat: Text.PlainText
        font: Theme.small
        color: badge.variant === MenuGroupBadge.Filled ? Theme.onAccent
             : badge.variant === MenuGroupBadge.Secondary ? Theme.textSecondary
             : Theme.textPrimary
        Accessible.ignored: true
    }
}
