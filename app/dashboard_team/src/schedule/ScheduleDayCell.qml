import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One person's day in the schedule grid: their shifts here (struck through on
// leave, a dot when changed after publishing, the branch when worked
// elsewhere, the times with an "edited" mark), their shifts at other
// branches, the labour-limit chips, or "off" / the day off someone set.
// The cell draws its own hover, which its row's one pointer area tells it
// (`hovered`), and its row opens it on a click: the grid holds a cell for
// every person and day.
Rectangle {
    id: cell
    required property var day
    property bool canEdit: false
    property real minHeight: 48
    // The room kept between the cell's edges and its words.
    readonly property real textMargin: 6
    objectName: "schedule-cell-" + (day.key || "")
    implicitHeight: Math.max(minHeight, body.implicitHeight + 8)
    height: implicitHeight
    Accessible.name: day.label || ""
    // What the day holds: its shifts with their times, or none, or leave.
    Accessible.description: day.description || ""
    Accessible.role: canEdit ? Accessible.Button : Accessible.StaticText
    Accessible.onPressAction: if (cell.canEdit) cell.opened()
    signal opened()

    // Reached by Tab and opened by Enter or Space, as a kit pressable is (its
    // row takes those keys for its seven days); its ring is made the first
    // time the keyboard brings it the focus (a press of the pointer gives no
    // focus), not for every person and day.
    activeFocusOnTab: canEdit
    // The ring's one component, shared by the grid's cells; the ring follows
    // the focus of the cell it is made in.
    property Component ringMaker: null
    property Item ring: null
    onActiveFocusChanged: if (activeFocus && ring === null && ringMaker !== null) ring = ringMaker.createObject(cell, { cornerRadius: cell.radius })

    // Pressable only for those who may change the roster.
    property bool hovered: false
    readonly property bool lit: canEdit && hovered
    radius: 8
    color: lit ? Theme.surfaceSunken : Theme.transparent
    border.width: lit ? 1 : 0
    border.color: Theme.border

    Column {
        id: body
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 2

        Text {
            visible: (cell.day.empty || "").length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: cell.day.empty || ""
            font: cell.day.dayOff ? Theme.smallMedium : Theme.small
            color: cell.day.dayOff ? Theme.textPrimary : Theme.textSecondary
            textFormat: Text.PlainText
        }
        // By count: another week or a refetch with as many shifts changes
        // the shown ones in place instead of making them again.
        Repeater {
            model: (cell.day.entries || []).length
            delegate: Column {
                id: entry
                required property int index
                readonly property var modelData: (cell.day.entries || [])[index] || ({})
                // The marks a shift seldom has (changed, on leave, elsewhere,
                // into the next day, edited) are made only where they show:
                // a plain shift is its name and times, and the grid holds a
                // cell for every person and day.
                readonly property bool marked: modelData.changed === true || modelData.leave === true
                    || (modelData.at || "").length > 0 || modelData.nextDay === true || modelData.edited === true
                width: body.width
                // Left without words while the marked form below shows the
                // shift: a hidden text still lays its words out.
                Text {
                    visible: !entry.marked
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 2 * cell.textMargin)
                    text: entry.marked ? "" : entry.modelData.name || ""
                    font: entry.modelData.elsewhere ? Theme.small : Theme.smallMedium
                    color: entry.modelData.elsewhere ? Theme.textSecondary : Theme.textPrimary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                Text {
                    visible: !entry.marked
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Within the cell's margins: a run too long for a narrow
                    // column goes onto a second line after its dash (each time
                    // keeps its AM/PM mark), and is cut only past that.
                    width: Math.min(implicitWidth, parent.width - 2 * cell.textMargin)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: entry.marked ? "" : entry.modelData.times || ""
                    // The shift times' face: mono at 11, as the day editor shows them.
                    font: Theme.font("mono", 11); color: Theme.textSecondary; textFormat: Text.PlainText
                }
                Loader {
                    active: entry.marked
                    visible: active
                    width: parent.width
                    sourceComponent: Column {
                        readonly property var shift: entry.modelData
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 4
                            Text {
                                width: Math.min(implicitWidth, Math.max(0, body.width - 2 * cell.textMargin - (changedDot.visible ? changedDot.width + 4 : 0)))
                                text: shift.name
                                font: {
                                    const f = shift.leave || shift.elsewhere ? Theme.small : Theme.smallMedium
                                    f.strikeout = shift.leave
                                    return f
                                }
                                color: shift.leave || shift.elsewhere ? Theme.textSecondary : Theme.textPrimary
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                id: changedDot
                                visible: shift.changed === true
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6; height: 6; radius: 3
                                color: Theme.textPrimary
                                Accessible.role: Accessible.Graphic
                                Accessible.name: Tr.lang.t("kelmo.changedAfterPublish")
                                PalvoHoldHint { message: Tr.lang.t("kelmo.changedAfterPublish") }
                            }
                        }
                        Text {
                            visible: shift.leave === true
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: shift.leave === true ? Tr.lang.t("kelmoOps.onLeave") : ""
                            font: Theme.font("smallMedium", 10); color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Row {
                            visible: (shift.at || "").length > 0
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 2
                            DashIcon { name: "map-pin"; size: 12; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: shift.at || ""; font: Theme.font("smallMedium", 10); color: Theme.textSecondary; textFormat: Text.PlainText }
                        }
                        // The times with the marks beside them (ends the next day,
                        // edited), or the marks on a line under the times where
                        // the cell has no room for both on one.
                        Grid {
                            id: timesRow
                            anchors.horizontalCenter: parent.horizontalCenter
                            readonly property real room: Math.max(0, body.width - 2 * cell.textMargin)
                            columns: !marksRow.visible || timesText.implicitWidth + columnSpacing + marksRow.implicitWidth <= room ? 2 : 1
                            columnSpacing: 4
                            rowSpacing: 2
                            horizontalItemAlignment: Grid.AlignHCenter
                            verticalItemAlignment: Grid.AlignVCenter
                            Text {
                                id: timesText
                                width: Math.min(implicitWidth, timesRow.room)
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: shift.times; font: Theme.font("mono", 11); color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                            Row {
                                id: marksRow
                                visible: shift.nextDay === true || shift.edited === true
                                spacing: 4
                                // Ends the next day: a moon and "+1".
                                Row {
                                    id: nextDayMark
                                    objectName: "nextDayMark"
                                    visible: shift.nextDay === true
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Tr.lang.t("staff.endsNextDay")
                                    DashIcon { name: "moon"; size: 10; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                                    Text { text: "+1"; font: Theme.font("smallStrong", 10); color: Theme.textPrimary; textFormat: Text.PlainText }
                                }
                                Text {
                                    id: editedMark
                                    visible: shift.edited === true
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: shift.edited === true ? Tr.lang.t("kelmo.edited") : ""; font: Theme.font("smallMedium", 10); color: Theme.primary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
        // The labour-limit chips, made only for a day that has some: most days
        // have none, and the grid holds a cell for every person and day.
        Loader {
            active: (cell.day.warnings || []).length > 0
            visible: active
            width: parent.width
            sourceComponent: Column {
                width: parent ? parent.width : 0
                spacing: body.spacing
                Repeater {
                    model: (cell.day.warnings || []).length
                    delegate: Rectangle {
                        required property int index
                        readonly property var modelData: (cell.day.warnings || [])[index] || ({})
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: chip.implicitWidth + 12
                        height: 18
                        radius: 999
                        color: Theme.colors.toneSoft(Theme.Warning)
                        Accessible.name: modelData.tip
                        // The hours against the limit, on hover or a long press.
                        PalvoHoldHint { objectName: "warningHint"; message: modelData.tip }
                        Row {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 2
                            DashIcon { name: "triangle-alert"; size: 12; color: Theme.colors.toneForeground(Theme.Warning); anchors.verticalCenter: parent.verticalCenter }
                            Text { text: modelData.label; font: Theme.font("smallMedium", 10); color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }
    }
}
