import QtQuick
import Palvo.Design

// One labelled row of the studio's preview: on a wide page the label stands in
// a column 112 wide beside its content, on a narrow one above it. A required
// row's label carries a star in the error colour.
Item {
    id: row
    property string label
    property bool required: false
    property bool wide: true
    default property alias content: body.data
    implicitHeight: wide ? Math.max(labelLine.implicitHeight, body.implicitHeight)
                         : labelLine.implicitHeight + 4 + body.implicitHeight

    Row {
        id: labelLine
        anchors { left: parent.left; top: parent.top; topMargin: row.wide ? 8 : 0 }
        width: row.wide ? 112 : row.width
        spacing: 0
        PalvoFitText {
            width: Math.min(naturalWidth, labelLine.width - (star.visible ? star.implicitWidth : 0))
            text: row.label
            font: Theme.smallStrong; color: Theme.textSecondary
            wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        Text {
            id: star
            visible: row.required
            text: " *"
            font: Theme.smallStrong; color: Theme.errorText; textFormat: Text.PlainText
        }
    }
    Column {
        id: body
        anchors {
            left: parent.left; leftMargin: row.wide ? 124 : 0
            top: parent.top; topMargin: row.wide ? 0 : labelLine.implicitHeight + 4
        }
        width: row.wide ? row.width - 124 : row.width
        spacing: 4
    }
}
