import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Adds many people at once from a sheet pasted from a spreadsheet or a CSV
// file's text: every row is checked and shown before anything is sent, and
// the run says how many were added and why the others were not.
TeamDialogFrame {
    id: dialog
    objectName: "importPeopleDialog"
    maxWidth: 672
    property string pastedText

    ImportPeopleModel { id: sheet }

    contentItem: Flickable {
        implicitHeight: Math.min(content.implicitHeight, 720)
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: parent.width
            padding: 24
            spacing: 16
            readonly property real inner: width - 48

            Column {
                width: content.inner
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("kelmo.importTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.importHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            DashFormField {
                width: content.inner
                label: Tr.lang.t("kelmo.importFile")
                Row {
                    width: parent.width
                    spacing: 12
                    DashButton {
                        id: choose
                        objectName: "importChooseFile"
                        variant: Kit.Outline
                        icon.name: "file-spreadsheet"
                        text: Tr.lang.t("kelmo.chooseFile")
                        enabled: !sheet.running
                        onClicked: sheet.chooseFile()
                    }
                    Text {
                        objectName: "importFileName"
                        width: parent.width - choose.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: sheet.fileName.length > 0 ? sheet.fileName : Tr.lang.t("kelmo.noFileChosen")
                        font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
                    }
                }
            }
            DashTextAreaField {
                id: pasted
                objectName: "importPaste"
                width: content.inner
                label: Tr.lang.t("kelmo.importPaste")
                placeholder: Tr.lang.t("kelmo.importPlaceholder")
                minLines: 4
                maxLines: 8
                value: dialog.pastedText
                onChanged: (text) => dialog.pastedText = text
            }
            DashButton {
                objectName: "importRead"
                variant: Kit.Outline
                icon.name: "file-spreadsheet"
                text: Tr.lang.t("kelmo.importRead")
                onClicked: sheet.paste(dialog.pastedText)
            }
            Text {
                objectName: "importRefusal"
                visible: sheet.refusal.length > 0
                width: content.inner
                wrapMode: Text.Wrap
                text: sheet.refusal
                font: Theme.body; color: Theme.danger; textFormat: Text.PlainText
            }
            Rectangle {
                objectName: "importNoSalaryRight"
                visible: sheet.salariesDropped
                width: content.inner
                height: noSalary.implicitHeight + 20
                radius: 10
                color: Theme.transparent
                border.width: 1
                border.color: Theme.border
                Accessible.role: Accessible.AlertMessage
                Text { id: noSalary; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.importNoSalaryRight"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            Column {
                visible: sheet.read
                width: content.inner
                Repeater {
                    model: sheet.preview
                    delegate: Item {
                        required property var modelData
                        objectName: "import-row-" + index
                        required property int index
                        width: parent.width
                        height: 36
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Text { width: 28; text: modelData.row; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            Text {
                                width: modelData.refused ? content.inner * 0.6 : content.inner * 0.18
                                elide: Text.ElideRight
                                text: modelData.refused ? modelData.message : modelData.name
                                font: Theme.body; color: modelData.refused ? Theme.danger : Theme.textPrimary; textFormat: Text.PlainText
                            }
                            Text { visible: !modelData.refused; width: content.inner * 0.22; text: modelData.phone || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { visible: !modelData.refused; width: content.inner * 0.14; elide: Text.ElideRight; text: modelData.branch || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            Text { visible: !modelData.refused; width: content.inner * 0.12; elide: Text.ElideRight; text: modelData.salary || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            Text {
                                width: content.inner * 0.14
                                elide: Text.ElideRight
                                text: modelData.result
                                font: Theme.small
                                color: modelData.ok ? Theme.success : (modelData.refused ? Theme.textMuted : Theme.danger)
                                textFormat: Text.PlainText
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                }
            }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: content.inner
                DashButton {
                    objectName: "importRun"
                    icon.name: "upload"
                    text: Tr.lang.t("kelmo.importRun", "", { count: sheet.toSend }, sheet.toSend)
                    enabled: !sheet.running && sheet.toSend > 0
                    loading: sheet.running
                    onClicked: sheet.run()
                }
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.close"); onClicked: dialog.close() }
            }
        }
    }
}
