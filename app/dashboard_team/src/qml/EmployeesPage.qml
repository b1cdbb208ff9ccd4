import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The organisation's staff: a searchable table with the status and department
// filters, the departments and add-employee dialogs, and per row signing a
// paired phone out or ending the employment (each asked first).
DashPageScaffold {
    id: page
    objectName: "employeesPage"
    property var shell: null
    title: Tr.lang.t("staff.employees")
    subtitle: Tr.lang.t("staff.employeesSubtitle2")

    EmployeesPageModel { id: staff }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) staff.resumed() }
    }

    actions: Component {
        Row {
            spacing: 8
            TeamRefreshButton {
                objectName: "employeesRefresh"
                busy: staff.fetching
                onRefreshRequested: staff.refetch()
            }
            DashButton {
                objectName: "employeesDepartments"
                variant: Kit.Outline
                icon.name: "users"
                text: Tr.lang.t("staff.departments")
                onIntent: staff.warmDepartments()
                onClicked: page.openDepartments()
            }
            DashButton {
                objectName: "employeesImport"
                visible: staff.canCreate
                variant: Kit.Outline
                icon.name: "file-spreadsheet"
                text: Tr.lang.t("kelmo.importTitle")
                onClicked: page.openImport()
            }
            DashButton {
                objectName: "employeesAdd"
                visible: staff.canCreate
                icon.name: "plus"
                text: Tr.lang.t("kelmo.addEmployee")
                onIntent: staff.warmAdd()
                onClicked: page.openAdd()
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.staff.read"]
            titleKey: "staff.employees"
            bodyKey: "staff.employeesNoAccess"
        }

        DashFilterBar {
            visible: gate.open
            width: parent.width
            DashFilterSelect {
                objectName: "employeesStatusFilter"
                minimumWidth: 136
                label: Tr.lang.t("staff.employmentStatus")
                allLabel: Tr.lang.t("staff.allStatuses")
                filterOptions: staff.statusOptions
                filterValue: staff.filters.status ? staff.filters.status : undefined
                onFilterChanged: (value) => staff.setFilter("status", value === undefined || value === null ? "" : value)
                onFilterIntent: (value) => staff.warmFilter("status", value === undefined || value === null ? "" : value)
            }
            DashFilterSelect {
                objectName: "employeesDepartmentFilter"
                minimumWidth: 136
                label: Tr.lang.t("staff.department")
                allLabel: Tr.lang.t("staff.allDepartments")
                filterOptions: staff.departmentOptions
                filterValue: staff.filters.department ? staff.filters.department : undefined
                onFilterChanged: (value) => staff.setFilter("department", value === undefined || value === null ? "" : value)
                onFilterIntent: (value) => staff.warmFilter("department", value === undefined || value === null ? "" : value)
            }
        }

        // The table is made once the first list is in, with its columns fixed
        // for its life (the salary column or not): a table whose column count
        // changes after it was first laid out keeps a stale cell.
        // The loading table stands only until the first list is in (made
        // only while it is shown: a page opened over a list at hand never makes
        // it, nor does one made before its model has told what it holds).
        Loader {
            width: parent.width
            active: gate.open && staff.attached && staff.firstLoad
            visible: active
            sourceComponent: DashDataTable {
                objectName: "employeesTableLoading"
                pageSize: 10
                loading: true
                searchHint: Tr.lang.t("staff.searchEmployees")
                columns: page.baseColumns
            }
        }
        Loader {
            id: tableLoader
            width: parent.width
            active: gate.open && !staff.firstLoad
            visible: active && !(staff.empty && staff.listError.length === 0)
            sourceComponent: staff.showSalary ? tableWithSalary : tableWithoutSalary
        }
        DashEmptyState {
            objectName: "employeesEmpty"
            visible: gate.open && staff.empty && !staff.firstLoad && staff.listError.length === 0
            width: parent.width
            icon: "user-round"
            title: Tr.lang.t("staff.noEmployees")
            message: Tr.lang.t("staff.noEmployeesHint2")
            DashButton { visible: staff.canCreate; icon.name: "plus"; text: Tr.lang.t("kelmo.addEmployee"); onClicked: page.openAdd() }
        }
    }

    readonly property var baseColumns: [
        { id: "name", label: Tr.lang.t("staff.name"), flex: 2, minWidth: 150, hideable: true, phoneRole: "title" },
        { id: "kind", label: Tr.lang.t("staff.kind"), minWidth: 112, hideable: true },
        { id: "branches", label: Tr.lang.t("kelmo.branches"), minWidth: 112, hideable: true, searchable: false },
        { id: "phone", label: Tr.lang.t("kelmo.whatsapp"), minWidth: 156, hideable: true, numeric: true, align: "start" },
        { id: "appAccess", label: Tr.lang.t("staff.appAccess"), minWidth: 96, hideable: true, searchable: false },
        { id: "role", label: Tr.lang.t("staff.palvoRole"), minWidth: 136, hideable: true },
        { id: "device", label: Tr.lang.t("staff.device"), minWidth: 168, hideable: true, searchable: false, lines: 2 },
        { id: "department", label: Tr.lang.t("staff.department"), minWidth: 136, hideable: true },
        { id: "status", label: Tr.lang.t("staff.employmentStatus"), minWidth: 112, hideable: true }
    ]

    component EmployeesTable: DashDataTable {
        objectName: "employeesTable"
        source: staff.rows
        rowKeyRole: "id"
        pageSize: 10
        error: staff.listError
        canRetry: true
        retrying: staff.fetching
        searchHint: Tr.lang.t("staff.searchEmployees")
        onRetry: staff.retry()
        rowsPressable: true
        onRowTapped: (sourceRow, record) => page.openEmployee(record.id)
        onRowIntent: staff.warmEmployee()
        trailing: (staff.canEdit || staff.canDelete) ? rowActions : null
        // The minimum widths leave room for the row actions on a 1280-wide window.
        trailingWidth: 88
    }
    Component {
        id: tableWithoutSalary
        EmployeesTable { width: tableLoader.width; columns: page.baseColumns; cellViews: page.baseCells }
    }
    Component {
        id: tableWithSalary
        EmployeesTable {
            // Made at its width: a first layout at another width leaves stale cells.
            width: tableLoader.width
            columns: page.baseColumns.concat([{ id: "salary", label: Tr.lang.t("staff.baseSalary"), minWidth: 196, hideable: true, searchable: false, numeric: true }])
            cellViews: Object.assign({ salary: salaryCell }, page.baseCells)
        }
    }
    readonly property var baseCells: ({ name: nameCell, kind: kindCell, status: statusCell })

    // The name over the job title (or "no job title"), each line in its own direction.
    Component {
        id: nameCell
        Item {
            id: nameView
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                Text {
                    width: parent.width
                    text: nameView.record.name || ""
                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: nameView.record.id ? "employeeJobTitle-" + nameView.record.id : ""
                    width: parent.width
                    text: nameView.record.jobTitle || ""
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
    // The kind as a neutral badge, made smaller rather than cut when the column is narrow.
    Component {
        id: kindCell
        Item {
            id: kindView
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashBadge {
                id: kindBadge
                objectName: kindView.record.id ? "employeeKind-" + kindView.record.id : ""
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                label: kindView.record.kind || ""
                tone: Theme.Neutral
                transformOrigin: kindView.LayoutMirroring.enabled ? Item.Right : Item.Left
                scale: implicitWidth > 0 ? Math.min(1, kindView.width / implicitWidth) : 1
            }
        }
    }
    // The employment status as a pill in its tone.
    Component {
        id: statusCell
        Item {
            id: statusView
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                objectName: statusView.record.id ? "employeeStatus-" + statusView.record.id : ""
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: statusView.record.status || ""
                tone: statusView.record.statusTone === "success" ? Theme.Success
                    : statusView.record.statusTone === "warning" ? Theme.Warning : Theme.Neutral
            }
        }
    }

    // A salary not set yet is a warning pill, its hint read out with it; else the amount.
    Component {
        id: salaryCell
        Item {
            id: salaryView
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                objectName: salaryView.record.id ? "salaryNotSet-" + salaryView.record.id : ""
                visible: salaryView.record.salaryNotSet === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: Tr.lang.t("kelmo.notSet")
                icon: "circle-alert"
                tone: Theme.Warning
                compact: true
                Accessible.description: Tr.lang.t("kelmo.salaryNotSetHint")
                // The same hint for the pointer, on hover or a long press.
                PalvoHoldHint { objectName: "salaryNotSetHint"; message: Tr.lang.t("kelmo.salaryNotSetHint") }
            }
            Text {
                visible: salaryView.record.salaryNotSet !== true
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                elide: Text.ElideRight
                // A figure, at the column's end as its heading is.
                horizontalAlignment: Text.AlignRight
                text: salaryView.record.salary || ""
                font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
            }
        }
    }

    Component {
        id: rowActions
        Row {
            // The table's loader carries the shown row; its record holds the row's actions.
            readonly property var record: parent && parent.row !== undefined && tableLoader.item ? tableLoader.item.state_.rowAt(parent.row) : null
            spacing: 4
            DashIconButton {
                objectName: record ? "revoke-" + record.id : ""
                visible: !!(record && record.canRevoke)
                icon.name: "smartphone"
                label: Tr.lang.t("kelmo.revokePhoneShort")
                onClicked: confirm.ask("revoke", record.id, record.name)
            }
            DashIconButton {
                objectName: record ? "end-" + record.id : ""
                visible: !!(record && record.canEnd)
                icon.name: "user-x"
                // Ending an employment is the row's destructive action: its icon is in the danger colour.
                color: Theme.danger
                label: Tr.lang.t("staff.endEmployment")
                onClicked: confirm.ask("end", record.id, record.name)
            }
        }
    }

    // The confirmation is made when first asked, then kept.
    QtObject {
        id: confirm
        function ask(kind, id, name) { confirmLater.make().confirm.ask(kind, id, name) }
    }
    DashLater {
        id: confirmLater
        ahead: false
        sourceComponent: Item {
            property alias confirm: confirmDialog
            DashConfirmDialog {
                id: confirmDialog
                objectName: "employeesConfirm"
                property string what
                property string employeeId
                function ask(kind, id, name) {
                    what = kind
                    employeeId = id
                    title = kind === "end" ? Tr.lang.t("staff.endEmploymentTitle", "", { name: name }) : Tr.lang.t("kelmo.revokeTitle", "", { name: name })
                    message = kind === "end" ? Tr.lang.t("staff.endEmploymentHint") : Tr.lang.t("kelmo.revokeHint")
                    confirmLabel = kind === "end" ? Tr.lang.t("staff.endEmployment") : Tr.lang.t("kelmo.revokePhoneShort")
                    destructive = kind === "end"
                    open()
                }
                onAnswered: (yes) => {
                    if (!yes) return
                    if (what === "end") staff.endEmployment(employeeId)
                    else staff.revokePhone(employeeId)
                }
            }
        }
    }

    // The dialogs are made the first time they open, so the page's first
    // frame does not wait for four forms nobody has asked for yet.
    Component { id: addDialogView; AddEmployeeDialog {} }
    Component { id: departmentsView; DepartmentsDialog {} }
    Component { id: importView; ImportPeopleDialog {} }
    Component { id: employeeView; EmployeeDialog {} }
    property var addDialog_: null
    property var departments_: null
    property var importDialog_: null
    property var employeeDialog_: null
    function openAdd() {
        if (!addDialog_) addDialog_ = addDialogView.createObject(page)
        addDialog_.open()
    }
    function openDepartments() {
        if (!departments_) departments_ = departmentsView.createObject(page)
        departments_.open()
    }
    function openImport() {
        if (!importDialog_) importDialog_ = importView.createObject(page)
        importDialog_.open()
    }
    function openEmployee(id) {
        if (!employeeDialog_) employeeDialog_ = employeeView.createObject(page)
        employeeDialog_.employeeId = id
        employeeDialog_.record = staff.employeeRecord(id)
        employeeDialog_.listStatus = staff.filter("status")
        employeeDialog_.listDepartment = staff.filter("department")
        employeeDialog_.open()
    }
}
