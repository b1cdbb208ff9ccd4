import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Creates or edits a kitchen station: its name, its network printer (brand,
// address and port), whether it is the branch's default and whether it is in use.
DashDialog {
    id: dialog
    objectName: "stationDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var subject: ({})
    maxWidth: 512
    onAboutToShow: form.start(dialog.subject)

    StationDialogModel {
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
                text: form.isNew ? Tr.lang.t("kitchen.newStation") : Tr.lang.t("kitchen.editStation")
                font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kitchen.stationSubtitle"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("kitchen.stationName")
            error: form.errors["name"] || ""
            DashTextInput {
                objectName: "stationName"
                width: parent.width
                value: form.name
                placeholder: Tr.lang.t("kitchen.stationNamePlaceholder")
                onEdited: (text) => form.name = text
                onSubmitted: form.save()
            }
        }
        Rectangle {
            width: parent.inner
            height: printerBox.implicitHeight + 24
            radius: 10; color: Theme.transparent; border.width: 1; border.color: Theme.divider
            Column {
                id: printerBox
                x: 12; y: 12
                width: parent.width - 24
                spacing: 12
                Row {
                    spacing: 6
                    DashIcon { name: "printer"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("branches.printerConfig"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
                DashSelectField {
                    objectName: "stationBrand"
                    width: parent.width
                    label: Tr.lang.t("branches.printerBrand")
                    value: form.brand
                    options: form.brands
                    onChanged: (v) => form.brand = v
                }
                Row {
                    visible: form.brand !== "none"
                    width: parent.width
                    spacing: 12
                    DashFormField {
                        width: (parent.width - 12) / 2
                        label: Tr.lang.t("branches.printerIp")
                        error: form.errors["address"] || ""
                        DashTextInput {
                            objectName: "stationAddress"
                            width: parent.width
                            value: form.address
                            placeholder: "192.168.1.50"
                            mono: true
                            textDirection: Kit.LeftToRight
                            onEdited: (text) => form.address = text
                            onSubmitted: form.save()
                        }
                    }
                    DashFormField {
                        width: (parent.width - 12) / 2
                        label: Tr.lang.t("branches.printerPort")
                        error: form.errors["port"] || ""
                        DashTextInput {
                            objectName: "stationPort"
                            width: parent.width
                            value: form.port
                            mono: true
                            textDirection: Kit.LeftToRight
                            inputMethodHints: Qt.ImhDigitsOnly
                            reader: Kit.DashParseNumber
                            onEdited: (text) => form.port = text
                            onSubmitted: form.save()
                        }
                    }
                }
            }
        }
        DashSwitchCard {
            objectName: "stationDefault"
            width: parent.inner
            title: Tr.lang.t("kitchen.defaultStation")
            hint: Tr.lang.t("kitchen.defaultStationHint")
            value: form.isDefault
            onChanged: (on) => form.isDefault = on
        }
        DashSwitchCard {
            objectName: "stationActive"
            width: parent.inner
            title: Tr.lang.t("common.active")
            value: form.active
            onChanged: (on) => form.active = on
        }
        DashActionRow {
            width: parent.inner
            DashButton { objectName: "stationCancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
            DashButton {
                objectName: "stationSave"
                text: form.saving ? Tr.lang.t("common.saving") : Tr.lang.t("common.save")
                loading: form.saving
                onClicked: form.save()
            }
        }
    }
}
