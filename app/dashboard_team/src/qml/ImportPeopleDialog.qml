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
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 672
    property string pastedText
    // Cards instead of the table on a phone-sized window (the overlay the
    // dialog stands in spans the window).
    readonly property bool phone: Theme.isPhone(parent ? parent.width : width)

    ImportPeopleModel { id: sheet }

    // Each opening starts from an empty sheet, unless a run is still going on.
    onAboutToShow: {
        if (sheet.running) return
        sheet.clear()
        dialog.pastedText = ""
    }

    // A row's result: skipped (refused), nothing yet, failed with the
    // service's reason, or added.
    component ImportResult: Row {
        id: result
        required property var entry
        // A person not sent yet shows nothing.
        visible: !!(entry.result && entry.result.length > 0)
        spacing: 4
        DashIcon {
            id: resultIcon
            visible: !!(result.entry.ok || result.entry.failed)
            name: result.entry.ok ? "check-circle-2" : "circle-alert"
            size: 16
            color: result.entry.ok ? Theme.success : Theme.danger
        }
        Text {
            horizontalAlignment: Text.AlignLeft
            width: result.width - (resultIcon.visible ? resultIcon.width + 4 : 0)
            wrapMode: Text.Wrap
            text: result.entry.result || ""
            font: Theme.small
            color: result.entry.ok ? Theme.success : (result.entry.refused ? Theme.textMuted : Theme.danger)
            textFormat: Text.PlainText
            Accessible.role: Accessible.Cell
            Accessible.name: result.entry.said ? result.entry.said.result : ""
        }
    }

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

            Row {
                width: content.inner
                spacing: 8
                Column {
                    width: parent.width - 48
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("kelmo.importTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.importHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
                Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            DashFormField {
                objectName: "importFileField"
                width: content.inner
                label: Tr.lang.t("kelmo.importFile")
                error: sheet.fileError
                Row {
                    width: parent.width
                    spacing: 12
                    DashButton {
                        id: choose
                        objectName: "importChooseFile"
                        variant: Kit.Outline
                        icon.name: "file-spreadsheet"
                        text: Tr.lang.t("teamEmployees.chooseFile")
                        enabled: !sheet.running
                        onClicked: sheet.chooseFile()
                    }
                    Text {
                        objectName: "importFileName"
                        width: parent.width - choose.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: sheet.fileName.length > 0 ? sheet.fileName : Tr.lang.t("teamEmployees.noFileChosen")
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
                onChanged: (text) => {
                    dialog.pastedText = text
                    // A pasted sheet on show follows its text, so the preview never goes stale.
                    if (sheet.read && sheet.fileName.length === 0 && !sheet.running) sheet.paste(text)
                }
            }
            DashButton {
                objectName: "importRead"
                variant: Kit.Outline
                icon.name: "file-spreadsheet"
                text: Tr.lang.t("kelmo.importRead")
                onClicked: sheet.paste(dialog.pastedText)
            }
            // Said to a screen reader as it appears, as every field's error is.
            DashFieldError {
                objectName: "importRefusal"
                width: content.inner
                error: sheet.refusal
                font: Theme.body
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
                Accessible.name: noSalary.text
                DashLiveRegion { text: parent.Accessible.name }
                Text { id: noSalary; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.importNoSalaryRight"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            // The preview: a card a row on a phone-sized window, else a table.
            Column {
                objectName: "importPreviewCards"
                visible: sheet.read && dialog.phone
                width: content.inner
                spacing: 8
                // Read as a list of the sheet's rows, each card one entry in its words.
                Accessible.role: Accessible.List
                Accessible.name: Tr.lang.t("kelmo.importPreview")
                Repeater {
                    model: sheet.read && dialog.phone ? sheet.preview : []
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        objectName: "import-row-" + modelData.key
                        width: parent.width
                        height: cardBody.implicitHeight + 24
                        Accessible.role: Accessible.ListItem
                        Accessible.name: card.modelData.said.line
                        radius: 10
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.divider
                        Row {
                            id: cardBody
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 12
                            Text { horizontalAlignment: Text.AlignLeft; id: cardRow; text: card.modelData.row; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            Column {
                                width: parent.width - cardRow.width - 12
                                spacing: 4
                                Text { horizontalAlignment: Text.AlignLeft; visible: card.modelData.refused; width: parent.width; wrapMode: Text.Wrap; text: card.modelData.message || ""; font: Theme.body; color: Theme.danger; textFormat: Text.PlainText }
                                Text { horizontalAlignment: Text.AlignLeft; visible: !card.modelData.refused; width: parent.width; elide: Text.ElideRight; text: card.modelData.name || ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { horizontalAlignment: Text.AlignLeft; visible: !card.modelData.refused; width: parent.width; text: card.modelData.phone || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { horizontalAlignment: Text.AlignLeft; visible: !card.modelData.refused; width: parent.width; elide: Text.ElideRight; text: card.modelData.branch || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { horizontalAlignment: Text.AlignLeft; visible: !card.modelData.refused; width: parent.width; elide: Text.ElideRight; text: card.modelData.salary || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                ImportResult { entry: card.modelData; width: parent.width }
                            }
                        }
                    }
                }
            }
            Column {
                id: previewTable
                objectName: "importPreviewTable"
                visible: sheet.read && !dialog.phone
                width: content.inner
                // Read as a table: its heads, then each row's cells, a refused
                // row's reason and "Skipped" among them.
                Accessible.role: Accessible.Table
                Accessible.name: Tr.lang.t("kelmo.importPreview")
                // Column shares: name 3, number 4, branch 3, salary 4, result 6,
                // after the row number's 24 and the gaps of 12.
                readonly property real share: (width - 24 - 5 * 12) / 20
                Item {
                    width: parent.width
                    height: headerRow.implicitHeight + 16
                    Row {
                        id: headerRow
                        y: 8
                        spacing: 12
                        Accessible.role: Accessible.Row
                        Text { horizontalAlignment: Text.AlignLeft; width: 24; text: "#"; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.ColumnHeader; Accessible.name: Tr.lang.t("kelmo.importRowNumber") }
                        Text { horizontalAlignment: Text.AlignLeft; width: 3 * previewTable.share; elide: Text.ElideRight; text: Tr.lang.t("staff.name"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.ColumnHeader; Accessible.name: text }
                        Text { horizontalAlignment: Text.AlignLeft; width: 4 * previewTable.share; elide: Text.ElideRight; text: Tr.lang.t("kelmo.whatsapp"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.ColumnHeader; Accessible.name: text }
                        Text { horizontalAlignment: Text.AlignLeft; width: 3 * previewTable.share; elide: Text.ElideRight; text: Tr.lang.t("kelmo.branch"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.ColumnHeader; Accessible.name: text }
                        Text { width: 4 * previewTable.share; elide: Text.ElideRight; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("kelmo.salary"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.ColumnHeader; Accessible.name: text }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }
                Repeater {
                    id: lines
                    model: sheet.read && !dialog.phone ? sheet.preview : []
                    delegate: Item {
                        id: line
                        required property var modelData
                        readonly property real share: previewTable.share
                        objectName: "import-row-" + modelData.key
                        width: previewTable.width
                        height: lineRow.implicitHeight + 16
                        Row {
                            id: lineRow
                            y: 8
                            spacing: 12
                            Accessible.role: Accessible.Row
                            Accessible.name: line.modelData.said.line
                            Text { horizontalAlignment: Text.AlignLeft; width: 24; text: line.modelData.row; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.Cell; Accessible.name: line.modelData.said.row }
                            // A refused row's reason spans the four middle columns.
                            Text {
                                horizontalAlignment: Text.AlignLeft
                                visible: line.modelData.refused
                                width: 14 * line.share + 3 * 12
                                wrapMode: Text.Wrap
                                text: line.modelData.message || ""
                                font: Theme.body; color: Theme.danger; textFormat: Text.PlainText
                                Accessible.role: Accessible.Cell
                                Accessible.name: line.modelData.said.message
                            }
                            Text { horizontalAlignment: Text.AlignLeft; visible: !line.modelData.refused; width: 3 * line.share; elide: Text.ElideRight; text: line.modelData.name || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Cell; Accessible.name: line.modelData.said.name }
                            Text { horizontalAlignment: Text.AlignLeft; visible: !line.modelData.refused; width: 4 * line.share; elide: Text.ElideRight; text: line.modelData.phone || ""; font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Cell; Accessible.name: line.modelData.said.phone }
                            Text { horizontalAlignment: Text.AlignLeft; visible: !line.modelData.refused; width: 3 * line.share; elide: Text.ElideRight; text: line.modelData.branch || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.role: Accessible.Cell; Accessible.name: line.modelData.said.branch }
                            Text { visible: !line.modelData.refused; width: 4 * line.share; elide: Text.ElideRight; horizontalAlignment: Text.AlignRight; maximumLineCount: 1; text: line.modelData.salary || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.role: Accessible.Cell; Accessible.name: line.modelData.said.salary }
                            ImportResult { entry: line.modelData; width: 6 * line.share }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                }
            }
            DashActionRow {
                width: content.inner
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.close"); onClicked: dialog.close() }
                DashButton {
                    objectName: "importRun"
                    icon.name: "upload"
                    text: Tr.lang.t("kelmo.importRun", "", { count: sheet.toSend }, sheet.toSend)
                    enabled: !sheet.running && sheet.toSend > 0
                    loading: sheet.running
                    onClicked: sheet.run()
                }
            }
        }
    }
}
