import QtQuick
import Palvo.Design

// Shown when the boot fails: the failure's text and a control that runs the
// start again. It uses neither the router nor the translation tables; its
// theme follows the platform and its layout the platform's direction.
PalvoPageScaffold {
    id: page
    objectName: "bootErrorPage"
    property string errorText
    property string retryLabel: "Retry"
    property bool rightToLeft: false
    signal retryRequested()

    anchors.fill: parent
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

    ErrorState {
        objectName: "bootError"
        anchors.fill: parent
        message: page.errorText
        retryLabel: page.retryLabel
        onRetry: page.retryRequested()
    }
}
