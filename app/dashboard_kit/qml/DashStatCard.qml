import QtQuick
import Palvo.Design
import Palvo.Kit

// A key figure in a card: icon and label, the figure (or a ready-made text),
// a change chip and a hint, or placeholders while loading.
DashCard {
    id: card
    property string label
    property var value: null
    property string text
    property int format: Kit.Number
    property string icon
    property int tone: Theme.Neutral
    property var delta: null
    property string hint
    property bool loading: false
    property bool compact: false
    property Component trailing: null
    property bool reserveFooter: false

    readonly property real pad: compact ? 16 : 20
    readonly property real gap: compact ? 8 : 12
    readonly property real figureHeight: compact ? 20 : 24
    readonly property bool hasValue: value !== null && value !== undefined
    readonly property bool hasDelta: delta !== null && delta !== undefined
    readonly property bool hasFooter: hasDelta || hint.length > 0
    readonly property bool rise: hasDelta && delta >= 0

    insets: pad
    semanticLabel: label
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 2 * pad

    Column {
        id: column
        width: card.width - 2 * card.pad
        spacing: card.gap

        // Header line.
        Item {
            width: parent.width
            height: 20
            visible: !card.loading
            // A plain icon, hidden without a name: cheaper to create than a loader.
            DashIcon {
                id: glyph
                readonly property bool shown: card.icon.length > 0
                visible: shown
                width: shown ? 16 : 0
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                name: card.icon
                size: 16
                color: card.tone === Theme.Success || card.tone === Theme.Warning || card.tone === Theme.Danger
                       ? Theme.colors.toneForeground(card.tone) : Theme.textSecondary
            }
            PalvoClippedText {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: glyph.shown ? glyph.right : parent.left
                anchors.leftMargin: glyph.shown ? 6 : 0
                anchors.right: parent.right
                anchors.rightMargin: card.trailing ? 32 : 0
                text: card.label
                font: Theme.font("meta", -1, 500)
                color: Theme.textSecondary
            }
        }
        // Figure line.
        Item {
            width: parent.width
            height: card.figureHeight
            visible: !card.loading
            Loader {
                anchors.fill: parent
                sourceComponent: card.hasValue ? valueComponent : textComponent
            }
        }
        // Footer line, made only when shown.
        Loader {
            width: parent.width
            height: 20
            active: !card.loading && (card.hasFooter || card.reserveFooter)
            visible: active
            sourceComponent: Item {
                readonly property color deltaColor: Theme.colors.toneForeground(card.rise ? Theme.Success : Theme.Danger)
                Rectangle {
                    id: chip
                    objectName: "deltaChip"
                    visible: card.hasDelta
                    width: card.hasDelta ? deltaRow.implicitWidth + 12 : 0
                    height: deltaRow.implicitHeight + 4
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    radius: height / 2
                    color: card.rise ? Theme.successSoft : Theme.dangerSoft
                    Row {
                        id: deltaRow
                        anchors.centerIn: parent
                        spacing: 2
                        DashIcon {
                            name: card.rise ? "arrow-up-right" : "arrow-down-right"
                            size: 12
                            color: chip.parent.deltaColor
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: card.hasDelta ? Kit.lang.dashFigure(Kit.lang.percent(Math.abs(card.delta))) : ""
                            textFormat: Text.PlainText
                            font: Theme.font("monoMedium", 12)
                            color: chip.parent.deltaColor
                        }
                    }
                }
                PalvoClippedText {
                    visible: card.hint.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: card.hasDelta ? chip.right : parent.left
                    anchors.leftMargin: card.hasDelta ? 8 : 0
                    anchors.right: parent.right
                    text: card.hint
                    font: Theme.small
                    color: Theme.textSecondary
                }
            }
        }
        // Loading placeholders, made only while loading.
        Loader {
            active: card.loading
            visible: active
            width: parent.width
            sourceComponent: Column {
                spacing: card.gap
                Item {
                    width: parent.width
                    height: 20
                    DashSkeleton { width: Math.min(80, parent.width); height: 16; anchors.verticalCenter: parent.verticalCenter }
                    DashSkeleton {
                        visible: card.icon.length > 0
                        width: 16; height: 16
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                DashSkeleton { width: 96; height: card.figureHeight }
                Item { visible: card.reserveFooter; width: 1; height: 20 }
            }
        }
    }
    Loader {
        active: card.trailing !== null && !card.loading
        sourceComponent: card.trailing
        width: 44; height: 44
        anchors.top: parent.top
        anchors.topMargin: card.pad - 12
        anchors.right: parent.right
        anchors.rightMargin: card.pad - 10
    }
    Component {
        id: valueComponent
        DashStatValue {
            value: card.value
            format: card.format
            label: card.label
            sizes: card.compact ? [20, 18, 16, 15, 14] : [24, 22, 20, 18, 16]
        }
    }
    Component {
        id: textComponent
        Item {
            PalvoClippedText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: card.text.length > 0 ? card.text : "\u2014"
                font: Theme.statFigure(card.compact ? 18 : 24)
                color: Theme.textPrimary
            }
        }
    }
}
