import QtQuick
import Palvo.Kit

// Tabs that stand for routes: each section {path, label}; the selected tab
// follows the location (an exact path, else the longest section that covers
// it as a whole path step).
DashTabStrip {
    id: sectionTabs
    property var sections: []
    property string location
    tabs: sections.map(s => ({ value: s.path, label: s.label }))
    selected: Kit.activeSection(sections.map(s => s.path), location)
}
