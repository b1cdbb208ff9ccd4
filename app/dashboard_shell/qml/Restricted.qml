import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// Shown instead of a page the user may not open: the page's title, then the
// lock and the refusal, and the way back to where they came from.
Item {
    id: restricted
    objectName: "restrictedPage"
    property string title
    property ShellModel shell: null

    Text {
        id: heading
        objectName: "restrictedHeading"
        x: 24; y: 24
        width: restricted.width - 48
        text: restricted.title
        visible: text.length > 0
        font: Theme.paneTitle; color: Theme.textPrimary
        wrapMode: Text.Wrap; textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.top: heading.visible ? heading.bottom : parent.top
        DashEmptyState {
            objectName: "restrictedState"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            icon: "lock"
            title: Tr.lang.t("common.restrictedTitle")
            message: Tr.lang.t("common.restrictedBody", "", { title: restricted.title })
            DashButton {
                objectName: "restrictedBack"
                visible: restricted.shell !== null && restricted.shell.canGoBack
                variant: Kit.Outline
                icon.name: Kit.lang.backwardChevron()
                text: Kit.lang.text("common.back")
                onClicked: restricted.shell.back()
            }
        }
    }
}
