import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// A failed read inside a section: the reason and a retry, the button
// dropping under the reason when the width is short.
Rectangle {
    id: failure
    property string message
    property bool busy: false
    signal retry()
    implicitHeight: flow.implicitHeight + 24
    radius: 10
    color: Theme.transparent
    border.width: 1
    border.color: Theme.border
    Flow {
        id: flow
        x: 12; y: 12
        width: failure.width - 24
        spacing: 8
        PalvoFitText {
            id: reason
            width: Math.min(naturalWidth, flow.width)
            height: Math.max(implicitHeight, retryButton.height)
            verticalAlignment: Text.AlignVCenter
            text: failure.message
            font: Theme.body
            color: Theme.textMuted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        DashButton {
            id: retryButton
            variant: Kit.Outline
            size: Kit.Compact
            text: Tr.lang.t("common.retry")
            loading: failure.busy
            onClicked: if (!failure.busy) failure.retry()
        }
    }
}
