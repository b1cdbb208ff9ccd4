import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A stock row's on-hand figure, read left to right in either language. Stock
// below zero takes the colour of negative stock at weight 600 and the
// below-zero pill follows it, wrapping under it when the space is narrow.
Flow {
    id: root
    property string text
    property bool negative: false
    property font font: Theme.mono
    property color color: Theme.textPrimary
    // The colour of negative stock figures, shared with the other stock screens.
    readonly property color negativeColor: Theme.colors.toneForeground(Theme.Danger)

    spacing: 6
    Text {
        objectName: "on-hand-figure"
        text: "\u2066" + root.text + "\u2069"
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.weight: root.negative ? 600 : root.font.weight
        color: root.negative ? root.negativeColor : root.color
        textFormat: Text.PlainText
    }
    DashStatusPill {
        objectName: "on-hand-below-zero"
        visible: root.negative
        compact: true
        tone: Theme.Danger
        label: Tr.lang.t("inventory.catalog.belowZero")
    }
}
