import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled select: options are {value, label, description, hint, icon,
// enabled}; the trigger stretches to the field's width.
DashFormField {
    id: frame
    property var options: []
    property string placeholder
    property string errorText
    property bool searchable: false
    property string searchPlaceholder
    property string emptyText
    property alias select: box
    signal changed(var value)
    signal intent(var value)

    error: errorText

    DashSelect {
        id: box
        width: frame.width
        options: frame.options
        value: frame.value
        placeholder: frame.placeholder
        semanticLabel: frame.label
        searchable: frame.searchable
        searchHint: frame.searchPlaceholder
        emptyText: frame.emptyText
        invalid: frame.invalid
        enabled: frame.enabled
        onChanged: (v) => frame.changed(v)
        onIntent: (v) => frame.intent(v)
    }
}
