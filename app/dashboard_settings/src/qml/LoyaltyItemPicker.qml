import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The one way a loyalty list gains a menu item: a searchable choice over the
// items still offered and an add button. It keeps nothing: the owner holds the
// choice (`selected`) and hears `select(id)` and `add()`.
Column {
    id: picker
    property string label
    property string hint
    // [{value, label}] of the items that may still be added.
    property var options: []
    property string selected
    signal select(string menuItemId)
    signal add()
    spacing: 8

    Rectangle { width: parent.width; height: 1; color: Theme.divider }
    Text {
        width: parent.width
        text: picker.label
        font: Theme.bodyMedium; color: Theme.textPrimary
        wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
    Row {
        width: parent.width
        spacing: 8
        DashSelect {
            objectName: "itemPickerSelect"
            width: parent.width - addButton.width - parent.spacing
            searchable: true
            options: picker.options
            value: picker.selected.length > 0 ? picker.selected : undefined
            placeholder: Tr.lang.t("loyalty.pickItem")
            searchHint: Tr.lang.t("common.search")
            emptyText: Tr.lang.t("common.noResults")
            semanticLabel: picker.label
            onChanged: (v) => picker.select(v)
        }
        DashButton {
            id: addButton
            objectName: "itemPickerAdd"
            variant: Kit.Outline
            icon.name: "plus"
            text: Tr.lang.t("common.add")
            // Named with the list it adds to: a page holds more than one picker.
            semanticLabel: picker.label.length > 0 ? Tr.lang.t("named.of", "", { label: text, name: picker.label }) : text
            enabled: picker.selected.length > 0
            onClicked: picker.add()
        }
    }
    Text {
        visible: picker.hint.length > 0
        width: parent.width
        text: picker.hint
        font: Theme.small; color: Theme.textMuted
        wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
}
