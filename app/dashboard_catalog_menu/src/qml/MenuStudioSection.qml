import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One section of the item studio: a title with a warning pill while the
// section holds unsaved edits, a line saying what it is for, and the
// section's controls.
Rectangle {
    id: section
    property string title
    property string description
    property bool dirty: false
    default property alias content: body.data
    readonly property real inner: width - 40
    height: column.implicitHeight + 40
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.divider

    Column {
        id: column
        x: 20; y: 20
        width: section.inner
        spacing: 16
        Column {
            width: parent.width
            spacing: 4
            // The pill follows the title and wraps under it when the line is short.
            Flow {
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.Heading
                Accessible.name: section.title
                PalvoFitText {
                    id: heading
                    width: Math.min(naturalWidth, parent.width)
                    text: section.title
                    font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: section.dirty
                    width: dirtyPill.implicitWidth
                    height: Math.max(heading.height, dirtyPill.implicitHeight)
                    DashStatusPill {
                        id: dirtyPill
                        objectName: "sectionDirty"
                        anchors.verticalCenter: parent.verticalCenter
                        compact: true
                        tone: Theme.Warning
                        label: Tr.lang.t("menu.studio.unsaved")
                    }
                }
            }
            Text {
                width: parent.width
                visible: text.length > 0
                text: section.description
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}
