import QtQuick
import Palvo.Design
import Palvo.Kit

// The inner layout of a dialog, side panel or full-screen sheet: a header
// (title, subtitle, `headerTrailing`, close button), a scrolling body (the
// surface's children) and a footer of `actions`. It reads how it is shown from
// the nearest surface scope (the kit's dialog and side panel, or a
// DashSurfaceScope); with none it lays out as a dialog.
Item {
    id: surface
    property string title
    property string subtitle
    property Component headerTrailing: null
    property list<Item> actions
    property bool showClose: true
    property var closeAction: null        // function(); by default the opener is closed
    property var bodyInsets: null         // {start, top, end, bottom}
    default property alias body: content.data

    readonly property QtObject scope: KitLogic.surfaceScopeOf(surface)
    readonly property string mode: scope && scope.surfaceScopeMode ? scope.surfaceScopeMode : "dialog"
    readonly property bool fullScreen: mode === "fullScreen"
    readonly property bool panel: mode === "panel"
    readonly property bool phoneDialog: mode === "dialog" && Theme.isPhone(Window.width)
    readonly property real side: fullScreen ? 16 : (panel ? 20 : 24)
    readonly property bool stacked: fullScreen || phoneDialog
    readonly property real insetStart: bodyInsets ? bodyInsets.start : side
    readonly property real insetEnd: bodyInsets ? bodyInsets.end : side
    readonly property real insetTop: bodyInsets ? bodyInsets.top : 8
    readonly property real insetBottom: bodyInsets ? bodyInsets.bottom : side
    readonly property real contentNeed: content.childrenRect.height + insetTop + insetBottom
    readonly property real footerHeight: footer.visible ? footer.height : 0
    // In a kit dialog or side panel the opener's close mark serves: the
    // surface keeps its place free and the mark runs this surface's close.
    readonly property bool openerMarks: scope !== null && scope.showClose === true && typeof scope.requestClose === "function"
    function claimOpenerMark() { if (openerMarks) scope.closingSurface = surface }
    Component.onCompleted: claimOpenerMark()
    onOpenerMarksChanged: claimOpenerMark()
    Component.onDestruction: if (scope && scope.closingSurface === surface) scope.closingSurface = null

    function close() {
        if (closeAction) closeAction()
        else if (scope && typeof scope.close === "function") scope.close()
    }

    // In a kit dialog the surface is never taller than the dialog's room:
    // its body scrolls between a header and a footer that stay in sight.
    readonly property real room: scope && scope.contentRoom !== undefined ? scope.contentRoom : Infinity
    implicitWidth: 480
    implicitHeight: mode === "dialog" ? Math.min(header.height + contentNeed + footerHeight, room)
                                      : header.height + contentNeed + footerHeight
    height: mode === "dialog" ? implicitHeight : (parent ? parent.height : implicitHeight)
    width: parent ? parent.width : implicitWidth

    Item {
        id: header
        width: parent.width
        readonly property real topInset: surface.fullScreen ? 8 : surface.side - 4
        height: topInset + Math.max(titleBlock.height + (surface.fullScreen ? 0 : 4), closeHolder.height, trailingLoader.height) + 8
        // Positions are worked out for left to right and mirrored here.
        function mx(x, w) { return Kit.rightToLeft ? width - x - w : x }

        Item {
            id: closeHolder
            objectName: "surfaceCloseHolder"
            visible: surface.showClose || surface.openerMarks
            width: visible ? closeButton.width : 0
            height: visible ? closeButton.height : 0
            y: surface.fullScreen ? header.topInset + (header.height - header.topInset - 8 - height) / 2 : header.topInset
            readonly property real ltrX: surface.fullScreen ? surface.side : header.width - 8 - width
            x: header.mx(ltrX, width)
            DashIconButton {
                id: closeButton
                objectName: "surfaceClose"
                visible: !surface.openerMarks
                icon.name: "x"
                label: Kit.lang.text("common.close")
                iconSize: surface.fullScreen ? 18 : 16
                color: surface.fullScreen ? Theme.transparent : Theme.textSecondary
                onActivated: surface.close()
            }
        }
        Loader {
            id: trailingLoader
            active: surface.headerTrailing !== null
            sourceComponent: surface.headerTrailing
            readonly property real ltrX: (surface.fullScreen || !surface.showClose ? header.width - 8 : closeHolder.ltrX - 8) - width
            x: header.mx(ltrX, width)
            y: surface.fullScreen ? header.topInset + (header.height - header.topInset - 8 - height) / 2 : header.topInset
        }
        Column {
            id: titleBlock
            readonly property real startX: surface.fullScreen && surface.showClose ? closeHolder.ltrX + closeHolder.width + 4 : surface.side
            readonly property real endX: trailingLoader.active ? trailingLoader.ltrX - 8 : (surface.showClose && !surface.fullScreen ? closeHolder.ltrX - 8 : header.width - 8)
            x: header.mx(startX, width)
            width: Math.max(0, endX - startX)
            y: surface.fullScreen ? header.topInset + (header.height - header.topInset - 8 - height) / 2 : header.topInset + 4
            spacing: 4
            Text {
                objectName: "surfaceTitle"
                width: parent.width
                text: surface.title
                font: surface.panel ? Theme.sectionTitle : Theme.paneTitle
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                horizontalAlignment: surface.phoneDialog ? Text.AlignHCenter : Text.AlignLeft
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "surfaceSubtitle"
                visible: surface.subtitle.length > 0
                width: parent.width
                text: surface.subtitle
                font: Theme.body
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: surface.phoneDialog ? Text.AlignHCenter : Text.AlignLeft
                textFormat: Text.PlainText
            }
        }
    }

    Flickable {
        id: bodyView
        objectName: "surfaceBody"
        y: header.height
        width: parent.width
        height: surface.mode === "dialog" ? Math.max(0, Math.min(surface.contentNeed, surface.height - header.height - surface.footerHeight))
                                          : Math.max(0, surface.height - header.height - surface.footerHeight)
        contentWidth: width
        contentHeight: surface.contentNeed
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        Item {
            id: content
            x: Kit.rightToLeft ? surface.insetEnd : surface.insetStart
            y: surface.insetTop
            width: bodyView.width - surface.insetStart - surface.insetEnd
            height: childrenRect.height
        }
    }

    Item {
        id: footer
        objectName: "surfaceFooter"
        visible: surface.actions.length > 0
        y: surface.height - height
        width: parent.width
        readonly property real bottomInset: surface.fullScreen ? 12 : surface.side
        readonly property real innerWidth: width - 2 * surface.side
        height: 12 + actionsBox.height + bottomInset
        Rectangle {
            objectName: "surfaceFooterBorder"
            visible: surface.mode !== "dialog"
            width: parent.width
            height: 1
            color: Theme.divider
        }
        DashActionRow {
            id: actionsBox
            x: surface.side
            y: 12
            width: footer.innerWidth
            height: implicitHeight
            stacked: surface.stacked
            actions: surface.actions
        }
    }
}
