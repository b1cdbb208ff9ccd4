import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// Shown above the page while the service cannot be reached, with the time the
// saved answers on show were saved and, once a read failed with nothing saved
// to show, that what failed loads again when the connection is back: the
// warning notice with the no-network mark, 16 from the start and end and 8
// below what stands above it; said to a screen reader
// as it appears and as its time changes. Online it is nothing at all, of no
// size and with no words anywhere (a language switch has no time to put in).
Item {
    id: banner
    objectName: "offlineBanner"
    required property ShellModel shell
    visible: shell.offline
    height: visible ? notice.implicitHeight + 8 : 0
    Loader {
        id: notice
        active: banner.shell.offline
        x: 16; y: 8
        width: banner.width - 32
        sourceComponent: NoticeBanner {
            objectName: "offlineNotice"
            tone: Theme.Warning
            icon: "wifi.slash"
            // The saved time whenever saved answers are on show; and, once a
            // read failed with nothing saved, that it loads again later.
            message: banner.shell.savedAt === "" ? Tr.lang.t("shell.offlineBannerUnsaved")
                     : Tr.lang.t(banner.shell.offlineUnsaved ? "shell.offlineBannerBoth" : "shell.offlineBanner", "",
                                 { time: banner.shell.savedAt })
            Accessible.role: Accessible.StatusBar
            Accessible.name: message
            DashLiveRegion { text: parent.message }
        }
    }
}
