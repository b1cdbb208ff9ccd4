import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Creates or edits a payment method: its identifier (fixed once it exists),
// its labels in English and Arabic, its icon and colour, and whether it takes
// cash, is in use and is shown to integrations.
DashDialog {
    id: dialog
    objectName: "paymentMethodDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property alias methodId: form.methodId
    maxWidth: 600

    PaymentMethodDialogModel {
        id: form
        onSaved: dialog.finish(true)
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        readonly property real inner: width - 48
        readonly property real half: (inner - 12) / 2
        Column {
            width: parent.inner
            spacing: 4
            Text {
                id: dialogTitle
                wrapMode: Text.Wrap
                width: parent.width - 32
                text: form.locked ? Tr.lang.t("settings.pm.editTitle") : Tr.lang.t("settings.pm.newTitle")
                font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("settings.paymentMethodsHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("settings.pm.id")
            description: form.locked ? Tr.lang.t("settings.pm.idLocked")
                       : form.nameReplaced ? Tr.lang.t("settings.pm.idReplaced") : Tr.lang.t("settings.pm.idHint")
            error: form.errors["name"] || ""
            DashTextInput {
                objectName: "pm-id"
                width: parent.width
                enabled: !form.locked
                value: form.name
                placeholder: Tr.lang.t("settings.pm.idPlaceholder")
                textDirection: Kit.LeftToRight
                mono: true
                onEdited: (text) => form.name = text
                onSubmitted: form.save()
            }
        }
        Row {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("settings.pm.labelEn")
                error: form.errors["labelEn"] || ""
                DashTextInput {
                    objectName: "pm-label-en"
                    width: parent.width
                    value: form.labelEn
                    placeholder: Tr.lang.t("settings.pm.labelEnPlaceholder")
                    textDirection: Kit.LeftToRight
                    onEdited: (text) => form.labelEn = text
                    onSubmitted: form.save()
                }
            }
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("settings.pm.labelAr")
                DashTextInput {
                    objectName: "pm-label-ar"
                    width: parent.width
                    value: form.labelAr
                    placeholder: Tr.lang.t("settings.pm.labelArPlaceholder")
                    textDirection: Kit.RightToLeft
                    onEdited: (text) => form.labelAr = text
                    onSubmitted: form.save()
                }
            }
        }
        DashSelectField {
            objectName: "pm-icon"
            width: parent.inner
            label: Tr.lang.t("settings.pm.icon")
            options: form.icons
            value: form.icon
            onChanged: (v) => form.icon = v
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("settings.pm.color")
            Flow {
                objectName: "pm-colors"
                width: parent.width
                spacing: 8
                Repeater {
                    model: form.swatches
                    // Each swatch is a pressable of its own: reached by the keyboard with
                    // its focus ring, announced by its colour's name and as selected when chosen.
                    delegate: DashPressable {
                        id: swatch
                        required property var modelData
                        objectName: "pm-color-" + modelData.value
                        width: 28; height: 28
                        padding: 0
                        semanticLabel: modelData.name
                        selected: form.color === modelData.value
                        focusRingRadius: 14
                        onActivated: form.color = swatch.modelData.value
                        background: Rectangle {
                            radius: 14
                            color: swatch.modelData.value
                            border.width: swatch.selected ? 2 : 0
                            border.color: Theme.textPrimary
                        }
                        contentItem: Item {
                            DashIcon { visible: swatch.selected; anchors.centerIn: parent; name: "check"; size: 14; color: Theme.plainWhite }
                        }
                    }
                }
            }
        }
        Row {
            id: switchPair
            width: parent.inner
            spacing: 12
            // The two cards side by side stand at one height.
            readonly property real pairHeight: Math.max(cashCard.implicitHeight, activeCard.implicitHeight)
            DashSwitchCard {
                id: cashCard
                objectName: "pm-is-cash"
                width: parent.parent.half
                height: switchPair.pairHeight
                title: Tr.lang.t("settings.pm.acceptsCash")
                hint: Tr.lang.t("settings.pm.acceptsCashHint")
                value: form.isCash
                onChanged: (on) => form.isCash = on
            }
            DashSwitchCard {
                id: activeCard
                objectName: "pm-is-active"
                width: parent.parent.half
                height: switchPair.pairHeight
                title: Tr.lang.t("common.active")
                hint: Tr.lang.t("settings.pm.statusHint")
                value: form.isActive
                onChanged: (on) => form.isActive = on
            }
        }
        DashSwitchCard {
            objectName: "pm-visible"
            width: parent.inner
            title: Tr.lang.t("settings.pm.visibleInIntegrations")
            hint: Tr.lang.t("settings.pm.visibleInIntegrationsHint")
            value: form.visible
            onChanged: (on) => form.visible = on
        }
        DashActionRow {
            width: parent.inner
            DashButton { objectName: "pm-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
            DashButton {
                objectName: "pm-save"
                text: Tr.lang.t("common.save")
                loading: form.saving
                onClicked: form.save()
            }
        }
    }
}
