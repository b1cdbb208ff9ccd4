import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// One code as the service made it: its picture (opening the preview), its
// short link, and copy and download.
Rectangle {
    id: card
    property var code: ({})
    property string title
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.surface
    border.width: 1; border.color: Theme.divider
    QrActions { id: actions }
    Column {
        id: column
        x: 16; y: 16
        width: card.width - 32
        spacing: 12
        // At most 208 across, centred: a wider card gives the links room, not the picture.
        DashPressable {
            width: Math.min(208, parent.width); height: width
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "qrEnlarge"
            semanticLabel: Tr.lang.t("qr.enlarge")
            onClicked: preview.open()
            contentItem: QrImage { source: card.code.image || ""; label: Tr.lang.t("qr.imageAlt", "", { title: card.title }) }
            background: Rectangle { radius: 8; color: Theme.plainWhite }
        }
        // The short link, opened where it leads when pressed.
        DashPressable {
            id: shortLink
            objectName: "qrShortLink"
            width: parent.width
            height: 32
            semanticLabel: card.code.shortUrl || ""
            onClicked: actions.open(card.code.shortUrl || "")
            background: Rectangle {
                radius: 8
                color: Theme.surfaceSunken
                DashFocusRing { anchors.fill: parent; shown: shortLink.focusShown; cornerRadius: 8 }
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 16)
                    spacing: 6
                    LayoutMirroring.enabled: false
                    DashIcon { name: "link-2"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: Math.min(implicitWidth, shortLink.width - 36)
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.code.shortUrl || ""
                        font.family: Theme.font("mono", 12).family; font.pixelSize: 12
                        font.underline: shortLink.hovered || shortLink.focusShown
                        color: Theme.textPrimary; elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
        // The full link the short one stands for.
        Text {
            objectName: "qrLongLink"
            width: parent.width
            text: card.code.longUrl || ""
            font.family: Theme.font("mono", 11).family; font.pixelSize: 11
            color: Theme.textMuted
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            LayoutMirroring.enabled: false
        }
        Flow {
            width: parent.width
            spacing: 8
            readonly property bool sideBySide: (Window.window ? Window.window.width >= 640 : true) && card.width >= 240
            DashButton {
                objectName: "qrCopy"
                width: parent.sideBySide ? (parent.width - 8) / 2 : parent.width
                variant: Kit.Outline; size: Kit.Compact
                icon.name: actions.copied.length > 0 ? "check" : "copy"
                text: actions.copied.length > 0 ? Tr.lang.t("qr.copied") : Tr.lang.t("qr.copyLink")
                onClicked: actions.copy(card.code.shortUrl || "", 1600, "qr.copyFailed")
            }
            DashButton {
                objectName: "qrDownload"
                width: parent.sideBySide ? (parent.width - 8) / 2 : parent.width
                size: Kit.Compact
                icon.name: "download"
                text: Tr.lang.t("common.download")
                onClicked: actions.download(card.code)
            }
        }
    }
    QrPreviewDialog { id: preview; code: card.code; heading: card.title }
}
