import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Where a modifier group is used: every menu item with a mark on those that
// use the group; applying attaches or detaches the group item by item.
MenuDialogFrame {
    id: dialog
    objectName: "menuGroupUsage"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string groupId
    property alias form: usage
    maxWidth: 512

    onAboutToShow: usage.start(dialog.groupId)

    GroupUsageModel {
        id: usage
        onApplied: dialog.done(true)
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real bodyWidth: width - 48
        Column {
            width: parent.bodyWidth
            spacing: 4
            Text { id: dialogTitle; width: parent.width; text: usage.title; font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("menu.groups.usage.desc"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        DashSearchInput {
            objectName: "groupUsageSearch"
            width: parent.bodyWidth
            placeholder: Tr.lang.t("common.search")
            label: Tr.lang.t("menu.searchItems")
            value: usage.query
            onSearched: (text) => usage.query = text
        }
        Rectangle {
            width: parent.bodyWidth
            height: usage.state === "failed" ? 200
                    : Math.max(usage.state !== "ready" || usage.rows.length === 0 ? 120 : 0,
                               Math.min(list.contentHeight + 2, Math.max(160, (dialog.Window.height > 0 ? dialog.Window.height : 800) / 2)))
            radius: 8
            color: Theme.transparent
            border.width: 1
            border.color: Theme.divider
            clip: true
            DashStateText {
                visible: usage.state === "loading" || (usage.state === "ready" && usage.rows.length === 0)
                anchors.centerIn: parent
                title: usage.state === "loading" ? Tr.lang.t("common.loading") : Tr.lang.t("common.noResults")
            }
            DashErrorState {
                objectName: "groupUsageLoadError"
                visible: usage.state === "failed"
                anchors.centerIn: parent
                width: parent.width - 24
                title: Tr.lang.t("common.loadFailed")
                message: usage.itemsError
                canRetry: true
                retrying: usage.itemsRetrying
                onRetry: usage.retryItems()
            }
            ListView {
                id: list
                anchors.fill: parent
                anchors.margins: 1
                model: usage.state === "ready" ? usage.rows : []
                boundsBehavior: Flickable.StopAtBounds
                delegate: Item {
                    id: usageRow
                    required property var modelData
                    required property int index
                    objectName: "usage-" + modelData.id
                    width: list.width
                    height: 44
                    Rectangle { visible: usageRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                    Row {
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DashCheckbox {
                            objectName: "usageMark-" + usageRow.modelData.id
                            anchors.verticalCenter: parent.verticalCenter
                            value: usageRow.modelData.selected
                            changeable: !usage.readOnly
                            label: usageRow.modelData.name
                            onChanged: usage.toggle(usageRow.modelData.id)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, usageRow.width - 200)
                            text: usageRow.modelData.name
                            elide: Text.ElideRight
                            font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                            Accessible.ignored: true
                            TapHandler { enabled: !usage.readOnly; onTapped: usage.toggle(usageRow.modelData.id) }
                        }
                        MenuGroupBadge { anchors.verticalCenter: parent.verticalCenter; visible: usageRow.modelData.inactive; label: Tr.lang.t("common.inactive"); variant: MenuGroupBadge.Outline }
                        MenuGroupBadge { anchors.verticalCenter: parent.verticalCenter; visible: usageRow.modelData.usage.length > 0; label: usageRow.modelData.usage }
                    }
                }
            }
        }
        DashActionRow {
            width: parent.bodyWidth
            DashButton {
                variant: Kit.Outline
                text: Tr.lang.t("common.cancel")
                onClicked: dialog.close()
            }
            DashButton {
                objectName: "groupUsageApply"
                visible: !usage.readOnly
                enabled: usage.changed
                loading: usage.applying
                text: Tr.lang.t("menu.groups.usage.apply")
                onClicked: usage.apply()
            }
        }
    }
}
