import QtQuick
import Palvo.Design

// A named glyph at a size and colour (default: the secondary text colour);
// mirrored as the ambient reading direction asks. Hidden from assistive
// technology: the control around it carries the label. An item without an
// Accessible attachment is left out of the accessibility tree already, so none
// is made here (one in every icon cost a fifth of the icon's creation).
PalvoIcon {
    size: 16
    color: Theme.textSecondary
    knockoutColor: Theme.surface
    rightToLeft: LayoutMirroring.enabled
    width: implicitWidth
    height: implicitHeight
}
