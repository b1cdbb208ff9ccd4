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
    MenuModelingList {
        id: body
        x: 24; y: 24
        width: packagingPage.width - 48
        model: page
        editor: MenuRuleEditor {}
        editorIdProperty: "ruleId"
        texts: "modeling.packaging"
        emptyIcon: "package"
        rowName: "rule"
        newName: "newRule"
        clipSubtitles: true
        actionShown: page.canApply && page.orgId.length > 0
        action: DashButton {
            objectName: "applyRules"
            variant: Kit.Outline; size: Kit.Compact
            icon.name: "play"
            loading: page.applying
            text: Tr.lang.t("modeling.packaging.apply")
            onClicked: page.apply()
        }
        // What the last apply changed.
        noticeShown: page.appliedText.length > 0
        notice: MenuModelingAlert {
            objectName: "appliedNotice"
            title: Tr.lang.t("modeling.packaging.appliedTitle")
            message: page.appliedText
        }
    }
}
