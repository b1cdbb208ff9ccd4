import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Reads a team page's data again. It turns while the page's reads load (still
// and faded when the system asks for less motion); pressing it then does nothing.
DashIconButton {
    id: refresh
    property bool busy: false
    signal refreshRequested()

    width: 44
    height: 44
    variant: Kit.Outline
    label: busy ? Tr.lang.t("common.refreshing") : Tr.lang.t("common.refresh")
    onClicked: if (!refresh.busy) refresh.refreshRequested()

    DashIcon {
        id: glyph
        objectName: "refreshGlyph"
        anchors.centerIn: parent
        name: "refresh-cw"
        size: 16
        color: refresh.foreground
        opacity: refresh.busy && Theme.reducedMotion ? 0.5 : 1
        RotationAnimator on rotation {
            id: spin
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: refresh.busy && !Theme.reducedMotion
            onRunningChanged: if (!running) glyph.rotation = 0
        }
    }
}
