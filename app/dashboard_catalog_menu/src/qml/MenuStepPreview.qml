import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Menu

// The square preview of a library step's animation: a sparkle without one,
// empty while it is read (or when it cannot be drawn), then the animation,
// playing only when asked and motion is not reduced.
Rectangle {
    id: preview
    required property var host
    property string url
    property real size: 44
    property bool animate: false
    width: size; height: size
    radius: 12
    color: Theme.surfaceSunken
    clip: true
    Accessible.ignored: true
    Component.onCompleted: if (url.length > 0) host.wantAnimation(url)
    onUrlChanged: if (url.length > 0) host.wantAnimation(url)
    DashIcon {
        visible: preview.url.length === 0
        anchors.centerIn: parent
        name: "sparkles"; size: 16
        color: Theme.textMuted
        opacity: 0.6
    }
    StepAnimationView {
        objectName: "stepAnimation"
        visible: preview.url.length > 0
        anchors.fill: parent
        anchors.margins: 4
        // Read again as each animation arrives.
        source: preview.host.animationsRead >= 0 ? preview.host.animationBytes(preview.url) : preview.host.animationBytes("")
        playing: preview.animate && !Theme.reducedMotion
    }
}
