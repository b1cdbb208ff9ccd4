import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The recipe editors' inline notice for a read that failed before giving
// anything: what failed, why, and a retry that spins while the read runs again.
Rectangle {
    id: notice
    property string title
    property string message
    property bool retrying: false
    signal retry()
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.dangerSoft
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title

    Row {
        id: row
        x: 12; y: 12
        width: notice.width - 24
        spacing: 12
        DashIcon { name: "alert-triangle"; size: 16; color: Theme.danger; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 16 - retryButton.width - 24
            spacing: 2
            Text { width: parent.width; text: notice.title; font: Theme.bodyStrong; color: Theme.danger; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            Text {
                width: parent.width
                visible: notice.message.length > 0
                text: notice.message
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
        DashButton {
            id: retryButton
            objectName: "recipeLoadRetry"
            anchors.verticalCenter: parent.verticalCenter
            variant: Kit.Outline; size: Kit.Compact
            icon.name: "rotate-cw"
            text: Tr.lang.t("common.retry")
            loading: notice.retrying
            onClicked: notice.retry()
        }
    }
}
