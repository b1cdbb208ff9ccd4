import QtQuick
import Palvo.Kit

// The team's modal surface: the kit's dialog (centred over a scrim, closed by
// Escape, a press outside or its close mark, mirrored in Arabic), 448 wide.
DashDialog {
    id: frame
    maxWidth: 448
}
