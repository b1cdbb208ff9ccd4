import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Shown instead of a page the user may not open.
Item {
    id: restricted
    objectName: "restrictedPage"
    property string title
    DashEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        icon: "lock"
        title: Tr.lang.t("common.restrictedTitle")
        message: Tr.lang.t("common.restrictedBody", "", { title: restricted.title })
    }
}
