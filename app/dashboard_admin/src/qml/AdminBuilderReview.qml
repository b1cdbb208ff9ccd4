import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// What a save will add, change and remove, and the kitchen routing it brings;
// refuses while a section to be removed still has items cooking.
DashDialog {
    id: dialog
    objectName: "bb-review"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var builder: null
    readonly property var review: builder ? builder.review : ({})

    maxWidth: 512
    closePolicy: builder && builder.saving ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    closeEnabled: !(builder && builder.saving)

    Connections {
        target: dialog.builder
        // A save that went through leaves nothing unsaved: the review is done.
        function onChanged() { if (dialog.visible && !dialog.builder.saving && !dialog.builder.dirty) dialog.close() }
        function onConflicted() { dialog.close() }
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 14
        readonly property real inner: width - 48
        Text { id: dialogTitle; width: parent.inner; text: Tr.lang.t("builder.review.title"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: parent.inner; text: dialog.review.body !== undefined ? dialog.review.body : ""; font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Repeater {
            model: dialog.review.rows !== undefined ? dialog.review.rows : []
            delegate: Row {
                required property var modelData
                width: dialog.width - 48
                spacing: 8
                Text { width: 88; text: modelData.label; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                Text { width: parent.width - 96; text: modelData.names; font: Theme.body; color: modelData.danger ? Theme.danger : Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
        }
        Row {
            visible: dialog.review.routingChanges === true
            objectName: "bb-review-kitchen"
            width: dialog.width - 48
            spacing: 8
            Text { width: 88; text: Tr.lang.t("builder.review.kitchen"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            Text { text: dialog.review.routingFrom !== undefined ? dialog.review.routingFrom : ""; font.family: Theme.body.family; font.pixelSize: Theme.body.pixelSize; font.strikeout: true; color: Theme.textMuted; textFormat: Text.PlainText }
            // From the saved mode to the new one, in the reading direction.
            DashIcon { objectName: "bb-review-arrow"; name: Tr.rightToLeft ? "arrow-left" : "arrow-right"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: dialog.review.routingTo !== undefined ? dialog.review.routingTo : ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
        }
        Text {
            visible: dialog.review.onlyMoved === true
            objectName: "bb-review-only-moved"
            width: parent.inner
            text: Tr.lang.t("builder.review.onlyMoved"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        Rectangle {
            objectName: "bb-review-busy"
            visible: dialog.review.busy !== undefined && dialog.review.busy.length > 0
            width: parent.inner
            height: visible ? busyText.implicitHeight + 20 : 0
            radius: 8
            color: Theme.alpha(Theme.danger, 0.1)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: busyText.text
            Row {
                x: 10; y: 10
                spacing: 8
                DashIcon { name: "triangle-alert"; color: Theme.danger }
                Text { id: busyText; width: dialog.width - 48 - 44; text: dialog.review.busy !== undefined ? dialog.review.busy : ""; font: Theme.body; color: Theme.danger; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
        }
        DashActionRow {
            width: parent.inner
            DashButton {
                objectName: "bb-review-cancel"
                variant: Kit.Outline
                text: Tr.lang.t("common.cancel")
                enabled: dialog.builder && !dialog.builder.saving
                onClicked: dialog.close()
            }
            DashButton {
                objectName: "bb-review-save"
                text: Tr.lang.t("builder.save")
                loading: dialog.builder && dialog.builder.saving
                enabled: dialog.builder && !dialog.builder.saving && !(dialog.review.busy !== undefined && dialog.review.busy.length > 0)
                onClicked: dialog.builder.save()
            }
        }
    }
}
