import QtQuick
import Palvo.Design
import Palvo.Kit

// A customer's name that opens their sheet. `control` is the screen's
// view-model: `canOpenCustomer`, `openCustomer(id)` and `warmCustomer(id)`.
// Without an id, or for a user who may not open customers, it is plain text.
Item {
    id: link
    property string name
    property string customerId
    property var control: null
    property font font: Theme.body
    property color color: Theme.textPrimary
    // The lines the name may take before it is cut (a narrow column wraps it).
    property int lines: 1
    readonly property bool live: customerId.length > 0 && control !== null && control.canOpenCustomer === true
    readonly property bool pointed: live && (hover.hovered || activeFocus)
    // Not the label's implicit width: a cell sizing the link from that would
    // feed back into itself once the name wraps.
    implicitWidth: label.naturalWidth
    implicitHeight: live ? Math.max(44, label.implicitHeight) : label.implicitHeight
    activeFocusOnTab: live || activeFocus
    Accessible.role: live ? Accessible.Link : Accessible.StaticText
    Accessible.name: name
    Accessible.focusable: live
    Accessible.onPressAction: if (live) control.openCustomer(customerId)
    onActiveFocusChanged: if (activeFocus && live) control.warmCustomer(customerId)
    Keys.onPressed: (event) => {
        if (live && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            event.accepted = true
            control.openCustomer(customerId)
        }
    }

    DashFocusRing { shown: link.live && link.activeFocus; cornerRadius: 4 }
    PalvoFitText {
        id: label
        width: link.width
        anchors.verticalCenter: parent.verticalCenter
        text: link.name
        // No alignment set: the name sits and reads in its own direction.
        elide: Text.ElideRight
        wrapMode: link.lines > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: link.lines
        font.family: link.font.family
        font.pixelSize: link.font.pixelSize
        font.weight: link.font.weight
        font.underline: link.pointed
        color: link.live ? Theme.accent : link.color
        textFormat: Text.PlainText
    }
    HoverHandler {
        id: hover
        enabled: link.live
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (hovered) link.control.warmCustomer(link.customerId)
    }
    TapHandler {
        enabled: link.live
        onTapped: link.control.openCustomer(link.customerId)
    }
}
