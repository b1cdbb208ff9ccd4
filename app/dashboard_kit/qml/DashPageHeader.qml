import QtQuick
import Palvo.Design
import Palvo.Kit

// A page's header: back button, title and subtitle, the page's actions at the
// end (and after them a refresh action when `showRefresh`), then optional tab
// and toolbar rows, every line 12 apart.
//
// The title keeps to one line, cut with "…" (the whole title offered as a
// hint). Beside it the actions wrap, 8 apart, in a box at least 48 high and
// never wider than 60% of the header. On a phone the back button and the
// title share the first line and the actions take the whole line under them.
Column {
    id: header
    property string title
    property string subtitle
    property Component subtitleItem: null
    property Component actions: null
    property Component tabs: null
    property Component toolbar: null
    property bool canGoBack: false
    property bool showRefresh: false
    property bool refreshing: false
    signal back()
    signal backIntent()
    signal refresh()
    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
    readonly property bool hasActions: header.actions !== null || header.showRefresh
    spacing: 12
    width: 640

    Column {
        id: mainLine
        width: parent.width
        spacing: 8
        Item {
            id: titleLine
            width: parent.width
            height: Math.max(48, titleBlock.implicitHeight, header.phone ? 0 : actionBox.height)
            // In a 48 px box, the title's line centred in it.
            Item {
                id: backBox
                // Anchored, not placed, so that right to left it stands at the right end.
                anchors.left: parent.left
                visible: header.canGoBack
                width: visible ? backButton.width : 0
                height: 48
                DashIconButton {
                    id: backButton
                    objectName: "pageBack"
                    anchors.verticalCenter: parent.verticalCenter
                    icon.name: Kit.lang.backwardChevron()
                    iconSize: 20
                    variant: Kit.Outline
                    label: Kit.lang.text("common.back")
                    onActivated: header.back()
                    onIntent: header.backIntent()
                }
            }
            Column {
                id: titleBlock
                anchors.left: backBox.visible ? backBox.right : parent.left
                anchors.leftMargin: backBox.visible ? 12 : 0
                anchors.right: actionBox.visible && !header.phone ? actionBox.left : parent.right
                anchors.rightMargin: actionBox.visible && !header.phone ? 12 : 0
                Item {
                    width: parent.width
                    height: 48
                    PalvoClippedText {
                        objectName: "pageTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        text: header.title
                        font: header.phone ? Theme.font("pageTitle", 24) : Theme.pageTitle
                        lineHeight: header.phone ? 1.15 : 1
                        color: Theme.textPrimary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                // At most 640 wide, at the start (anchored: mirrored in Arabic).
                Loader { active: header.subtitleItem !== null; sourceComponent: header.subtitleItem; visible: active; anchors.left: parent.left; width: Math.min(640, parent.width) }
                Text {
                    objectName: "pageSubtitle"
                    visible: header.subtitleItem === null && header.subtitle.length > 0
                    anchors.left: parent.left
                    width: Math.min(640, parent.width)
                    text: header.subtitle
                    font: Theme.body
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            // The actions beside the title (under it on a phone): as wide as
            // they need up to 60% of the header, centred in at least 48.
            // (A page's own actions are one piece: wider than that, the box
            // takes their width rather than cutting them.)
            Item {
                id: actionBox
                objectName: "pageActions"
                visible: header.hasActions
                parent: header.phone ? phoneActions : titleLine
                anchors.right: parent.right
                width: header.phone ? parent.width : Math.min(actionFlow.lineWidth, Math.max(header.width * 0.6, pageActions.implicitWidth))
                height: header.phone ? actionFlow.height : Math.max(48, actionFlow.height)
                Flow {
                    id: actionFlow
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    width: parent.width
                    spacing: 8
                    // What one line of them needs; each centred in the line's height.
                    readonly property real lineWidth: pageActions.implicitWidth + (refreshButton.visible ? refreshButton.implicitWidth + (pageActions.active ? 8 : 0) : 0)
                    readonly property real lineHeight: Math.max(pageActions.implicitHeight, refreshButton.visible ? refreshButton.implicitHeight : 0)
                    Item {
                        visible: pageActions.active
                        width: pageActions.implicitWidth
                        height: actionFlow.lineHeight
                        Loader { id: pageActions; anchors.verticalCenter: parent.verticalCenter; active: header.actions !== null; sourceComponent: header.actions }
                    }
                    Item {
                        visible: header.showRefresh
                        width: refreshButton.implicitWidth
                        height: actionFlow.lineHeight
                        DashIconButton {
                            id: refreshButton
                            objectName: "pageRefresh"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: header.showRefresh
                            icon.name: "refresh-cw"
                            iconSize: 16
                            label: Kit.lang.text("common.refresh")
                            variant: Kit.Outline
                            loading: header.refreshing
                            onActivated: header.refresh()
                        }
                    }
                }
            }
        }
        Item {
            id: phoneActions
            visible: header.phone && header.hasActions
            width: parent.width
            height: visible ? actionBox.height : 0
        }
    }
    Loader { active: header.tabs !== null; sourceComponent: header.tabs; visible: active; width: parent.width }
    Loader { active: header.toolbar !== null; sourceComponent: header.toolbar; visible: active; width: parent.width }
}
