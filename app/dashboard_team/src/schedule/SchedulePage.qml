import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The weekly roster of one branch: the week bar, the notes on the standing
// week and on work-hour limits, the grid with its open shifts, and the public
// holidays coming up with their decisions.
DashPageScaffold {
    id: page
    objectName: "schedulePage"
    property var shell: null
    title: Tr.lang.t("kelmo.schedule")
    subtitle: Tr.lang.t("kelmo.scheduleSubtitle")

    SchedulePageModel { id: vm }

    actions: Component {
        Row {
            spacing: 8
            TeamRefreshButton {
                objectName: "schedule-refresh"
                busy: vm.loading
                onRefreshRequested: vm.refetch()
            }
            DashButton {
                objectName: "schedule-coverage-toggle"
                visible: gate.open && vm.canEdit
                variant: vm.coverage ? Kit.Secondary : Kit.Outline
                icon.name: "grid-3x3"
                text: Tr.lang.t("kelmo.coverageTitle")
                Accessible.checkable: true
                Accessible.checked: vm.coverage
                onClicked: vm.coverage = !vm.coverage
                // Resting on it while it is off starts reading the branch's coverage.
                onIntent: vm.warmCoverage()
            }
            DashSelect {
                objectName: "schedule-branch"
                visible: gate.open && vm.branchOptions.length > 0
                width: 176
                options: vm.branchOptions
                value: vm.branch
                semanticLabel: Tr.lang.t("kelmo.branch")
                onChanged: (v) => vm.chooseBranch(v)
                onIntent: (v) => vm.warmBranch(v)
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.schedule.read"]
            titleKey: "kelmo.schedule"
            bodyKey: "kelmo.scheduleNoAccess"
        }

        RulesFirstBanner { allowed: gate.open; width: parent.width }

        ScheduleWeekBar {
            visible: gate.open && vm.hasBranch
            width: parent.width
            vm: vm
            onPublishRequested: page.question("publish").ask()
        }

        Row {
            anchors.left: parent.left
            objectName: "schedule-pattern-note"
            visible: gate.open && vm.showPatternNote
            spacing: 8
            DashIcon { name: "repeat"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            Text { text: Tr.lang.t("kelmoOps.patternNote"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
            // An inline link to the shift patterns: reachable by Tab, activated by
            // Enter or Space, and reading the patterns ahead on hover or focus.
            DashPressable {
                id: patternLink
                // Its face draws its own focus look.
                focusRing: false
                objectName: "schedule-edit-pattern"
                visible: vm.canEdit
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("kelmoOps.editPattern")
                implicitWidth: patternText.implicitWidth
                implicitHeight: patternText.implicitHeight
                onActivated: vm.go("/staff/shifts")
                onIntent: vm.warm("/staff/shifts")
                contentItem: Text {
                    id: patternText
                    text: patternLink.text
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: Theme.bodyMedium.weight
                    font.underline: !patternLink.hovered
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                }
                DashFocusRing { shown: patternLink.focusShown; cornerRadius: 4 }
            }
        }

        // Made only while the branch has no shifts to give.
        Loader {
            active: gate.open && vm.noBlocks
            visible: active
            width: parent.width
            sourceComponent: Rectangle {
                objectName: "schedule-no-blocks"
                width: parent ? parent.width : 0
                height: noBlocksRow.implicitHeight + 24
                radius: 16
                color: Theme.colors.toneSoft(Theme.Warning)
                border.width: 1
                border.color: Theme.border
                Accessible.role: Accessible.AlertMessage
                Accessible.name: Tr.lang.t("kelmoOps.noBlocksTitle") + ". " + Tr.lang.t("kelmoOps.noBlocksHint")
                DashLiveRegion { text: parent.Accessible.name }
                Row {
                    id: noBlocksRow
                    x: 16; y: 12
                    width: parent.width - 32
                    spacing: 12
                    Text {
                        width: parent.width - openShifts.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        font: Theme.body
                        color: Theme.textPrimary
                        text: "<b>" + Tr.lang.t("kelmoOps.noBlocksTitle") + "</b> " + Tr.lang.t("kelmoOps.noBlocksHint")
                    }
                    DashButton { id: openShifts; anchors.verticalCenter: parent.verticalCenter; variant: Kit.Outline; size: Kit.Compact; text: Tr.lang.t("kelmoOps.openWorkShifts"); onClicked: vm.go("/staff/shifts"); onIntent: vm.warm("/staff/shifts") }
                }
            }
        }

        Loader {
            active: gate.open && vm.canEdit && vm.coverage && vm.hasBranch
            visible: active
            width: parent.width
            sourceComponent: CoverageCard { width: parent ? parent.width : 0; branchId: vm.branch }
        }

        // Made only while some day is over a work-hour limit.
        Loader {
            active: gate.open && vm.warningsNote.length > 0
            visible: active
            width: parent.width
            sourceComponent: Row {
                objectName: "schedule-warnings-note"
                width: parent ? parent.width : 0
                spacing: 8
                DashIcon { name: "triangle-alert"; size: 14; color: Theme.colors.toneForeground(Theme.Warning); anchors.verticalCenter: parent.verticalCenter }
                Text { width: parent.width - 22; wrapMode: Text.Wrap; text: vm.warningsNote; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        // The main body: the first case that holds. The failures and the
        // empty cases are made only while they hold: most visits show the grid.
        Loader {
            active: gate.open && vm.state === "branchesError"
            visible: active
            width: parent.width
            sourceComponent: DashErrorState {
                objectName: "schedule-branches-error"
                width: parent ? parent.width : 0
                title: Tr.lang.t("kelmo.branchesLoadError")
                message: vm.loadError
                canRetry: true
                onRetry: vm.retry()
            }
        }
        Loader {
            active: gate.open && vm.state === "error"
            visible: active
            width: parent.width
            sourceComponent: DashErrorState {
                objectName: "schedule-error"
                width: parent ? parent.width : 0
                title: Tr.lang.t("staff.rosterLoadError")
                message: vm.loadError
                canRetry: true
                retrying: vm.loading
                onRetry: vm.retry()
            }
        }
        // The week's grid, or its placeholder while a week is read. The grid
        // stays made (only faded out and covered) while another week loads, so
        // the next week changes its rows in place instead of hiding and
        // showing every cell again.
        Item {
            id: gridSlot
            readonly property bool loading: vm.state === "loading"
            visible: gate.open && (vm.state === "grid" || loading)
            width: parent.width
            height: loading ? 288 : grid.implicitHeight
            // Always clipped: the grid clips itself, and a clip that came and
            // went with each week read moved every cell's node of the scene.
            clip: true
            ScheduleGrid {
                id: grid
                width: parent.width
                view: page
                opacity: gridSlot.loading ? 0 : 1
                Accessible.ignored: gridSlot.loading
                vm: vm
                onCancelOpenRequested: (id) => page.question("cancelOpen").ask(id)
                onDayRequested: (personId, date) => page.question("day").openFor(personId, date, vm.branch)
                onPrefsRequested: (personId) => page.question("prefs").openFor(personId, vm.week, vm.branch)
            }
            // The placeholder, made while a week is read; nothing under it
            // can be pressed.
            Loader {
                active: gridSlot.loading
                visible: active
                width: parent.width
                height: 288
                sourceComponent: Item {
                    DashSkeleton {
                        objectName: "schedule-skeleton"
                        width: parent.width
                        height: 288
                        radius: 16
                    }
                    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
                }
            }
        }
        Loader {
            active: gate.open && vm.state === "noStaff"
            visible: active
            width: parent.width
            sourceComponent: DashEmptyState {
                objectName: "schedule-no-staff"
                width: parent ? parent.width : 0
                icon: "users-round"
                title: Tr.lang.t("staff.noEmployeesYet")
                message: Tr.lang.t("kelmoOps.noStaffHint")
                DashButton { variant: Kit.Outline; size: Kit.Compact; text: Tr.lang.t("kelmoOps.openEmployees"); onClicked: vm.go("/staff/employees"); onIntent: vm.warm("/staff/employees") }
            }
        }
        Loader {
            active: gate.open && vm.state === "noBranch"
            visible: active
            width: parent.width
            sourceComponent: DashEmptyState {
                objectName: "schedule-no-branch"
                width: parent ? parent.width : 0
                icon: "calendar-check"
                title: Tr.lang.t("kelmo.noBranchYet")
            }
        }

        // The roster's suggestions and the holidays under the grid, below
        // the first screen: made between the frames after the page's first,
        // or at once in sight.
        DashLater {
            visible: gate.open && vm.suggestionsState !== "hidden"
            width: parent.width
            view: page
            viewTop: y > 0 ? y : 1e9
            sourceComponent: suggestionsBlock
        }
        DashLater {
            visible: gate.open && vm.holidays.length > 0
            width: parent.width
            view: page
            viewTop: y > 0 ? y : 1e9
            sourceComponent: holidaysBlock
        }

        // Under the grid, below the first screen: made between the frames
        // after the page's first, or at once when it stands in sight.
        DashLater {
            readonly property bool allowed: gate.open && vm.canSeeFairness
            visible: allowed
            width: parent.width
            ahead: allowed
            view: allowed ? page : null
            viewTop: y > 0 ? y : 1e9
            sourceComponent: FairnessCard { width: parent ? parent.width : 0; month: vm.month }
        }
    }

    // The roster's suggestions.
    Component {
        id: suggestionsBlock
        Column {
            objectName: "schedule-suggestions"
            width: parent ? parent.width : 0
            spacing: 12
            Row {
                anchors.left: parent.left
                spacing: 8
                Accessible.role: Accessible.Heading
                Accessible.name: Tr.lang.t("kelmo.suggestions")
                DashIcon { name: "sparkles"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: Tr.lang.t("kelmo.suggestions"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            DashErrorState {
                visible: vm.suggestionsState === "error"
                width: parent.width
                title: Tr.lang.t("kelmo.suggestionsLoadError")
                message: vm.suggestionsError
                canRetry: true
                onRetry: vm.retrySuggestions()
            }
            DashSkeleton { visible: vm.suggestionsState === "loading"; width: parent.width; height: 80; radius: 16 }
            Text {
                anchors.left: parent.left
                visible: vm.suggestionsState === "empty"
                text: Tr.lang.t("kelmo.noSuggestions")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            DashListCard {
                objectName: "schedule-suggestion-list"
                visible: vm.suggestionsState === "list"
                width: parent.width
                // A list of the suggestions to a screen reader, each row read with its words.
                Accessible.role: Accessible.List
                Accessible.name: Tr.lang.t("kelmo.suggestions")
                Repeater {
                    model: vm.suggestions
                    delegate: PhoneListRow {
                        required property var modelData
                        objectName: "suggestion-" + modelData.id
                        glyph: "sparkles"
                        title: modelData.title
                        subtitle: modelData.subtitle
                        spoken: modelData.spoken
                        // Each suggestion's answers name the suggestion they answer.
                        controls: Component {
                            Row {
                                spacing: 4
                                DashBadge { anchors.verticalCenter: parent.verticalCenter; label: modelData.confidence }
                                DashButton {
                                    objectName: "suggestion-accept-" + modelData.id
                                    enabled: !modelData.busy
                                    variant: Kit.Outline
                                    size: Kit.Compact
                                    text: Tr.lang.t("kelmo.accept")
                                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: modelData.title })
                                    onClicked: modelData.pattern ? page.question("pattern").ask(modelData.id) : vm.decideSuggestion(modelData.id, true)
                                }
                                DashButton {
                                    objectName: "suggestion-reject-" + modelData.id
                                    enabled: !modelData.busy
                                    variant: Kit.Ghost
                                    size: Kit.Compact
                                    text: Tr.lang.t("common.reject")
                                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: modelData.title })
                                    onClicked: vm.decideSuggestion(modelData.id, false)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Public holidays coming up.
    Component {
        id: holidaysBlock
        Column {
            objectName: "schedule-holidays"
            width: parent ? parent.width : 0
            spacing: 12
            Row {
                anchors.left: parent.left
                spacing: 8
                Accessible.role: Accessible.Heading
                Accessible.name: Tr.lang.t("kelmo.holidays")
                DashIcon { name: "party-popper"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: Tr.lang.t("kelmo.holidays"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            Text {
                visible: !vm.canDecideHolidays
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("kelmo.holidaysOwnerOnly")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            DashListCard {
                width: parent.width
                Repeater {
                    model: vm.holidays
                    delegate: PhoneListRow {
                        required property var modelData
                        objectName: "holiday-" + modelData.date
                        glyph: "party-popper"
                        title: modelData.title
                        subtitle: modelData.subtitle
                        controls: Component {
                            Row {
                                spacing: 4
                                DashStatusPill {
                                    visible: modelData.state === "holiday"
                                    anchors.verticalCenter: parent.verticalCenter
                                    tone: Theme.Info
                                    label: Tr.lang.t("kelmo.holidayDecided")
                                }
                                DashStatusPill {
                                    visible: modelData.state === "normal"
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: Tr.lang.t("kelmo.normalDay")
                                }
                                DashStatusPill {
                                    visible: modelData.state === "undecided"
                                    anchors.verticalCenter: parent.verticalCenter
                                    tone: Theme.Warning
                                    label: Tr.lang.t("kelmo.holidayUndecided")
                                }
                                DashButton {
                                    objectName: "holiday-make-" + modelData.date
                                    visible: modelData.state === "decide"
                                    enabled: !modelData.busy
                                    variant: Kit.Outline
                                    size: Kit.Compact
                                    text: Tr.lang.t("kelmo.makeHoliday")
                                    onClicked: vm.decideHoliday(modelData.date, "holiday")
                                }
                                DashButton {
                                    objectName: "holiday-normal-" + modelData.date
                                    visible: modelData.state === "decide"
                                    enabled: !modelData.busy
                                    variant: Kit.Ghost
                                    size: Kit.Compact
                                    text: Tr.lang.t("kelmo.normalDay")
                                    onClicked: vm.decideHoliday(modelData.date, "dismissed")
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The page's questions and its two dialogs (a person's day, a person's
    // preferences), each made the first time it is asked for: most visits
    // open none of them.
    property var questions: ({})
    function question(name) {
        if (!questions[name])
            questions[name] = ({ publish: publishQuestion, pattern: patternQuestion, cancelOpen: cancelOpenQuestion,
                                 day: dayEditor, prefs: prefsDialog })[name].createObject(page)
        return questions[name]
    }
    Component {
        id: publishQuestion
        DashConfirmDialog {
            objectName: "schedule-publish-confirm"
            property string week
            confirmLabel: Tr.lang.t("kelmo.publish")
            cancelLabel: Tr.lang.t("common.cancel")
            function ask() {
                week = vm.week
                title = vm.publishTitle()
                message = Tr.lang.t("kelmo.publishHint")
                open()
            }
            onAnswered: (yes) => { if (yes) vm.publish(week) }
        }
    }
    Component {
        id: patternQuestion
        DashConfirmDialog {
            objectName: "schedule-pattern-confirm"
            property string suggestionId
            confirmLabel: Tr.lang.t("kelmo.accept")
            cancelLabel: Tr.lang.t("common.cancel")
            function ask(id) {
                suggestionId = id
                const texts = vm.patternTexts(id)
                title = texts.title || ""
                message = texts.body || ""
                open()
            }
            onAnswered: (yes) => { if (yes) vm.decideSuggestion(suggestionId, true) }
        }
    }
    Component {
        id: cancelOpenQuestion
        DashConfirmDialog {
            objectName: "schedule-cancel-open-confirm"
            property string openId
            destructive: true
            confirmLabel: Tr.lang.t("kelmo.cancelOpen")
            cancelLabel: Tr.lang.t("common.cancel")
            function ask(id) {
                openId = id
                const texts = vm.cancelOpenTexts(id)
                title = texts.title || ""
                message = texts.body || ""
                open()
            }
            onAnswered: (yes) => { if (yes) vm.cancelOpen(openId) }
        }
    }

    Component { id: dayEditor; DayEditor {} }
    Component { id: prefsDialog; PreferencesDialog {} }

    // A row of the suggestions and holidays panels: its controls at the row's
    // end, or under the tile and texts, at the end side, on a phone.
    component PhoneListRow: Column {
        id: listRow
        property string glyph
        property string title
        property string subtitle
        // The row's words as a reader is handed them.
        property string spoken: title
        property Component controls: null
        readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
        width: parent ? parent.width : 0
        bottomPadding: phone ? 10 : 0
        DashListRow {
            width: parent.width
            glyph: listRow.glyph
            title: listRow.title
            subtitle: listRow.subtitle
            semanticLabel: listRow.spoken
            trailing: listRow.phone ? null : listRow.controls
        }
        Loader {
            objectName: "phoneControls"
            active: listRow.phone
            visible: active
            anchors.right: parent.right
            anchors.rightMargin: 16
            sourceComponent: listRow.controls
        }
    }
}
