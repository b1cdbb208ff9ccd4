import QtQuick
import Palvo.Design
import Palvo.Kit

// The buttons of a dialog's or panel's footer, given in the order they read:
// Cancel (and any other way back) first, the button that confirms last.
// They stand in a line at the end, 8 apart; `stacked` (a phone dialog), or
// when the line does not fit, across the full width with the last on top.
// Tab reaches them as they stand, in both reading directions. Laid out by
// Qt's positioners, with the rest of the dialog, before a frame is drawn.
//
//   DashActionRow { width: parent.inner
//       DashButton { text: Kit.lang.text("common.cancel"); variant: Kit.Outline; onActivated: dialog.close() }
//       DashButton { text: Tr.lang.t("orders.void"); variant: Kit.Destructive; onActivated: form.submit() } }
Item {
    id: row
    default property list<Item> actions
    property bool stacked: false
    // What the line needs: the buttons shown, 8 apart.
    readonly property real lineWidth: {
        let w = 0, n = 0
        for (let i = 0; i < actions.length; ++i) {
            if (!actions[i].visible) continue
            w += actions[i].implicitWidth
            ++n
        }
        return w + 8 * Math.max(0, n - 1)
    }
    readonly property bool stacks: stacked || (width > 0 && lineWidth > width + 0.5)
    implicitWidth: lineWidth
    implicitHeight: stacks ? column.height : line.height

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
    // Each button into the holder of the layout in use, in the order it
    // reads: the line as given, the column with the last on top.
    function place() {
        const list = []
        for (let i = 0; i < actions.length; ++i) list.push(actions[i])
        if (stacks) list.reverse()
        const holder = stacks ? column : line
        for (const a of list) {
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
    onActionsChanged: place()
    Component.onCompleted: place()
}
