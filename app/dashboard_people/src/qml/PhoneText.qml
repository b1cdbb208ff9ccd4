import QtQuick
import Palvo.Design
import Palvo.Kit

// A phone on one line, always left to right (its "+" and digit groups keep
// their order in Arabic screens). The view-models hand it over already in the
// one display form, or as stored where the stored text is what matters.
Text {
    property string phone
    text: "\u2066" + phone + "\u2069"
    font.family: Theme.mono.family
    font.pixelSize: 14
    color: Theme.textPrimary
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
}
