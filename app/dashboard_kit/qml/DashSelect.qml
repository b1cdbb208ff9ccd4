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
    // Set by the form field framing the select while it shows an error.
    property bool framedInvalid: false
    property bool strongLabel: false
    // The option list, made the first time it opens (a page of filters and
    // card selects makes none until then) and kept; null until then.
    property DashPopover popover: null
    readonly property var selectedOption: options.find(o => o.value === value)
    // How wide the select must be to show the chosen label uncut.
    readonly property real fitWidth: trigger.fitWidth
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
        invalid: select.invalid || select.framedInvalid
        leadingIcon: select.leadingIcon
        trailingIcon: select.searchable ? "chevrons-up-down" : "chevron-down"
        strongLabel: select.strongLabel
        semanticPrefix: select.semanticLabel
        expandable: true
        expanded: select.popover !== null && select.popover.showing
        onActivated: select.popover && select.popover.opened ? select.popover.close() : select.openList()
    }
    // Opens the option list (made on first need).
    function openList() {
        if (!popover) popover = listComponent.createObject(select)
        popover.open()
    }
    Component {
        id: listComponent
        DashPopover {
            anchor: trigger
            panelWidth: select.searchable ? 288 : 192
            atLeastAnchorWidth: true
            maxHeight: select.searchable ? 360 : 0
            // Named by the field it chooses for ("Branches"), not by its value.
            readerName: select.semanticLabel
            contentItem: DashOptionList {
                id: optionList
                objectName: "selectOptions"
                readerName: select.semanticLabel
                options: select.options
                selectedValue: select.value
                searchable: select.searchable
                searchHint: select.searchHint
                emptyText: select.emptyText
                onPicked: (v) => select.popover.closeThen(() => { if (v !== select.value) select.changed(v) })
                onIntent: (v) => select.intent(v)
                // Tab closes the list unchanged and goes on from the trigger.
                onTabbed: (forward) => select.popover.closeThen(() => {
                    const next = trigger.nextItemInFocusChain(forward)
                    if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                })
            }
            onAboutToShow: { optionList.query = ""; optionList.active = optionList.selectedIndex() }
        }
    }
}
