import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The week's roster as a grid: a row per person, a column per date from
// Saturday, the names pinned at the reading start while the dates scroll
// sideways, the open shifts in the last row and a legend under it. It only
// shows and dispatches: the page runs the writes.
Rectangle {
    id: grid
    objectName: "schedule-grid"
    required property var vm
    // The page's scroller: rows out of its sight take another week's days
    // between frames or as they scroll into view, not in the frame that
    // shows the new week. Without it every row takes them at once.
    property Flickable view: null
    signal cancelOpenRequested(string id)
    signal dayRequested(string personId, string date)
    signal prefsRequested(string personId)

    readonly property bool phone: width < 640
    readonly property real nameWidth: phone ? 168 : 192
    readonly property real column: Math.max(phone ? 108 : 100, (width - nameWidth) / 7)
    readonly property real tableWidth: nameWidth + 7 * column
    readonly property bool rtl: Tr.rightToLeft
    // The week's day heads and open shifts, read from the model once each time
    // the roster changes: the model makes each list anew on every read, and
    // every day's cell would otherwise read all seven days again.
    readonly property var days: vm.header
    readonly property var openDays: vm.openRow
    // The x of a date column and of the pinned names inside the table.
    function dateX(i) { return rtl ? tableWidth - nameWidth - (i + 1) * column : nameWidth + i * column }
    readonly property real nameX: rtl ? flick.contentX + flick.width - nameWidth : flick.contentX

    // Whether a row stands inside the scroller's sight.
    function rowInView(row) {
        if (view === null || !grid.visible)
            return true
        const top = row.mapToItem(view.contentItem, 0, 0).y
        return top < view.contentY + view.height && top + row.height > view.contentY
    }
    // A row's days changed: shown at once where they are seen, else later.
    function offer(row) {
        if (rowInView(row)) {
            row.take()
            return
        }
        behind = true
        catchUp.start()
    }
    // The tallest of the days a row's repeater shows.
    function tallestOf(days) {
        let t = 0
        for (let i = 0; i < days.count; ++i) {
            const cell = days.itemAt(i)
            if (cell) t = Math.max(t, cell.implicitHeight)
        }
        return t
    }
    // A key that opens a day, from one of a row's days: the day that has the
    // focus opens where the roster may be changed; from elsewhere the key
    // goes on up.
    function keyOpen(days, event) {
        for (let i = 0; i < days.count; ++i) {
            const cell = days.itemAt(i)
            if (cell && cell.activeFocus) {
                if (cell.canEdit) cell.opened()
                return
            }
        }
        event.accepted = false
    }
    // Rows still showing days older than the model's.
    property bool behind: false
    // The stale rows in sight take their days; with `limit`, that many of the
    // others too. Returns whether any is left behind.
    function takeStale(limit) {
        let left = false
        for (let i = 0; i < rowsRepeater.count; ++i) {
            const row = rowsRepeater.itemAt(i)
            if (!row || row.shownStamp === row.stamp)
                continue
            if (rowInView(row)) {
                row.take()
            } else if (limit > 0) {
                row.take()
                --limit
            } else {
                left = true
            }
        }
        return left
    }
    Timer {
        id: catchUp
        interval: 20
        repeat: true
        onTriggered: {
            grid.behind = grid.takeStale(8)
            if (!grid.behind)
                stop()
        }
    }
    Connections {
        target: grid.view
        enabled: grid.behind
        function onContentYChanged() { grid.behind = grid.takeStale(0) }
        function onHeightChanged() { grid.behind = grid.takeStale(0) }
    }

    implicitHeight: content.implicitHeight
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    clip: true

    Column {
        id: content
        width: parent.width

        Flickable {
            id: flick
            width: parent.width
            height: table.height
            contentWidth: grid.tableWidth
            contentHeight: table.height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            // In Arabic the table starts from its right end.
            Component.onCompleted: if (grid.rtl) contentX = Math.max(0, contentWidth - width)

            Item {
                id: table
                width: grid.tableWidth
                height: rowsColumn.height

                Rectangle {
                    objectName: "schedule-today-band"
                    visible: grid.vm.todayColumn >= 0
                    x: grid.dateX(Math.max(0, grid.vm.todayColumn))
                    width: grid.column
                    height: parent.height
                    color: Theme.alpha(Theme.primary, 0.04)
                }

                Column {
                    id: rowsColumn
                    width: parent.width

                    // The header row.
                    Item {
                        width: parent.width
                        height: 60
                        Repeater {
                            model: grid.days.length
                            // Today's head is tinted.
                            delegate: Rectangle {
                                required property int index
                                readonly property var modelData: grid.days[index] || ({})
                                x: grid.dateX(index)
                                width: grid.column; height: 60
                                color: modelData.today ? Theme.alpha(Theme.primary, 0.02) : Theme.transparent
                                Accessible.role: Accessible.ColumnHeader
                                Accessible.name: modelData.day + " " + modelData.date
                                Accessible.selected: modelData.today === true
                                Column {
                                    anchors.centerIn: parent
                                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.day; font: Theme.smallStrong; color: modelData.today ? Theme.textPrimary : Theme.textSecondary; textFormat: Text.PlainText }
                                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.date; font: Theme.small; color: modelData.today ? Theme.textPrimary : Theme.textSecondary; textFormat: Text.PlainText }
                                    Text { visible: modelData.today === true; anchors.horizontalCenter: parent.horizontalCenter; text: modelData.today === true ? Tr.lang.t("kelmoOps.today") : ""; font: Theme.font("smallStrong", 11); color: Theme.primary; textFormat: Text.PlainText }
                                }
                            }
                        }
                        ScheduleNameBox {
                            x: grid.nameX; width: grid.nameWidth; height: parent.height
                            // At the reading start of the pinned column (the anchors mirror in Arabic).
                            Text { objectName: "schedule-name-head"; anchors.verticalCenter: parent.verticalCenter; anchors.left: parent.left; anchors.leftMargin: grid.phone ? 8 : 16; text: Tr.lang.t("staff.employee"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }
                    }

                    // One row per person.
                    Repeater {
                        id: rowsRepeater
                        model: grid.vm.rows
                        delegate: Item {
                            id: personRow
                            required property int index
                            required property string personId
                            required property string name
                            required property string prefsLine
                            required property bool tall
                            required property int stamp
                            // The days shown, read from the model when the row
                            // is made and when it takes a newer stamp.
                            property var cells: grid.vm.rows.cellsAt(index)
                            property int shownStamp: -1
                            function take() {
                                if (shownStamp === stamp)
                                    return
                                shownStamp = stamp
                                cells = grid.vm.rows.cellsAt(index)
                            }
                            Component.onCompleted: shownStamp = stamp
                            onStampChanged: if (shownStamp !== stamp) grid.offer(personRow)
                            objectName: "schedule-row-" + personId
                            readonly property real base: tall ? 74 : 56
                            width: rowsColumn.width
                            height: Math.max(base, cellsRow.tallest + 8)
                            Rectangle { width: parent.width; height: 1; color: Theme.border }

                            // Before the days in the Tab order (the reading order), painted above them.
                            ScheduleNameBox {
                                z: 1
                                x: grid.nameX; width: grid.nameWidth; height: parent.height
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: grid.phone ? 8 : 16
                                    width: parent.width - 2 * x
                                    Row {
                                        width: parent.width
                                        spacing: 2
                                        // A name in any script starts at the reading start (the alignment mirrors in Arabic).
                                        Text { objectName: "schedule-name-" + personRow.personId; width: parent.width - 30; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignLeft; text: personRow.name; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight }
                                        DashIconButton {
                                            objectName: "prefs-of-" + personRow.personId
                                            width: 28; height: 28
                                            variant: Kit.Ghost
                                            icon.name: "sliders-horizontal"
                                            iconSize: 14
                                            label: Tr.lang.t("kelmo.prefsOf", "", { name: personRow.name })
                                            onClicked: grid.prefsRequested(personRow.personId)
                                            onIntent: grid.vm.warmPreferences(personRow.personId)
                                        }
                                    }
                                    Text { visible: personRow.prefsLine.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: personRow.prefsLine; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; elide: Text.ElideRight }
                                }
                            }

                            Item {
                                id: cellsRow
                                // The tallest of the days shown now: another week's
                                // smaller days make the row shorter again.
                                property real tallest: 0
                                function measure() { tallest = grid.tallestOf(days) }
                                // A day grew or shrank to `height`: a taller one is the
                                // tallest at once; only a smaller one looks at all seven
                                // again (the days grow as they are made).
                                function dayChanged(height) {
                                    if (height >= tallest) tallest = height
                                    else measure()
                                }
                                anchors.fill: parent
                                // Enter or Space opens the day that has the focus, for
                                // those who may change the roster: the keys go up from
                                // the day to its row.
                                Keys.onSpacePressed: (event) => grid.keyOpen(days, event)
                                Keys.onReturnPressed: (event) => grid.keyOpen(days, event)
                                Keys.onEnterPressed: (event) => grid.keyOpen(days, event)
                                // The one pointer area of the row's seven days, under
                                // them: it lights the day under the pointer and opens
                                // it on a click, for those who may change the roster.
                                MouseArea {
                                    id: cellsPress
                                    anchors.fill: parent
                                    enabled: grid.vm.canEdit
                                    hoverEnabled: true
                                    // The day under the pointer; -1 between the days.
                                    readonly property int day: containsMouse ? dayAt(mouseX, mouseY) : -1
                                    function dayAt(x, y) {
                                        for (let i = 0; i < days.count; ++i) {
                                            const c = days.itemAt(i)
                                            if (c && x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height)
                                                return i
                                        }
                                        return -1
                                    }
                                    cursorShape: day >= 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: (mouse) => {
                                        const at = dayAt(mouse.x, mouse.y)
                                        if (at >= 0) days.itemAt(at).opened()
                                    }
                                }
                                // Seven cells a row, kept while the row's days change
                                // (another week, a refetch): each takes its day anew
                                // rather than being made again.
                                Repeater {
                                    id: days
                                    model: 7
                                    delegate: ScheduleDayCell {
                                        id: dayCell
                                        required property int index
                                        day: personRow.cells[index] || ({})
                                        canEdit: grid.vm.canEdit
                                        hovered: cellsPress.day === index
                                        ringMaker: cellRing
                                        x: grid.dateX(index) + 4
                                        y: 4
                                        width: grid.column - 8
                                        minHeight: personRow.base - 8
                                        onOpened: grid.dayRequested(personRow.personId, dayCell.day.date)
                                        onImplicitHeightChanged: cellsRow.dayChanged(implicitHeight)
                                        Component.onCompleted: cellsRow.dayChanged(implicitHeight)
                                    }
                                }
                            }
                        }
                    }

                    // The open shifts.
                    Item {
                        id: openRow
                        objectName: "schedule-open-row"
                        width: parent.width
                        // A list of the week's open shifts to a screen reader, each with its day.
                        Accessible.role: Accessible.List
                        Accessible.name: Tr.lang.t("kelmo.openShifts")
                        height: Math.max(56, openCells.tallest + 8)
                        Rectangle { width: parent.width; height: 1; color: Theme.border }
                        Item {
                            id: openCells
                            // The tallest of the days shown now, as a person's row.
                            property real tallest: 0
                            function measure() { tallest = grid.tallestOf(openDays) }
                            function dayChanged(height) {
                                if (height >= tallest) tallest = height
                                else measure()
                            }
                            anchors.fill: parent
                            Repeater {
                                id: openDays
                                model: grid.openDays.length
                                delegate: Column {
                                    id: openCell
                                    required property int index
                                    readonly property var modelData: grid.openDays[index] || ({})
                                    objectName: "schedule-open-" + modelData.date
                                    x: grid.dateX(index) + 4
                                    y: 4
                                    width: grid.column - 8
                                    spacing: 4
                                    onImplicitHeightChanged: openCells.dayChanged(implicitHeight)
                                    Component.onCompleted: openCells.dayChanged(implicitHeight)
                                    Repeater {
                                        model: openCell.modelData.chips
                                        delegate: Rectangle {
                                            required property var modelData
                                            objectName: "open-chip-" + modelData.id
                                            Accessible.role: Accessible.ListItem
                                            Accessible.name: modelData.spoken
                                            width: openCell.width
                                            height: 28
                                            radius: 10
                                            color: modelData.claimed ? Theme.surfaceSunken : Theme.transparent
                                            border.width: modelData.claimed ? 0 : 1
                                            border.color: Theme.border
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                anchors.left: parent.left; anchors.leftMargin: 8
                                                anchors.right: cancel.visible ? cancel.left : parent.right; anchors.rightMargin: cancel.visible ? 0 : 8
                                                text: modelData.label; font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight
                                            }
                                            DashIconButton {
                                                id: cancel
                                                objectName: "open-cancel-" + modelData.id
                                                visible: grid.vm.canEdit
                                                enabled: !modelData.busy
                                                anchors.right: parent.right
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 28; height: 28
                                                variant: Kit.Ghost
                                                icon.name: "x"
                                                iconSize: 14
                                                label: modelData.cancelLabel
                                                onClicked: grid.cancelOpenRequested(modelData.id)
                                            }
                                        }
                                    }
                                    DashIconButton {
                                        id: post
                                        objectName: "open-post-" + openCell.modelData.date
                                        visible: grid.vm.canEdit
                                        enabled: !openCell.modelData.busy
                                        width: 28; height: 28
                                        variant: Kit.Ghost
                                        icon.name: "calendar-plus"
                                        label: openCell.modelData.postLabel
                                        onClicked: grid.openPostMenu(post, openCell.index)
                                    }
                                }
                            }
                        }
                        ScheduleNameBox {
                            x: grid.nameX; width: grid.nameWidth; height: parent.height
                            Text { anchors.verticalCenter: parent.verticalCenter; anchors.left: parent.left; anchors.leftMargin: grid.phone ? 8 : 16; text: Tr.lang.t("kelmo.openShifts"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }

        // The legend.
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        Flow {
            id: legend
            objectName: "schedule-legend"
            // Centred: as wide as its entries on one line, narrower only to wrap them.
            readonly property real natural: {
                let w = spacing * Math.max(0, children.length - 1)
                for (let i = 0; i < children.length; ++i) w += children[i].width
                return w
            }
            width: Math.min(parent.width - 32, natural)
            x: (parent.width - width) / 2
            topPadding: 10; bottomPadding: 10
            spacing: 20
            Row { spacing: 6; DashIcon { name: "info"; size: 14; color: Theme.textPrimary } Text { text: Tr.lang.t("kelmoOps.legend"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
            Row { spacing: 6; Text { text: Tr.lang.t("kelmo.off"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } Text { text: Tr.lang.t("kelmoOps.legendOff"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
            Row { spacing: 6; Text { text: Tr.lang.t("kelmo.dayOffSet"); font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText } Text { text: Tr.lang.t("kelmoOps.legendDayOff"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
            // The cells' own next-day mark: a moon and "+1".
            Row {
                spacing: 6
                Row {
                    objectName: "legendNextDayMark"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Accessible.ignored: true
                    DashIcon { name: "moon"; size: 10; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "+1"; font: Theme.font("smallStrong", 10); color: Theme.textPrimary; textFormat: Text.PlainText }
                }
                Text { text: Tr.lang.t("staff.endsNextDay"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            Row { spacing: 6; Text { text: Tr.lang.t("kelmo.edited"); font: Theme.smallMedium; color: Theme.primary; textFormat: Text.PlainText } Text { text: Tr.lang.t("kelmoOps.legendEdited"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
            Row { spacing: 6; Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6; radius: 3; color: Theme.textPrimary } Text { text: Tr.lang.t("kelmo.changedAfterPublish"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
            Row { spacing: 6; DashIcon { name: "triangle-alert"; size: 14; color: Theme.colors.toneForeground(Theme.Warning) } Text { text: Tr.lang.t("kelmoOps.legendWarning"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText } }
        }
    }

    // The focus ring of every day cell, made in a cell the first time the
    // keyboard brings it the focus.
    Component {
        id: cellRing
        DashFocusRing { shown: parent !== null && parent.activeFocus }
    }

    // The one menu of every day's post button, opened for the day pressed:
    // the shifts of that day an open shift can be posted for. It is made
    // the first time it opens (most visits post nothing); a pick runs once
    // it has closed.
    property DashPopover postMenu: null
    function openPostMenu(item, index) {
        if (postMenu === null)
            postMenu = postMenuMaker.createObject(grid)
        postMenu.openFor(item, index)
    }
    Component {
        id: postMenuMaker
        DashPopover {
            id: menu
            objectName: "open-post-menu"
            property Item opener: null
            property int dayIndex: -1
            // The day's open shifts as they stand, while the menu is open too.
            readonly property var day: dayIndex >= 0 ? (grid.openDays[dayIndex] || ({})) : ({})
            function openFor(item, index) {
                opener = item
                dayIndex = index
                open()
            }
            anchor: opener
            panelWidth: 224
            onAboutToShow: postBody.active = true
            contentItem: Loader {
                id: postBody
                active: false
                sourceComponent: Column {
                    LayoutMirroring.enabled: Tr.rightToLeft
                    LayoutMirroring.childrenInherit: true
                    width: 224
                    padding: 4
                    Text { anchors.left: parent.left; anchors.leftMargin: 12; topPadding: 6; bottomPadding: 6; text: Tr.lang.t("kelmo.postOpen"); font: Theme.bodyMedium; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { visible: (menu.day.offers || []).length === 0; anchors.left: parent.left; anchors.leftMargin: 12; topPadding: 6; bottomPadding: 6; text: Tr.lang.t("kelmo.noShiftThatDay"); font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
                    Repeater {
                        model: menu.day.offers || []
                        delegate: Rectangle {
                            id: offer
                            required property var modelData
                            objectName: "offer-" + modelData.id
                            width: 216; height: 40; radius: 8
                            color: pick.containsMouse || pick.pressed || activeFocus ? Theme.surfaceSunken : Theme.transparent
                            // Tab reaches each shift of the day, Enter or Space posts it.
                            activeFocusOnTab: true
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: modelData.name + " " + modelData.times
                            Accessible.onPressAction: choose()
                            function choose() {
                                const date = menu.day.date, shift = offer.modelData.id
                                menu.closeThen(() => grid.vm.postOpen(date, shift))
                            }
                            Keys.onSpacePressed: choose()
                            Keys.onReturnPressed: choose()
                            Keys.onEnterPressed: choose()
                            Text { anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter; width: 110; elide: Text.ElideRight; text: modelData.name; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: modelData.times; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            MouseArea {
                                id: pick
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: offer.choose()
                            }
                        }
                    }
                }
            }
        }
    }
}
