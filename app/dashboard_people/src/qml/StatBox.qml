import QtQuick
import Palvo.Design

// One figure in a bordered box: its label above, the value below it, both
// drawn smaller to fit rather than cut. A value of Latin digits and letters stays
// left to right in Arabic screens; one holding Arabic text follows the screen.
Rectangle {
    id: box
    property string label
    property string value
    readonly property bool arabicValue: /[\u0600-\u06FF]/.test(value)
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Theme.transparent
    border.width: 1
    border.color: Theme.border
    Column {
        id: column
        x: 12; y: 12
        width: box.width - 24
        spacing: 2
        Text {
            width: parent.width
            text: box.label
            font: Theme.small; color: Theme.textMuted
            // A long label shrinks a little before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            objectName: "statBoxValue"
            width: parent.width
            height: 24
            text: box.arabicValue ? box.value : "\u2066" + box.value + "\u2069"
            font: Theme.statFigure(18)
            color: Theme.textPrimary
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            verticalAlignment: Text.AlignVCenter
            // The start of the box: mirrored with the page in Arabic.
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
        }
    }
}
