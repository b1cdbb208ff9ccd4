import QtQuick
import Palvo.Design
import Palvo.Kit

// A row of text tabs over a hairline, the selected one underlined; scrolls
// sideways when the tabs do not fit. `tabs` holds {value, label} entries, with
// an optional `icon` (a glyph name) drawn before the label; a `selected` value
// that no tab has selects nothing; a tab with `enabled: false` is shown muted
// and takes no press.
Item {
    id: strip
    property var tabs: []
    property var selected
    signal select(var value)
    signal intent(var value)

    implicitHeight: 45
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.PageTabList

    Flickable {
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: row
            // Right to left, the first tab stands at the strip's right edge.
            x: strip.LayoutMirroring.enabled ? Math.max(0, strip.width - implicitWidth) : 0
            Repeater {
                model: strip.tabs
                delegate: DashPressable {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool isSelected: modelData.value === strip.selected
                    objectName: "tab:" + modelData.value
                    text: modelData.label
                    selected: isSelected
                    enabled: modelData.enabled !== false
                    height: 44
                    leftPadding: index === 0 ? 0 : 12
                    rightPadding: 12
                    readonly property color ink: !tab.enabled ? Theme.textMuted : tab.isSelected || tab.hovered ? Theme.textPrimary : Theme.textSecondary
                    implicitWidth: face.implicitWidth + leftPadding + rightPadding
                    onActivated: strip.select(modelData.value)
                    onIntent: strip.intent(modelData.value)
                    contentItem: Item {
                        implicitWidth: face.implicitWidth
                        Row {
                            id: face
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            DashIcon {
                                objectName: "tabIcon"
                                visible: (tab.modelData.icon || "").length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                name: tab.modelData.icon || ""
                                size: 16
                                color: tab.ink
                            }
                            Text {
                                id: label
                                anchors.verticalCenter: parent.verticalCenter
                                text: tab.text
                                textFormat: Text.PlainText
                                font: Theme.bodyMedium
                                color: tab.ink
                            }
                        }
                    }
                    background: Item {
                        Rectangle {
                            anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                            height: 2
                            color: tab.isSelected ? Theme.textPrimary : Theme.transparent
                            Behavior on color { ColorAnimation { duration: Theme.motion(220) } }
                        }
                        DashFocusRing { shown: tab.focusShown; cornerRadius: 8 }
                    }
                }
            }
        }
    }
    PalvoHairline {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        subtle: true
    }
}
