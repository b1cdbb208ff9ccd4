import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One button of the links page: move it, switch it, and for an own link its titles and address.
Column {
    id: block
    property var item: ({})
    property int row: 0
    property var model: null
    property bool divider: false
    objectName: "linkRow-" + (item.key || "")

    Rectangle { visible: block.divider; width: parent.width; height: 1; color: Theme.border }
    Item {
        width: parent.width
        height: inner.height + 24
        Column {
            id: inner
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(36, labels.height)
                Row {
                    id: moves
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    DashIconButton { icon.name: "arrow-up"; label: Tr.lang.t("links.editor.up"); semanticLabel: Tr.lang.t("named.moveUp", "", { name: block.item.title }); enabled: !block.item.first; onClicked: block.model.move(block.row, -1) }
                    DashIconButton { icon.name: "arrow-down"; label: Tr.lang.t("links.editor.down"); semanticLabel: Tr.lang.t("named.moveDown", "", { name: block.item.title }); enabled: !block.item.last; onClicked: block.model.move(block.row, 1) }
                }
                Column {
                    id: labels
                    anchors.left: moves.right; anchors.leftMargin: 8
                    anchors.right: ends.left; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text { width: parent.width; text: block.item.title; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                    Text { width: parent.width; text: block.item.subtitle; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                }
                Row {
                    id: ends
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    DashIconButton {
                        visible: block.item.custom
                        icon.name: "trash-2"
                        label: Tr.lang.t("links.editor.remove")
                        semanticLabel: Tr.lang.t("named.remove", "", { name: block.item.title })
                        onClicked: block.model.removeItem(block.row)
                    }
                    DashSwitch {
                        anchors.verticalCenter: parent.verticalCenter
                        value: block.item.on
                        enabled: !block.item.blocked
                        label: Tr.lang.t("links.editor.show", "", { name: block.item.title })
                        onChanged: (v) => block.model.setItemVisible(block.row, v)
                    }
                }
            }
            // An own link's titles and address; the service's buttons have none.
            Loader {
                id: ownFields
                active: block.item.custom
                visible: active
                width: parent.width
                sourceComponent: Flow {
                    width: ownFields.width
                    spacing: 8
                    readonly property real half: (Window.window ? Window.window.width : width) >= 640 ? (width - 8) / 2 : width
                    DashTextField {
                        objectName: "linkTitleEn-" + block.row
                        width: parent.half
                        placeholder: Tr.lang.t("links.editor.titleEn")
                        // Each own link has these fields: named with the link they set.
                        control.semanticLabel: Tr.lang.t("named.of", "", { label: placeholder, name: block.item.title })
                        value: block.item.titleEn
                        textDirection: Kit.LeftToRight
                        maxLength: 60
                        onChanged: (t) => block.model.setItemTitleEn(block.row, t)
                        onSubmitted: block.model.save()
                    }
                    DashTextField {
                        width: parent.half
                        placeholder: Tr.lang.t("links.editor.titleAr")
                        control.semanticLabel: Tr.lang.t("named.of", "", { label: placeholder, name: block.item.title })
                        value: block.item.titleAr
                        textDirection: Kit.RightToLeft
                        maxLength: 60
                        onChanged: (t) => block.model.setItemTitleAr(block.row, t)
                        onSubmitted: block.model.save()
                    }
                    DashTextField {
                        objectName: "linkUrl-" + block.row
                        width: parent.width
                        placeholder: "https://"
                        control.semanticLabel: Tr.lang.t("links.editor.linkAddress", "", { name: block.item.title })
                        value: block.item.url
                        textDirection: Kit.LeftToRight
                        inputMethodHints: Qt.ImhUrlCharactersOnly
                        errorText: block.item.urlInvalid ? Tr.lang.t("settings.linkHttps") : ""
                        onChanged: (t) => block.model.setItemUrl(block.row, t)
                        onSubmitted: block.model.save()
                    }
                }
            }
        }
    }
}
