import QtQuick
import Palvo.Design

// A figure that counts up from 0 to its value over 1100 ms when first shown
// (at once under reduced motion); a later value shows at once. `format` turns
// the current count into the text.
Text {
    id: figure
    property real value: 0
    property var format: function (v) { return String(Math.round(v)) }
    property real shown: 0
    property bool counted: false
    text: format(shown)
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    maximumLineCount: 1

    NumberAnimation on shown {
        id: count
        running: false
        duration: 1100
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
        onFinished: figure.counted = true
    }
    Component.onCompleted: {
        if (Theme.reducedMotion) {
            shown = value
            counted = true
        } else {
            count.from = 0
            count.to = value
            count.start()
        }
    }
    onValueChanged: {
        count.stop()
        counted = true
        shown = value
    }
}
