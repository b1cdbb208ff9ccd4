import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The loyalty card as members see it, in the brand's colours: logo, name and
// programme title, the card picture, the stamp progress and the member's name.
Rectangle {
    id: face
    property var brand: ({})
    property int count: 3
    property int target: 5
    property int toGo: 2
    property string memberName
    readonly property color fg: brand.foreground ? Theme.hex(brand.foreground) : Theme.brandPaper
    readonly property color bg: brand.background ? Theme.hex(brand.background) : Theme.brandPrimary
    readonly property color accentColor: brand.accent ? Theme.hex(brand.accent) : Theme.brandAccent
    readonly property color muted: brand.lightText === false ? Theme.alpha(Theme.plainBlack, 0.6) : Theme.alpha(Theme.plainWhite, 0.72)
    readonly property bool arabic: Tr.rightToLeft
    implicitHeight: content.implicitHeight + 44
    radius: 28
    color: bg
    clip: true

    Rectangle {
        width: 224; height: 224; radius: 112
        color: face.accentColor; opacity: 0.2
        y: -96
        x: LayoutMirroring.enabled ? -64 : face.width - 224 + 64
    }
    Rectangle {
        width: 224; height: 224; radius: 112
        color: face.accentColor; opacity: 0.1
        y: face.height - 224 + 112
        x: LayoutMirroring.enabled ? face.width - 224 + 80 : -80
    }

    Column {
        id: content
        y: 24
        width: face.width
        Row {
            x: LayoutMirroring.enabled ? 0 : 24
            width: face.width - 48
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Rectangle {
                visible: (face.brand.logo || "").length > 0
                width: 48; height: 48; radius: 16
                color: Theme.plainWhite
                BrandImage { anchors.fill: parent; anchors.margins: 6; source: face.brand.logo || ""; contain: true }
            }
            Column {
                width: parent.width - ((face.brand.logo || "").length > 0 ? 60 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "cardName"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft  // the start edge, mirrored in Arabic
                    text: face.brand.name || "Palvo"
                    font: Theme.font("bodyStrong", 15); color: face.fg; elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: (face.brand.title || "").toUpperCase()
                    font: Theme.withLetterSpacing(Theme.font("smallMedium", 11), face.arabic ? 0 : 1.76)
                    color: face.muted; elide: Text.ElideRight; textFormat: Text.PlainText
                }
            }
        }
        Item { width: 1; height: (face.brand.cardImage || "").length > 0 ? 20 : 0 }
        BrandImage {
            visible: (face.brand.cardImage || "").length > 0
            width: face.width
            height: visible ? face.width / 2.6 : 0
            source: face.brand.cardImage || ""
        }
        Column {
            x: 24
            width: face.width - 48
            topPadding: 24
            spacing: 16
            Row {
                spacing: 8
                Text {
                    text: Kit.lang.number(face.count)
                    textFormat: Text.PlainText
                    font: Theme.statFigure(56); color: face.fg
                }
                Text {
                    anchors.baseline: parent.children[0].baseline
                    text: Tr.lang.t("loyalty.ofTarget", "", { n: Kit.lang.number(face.target), unit: Tr.lang.t("loyalty.unit.orders") })
                    font: Theme.font("body", 14); color: face.muted; textFormat: Text.PlainText
                }
            }
            StampRow {
                width: parent.width
                earned: face.count
                accent: face.accentColor
                background: face.bg
                muted: face.muted
            }
            Text {
                width: parent.width
                text: Tr.lang.t("loyalty.ordersToGo", "", {}, face.toGo)
                font: Theme.font("body", 15); color: face.fg; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
        Column {
            x: 24
            width: face.width - 48
            topPadding: 24
            spacing: 2
            Rectangle { width: parent.width; height: 1; color: face.muted }
            Item { width: 1; height: 14 }
            Text {
                width: parent.width
                text: Tr.lang.t("loyalty.member").toUpperCase()
                font: Theme.withLetterSpacing(Theme.font("smallMedium", 10), face.arabic ? 0 : 1.8)
                color: face.muted; textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: face.memberName.toUpperCase()
                font: Theme.withLetterSpacing(Theme.font("bodyStrong", 13), face.arabic ? 0 : 1.04)
                color: face.fg; elide: Text.ElideRight; textFormat: Text.PlainText
            }
        }
    }
}
