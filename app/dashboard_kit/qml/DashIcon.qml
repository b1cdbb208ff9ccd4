import QtQuick
import Palvo.Design

// A named glyph at a size and colour (default: the secondary text colour);
// mirrored as the ambient reading direction asks. Hidden from assistive
// technology: the control around it carries the label.
PalvoIcon {
    size: 16
    color: Theme.textSecondary
    knockoutColor: Theme.surface
    rightToLeft: LayoutMirroring.enabled
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true
}
