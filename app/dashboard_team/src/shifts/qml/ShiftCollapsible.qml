import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A bordered section whose header shows or hides its content; the parent
// owns the open flag and flips it in `toggled`.
Rectangle {
    id: section
    property string title
    property string summary
    property bool open: false
    default property alias content: holder.data
    signal toggled()
    implicitHeight: header.height + (open ? holder.childrenRect.height + 25 : 0)
    height: implicitHeight
    radius: 8
    color: Theme.transparent
    border.width: 1
    border.color: Theme.border
    clip: true

    // The header: one press (a tap, Enter or Space) shows or hides the
    // content, and says which to a screen reader.
    DashPressable {
        id: header
        width: parent.width
        height: headerText.implicitHeight + 24
        focusRing: false
        semanticLabel: section.title + ". " + section.summary
        expandable: true
        expanded: section.open
        onActivated: section.toggled()
        background: Rectangle {
            radius: 8
            color: header.hot ? Theme.alpha(Theme.surfaceSunken, 0.5) : Theme.transparent
            // Inside the header's edges: the section clips what stands outside it.
            DashFocusRing { objectName: "collapsibleRing"; shown: header.activeFocus; cornerRadius: 8; inside: true }
        }
        contentItem: Item {
            Column {
                id: headerText
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: chevron.left
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 2
                Text { width: parent.width; text: section.title; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight }
                Text { width: parent.width; text: section.summary; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; wrapMode: Text.Wrap }
            }
            DashIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 16
                color: Theme.textMuted
                rotation: section.open ? 180 : 0
                Behavior on rotation { enabled: !Theme.reducedMotion; NumberAnimation { duration: 160 } }
            }
        }
    }
    Rectangle { visible: section.open; y: header.height; width: parent.width; height: 1; color: Theme.border }
    Item {
        id: holder
        visible: section.open
        x: 12
        y: header.height + 13
        width: parent.width - 24
        height: childrenRect.height
    }
}
