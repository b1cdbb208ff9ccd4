import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The branch picker of the header and of the phone's filters: a placeholder
// while the organisation's branches load, then "All branches", the selling
// branches and (on the stock pages) the warehouses under their heading.
// Shown only to those who may pick a branch.
Item {
    id: picker
    required property ShellModel shell
    // The select's and the placeholder's object names (the header's and the phone's differ).
    property string name: "branch-picker"
    // Stretched to the width it is given (the phone's filters), else its own width.
    property bool stretch: false
    // The placeholder's colours: the page's, or the dark palette's on the header's chrome.
    property color surfaceColor: Theme.surface
    property color borderColor: Theme.border
    property color mutedColor: Theme.textMuted
    readonly property bool loading: picker.shell.branchesLoading
    visible: picker.shell.canPickBranch
    implicitWidth: loading ? placeholder.width : 200
    implicitHeight: 44

    Rectangle {
        id: placeholder
        objectName: picker.name + "-loading"
        visible: picker.loading
        width: picker.stretch ? picker.width : Math.max(112, loadingRow.implicitWidth + 24)
        height: 44
        radius: 10
        color: picker.surfaceColor
        border.color: picker.borderColor
        Accessible.role: Accessible.StaticText
        Accessible.name: loadingText.text
        Row {
            id: loadingRow
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 8
            PalvoSpinner { size: 16; color: picker.mutedColor; anchors.verticalCenter: parent.verticalCenter }
            Text { id: loadingText; text: Kit.lang.text("common.loading"); font: Theme.small; color: picker.mutedColor; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
        }
    }
    DashSelect {
        objectName: picker.name
        visible: !picker.loading
        width: picker.width
        anchors.verticalCenter: parent.verticalCenter
        semanticLabel: Tr.lang.t("nav.branches")
        leadingIcon: "store"
        value: picker.shell.branchId.length > 0 ? picker.shell.branchId : "__all__"
        // The selling branches, then the warehouses (on the stock pages) under their heading.
        options: [{ value: "__all__", label: Tr.lang.t("scope.allBranches") }]
                 .concat(picker.shell.branches.filter(b => !b.warehouse).map(b => ({ value: b.id, label: b.name })))
                 .concat(picker.shell.branches.filter(b => b.warehouse).map(b => ({ value: b.id, label: b.name, icon: "warehouse", group: Tr.lang.t("scope.warehouses") })))
        onChanged: (v) => picker.shell.setBranch(v === "__all__" ? "" : v)
    }
}
