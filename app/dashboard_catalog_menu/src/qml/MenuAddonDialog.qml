import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Creates an add-on in a chosen group, or edits the name, Arabic name,
// default price and active flag of one.
MenuDialogFrame {
    id: dialog
    objectName: "menuAddonDialog"
    property string addonId
    maxWidth: 512

    onAboutToShow: form.start(dialog.addonId)

    AddonDialogModel {
        id: form
        onSaved: dialog.done(true)
    }
    Loader {
        id: groupEditor
        active: false
        visible: false
        sourceComponent: MenuGroupEditor { onSavedGroup: (id) => form.groupId = id }
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        id: content
        padding: 24
        spacing: 16
        readonly property real bodyWidth: width - 48
        readonly property bool wide: bodyWidth >= 512
        Column {
            width: content.bodyWidth
            spacing: 4
            Text {
                id: dialogTitle
                width: parent.width
                text: form.editing ? Tr.lang.t("menu.editAddon") : Tr.lang.t("menu.newAddon")
                font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: content.bodyWidth
                text: Tr.lang.t("menu.addonDesc")
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
        MenuBilingualField {
            objectName: "addonName"
            width: content.bodyWidth
            label: Tr.lang.t("common.name")
            value: form.name
            arabicValue: form.nameAr
            error: form.nameError.length > 0 ? Tr.lang.t(form.nameError) : ""
            reserveMessage: true
            onEdited: (text) => form.name = text
            onArabicEdited: (text) => form.nameAr = text
            onSubmitted: form.save()
        }
        Flow {
            width: content.bodyWidth
            spacing: 12
            Column {
                width: content.wide ? (content.bodyWidth - 12) / 2 : content.bodyWidth
                spacing: 4
                DashFormField {
                    width: parent.width
                    label: Tr.lang.t("menu.groups.addonGroup")
                    error: form.groupError.length > 0 ? Tr.lang.t(form.groupError) : ""
                    // A stored add-on's group is fixed: no error comes under it.
                    reserveMessage: !form.editing
                    DashSelect {
                        objectName: "addonGroup"
                        width: parent.width
                        enabled: !form.editing
                        placeholder: Tr.lang.t("common.select")
                        options: form.groupOptions
                        value: form.groupId
                        invalid: form.groupError.length > 0
                        onChanged: (value) => form.groupId = value
                    }
                }
                // A group made here is chosen for the new add-on.
                DashButton {
                    objectName: "addonNewGroup"
                    visible: !form.editing && form.caps.canEditItems
                    variant: Kit.Link; size: Kit.Compact
                    icon.name: "plus"
                    text: Tr.lang.t("menu.groups.new")
                    onClicked: { groupEditor.active = true; groupEditor.item.groupId = ""; groupEditor.item.open() }
                }
                Text {
                    visible: form.editing
                    width: parent.width
                    text: Tr.lang.t("menu.addonTypeLocked")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            DashFormField {
                width: content.wide ? (content.bodyWidth - 12) / 2 : content.bodyWidth
                label: Tr.lang.t("menu.defaultPrice") + " (" + Kit.lang.currencyLabel() + ")"
                error: form.priceError.length > 0 ? Tr.lang.t(form.priceError) : ""
                reserveMessage: true
                MenuPriceInput {
                    objectName: "addonPrice"
                    width: parent.width
                    price: form.priceText
                    onPriceEdited: (text) => form.priceText = text
                    onSubmitted: form.save()
                }
            }
        }
        Row {
            width: content.bodyWidth
            spacing: 8
            DashSwitch { objectName: "addonActive"; value: form.active; label: Tr.lang.t("common.active"); onChanged: (on) => form.active = on }
            Text { text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
        }
        DashActionRow {
            width: content.bodyWidth
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton {
                objectName: "addonSave"
                text: Tr.lang.t("common.save")
                loading: form.saving
                enabled: form.caps.canEditAddons
                onClicked: form.save()
            }
        }
    }
}
