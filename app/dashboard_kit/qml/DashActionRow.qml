import QtQuick
import Palvo.Design
import Palvo.Kit

// The buttons of a dialog's or panel's footer, given in the order they read:
// Cancel (and any other way back) first, the button that confirms last.
// They stand in a line at the end, 8 apart (wrapping when they do not fit);
// `stacked` (a phone dialog), across the full width with the last on top.
// Tab reaches them as they stand, in both reading directions.
//
//   DashActionRow { width: parent.inner
//       DashButton { text: Kit.lang.text("common.cancel"); variant: Kit.Outline; onActivated: dialog.close() }
//       DashButton { text: Tr.lang.t("orders.void"); variant: Kit.Destructive; onActivated: form.submit() } }
Item {
    id: row
    default property list<Item> actions
    property bool stacked: false
    implicitHeight: laidHeight
    implicitWidth: {
        let w = 0
        for (let i = 0; i < actions.length; ++i) w += (i > 0 ? 8 : 0) + actions[i].implicitWidth
        return w
    }
    property real laidHeight: 0
    function relayout() { laidHeight = layoutActions() }
    onWidthChanged: relayout()
    onStackedChanged: relayout()
    onActionsChanged: Qt.callLater(row.relayout)
    Component.onCompleted: relayout()
    // Held in properties: what is declared in the row is one of its actions.
    readonly property Connections languageWatch: Connections {
        target: Kit
        function onLanguageChanged() { row.relayout() }
    }
    // A button shown or hidden, or one that changes its width, lays the row out again.
    property var watched: []
    function relayoutSoon() { if (row) Qt.callLater(row.relayout) }
    Component.onDestruction: {
        for (const a of watched) {
            if (!a) continue
            a.visibleChanged.disconnect(row.relayoutSoon)
            a.implicitWidthChanged.disconnect(row.relayoutSoon)
        }
    }
    function watch(a) {
        if (watched.indexOf(a) >= 0) return
        watched.push(a)
        a.visibleChanged.connect(row.relayoutSoon)
        a.implicitWidthChanged.connect(row.relayoutSoon)
    }
    // Tab goes through the actions as they read: from the top, then from
    // the line's start (children are reached in the order they stand).
    function keepReadingOrder(shown) {
        const rtl = Kit.rightToLeft
        shown.sort((a, b) => a.y !== b.y ? a.y - b.y : (rtl ? b.x - a.x : a.x - b.x))
        for (let i = 1; i < shown.length; ++i) Kit.stackAfter(shown[i], shown[i - 1])
    }
    function layoutActions() {
        const list = []
        for (let i = 0; i < actions.length; ++i) {
            const a = actions[i]
            a.parent = row
            watch(a)
            if (a.visible) list.push(a)
        }
        const rtl = Kit.rightToLeft
        if (stacked) {
            let y = 0
            for (let i = list.length - 1; i >= 0; --i) {
                const a = list[i]
                a.x = 0; a.y = y; a.width = width
                y += a.height + (i > 0 ? 8 : 0)
            }
            keepReadingOrder(list)
            return y
        }
        const rows = [[]]
        let used = 0
        for (const a of list) {
            const w = a.implicitWidth
            if (rows[rows.length - 1].length > 0 && used + 8 + w > width) { rows.push([]); used = 0 }
            used += (rows[rows.length - 1].length > 0 ? 8 : 0) + w
            rows[rows.length - 1].push(a)
        }
        let y = 0
        for (const line of rows) {
            let total = 0, tall = 0
            for (const a of line) { total += a.implicitWidth; tall = Math.max(tall, a.height) }
            total += 8 * Math.max(0, line.length - 1)
            let x = rtl ? 0 : width - total
            const ordered = rtl ? line.slice().reverse() : line
            for (const a of ordered) { a.width = a.implicitWidth; a.x = x; a.y = y; x += a.implicitWidth + 8 }
            y += tall + 8
        }
        keepReadingOrder(list)
        return Math.max(0, y - 8)
    }
}
