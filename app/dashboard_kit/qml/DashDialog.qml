import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// A centred modal surface over the scrim in the window's overlay layer, at
// most `maxWidth` wide, 16 px from the window's edges; a press on the scrim
// closes it when `barrierDismissible`. `closedWith(outcome)` reports what the
// content passed to `finish(outcome)`, or undefined when dismissed. Once
// closed, the forms it holds discard what was entered: every opening starts
// from its record or its defaults.
// Every dialog and side panel carries its close mark at the end of its header
// line (20 px from the top, 16 in a panel, 8 from the end edge): a content that
// draws its own header leaves that corner free. A DashSurface inside keeps the
// room for it and lets it run the surface's own close.
T.Dialog {
    id: dialog
    property real maxWidth: 512
    property bool barrierDismissible: true
    property var outcome
    property bool reported: false
    // Read by a DashSurface inside to lay itself out for this opener.
    property string surfaceScopeMode: "dialog"
    signal closedWith(var outcome)
    // Off only for a surface whose own answer closes it (the yes/no question).
    property bool showClose: true
    // What the close mark does; by default the dialog closes, after the close
    // action of a DashSurface inside when it has one (a leave guard).
    property var closeAction: null
    // Off while the content may not be left (an export being written), with
    // the words that say why on the close mark (its hint and its description).
    property bool closeEnabled: true
    property string closeHeldReason: ""
    property Item closingSurface: null
    readonly property real closeMarkTop: surfaceScopeMode === "panel" ? 16 : 20

    function finish(value) { outcome = value; close() }
    function requestClose() {
        if (closeAction) closeAction()
        else if (closingSurface) closingSurface.close()
        else close()
    }

    // The room the content has: the window's height less the 16 px kept on
    // each side. A DashSurface inside is never taller (its body scrolls under
    // its header and over its footer).
    readonly property real contentRoom: (parent ? parent.height : Infinity) - 32 - topPadding - bottomPadding - noteHeight
    // What scrolls the content when it is taller than its room: the kit's own
    // view round a content that does not scroll itself (made as the dialog
    // first opens), else the content's own scroll view, if any.
    property Flickable bodyScroll: null
    property Item ownScroller: null
    readonly property Item scroller: closingSurface ? null : bodyScroll && bodyScroll.interactive ? bodyScroll : ownScroller
    // How far the content is scrolled: the close mark goes with the header line it ends.
    readonly property real scrolledBy: scroller ? scroller.contentY - scroller.originY : 0

    // Held in a property: an object declared in a dialog goes into its
    // content, ahead of the content an opener gives it.
    readonly property Component bodyScrollMaker: Component {
        Flickable {
            objectName: "dialogBody"
            x: dialog.leftPadding
            y: dialog.topPadding
            width: dialog.availableWidth
            height: dialog.availableHeight
            contentWidth: width
            contentHeight: dialog.contentItem ? dialog.contentItem.implicitHeight : 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // A content that scrolls itself (made as it opened) is not scrolled twice.
            interactive: contentHeight > height + 0.5 && dialog.ownScroller === null
        }
    }
    // A content that does not scroll itself goes into the kit's view, once,
    // before it is first shown; a DashSurface lays itself out in the room.
    function wrapContent() {
        if (bodyScroll || !contentItem || !contentItem.parent || KitLogic.isScrollView(contentItem)
            || typeof contentItem.claimOpenerMark === "function") return
        const view = bodyScrollMaker.createObject(contentItem.parent)
        KitLogic.moveKeepingFocus(contentItem, view.contentItem)
        bodyScroll = view
        markFirst()
    }

    // Stands over the content, first in the Tab order (before the content, as
    // it would in a header line), and takes no height of its own.
    header: Item {
        id: markLine
        objectName: "dialogMarkLine"
        z: 100
        implicitHeight: 0
        height: 0
        visible: dialog.showClose
        // Made as the dialog first opens: a page holds its dialogs closed,
        // most of them never opened.
        Loader {
            id: markLoader
            active: dialog.everOpened
            sourceComponent: DashIconButton {
                objectName: "dialogClose"
                icon.name: "x"
                label: Kit.lang.text("common.close")
                iconSize: 16
                color: Theme.textSecondary
                x: Kit.rightToLeft ? 8 : markLine.width - 8 - width
                y: dialog.closeMarkTop - dialog.scrolledBy
                enabled: dialog.closeEnabled
                tooltip: !enabled && dialog.closeHeldReason.length > 0 ? dialog.closeHeldReason : label
                Accessible.description: enabled ? "" : dialog.closeHeldReason
                onActivated: dialog.requestClose()
                // Reached with the header scrolled away: the header comes back.
                onActiveFocusChanged: if (activeFocus && dialog.scroller) dialog.scroller.contentY = dialog.scroller.originY
            }
        }
    }
    property bool everOpened: false
    // Where the line its close mark stands in ends in the window while it
    // shows (a side panel aside, which the toasts stand beside): the toasts
    // start under it, so that none stands over the mark and takes the press
    // meant for it.
    readonly property real headerLineBottom: visible && showClose && surfaceScopeMode === "dialog" && markLoader.item
                                             ? y + closeMarkTop + markLoader.item.height : 0
    onHeaderLineBottomChanged: DashOverlays.dialogShown(dialog, headerLineBottom)
    // Its box in the window while it shows: the toasts stand clear of it.
    readonly property rect shownBox: visible && surfaceScopeMode === "dialog" ? Qt.rect(x, y, width, height) : Qt.rect(0, 0, 0, 0)
    onShownBoxChanged: DashOverlays.dialogBoxShown(dialog, shownBox)

    // A save of the dialog's forms whose answer never came, said here under
    // what it holds until they save again or the dialog closes (written by
    // the kit, dialog_work.h), and read out as it shows.
    property string unconfirmedNote: ""
    readonly property real noteHeight: footer && footer.visible ? footer.height : 0
    footer: Rectangle {
        objectName: "dialogUnconfirmedNote"
        visible: dialog.unconfirmedNote.length > 0
        height: visible ? noteText.implicitHeight + 24 : 0
        color: Theme.warningSoft
        Accessible.role: Accessible.AlertMessage
        Accessible.name: dialog.unconfirmedNote
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        DashIcon {
            id: noteIcon
            name: "triangle-alert"
            size: 16
            color: Theme.colors.toneForeground(Theme.Warning)
            x: Kit.rightToLeft ? parent.width - 24 - width : 24
            y: 14
        }
        Text {
            id: noteText
            Accessible.ignored: true
            x: Kit.rightToLeft ? 24 : noteIcon.x + noteIcon.width + 8
            y: 12
            width: parent.width - 24 - 8 - noteIcon.width - 24
            text: dialog.unconfirmedNote
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            horizontalAlignment: Kit.rightToLeft ? Text.AlignRight : Text.AlignLeft
            font: Theme.smallMedium
            color: Theme.textPrimary
        }
    }
    function markFirst() {
        const holder = bodyScroll ? bodyScroll : contentItem
        if (holder && markLine.parent === holder.parent) Kit.stackAfter(holder, markLine)
    }
    onContentItemChanged: markFirst()

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    // A press beside a dialog that holds what was typed or changed in it
    // leaves it open (the window sets `pressBesideCloses` just before each
    // press, and marks `typed`); Escape, Cancel and the close mark still close it.
    property bool typed: false
    property bool pressBesideCloses: true
    closePolicy: barrierDismissible && pressBesideCloses ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding + noteHeight : 0
    padding: 0
    clip: true
    // The veil over the page, with the dialog's shadows cast under its box
    // from here (the box clips what it holds). Kept from a screen reader: the
    // close mark (a question's Cancel) and Escape are the way out it reads,
    // and the veil beside them would say the same name twice.
    T.Overlay.modal: Rectangle {
        objectName: "dialogScrim"
        color: Theme.scrim
        DashShadow {
            readonly property Item box: dialog.background ? dialog.background.parent : null
            kind: DashShadow.Modal
            radius: dialog.boxRadius
            x: box ? box.x : 0
            y: box ? box.y : 0
            width: box ? box.width : 0
            height: box ? box.height : 0
            scale: box ? box.scale : 1
            opacity: box ? box.opacity : 0
        }
    }
    // The corners of its box, which its shadows follow.
    property real boxRadius: 12
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] }
    }
    // No exit transition: a close is over as it is asked, however it is asked,
    // so its outcome is reported and its forms discarded before anything else
    // can happen. A dialog opened again while a fade-out ran would never get
    // its close: it kept the last opening's entries and lost its outcome.
    background: Rectangle { radius: dialog.boxRadius; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onClosed: {
        if (!reported) { reported = true; closedWith(outcome) }
        Kit.discardForms(dialog)
        DashOverlays.modalChanged(parent)
    }
    // The window gives the focus back to what opened the dialog once it
    // closes. Every opening starts at the top of what it holds.
    onAboutToShow: {
        everOpened = true
        reported = false
        outcome = undefined
        typed = false
        pressBesideCloses = true
        settleTries = 0
        waitingForContent = false
        wrapContent()
        KitLogic.scrollToTop(bodyScroll ? bodyScroll : contentItem)
        DashOverlays.keepFocus(parent)
        // A content made as it opens (a Loader activated now) is there once
        // this turn is over.
        settleSoon.restart()
    }
    function findScroller() { if (visible) ownScroller = KitLogic.mainScroller(contentItem) }
    // The keyboard starts on the first field (else the first control that
    // removes or undoes nothing, else the close mark) of what the dialog
    // holds, unless the content took the focus itself. A content still
    // reading what it shows (a sheet reading its record) may offer only the
    // close mark at first: the keyboard moves on to its first control as
    // that comes, unless the person moved it meanwhile.
    function settle() {
        if (!visible) return
        Kit.followWork(dialog)
        findScroller()
        nameByHeading()
        const frame = background ? background.parent : null
        const now = frame ? frame.Window.activeFocusItem : null
        const mark = markLoader.item && markLine.visible && markLoader.item.enabled ? markLoader.item : null
        // A control it holds has the keyboard (not a bare holder of its
        // content, a Loader taking the focus for what it makes).
        const onControl = now && (now.activeFocusOnTab || now instanceof TextInput || now instanceof TextEdit)
        for (let i = now; i && i !== frame; i = i.parent)
            if (i.parent === frame && onControl && (now !== mark || !waitingForContent)) return
        const first = KitLogic.firstStop(contentItem)
        const target = first || mark
        waitingForContent = !first && settleTries < 30
        if (waitingForContent) { ++settleTries; settleTimer.restart() }
        if (!target || target === now) return
        placingFocus = true
        // Its ring shows to a keyboard user: the window's watch of what was
        // used last starts with the first dialog to open, so the keyboard
        // that opened that one is told by the application's highlight.
        const byKeyboard = DashOverlays.keyboardLast(dialog.parent) || Kit.keyboardHighlight
        target.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason)
        placingFocus = false
    }
    property bool waitingForContent: false
    property int settleTries: 0
    // Held in a property: an object declared in a dialog goes into its content.
    readonly property Timer settleTimer: Timer { interval: 100; onTriggered: dialog.settle() }
    // Put off to the end of the turn through a timer of the dialog's own,
    // which goes with it: a dialog made by a Loader may be taken down in the
    // turn it opened in, and a call put off on it would run on what is gone.
    readonly property Timer settleSoon: Timer { interval: 0; onTriggered: dialog.settle() }
    // True while the dialog itself puts the keyboard on its first field as it
    // opens: a content that takes a field's focus for the user's touch (and
    // stops following fresh data then) leaves this one out.
    property bool placingFocus: false
    onOpened: { findScroller(); DashOverlays.modalChanged(parent) }
    // A screen reader reads the dialog by its title: the one its opener gave,
    // else its surface's, else the first heading it shows (taken anew at
    // each opening, as the heading may say what it was opened for).
    property string headingName
    Component.onCompleted: markFirst()
    function nameByHeading() {
        if (title.length === 0 || title === headingName) {
            headingName = closingSurface ? closingSurface.title : KitLogic.headingText(contentItem)
            title = headingName
        }
        nameFrame()
    }
    // What a reader is told of the dialog beside its name (a confirmation's
    // question under its title).
    property string readerDescription
    // The box is what a reader meets as the dialog.
    function nameFrame() {
        if (!background || !background.parent) return
        background.parent.Accessible.name = title
        background.parent.Accessible.description = readerDescription
    }
    onTitleChanged: nameFrame()
    onReaderDescriptionChanged: nameFrame()
    // What had the focus is forgotten as the dialog closes: the next opening
    // starts on its first field, not where this one ended.
    onAboutToHide: KitLogic.forgetFocus(background ? background.parent : null)
}
