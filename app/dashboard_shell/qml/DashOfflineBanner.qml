import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Shell

// Shown above the page while the service cannot be reached: with the time
// the answers on show were saved, or, once a read failed with nothing saved
// to show, saying that what failed loads again when the connection is back
// (it claims no saved data then).
Rectangle {
    id: banner
    objectName: "offlineBanner"
    required property ShellModel shell
    visible: shell.offline
    height: visible ? 36 : 0
    color: Theme.warningSoft
    // Announced when it shows, as the kit's other live notices are.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: note.text
    Text {
        id: note
        Accessible.ignored: true
        anchors { verticalCenter: parent.verticalCenter; left: parent.left; leftMargin: 24; right: parent.right; rightMargin: 24 }
        text: banner.shell.offlineUnsaved ? Tr.lang.t("shell.offlineBannerUnsaved")
                                          : Tr.lang.t("shell.offlineBanner", "", { time: banner.shell.savedAt })
        font: Theme.smallMedium
        color: Theme.textPrimary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
