import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The add-ons step's dialog: an add-on's names, its group (a new group can be
// made on the spot), its default price and whether it is active.
// `closedWith(true)` when saved; undefined otherwise.
DashDialog {
    id: dialog
    objectName: "onbAddonDialog"
    maxWidth: 512

    contentItem: Loader {
        // A fresh form each time the dialog opens.
        active: dialog.visible
        sourceComponent: Column {
            id: content
            // The overlay is outside the page: the dialog mirrors itself in Arabic.
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            readonly property real inner: width - 48
            readonly property bool phone: Theme.isPhone(Window.width > 0 ? Window.width : width)

            OnbAddonModel {
                id: form
                onSaved: dialog.finish(true)
            }

            Item {
                width: content.inner
                height: Math.max(heading.implicitHeight, closeMark.height)
                Column {
                    id: heading
                    width: parent.width - closeMark.width - 8
                    spacing: 4
                    Text {
                        id: dialogTitle
                        width: parent.width
                        text: Tr.lang.t("menu.newAddon")
                        font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text {
                        width: parent.width
                        text: Tr.lang.t("menu.addonDesc")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                Item { id: closeMark; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            DashBilingualField {
                objectName: "addon-name"
                width: content.inner
                label: Tr.lang.t("common.name")
                englishValue: form.name
                arabicValue: form.nameAr
                englishErrorText: form.errors["name"] || ""
                onEnglishChanged: (text) => form.name = text
                onArabicChanged: (text) => form.nameAr = text
            }
            Flow {
                width: content.inner
                spacing: 12
                readonly property real half: content.phone ? width : (width - 12) / 2
                Column {
                    width: parent.half
                    spacing: 4
                    DashSelectField {
                        objectName: "addon-group"
                        width: parent.width
                        label: Tr.lang.t("menu.groups.addonGroup")
                        placeholder: Tr.lang.t("common.select")
                        options: form.groups
                        value: form.groupId
                        errorText: form.errors["group_id"] || ""
                        onChanged: (v) => form.groupId = v
                    }
                    DashButton {
                        objectName: "addon-new-group"
                        // A column places by x alone; the anchor follows the reading start.
                        anchors.left: parent.left
                        visible: form.canNewGroup
                        variant: Kit.Link; size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("menu.groups.new")
                        onClicked: groupEditor.open()
                    }
                }
                DashTextField {
                    objectName: "addon-price"
                    width: parent.half
                    label: Tr.lang.t("menu.defaultPrice")
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Cleaned as it is typed ("12.5 EGP" stands as 12.5), as the dialog keeps it.
                    reader: Kit.CleanDecimal
                    money: true
                    value: form.price
                    errorText: form.errors["default_price"] || ""
                    onChanged: (text) => form.price = text
                }
            }
            DashSwitchField {
                objectName: "addon-active"
                width: content.inner
                title: Tr.lang.t("common.active")
                value: form.isActive
                onChanged: (on) => form.isActive = on
            }
            DashActionRow {
                width: content.inner
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "addon-save"
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    onClicked: form.save()
                }
            }

            OnbGroupEditor {
                id: groupEditor
                onClosedWith: (groupId) => { if (groupId) form.groupCreated(groupId) }
            }
        }
    }
}
