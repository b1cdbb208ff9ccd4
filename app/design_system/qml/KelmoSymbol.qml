import QtQuick
import Palvo.Design

// The attendance product's letter mark, announced as an image.
BrandMarkFace {
    property real size: 14
    variant: "kelmo"
    color: Theme.chromeText
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Kelmo"
}
