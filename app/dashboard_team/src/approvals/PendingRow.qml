import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One waiting item: its tile (and, with the batch bar, its tick), who and
// what with its marks, what is asked and what approving does, then approve
// (unless it may only be rejected) and reject.
Item {
    id: row
    property var item: ({})
    property bool busy: false
    signal pick(bool on)
    signal approve()
    // The pointer rests on (or the focus reaches) the approve button.
    signal approveIntent()
    signal reject()
    readonly property real windowWidth: Window.window ? Window.window.width : 1280
    readonly property bool wide: windowWidth >= 640
    // A narrow window puts the actions under the text, at the end.
    readonly property bool narrow: windowWidth < 760
    width: parent ? parent.width : 0
    implicitHeight: Math.max(56, body.height + 20)

    Item {
        id: body
        x: row.wide ? 20 : 16
        y: 10
        width: row.width - 2 * x
        readonly property real textHeight: Math.max(36, texts.implicitHeight)
        height: row.narrow ? textHeight + 4 + actions.height : Math.max(textHeight, actions.height)
        Item {
            id: tick
            visible: !!row.item.selectable
            anchors.left: parent.left
            y: row.narrow ? 0 : (body.height - height) / 2
            width: visible ? 44 : 0; height: 36
            DashCheckbox {
                visible: !!row.item.pickable
                anchors.centerIn: parent
                value: !!row.item.picked
                Accessible.name: row.item.pickLabel || ""
                onChanged: (v) => row.pick(v)
            }
        }
        Rectangle {
            id: tile
            anchors.left: tick.right
            anchors.leftMargin: tick.visible ? 12 : 0
            y: row.narrow ? 0 : (body.height - height) / 2
            width: 36; height: 36; radius: 10
            color: Theme.surfaceSunken
            DashIcon { anchors.centerIn: parent; name: row.item.icon || "inbox"; size: 16; color: Theme.textMuted }
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: row.narrow ? parent.right : actions.left
            anchors.rightMargin: row.narrow ? 0 : 12
            y: row.narrow ? 0 : (body.height - implicitHeight) / 2
            spacing: 2
            Flow {
                width: parent.width
                spacing: 8
                Text { text: row.item.who || "—"; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText; width: Math.min(implicitWidth, texts.width) }
                DashBadge { label: row.item.kindLabel || "" }
                Repeater {
                    model: row.item.badges || []
                    delegate: Item {
                        required property var modelData
                        width: modelData.kind === "note" && modelData.fullLine ? texts.width : shown.width
                        height: shown.height
                        Loader {
                            id: shown
                            sourceComponent: modelData.kind === "pill" ? pill : modelData.kind === "note" ? note : outline
                        }
                        Component { id: outline; DashBadge { label: modelData.text; outlined: true } }
                        Component { id: pill; DashStatusPill { label: modelData.text; tone: modelData.tone === "success" ? Theme.Success : Theme.Warning; compact: true } }
                        Component { id: note; Text { text: modelData.text; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText } }
                    }
                }
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: row.item.detail || ""; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
            Text { visible: (row.item.means || "").length > 0; width: parent.width; wrapMode: Text.Wrap; text: row.item.means || ""; font: Theme.small; color: Theme.textPrimary; opacity: 0.8; textFormat: Text.PlainText }
        }
        Row {
            id: actions
            objectName: "actions-" + (row.item.key || "")
            anchors.right: parent.right
            y: row.narrow ? body.textHeight + 4 : (body.height - height) / 2
            spacing: 4
            DashButton {
                objectName: "approve-" + (row.item.key || "")
                visible: !row.item.rejectOnly
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Outline
                size: Kit.Compact
                icon.name: "check"
                enabled: !row.busy
                text: Tr.lang.t("common.approve")
                semanticLabel: Tr.lang.t("kelmoOps.approveItem", "", { what: row.item.spoken || "" })
                onClicked: row.approve()
                onIntent: row.approveIntent()
            }
            // A worded button where there is room, the bare mark on a small screen.
            DashButton {
                objectName: "reject-" + (row.item.key || "")
                visible: row.wide
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Ghost
                size: Kit.Compact
                icon.name: "x"
                enabled: !row.busy
                text: Tr.lang.t("common.reject")
                semanticLabel: Tr.lang.t("kelmoOps.rejectItem", "", { what: row.item.spoken || "" })
                onClicked: row.reject()
            }
            DashIconButton {
                objectName: "rejectMark-" + (row.item.key || "")
                visible: !row.wide
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Ghost
                icon.name: "x"
                iconSize: 16
                enabled: !row.busy
                label: Tr.lang.t("common.reject")
                semanticLabel: Tr.lang.t("kelmoOps.rejectItem", "", { what: row.item.spoken || "" })
                onClicked: row.reject()
            }
        }
    }
}
