import QtQuick
import Palvo.Kit

// The menu's modal surface: the kit's dialog (centred over a scrim, closed by
// Escape, a press outside or its close mark); `finished(reply)` reports what
// the content passed to `done(reply)`, or undefined when dismissed.
DashDialog {
    id: frame
    property var reply
    property bool reported: false
    signal finished(var reply)

    function done(value) { reply = value; close() }

    onClosed: if (!reported) { reported = true; finished(reply) }
    onAboutToShow: { reported = false; reply = undefined }
}
