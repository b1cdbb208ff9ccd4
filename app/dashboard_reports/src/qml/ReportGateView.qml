import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// What stands in a report page's place while its gate is closed: the page's
// title over the refusal without the page's right, the permissions' failure
// with a retry, and, for a page that waits blank, nothing while they load.
// The page's own content is hidden meanwhile (and so out of the reader's way).
Item {
    id: gate
    objectName: "reportGate"
    // The page (a Flickable, as every report page is) and its view-model.
    required property Flickable page
    required property ReportPageModel screen
    property string title
    // False: the page shows its own waiting state while the permissions load
    // (it reads nothing meanwhile).
    property bool blankWhileWaiting: true
    readonly property string gateState: screen ? screen.gate : "waiting"
    readonly property bool closed: gateState === "restricted" || gateState === "error" || (blankWhileWaiting && gateState === "waiting")

    parent: page
    anchors.fill: parent
    visible: closed
    z: 10

    Binding { target: gate.page.contentItem; property: "visible"; value: !gate.closed }

    Text {
        id: heading
        objectName: "reportGateHeading"
        visible: gate.gateState === "restricted" && text.length > 0
        x: 24; y: 24
        width: gate.width - 48
        text: gate.title
        font: Theme.paneTitle; color: Theme.textPrimary
        wrapMode: Text.Wrap; textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.top: heading.visible ? heading.bottom : parent.top
        DashRefusedState {
            objectName: "reportGateRestricted"
            visible: gate.gateState === "restricted"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            icon: "lock"
            title: Tr.lang.t("common.restrictedTitle")
            message: Tr.lang.t("reports.noAccess")
        }
        DashErrorState {
            objectName: "reportGateError"
            visible: gate.gateState === "error"
            x: 24; y: 24
            width: parent.width - 48
            title: Tr.lang.t("shell.accessLoadError")
            message: gate.screen ? gate.screen.gateError : ""
            canRetry: true
            onRetry: gate.screen.retryPermissions()
        }
    }
}
