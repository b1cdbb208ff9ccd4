import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The attendance log: the records of a range for the branch in scope,
// narrowed to a person and a status; four totals, what the words mean, and
// the table with a correct action per open record. The add dialog records a
// missed day; the export writes the range as a workbook.
DashPageScaffold {
    id: page
    objectName: "attendancePage"
    property var shell: null
    title: Tr.lang.t("staff.attendance")
    subtitle: Tr.lang.t("staff.attendanceSubtitle")

    AttendancePageModel { id: att }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) att.resumed() }
    }

    function toneOf(word) {
        return word === "success" ? Theme.Success : word === "warning" ? Theme.Warning
             : word === "danger" ? Theme.Danger : word === "info" ? Theme.Info : Theme.Neutral
    }

    actions: Component {
        Row {
            spacing: 8
            visible: gate.open
            TeamRefreshButton {
                objectName: "attendance-refresh"
                busy: att.loading
                onRefreshRequested: att.refetch()
            }
            DashExportButton {
                objectName: "attendance-export"
                enabled: att.count > 0 && !att.exporting
                loading: att.exporting
                onExcel: att.exportRecords()
            }
            DashButton {
                objectName: "attendance-add"
                visible: att.canCreate
                icon.name: "plus"
                text: Tr.lang.t("staff.addRecord")
                onClicked: addDialog.openFor(att.branchId)
                onIntent: att.warmAdd()
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 24

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.attendance.read"]
            titleKey: "staff.attendance"
            bodyKey: "staff.attendanceNoAccess"
        }

        Flow {
            objectName: "attendance-filters"
            visible: gate.open
            width: parent.width
            spacing: 12
            DashDateRangeField {
                objectName: "attendance-range"
                width: Math.min(448, parent.width)
                from: att.from
                to: att.to
                fromLabel: Tr.lang.t("staff.from")
                toLabel: Tr.lang.t("staff.to")
                quickRanges: ["thisWeek", "lastWeek", "thisPeriod", "lastPeriod"]
                periodStartDay: att.periodStartDay
                today: att.today
                onChanged: (f, t) => att.setRange(f, t)
                onIntent: (f, t) => att.warm(f, t, "", "")
            }
            // On a wide bar the selects line up with the range's fields, under their labels.
            Row {
                spacing: 12
                topPadding: page.width >= 640 && parent.width >= 840 ? 26 : 0
                DashSelect {
                    objectName: "attendance-person"
                    width: 208
                    searchable: true
                    placeholder: Tr.lang.t("inputs.pickEmployee")
                    searchHint: Tr.lang.t("inputs.searchName")
                    emptyText: Tr.lang.t("inputs.noOneMatches")
                    semanticLabel: Tr.lang.t("staff.employee")
                    options: att.personOptions
                    value: att.person.length > 0 ? att.person : "__all__"
                    onChanged: (v) => att.setPerson(v)
                    onIntent: (v) => att.warm("", "", v, "")
                }
                DashFilterSelect {
                    objectName: "attendance-status"
                    minimumWidth: 160
                    label: Tr.lang.t("staff.attendanceStatus")
                    allLabel: Tr.lang.t("staff.allStatuses")
                    filterOptions: att.statusOptions
                    filterValue: att.status.length > 0 ? att.status : undefined
                    onFilterChanged: (v) => att.setStatus(v === undefined || v === null ? "" : v)
                    onFilterIntent: (v) => att.warm("", "", "", v === undefined || v === null ? "__all__" : v)
                }
            }
        }

        Grid {
            id: figures
            objectName: "attendance-figures"
            visible: gate.open
            width: parent.width
            // Four to a row on a window of 1024 or more (the page beside the sidebar is narrower), else two.
            columns: (page.Window.window ? page.Window.window.width : page.width) >= 1024 ? 4 : 2
            spacing: 12
            Repeater {
                model: att.stats
                delegate: DashStatCard {
                    required property var modelData
                    objectName: "attendance-" + modelData.key
                    width: (figures.width - figures.spacing * (figures.columns - 1)) / figures.columns
                    label: modelData.label
                    icon: modelData.icon
                    text: modelData.text
                    loading: modelData.loading
                    failed: modelData.failed === true
                }
            }
        }

        // What the attendance words mean, folded at first.
        Rectangle {
            id: words
            objectName: "attendance-words"
            visible: gate.open
            property bool unfolded: false
            width: parent.width
            height: 44 + (unfolded ? wordList.height + 12 : 0)
            radius: 16
            color: Theme.transparent
            border.width: 1
            border.color: Theme.divider
            clip: true
            DashPressable {
                objectName: "attendance-words-toggle"
                width: parent.width
                height: 44
                Accessible.name: Tr.lang.t("kelmoOps.wordsTitle")
                expandable: true
                expanded: words.unfolded
                onClicked: words.unfolded = !words.unfolded
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    spacing: 8
                    DashIcon { name: "info"; size: 16; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("kelmoOps.wordsTitle"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
            // Wide, a table of the terms (as wide as the widest) and what they
            // mean; narrow, each term above its explanation.
            // The terms as they are drawn, to size the terms' column by the widest.
            Item {
                visible: false
                Repeater {
                    id: termSizes
                    model: wordList.pairs
                    delegate: Text { required property var modelData; text: Tr.lang.t(modelData[0]); font: Theme.bodyMedium; textFormat: Text.PlainText }
                }
            }
            Column {
                id: wordList
                y: 44
                x: 16
                width: parent.width - 32
                spacing: 8
                readonly property var pairs: [["staff.late", "kelmoOps.wordLate"], ["kelmoOps.leftEarly", "kelmoOps.wordEarly"],
                                              ["staff.att_absent", "kelmoOps.wordAbsent"], ["staff.att_half_day", "kelmoOps.wordHalf"]]
                readonly property bool wide: words.width >= 640
                readonly property real termWidth: {
                    let widest = 0
                    for (let i = 0; i < termSizes.count; ++i)
                        if (termSizes.itemAt(i)) widest = Math.max(widest, termSizes.itemAt(i).implicitWidth)
                    return Math.ceil(widest)
                }
                Repeater {
                    model: wordList.pairs
                    delegate: Item {
                        required property var modelData
                        objectName: "attendance-word-" + modelData[0]
                        width: wordList.width
                        height: wordList.wide ? Math.max(term.implicitHeight, meaning.implicitHeight) : term.implicitHeight + 2 + meaning.implicitHeight
                        Text {
                            id: term
                            anchors.left: parent.left
                            width: wordList.wide ? wordList.termWidth : parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font: Theme.bodyMedium
                            color: Theme.textPrimary
                            text: Tr.lang.t(modelData[0])
                        }
                        Text {
                            id: meaning
                            anchors.left: wordList.wide ? term.right : parent.left
                            anchors.leftMargin: wordList.wide ? 16 : 0
                            anchors.right: parent.right
                            y: wordList.wide ? 0 : term.implicitHeight + 2
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font: Theme.small
                            color: Theme.textSecondary
                            text: Tr.lang.t(modelData[1])
                        }
                    }
                }
            }
        }

        DashDataTable {
            id: table
            objectName: "attendance-table"
            visible: gate.open
            // Only the rows the page shows are made; the rest as it scrolls to them.
            visibleIn: page
            width: parent.width
            source: att.rows
            rowKeyRole: "id"
            pageSize: 10
            framed: true
            searchHint: Tr.lang.t("staff.searchEmployees")
            loading: att.firstLoad || (att.loading && att.listError.length > 0)
            retrying: att.loading
            canRetry: true
            error: att.listError
            emptyIcon: "calendar-clock"
            emptyTitle: Tr.lang.t("staff.noAttendance")
            emptyMessage: Tr.lang.t("staff.noAttendanceHint")
            rowLabel: (record) => record.name
            onRetry: att.retry()
            cellViews: ({ name: nameCell, statusText: statusCell, inTime: inCell, outTime: outCell, late: lateCell, overtime: overtimeCell })
            columns: [
                { id: "name", label: Tr.lang.t("staff.name"), flex: 2, minWidth: 120, phoneRole: "title", searchable: true },
                { id: "dateText", label: Tr.lang.t("staff.date"), role: "date", numeric: true, align: "start", flex: 1, minWidth: 120, searchable: true },
                { id: "statusText", label: Tr.lang.t("staff.attendanceStatus"), flex: 1, minWidth: 136, searchable: true },
                { id: "inTime", label: Tr.lang.t("staff.checkIn"), numeric: true, align: "start", flex: 2, minWidth: 160, searchable: false },
                { id: "outTime", label: Tr.lang.t("staff.checkOut"), numeric: true, align: "start", flex: 2, minWidth: 160, searchable: false },
                { id: "worked", label: Tr.lang.t("staff.worked"), numeric: true, flex: 1, minWidth: 96, searchable: false },
                { id: "late", label: Tr.lang.t("kelmoOps.lateEarly"), numeric: true, flex: 1, minWidth: 168, searchable: false },
                { id: "overtime", label: Tr.lang.t("staff.overtime"), numeric: true, flex: 1, minWidth: 88, searchable: false }
            ]
            trailingWidth: att.canEdit ? 60 : 0
            trailing: att.canEdit ? correctCell : null
        }
    }


    Component {
        id: nameCell
        Column {
            readonly property var rec: parent && parent.record ? parent.record : ({})
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            Text { width: parent.width; text: rec.name || "—"; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
            Text { width: parent.width; text: rec.shift || ""; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
        }
    }
    Component {
        id: statusCell
        Flow {
            readonly property var rec: parent && parent.record ? parent.record : ({})
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            spacing: 4
            DashStatusPill { label: rec.statusText || ""; tone: page.toneOf(rec.statusTone); compact: true }
            DashBadge { visible: !!rec.monthClosed; label: Tr.lang.t("staff.monthClosed") }
            DashBadge { visible: (rec.coveredBy || "").length > 0; label: rec.coveredBy || "" }
        }
    }
    // The time over one line of the method, the distance and the reason: a
    // row of the table is one height, so the reason stands behind the badge
    // (cut, and whole on hover) rather than on a third line over the next row.
    component PunchCell: Column {
        id: punch
        property var rec: ({})
        property bool checkIn: true
        readonly property string reason: checkIn ? (rec.inReason || "") : (rec.outReason || "")
        spacing: 2
        Text { width: parent.width; text: (punch.checkIn ? punch.rec.inTime : punch.rec.outTime) || "—"; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
        Row {
            id: facts
            width: parent.width
            spacing: 4
            DashBadge {
                id: methodBadge
                readonly property string word: punch.checkIn ? (punch.rec.inMethod || "") : (punch.rec.outMethod || "")
                visible: word.length > 0
                label: word
                anchors.verticalCenter: parent.verticalCenter
            }
            // The distance and the reason are seldom there: made only for the
            // punches that have them, as every row holds two punches.
            Loader {
                id: distance
                active: punch.checkIn && (punch.rec.inDistance || "").length > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Row {
                    spacing: 2
                    DashIcon { name: "map-pin"; size: 12; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: punch.rec.inDistance || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        Accessible.name: Tr.lang.t("staff.distanceFromBranch") + " " + text
                        PalvoHoldHint { objectName: "distanceHint"; message: Tr.lang.t("staff.distanceFromBranch") }
                    }
                }
            }
            Loader {
                objectName: "punchReason"
                active: punch.reason.length > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, facts.width - (methodBadge.visible ? methodBadge.width + facts.spacing : 0)
                                - (distance.visible ? distance.width + facts.spacing : 0))
                sourceComponent: Text {
                    text: punch.reason; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    // The whole reason on hover, as a long one is cut.
                    PalvoHoldHint { message: punch.reason }
                }
            }
        }
    }
    Component { id: inCell; PunchCell { rec: parent && parent.record ? parent.record : ({}); checkIn: true; anchors.verticalCenter: parent ? parent.verticalCenter : undefined } }
    Component { id: outCell; PunchCell { rec: parent && parent.record ? parent.record : ({}); checkIn: false; anchors.verticalCenter: parent ? parent.verticalCenter : undefined } }
    Component {
        id: lateCell
        Column {
            readonly property var rec: parent && parent.record ? parent.record : ({})
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            spacing: 2
            readonly property bool none: (rec.late || "").length === 0 && (rec.early || "").length === 0
            Text { visible: parent.none; width: parent.width; horizontalAlignment: Text.AlignRight; text: "—"; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
            Text { visible: (rec.late || "").length > 0; width: parent.width; horizontalAlignment: Text.AlignRight; text: rec.late || ""; font: Theme.body; color: Theme.colors.toneForeground(Theme.Warning); elide: Text.ElideLeft; textFormat: Text.PlainText }
            Text { visible: (rec.early || "").length > 0; width: parent.width; horizontalAlignment: Text.AlignRight; text: rec.early || ""; font: Theme.body; color: Theme.colors.toneForeground(Theme.Warning); elide: Text.ElideLeft; textFormat: Text.PlainText }
        }
    }
    // Overtime reads as time earned: in the success tone, "—" without any.
    Component {
        id: overtimeCell
        Item {
            readonly property var rec: parent && parent.record ? parent.record : ({})
            readonly property bool none: (rec.overtime || "—") === "—"
            Text {
                objectName: "overtimeText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: parent.rec.overtime || "—"
                font: parent.none ? Theme.body : Theme.mono
                color: parent.none ? Theme.textSecondary : Theme.colors.toneForeground(Theme.Success)
                elide: Text.ElideLeft
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: correctCell
        Item {
            readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
            DashIconButton {
                objectName: "attendance-correct-" + (parent.record.id || "")
                anchors.centerIn: parent
                visible: !!parent.record.canCorrect
                icon.name: "pencil-line"
                variant: Kit.Ghost
                label: Tr.lang.t("staff.correct")
                // Whose day it corrects: a row of the table a reader meets alone.
                semanticLabel: Tr.lang.t("staff.correctFor", "", { name: parent.record.name || "", date: parent.record.date || "" })
                onClicked: page.correctRecord(parent.record.id)
            }
        }
    }

    // Opens the correction of the record with this id (its row's button).
    function correctRecord(id) { correctDialog.openFor(att.recordOf(id), att) }

    // The dialogs are made the first time they open, then kept: most visits
    // open neither. These stand in for them until then.
    QtObject {
        id: addDialog
        function openFor(branchId) { addLater.make().dialog.openFor(branchId) }
    }
    QtObject {
        id: correctDialog
        function openFor(record, model) { correctLater.make().dialog.openFor(record, model) }
    }
    DashLater {
        id: addLater
        ahead: false
        sourceComponent: Item { property alias dialog: addView; AttendanceAddDialog { id: addView } }
    }
    DashLater {
        id: correctLater
        ahead: false
        sourceComponent: Item { property alias dialog: correctView; AttendanceCorrectDialog { id: correctView } }
    }
}
