import QtQuick

// Text for a box as wide as its words up to a limit, wrapping past it:
// `width: Math.min(naturalWidth, limit)`.
//
// The width is not taken from the text's own implicit width. Once wrapped,
// Text moves its implicit width by a pixel as the line breaks move, so a
// width worked out from it changes what it was worked out from, and the
// engine reports a binding loop. The font's advance for the whole text does
// not depend on the width; Text's single-line width is that advance or one
// pixel more, hence the pixel added here.
Text {
    id: fit
    // Service text is plain text unless a use says otherwise.
    textFormat: Text.PlainText
    // What is measured: the text itself, or for styled text the words it
    // shows, in the widest font they take (a measure too wide only leaves
    // the box a little wider than its words; one too narrow would break a
    // line that fits).
    property string measuredText: text
    property font measuredFont: font
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1
    readonly property TextMetrics metrics: TextMetrics { font: fit.measuredFont; text: fit.measuredText }
}
