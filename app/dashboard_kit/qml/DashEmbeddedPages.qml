import QtQuick

// Marks what it holds as shown inside another page (a report's view placed
// in a report page): every page scaffold and page header under it finds the
// mark and drops its insets, entrance fade, back button and refresh action,
// and takes the pane title. It carries nothing else; its size is that of
// what it holds.
Item {
    readonly property bool dashEmbeddedPages: true
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
