import QtQuick
import Palvo.Design
import Palvo.Kit

// The frame of a searchable list of people: a header with the search box
// (288 wide, full width on phones) and the `filters`, the `actions` at the far
// end, then the body (the children) and an optional count line.
Column {
    id: people
    property string query
    property string searchPlaceholder
    property list<Item> filters
    property list<Item> actions
    property string countText
    default property alias body: bodyHolder.data
    readonly property bool phone: Theme.isPhone(Window.width)
    signal queryEdited(string text)

    spacing: 16
    width: 600

    Item {
        id: header
        width: people.width
        readonly property bool wrapped: people.actions.length > 0 && searchFlow.naturalWidth + 12 + actionsFlow.naturalWidth > width
        height: wrapped ? searchFlow.height + 12 + actionsFlow.height : Math.max(searchFlow.height, actionsFlow.height)
        Flow {
            id: searchFlow
            width: people.phone ? header.width : Math.min(header.width, naturalWidth)
            x: Kit.rightToLeft ? header.width - width : 0
            readonly property real naturalWidth: {
                let w = search.width
                for (let i = 0; i < people.filters.length; ++i) w += 16 + people.filters[i].width
                return w
            }
            spacing: 16
            DashSearchInput {
                id: search
                objectName: "peopleSearch"
                width: people.phone ? header.width : 288
                value: people.query
                placeholder: people.searchPlaceholder
                debounce: 300
                onSearched: (t) => people.queryEdited(t)
            }
            Component.onCompleted: { for (let i = 0; i < people.filters.length; ++i) people.filters[i].parent = searchFlow }
        }
        Flow {
            id: actionsFlow
            objectName: "peopleActions"
            visible: people.actions.length > 0
            readonly property real naturalWidth: {
                let w = 0
                for (let i = 0; i < people.actions.length; ++i) w += (i > 0 ? 8 : 0) + people.actions[i].width
                return w
            }
            width: Math.min(header.width, naturalWidth)
            x: Kit.rightToLeft ? 0 : header.width - width
            y: header.wrapped ? searchFlow.height + 12 : Math.max(0, (searchFlow.height - height) / 2)
            spacing: 8
            Component.onCompleted: { for (let i = 0; i < people.actions.length; ++i) people.actions[i].parent = actionsFlow }
        }
    }
    Item {
        id: bodyHolder
        width: people.width
        height: childrenRect.height
    }
    Text {
        objectName: "peopleCount"
        visible: people.countText.length > 0
        width: people.width
        text: people.countText
        font: Theme.small
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }
}
