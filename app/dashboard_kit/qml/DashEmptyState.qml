import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's empty block: an optional glyph disc, the title and message, and
// an optional action (the items placed inside it).
DashStateFrame {
    id: empty
    property string title
    property string message
    property string icon
    default property alias action: actionHolder.data
    // Read as its words (the action inside it reads on its own).
    Accessible.role: Accessible.StaticText
    Accessible.name: KitLogic.sentences([title, message])

    // Its disc and words are made the first time it shows: a page holds
    // several (no access, nothing yet, nothing found) and shows one at most.
    property bool shownOnce: false
    onVisibleChanged: if (visible) shownOnce = true
    Loader {
        width: parent.width
        active: empty.shownOnce || empty.visible
        visible: active
        sourceComponent: Column {
            width: parent ? parent.width : 0
            spacing: 12
            DashDisc { visible: empty.icon.length > 0; icon: empty.icon; color: Theme.surfaceSunken }
            DashStateText { title: empty.title; message: empty.message }
        }
    }
    Item {
        visible: actionHolder.children.length > 0
        width: parent.width
        height: actionHolder.childrenRect.height + 4
        Item {
            id: actionHolder
            y: 4
            width: childrenRect.width; height: childrenRect.height
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
