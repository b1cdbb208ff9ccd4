import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's drop-down choice: a trigger with the chosen option's label and a
// popover with the option list (with a search box when `searchable`).
// `changed(value)` only when the picked value differs from `value`.
Item {
    id: select
    property var options: []
    property var value
    property bool searchable: false
    property string searchHint
    property string emptyText
    property string placeholder
    property string semanticLabel
    property string leadingIcon
    property bool invalid: false
    property bool strongLabel: false
    property alias popover: pop
    readonly property var selectedOption: options.find(o => o.value === value)
    signal changed(var value)
    signal intent(var value)

    implicitWidth: 240
    implicitHeight: 44

    DashSelectTrigger {
        id: trigger
        objectName: "selectTrigger"
        anchors.fill: parent
        enabled: select.enabled
        label: select.selectedOption ? select.selectedOption.label : (select.placeholder.length > 0 ? select.placeholder : Kit.lang.text("common.select"))
        placeholderLook: !select.selectedOption
        invalid: select.invalid
        leadingIcon: select.leadingIcon
        trailingIcon: select.searchable ? "chevrons-up-down" : "chevron-down"
        strongLabel: select.strongLabel
        semanticPrefix: select.semanticLabel
        expanded: pop.opened
        onActivated: pop.opened ? pop.close() : pop.open()
    }
    DashPopover {
        id: pop
        // The option rows are made the first time the list opens (a page of
        // filters and card selects makes none of them until then) and kept.
        property bool shownOnce: false
        anchor: trigger
        panelWidth: select.searchable ? 288 : 192
        atLeastAnchorWidth: true
        maxHeight: select.searchable ? 360 : 0
        contentItem: DashOptionList {
            id: optionList
            objectName: "selectOptions"
            options: pop.shownOnce ? select.options : []
            selectedValue: select.value
            searchable: select.searchable
            searchHint: select.searchHint
            emptyText: select.emptyText
            onPicked: (v) => { pop.close(); if (v !== select.value) select.changed(v) }
            onIntent: (v) => select.intent(v)
        }
        onAboutToShow: { shownOnce = true; optionList.query = ""; optionList.active = -1 }
    }
}
