import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The organisation's stock settings: the variance threshold of stock counts
// and the ingredient categories.
Flickable {
    id: page
    objectName: "inventorySettingsPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    InventorySettingsModel { id: settings }

    Column {
        id: body
        x: 24; y: 24
        width: Math.min(page.width - 48, 880)
        spacing: 16

        Column {
            width: body.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("inventory.settings.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("inventory.settings.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        InventoryNoScope { visible: settings.orgId.length === 0; width: body.width }

        DashCard {
            objectName: "inv-settings-tolerance"
            visible: settings.orgId.length > 0
            width: body.width
            height: tolerance.implicitHeight + 32
            Column {
                id: tolerance
                width: parent.width
                spacing: 12
                Text { width: parent.width; text: Tr.lang.t("inventory.settings.varianceThreshold"); font: Theme.sectionTitle; color: Theme.textPrimary }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("inventory.settings.varianceThresholdHint"); font: Theme.small; color: Theme.textMuted }
                Row {
                    spacing: 12
                    DashFormField {
                        width: 192
                        label: Tr.lang.t("inventory.settings.percent")
                        error: settings.thresholdError
                        DashTextInput { objectName: "inv-settings-pct"; width: 192; mono: true; value: settings.threshold; onEdited: (text) => settings.threshold = text }
                    }
                    DashButton {
                        objectName: "inv-settings-save"
                        anchors.bottom: parent.bottom
                        visible: settings.canAdjust
                        enabled: settings.threshold.length > 0
                        loading: settings.busy
                        text: Tr.lang.t("inventory.catalog.save")
                        onClicked: settings.saveThreshold()
                    }
                }
            }
        }

        DashCard {
            objectName: "inv-settings-categories"
            visible: settings.orgId.length > 0
            width: body.width
            height: cats.implicitHeight + 32
            Column {
                id: cats
                width: parent.width
                spacing: 12
                Text { width: parent.width; text: Tr.lang.t("inventory.settings.categories"); font: Theme.sectionTitle; color: Theme.textPrimary }
                Row {
                    spacing: 12
                    DashTextInput { id: newName; objectName: "inv-settings-new-category"; width: 280; placeholder: Tr.lang.t("inventory.settings.newCategory") }
                    DashButton {
                        objectName: "inv-settings-add"
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.settings.add")
                        enabled: newName.value.trim().length > 0
                        onClicked: { settings.addCategory(newName.value); newName.value = "" }
                    }
                }
                Repeater {
                    model: settings.categories
                    delegate: Item {
                        id: cat
                        required property string id
                        required property string name
                        required property int count
                        required property bool packaging
                        required property bool general
                        width: cats.width
                        height: 48
                        Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: cat.name; font: Theme.bodyStrong; color: Theme.textPrimary }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            DashBadge { anchors.verticalCenter: parent.verticalCenter; figure: true; label: Tr.lang.t("inventory.settings.ingredients", "", { count: cat.count }, cat.count) }
                            DashSwitch {
                                objectName: "packaging-" + cat.id
                                anchors.verticalCenter: parent.verticalCenter
                                value: cat.packaging
                                enabled: settings.canAdjust
                                onChanged: (newValue) => settings.setPackaging(cat.id, newValue)
                            }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("inventory.settings.packaging"); font: Theme.small; color: Theme.textMuted }
                            DashSelect {
                                objectName: "reassign-" + cat.id
                                visible: !cat.general && cat.count > 0
                                width: 180
                                options: settings.targets.filter(t => t.value !== cat.id)
                                placeholder: Tr.lang.t("inventory.settings.moveAndDelete")
                                onChanged: (value) => settings.deleteCategory(cat.id, value)
                            }
                            DashButton {
                                objectName: "delete-" + cat.id
                                visible: !cat.general && cat.count === 0
                                variant: Kit.Secondary
                                text: Tr.lang.t("inventory.settings.delete")
                                onClicked: settings.deleteCategory(cat.id, "")
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                }
            }
        }
    }
}
