import QtQuick
import Palvo.Design
import Palvo.Kit

// The keyboard-navigable list of options {value, label, group, hint,
// description, icon, enabled, search}; `search` is more text the query may
// match without being shown (a code, a slug). Typing a query makes the first match active;
// arrows move the active row (clamped); Enter picks an enabled active row.
// It never changes the selection itself: `picked(value)` goes to the owner.
// A screen reader meets a list named `readerName` of its options, the chosen
// one selected; the arrows put the keyboard on the row they make active (with
// a search box, which keeps the keyboard, the active row is said instead).
FocusScope {
    id: list
    property string readerName
    property var options: []
    property var selectedValue
    property bool searchable: false
    property string searchHint
    property string emptyText
    property string query
    property int active: -1
    // The row of the chosen option in the filtered list, or -1: a list that
    // opens on a choice starts there, so the first arrow moves from it.
    function selectedIndex() { return filtered.findIndex(o => o.value === selectedValue) }
    readonly property var filtered: options.filter(o => KitLogic.optionMatches(o.label || "", o.description || "", (o.hint || "") + (o.search ? " " + o.search : ""), query))
    signal picked(var value)
    signal intent(var value)
    // Tab or Shift+Tab in the list: the owner closes its panel and moves on.
    signal tabbed(bool forward)

    implicitWidth: 288
    implicitHeight: (searchable ? searchBox.height + 12 : 0) + (filtered.length === 0 ? emptyLabel.implicitHeight : rows.contentHeight + 8)

    function key(event) {
        if (event.key === Qt.Key_Down) { active = KitLogic.moveActive(active, 1, filtered.length); event.accepted = true }
        else if (event.key === Qt.Key_Up) { active = KitLogic.moveActive(active, -1, filtered.length); event.accepted = true }
        else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) { tabbed(event.key === Qt.Key_Tab); event.accepted = true }
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (active >= 0 && active < filtered.length && filtered[active].enabled !== false) { picked(filtered[active].value); event.accepted = true }
            else event.accepted = false
        }
    }
    Keys.onPressed: (event) => key(event)
    focus: true
    // The row made active follows the keyboard (a list without a search box).
    // Once the view has made its current row (and given it the keyboard) and
    // laid out the rows after the panel takes the keyboard.
    onActiveChanged: Qt.callLater(focusActive)
    onActiveFocusChanged: Qt.callLater(focusActive)
    function focusActive() {
        if (searchable || !activeFocus || active < 0) return
        const entry = rows.itemAtIndex(active)
        if (entry && entry.option && !entry.option.activeFocus) entry.option.forceActiveFocus(Qt.TabFocusReason)
    }
    DashLiveRegion { text: list.searchable && list.active >= 0 && list.active < list.filtered.length ? list.filtered[list.active].label : "" }

    // Only a searchable list has its search box (most selects are not).
    Loader {
        id: searchBox
        active: list.searchable
        visible: active
        x: 8; y: 8
        width: list.width - 16
        focus: list.searchable
        sourceComponent: DashTextInput {
            objectName: "optionSearch"
            value: list.query
            placeholder: list.searchHint.length > 0 ? list.searchHint : Kit.lang.text("common.searchPlaceholder")
            semanticLabel: list.searchHint.length > 0 ? list.searchHint : Kit.lang.text("common.search")
            leadingIcon: "search"
            focus: true
            passesTab: true
            onTabbed: (forward) => list.tabbed(forward)
            onEdited: (t) => { list.query = t; list.active = t.length > 0 ? 0 : -1 }
            onSubmitted: list.key({ key: Qt.Key_Return, accepted: false })
            Keys.onPressed: (event) => list.key(event)
        }
    }
    Text {
        id: emptyLabel
        visible: list.filtered.length === 0
        y: list.searchable ? searchBox.height + 12 : 0
        width: list.width
        padding: 16
        horizontalAlignment: Text.AlignHCenter
        text: list.emptyText.length > 0 ? list.emptyText : Kit.lang.text("common.noResults")
        font: Theme.body
        color: Theme.textSecondary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    ListView {
        id: rows
        objectName: "optionRows"
        visible: list.filtered.length > 0
        y: list.searchable ? searchBox.height + 12 : 4
        width: list.width
        height: Math.max(0, list.height - y - 4)
        clip: true
        model: list.filtered
        currentIndex: list.active
        // The arrows are the list's own (key), also from a row that has the keyboard.
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: list.readerName
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            readonly property Item option: row
            // The option itself, as the owner gave it: the view hands its
            // delegates copies, and a copy of a value that is an object (a
            // filter's "All") equals nothing the owner holds.
            readonly property var value: list.filtered[index] ? list.filtered[index].value : undefined
            width: rows.width
            // A row made beyond what the list shows (made ahead for scrolling)
            // is clipped away: it is no part of what a screen reader reads either.
            visible: y + height > rows.contentY + 0.5 && y < rows.contentY + rows.height - 0.5
            readonly property bool heading: (modelData.group || "").length > 0 && (index === 0 || (list.filtered[index - 1].group || "") !== modelData.group)
            Text {
                visible: entry.heading
                width: parent.width
                leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 4
                text: entry.modelData.group || ""
                font: Theme.font("small", -1, 600)
                color: Theme.textSecondary
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            DashPressable {
                id: row
                objectName: "option" + entry.index
                readonly property bool usable: entry.modelData.enabled !== false
                readonly property bool isSelected: entry.value === list.selectedValue
                x: 4
                width: parent.width - 8
                // At least 40; an option with a second line has room for both.
                implicitHeight: Math.max(40, contentItem ? contentItem.implicitHeight + 8 : 0)
                interactive: usable
                selected: isSelected
                semanticLabel: entry.modelData.label
                readerRole: Accessible.ListItem
                // The arrows move the keyboard (focusActive); a press on a row does not take it.
                focusPolicy: Qt.NoFocus
                opacity: usable ? 1 : 0.5
                onActivated: list.picked(entry.value)
                onIntent: list.intent(entry.value)
                background: Rectangle {
                    radius: 8
                    color: entry.index === list.active || row.hot ? Theme.primaryShade2 : Theme.transparent
                }
                contentItem: Row {
                    spacing: 8
                    leftPadding: 8; rightPadding: 8
                    DashIcon { visible: (entry.modelData.icon || "").length > 0; name: entry.modelData.icon || ""; size: 16; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.width - 16 - 24 - (hintText.visible ? hintText.implicitWidth + 8 : 0)
                        // At the reading start of the list, whatever script an option is written in.
                        Text { width: parent.width; text: entry.modelData.label; font: row.isSelected ? Theme.bodyMedium : Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                        Text { visible: (entry.modelData.description || "").length > 0; width: parent.width; text: entry.modelData.description || ""; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                    }
                    Text { id: hintText; visible: (entry.modelData.hint || "").length > 0; text: entry.modelData.hint || ""; font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                    DashIcon { visible: row.isSelected; name: "check"; size: 16; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}
