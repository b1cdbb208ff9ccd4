import QtQuick
import Palvo.Design
import Palvo.Kit

// One action in the trailing cell of an administration table row: a glyph
// whose label is its accessible name and hover hint; a danger action (a
// delete) draws its glyph in the error colour.
DashIconButton {
    property bool danger: false
    property var run: null
    color: danger ? Theme.errorText : Theme.transparent
    onClicked: if (run) run()
}
