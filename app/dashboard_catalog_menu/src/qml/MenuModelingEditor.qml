import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The frame of a recipe base's or a packaging rule's editor: a scrolling body
// with the title and a line under it, the editor's own fields (its children),
// then save and cancel. `editor` is the editor's model: it saves and tells
// whether a save is running.
MenuDialogFrame {
    id: dialog
    property var editor
    // `title` is the dialog's own: shown as the heading.
    property alias subtitle: subtitleText.text
    property alias saveName: saveButton.objectName
    property alias bodySpacing: content.spacing
    // The width of the body's fields, and of the body with its padding.
    readonly property real bodyWidth: content.bodyWidth
    readonly property real bodyOuterWidth: content.width
    default property alias fields: fieldColumn.data

    contentItem: Flickable {
        id: body
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: body.width
            padding: 24
            readonly property real bodyWidth: width - 48

            Column {
                width: content.bodyWidth
                spacing: 4
                Text {
                    id: titleText
                    width: parent.width - 32
                    wrapMode: Text.Wrap
                    text: dialog.title
                    font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    id: subtitleText
                    width: parent.width
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            Column {
                id: fieldColumn
                width: content.bodyWidth
                spacing: content.spacing
            }
            DashActionRow {
                width: content.bodyWidth
                DashButton {
                    variant: Kit.Outline
                    text: Tr.lang.t("common.cancel")
                    onClicked: dialog.close()
                }
                DashButton {
                    id: saveButton
                    text: Tr.lang.t("common.save")
                    loading: dialog.editor ? dialog.editor.saving : false
                    onClicked: dialog.editor.save()
                }
            }
        }
    }
}
