import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The packaging rules: which packaging ingredients go with which item sizes,
// each summed up on one line; new, edit and delete for editors, and applying
// every rule to the menu (with what the service changed) for those allowed.
DashPageScaffold {
    id: packagingPage
    objectName: "menuPackagingPage"
    property var shell: null
    property alias model: page
    title: Tr.lang.t("modeling.packaging.title")
    subtitle: Tr.lang.t("modeling.packaging.subtitle")
    maxContentWidth: 880
    readonly property bool canApply: page.canApply && page.orgId.length > 0
    actions: page.canEdit || canApply ? headerActions : null

    PackagingPageModel { id: page }
    // Applying every rule to the menu, then the new rule.
    Component {
        id: headerActions
        Row {
            spacing: 8
            DashButton {
                objectName: "applyRules"
                visible: packagingPage.canApply
                variant: Kit.Outline; size: Kit.Compact
                icon.name: "play"
                loading: page.applying
                text: Tr.lang.t("modeling.packaging.apply")
                onClicked: page.apply()
            }
            DashButton {
                objectName: "newRule"
                visible: page.canEdit
                size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("modeling.packaging.new")
                onClicked: body.openEditor("")
            }
        }
    }
    MenuModelingList {
        id: body
        width: parent.width
        model: page
        editor: MenuRuleEditor {}
        editorIdProperty: "ruleId"
        texts: "modeling.packaging"
        emptyIcon: "package"
        rowName: "rule"
        clipSubtitles: true
        // What the last apply changed.
        noticeShown: page.appliedText.length > 0
        notice: MenuModelingAlert {
            objectName: "appliedNotice"
            title: Tr.lang.t("modeling.packaging.appliedTitle")
            message: page.appliedText
        }
    }
}
