import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The standing weekly roster: each active person by the every-day column and
// the weekdays from Saturday. A cell shows its own shift, the every-day shift
// showing through (dashed), or a rest day; pressing it offers the shifts that
// person may work that day, and clearing the cell's own shift.
Column {
    id: grid
    spacing: 12

    RosterGridModel { id: roster }

    readonly property bool phone: width < 640
    readonly property real nameWidth: phone ? 136 : 192
    readonly property real area: Math.max(width - nameWidth, 736 - nameWidth)
    readonly property real column: area / 8
    // The page's view, in which the rows below its first screen are made later.
    property Flickable view: null
    // Where the first person's row stands in the view's content, counted at the
    // least (the roster's heading and the table's header above it); until the
    // page is laid out, far below.
    readonly property real rowsTop: y > 0 ? y + 88 : 1e9

    DashSectionHeader {
        width: parent.width
        title: Tr.lang.t("staff.roster")
        subtitle: Tr.lang.t("staff.gridHint")
    }

    Rectangle {
        width: parent.width
        height: body.height
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        clip: true

        Item {
            id: body
            width: parent.width
            height: roster.state === "table" ? table.height : (roster.state === "loading" ? loading.height + 32 : (roster.state === "error" ? failed.height + 32 : empty.height + 40))

            // Made while the roster loads: once it is read (most visits), nothing of it stays.
            Loader {
                id: loading
                active: roster.state === "loading"
                visible: active
                x: 16; y: 16
                width: parent.width - 32
                sourceComponent: Column {
                    id: bars
                    objectName: "roster-loading"
                    spacing: 8
                    Repeater { model: 4; DashSkeleton { width: bars.width; height: 36; radius: 8 } }
                }
            }
            DashErrorState {
                id: failed
                objectName: "roster-error"
                visible: roster.state === "error"
                y: 16
                width: parent.width
                title: Tr.lang.t("staff.rosterLoadError")
                message: roster.loadError
                canRetry: true
                onRetry: roster.retry()
            }
            Text {
                id: empty
                visible: roster.state === "noEmployees" || roster.state === "noShifts"
                x: 20; y: 20
                width: parent.width - 40
                wrapMode: Text.Wrap
                text: roster.state === "noEmployees" ? Tr.lang.t("staff.noEmployeesYet") : Tr.lang.t("staff.noShiftsToRoster")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }

            Row {
                id: table
                objectName: "roster-table"
                visible: roster.state === "table"
                width: parent.width
                height: 44 * (roster.table.count + 1)

                Column {
                    objectName: "roster-people"
                    width: grid.nameWidth
                    // The people to a screen reader: a list of the roster's rows, each
                    // named by its person (each day's cell names the person and the day).
                    Accessible.role: Accessible.List
                    Accessible.name: Tr.lang.t("staff.roster")
                    Item {
                        width: parent.width; height: 44
                        Text { anchors.verticalCenter: parent.verticalCenter; x: 16; width: parent.width - 32; text: Tr.lang.t("staff.employee"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; elide: Text.ElideRight }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }
                    }
                    Repeater {
                        model: roster.table
                        delegate: Item {
                            required property string name
                            required property int index
                            width: grid.nameWidth; height: 44
                            Accessible.role: Accessible.ListItem
                            Accessible.name: name
                            Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.border }
                            PalvoClippedText { anchors.verticalCenter: parent.verticalCenter; x: 16; width: parent.width - 32; text: name; font: Theme.bodyMedium; color: Theme.textPrimary }
                        }
                    }
                }
                Flickable {
                    width: table.width - grid.nameWidth
                    height: table.height
                    contentWidth: grid.area
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: cells
                        width: grid.area
                        // Space and Enter on the focused cell open its menu: handled here
                        // for every cell, as the keys go up from the cell.
                        Keys.onSpacePressed: (event) => grid.keyOpen(event)
                        Keys.onReturnPressed: (event) => grid.keyOpen(event)
                        Row {
                            Repeater {
                                model: roster.columns
                                delegate: Item {
                                    required property var modelData
                                    width: grid.column; height: 44
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 4
                                        DashIcon { visible: modelData.icon.length > 0; name: modelData.icon; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                                        Text { text: modelData.label; font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                                    }
                                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }
                                }
                            }
                        }
                        // A person's row is made at once when it stands in the page's view,
                        // else between the frames after the page's first.
                        Repeater {
                            model: roster.table
                            delegate: DashLater {
                                id: rowLater
                                required property string personId
                                required property var cells
                                required property int index
                                width: grid.area
                                view: grid.view
                                viewTop: grid.rowsTop + index * 44
                                restingHeight: 44
                                // The cell whose change is under way, once its row is made.
                                onLoaded: {
                                    for (let i = 0; i < rowLater.cells.length; ++i) {
                                        if (rowLater.cells[i].busy) grid.busyCell = rowLater.item.cellsRow.children[i]
                                    }
                                }
                                sourceComponent: Item {
                                    id: personRow
                                    readonly property string personId: rowLater.personId
                                    readonly property var cells: rowLater.cells
                                    readonly property int index: rowLater.index
                                    // Where the pointer looks for a cell, under the row's outlines.
                                    readonly property Item cellsRow: cellsRow
                                    width: grid.area; implicitHeight: 44; height: 44
                                    Rectangle { visible: personRow.index > 0; width: parent.width; height: 1; color: Theme.border }
                                    Row {
                                        id: cellsRow
                                        y: 6
                                        leftPadding: 4
                                        spacing: 8
                                        onPositioningComplete: dashes.refresh()
                                        // A cell for the every-day column and one for each weekday.
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[0] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[1] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[2] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[3] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[4] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[5] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[6] }
                                        RosterCell { personId: personRow.personId; modelData: personRow.cells[7] }
                                    }
                                    // The every-day shift showing through, or a rest day: a
                                    // dashed outline, the row's drawn by one painter.
                                    RosterDashes {
                                        id: dashes
                                        width: parent.width
                                        height: parent.height
                                        cells: cellsRow
                                        color: Theme.border
                                    }
                                }
                            }
                        }
                    }
                    // One hover and press handler for every cell, the cell found
                    // from the pointer's position: the grid holds a cell for
                    // every person and day.
                    MouseArea {
                        id: hit
                        width: cells.width
                        height: cells.height
                        hoverEnabled: true
                        readonly property Item under: containsMouse || pressed ? grid.cellAt(cells, mouseX, mouseY) : null
                        readonly property Item enabledUnder: under !== null && under.cellEnabled ? under : null
                        onClicked: (mouse) => { const c = grid.cellAt(cells, mouse.x, mouse.y); if (c !== null && c.cellEnabled) c.openMenu() }
                    }
                }
            }
        }
    }

    readonly property Item hoverCell: hit.containsMouse ? hit.enabledUnder : null
    readonly property Item pressCell: hit.pressed ? hit.enabledUnder : null
    function keyOpen(event) {
        const c = grid.focusCell
        if (c !== null && c.activeFocus) {
            if (c.cellEnabled) c.openMenu()
        } else {
            event.accepted = false
        }
    }
    // The roster cell at a point of `item`, going down through the rows.
    function cellAt(item, x, y) {
        let it = item, px = x, py = y
        while (it !== null) {
            const found = it.childAt(px, py)
            if (found === null) return null
            if (found.rosterCell === true) return found
            const child = found.cellsRow !== undefined ? found.cellsRow : found
            const p = child.mapFromItem(it, px, py)
            px = p.x; py = p.y
            it = child
        }
        return null
    }

    // One focus ring and one spinner for the whole grid, shown in the cell that
    // has the focus and the cell whose change is under way: the grid holds a
    // cell for every person and day.
    property Item focusCell: null
    property Item busyCell: null
    DashFocusRing { parent: grid.focusCell; shown: grid.focusCell !== null && grid.focusCell.activeFocus; cornerRadius: 6 }
    Loader {
        parent: grid.busyCell
        active: grid.busyCell !== null
        anchors.centerIn: parent
        sourceComponent: PalvoSpinner { size: 14; color: Theme.textSecondary }
    }

    // The one menu of every cell, opened for the cell pressed: it offers the
    // shifts that person may work that day, and clearing the cell's own shift.
    // Its rows are made the first time it opens; a pick runs once it has
    // closed, as the change makes the grid's cells anew.
    DashPopover {
        id: menu
        objectName: "rosterMenu"
        property Item cell: null
        property string personId
        property var cellData: ({})
        property var options: []
        function openFor(item, person, data) {
            cell = item
            personId = person
            cellData = data
            options = roster.options(person, data.day)
            open()
        }
        anchor: cell
        panelWidth: 224
        maxHeight: 360
        // A menu of the shifts, named by what it does.
        readerRole: Accessible.PopupMenu
        readerName: Tr.lang.t("staff.assignShift")
        onAboutToShow: menuBody.active = true
        contentItem: Loader {
            id: menuBody
            active: false
            sourceComponent: Column {
                // The overlay is outside the page: the menu mirrors itself in Arabic.
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                width: 224
                padding: 4
                Text { anchors.left: parent.left; anchors.leftMargin: 12; topPadding: 6; bottomPadding: 6; text: Tr.lang.t("staff.assignShift"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                Repeater {
                    model: menu.options
                    delegate: Rectangle {
                        id: entry
                        required property var modelData
                        objectName: "assign-" + modelData.id
                        width: 208; height: 40; radius: 8
                        color: pick.containsMouse || pick.pressed || activeFocus ? Theme.surfaceSunken : Theme.transparent
                        activeFocusOnTab: true
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: modelData.name + " " + modelData.times
                        function choose() {
                            const person = menu.personId, day = menu.cellData.day, shift = entry.modelData.id
                            menu.closeThen(() => roster.setCell(person, day, shift))
                        }
                        Keys.onSpacePressed: choose()
                        Keys.onReturnPressed: choose()
                        Text { anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 28 - times.implicitWidth; elide: Text.ElideRight; text: entry.modelData.name; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                        // Times read left to right in both languages.
                        Text { id: times; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "\u202a" + entry.modelData.times + "\u202c"; font.family: Theme.mono.family; font.pixelSize: Theme.small.pixelSize; color: Theme.textSecondary; textFormat: Text.PlainText }
                        MouseArea {
                            id: pick
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: entry.choose()
                        }
                    }
                }
                Rectangle { width: 208; height: 9; color: Theme.transparent; Rectangle { y: 4; width: parent.width; height: 1; color: Theme.border } }
                Rectangle {
                    objectName: "assign-rest"
                    readonly property bool canClear: menu.cellData.canClear === true
                    width: 208; height: 40; radius: 8
                    color: (clear.containsMouse || clear.pressed || activeFocus) && canClear ? Theme.surfaceSunken : Theme.transparent
                    activeFocusOnTab: canClear || activeFocus
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: Tr.lang.t("staff.clearCell")
                    function clearCell() {
                        const person = menu.personId, day = menu.cellData.day
                        menu.closeThen(() => roster.setCell(person, day, ""))
                    }
                    Keys.onSpacePressed: clearCell()
                    Keys.onReturnPressed: clearCell()
                    Text { anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("staff.clearCell"); font: Theme.body; color: parent.canClear ? Theme.textPrimary : Theme.textMuted; textFormat: Text.PlainText }
                    MouseArea {
                        id: clear
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: parent.canClear
                        onClicked: parent.clearCell()
                    }
                }
            }
        }
    }

    // One cell of the roster: its shift, the every-day shift showing through,
    // or a rest day.
    component RosterCell: Rectangle {
        id: cell
        property string personId
        property var modelData: ({})
        objectName: modelData.id || ""
        readonly property bool rosterCell: true
        readonly property string kind: modelData.kind || ""
        readonly property bool cellEnabled: roster.canEdit && !modelData.busy
        // The grid's one menu, opened for this cell (pressed again, closed).
        function openMenu() {
            if (menu.opened && menu.cell === cell) menu.close()
            else menu.openFor(cell, cell.personId, cell.modelData)
        }
        width: grid.column - 8
        height: 32
        radius: 6
        color: (grid.hoverCell === cell || grid.pressCell === cell) && cellEnabled ? Theme.surfaceSunken : (kind === "own" ? Theme.surfaceSunken : Theme.transparent)
        activeFocusOnTab: cellEnabled || activeFocus
        Accessible.role: Accessible.Button
        Accessible.name: modelData.spoken || ""
        onActiveFocusChanged: if (activeFocus) grid.focusCell = cell
        Text {
            visible: !cell.modelData.busy
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: cell.modelData.label || ""
            font: Theme.smallMedium
            // A rest day's words are fainter: by their colour, not the item's
            // opacity (a layer of its own in the scene for every such cell).
            color: cell.kind === "own" ? Theme.textPrimary : (cell.kind === "rest" ? Theme.alpha(Theme.textSecondary, 0.6) : Theme.textSecondary)
            textFormat: Text.PlainText
        }
    }
}
