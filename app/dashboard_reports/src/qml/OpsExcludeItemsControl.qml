import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The items-sold card's filter: a trigger showing how many menu items are left
// out of the count, opening a list of the organisation's menu items to leave
// out or take back. The list and its search are made anew at each opening.
Item {
    id: control
    objectName: "opsExcludeControl"
    // The overview's model: the count, and the menu items read ahead on intent.
    property var overview: null
    readonly property int count: overview ? overview.excludedCount : 0
    readonly property bool active: count > 0
    readonly property alias popover: popover
    implicitWidth: 44
    implicitHeight: 44

    DashPressable {
        id: trigger
        objectName: "ops-exclude-trigger"
        anchors.fill: parent
        semanticLabel: Tr.lang.t("analytics.excludeItems")
        holdHint: Tr.lang.t("analytics.excludeItems")
        onActivated: popover.opened ? popover.close() : popover.open()
        onIntent: if (control.overview) control.overview.warmMenuItems()
        DashIcon {
            id: glyph
            anchors.centerIn: parent
            name: "list-filter"
            size: 14
            color: control.active ? Theme.info : Theme.textSecondary
        }
        Rectangle {
            objectName: "opsExcludeBadge"
            visible: control.active
            width: 14; height: 14; radius: 7
            color: Theme.info
            // Over the glyph's top end corner, mirrored with the page.
            x: Tr.rightToLeft ? glyph.x - 8 : glyph.x + glyph.width - 14 + 8
            y: glyph.y - 8
            Text {
                anchors.centerIn: parent
                text: String(control.count)
                font: Theme.font("smallStrong", 9)
                lineHeight: 1
                color: Theme.onPrimary
                textFormat: Text.PlainText
            }
        }
    }

    DashPopover {
        id: popover
        objectName: "opsExcludePopover"
        anchor: trigger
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
                            onActivated: choices.toggle(modelData.id)
                            onIntent: choices.warmToggle(modelData.id)
                            Rectangle { anchors.fill: parent; color: row.hot ? Theme.primaryShade : "transparent" }
                            DashIcon {
                                id: tick
                                x: 12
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
