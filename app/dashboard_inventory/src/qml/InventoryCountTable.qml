import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Inventory

// The plain table of the count editor and the variance report: every row is
// shown (no paging or sorting), the columns keep their widths, and the first
// column takes what the others leave, at least 224. Narrower than that, the
// table keeps its width and scrolls sideways.
//
// Rows are the children; each lays out its cells with `widthOf(column)`.
// Over a long list the rows come from `model` instead, made by `delegate`
// (with the model's roles, `sourceRow` and `rowTop`, where the row is placed)
// only while they are inside the visible area of `visibleIn`, the page's
// scrolling view (without one, every row is made). The table keeps the height
// of all rows, so the page scrolls as if all were made: `measure(record)`
// tells a row's height without making it, once for each value of the model's
// `shapeRole` (rows of one shape lay out alike); a new `measure` function
// measures every row again.
Item {
    id: table
    // {label, width (absent: the remaining space), numeric}
    property var columns: []
    // Shown under the last row when given (then the last row keeps its border).
    property Component footer: null
    default property alias rows: body.data
    property var model: null
    property Component delegate: null
    property string shapeRole
    property var measure: null
    property Flickable visibleIn: null
    readonly property bool windowed: model !== null && delegate !== null
    // The rows of the model that are made now, with where every row is (tests).
    readonly property alias madeRows: rowWindow
    // A body row's height from the height of its tallest cell.
    function rowHeightFor(cells) { return Math.max(56, cells + 16) }

    readonly property real fixedWidth: {
        let sum = 0
        for (const c of columns) if (c.width !== undefined) sum += c.width
        return sum
    }
    readonly property real tableWidth: Math.max(width, 224 + fixedWidth)
    readonly property bool scrolls: width < 224 + fixedWidth
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real contentX: flick.contentX
    function widthOf(i) {
        const c = columns[i]
        return c && c.width !== undefined ? c.width : tableWidth - fixedWidth
    }
    function numericAt(i) { return !!(columns[i] && columns[i].numeric) }

    implicitHeight: flick.height
    height: implicitHeight

    Flickable {
        id: flick
        objectName: "count-table-scroll"
        width: table.width
        height: inner.height
        contentWidth: inner.width
        contentHeight: inner.height
        flickableDirection: Flickable.HorizontalFlick
        interactive: table.scrolls
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // A right-to-left table starts at its right edge, where its first column is.
        // Run after the widths have all settled (a width change reaches the handlers in any order).
        function toRowStart() { Qt.callLater(flick.placeAtRowStart) }
        function placeAtRowStart() { contentX = table.mirrored && table.scrolls ? Math.max(0, contentWidth - width) : 0 }
        onWidthChanged: toRowStart()
        onContentWidthChanged: toRowStart()
        Component.onCompleted: toRowStart()
        Connections {
            target: table
            function onScrollsChanged() { flick.toRowStart() }
            function onMirroredChanged() { flick.toRowStart() }
        }

        Column {
            id: inner
            width: table.tableWidth
            Item {
                objectName: "count-table-head"
                width: inner.width
                height: Math.max(44, headRow.height)
                Row {
                    id: headRow
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: table.columns
                        delegate: Text {
                            required property var modelData
                            required property int index
                            width: table.widthOf(index)
                            leftPadding: 12
                            rightPadding: 12
                            horizontalAlignment: table.numericAt(index) ? Text.AlignRight : Text.AlignLeft
                            text: String(modelData.label || "").toUpperCase()
                            // The kit table's own header look.
                            font: Theme.tableHeader
                            color: Theme.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            }
            Column {
                id: body
                width: inner.width
                visible: !table.windowed
            }
            Item {
                id: windowBody
                objectName: "count-table-rows"
                visible: table.windowed
                width: inner.width
                height: visible ? rowWindow.contentHeight : 0
                Repeater {
                    model: table.windowed ? rowWindow : null
                    delegate: table.delegate
                }
            }
            Loader {
                id: foot
                width: inner.width
                // An unloaded footer takes no room (a Loader keeps its last item's height).
                height: active && item ? item.height : 0
                active: table.footer !== null
                sourceComponent: table.footer
            }
        }
    }

    CountRowWindow {
        id: rowWindow
        source: table.windowed ? table.model : null
        shapeRole: table.shapeRole
        measure: table.windowed ? table.measure : null
        sightTop: table.sight.top
        sightBottom: table.sight.bottom
    }
    // The part of the rows inside the scrolling view's visible area.
    readonly property var sight: {
        if (!windowed) return { top: 0, bottom: 0 }
        const v = visibleIn
        if (!v) return { top: 0, bottom: Infinity }
        v.contentY; v.height
        // Read so that the part follows anything above the table moving (a
        // notice shown, a toolbar wrapping) as well as the view.
        for (let p = windowBody; p && p !== v.contentItem; p = p.parent) p.y
        const top = v.contentItem.mapToItem(windowBody, 0, v.contentY).y
        return { top: top, bottom: top + v.height }
    }

    // The border on all sides with curved corners, drawn over the rows.
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.divider
    }
    // A thin bar under a table that scrolls sideways shows where the view is.
    Rectangle {
        visible: table.scrolls
        y: table.height - 5
        height: 3
        radius: 1.5
        color: Theme.mix(Theme.divider, Theme.textPrimary, 0.25)
        width: Math.max(24, table.width * table.width / flick.contentWidth)
        x: flick.contentWidth > table.width ? (table.width - width) * flick.contentX / (flick.contentWidth - table.width) : 0
    }
}
