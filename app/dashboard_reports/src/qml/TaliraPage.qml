import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The analytics chat: the stored conversations (docked at 1280 and wider,
// else a sheet from the header), the open conversation's transcript and the
// composer. Answers and questions are shown as plain text.
DashPageScaffold {
    id: page
    objectName: "taliraPage"
    property var shell: null
    readonly property var model: chat
    readonly property bool docked: windowWidth >= 1280
    // The room between the docked rail and the transcript (the page's own
    // insets hold the header, transcript and composer off the window's edges).
    readonly property real lead: docked ? inset : 0
    property string composerText: ""
    // Header, transcript and composer in the window's height; the header's
    // refresh is the frame's, which runs the chat's page refresh hook (the
    // conversations and the open one read again).
    fill: true
    // The isolated title led by the interface's direction mark: the text
    // engine reads a wholly isolated line as left to right, which put an
    // Arabic interface's title at the left.
    title: chat.activeTitle.length > 0 ? (Tr.lang.rightToLeft ? "\u200F" : "\u200E") + chat.activeTitle : Tr.lang.t("talira.title")
    subtitle: Tr.lang.t("talira.subtitle")
    // On narrower windows the conversations and new-chat buttons.
    actions: page.docked ? null : headerActions

    TaliraModel {
        id: chat
        objectName: "taliraModel"
        onExchangesChanged: page.followEnd()
    }

    function send(text) {
        if (text.trim().length === 0 || chat.chatBusy)
            return
        composerText = ""
        chat.ask(text)
    }
    // After the next frame, the transcript moves to its end: at once under
    // reduced motion, else over 320 ms. It always follows, wherever the
    // reader had scrolled, and keeps following while the answer's blocks lay
    // themselves out (they grow after the frame that brought them), until the
    // reader scrolls.
    property bool followingEnd: false
    function followEnd() {
        followingEnd = true
        Qt.callLater(() => {
            const end = Math.max(0, transcript.contentHeight - transcript.height)
            follow.stop()
            if (Theme.reducedMotion) {
                transcript.contentY = end
            } else {
                follow.to = end
                follow.start()
            }
        })
    }
    NumberAnimation {
        id: follow
        target: transcript; property: "contentY"; duration: 320
        easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
    }
    function openConversation(id) { railSheet.close(); chat.open(id) }
    function startNew() { railSheet.close(); chat.startNew() }

    Component {
        id: headerActions
        Row {
            spacing: 8
            DashButton {
                objectName: "taliraShowConversations"
                variant: Kit.Outline; size: Kit.Compact
                icon.name: "message-square"
                text: Tr.lang.t("talira.showConversations")
                onActivated: railSheet.open()
            }
            DashIconButton {
                objectName: "taliraNewChatHeader"
                variant: Kit.Outline
                icon.name: "message-square-plus"
                label: Tr.lang.t("talira.newChat")
                onActivated: page.startNew()
            }
        }
    }

    Row {
        id: body
        width: parent.width
        height: parent.height

        Rectangle {
            visible: page.docked
            width: page.docked ? 276 : 0
            height: body.height
            color: Theme.background
            TaliraRail {
                anchors.fill: parent
                anchors.margins: 12
                model: chat
                onOpenRequested: (id) => page.openConversation(id)
                onNewRequested: page.startNew()
                onRenameRequested: (id, title) => renameDialog.ask(id, title)
                onDeleteRequested: (id) => deleteConfirm.ask(id)
            }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.divider }
        }

        Column {
            width: body.width - (page.docked ? 276 : 0)
            height: body.height

            Flickable {
                id: transcript
                objectName: "talira-transcript"
                width: parent.width
                height: parent.height - composer.height
                contentHeight: content.implicitHeight + 32
                clip: true
                onContentHeightChanged: if (page.followingEnd) page.followEnd()
                onMovementStarted: page.followingEnd = false
                Column {
                    id: content
                    x: Tr.lang.rightToLeft ? transcript.width - width - page.lead : page.lead
                    y: 16
                    width: Math.min(768, transcript.width - page.lead)
                    spacing: 24

                    // Loading a stored conversation.
                    Column {
                        visible: chat.loadingThread
                        width: content.width
                        spacing: 12
                        DashSkeleton { width: content.width * 0.4; height: 24; radius: 6 }
                        DashSkeleton { width: content.width; height: 80; radius: 8 }
                        DashSkeleton { width: content.width; height: 192; radius: 8 }
                    }

                    // Welcome and starter questions.
                    Column {
                        objectName: "taliraWelcome"
                        visible: !chat.loadingThread && chat.exchanges.length === 0
                        width: content.width
                        spacing: 12
                        Text {
                            width: parent.width
                            text: Tr.lang.t("talira.welcomeTitle")
                            font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            // At the start side in both languages.
                            anchors.left: parent.left
                            width: Math.min(parent.width, 640)
                            text: Tr.lang.t("talira.welcomeBody")
                            font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                        Grid {
                            id: starters
                            columns: page.windowWidth >= 640 ? 2 : 1
                            spacing: 12
                            // The text height of the taller card in the row of card `i`.
                            property var textHeights: [0, 0, 0, 0]
                            function rowText(i) {
                                const first = i - i % 2
                                return Math.max(textHeights[first] || 0, textHeights[first + 1] || 0)
                            }
                            Repeater {
                                model: ["topProducts", "branchCompare", "peakHours", "waste"]
                                delegate: DashPressable {
                                    id: starter
                                    required property string modelData
                                    required property int index
                                    objectName: "starter-" + modelData
                                    width: page.windowWidth >= 640 ? (content.width - 12) / 2 : content.width
                                    // The two cards of a row share the taller one's height.
                                    implicitHeight: Math.max(44, (page.windowWidth >= 640 ? starters.rowText(index) : starterText.implicitHeight) + 24)
                                    Accessible.name: starterText.text
                                    onClicked: page.send(starterText.text)
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 12
                                        color: starter.hovered || starter.pressed || starter.activeFocus ? Theme.surfaceSunken : Theme.surface
                                        border.color: Theme.border
                                    }
                                    Text {
                                        id: starterText
                                        x: 16; width: parent.width - 32
                                        onImplicitHeightChanged: {
                                            const h = starters.textHeights.slice()
                                            h[starter.index] = implicitHeight
                                            starters.textHeights = h
                                        }
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Tr.lang.t("talira.starters." + starter.modelData)
                                        font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: chat.loadingThread ? [] : chat.exchanges
                        delegate: Column {
                            id: exchange
                            required property var modelData
                            objectName: "exchange-" + modelData.id
                            width: content.width
                            spacing: 12
                            // Fades in over 180 ms while rising 6 into place, once.
                            property real shown: Theme.reducedMotion ? 1 : 0
                            opacity: shown
                            transform: Translate { y: (1 - exchange.shown) * 6 }
                            NumberAnimation on shown {
                                running: !Theme.reducedMotion
                                from: 0; to: 1; duration: 180
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: exchange.modelData.question
                                font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Row {
                                objectName: "taliraWorking"
                                x: Tr.lang.rightToLeft ? parent.width - width : 0
                                visible: exchange.modelData.pending && exchange.modelData.answer.length === 0
                                spacing: 8
                                PalvoSpinner { width: 14; height: 14; anchors.verticalCenter: parent.verticalCenter }
                                // A live region: each step of the work is said as it comes.
                                Text {
                                    objectName: "taliraWorkingText"
                                    text: exchange.modelData.working
                                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    DashLiveRegion { text: parent.text }
                                }
                            }
                            Text {
                                objectName: "taliraAnswer"
                                visible: exchange.modelData.answer.length > 0
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: exchange.modelData.answer
                                font: Theme.body
                                color: exchange.modelData.kind === "clarify" ? Theme.textSecondary : Theme.textPrimary
                                wrapMode: Text.Wrap; textFormat: Text.PlainText
                                // Read where it stands, and said as it comes.
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                DashLiveRegion { text: parent.text }
                            }
                            Row {
                                visible: (exchange.modelData.asAt || "").length > 0
                                x: Tr.lang.rightToLeft ? parent.width - width : 0
                                spacing: 6
                                DashIcon { name: "clock-3"; size: 12; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: exchange.modelData.asAt || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                            Repeater {
                                model: exchange.modelData.blocks
                                delegate: TaliraBlockCard {
                                    required property var modelData
                                    required property int index
                                    objectName: "block-" + exchange.modelData.id + ":" + index
                                    width: content.width
                                    block: modelData
                                }
                            }
                            Rectangle {
                                objectName: "taliraFailure"
                                visible: exchange.modelData.error.length > 0
                                width: parent.width
                                implicitHeight: failureRow.implicitHeight + 24
                                radius: 12
                                color: Theme.alpha(Theme.danger, 0.05)
                                border.color: Theme.alpha(Theme.danger, 0.3)
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: exchange.modelData.error
                                // A live region: said as it appears.
                                DashLiveRegion { text: exchange.modelData.error }
                                Flow {
                                    id: failureRow
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    spacing: 12
                                    // One row from a window 640 wide, the text taking the free width; stacked below.
                                    readonly property bool wide: page.windowWidth >= 640
                                    DashIcon { name: "alert-circle"; size: 16; color: Theme.danger }
                                    Text {
                                        width: failureRow.wide ? failureRow.width - 16 - retry.width - 24 : failureRow.width
                                        horizontalAlignment: Text.AlignLeft
                                        text: "\u2068" + exchange.modelData.error + "\u2069"
                                        font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                    }
                                    DashButton {
                                        id: retry
                                        objectName: "taliraRetry"
                                        variant: Kit.Outline; size: Kit.Compact
                                        icon.name: "refresh-cw"
                                        text: Tr.lang.t("common.retry")
                                        enabled: !chat.chatBusy
                                        onActivated: chat.ask(exchange.modelData.plainQuestion)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Composer.
            Rectangle {
                id: composer
                width: parent.width
                height: composerColumn.implicitHeight + 24
                color: Theme.background
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Column {
                    id: composerColumn
                    x: Tr.lang.rightToLeft ? composer.width - width - page.lead : page.lead
                    y: 12
                    width: Math.min(768, composer.width - page.lead)
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 8
                        DashTextInput {
                            id: input
                            objectName: "taliraInput"
                            width: parent.width - 52
                            value: page.composerText
                            placeholder: Tr.lang.t("talira.placeholder")
                            semanticLabel: Tr.lang.t("talira.question")
                            minLines: 1
                            maxLines: 6
                            // Open while an answer comes, so the keyboard stays where the
                            // question was asked (the next one may be typed; Send waits):
                            // shut, it lost the keyboard to a conversation of the list,
                            // which Enter then opened.
                            onEdited: (text) => page.composerText = text
                            // Enter sends; Shift+Enter adds a line.
                            enterSubmits: true
                            onSubmitted: (text) => page.send(text)
                        }
                        DashPressable {
                            id: sendButton
                            // Its face draws its own focus look.
                            focusRing: false
                            objectName: "taliraSend"
                            width: 44; height: 44
                            anchors.bottom: parent.bottom
                            enabled: !chat.chatBusy && page.composerText.trim().length > 0
                            // The primary button's colours for its state, the kit's focus ring.
                            readonly property var colors: Kit.buttonColors(Theme.colors, Kit.Primary, hovered, pressed,
                                                                           enabled || chat.chatBusy)
                            semanticLabel: Tr.lang.t("talira.send")
                            holdHint: semanticLabel
                            onActivated: page.send(page.composerText)
                            Rectangle {
                                anchors.fill: parent
                                radius: 22
                                color: sendButton.colors.fill
                                DashFocusRing { shown: sendButton.focusShown; cornerRadius: 22 }
                            }
                            PalvoSpinner { anchors.centerIn: parent; width: 16; height: 16; visible: chat.chatBusy }
                            DashIcon { anchors.centerIn: parent; name: "arrow-up"; size: 18; color: sendButton.colors.foreground; visible: !chat.chatBusy }
                        }
                    }
                    Text {
                        width: parent.width
                        objectName: "taliraDisclaimer"
                        text: Tr.lang.t("talira.disclaimer")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    // The conversations as a sheet from the start edge on narrower windows:
    // 86 % of the window but at most 340 wide, sliding in over 320 ms (at
    // once under reduced motion), a divider and the modal shadow on its end
    // side; a press on the scrim closes it.
    T.Popup {
        id: railSheet
        objectName: "taliraRailSheet"
        readonly property bool fromRight: Tr.lang.rightToLeft
        parent: T.Overlay.overlay
        modal: true
        dim: true
        x: fromRight ? (parent ? parent.width - width : 0) : 0
        y: 0
        width: Math.min((parent ? parent.width : 340) * 0.86, 340)
        height: parent ? parent.height : 600
        T.Overlay.modal: Rectangle { color: Theme.scrim; Accessible.name: Tr.lang.t("common.close") }
        // Panel and content slide together from one panel width beyond the
        // start edge; the popup itself stays where it rests.
        property real slide: 0
        onAboutToShow: {
            slideIn.stop()
            slide = fromRight ? width : -width
            slideIn.start()
        }
        background: Rectangle {
            color: Theme.background
            transform: Translate { x: railSheet.slide }
            // The modal shadow beyond the end edge, as soft layers fading outwards.
            Repeater {
                model: Theme.modalShadows()
                Rectangle {
                    required property var modelData
                    readonly property real reach: modelData.blur + modelData.spread
                    x: railSheet.fromRight ? -reach : parent.width
                    width: Math.max(0, reach); height: parent.height
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: railSheet.fromRight ? Theme.transparent : modelData.color }
                        GradientStop { position: 1; color: railSheet.fromRight ? modelData.color : Theme.transparent }
                    }
                }
            }
            Rectangle { x: railSheet.fromRight ? 0 : parent.width - 1; width: 1; height: parent.height; color: Theme.divider }
        }
        contentItem: Column {
            spacing: 8
            transform: Translate { x: railSheet.slide }
            Item {
                width: parent.width
                height: 44
                Text {
                    anchors.left: parent.left; anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("talira.conversations")
                    font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                DashIconButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon.name: "x"
                    label: Tr.lang.t("common.close")
                    onClicked: railSheet.close()
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            TaliraRail {
                x: 12
                width: parent.width - 24
                height: railSheet.height - 80
                model: chat
                onOpenRequested: (id) => page.openConversation(id)
                onNewRequested: page.startNew()
                onRenameRequested: (id, title) => renameDialog.ask(id, title)
                onDeleteRequested: (id) => deleteConfirm.ask(id)
            }
        }
    }

    NumberAnimation {
        id: slideIn
        target: railSheet; property: "slide"; to: 0
        duration: Theme.reducedMotion ? 0 : 320
        easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
    }

    DashDialog {
        id: renameDialog
        objectName: "taliraRenameDialog"
        property string conversationId
        property string edited
        maxWidth: 384
        function ask(id, title) { conversationId = id; edited = title; open() }
        function save() {
            if (edited.trim().length === 0)
                return
            chat.rename(conversationId, edited)
            close()
        }
        // The kit's panel titled with the prompt: the title field, Cancel and
        // Save (only for a title that is not blank once trimmed).
        contentItem: DashSurface {
            title: Tr.lang.t("talira.renamePrompt")
            actions: [
                DashButton { objectName: "taliraRenameCancel"; variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: renameDialog.close() },
                DashButton {
                    objectName: "taliraRenameSave"
                    text: Tr.lang.t("common.save")
                    enabled: renameDialog.edited.trim().length > 0
                    onClicked: renameDialog.save()
                }
            ]
            DashTextInput {
                objectName: "taliraRenameInput"
                width: parent.width
                value: renameDialog.edited
                semanticLabel: Tr.lang.t("talira.renamePrompt")
                autofocus: true
                onEdited: (text) => renameDialog.edited = text
                onSubmitted: renameDialog.save()
            }
        }
    }

    DashConfirmDialog {
        id: deleteConfirm
        objectName: "taliraDeleteConfirm"
        property string conversationId
        property bool wasActive: false
        function ask(id) { conversationId = id; open() }
        title: Tr.lang.t("talira.deleteTitle")
        message: Tr.lang.t("talira.deleteBody")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => {
            if (!yes)
                return
            deleteConfirm.wasActive = deleteConfirm.conversationId === chat.activeId
            chat.remove(deleteConfirm.conversationId)
        }
    }
    // The sheet closes once the open conversation is really gone: a refused
    // delete leaves it open on the conversation that is still there.
    Connections {
        target: chat
        function onConversationDeleted(id) {
            if (id === deleteConfirm.conversationId && deleteConfirm.wasActive && chat.activeId.length === 0)
                railSheet.close()
        }
    }
}
