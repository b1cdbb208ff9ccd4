import QtQuick
import Palvo.Design
import Palvo.Kit

// A dashed strip that adds a line to a recipe section.
DashPressable {
    id: strip
    implicitHeight: 44
    implicitWidth: label.implicitWidth + 16 + 8 + 24
    readonly property bool lit: strip.hovered || strip.visualFocus
    readonly property color outline: strip.lit || strip.pressed ? Theme.textMuted : Theme.divider
    onOutlineChanged: dashes.requestPaint()

    background: Canvas {
        id: dashes
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = strip.outline
            ctx.lineWidth = 1
            if (ctx.setLineDash) ctx.setLineDash([4, 3])
            const r = 12, w = width - 1, h = height - 1
            ctx.beginPath()
            ctx.moveTo(0.5 + r, 0.5)
            ctx.lineTo(0.5 + w - r, 0.5)
            ctx.arcTo(0.5 + w, 0.5, 0.5 + w, 0.5 + r, r)
            ctx.lineTo(0.5 + w, 0.5 + h - r)
            ctx.arcTo(0.5 + w, 0.5 + h, 0.5 + w - r, 0.5 + h, r)
            ctx.lineTo(0.5 + r, 0.5 + h)
            ctx.arcTo(0.5, 0.5 + h, 0.5, 0.5 + h - r, r)
            ctx.lineTo(0.5, 0.5 + r)
            ctx.arcTo(0.5, 0.5, 0.5 + r, 0.5, r)
            ctx.stroke()
        }
    }
    contentItem: Item {
        // From the reading start: an anchor follows the layout's mirroring, an x does not.
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DashIcon { name: "plus"; size: 16; color: strip.lit ? Theme.textPrimary : Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            Text { id: label; text: strip.text; font: Theme.body; color: strip.lit ? Theme.textPrimary : Theme.textMuted; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
