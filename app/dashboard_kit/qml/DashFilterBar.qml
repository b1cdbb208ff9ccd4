import QtQuick
import Palvo.Design
import Palvo.Kit

// The filter row under a page header: its controls in a wrapping row, 8 apart.
Flow {
    spacing: 8
    width: parent ? parent.width : 640
    Accessible.role: Accessible.Grouping
}
