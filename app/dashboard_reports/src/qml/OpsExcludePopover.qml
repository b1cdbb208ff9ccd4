import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The list behind the items-sold card's filter: a note, a search, the
// organisation's menu items to leave out of the count or take back, and a
// clear. Made anew at each opening (the search starts empty).
DashPopover {
    id: popover
    objectName: "opsExcludePopover"
    panelWidth: 256
    maxHeight: 480
    align: 2
    contentItem: Item {
        implicitHeight: listLoader.item ? listLoader.item.implicitHeight : 0
        Loader {
            id: listLoader
            width: parent.width
            active: popover.visible
            sourceComponent: excludeList
        }
    }

    Component {
        id: excludeList
        Column {
            id: list
            objectName: "opsExcludeList"
            // The window's overlay sits outside the mirrored root: mirror here.
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: popover.width
            readonly property real room: 480 - note.height - searchBox.height - footer.height - 16

            OpsExcludeModel { id: choices; objectName: "opsExcludeModel" }

            Rectangle {
                id: note
                width: list.width
                height: noteText.implicitHeight + 16
                color: Theme.alpha(Theme.surfaceSunken, 0.4)
                Text {
                    id: noteText
                    x: 12; y: 8
                    width: parent.width - 24
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: Tr.lang.t("analytics.excludeScopeNote")
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            }

            Item {
                id: searchBox
                width: list.width
                height: search.implicitHeight + 16
                DashSearchInput {
                    id: search
                    objectName: "ops-exclude-search"
                    x: 8; y: 8
                    width: parent.width - 16
                    placeholder: Tr.lang.t("common.search")
                    value: choices.search
                    onSearched: (text) => choices.search = text
                }
            }

            Flickable {
                id: middle
                width: list.width
                height: Math.min(contentHeight, Math.max(88, list.room))
                contentHeight: rows.implicitHeight
                clip: true
                Column {
                    id: rows
                    width: middle.width
                    Text {
                        visible: choices.items.length > 0
                        x: 12
                        width: parent.width - 24
                        height: implicitHeight + 8
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t("analytics.excludedFromCount")
                        font: Theme.smallMedium; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                    Repeater {
                        model: choices.items
                        delegate: DashPressable {
                            id: row
                            required property var modelData
                            objectName: "ops-exclude-" + modelData.id
                            width: rows.width
                            implicitHeight: 44
                            semanticLabel: modelData.name
                            selected: modelData.excluded
                            // Read as the tick it is: left out or not.
                            announceChecked: true
                            checked: selected
                            onActivated: choices.toggle(modelData.id)
                            onIntent: choices.warmToggle(modelData.id)
                            Rectangle { anchors.fill: parent; color: row.hot ? Theme.primaryShade : "transparent" }
                            DashIcon {
                                id: tick
                                anchors.left: parent.left; anchors.leftMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check"; size: 16
                                color: Theme.textPrimary
                                opacity: row.modelData.excluded ? 1 : 0
                            }
                            Text {
                                anchors.left: tick.right; anchors.leftMargin: 8
                                anchors.right: parent.right; anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignLeft
                                text: row.modelData.name
                                font: Theme.body; color: Theme.textPrimary
                                elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText
                            }
                        }
                    }
                    Text {
                        objectName: "opsExcludeEmpty"
                        visible: choices.items.length === 0
                        width: parent.width
                        height: 64
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: choices.loading ? Tr.lang.t("common.loading") : Tr.lang.t("common.noResults")
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                }
            }

            Item {
                id: footer
                visible: choices.excludedCount > 0
                width: list.width
                height: visible ? clearButton.implicitHeight + 16 : 0
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                DashButton {
                    id: clearButton
                    objectName: "ops-exclude-clear"
                    anchors.right: parent.right; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    variant: Kit.Ghost; size: Kit.Compact
                    text: Tr.lang.t("common.clear")
                    onClicked: choices.clear()
                    onIntent: choices.warmClear()
                }
            }
        }
    }
}
