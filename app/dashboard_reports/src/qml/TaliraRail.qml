import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The stored conversations: a new-chat button and one row per conversation;
// resting on a row reads it ahead, its menu renames or deletes it.
Column {
    id: rail
    property var model: null
    signal openRequested(string id)
    signal newRequested()
    signal renameRequested(string id, string title)
    signal deleteRequested(string id)
    spacing: 12

    DashButton {
        objectName: "taliraNewChat"
        width: rail.width
        variant: Kit.Outline
        icon.name: "message-square-plus"
        text: Tr.lang.t("talira.newChat")
        onClicked: rail.newRequested()
    }

    Flickable {
        width: rail.width
        height: Math.max(0, rail.height - 56)
        contentHeight: list.implicitHeight
        clip: true
        Column {
            id: list
            width: parent.width
            spacing: 4
            Repeater {
                model: rail.model.loadingList ? 4 : 0
                delegate: DashSkeleton { width: list.width; height: 44; radius: 8 }
            }
            DashErrorState {
                objectName: "taliraListError"
                visible: !rail.model.loadingList && rail.model.listError.length > 0
                width: list.width
                message: rail.model.listError
                canRetry: true
                retrying: rail.model.listReading
                onRetry: rail.model.refreshList()
            }
            Text {
                visible: !rail.model.loadingList && rail.model.listError.length === 0 && rail.model.conversations.length === 0
                text: Tr.lang.t("talira.noChats")
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Repeater {
                model: rail.model.loadingList ? [] : rail.model.conversations
                delegate: DashPressable {
                    id: item
                    required property var modelData
                    objectName: "conversation-" + modelData.id
                    width: list.width
                    implicitHeight: Math.max(44, texts.implicitHeight + 16)
                    Accessible.name: modelData.title + ", " + modelData.line
                    // Read from the model's open conversation, which changes
                    // without the list being given again.
                    readonly property bool active: modelData.id === rail.model.activeId
                    Accessible.selected: active
                    onActivated: rail.openRequested(modelData.id)
                    // Resting on the row 90 ms, pressing it or focusing it reads it ahead.
                    onIntent: rail.model.warmOpen(modelData.id)
                    readonly property bool lit: active || hovered || pressed || activeFocus
                    // The kit's selection tint, as its selected rows have it.
                    Rectangle {
                        objectName: "conversationFill"
                        anchors.fill: parent
                        radius: 8
                        color: Theme.primaryShade2
                        opacity: item.active ? 1 : item.hovered || item.pressed || item.activeFocus ? 0.6 : 0
                    }
                    // At the start side, clear of the menu button at the end side
                    // (anchored, so right to left they swap sides).
                    Column {
                        id: texts
                        anchors.left: parent.left; anchors.leftMargin: 10
                        anchors.right: moreSlot.left; anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: item.modelData.title
                            font: Theme.bodyMedium
                            color: item.lit ? Theme.textPrimary : Theme.textSecondary
                            elide: Text.ElideRight; textFormat: Text.PlainText
                            // Laid out in the title's own direction, aligned by the interface's.
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Tr.lang.rightToLeft ? Text.AlignRight : Text.AlignLeft
                        }
                        Text {
                            width: parent.width
                            text: item.modelData.line
                            font: Theme.font("small", 11); color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                    }
                    // Docked, the button is drawn only while the row is hovered, it holds
                    // the keyboard or its menu is open. Otherwise the slot around it is
                    // transparent and the button itself stays whole, so that a screen
                    // reader browsing the list still finds it (an item of no opacity of
                    // its own reads as invisible).
                    Item {
                        id: moreSlot
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: more.width
                        height: more.height
                        opacity: Window.window && Window.window.width < 1280 || item.hovered || more.hovered || menu.visible
                                 || more.activeFocus ? 1 : 0
                        DashIconButton {
                            id: more
                            objectName: "conversationMenu"
                            icon.name: "more-horizontal"
                            label: Tr.lang.t("common.more")
                            // Which conversation it acts on: every row has one.
                            semanticLabel: Tr.lang.t("named.moreActions", "", { name: item.modelData.title })
                            onClicked: menu.open()
                            DashMenu {
                                id: menu
                                panelWidth: 224
                                items: [{ label: Tr.lang.t("common.rename"), icon: "pencil" },
                                        { label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true }]
                                onTriggered: (index) => index === 0 ? rail.renameRequested(item.modelData.id, item.modelData.title)
                                                                    : rail.deleteRequested(item.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
