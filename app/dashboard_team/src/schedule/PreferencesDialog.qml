import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One person's scheduling preferences and their history; editable with the staff-edit right.
TeamDialogFrame {
    id: dialog
    objectName: "preferencesDialog"
    maxWidth: 512

    function openFor(employeeId, weekStart, branchId) {
        prefs.branchId = branchId
        prefs.openFor(employeeId, weekStart)
        open()
    }

    PreferencesModel { id: prefs; onSaved: dialog.close() }

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        focus: true
        sourceComponent: Flickable {
            implicitHeight: Math.min(content.implicitHeight, 760)
            contentHeight: content.implicitHeight
            clip: true
            Column {
                id: content
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                width: parent.width
                padding: 24
                spacing: 12
                readonly property real inner: width - 48

                Text { id: dialogTitle; wrapMode: Text.Wrap; width: content.inner - 32; text: prefs.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: content.inner; wrapMode: Text.Wrap; text: prefs.subtitle; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                Text { width: content.inner; text: Tr.lang.t("kelmo.prefTime"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashSelect {
                    objectName: "prefs-time"
                    width: content.inner
                    enabled: prefs.mayEdit
                    options: prefs.prefOptions
                    value: prefs.pref
                    semanticLabel: Tr.lang.t("kelmo.prefTime")
                    onChanged: (v) => prefs.setPref(v)
                }
                Text { width: content.inner; text: Tr.lang.t("kelmo.cantWorkDays"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                Flow {
                    width: content.inner
                    spacing: 6
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("kelmo.cantWorkDays")
                    Repeater {
                        model: prefs.days
                        delegate: DashChoiceChip {
                            required property var modelData
                            objectName: "prefs-day-" + modelData.day
                            enabled: prefs.mayEdit
                            text: modelData.label
                            isSelected: modelData.on
                            onChosen: prefs.toggleDay(modelData.day)
                        }
                    }
                }
                DashTextAreaField {
                    objectName: "prefs-note"
                    visible: prefs.mayEdit
                    width: content.inner
                    label: Tr.lang.t("kelmo.prefsNote")
                    value: prefs.note
                    errorText: prefs.noteError
                    onChanged: (text) => prefs.setNote(text)
                }
                Text { width: content.inner; text: Tr.lang.t("kelmo.prefsLog"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                Text { visible: prefs.logState === "error"; width: content.inner; wrapMode: Text.Wrap; text: prefs.logError; font: Theme.body; color: Theme.errorText; textFormat: Text.PlainText }
                DashSkeleton { visible: prefs.logState === "loading"; width: content.inner; height: 48; radius: 8 }
                Text { width: content.inner; visible: prefs.logState === "ready" && prefs.log.length === 0; text: Tr.lang.t("kelmo.prefsLogEmpty"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                Column {
                    objectName: "prefs-log"
                    visible: prefs.logState === "ready" && prefs.log.length > 0
                    width: content.inner
                    spacing: 4
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("kelmo.prefsLog")
                    Repeater {
                        model: prefs.log
                        delegate: Rectangle {
                            required property var modelData
                            width: content.inner
                            height: entry.implicitHeight + 12
                            radius: 8
                            color: Theme.transparent
                            border.width: 1
                            border.color: Theme.border
                            Column {
                                id: entry
                                x: 10; y: 6
                                width: parent.width - 20
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    Text { text: modelData.who; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    Text { text: modelData.when; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                }
                                Text { width: parent.width; wrapMode: Text.Wrap; text: modelData.line; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    spacing: 8
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.close"); onClicked: dialog.close() }
                    DashButton { objectName: "prefs-save"; visible: prefs.mayEdit; text: Tr.lang.t("common.save"); loading: prefs.saving; enabled: !prefs.saving; onClicked: prefs.save() }
                }
            }
        }
    }
}
