import QtQuick
import Palvo.Kit

// Switches between the views of one page by a value the page keeps.
DashTabStrip {}
