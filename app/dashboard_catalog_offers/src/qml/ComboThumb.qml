import QtQuick
import Palvo.Design
import Palvo.Kit

// A combo's picture in a 40 px box with 12 px rounded corners; the dish glyph
// while there is no address or the picture does not load. The picture is
// painted through the rounded outline (a plain clip would keep its corners
// square).
Rectangle {
    id: thumb
    property string source
    readonly property bool showsImage: picture.status === Image.Ready
    width: 40
    height: 40
    radius: 12
    color: Theme.surfaceSunken
    // Loads the picture and tells its size; never drawn itself.
    Image {
        id: picture
        objectName: "comboThumbImage"
        source: thumb.source
        asynchronous: true
        visible: false
    }
    // The rounded picture is painted only once there is one: a row without a
    // picture carries no canvas.
    Loader {
        anchors.fill: parent
        active: thumb.showsImage
        visible: active
        sourceComponent: Canvas {
            id: rounded
            objectName: "comboThumbPicture"
            Component.onCompleted: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (!thumb.showsImage || picture.implicitWidth <= 0 || picture.implicitHeight <= 0) return
                const r = Math.min(thumb.radius, width / 2, height / 2)
                ctx.beginPath()
                ctx.roundedRect(0, 0, width, height, r, r)
                ctx.clip()
                // Covering the box: the picture's middle, cut to the box's proportions.
                const scale = Math.max(width / picture.implicitWidth, height / picture.implicitHeight)
                const sw = width / scale, sh = height / scale
                ctx.drawImage(picture, (picture.implicitWidth - sw) / 2, (picture.implicitHeight - sh) / 2, sw, sh,
                              0, 0, width, height)
            }
        }
    }
    DashIcon {
        objectName: "comboThumbPlaceholder"
        anchors.centerIn: parent
        visible: !thumb.showsImage
        name: "utensils-crossed"
        size: 16
        color: Theme.textSecondary
    }
}
