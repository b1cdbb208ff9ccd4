import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// A code large, with its short link (opened outside the program), its short
// code, and copy and download.
DashDialog {
    id: dialog
    objectName: "qrPreview"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var code: ({})
    property string heading
    maxWidth: 384
    QrActions { id: actions }
    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Row {
            width: parent.width - 48
            Column {
                width: parent.width - 36
                spacing: 4
                Text { id: dialogTitle; width: parent.width; text: dialog.heading; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Text { width: parent.width; text: dialog.code.longUrl || ""; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideMiddle; textFormat: Text.PlainText }
            }
            Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
        }
        Rectangle {
            width: Math.min(224 + 32, parent.width - 48)
            height: width
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 12; color: Theme.plainWhite; border.width: 1; border.color: Theme.divider
            QrImage {
                anchors.fill: parent; anchors.margins: 16
                source: dialog.code.image || ""
                label: Tr.lang.t("qr.imageAlt", "", { title: dialog.heading })
            }
        }
        Rectangle {
            width: parent.width - 48
            height: linkColumn.implicitHeight + 16
            radius: 8; color: Theme.surfaceSunken
            Column {
                id: linkColumn
                x: 8; y: 8
                width: parent.width - 16
                spacing: 6
                DashButton {
                    objectName: "qrOpenShort"
                    variant: Kit.Link
                    trailingIcon: "external-link"
                    text: dialog.code.shortUrl || ""
                    onClicked: actions.open(dialog.code.shortUrl || "")
                }
                DashBadge { label: dialog.code.shortCode || "" }
            }
        }
        Flow {
            width: parent.width - 48
            spacing: 8
            readonly property bool sideBySide: Window.window ? Window.window.width >= 640 : true
            DashButton {
                width: parent.sideBySide ? (parent.width - 8) / 2 : parent.width
                variant: Kit.Outline
                icon.name: actions.copied.length > 0 ? "check" : "copy"
                text: actions.copied.length > 0 ? Tr.lang.t("common.copied") : Tr.lang.t("common.copyLink")
                onClicked: actions.copy(dialog.code.shortUrl || "", 2000)
            }
            DashButton {
                width: parent.sideBySide ? (parent.width - 8) / 2 : parent.width
                icon.name: "download"
                text: Tr.lang.t("common.download")
                onClicked: actions.download(dialog.code)
            }
        }
    }
}
