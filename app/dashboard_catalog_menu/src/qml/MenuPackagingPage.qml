import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The packaging rules: which packaging ingredients go with which item sizes,
// each summed up on one line; new, edit and delete for editors, and applying
// every rule to the menu (with what the service changed) for those allowed.
Flickable {
    id: packagingPage
    objectName: "menuPackagingPage"
    property var shell: null
    property alias model: page
    contentHeight: body.implicitHeight + 48
    clip: true

    PackagingPageModel { id: page }
    function openEditor(id) {
        editor.active = true
        editor.item.ruleId = id
        editor.item.open()
    }
    Loader {
        id: editor
        active: false
        visible: false
        sourceComponent: MenuRuleEditor {}
    }

    Column {
        id: body
        x: 24; y: 24
        width: packagingPage.width - 48
        spacing: 16
        Item {
            width: body.width
            height: Math.max(titles.implicitHeight, newRule.implicitHeight)
            Column {
                id: titles
                // At the start edge in either language; the buttons hold the far end.
                anchors.left: parent.left
                width: body.width - (newRule.visible ? newRule.width + 16 : 0) - (applyRules.visible ? applyRules.width + 8 : 0)
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("modeling.packaging.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("modeling.packaging.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashButton {
                id: applyRules
                objectName: "applyRules"
                anchors.right: newRule.visible ? newRule.left : parent.right
                anchors.rightMargin: newRule.visible ? 8 : 0
                visible: page.canApply && page.orgId.length > 0
                variant: Kit.Outline; size: Kit.Compact
                icon.name: "play"
                loading: page.applying
                text: Tr.lang.t("modeling.packaging.apply")
                onClicked: page.apply()
            }
            DashButton {
                id: newRule
                objectName: "newRule"
                anchors.right: parent.right
                visible: page.canEdit
                size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("modeling.packaging.new")
                onClicked: packagingPage.openEditor("")
            }
        }
        // What the last apply changed.
        MenuModelingAlert {
            objectName: "appliedNotice"
            visible: page.appliedText.length > 0
            width: body.width
            title: Tr.lang.t("modeling.packaging.appliedTitle")
            message: page.appliedText
        }
        DashEmptyState {
            visible: page.orgId.length === 0 || page.state === "empty"
            width: body.width
            icon: "package"
            title: Tr.lang.t("modeling.packaging.empty")
            message: Tr.lang.t("modeling.packaging.emptyHint")
        }
        DashErrorState {
            visible: page.orgId.length > 0 && page.state === "failed"
            width: body.width
            title: Tr.lang.t("modeling.packaging.loadError")
            message: page.loadError
            canRetry: true
            onRetry: page.retry()
        }
        MenuModelingSkeleton {
            visible: page.orgId.length > 0 && page.state === "loading"
            width: body.width
        }
        DashListCard {
            visible: page.state === "ready" && page.rows.length > 0
            width: body.width
            Repeater {
                model: page.state === "ready" ? page.rows : []
                delegate: MenuModelingRow {
                    id: row
                    required property var modelData
                    objectName: "rule-row-" + modelData.id
                    title: modelData.name
                    subtitle: modelData.subtitle
                    clipSubtitle: true
                    active: !modelData.inactive
                    inactiveLabel: Tr.lang.t("common.inactive")
                    editable: page.canEdit
                    deletable: page.canEdit
                    editLabel: Tr.lang.t("common.edit")
                    deleteLabel: Tr.lang.t("common.delete")
                    editName: "ruleEdit-" + modelData.id
                    deleteName: "ruleDelete-" + modelData.id
                    onEdit: packagingPage.openEditor(row.modelData.id)
                    onRemove: {
                        confirm.ruleId = row.modelData.id
                        confirm.heading = Tr.lang.t("modeling.packaging.deleteTitle", "", { name: page.nameOf(row.modelData.id) })
                        confirm.open()
                    }
                }
            }
        }
    }
    MenuConfirm {
        id: confirm
        objectName: "ruleDeleteConfirm"
        property string ruleId
        message: Tr.lang.t("modeling.packaging.deleteDesc")
        confirmLabel: Tr.lang.t("common.delete")
        onAnswered: (yes) => { if (yes) page.remove(confirm.ruleId) }
    }
}
