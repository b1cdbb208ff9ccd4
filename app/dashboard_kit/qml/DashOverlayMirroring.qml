import QtQuick
import Palvo.Kit

// Mirrors the whole window with the reading direction, its overlay layer
// included. Dialogs, menus, popovers and side panels open in that layer,
// outside the page's tree, so a LayoutMirroring set on the page never reaches
// them; set on the window's content item it reaches both. One in the root of
// each window is enough; items that set their own mirroring keep it.
Item {
    id: mirroring
    visible: false
    width: 0; height: 0
    Binding {
        target: mirroring.Window.contentItem
        property: "LayoutMirroring.enabled"
        value: Kit.rightToLeft
    }
    Binding {
        target: mirroring.Window.contentItem
        property: "LayoutMirroring.childrenInherit"
        value: true
    }
}
