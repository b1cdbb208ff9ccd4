import QtQuick
import Palvo.Design

// Text that may be cut to its line limit and offers the whole text in a hold
// hint, but only while it really is cut: a text that fits carries no hint.
// Service text is always plain text.
Text {
    id: label
    // The whole text for the hint (defaults to the text itself).
    property string fullText: text
    // Visible overflow: the text may paint past its box and only the line
    // limit counts as a cut.
    property bool overflowVisible: false
    readonly property bool clipped: truncated
        || (!overflowVisible && (contentWidth > width + 0.5 || contentHeight > height + 0.5))

    textFormat: Text.PlainText
    // Set, so that the page's mirroring puts every line at the start of its
    // box: left to the text's own direction, a Latin name in an Arabic page
    // (or an Arabic one in an English page) sat at the box's far end.
    horizontalAlignment: Text.AlignLeft
    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
    color: Theme.textPrimary
    font: Theme.body

    // The hint is made the first time the text is cut (most texts never are,
    // and a page holds hundreds); it stays silent while the text fits again.
    // A text not given its width yet is not cut: it has no room at all, and
    // the hint would be made for nothing when its row lays it out.
    property Item _hint: null
    Component { id: hintComponent; PalvoHoldHint { objectName: "holdHint" } }
    function _followClip() {
        if (clipped && width > 0 && _hint === null)
            _hint = hintComponent.createObject(label, { message: Qt.binding(() => label.clipped ? label.fullText : "") })
    }
    onClippedChanged: _followClip()
    onWidthChanged: _followClip()
    Component.onCompleted: _followClip()
}
