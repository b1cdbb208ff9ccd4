import QtQuick
import Palvo.Design
import Palvo.Kit

// A page's header: back button, title and subtitle, the page's actions at the
// end (with a refresh action when `showRefresh`), then optional tab and
// toolbar rows.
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
    spacing: 16
    width: 640

    Item {
        width: parent.width
        height: Math.max(titleBlock.implicitHeight, actionRow.implicitHeight)
        DashIconButton {
            id: backButton
            objectName: "pageBack"
            // Anchored, not placed, so that right to left it stands at the right end.
            anchors.left: parent.left
            visible: header.canGoBack
            icon.name: Kit.lang.backwardChevron()
            label: Kit.lang.text("common.back")
            onActivated: header.back()
            onIntent: header.backIntent()
        }
        Column {
            id: titleBlock
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? 8 : 0
            anchors.right: actionRow.left
            anchors.rightMargin: 12
            spacing: 4
            Text {
                objectName: "pageTitle"
                width: parent.width
                text: header.title
                font: header.phone ? Theme.font("pageTitle", 24) : Theme.pageTitle
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Loader { active: header.subtitleItem !== null; sourceComponent: header.subtitleItem; visible: active }
            Text {
                visible: header.subtitleItem === null && header.subtitle.length > 0
                width: parent.width
                text: header.subtitle
                font: Theme.body
                color: Theme.textSecondary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            spacing: 8
            DashIconButton {
                objectName: "pageRefresh"
                visible: header.showRefresh
                icon.name: "refresh-cw"
                label: Kit.lang.text("common.refresh")
                variant: Kit.Outline
                loading: header.refreshing
                onActivated: header.refresh()
            }
            Loader { active: header.actions !== null; sourceComponent: header.actions; visible: active }
        }
    }
    Loader { active: header.tabs !== null; sourceComponent: header.tabs; visible: active; width: parent.width }
    Loader { active: header.toolbar !== null; sourceComponent: header.toolbar; visible: active; width: parent.width }
}
