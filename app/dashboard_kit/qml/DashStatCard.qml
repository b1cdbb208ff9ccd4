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
    // The lines stand at fixed offsets (a column of line items cost more to
    // make than the lines themselves): header, figure, then the footer or the
    // loading placeholders.
    // Taken from the card's own width, not the holder's: the holder is sized
    // only once anchored, and a figure made at width 0 took the shortened
    // form (and its popover) first.
    readonly property real lineWidth: width - 2 * pad
    readonly property real figureY: 20 + gap
    readonly property real footerY: figureY + figureHeight + gap
    readonly property bool footerShown: loading ? reserveFooter : hasFooter || reserveFooter
    implicitHeight: footerY - (footerShown ? 0 : gap) + (footerShown ? 20 : 0) + 2 * pad

    // Header line: a plain icon, hidden without a name (cheaper to create than a loader).
    DashIcon {
        id: glyph
        readonly property bool shown: card.icon.length > 0
        visible: shown && !card.loading
        width: shown ? 16 : 0
        height: 16
        y: 2
        anchors.left: parent.left
        name: card.icon
        size: 16
        color: card.tone === Theme.Success || card.tone === Theme.Warning || card.tone === Theme.Danger
               ? Theme.colors.toneForeground(card.tone) : Theme.textSecondary
    }
    PalvoClippedText {
        visible: !card.loading
        y: (20 - height) / 2
        anchors.left: glyph.shown ? glyph.right : parent.left
        anchors.leftMargin: glyph.shown ? 6 : 0
        width: card.lineWidth - (glyph.shown ? 22 : 0) - (card.trailing ? 32 : 0)
        text: card.label
        font: Theme.font("meta", -1, 500)
        color: Theme.textSecondary
    }
    // Figure line.
    Loader {
        y: card.figureY
        width: card.lineWidth
        height: card.figureHeight
        visible: !card.loading
        sourceComponent: card.hasValue ? valueComponent : textComponent
    }
    // Footer line: the change chip and the hint, each shown only when given
    // (made in place: most cards show one, and a loader cost more than its lines).
    Item {
        id: footer
        y: card.footerY
        width: card.lineWidth
        height: 20
        visible: !card.loading && (card.hasFooter || card.reserveFooter)
        readonly property color deltaColor: Theme.colors.toneForeground(card.rise ? Theme.Success : Theme.Danger)
        Rectangle {
            id: chip
            objectName: "deltaChip"
            visible: card.hasDelta
            width: card.hasDelta ? arrow.width + 2 + deltaText.implicitWidth + 12 : 0
            height: Math.max(arrow.height, deltaText.implicitHeight) + 4
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            color: card.rise ? Theme.successSoft : Theme.dangerSoft
            // Arrow and percentage side by side, mirrored with the page.
            DashIcon {
                id: arrow
                name: card.hasDelta ? (card.rise ? "arrow-up-right" : "arrow-down-right") : ""
                size: 12
                color: footer.deltaColor
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: deltaText
                anchors.left: arrow.right
                anchors.leftMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                text: card.hasDelta ? Kit.lang.dashFigure(Kit.lang.percent(Math.abs(card.delta))) : ""
                textFormat: Text.PlainText
                font: Theme.font("monoMedium", 12)
                color: footer.deltaColor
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
    // Loading placeholders, made the first time the card loads (most cards
    // never do; an idle loader in every card cost more than its lines) and
    // kept, shown only while loading.
    property Item _placeholders: null
    function _followLoading() {
        if (loading && _placeholders === null) _placeholders = placeholdersComponent.createObject(glyph.parent)
    }
    onLoadingChanged: _followLoading()
    Component.onCompleted: {
        _followLoading()
        _followTrailing()
    }
    Component {
        id: placeholdersComponent
        Item {
            objectName: "statPlaceholders"
            visible: card.loading
            width: card.lineWidth
            DashSkeleton { width: Math.min(80, parent.width); height: 16; y: 2 }
            DashSkeleton {
                visible: card.icon.length > 0
                width: 16; height: 16; y: 2
                anchors.right: parent.right
            }
            DashSkeleton { width: 96; height: card.figureHeight; y: card.figureY }
        }
    }
    // The trailing control's holder, made once a card is given one.
    property Loader _trailingHolder: null
    function _followTrailing() {
        if (trailing !== null && _trailingHolder === null)
            _trailingHolder = trailingComponent.createObject(glyph.parent)
    }
    onTrailingChanged: _followTrailing()
    Component {
        id: trailingComponent
        Loader {
            objectName: "statTrailing"
            active: card.trailing !== null && !card.loading
            sourceComponent: card.trailing
            width: 44; height: 44
            anchors.top: parent.top
            anchors.topMargin: card.pad - 12
            anchors.right: parent.right
            anchors.rightMargin: card.pad - 10
        }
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
                width: card.lineWidth
                text: card.text.length > 0 ? card.text : "\u2014"
                font: Theme.statFigure(card.compact ? 18 : 24)
                color: Theme.textPrimary
            }
        }
    }
}
