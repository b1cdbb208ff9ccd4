import QtQuick
import Palvo.Design
import Palvo.Kit

// A figure of a count table on one line in the figure style, in its colour
// or the primary text colour; numbers read left to right in either language.
// A figure wider than its column is set smaller rather than cut: an amount
// must always read whole.
Text {
    property color tint: "transparent"
    property bool atEnd: true
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: atEnd ? Text.AlignRight : Text.AlignLeft
    font: Theme.mono
    color: tint.a > 0 ? tint : Theme.textPrimary
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 8
    minimumPointSize: 6
    elide: Text.ElideRight
    maximumLineCount: 1
    textFormat: Text.PlainText
}
