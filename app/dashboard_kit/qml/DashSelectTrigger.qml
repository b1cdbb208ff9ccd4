import QtQuick
import Palvo.Design
import Palvo.Kit

// The face of selects and date fields: a field frame showing a text (or the
// placeholder look), an optional leading glyph and a trailing chevron.
DashPressable {
    id: trigger
    property string label
    property bool placeholderLook: false
    property bool invalid: false
    property bool warning: false
    property string leadingIcon
    property string trailingIcon: "chevron-down"
    property bool strongLabel: false
    property string semanticPrefix
    semanticLabel: semanticPrefix.length > 0 ? semanticPrefix + ", " + label : label
    implicitWidth: 240
    implicitHeight: 44
    background: DashFieldShell {
        focused: trigger.focusShown
        invalid: trigger.invalid
        warning: trigger.warning
        enabled: trigger.enabled
        leading: trigger.leadingIcon.length > 0 ? lead : null
        trailing: trail
        Component { id: lead; DashIcon { name: trigger.leadingIcon; size: 16 } }
        Component { id: trail; DashIcon { name: trigger.trailingIcon; size: 16 } }
        Text {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            text: trigger.label
            font: trigger.strongLabel && !trigger.placeholderLook ? Theme.bodyMedium : Theme.body
            color: trigger.placeholderLook ? Theme.textMuted : Theme.textPrimary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    contentItem: Item {}
}
