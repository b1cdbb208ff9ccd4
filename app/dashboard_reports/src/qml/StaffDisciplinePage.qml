import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The staff discipline report: every employee of the period by department,
// with days late and absent, minutes late, covers and their rank; a refresh
// button reloads every staff read on screen.
DashPageScaffold {
    id: page
    objectName: "staffDisciplinePage"
    property var shell: null
    readonly property var model: staff
    // Two department cards a line from a window 1024 wide, whatever room the
    // shell's rail leaves the page.
    readonly property bool wide: (Window.window ? Window.window.width : page.width) >= 1024
    title: Tr.lang.t("reports.staff.title")
    subtitleItem: Component {
        ReportPeriodSubtitle { width: Math.max(0, page.width - 2 * page.inset - 44 - 12) }
    }
    actions: Component {
        // The square refresh button: the outline button's colours, a spin
        // of one turn a second while loading (a dimmed still icon under
        // reduced motion), taps ignored meanwhile.
        DashPressable {
            id: refreshButton
            // Its face draws its own focus look.
            focusRing: false
            objectName: "staffRefresh"
            width: 44; height: 44
            readonly property var colors: Kit.buttonColors(Theme.colors, Kit.Outline, hovered, pressed, true)
            semanticLabel: staff.reloading ? Tr.lang.t("common.refreshing") : Tr.lang.t("common.refresh")
            holdHint: semanticLabel
            onActivated: if (!staff.reloading) staff.refresh()
            Rectangle {
                anchors.fill: parent; radius: 10
                color: refreshButton.colors.fill; border.color: refreshButton.colors.hasBorder ? refreshButton.colors.border : Theme.border
                DashFocusRing { shown: refreshButton.focusShown; cornerRadius: 10 }
            }
            DashIcon {
                id: spinner
                objectName: "staffRefreshIcon"
                anchors.centerIn: parent
                name: "refresh-cw"; size: 16; color: refreshButton.colors.foreground
                opacity: staff.reloading && Theme.reducedMotion ? 0.5 : 1
                RotationAnimation on rotation {
                    id: spin
                    running: staff.reloading && !Theme.reducedMotion
                    from: 0; to: 360; duration: 1000; loops: Animation.Infinite
                    // A stopped spin puts the icon back upright.
                    onRunningChanged: if (!running) spinner.rotation = 0
                }
            }
        }
    }

    StaffDisciplineModel { id: staff; objectName: "staffDisciplineModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: staff; title: Tr.lang.t("reports.staff.title") }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Column {
            visible: staff.awaitingFirst
            width: body.width
            spacing: 16
            DashSkeleton { width: body.width; height: 160; radius: 8 }
            DashSkeleton { width: body.width; height: 160; radius: 8 }
        }
        DashErrorState {
            visible: staff.failedFirst
            width: body.width
            canRetry: true
            retrying: staff.reloading
            onRetry: staff.retry()
        }
        DashEmptyState {
            objectName: "staffPickOrg"
            visible: staff.orgId.length === 0
            width: body.width
            icon: "building-2"
            message: Tr.lang.t("reports.pickOrg")
        }
        DashEmptyState {
            objectName: "staffEmpty"
            visible: staff.orgId.length > 0 && !staff.awaitingFirst && !staff.failedFirst && staff.groups.length === 0
            width: body.width
            title: Tr.lang.t("reports.staff.empty")
        }

        Grid {
            id: departments
            objectName: "staffDepartments"
            columns: page.wide ? 2 : 1
            spacing: 16
            // Each card's own height; two cards of a line take the taller one's.
            property var heights: []
            Repeater {
                model: staff.groups
                // Cards gone take their heights with them.
                onCountChanged: departments.heights = departments.heights.slice(0, count)
                delegate: Rectangle {
                    id: department
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    readonly property real ownHeight: departmentColumn.implicitHeight + 32
                    onOwnHeightChanged: {
                        const h = departments.heights.slice()
                        h[index] = ownHeight
                        departments.heights = h
                    }
                    width: page.wide ? (body.width - 16) / 2 : body.width
                    implicitHeight: departments.columns === 2
                                    ? Math.max(ownHeight, departments.heights[index - index % 2] || 0,
                                               departments.heights[index - index % 2 + 1] || 0)
                                    : ownHeight
                    radius: 16
                    color: Theme.surface; border.color: Theme.border
                    Column {
                        id: departmentColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        Text {
                            width: parent.width
                            text: department.modelData.title
                            font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        // The department's people, a list to a screen reader, each
                        // row read with its rank, name and figures.
                        Column {
                            objectName: "departmentPeople"
                            width: parent.width
                            Accessible.role: Accessible.List
                            Accessible.name: department.modelData.title
                            Repeater {
                                model: department.modelData.rows
                                delegate: Column {
                                    id: row
                                    required property var modelData
                                    required property int index
                                    width: departmentColumn.width
                                    Accessible.role: Accessible.ListItem
                                    Accessible.name: row.modelData.reading
                                    Rectangle { width: parent.width; height: row.index > 0 ? 1 : 0; color: Theme.divider }
                                    Item {
                                        width: parent.width
                                        height: Math.max(who.height, numbers.implicitHeight) + 20
                                        Row {
                                            id: who
                                            anchors.left: parent.left
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 8
                                            DashBadge { label: row.modelData.rank; anchors.verticalCenter: parent.verticalCenter }
                                            PalvoClippedText {
                                                width: Math.min(implicitWidth, departmentColumn.width - numbers.width - 80)
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: row.modelData.name
                                                font: Theme.bodyMedium; color: Theme.textPrimary
                                            }
                                        }
                                        Column {
                                            id: numbers
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            Repeater {
                                                model: [row.modelData.summary, row.modelData.covers, row.modelData.covered].filter(t => t.length > 0)
                                                delegate: Text {
                                                    required property string modelData
                                                    anchors.right: parent.right
                                                    text: modelData
                                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
