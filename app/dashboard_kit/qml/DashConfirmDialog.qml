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
    // Its question is what a reader is told of it beside its title.
    readerDescription: message
    // A question is closed by its answer: Cancel is its way out, as Escape and the scrim are.
    showClose: false
    onClosedWith: (r) => answered(r === true)

    // Its face is made when it is first asked, and kept: a page holds many
    // questions that are never asked.
    property bool made: false
    onAboutToShow: made = true
    // At least 640 wide the disc stands at the start beside start-aligned
    // texts and the buttons at the end, cancel first; narrower, the disc
    // stands above centred texts and the buttons fill the width, confirm on
    // top. Tab goes through them as they read either way.
    readonly property bool wide: (parent ? parent.width : 640) >= 640
    contentItem: Loader {
        active: confirm.made
        focus: true
        sourceComponent: Component {
            Column {
                id: face
                padding: 24
                spacing: 16
                readonly property real inner: width - 48
                Grid {
                    id: question
                    columns: confirm.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 12
                    width: face.inner
                    horizontalItemAlignment: confirm.wide ? Grid.AlignLeft : Grid.AlignHCenter
                    Rectangle {
                        objectName: "confirmDisc"
                        visible: confirm.destructive
                        width: 44; height: 44; radius: 22
                        color: Theme.colors.toneSoft(Theme.Danger)
                        DashIcon { anchors.centerIn: parent; name: "triangle-alert"; size: 20; color: Theme.colors.toneForeground(Theme.Danger) }
                    }
                    Column {
                        width: face.inner - (confirm.destructive && confirm.wide ? 44 + 16 : 0)
                        spacing: 8
                        Text {
                            objectName: "confirmTitle"
                            width: parent.width
                            text: confirm.title
                            font: Theme.paneTitle
                            color: Theme.textPrimary
                            wrapMode: Text.Wrap
                            horizontalAlignment: confirm.wide ? Text.AlignLeft : Text.AlignHCenter
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "confirmMessage"
                            width: parent.width
                            text: confirm.message
                            font: Theme.body
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                            horizontalAlignment: confirm.wide ? Text.AlignLeft : Text.AlignHCenter
                            textFormat: Text.PlainText
                        }
                    }
                }
                Item {
                    id: buttons
                    width: face.inner
                    height: confirm.wide ? Math.max(cancelButton.height, confirmButton.height)
                                         : confirmButton.height + 8 + cancelButton.height
                    // Positions from the left, mirrored in Arabic.
                    function at(x, w) { return Kit.rightToLeft ? width - x - w : x }
                    // Tab meets them in the order they stand.
                    function order() {
                        if (confirm.wide) Kit.stackAfter(confirmButton, cancelButton)
                        else Kit.stackAfter(cancelButton, confirmButton)
                    }
                    Component.onCompleted: order()
                    Connections { target: confirm; function onWideChanged() { buttons.order() } }
                    DashButton {
                        id: cancelButton
                        objectName: "cancelButton"
                        text: confirm.cancelLabel
                        variant: Kit.Outline
                        width: confirm.wide ? implicitWidth : buttons.width
                        x: confirm.wide ? buttons.at(buttons.width - confirmButton.width - 8 - width, width) : 0
                        y: confirm.wide ? 0 : confirmButton.height + 8
                        onActivated: confirm.finish(false)
                    }
                    DashButton {
                        id: confirmButton
                        objectName: "confirmButton"
                        text: confirm.confirmLabel
                        variant: confirm.destructive ? Kit.Destructive : Kit.Primary
                        width: confirm.wide ? implicitWidth : buttons.width
                        x: confirm.wide ? buttons.at(buttons.width - width, width) : 0
                        y: 0
                        onActivated: confirm.finish(true)
                    }
                }
            }
        }
    }
}
