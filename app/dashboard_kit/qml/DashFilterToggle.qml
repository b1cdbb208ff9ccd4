import QtQuick
import Palvo.Design
import Palvo.Kit

// A yes/no filter as a check chip.
DashCheckChip {
}
