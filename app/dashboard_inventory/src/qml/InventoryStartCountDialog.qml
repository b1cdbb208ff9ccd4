import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Starts a stocktake of the branch: everything, one category, or ingredients
// picked one by one. Switching the scope keeps what was picked for the others.
DashDialog {
    id: dialog
    objectName: "count-scope-dialog"
    property bool made: false
    // Every opening starts from the whole branch, before it is shown: reset
    // once its entrance had ended, it showed the last opening's scope until then.
    onAboutToShow: { made = true; form.reset() }
    property alias model: form
    maxWidth: 520

    StartCountModel {
        id: form
        onStarted: dialog.close()
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            id: content
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real full: 472
            Text { id: dialogTitle; wrapMode: Text.Wrap; width: content.full - 32; text: Tr.lang.t("inventory.stocktakes.scopeTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text { width: content.full; text: Tr.lang.t("inventory.stocktakes.scopeHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap }
            DashFormField {
                width: content.full
                label: Tr.lang.t("inventory.stocktakes.scopeTitle")
                DashSelect {
                    objectName: "count-scope"
                    width: content.full
                    value: form.scope
                    options: [
                        { value: "full", label: Tr.lang.t("inventory.stocktakes.scopeFull") },
                        { value: "category", label: Tr.lang.t("inventory.stocktakes.scopeCategory") },
                        { value: "items", label: Tr.lang.t("inventory.stocktakes.scopeItems") }
                    ]
                    onChanged: (value) => form.scope = value
                }
            }
            DashFormField {
                visible: form.scope === "category"
                width: content.full
                label: Tr.lang.t("inventory.catalog.category")
                DashSelect {
                    objectName: "count-scope-category"
                    width: content.full
                    options: form.categories
                    value: form.categoryId
                    placeholder: Tr.lang.t("inventory.catalog.category")
                    onChanged: (value) => form.categoryId = value
                }
            }
            DashFormField {
                visible: form.scope === "items"
                width: content.full
                label: Tr.lang.t("inventory.stocktakes.addItem")
                DashSelect {
                    objectName: "count-scope-add"
                    width: content.full
                    searchable: true
                    options: form.addable
                    value: ""
                    placeholder: Tr.lang.t("inventory.stocktakes.addItem")
                    onChanged: (value) => form.addItem(value)
                }
            }
            Column {
                objectName: "count-scope-items"
                visible: form.scope === "items" && form.items.length > 0
                width: content.full
                spacing: 6
                Repeater {
                    model: form.items
                    delegate: Rectangle {
                        id: picked
                        required property var modelData
                        objectName: "count-scope-item-" + modelData.id
                        width: content.full
                        height: 40
                        radius: 8
                        color: Theme.transparent
                        border.width: 1
                        border.color: Theme.divider
                        Text {
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 64
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            text: picked.modelData.name
                            textFormat: Text.PlainText
                            font: Theme.body
                            color: Theme.textPrimary
                        }
                        DashIconButton {
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            icon.name: "x"
                            label: Tr.lang.t("common.remove")
                            semanticLabel: Tr.lang.t("named.remove", "", { name: picked.modelData.name })
                            onClicked: form.removeItem(picked.modelData.id)
                        }
                    }
                }
            }
            Row {
                width: content.full
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton {
                    objectName: "count-scope-start"
                    enabled: form.ready
                    loading: form.busy
                    text: Tr.lang.t("inventory.stocktakes.startCount")
                    onClicked: form.start()
                }
                DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
