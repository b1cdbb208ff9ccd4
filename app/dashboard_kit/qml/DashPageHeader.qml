import QtQuick
import Palvo.Design
import Palvo.Kit

// A page's header: back button, title and subtitle, the page's actions at the
// end (and after them a refresh action when `showRefresh`), then optional tab
// and toolbar rows, every line 12 apart.
//
// The title keeps to one line, cut with "…" (the whole title offered as a
// hint); the subtitle wraps under it. Beside them the actions wrap, 8 apart, in a box at least 48 high and
// never wider than 60% of the header, unless the page's own actions are wider:
// then the box takes them, and the refresh after them while the header holds
// both. On a phone the back button and the
// title share the first line and the actions take the whole line under them.
//
// Inside a `DashEmbeddedPages` (a page shown in another page) the header is a
// pane's: the pane title, wrapping, 4 over the subtitle, the actions at the
// far end of its line while both fit 16 apart (else on the next line, 8
// under), and no back button or refresh action.
//
// The title is where the frame puts the keyboard as the page opens (and on
// F6): with the keyboard in use, its ring shows round it there.
Column {
    id: header
    objectName: "pageHeader"
    property string title
    // The title's name among the page's items (a page's tests find it by it).
    property string titleName: "pageTitle"
    property string subtitle
    property Component subtitleItem: null
    property Component actions: null
    property Component tabs: null
    property Component toolbar: null
    property bool canGoBack: false
    property bool showRefresh: false
    property bool refreshing: false
    // Shown inside another page: set by the page scaffold it stands in, else
    // found from the mark above the header.
    property bool embedded: false
    property bool inScaffold: false
    signal back()
    signal backIntent()
    signal refresh()
    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
    readonly property bool refreshShown: header.showRefresh && !header.embedded
    readonly property bool hasActions: header.actions !== null || header.refreshShown
    // The actions on the line under the title: on a phone, and in a pane whose
    // title block and actions do not fit one line 16 apart.
    readonly property bool actionsBelow: phone || (embedded && hasActions
        && titleBlock.naturalWidth + 16 + actionFlow.lineWidth > header.width)
    spacing: 12
    width: 640

    function findMark() {
        if (inScaffold) return
        let found = false
        for (let p = parent; p && !found; p = p.parent) found = p.dashEmbeddedPages === true
        embedded = found
    }
    Component.onCompleted: findMark()
    onParentChanged: findMark()

    Column {
        id: mainLine
        width: parent.width
        spacing: 8
        Item {
            id: titleLine
            width: parent.width
            height: Math.max(header.embedded ? 0 : 48, titleBlock.implicitHeight, header.actionsBelow ? 0 : actionBox.height)
            // In a 48 px box, the title's line centred in it.
            Item {
                id: backBox
                // Anchored, not placed, so that right to left it stands at the right end.
                anchors.left: parent.left
                visible: header.canGoBack && !header.embedded
                width: visible ? backButton.width : 0
                height: 48
                // Made for a page that goes back (most do not).
                Loader {
                    id: backButton
                    anchors.verticalCenter: parent.verticalCenter
                    active: backBox.visible
                    sourceComponent: DashIconButton {
                        objectName: "pageBack"
                        icon.name: Kit.lang.backwardChevron()
                        iconSize: 20
                        variant: Kit.Outline
                        label: Kit.lang.text("common.back")
                        onActivated: header.back()
                        onIntent: header.backIntent()
                    }
                }
            }
            Column {
                id: titleBlock
                // What the title and subtitle take unwrapped: only a pane's line
                // is laid out by it (a page's actions go under the title on a
                // phone alone), so only a pane's header works it out.
                readonly property real naturalWidth: !header.embedded ? 0
                    : Math.max(titleText.implicitWidth,
                               subtitleText.visible ? subtitleText.implicitWidth : 0,
                               subtitleLoader.item ? subtitleLoader.item.implicitWidth : 0)
                anchors.left: backBox.visible ? backBox.right : parent.left
                anchors.leftMargin: backBox.visible ? 12 : 0
                anchors.right: actionBox.visible && !header.actionsBelow ? actionBox.left : parent.right
                anchors.rightMargin: actionBox.visible && !header.actionsBelow ? (header.embedded ? 16 : 12) : 0
                spacing: header.embedded ? 4 : 0
                Item {
                    width: parent.width
                    height: header.embedded ? titleText.implicitHeight : 48
                    PalvoClippedText {
                        id: titleText
                        objectName: header.titleName
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        text: header.title
                        font: header.embedded ? Theme.paneTitle : header.phone ? Theme.font("pageTitle", 24) : Theme.pageTitle
                        lineHeight: header.phone && !header.embedded ? 1.15 : 1
                        // A pane's title wraps rather than being cut.
                        maximumLineCount: header.embedded ? 1000 : 1
                        color: Theme.textPrimary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        DashFocusRing {
                            objectName: "pageTitleRing"
                            readonly property real drawn: Math.min(titleText.contentWidth, titleText.width)
                            anchors.fill: undefined
                            shown: titleText.activeFocus && Kit.keyboardHighlight
                            // Round the words, at their start (the right in Arabic).
                            x: (titleText.effectiveHorizontalAlignment === Text.AlignRight ? titleText.width - drawn : 0) - ringWidth - 4
                            y: -ringWidth - 2
                            width: drawn + 2 * (ringWidth + 4)
                            height: titleText.height + 2 * (ringWidth + 2)
                            cornerRadius: 6
                        }
                    }
                }
                // At most 640 wide, at the start (anchored: mirrored in Arabic).
                Loader { id: subtitleLoader; active: header.subtitleItem !== null; sourceComponent: header.subtitleItem; visible: active; anchors.left: parent.left; width: Math.min(header.embedded ? parent.width : 640, parent.width) }
                Text {
                    id: subtitleText
                    objectName: "pageSubtitle"
                    visible: header.subtitleItem === null && header.subtitle.length > 0
                    anchors.left: parent.left
                    width: Math.min(640, parent.width)
                    text: header.subtitle
                    font: Theme.body
                    color: Theme.textSecondary
                    // It wraps rather than being cut: beside wide actions, or
                    // past the 640 it may take, its words would be lost.
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                parent: header.actionsBelow ? phoneActions : titleLine
                anchors.right: parent.right
                width: header.actionsBelow ? parent.width
                       : header.embedded ? Math.min(actionFlow.lineWidth, header.width)
                       : pageActions.implicitWidth > header.width * 0.6 ? (actionFlow.lineWidth <= header.width ? actionFlow.lineWidth : pageActions.implicitWidth)
                       : Math.min(actionFlow.lineWidth, header.width * 0.6)
                height: header.actionsBelow || header.embedded ? actionFlow.height : Math.max(48, actionFlow.height)
                Flow {
                    id: actionFlow
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    width: parent.width
                    spacing: 8
                    // What one line of them needs; each centred in the line's height.
                    readonly property real lineWidth: pageActions.implicitWidth + (header.refreshShown ? refreshButton.implicitWidth + (pageActions.active ? 8 : 0) : 0)
                    readonly property real lineHeight: Math.max(pageActions.implicitHeight, header.refreshShown ? refreshButton.implicitHeight : 0)
                    Item {
                        visible: pageActions.active
                        width: pageActions.implicitWidth
                        height: actionFlow.lineHeight
                        Loader { id: pageActions; anchors.verticalCenter: parent.verticalCenter; active: header.actions !== null; sourceComponent: header.actions }
                    }
                    Item {
                        visible: header.refreshShown
                        width: refreshButton.implicitWidth
                        height: actionFlow.lineHeight
                        // Made for a page that offers it (one that fills the height).
                        Loader {
                            id: refreshButton
                            anchors.verticalCenter: parent.verticalCenter
                            active: header.refreshShown
                            sourceComponent: DashIconButton {
                                objectName: "pageRefresh"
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
        }
        Item {
            id: phoneActions
            visible: header.actionsBelow && header.hasActions
            width: parent.width
            height: visible ? actionBox.height : 0
        }
    }
    Loader { active: header.tabs !== null; sourceComponent: header.tabs; visible: active; width: parent.width }
    Loader { active: header.toolbar !== null; sourceComponent: header.toolbar; visible: active; width: parent.width }
}
