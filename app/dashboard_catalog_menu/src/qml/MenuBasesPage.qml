import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The recipe bases: shared sets of ingredient lines that item sizes take over
// as their recipe, each with how many items and sizes use it; new, edit and
// delete for editors.
DashPageScaffold {
    id: basesPage
    objectName: "menuBasesPage"
    property var shell: null
    property alias model: page
    title: Tr.lang.t("modeling.bases.title")
    subtitle: Tr.lang.t("modeling.bases.subtitle")
    maxContentWidth: 880
    actions: page.canEdit ? newAction : null

    BasesPageModel { id: page }
    Component {
        id: newAction
        DashButton {
            objectName: "newBase"
            size: Kit.Compact
            icon.name: "plus"
            text: Tr.lang.t("modeling.bases.new")
            onClicked: body.openEditor("")
        }
    }
    MenuModelingList {
        id: body
        width: parent.width
        model: page
        editor: MenuBaseEditor {}
        editorIdProperty: "baseId"
        texts: "modeling.bases"
        emptyIcon: "layers-3"
        rowName: "base"
        onEditIntent: (id) => page.warmUsage(id)
    }
}
