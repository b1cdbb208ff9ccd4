import QtQuick
import Palvo.Design

// The brand symbol: the mark at rest, in the brand teal, or reversed (paper
// white) for dark backgrounds.
BrandMarkFace {
    property real size: 48
    property bool reversed: false
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    color: reversed ? Theme.brandPaper : Theme.brandPrimary
    Accessible.role: Accessible.Graphic
    Accessible.name: "Palvo"
}
