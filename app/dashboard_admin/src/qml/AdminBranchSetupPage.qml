import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The branch in scope's layout: a canvas of its devices, printers and kitchen
// sections with their links, the editing toolbar, the inspector of the chosen
// piece, the checks, and the review before a save.
DashPageScaffold {
    id: page
    objectName: "adminBranchSetupPage"
    property var shell: null
    title: Tr.lang.t("builder.title")
    titleName: "bb-title"
    subtitle: builder.hasBranch ? Tr.lang.t("builder.subtitle") : ""
    actions: builder.hasBranch ? actionBar : null
    // The header stays; the builder's card fills what it leaves (or, when the
    // window leaves too little, the body scrolls over it).
    fill: true
    // The action bar, once made: the versions menu opens under it.
    property Item actionRow: null
    // Side by side on a wide window; the canvas over the inspector otherwise.
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1280
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    BranchBuilderModel { id: builder }
    // For what is made later: there, a `builder` property of its own would
    // hide the id.
    readonly property alias builderModel: builder

    // The builder's keys. Undo, redo and the arrows are taken while the lock is
    // on too (they then change nothing); zoom, fit and Escape work either way.
    // The canvas is not mirrored, so an arrow moves a piece its own way in both
    // languages.
    Shortcut { sequence: "Ctrl+E"; autoRepeat: false; enabled: page.keysFree; onActivated: builder.editing = !builder.editing }
    Shortcut { sequences: [StandardKey.Undo]; enabled: page.keysFree && !review.visible; onActivated: if (builder.editing) builder.undo() }
    // Spelled out: the standard redo keys already hold Ctrl+Shift+Z on some
    // systems, and a sequence given twice is ambiguous and never fires.
    Shortcut { sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]; enabled: page.keysFree && !review.visible; onActivated: if (builder.editing) builder.redo() }
    Shortcut { sequences: [StandardKey.Delete, "Backspace"]; enabled: builder.editing && !review.visible && page.keysFree; onActivated: builder.removeSelection() }
    Shortcut { sequences: [StandardKey.Save]; enabled: builder.dirty && builder.blockingCount === 0 && !builder.saving && !review.visible && page.keysFree; onActivated: review.open() }
    Shortcut { sequence: "Left"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(-10, 0) }
    Shortcut { sequence: "Right"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(10, 0) }
    Shortcut { sequence: "Up"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(0, -10) }
    Shortcut { sequence: "Down"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(0, 10) }
    Shortcut { sequence: "Shift+Left"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(-1, 0) }
    Shortcut { sequence: "Shift+Right"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(1, 0) }
    Shortcut { sequence: "Shift+Up"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(0, -1) }
    Shortcut { sequence: "Shift+Down"; enabled: page.keysFree; onActivated: if (builder.editing) builder.nudge(0, 1) }
    Shortcut { sequences: ["+", "=", "Ctrl+=", "Ctrl++"]; enabled: page.card !== null && !builder.empty && page.keysFree; onActivated: page.card.canvas.zoomBy(1.25) }
    Shortcut { sequences: ["-", "_", "Ctrl+-"]; enabled: page.card !== null && !builder.empty && page.keysFree; onActivated: page.card.canvas.zoomBy(0.8) }
    Shortcut { sequence: "0"; enabled: page.card !== null && !builder.empty && page.keysFree; onActivated: page.card.canvas.fit() }
    Shortcut { sequence: "Escape"; enabled: page.keysFree && (builder.selectionCount > 0 || builder.linkSelected); onActivated: builder.clearSelection() }
    // Keys belong to a popover while one is open, and to a field while it is typed in.
    readonly property bool keysFree: !page.typing && !(card && card.addMenu.opened) && !historyMenu.opened
    // The builder's keys stay away from the inspector's controls and from any
    // text being typed.
    readonly property bool typing: (card !== null && page.inside(Window.activeFocusItem, card.inspector))
                                   || (Window.activeFocusItem !== null && Window.activeFocusItem.hasOwnProperty("cursorPosition"))
    function inside(item, ancestor) {
        for (let i = item; i; i = i.parent) {
            if (i === ancestor) return true
        }
        return false
    }

    readonly property real windowHeight: Window.window ? Window.window.height : page.height
    // The builder's card, made while a branch whose plan reads is in scope.
    readonly property Item card: workLoader.item
    // The action bar: the unsaved marker, the zoom, the versions, the lock, and
    // discard and save while there are unsaved edits.
    Component {
        id: actionBar
        DashPageActions {
            id: actions
            Component.onCompleted: page.actionRow = actions
            room: page.bodyWidth
            // Unsaved edits, said in words, before the actions.
            Row {
                id: unsaved
                objectName: "bb-unsaved"
                visible: builder.hasBranch && builder.dirty
                // As tall as the buttons, its words in their middle.
                height: 44
                spacing: 6
                Accessible.role: Accessible.AlertMessage
                Accessible.name: Tr.lang.t("builder.unsaved")
                DashIcon { name: "circle-dot"; color: Theme.warning; anchors.verticalCenter: parent.verticalCenter }
                Text { text: Tr.lang.t("builder.unsaved"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
            }
            // The view's zoom, locked or not.
            // Always there, also before the first plan and after a failed first load:
            // the viewport is the builder's own, whatever the plan holds. A plan
            // that cannot be read makes no canvas, and they wait for one.
            Row {
                DashIconButton { objectName: "bb-zoom-out"; icon.name: "minus"; label: Tr.lang.t("floor.zoomOut"); enabled: page.card !== null; onClicked: page.card.canvas.zoomBy(0.8) }
                DashIconButton { objectName: "bb-fit"; icon.name: "maximize-2"; label: Tr.lang.t("floor.fit"); enabled: page.card !== null; onClicked: page.card.canvas.fit() }
                DashIconButton { objectName: "bb-zoom-in"; icon.name: "plus"; label: Tr.lang.t("floor.zoomIn"); enabled: page.card !== null; onClicked: page.card.canvas.zoomBy(1.25) }
            }
            DashButton {
                id: historyButton
                objectName: "bb-history"
                Component.onCompleted: page.historyButton = historyButton
                variant: Kit.Ghost
                icon.name: "history"
                // The word from 640 wide; an icon with its tooltip below.
                readonly property bool worded: (Window.window ? Window.window.width : page.width) >= 640
                text: worded ? Tr.lang.t("builder.history") : ""
                tooltip: worded ? "" : Tr.lang.t("builder.history")
                enabled: builder.saved
                onClicked: historyMenu.visible ? historyMenu.close() : historyMenu.open()
            }
            DashButton {
                objectName: "bb-lock"
                visible: builder.canEdit
                variant: builder.editing ? Kit.Primary : Kit.Outline
                icon.name: builder.editing ? "lock-open" : "lock"
                text: builder.editing ? Tr.lang.t("floor.editing") : Tr.lang.t("floor.locked")
                // Read as a toggle, on while the lock is open, named for what
                // it edits whatever its face says now.
                semanticLabel: Tr.lang.t("builder.lockToggle")
                announceChecked: true
                checked: builder.editing
                onClicked: builder.editing = !builder.editing
            }
            DashButton {
                objectName: "bb-discard"
                visible: builder.dirty
                variant: Kit.Ghost
                text: Tr.lang.t("builder.discard")
                enabled: !builder.saving
                onClicked: builder.discard()
            }
            // A disabled button takes neither focus nor hover, so the reason
            // it is disabled sits on a wrapper that does: the hint shows on
            // hover and while the wrapper has the keyboard focus.
            Item {
                id: fixFirst
                objectName: "bb-fix-first"
                readonly property bool blocked: builder.blockingCount > 0
                visible: builder.dirty
                implicitWidth: saveButton.implicitWidth
                implicitHeight: saveButton.implicitHeight
                // Focus held here when the problems are fixed passes to the save
                // button (Qt keeps a focused item's Tab stop until it lets go).
                activeFocusOnTab: blocked || activeFocus
                onBlockedChanged: if (!blocked && activeFocus) Qt.callLater(() => saveButton.forceActiveFocus(Qt.TabFocusReason))
                Accessible.role: Accessible.StaticText
                Accessible.name: blocked ? Tr.lang.t("builder.fixFirst") : ""
                Accessible.focusable: blocked
                DashButton {
                    id: saveButton
                    objectName: "bb-save"
                    anchors.fill: parent
                    text: Tr.lang.t("builder.saveEllipsis")
                    enabled: !fixFirst.blocked && !builder.saving
                    onClicked: review.open()
                }
                PalvoHoldHint {
                    objectName: "bb-fix-first-hint"
                    message: fixFirst.blocked ? Tr.lang.t("builder.fixFirst") : ""
                    focusShown: fixFirst.activeFocus
                }
                DashFocusRing { anchors.fill: parent; shown: fixFirst.activeFocus; cornerRadius: 10 }
            }
        }
    }

    // The body scrolls when the builder is taller than the window leaves it;
    // the canvas keeps its own drags and wheel.
    Flickable {
        id: scroller
        objectName: "bb-scroller"
        width: parent.width
        height: parent.height
        contentWidth: width
        contentHeight: content.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: scroller.width
            spacing: 16

            Rectangle {
                objectName: "bb-overtaken"
                visible: builder.overtaken
                width: parent.width
                height: visible ? 48 : 0
                radius: 10
                color: Theme.warningSoft
                Accessible.role: Accessible.AlertMessage
                Accessible.name: Tr.lang.t("builder.overtaken")
                Row {
                    anchors.left: parent.left; anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    DashIcon { name: "triangle-alert"; color: Theme.warning; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("builder.overtaken"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                }
                DashButton {
                    objectName: "bb-load-theirs"
                    anchors.right: parent.right; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    variant: Kit.Outline; size: Kit.Compact
                    text: Tr.lang.t("builder.reloadTheirs")
                    onClicked: builder.discard()
                }
            }


        DashEmptyState {
            objectName: "bb-pick-branch"
            visible: !builder.hasBranch
            width: content.width
            icon: "network"
            title: Tr.lang.t("builder.pickBranch")
        }

        Text {
            visible: builder.planError.length > 0
            width: content.width
            text: builder.planError; font: Theme.body; color: Theme.danger; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }

        // The builder's card: the editing toolbar, then the canvas beside the
        // inspector on wide windows, above it on narrow ones.
        Loader {
            id: workLoader
            active: builder.hasBranch && builder.planError.length === 0
            visible: active
            sourceComponent: Component {
                Rectangle {
                    id: work
                    objectName: "bb-card"
                    // What the page's keys, action bar and menus reach inside the card.
                    readonly property alias canvas: canvas
                    readonly property alias inspector: inspector
                    readonly property alias addMenu: addMenu
                    width: content.width
                    // Wide: the rest of the body, but never under 60% of the window's
                    // height (the body then scrolls). Narrow: the canvas, then the whole
                    // inspector, the body scrolling over both.
                    height: page.wide ? Math.max(scroller.height - workLoader.y, Math.round(page.windowHeight * 0.6))
                                      : 1 + toolStrip.height + canvasFrame.height + 1 + inspector.bodyHeight + 1
                    radius: 12
                    clip: true
                    color: Theme.background
                    border.width: 1; border.color: Theme.divider

                    Item {
                        id: toolStrip
                        x: 1; y: 1
                        width: parent.width - 2
                        height: toolbar.visible ? toolbar.height + 16 : 0
                            Row {
                                id: toolbar
                                x: 12; y: 8
                                objectName: "bb-toolbar"
                                visible: builder.hasBranch && builder.editing && !builder.empty
                                spacing: 6
                                Row {
                                    id: toolButtons
                                    spacing: 6
                                    DashButton { objectName: "bb-add"; variant: Kit.Outline; size: Kit.Compact; icon.name: "plus"; text: Tr.lang.t("builder.add"); onClicked: addMenu.visible ? addMenu.close() : addMenu.open() }
                                    DashIconButton { objectName: "bb-undo"; icon.name: "undo-2"; label: Tr.lang.t("floor.undo"); enabled: builder.canUndo; onClicked: builder.undo() }
                                    DashIconButton { objectName: "bb-redo"; icon.name: "redo-2"; label: Tr.lang.t("floor.redo"); enabled: builder.canRedo; onClicked: builder.redo() }
                                    DashIconButton { objectName: "bb-link"; icon.name: "link"; label: Tr.lang.t("builder.linkMode"); color: canvas.linking ? Theme.infoSoft : Theme.transparent; onClicked: canvas.linking = !canvas.linking }
                                    DashIconButton { objectName: "bb-remove-tool"; icon.name: "trash-2"; label: Tr.lang.t("builder.removePiece"); enabled: builder.selectionCount > 0 || builder.linkSelected; onClicked: builder.removeSelection() }
                                }
                                // What the canvas takes, for a window wide enough to say it.
                                Text {
                                    objectName: "bb-hint"
                                    visible: page.width >= 1024
                                    anchors.verticalCenter: parent.verticalCenter
                                    leftPadding: 8
                                    width: Math.max(0, work.width - 24 - toolButtons.width - toolbar.spacing)
                                    text: Tr.lang.t("builder.hint")
                                    horizontalAlignment: Text.AlignRight
                                    font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                            }
                        Rectangle { visible: toolbar.visible; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }

                    Rectangle {
                        id: canvasFrame
                        anchors.left: parent.left; anchors.leftMargin: 1
                        anchors.right: page.wide ? inspector.left : parent.right; anchors.rightMargin: page.wide ? 0 : 1
                        anchors.top: toolStrip.bottom
                        height: page.wide ? parent.height - toolStrip.height - 2 : Math.round(page.windowHeight * 0.45)
                        clip: true
                        color: Theme.surfaceSunken

                        // Until the plan has come, a placeholder; a failed first read, the error and a retry.
                        DashSkeleton {
                            objectName: "bb-skeleton"
                            visible: !builder.hasPlan && builder.status === ViewModel.Loading
                            anchors.fill: parent; anchors.margins: 12
                        }
                        DashErrorState {
                            objectName: "bb-error"
                            visible: !builder.hasPlan && builder.status === ViewModel.Error
                            anchors.centerIn: parent
                            width: parent.width - 48
                            message: builder.errorText
                            canRetry: true
                            onRetry: builder.retryPlan()
                        }

                        BuilderCanvas {
                            id: canvas
                            objectName: "bb-canvas"
                            visible: builder.hasPlan && !builder.empty
                            anchors.fill: parent; anchors.margins: 1
                            LayoutMirroring.enabled: false
                            model: builder
                            pinching: pinch.active
                            backgroundColor: Theme.surfaceSunken
                            surfaceColor: Theme.surface
                            borderColor: Theme.divider
                            textColor: Theme.textPrimary
                            mutedColor: Theme.textMuted
                            secondaryColor: Theme.textSecondary
                            primaryColor: Theme.primary
                            dangerColor: Theme.danger
                            warningColor: Theme.warning
                            successColor: Theme.success
                            darkTheme: Theme.dark
                        }

                        // A focusable, announced stand-in over each painted card: Tab moves
                        // through the pieces and focusing one chooses it.
                        Item {
                            x: canvas.x; y: canvas.y
                            width: canvas.width; height: canvas.height
                            visible: canvas.visible
                            clip: true
                            Accessible.role: Accessible.Pane
                            Accessible.name: Tr.lang.t("builder.canvasAria")
                            // Two fingers on a touch screen pan and zoom about their midpoint
                            // (one finger works as the mouse does).
                            PinchHandler {
                                id: pinch
                                objectName: "bb-pinch"
                                target: null
                                acceptedDevices: PointerDevice.TouchScreen
                                // Two fingers down is a pinch from their first movement: with the
                                // usual threshold the first finger went on panning until both had
                                // travelled a few pixels.
                                dragThreshold: 0
                                property real lastScale: 1
                                property point lastCentre
                                onActiveChanged: { lastScale = 1; lastCentre = centroid.position }
                                onActiveScaleChanged: {
                                    if (!active) return
                                    canvas.pinchStep(activeScale / lastScale, lastCentre, centroid.position)
                                    lastScale = activeScale
                                    lastCentre = centroid.position
                                }
                                onCentroidChanged: {
                                    if (!active) return
                                    canvas.pinchStep(1, lastCentre, centroid.position)
                                    lastCentre = centroid.position
                                }
                            }
                            Repeater {
                                model: canvas.cards.length
                                delegate: Item {
                                    required property int index
                                    readonly property var card: canvas.cards[index] || ({})
                                    objectName: "bb-card-" + (card.key || "")
                                    x: card.x || 0; y: card.y || 0
                                    width: card.width || 0; height: card.height || 0
                                    activeFocusOnTab: true
                                    Accessible.role: Accessible.Button
                                    Accessible.name: card.label || ""
                                    Accessible.selected: card.selected === true
                                    onActiveFocusChanged: { if (activeFocus && card.selected !== true) builder.select(card.key, false) }
                                    Rectangle {
                                        anchors.fill: parent; anchors.margins: -3
                                        visible: parent.activeFocus
                                        radius: 14
                                        color: Theme.transparent
                                        border.width: 2; border.color: Theme.primary
                                    }
                                }
                            }
                        }

                        // The selected link: its kind, and while editing a button that removes it.
                        Item {
                            objectName: "bb-link-pill"
                            visible: canvas.visible && canvas.pillLabel.length > 0
                            x: canvas.x + canvas.pillAt.x - 90; y: canvas.y + canvas.pillAt.y - 22
                            width: 180; height: 44
                            Rectangle {
                                anchors.centerIn: parent
                                width: pillRow.implicitWidth + (pillRemove.visible ? 12 : 24); height: 28
                                radius: 14
                                color: Theme.surface
                                border.width: 1; border.color: Theme.divider
                                DashShadow { anchors.fill: parent; z: -1; kind: DashShadow.Popover; radius: parent.radius }
                                Row {
                                    id: pillRow
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: canvas.pillLabel; font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    DashIconButton {
                                        id: pillRemove
                                        objectName: "bb-remove-link"
                                        visible: builder.editing
                                        anchors.verticalCenter: parent.verticalCenter
                                        icon.name: "x"
                                        iconSize: 14
                                        label: Tr.lang.t("builder.removeLink")
                                        onClicked: builder.unlinkSelected()
                                    }
                                }
                            }
                        }

                        // The setup picker stands in for the canvas while the plan is empty.
                        Flickable {
                            objectName: "bb-setup-picker"
                            visible: builder.empty
                            anchors.fill: parent
                            contentHeight: picker.implicitHeight + 48
                            clip: true
                            Column {
                                id: picker
                                width: Math.min(768, parent.width - 48)
                                x: (parent.width - width) / 2; y: 24
                                spacing: 16
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: Tr.lang.t("builder.pickTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: Tr.lang.t("builder.pickBody"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                Flow {
                                    width: parent.width
                                    spacing: 12
                                    Repeater {
                                        model: builder.setups
                                        delegate: DashCard {
                                            required property var modelData
                                            objectName: "bb-setup-" + modelData.name
                                            width: page.width >= 640 ? (picker.width - 12) / 2 : picker.width
                                            height: 112
                                            tappable: builder.canEdit
                                            semanticLabel: modelData.title
                                            onTapped: builder.pickSetup(modelData.name)
                                            Row {
                                                width: parent.width
                                                spacing: 12
                                                Rectangle {
                                                    width: 40; height: 40; radius: 10
                                                    color: Theme.infoSoft
                                                    DashIcon { anchors.centerIn: parent; name: modelData.icon; color: Theme.primary }
                                                }
                                                Column {
                                                    width: parent.width - 52
                                                    spacing: 4
                                                    Row {
                                                        spacing: 8
                                                        Text { text: modelData.title; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                                        DashBadge { visible: modelData.common; label: Tr.lang.t("builder.mostCommon"); tone: Theme.Info }
                                                    }
                                                    Text { width: parent.width; text: modelData.body; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        // How many pieces of each kind, at the end of the bottom edge.
                        Rectangle {
                            objectName: "bb-counts"
                            visible: builder.hasPlan && !builder.empty
                            // Above the legend when both do not fit on one line.
                            // 12 in from the edges, 8 from the legend beside it or under it.
                            readonly property bool besideLegend: legendPanel.width + width + 12 + 8 + 12 <= canvasFrame.width
                            anchors.right: parent.right; anchors.rightMargin: 12
                            anchors.bottom: parent.bottom; anchors.bottomMargin: besideLegend ? 12 : 12 + legendPanel.height + 8
                            width: countsText.implicitWidth + 20; height: 30; radius: 8
                            color: Theme.background; border.width: 1; border.color: Theme.divider
                            Text { id: countsText; anchors.centerIn: parent; text: builder.counts; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                        }

                        // The legend of link kinds, at the start of the bottom edge.
                        Rectangle {
                            id: legendPanel
                            visible: builder.hasPlan && !builder.empty
                            anchors.left: parent.left; anchors.bottom: parent.bottom; anchors.margins: 12
                            width: legendRow.implicitWidth + 20; height: 30; radius: 8
                            color: Theme.background; border.width: 1; border.color: Theme.divider
                            Row {
                                id: legendRow
                                anchors.centerIn: parent
                                spacing: 12
                                Repeater {
                                    model: builder.legend
                                    delegate: Row {
                                        required property var modelData
                                        spacing: 6
                                        BuilderLegendSwatch {
                                            width: 22; height: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            kind: modelData.kind
                                            primaryColor: Theme.primary
                                            mutedColor: Theme.textMuted
                                        }
                                        Text { text: modelData.label; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                                    }
                                }
                            }
                        }
                    }

                    AdminBuilderInspector {
                        id: inspector
                        builder: page.builderModel
                        shell: page.shell
                        anchors.right: parent.right; anchors.rightMargin: 1
                        anchors.top: page.wide ? toolStrip.bottom : canvasFrame.bottom; anchors.topMargin: page.wide ? 0 : 1
                        anchors.bottom: parent.bottom; anchors.bottomMargin: 1
                        width: page.wide ? 340 : parent.width - 2
                        // Inside the card: no frame of its own, a line on the canvas's side.
                        radius: 0
                        border.width: 0
                        // Narrow, it is as tall as what it shows, and the page scrolls.
                        scrolls: page.wide
                        Rectangle {
                            // Its start side beside the canvas; its top under it.
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.topMargin: page.wide ? 0 : -1
                            width: page.wide ? 1 : parent.width
                            height: page.wide ? parent.height : 1
                            color: Theme.divider
                        }
                    }

                    // The add menu.
                    T.Popup {
                        id: addMenu
                        objectName: "bb-add-menu"
                        parent: toolbar
                        // Under its trigger, which opens the toolbar at the reading start.
                        x: Tr.rightToLeft ? toolbar.width - width : 0
                        y: toolbar.height + 4
                        padding: 6
                        // A template popup takes no size from its rows: without these its panel
                        // would be empty and the rows drawn straight over the canvas.
                        implicitWidth: contentWidth + leftPadding + rightPadding
                        implicitHeight: contentHeight + topPadding + bottomPadding
                        background: Rectangle { radius: 10; color: Theme.background; border.width: 1; border.color: Theme.divider }
                        // Its rows are made the first time it opens, and kept. A reader
                        // meets it named as what its button adds.
                        onAboutToShow: { addRows.active = true; Kit.nameReading(contentItem.parent, Tr.lang.t("builder.add"), "") }
                        contentItem: Loader {
                            id: addRows
                            active: false
                            sourceComponent: Column {
                                spacing: 2
                                Repeater {
                                    // Front of house, then the kitchen side, each under its label.
                                    model: [{ group: "builder.frontOfHouse" }, { what: "pos", icon: "monitor", kind: "builder.kind.pos" },
                                            { what: "waiter", icon: "tablet-smartphone", kind: "builder.kind.waiter" },
                                            { what: "receiptPrinter", icon: "receipt-text", kind: "builder.kind.receiptPrinter" },
                                            { group: "builder.kitchenSide" }, { what: "section", icon: "chef-hat", kind: "builder.kind.section" },
                                            { what: "kitchen", icon: "layout-grid", kind: "builder.kind.kitchen" },
                                            { what: "kitchenPrinter", icon: "printer", kind: "builder.kind.kitchenPrinter" }]
                                    delegate: Item {
                                        required property var modelData
                                        required property int index
                                        width: 220
                                        height: modelData.group ? groupLabel.implicitHeight + (index > 0 ? 14 : 6) : addRow.implicitHeight
                                        Rectangle { visible: modelData.group !== undefined && index > 0; y: 4; width: parent.width; height: 1; color: Theme.divider }
                                        Text {
                                            id: groupLabel
                                            visible: modelData.group !== undefined
                                            anchors.left: parent.left; anchors.leftMargin: 8
                                            anchors.bottom: parent.bottom; anchors.bottomMargin: 2
                                            text: modelData.group ? Tr.lang.t(modelData.group) : ""
                                            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                        }
                                        // A menu row: the piece's icon, then its name, from the reading start.
                                        DashPressable {
                                            id: addRow
                                            visible: modelData.what !== undefined
                                            objectName: "bb-add-" + (modelData.what || "")
                                            width: parent.width
                                            implicitHeight: 36
                                            height: implicitHeight
                                            semanticLabel: modelData.kind ? Tr.lang.t(modelData.kind) : ""
                                            onClicked: { addMenu.close(); canvas.reveal(builder.addPiece(modelData.what, canvas.visibleWorld())) }
                                            background: Rectangle { radius: 6; color: addRow.hot || addRow.activeFocus ? Theme.surfaceSunken : Theme.transparent }
                                            contentItem: Item {
                                                Row {
                                                    anchors.left: parent.left; anchors.leftMargin: 8
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    spacing: 10
                                                    DashIcon { name: modelData.icon || ""; size: 16; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                                                    Text { text: addRow.semanticLabel; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        }
    }

    // The saved versions: the kit's panel at its button, named as the button
    // and closed by its mark, Escape or a press outside.
    property Item historyButton: null
    DashPopover {
        id: historyMenu
        objectName: "bb-history-menu"
        anchor: page.historyButton
        panelWidth: 288
        maxHeight: 360
        align: 2
        readerName: Tr.lang.t("builder.history")
        // Its rows are made the first time it opens, and kept.
        onAboutToShow: historyRows.active = true
        contentItem: Column {
            padding: 8
            spacing: 2
            readonly property real inner: historyMenu.width - 16
            Item {
                width: parent.inner
                height: 36
                Text {
                    anchors.left: parent.left; anchors.right: historyClose.left; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("builder.history")
                    font: Theme.bodyStrong; color: Theme.textPrimary
                    elide: Text.ElideRight; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                DashIconButton {
                    id: historyClose
                    objectName: "bb-history-close"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon.name: "x"
                    iconSize: 16
                    color: Theme.textSecondary
                    label: Kit.lang.text("common.close")
                    onActivated: historyMenu.close()
                }
            }
            Loader {
                id: historyRows
                active: false
                width: parent.inner
                height: item ? Math.min(item.contentHeight, 360 - 16 - 38) : 0
                sourceComponent: Flickable {
                    contentHeight: versionColumn.implicitHeight
                    clip: true
                    Column {
                        id: versionColumn
                        width: parent.width
                        spacing: 2
                        Text { width: parent.width; text: Tr.lang.t("builder.historyHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        Rectangle { width: parent.width; height: 1; color: Theme.divider }
                        Repeater {
                            model: builder.versions
                            delegate: DashListRow {
                                required property var modelData
                                objectName: "bb-version-" + modelData.version
                                width: versionColumn.width
                                title: modelData.title
                                subtitle: modelData.subtitle
                                pressable: true
                                enabled: !modelData.current && builder.canEdit
                                onActivated: { historyMenu.close(); builder.loadVersion(modelData.version) }
                            }
                        }
                        DashListRow {
                            objectName: "bb-versions-loading"
                            visible: builder.versionsLoading
                            width: versionColumn.width
                            title: Tr.lang.t("common.loading")
                            enabled: false
                        }
                    }
                }
            }
        }
    }

    // The review and the question before unsaved edits go are made the first
    // time they open, then kept: these stand in for them until then.
    function reviewDialog() { return reviewLater.make().dialog }
    function leaveQuestion() { return leaveLater.make().confirm }
    QtObject {
        id: review
        readonly property bool visible: reviewLater.item ? reviewLater.item.dialog.visible : false
        function open() { page.reviewDialog().open() }
    }
    DashLater {
        id: reviewLater
        ahead: false
        sourceComponent: Item { property alias dialog: reviewView; AdminBuilderReview { id: reviewView; builder: page.builderModel } }
    }

    // Unsaved edits are never dropped unasked: leaving the page (sidebar,
    // back, any navigation) and moving the header's branch both ask first.
    DashLeaveGuard {
        id: leaveGuard
        dirty: builder.dirty
        onConfirmRequested: leaveConfirm.ask(true)
    }
    Connections {
        target: builder
        function onScopeLeaveAsked() { leaveConfirm.ask(false) }
        // Somebody else saved first: their version is one tap away for a
        // while; letting the toast go keeps the edits.
        function onConflicted(words) {
            const model = builder
            Toasts.show(words, Toasts.Error, "", 12000, Tr.lang.t("builder.reloadTheirs"), () => { if (model) model.discard() })
        }
    }
    QtObject {
        id: leaveConfirm
        function ask(route) {
            const c = page.leaveQuestion()
            c.forRoute = route
            c.open()
        }
    }
    DashLater {
        id: leaveLater
        ahead: false
        sourceComponent: Item {
            property alias confirm: confirm
            DashConfirmDialog {
                id: confirm
                objectName: "bb-leave-confirm"
                property bool forRoute: false
                title: Tr.lang.t("builder.leaveTitle")
                message: Tr.lang.t("builder.leaveBody")
                confirmLabel: Tr.lang.t("builder.leave")
                cancelLabel: Tr.lang.t("common.cancel")
                destructive: true
                onAnswered: (yes) => { if (forRoute) leaveGuard.answer(yes); else builder.answerScopeChange(yes) }
            }
        }
    }
}
