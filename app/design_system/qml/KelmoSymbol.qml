import QtQuick
import Palvo.Design

// The attendance product's letter mark, announced as an image.
BrandMarkFace {
    property real size: 14
    variant: "kelmo"
    // The brand's paper white, whatever the theme (its one place is the dark chrome).
    color: Theme.brandPaper
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Kelmo"
}
