import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The kit's menu: a popover holding rows of items
//   {label, icon, hint, danger, enabled (default true), checked (present:
//    a check item), keepOpen, divider}
// Choosing an enabled row flips a check item's mark (kept by the menu while it
// is open), closes the menu unless `keepOpen`, then reports `triggered(index)`
// (once the menu is closed).
// The user's intent on an enabled row (the pointer resting on it 90 ms, the
// pointer going down, keyboard focus) is reported as `intended(index)`, so a
// screen can read ahead what choosing it would show.
// A screen reader meets a menu of menu items, a check item with its mark,
// named by what opened it; the keyboard starts on the first usable row and
// goes through the rows with the arrows (Home and End to the ends).
DashPopover {
    id: menu
    property var items: []
    property var checks: ({})
    signal triggered(int index)
    signal intended(int index)
    panelWidth: 192
    align: 2
    readerRole: Accessible.PopupMenu
    // The keyboard on the first usable row as soon as the rows stand (before
    // the panel has finished fading in: an arrow pressed meanwhile moves on from it).
    // That first placing is the menu's, not the person's: it reports no intent.
    property bool placing: false
    focusFirstControl: false
    function focusFirst() {
        if (!visible || focusedRow() >= 0) return
        placing = true
        moveFocus(0, 1)
        placing = false
    }
    onOpened: focusFirst()
    // The focus to the next usable row from `from` in `step`'s direction
    // (a row focused: from the one beside it; none past the ends).
    function rowAt(i) { const l = list.children[i]; return l && l.item && l.item.usable === true ? l.item : null }
    function focusedRow() {
        for (let i = 0; i < list.children.length; ++i) { const r = rowAt(i); if (r && r.activeFocus) return i }
        return -1
    }
    function moveFocus(from, step) {
        for (let i = from; i >= 0 && i < list.children.length; i += step) {
            const r = rowAt(i)
            if (r) { r.forceActiveFocus(Qt.TabFocusReason); return }
        }
    }

    // The rows are made the first time the menu opens (a page's row menus and
    // export buttons make none until then) and kept.
    property bool shownOnce: false
    onAboutToShow: {
        shownOnce = true
        const c = {}
        for (let i = 0; i < items.length; ++i) if (items[i].checked !== undefined) c[i] = !!items[i].checked
        checks = c
        Qt.callLater(focusFirst)
    }
    function choose(i) {
        const item = items[i]
        if (item.enabled === false || item.divider) return
        if (item.checked !== undefined) { const c = Object.assign({}, checks); c[i] = !c[i]; checks = c }
        if (item.keepOpen) triggered(i)
        else closeThen(() => triggered(i))
    }

    contentItem: Flickable {
        implicitHeight: list.implicitHeight + 8
        contentHeight: list.implicitHeight + 8
        clip: true
        Keys.onDownPressed: menu.moveFocus(menu.focusedRow() + 1, 1)
        Keys.onUpPressed: { const at = menu.focusedRow(); menu.moveFocus(at < 0 ? list.children.length - 1 : at - 1, -1) }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Home) { menu.moveFocus(0, 1); event.accepted = true }
            else if (event.key === Qt.Key_End) { menu.moveFocus(list.children.length - 1, -1); event.accepted = true }
        }
        Column {
            id: list
            x: 4; y: 4
            width: parent.width - 8
            // The rows stand in the menu itself, which a reader says with its
            // name as the keyboard comes in, and not again while the arrows
            // go through its rows.
            // By count: an owner that gives the items again on a choice made
            // with the menu kept open (a column shown) keeps the rows, and the
            // focus on the one chosen.
            Repeater {
                model: menu.shownOnce ? menu.items.length : 0
                delegate: Loader {
                    required property int index
                    readonly property var modelData: menu.items[index] || ({ divider: true })
                    width: list.width
                    sourceComponent: modelData.divider ? dividerRow : itemRow
                    Component {
                        id: dividerRow
                        Item { implicitHeight: 9; Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Theme.divider } }
                    }
                    Component {
                        id: itemRow
                        DashPressable {
                            id: row
                            objectName: "menuItem" + index
                            readonly property bool usable: modelData.enabled !== false
                            readonly property bool isCheck: modelData.checked !== undefined
                            // A check item with an icon of its own keeps the icon at the
                            // start and shows its tick after the label.
                            readonly property bool trailingTick: isCheck && (modelData.icon || "").length > 0
                            readonly property color ink: !usable ? Theme.textMuted : modelData.danger ? Theme.errorText : Theme.textPrimary
                            interactive: usable
                            semanticLabel: modelData.label
                            readerRole: Accessible.MenuItem
                            announceChecked: isCheck
                            checked: isCheck && !!menu.checks[index]
                            implicitHeight: 40
                            onActivated: menu.choose(index)
                            onIntent: if (!menu.placing) menu.intended(index)
                            background: Rectangle { radius: 8; color: row.usable && (row.hot || row.activeFocus) ? Theme.primaryShade2 : Theme.transparent }
                            contentItem: Row {
                                spacing: 8
                                leftPadding: 8; rightPadding: 8
                                Item {
                                    width: 16; height: 16
                                    visible: row.isCheck || (modelData.icon || "").length > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    DashIcon {
                                        visible: row.isCheck && !row.trailingTick ? !!menu.checks[index] : true
                                        name: row.isCheck && !row.trailingTick ? "check" : (modelData.icon || "")
                                        size: 16
                                        color: (row.isCheck && !row.trailingTick) || modelData.danger ? row.ink : Theme.textSecondary
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: row.width - 16 - (parent.children[0].visible ? 24 : 0) - (hintText.visible ? hintText.implicitWidth + 8 : 0)
                                           - (row.trailingTick ? 24 : 0)
                                    text: modelData.label || ""
                                    font: Theme.body
                                    color: row.ink
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Item {
                                    width: 16; height: 16
                                    visible: row.trailingTick
                                    anchors.verticalCenter: parent.verticalCenter
                                    DashIcon {
                                        objectName: "menuTick"
                                        visible: !!menu.checks[index]
                                        name: "check"
                                        size: 16
                                        color: row.ink
                                    }
                                }
                                Text {
                                    id: hintText
                                    visible: (modelData.hint || "").length > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.hint || ""
                                    font: Theme.small
                                    color: Theme.textMuted
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
