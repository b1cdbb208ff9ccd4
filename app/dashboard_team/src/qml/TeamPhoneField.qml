import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A phone typed left to right: a check mark once it is a phone, its shown
// form under it, and its own fault only after the user has left the field
// (the form's own message wins over it).
DashTextField {
    id: field
    property string formError
    property string note

    PhoneFieldModel { id: phone; value: field.value === undefined || field.value === null ? "" : field.value }

    placeholder: "\u2066010 1234 5678\u2069"
    textDirection: Kit.LeftToRight
    inputMethodHints: Qt.ImhDialableCharactersOnly
    errorText: formError.length > 0 ? formError : (phone.problem.length > 0 ? Kit.lang.text(phone.problem) : "")
    description: {
        const lines = []
        // The figures read left to right; a leading right-to-left mark in Arabic
        // puts the line at the reading start, where a line of figures alone
        // would stand at the left edge.
        if (errorText.length === 0 && phone.valid) lines.push((Kit.rightToLeft ? "\u200F" : "") + "\u2066" + phone.shown + "\u2069")
        if (note.length > 0) lines.push(note)
        return lines.join("\n")
    }
    control.trailingItem: Component {
        DashIcon { objectName: "phoneValid"; visible: phone.valid; name: "check"; size: 16; color: Theme.success }
    }
    Connections {
        target: field.control
        function onFocusShown(focused) { if (!focused) phone.left() }
    }
}
