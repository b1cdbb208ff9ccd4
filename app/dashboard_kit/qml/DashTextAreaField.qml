import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled multi-line text input (minLines to maxLines lines).
DashFormField {
    id: frame
    property string placeholder
    property string errorText
    property int minLines: 2
    property int maxLines: 4
    // The characters the box takes; a longer paste is cut here and says so.
    property int maxLength: 32767
    // The limit counts the text without the blanks around it (DashTextInput).
    property bool limitsTrimmed: false
    property int textDirection: Kit.NoDirection
    property alias control: box
    signal changed(string text)

    value: ""
    error: errorText

    DashTextInput {
        id: box
        width: frame.width
        value: frame.value === undefined || frame.value === null ? "" : frame.value
        placeholder: frame.placeholder
        semanticLabel: frame.label
        invalid: frame.invalid
        enabled: frame.enabled
        textDirection: frame.textDirection
        minLines: frame.minLines
        maxLines: frame.maxLines
        maxLength: frame.maxLength
        limitsTrimmed: frame.limitsTrimmed
        onEdited: (t) => frame.changed(t)
    }
}
