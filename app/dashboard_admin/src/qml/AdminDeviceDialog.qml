import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Changes a device's short code, its name and whether it is retired.
DashDialog {
    id: dialog
    objectName: "adminDeviceDialog"
    property var subject: ({})
    maxWidth: 480
    onAboutToShow: form.start(dialog.subject)

    DeviceDialogModel { id: form; onSaved: dialog.close() }

    contentItem: DashSurface {
        title: Tr.lang.t("devices.edit")
        subtitle: Tr.lang.t("devices.editHint")
        actions: [
            DashButton { objectName: "device-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() },
            DashButton { objectName: "device-save"; text: Tr.lang.t("common.save"); loading: form.busy; onClicked: form.save() }
        ]
        Column {
            width: parent.width
            spacing: 14
            DashTextField {
                objectName: "device-code"
                width: parent.width
                label: Tr.lang.t("devices.code")
                value: form.code
                mono: true
                autofocus: true
                maxLength: 6
                textDirection: Kit.LeftToRight
                errorText: form.errors.code || ""
                onChanged: (t) => form.code = t
                onSubmitted: form.save()
            }
            DashTextField {
                objectName: "device-label"
                width: parent.width
                label: Tr.lang.t("devices.label")
                value: form.label
                onChanged: (t) => form.label = t
                onSubmitted: form.save()
            }
            // The whole panel flips the switch.
            DashPressable {
                id: retiredRow
                // Its face draws its own focus look.
                focusRing: false
                objectName: "device-retired"
                width: parent.width
                height: retiredBody.implicitHeight + 24
                semanticLabel: Tr.lang.t("devices.retired")
                announceChecked: true
                selected: form.retired
                announceAsButton: false
                onActivated: form.toggleRetired()
                background: Rectangle {
                    radius: 10
                    color: retiredRow.hot || retiredRow.focusShown ? Theme.surfaceSunken : Theme.transparent
                    border.width: 1
                    border.color: Theme.divider
                }
                contentItem: Item {
                    DashSwitchField {
                        id: retiredBody
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24
                        title: Tr.lang.t("devices.retired")
                        description: Tr.lang.t("devices.retiredHint")
                        value: form.retired
                        onChanged: (on) => form.retired = on
                    }
                }
            }
        }
    }
}
