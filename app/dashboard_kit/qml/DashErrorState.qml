import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's failure block: the warning disc, the title (default "Couldn't
// load this"), the message, and with `canRetry` a primary retry button that
// spins while `retrying`. Announced at once to assistive technology.
DashStateFrame {
    id: failure
    property string title: Kit.lang.text("common.loadFailed")
    property string message
    property bool canRetry: false
    property bool retrying: false
    property string retryLabel: Kit.lang.text("common.retry")
    signal retry()
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title

    // Made the first time it shows: a page holds one for each of its reads
    // and shows them only when a read fails.
    property bool shownOnce: false
    onVisibleChanged: if (visible) shownOnce = true
    Loader {
        width: parent.width
        active: failure.shownOnce || failure.visible
        visible: active
        sourceComponent: Column {
            width: parent ? parent.width : 0
            spacing: 12
            DashDisc { icon: "alert-triangle"; iconColor: Theme.colors.toneForeground(Theme.Danger); color: Theme.dangerSoft }
            DashStateText { title: failure.title; message: failure.message }
            Item {
                visible: failure.canRetry
                width: parent.width
                height: retryButton.height + 4
                DashButton {
                    id: retryButton
                    objectName: "errorRetry"
                    y: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    variant: Kit.Primary
                    icon.name: "rotate-cw"
                    text: failure.retryLabel
                    loading: failure.retrying
                    onActivated: failure.retry()
                }
            }
        }
    }
}
