import QtQuick
import Palvo.Design
import Palvo.Kit

// A yes/no confirmation: `answered(true)` when confirmed, `answered(false)`
// when cancelled or dismissed by the scrim or Escape (never undefined).
DashDialog {
    id: confirm
    property string message
    property string confirmLabel: Kit.lang.text("common.confirm")
    property string cancelLabel: Kit.lang.text("common.cancel")
    property bool destructive: false
    signal answered(bool confirmed)
    // A question is closed by its answer: Cancel is its way out, as Escape and the scrim are.
    showClose: false
    onClosedWith: (r) => answered(r === true)

    // Its face is made when it is first asked, and kept: a page holds many
    // questions that are never asked.
    property bool made: false
    onAboutToShow: made = true
    contentItem: Loader {
        active: confirm.made
        focus: true
        sourceComponent: Component {
            Column {
                padding: 24
                spacing: 16
                Row {
                    spacing: 12
                    width: parent.width - 48
                    Rectangle {
                        visible: confirm.destructive
                        width: 40; height: 40; radius: 20
                        color: Theme.colors.toneSoft(Theme.Danger)
                        DashIcon { anchors.centerIn: parent; name: "triangle-alert"; size: 20; color: Theme.colors.toneForeground(Theme.Danger) }
                    }
                    Column {
                        width: parent.width - (confirm.destructive ? 52 : 0)
                        spacing: 6
                        Text { objectName: "confirmTitle"; width: parent.width; text: confirm.title; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Text { width: parent.width; text: confirm.message; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    }
                }
                // At the end, cancel then confirm: Tab reaches them as they read.
                Item {
                    width: parent.width - 48
                    height: buttons.height
                    Row {
                        id: buttons
                        spacing: 8
                        anchors.right: parent.right
                        DashButton { objectName: "cancelButton"; text: confirm.cancelLabel; variant: Kit.Outline; onActivated: confirm.finish(false) }
                        DashButton { objectName: "confirmButton"; text: confirm.confirmLabel; variant: confirm.destructive ? Kit.Destructive : Kit.Primary; onActivated: confirm.finish(true) }
                    }
                }
            }
        }
    }
}
