import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One person's day in the schedule grid: their shifts here (struck through on
// leave, a dot when changed after publishing, the branch when worked
// elsewhere, the times with an "edited" mark), their shifts at other
// branches, the labour-limit chips, or "off" / the day off someone set.
Item {
    id: cell
    required property var day
    property bool canEdit: false
    property real minHeight: 48
    objectName: "schedule-cell-" + (day.key || "")
    implicitHeight: Math.max(minHeight, body.implicitHeight + 8)
    height: implicitHeight
    Accessible.name: day.label || ""
    Accessible.role: canEdit ? Accessible.Button : Accessible.StaticText
    signal opened()

    // Pressable only for those who may change the roster.
    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: cell.canEdit
        color: press.containsMouse ? Theme.surfaceSunken : Theme.transparent
        border.width: press.containsMouse ? 1 : 0
        border.color: Theme.border
    }
    MouseArea {
        id: press
        anchors.fill: parent
        enabled: cell.canEdit
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.opened()
    }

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
                width: body.width
                // The marks a shift seldom has (changed, on leave, elsewhere,
                // into the next day, edited) are made only where they show:
                // the grid holds a cell for every person and day, and another
                // week changes the count of shifts in many of them.
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4
                    Text {
                        text: entry.modelData.name
                        font: {
                            const f = entry.modelData.leave || entry.modelData.elsewhere ? Theme.small : Theme.smallMedium
                            f.strikeout = entry.modelData.leave
                            return f
                        }
                        color: entry.modelData.leave || entry.modelData.elsewhere ? Theme.textSecondary : Theme.textPrimary
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    Loader {
                        active: entry.modelData.changed === true
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Rectangle {
                            width: 6; height: 6; radius: 3
                            color: Theme.textPrimary
                            Accessible.role: Accessible.Graphic
                            Accessible.name: Tr.lang.t("kelmo.changedAfterPublish")
                            PalvoHoldHint { message: Tr.lang.t("kelmo.changedAfterPublish") }
                        }
                    }
                }
                Loader {
                    active: entry.modelData.leave === true
                    visible: active
                    width: parent.width
                    sourceComponent: Text {
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.lang.t("kelmoOps.onLeave")
                        font: Theme.font("smallMedium", 10); color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                }
                Loader {
                    active: (entry.modelData.at || "").length > 0
                    visible: active
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: Row {
                        spacing: 2
                        DashIcon { name: "map-pin"; size: 12; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: entry.modelData.at; font: Theme.font("smallMedium", 10); color: Theme.textSecondary; textFormat: Text.PlainText }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4
                    Text { text: entry.modelData.times; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    // Ends the next day: a moon and "+1".
                    Loader {
                        active: entry.modelData.nextDay === true
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Row {
                            objectName: "nextDayMark"
                            spacing: 2
                            Accessible.role: Accessible.StaticText
                            Accessible.name: Tr.lang.t("staff.endsNextDay")
                            DashIcon { name: "moon"; size: 10; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: "+1"; font: Theme.font("smallStrong", 10); color: Theme.textPrimary; textFormat: Text.PlainText }
                        }
                    }
                    Loader {
                        active: entry.modelData.edited === true
                        visible: active
                        sourceComponent: Text { text: Tr.lang.t("kelmo.edited"); font: Theme.font("smallMedium", 10); color: Theme.primary; textFormat: Text.PlainText }
                    }
                }
            }
        }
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
