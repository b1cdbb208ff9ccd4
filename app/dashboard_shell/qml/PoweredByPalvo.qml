import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The credit link to the product's public site, shown where an organisation
// shows its own brand; it opens through the application's link opener.
DashPressable {
    id: credit
    objectName: "poweredByPalvo"
    required property var brand
    property font textFont: Theme.small
    property color textColor: Theme.textMuted
    property color hoverColor: Theme.textPrimary
    readonly property string label: Tr.lang.t("publicShell.poweredBy.generic")
    readonly property color shownColor: credit.hot ? credit.hoverColor : credit.textColor
    semanticLabel: label + " " + Tr.lang.t("common.opensInNewTab")
    implicitHeight: 44
    // The whole text and the arrow; given less, the text is cut with an ellipsis.
    implicitWidth: caption.implicitWidth + 4 + 14
    onActivated: credit.brand.openSite()
    background: Item {}
    contentItem: Item {
        Row {
            id: row
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, credit.width)
            spacing: 4
            Text {
                id: caption
                width: Math.max(0, Math.min(implicitWidth, credit.width - 18))
                text: credit.label
                font.family: credit.textFont.family
                font.pixelSize: credit.textFont.pixelSize
                font.weight: credit.textFont.weight
                font.underline: true
                color: credit.shownColor
                elide: Text.ElideRight
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
            }
            DashIcon {
                name: "arrow-up-right"
                size: 14
                color: credit.shownColor
                anchors.verticalCenter: parent.verticalCenter
                transform: Scale { origin.x: 7; xScale: Tr.lang.rightToLeft ? -1 : 1 }
            }
        }
    }
}
