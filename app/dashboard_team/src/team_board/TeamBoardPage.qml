import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The team board: one branch's working day. The counts, the open attendance
// flags (each opened to deal with it), and one row per person with their
// state today and, by right, a punch in or out for them. The presence is
// asked for again every minute while the program is in front.
DashPageScaffold {
    id: page
    objectName: "teamBoardPage"
    property var shell: null
    title: Tr.lang.t("kelmo.team")
    subtitle: Tr.lang.t("kelmo.teamSubtitle")

    TeamBoardModel { id: board }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) board.resumed() }
    }
    Timer {
        objectName: "teamBoardPoll"
        interval: 60000
        repeat: true
        running: true
        onTriggered: board.poll(Qt.application.state === Qt.ApplicationActive)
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
                objectName: "team-refresh"
                busy: board.fetching
                onRefreshRequested: board.refetch()
            }
            DashIntent {
                visible: board.canPayLine
                onIntent: board.warm("payroll")
                DashButton {
                    objectName: "team-pay-line"
                    variant: Kit.Outline
                    icon.name: "receipt-text"
                    text: Tr.lang.t("kelmo.addPayLineHere")
                    onClicked: page.openMoney("payLine")
                }
            }
            DashIntent {
                visible: board.canExpense
                onIntent: board.warm("active")
                DashButton {
                    objectName: "team-expense"
                    variant: Kit.Outline
                    icon.name: "wallet"
                    text: Tr.lang.t("kelmo.logExpense")
                    onClicked: page.openMoney("expense")
                }
            }
            DashButton {
                objectName: "team-import"
                visible: board.canCreateStaff
                variant: Kit.Outline
                icon.name: "file-spreadsheet"
                text: Tr.lang.t("kelmo.importTitle")
                onClicked: page.openImport()
            }
            DashIntent {
                visible: board.canCreateStaff
                onIntent: board.warm("linkable")
                DashButton {
                    objectName: "team-add-employee"
                    icon.name: "user-round-plus"
                    text: Tr.lang.t("kelmo.addEmployee")
                    onClicked: page.openAdd()
                }
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.attendance.read"]
            titleKey: "kelmo.team"
            bodyKey: "kelmo.teamNoAccess"
        }

        RulesFirstBanner { allowed: gate.open; width: parent.width }

        Grid {
            id: figures
            objectName: "team-figures"
            visible: gate.open
            width: parent.width
            // Four to a row on a window of 1024 or more (the page beside the sidebar is narrower), else two.
            columns: (page.Window.window ? page.Window.window.width : page.width) >= 1024 ? 4 : 2
            spacing: 12
            Repeater {
                model: board.stats
                delegate: DashStatCard {
                    required property var modelData
                    objectName: "team-" + modelData.key
                    width: (figures.width - figures.spacing * (figures.columns - 1)) / figures.columns
                    label: modelData.label
                    icon: modelData.icon
                    tone: page.toneOf(modelData.tone)
                    text: modelData.text
                    loading: modelData.loading
                    failed: modelData.failed === true
                }
            }
        }

        Section {
            visible: gate.open
            heading: Tr.lang.t("kelmo.flags")
            // The failure, the placeholder and the empty case are made only
            // while they hold: most visits show the rows.
            Loader {
                active: board.flagsState === "error"
                visible: active
                width: parent.width
                sourceComponent: DashErrorState {
                    objectName: "team-flags-error"
                    width: parent ? parent.width : 0
                    title: Tr.lang.t("kelmo.flagsLoadError")
                    message: board.flagsError
                    canRetry: true
                    retrying: board.flagsLoading
                    retryLabel: Tr.lang.t("common.retry")
                    onRetry: board.retryFlags()
                }
            }
            Loader {
                active: board.flagsState === "loading"
                visible: active
                width: parent.width
                sourceComponent: DashSkeleton { width: parent ? parent.width : 0; height: 96; radiusValue: 16 }
            }
            DashListCard {
                objectName: "team-flags"
                visible: board.flagsState === "rows"
                width: parent.width
                Repeater {
                    model: board.flagRows
                    delegate: DashListRow {
                        required property var modelData
                        objectName: "flag-" + modelData.id
                        variant: DashListRow.Nav
                        title: modelData.title
                        subtitle: modelData.subtitle
                        glyph: modelData.icon
                        pressable: modelData.pressable
                        onClicked: page.openFlag(modelData.id)
                        onIntent: if (modelData.pressable) board.warm("employees")
                    }
                }
            }
            Loader {
                active: board.flagsState === "empty"
                visible: active
                width: parent.width
                sourceComponent: DashEmptyState {
                    objectName: "team-no-flags"
                    width: parent ? parent.width : 0
                    icon: "shield-alert"
                    title: Tr.lang.t("kelmo.noFlags")
                    message: Tr.lang.t("kelmo.noFlagsHint")
                }
            }
        }

        Section {
            visible: gate.open
            heading: board.presenceTitle
            Loader {
                active: board.monthClosedNote
                visible: active
                width: parent.width
                sourceComponent: Text {
                    objectName: "team-month-closed"
                    width: parent ? parent.width : 0
                    wrapMode: Text.Wrap
                    text: Tr.lang.t("kelmo.todayMonthClosed")
                    font: Theme.body
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Loader {
                active: board.presenceState === "error"
                visible: active
                width: parent.width
                sourceComponent: DashErrorState {
                    objectName: "team-presence-error"
                    width: parent ? parent.width : 0
                    title: Tr.lang.t("kelmo.teamLoadError")
                    message: board.presenceError
                    canRetry: true
                    retrying: board.presenceLoading
                    retryLabel: Tr.lang.t("common.retry")
                    onRetry: board.retryPresence()
                }
            }
            Loader {
                active: board.presenceState === "loading"
                visible: active
                width: parent.width
                sourceComponent: DashSkeleton { width: parent ? parent.width : 0; height: 192; radiusValue: 16 }
            }
            Loader {
                active: board.presenceState === "nobody"
                visible: active
                width: parent.width
                sourceComponent: DashEmptyState {
                    objectName: "team-nobody"
                    width: parent ? parent.width : 0
                    icon: "users-round"
                    title: Tr.lang.t("kelmo.nobodyRostered")
                    message: Tr.lang.t("kelmo.nobodyRosteredHint")
                }
            }
            DashListCard {
                objectName: "team-presence"
                visible: board.presenceState === "rows"
                width: parent.width
                Repeater {
                    model: board.presenceRows
                    delegate: DashListRow {
                        id: personRow
                        required property var modelData
                        objectName: "person-" + modelData.id
                        title: modelData.title
                        subtitle: modelData.subtitle
                        trailing: Component {
                            Row {
                                spacing: 8
                                DashStatusPill {
                                    anchors.verticalCenter: parent.verticalCenter
                                    compact: true
                                    label: personRow.modelData.stateText
                                    tone: page.toneOf(personRow.modelData.tone)
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: personRow.modelData.coverNote.length > 0
                                    text: personRow.modelData.coverNote
                                    font: Theme.small
                                    color: Theme.textSecondary
                                    textFormat: Text.PlainText
                                }
                                DashButton {
                                    anchors.verticalCenter: parent.verticalCenter
                                    objectName: "punch-" + personRow.modelData.id
                                    visible: personRow.modelData.showPunch
                                    enabled: personRow.modelData.punchEnabled
                                    variant: Kit.Outline
                                    size: Kit.Compact
                                    icon.name: "log-in"
                                    text: personRow.modelData.punchLabel
                                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: personRow.modelData.title })
                                    tooltip: personRow.modelData.punchHint
                                    onClicked: page.openPunch(personRow.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A section: its heading above its content, 12 apart.
    component Section: Column {
        property string heading
        default property alias content: body.data
        width: parent ? parent.width : 0
        spacing: 12
        Text {
            width: parent.width
            text: parent.heading
            font: Theme.bodyStrong
            color: Theme.textSecondary
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column { id: body; width: parent.width; spacing: 12 }
    }

    // The flag and punch dialogs are made when first opened, then kept.
    DashLater {
        id: flagLater
        ahead: false
        sourceComponent: Item { property alias dialog: flagDialog; FlagDialog { id: flagDialog } }
    }
    DashLater {
        id: punchLater
        ahead: false
        sourceComponent: Item { property alias dialog: punchDialog; PunchDialog { id: punchDialog } }
    }
    function openFlag(id) { flagLater.make().dialog.openFor(board.flagOf(id)) }
    function openPunch(id) { punchLater.make().dialog.openFor(board.rowOf(id)) }

    // The staff area's other dialogs are made the first time they open.
    Component { id: addDialogView; AddEmployeeDialog {} }
    Component { id: importView; ImportPeopleDialog {} }
    Component {
        id: moneyView
        Item {
            property alias dialogs: moneyDialogs
            PayrollPageModel { id: moneyModel }
            PayrollDialogs { id: moneyDialogs; model: moneyModel }
        }
    }
    property var addDialog_: null
    property var importDialog_: null
    property var money_: null
    function openAdd() {
        if (!addDialog_) addDialog_ = addDialogView.createObject(page)
        addDialog_.open()
    }
    function openImport() {
        if (!importDialog_) importDialog_ = importView.createObject(page)
        importDialog_.open()
    }
    function openMoney(which) {
        if (!money_) money_ = moneyView.createObject(page)
        if (which === "payLine") money_.dialogs.openPayLine("", true)
        else money_.dialogs.openExpense()
    }
}
