import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A yes/no question before a destructive write: `answered(true)` only when confirmed.
MenuDialogFrame {
    id: confirm
    // Named by its heading for a screen reader, its message said with it.
    title: dialogTitle.text
    readerDescription: message
    property string heading
    property string message
    property string confirmLabel
    property string cancelLabel: Kit.lang.text("common.cancel")
    signal answered(bool confirmed)
    // A question is closed by its answer or Cancel, as the kit's confirmation is.
    showClose: false
    onFinished: (r) => answered(r === true)

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Text { id: dialogTitle; width: parent.width - 48; text: confirm.heading; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Text { width: parent.width - 48; text: confirm.message; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        DashActionRow {
            width: parent.width - 48
            DashButton { objectName: "cancelButton"; text: confirm.cancelLabel; variant: Kit.Outline; onClicked: confirm.done(false) }
            DashButton { objectName: "confirmButton"; text: confirm.confirmLabel; variant: Kit.Destructive; onClicked: confirm.done(true) }
        }
    }
}
