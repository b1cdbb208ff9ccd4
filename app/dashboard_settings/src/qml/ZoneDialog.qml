import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Creates or edits a delivery zone: its name, how far it reaches by road, its
// fee and whether it is in use. A new zone is proposed a kilometre beyond the
// farthest one.
DashDialog {
    id: dialog
    objectName: "zoneDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var subject: ({})
    maxWidth: 512
    onAboutToShow: form.start(dialog.subject)

    ZoneDialogModel {
        id: form
        onSaved: dialog.finish(true)
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        readonly property real inner: width - 48
        Column {
            width: parent.inner
            spacing: 4
            Text {
                id: dialogTitle
                wrapMode: Text.Wrap
                width: parent.width - 32
                text: form.isNew ? Tr.lang.t("delivery.newZone") : Tr.lang.t("delivery.editZone")
                font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("delivery.zoneSubtitle"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("delivery.zoneName")
            description: Tr.lang.t("delivery.zoneNameHint")
            DashTextInput {
                objectName: "zoneName"
                width: parent.width
                value: form.name
                placeholder: form.defaultName
                onEdited: (text) => form.name = text
                onSubmitted: form.save()
            }
        }
        Row {
            width: parent.inner
            spacing: 12
            DashNumberField {
                objectName: "zoneDistance"
                width: (parent.width - 12) / 2
                label: Tr.lang.t("delivery.maxRoadDistanceKm")
                description: Tr.lang.t("delivery.maxRoadDistanceHint")
                error: control.error.length > 0 ? "" : (form.errors["distance"] || "")
                value: form.distanceKm
                min: 0; step: 0.5; decimals: 3
                onChanged: (v) => form.distanceKm = v
                onSubmitted: form.save()
            }
            DashNumberField {
                objectName: "zoneFee"
                width: (parent.width - 12) / 2
                label: Tr.lang.t("delivery.zoneFee")
                description: Tr.lang.t("delivery.zoneFeeHint")
                error: control.error.length > 0 ? "" : (form.errors["fee"] || "")
                value: form.fee
                min: 0; step: 1; decimals: 2
                onChanged: (v) => form.fee = v
                onSubmitted: form.save()
            }
        }
        Rectangle {
            width: parent.inner
            height: activeRow.height + 24
            radius: 8
            color: Theme.alpha(Theme.surfaceSunken, 0.6)
            LinksSwitchRow {
                id: activeRow
                objectName: "zoneActive"
                x: 12; y: 12
                width: parent.width - 24
                title: Tr.lang.t("common.active")
                description: Tr.lang.t("delivery.zoneActiveHint")
                value: form.active
                onChanged: (on) => form.active = on
            }
        }
        DashActionRow {
            width: parent.inner
            DashButton { objectName: "zoneCancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
            DashButton {
                objectName: "zoneSave"
                text: form.isNew ? Tr.lang.t("common.create") : Tr.lang.t("common.save")
                loading: form.saving
                onClicked: form.save()
            }
        }
    }
}
