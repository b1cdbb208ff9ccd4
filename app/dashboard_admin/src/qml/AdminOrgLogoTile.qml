import QtQuick
import Palvo.Design

// An organisation's logo as a small square tile, or its first two letters
// when it has none (a logo address of blanks counts as none) or the picture
// does not load. Decorative: the name beside it is what is read out.
Rectangle {
    id: tile
    property string name
    // The name's first two characters as the model cut them (whole letters).
    property string initials
    property string logoUrl
    readonly property string shownUrl: logoUrl.trim()
    width: 32; height: 32; radius: 8
    color: Theme.surfaceSunken
    clip: true
    Accessible.ignored: true
    Text {
        visible: logo.status !== Image.Ready
        anchors.centerIn: parent
        text: tile.initials
        font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
    }
    Image {
        id: logo
        anchors.fill: parent
        visible: status === Image.Ready
        source: tile.shownUrl.length > 0 ? tile.shownUrl : ""
        // Read at the tile's size, however large the stored logo.
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
