import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The recipe bases: shared sets of ingredient lines that item sizes take over
// as their recipe, each with how many items and sizes use it; new, edit and
// delete for editors.
Flickable {
    id: basesPage
    objectName: "menuBasesPage"
    property var shell: null
    property alias model: page
    contentHeight: body.implicitHeight + 48
    clip: true

    BasesPageModel { id: page }
    MenuModelingList {
        id: body
        x: 24; y: 24
        width: basesPage.width - 48
        model: page
        editor: MenuBaseEditor {}
        editorIdProperty: "baseId"
        texts: "modeling.bases"
        emptyIcon: "layers-3"
        rowName: "base"
        newName: "newBase"
        onEditIntent: (id) => page.warmUsage(id)
    }
}
