import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// Folds the open customer and a second one, picked from a searched list, into
// one record; a loyalty member always stays.
DashDialog {
    id: dialog
    objectName: "mergeDialog"
    property string customerName
    readonly property bool allowed: form.allowed
    signal mergedInto(string id)
    closePolicy: form.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    // The first candidates, read before the dialog opens.
    function warm() { form.warm() }
    function show(id, name, member, phone, orders) {
        customerName = name
        form.start(id, name, member, phone || "", orders === undefined ? -1 : orders)
        open()
    }

    MergeModel {
        id: form
        onMerged: (id) => { dialog.mergedInto(id); dialog.finish(true) }
    }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Text { id: dialogTitle; wrapMode: Text.Wrap; width: (parent.width - 48) - 32; text: Tr.lang.t("customers.mergeTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: parent.width - 48
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: Tr.lang.t("customers.mergeBody", "", { name: dialog.customerName })
                font: Theme.small; color: Theme.textMuted
            }
            Text { text: Tr.lang.t("customers.mergeWith"); font: Theme.bodyMedium; color: Theme.textPrimary }
            // The picker: a select's face that opens the searched candidates in a popover.
            DashSelectTrigger {
                id: pickFace
                objectName: "merge-pick"
                width: parent.width - 48
                height: 44
                label: form.pickedId.length > 0 ? form.pickedName : Tr.lang.t("customers.mergePick")
                placeholderLook: form.pickedId.length === 0
                semanticPrefix: Tr.lang.t("customers.mergeWith")
                trailingIcon: "chevrons-up-down"
                enabled: !form.busy
                expanded: picker.showing
                onActivated: picker.opened ? picker.close() : picker.open()
            }
            DashPopover {
                id: picker
                objectName: "merge-picker"
                anchor: pickFace
                panelWidth: 288
                atLeastAnchorWidth: true
                maxHeight: 360
                contentItem: Column {
                    id: options
                    LayoutMirroring.enabled: Tr.rightToLeft
                    LayoutMirroring.childrenInherit: true
                    Item { width: 1; height: 8 }
                    DashTextInput {
                        id: search
                        objectName: "merge-search"
                        x: 8
                        width: options.width - 16
                        leadingIcon: "search"
                        placeholder: Tr.lang.t("customers.searchPlaceholder")
                        // Typing starts in the search box as the list opens.
                        autofocus: true
                        focus: true
                        value: form.query
                        onEdited: (t) => form.query = t
                    }
                    Item { width: 1; height: 8 }
                    Item {
                        id: listBox
                        width: options.width
                        height: Math.min(360 - search.height - 16, Math.max(56, list.contentHeight + 8))
                        ListView {
                            id: list
                            objectName: "merge-options"
                            anchors.fill: parent
                            anchors.bottomMargin: 8
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: form.candidates
                            delegate: CustomerOptionRow {
                                required property var modelData
                                objectName: "merge-option-" + modelData.id
                                LayoutMirroring.enabled: Tr.rightToLeft
                                LayoutMirroring.childrenInherit: true
                                width: list.width
                                name: modelData.name
                                phone: modelData.phone
                                member: modelData.member === true
                                selected: modelData.picked === true
                                onActivated: picker.closeThen(() => form.pick(modelData.id))
                            }
                        }
                        Text {
                            objectName: "merge-options-empty"
                            anchors.centerIn: parent
                            visible: list.count === 0
                            text: Tr.lang.t(form.searching ? "common.loading" : "common.noResults")
                            font: Theme.body; color: Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            Rectangle {
                objectName: "merge-notes"
                visible: form.pickedId.length > 0
                width: parent.width - 48
                height: notesColumn.height + 16
                radius: 8
                color: Theme.alpha(Theme.warning, 0.08)
                border.color: Theme.alpha(Theme.warning, 0.4)
                Column {
                    id: notesColumn
                    x: 8; y: 8
                    width: parent.width - 16
                    spacing: 4
                    Repeater {
                        model: form.notes
                        delegate: Text {
                            required property var modelData
                            objectName: modelData.key
                            width: notesColumn.width
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: modelData.text
                            font: Theme.small; color: Theme.textPrimary
                        }
                    }
                }
            }
            DashActionRow {
                width: parent.width - 48
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.busy; onClicked: dialog.close() }
                DashButton {
                    objectName: "merge-submit"
                    text: form.submitLabel
                    enabled: form.pickedId.length > 0
                    loading: form.busy
                    onClicked: form.submit()
                }
            }
        }
    }
}
