import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The buttons of a dialog's or panel's footer, given in the order they read:
// Cancel (and any other way back) first, the button that confirms last.
// They stand in a line at the end, 8 apart, and wrap onto further lines (each
// at the end, 8 apart) when the line does not fit; `stacked` (a phone
// dialog) puts them across the full width with the last on top. Tab reaches
// them as they stand, in both reading directions. Laid out by Qt's
// positioners, with the rest of the dialog, before a frame is drawn.
// In a dialog or panel whose body scrolls (a tall form in a laptop's
// window), the row stays in sight: while its place is below the body's fold
// it stands at the body's foot, over what scrolls under it, until the body
// is scrolled down to it; the keyboard brings a field into sight above it.
//
//   DashActionRow { width: parent.inner
//       DashButton { text: Kit.lang.text("common.cancel"); variant: Kit.Outline; onActivated: dialog.close() }
//       DashButton { text: Tr.lang.t("orders.void"); variant: Kit.Destructive; onActivated: form.submit() } }
Item {
    id: row
    default property list<Item> actions
    property bool stacked: false
    // What one line needs: the buttons shown, 8 apart.
    readonly property real lineWidth: {
        let w = 0, n = 0
        for (let i = 0; i < actions.length; ++i) {
            if (!actions[i].visible) continue
            w += actions[i].implicitWidth
            ++n
        }
        return w + 8 * Math.max(0, n - 1)
    }
    readonly property bool stacks: stacked
    readonly property bool wraps: !stacked && width > 0 && lineWidth > width + 0.5
    // The line each action stands on while they wrap: as many as fit, in order.
    readonly property var lineOf: {
        const of = []
        let line = 0, used = 0
        for (let i = 0; i < actions.length; ++i) {
            const w = actions[i].visible ? actions[i].implicitWidth : 0
            if (used > 0 && used + 8 + w > width + 0.5) { ++line; used = 0 }
            used += used > 0 ? 8 + w : w
            of.push(line)
        }
        return of
    }
    implicitWidth: lineWidth
    implicitHeight: stacks ? column.height : wraps ? wrapped.height : line.height

    // The view of the dialog's or panel's body the row scrolls in, if any:
    // the nearest Flickable, when it stands in the window's overlay (a page
    // that scrolls keeps its buttons where they are).
    property Flickable scroller: null
    function findScroller() {
        const overlay = row.T.Overlay.overlay
        let view = null
        for (let p = row.parent; p; p = p.parent) {
            if (!view && p instanceof Flickable) view = p
            if (p === overlay) { scroller = view; return }
        }
        scroller = null
    }
    // Looked for again as the row comes into a window: a dialog's body is
    // made before the dialog stands in the overlay.
    onParentChanged: findScroller()
    onVisibleChanged: if (visible) findScroller()
    // Room kept under the row at the body's foot, as at the end of a form.
    readonly property real footInset: 24
    // How far the row is lifted from its place to stand at the body's foot (0
    // where it shows at its place).
    readonly property real lift: {
        const view = scroller
        if (!view || view.contentHeight <= view.height + 0.5 || !row.visible || row.height <= 0) return 0
        // Read so that the lift follows the body's scrolling and layout.
        const follow = view.contentY + view.height + view.contentHeight + row.y + row.height
        if (follow !== follow) return 0
        // Its place without the lift itself.
        const top = row.parent ? row.parent.mapToItem(view.contentItem, row.x, row.y).y : 0
        return Math.max(0, top + row.height + footInset - (view.contentY + view.height))
    }
    z: lift > 0 ? 2 : 0
    transform: Translate { y: -row.lift }
    onLiftChanged: Kit.keepAtFoot(scroller, row, lift > 0 ? row.height + footInset + 12 : 0)
    // Over what scrolls under it: the dialog's own colour, across the body,
    // with a line above; presses on it go no further. (Held in a property:
    // what is declared in the row is one of its actions.)
    readonly property Rectangle backdrop: Rectangle {
        parent: row
        visible: row.lift > 0
        z: -1
        x: row.scroller && visible ? row.mapFromItem(row.scroller, 0, 0).x : 0
        y: -12
        width: row.scroller ? row.scroller.width : row.width
        height: row.height + 12 + row.footInset
        color: Theme.background
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
    }

    // Held in properties: what is declared in the row is one of its actions.
    readonly property Row line: Row {
        parent: row
        spacing: 8
        anchors.right: parent.right
    }
    readonly property Column column: Column {
        parent: row
        width: row.width
        spacing: 8
    }
    readonly property Column wrapped: Column {
        parent: row
        width: row.width
        spacing: 8
        Repeater {
            id: wrappedLines
            model: 0
            Row { spacing: 8; anchors.right: parent ? parent.right : undefined }
        }
    }
    // Each button into the holder of the layout in use, in the order it
    // reads: the line as given, the wrapped lines as given, the column with
    // the last on top.
    // What place() put in a holder last: a button the row no longer lists
    // leaves it, so an owner that swaps its buttons (Next for Create) never
    // shows the old ones beside the new.
    property var placed: []
    function place() {
        const list = []
        for (let i = 0; i < actions.length; ++i) list.push(actions[i])
        for (let i = 0; i < placed.length; ++i) {
            const gone = placed[i]
            if (!gone || list.indexOf(gone) >= 0) continue
            const holder = gone.parent
            if (holder === line || holder === column || (holder && holder.parent === wrapped)) gone.parent = null
        }
        placed = list.slice()
        if (stacks) list.reverse()
        wrappedLines.model = wraps && lineOf.length > 0 ? lineOf[lineOf.length - 1] + 1 : 0
        for (let i = 0; i < list.length; ++i) {
            const a = list[i]
            const holder = stacks ? column : wraps ? wrappedLines.itemAt(lineOf[i]) : line
            if (a.parent !== holder) {
                // A positioner sets one axis only: the other starts at its edge.
                a.x = 0
                a.y = 0
                a.parent = holder
            }
            if (stacks) a.width = Qt.binding(() => column.width)
            else a.width = Qt.binding(() => a.implicitWidth)
        }
        for (let i = 1; i < list.length; ++i) Kit.stackAfter(list[i], list[i - 1])
    }
    onStacksChanged: place()
    onWrapsChanged: place()
    onLineOfChanged: if (wraps) place()
    onActionsChanged: place()
    Component.onCompleted: { place(); findScroller() }
}
