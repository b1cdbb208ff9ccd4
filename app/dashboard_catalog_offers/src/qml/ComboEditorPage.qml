import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The combo editor: its name in two languages, price and active switch, its
// slots and sale windows as they stand, and beside them the price check the
// service makes of the draft (never blocking the save).
Item {
    id: page
    objectName: "comboEditorPage"
    property var shell: null
    property alias comboId: editor.comboId
    onShellChanged: if (shell) editor.comboId = String(shell.path).split("/").pop() || "new"

    ComboEditorModel {
        id: editor
        onRefused: Qt.callLater(page.scrollToFirstInvalid)
    }
    // What the page shows: the skeleton while the permissions or the combo
    // load, a notice when either failed or the user may not read the menu,
    // else the editor.
    readonly property string shown: editor.gate === "loading" ? "skeleton"
                                  : editor.gate === "error" ? "accessError"
                                  : editor.gate === "refused" ? "refused"
                                  : editor.isNew ? "editor"
                                  : editor.status === ViewModel.Error ? "loadError"
                                  : editor.status === ViewModel.Ready ? "editor" : "skeleton"

    // After a refused save the first field marked in error, in the order the
    // page lays them out, is brought to the middle of the view.
    NumberAnimation { id: scrollToMark; target: frame; property: "contentY"; duration: 220; easing.type: Easing.OutCubic }
    function firstInvalid(item) {
        if (!item || !item.visible) return null
        if (item.invalid === true) return item
        for (let i = 0; i < item.children.length; ++i) {
            const hit = page.firstInvalid(item.children[i])
            if (hit) return hit
        }
        return null
    }
    function scrollToFirstInvalid() {
        const hit = page.firstInvalid(frame.contentItem)
        if (!hit) return
        const middle = hit.mapToItem(frame.contentItem, 0, 0).y + hit.height / 2 - frame.height / 2
        const to = Math.max(0, Math.min(middle, frame.contentHeight - frame.height))
        scrollToMark.stop()
        if (Theme.reducedMotion) {
            frame.contentY = to
        } else {
            scrollToMark.to = to
            scrollToMark.start()
        }
    }

    DashPageScaffold {
        id: frame
        objectName: "comboEditorFrame"
        anchors.fill: parent
        // The page scrolls above the floating save bar: whatever the page
        // shows stands clear of it, however far it is scrolled.
        anchors.bottomMargin: saveBar.visible ? saveBar.height + saveBar.anchors.bottomMargin + 8 : 0
        title: page.shown === "editor" ? editor.pageTitle
             : page.shown === "skeleton" ? ""
             : page.shown === "refused" && editor.isNew ? Tr.lang.t("combos.new") : Tr.lang.t("combos.title")
        canGoBack: true
        onBack: editor.backToList()
        onBackIntent: editor.warmList()
        actions: Component {
            Row {
                spacing: 8
                visible: page.shown === "editor"
                DashButton {
                    objectName: "comboDelete"
                    visible: !editor.isNew && editor.canEdit && editor.canRead
                    variant: Kit.OutlineDanger; size: Kit.Compact
                    icon.name: "trash-2"
                    text: Tr.lang.t("common.delete")
                    onClicked: {
                        deleteConfirm.title = Tr.lang.t("combos.deleteTitle", "", { name: editor.pageTitle })
                        deleteConfirm.open()
                    }
                }
            }
        }

        Column {
            objectName: "comboEditorSkeleton"
            visible: page.shown === "skeleton"
            width: parent.width
            spacing: 24
            DashSkeleton { width: 224; height: 28 }
            DashSkeleton { width: parent.width; height: 176 }
            DashSkeleton { width: parent.width; height: 288 }
        }
        DashErrorState {
            objectName: "comboEditorError"
            visible: page.shown === "accessError" || page.shown === "loadError"
            width: parent.width
            title: page.shown === "accessError" ? Tr.lang.t("shell.accessLoadError") : Tr.lang.t("combos.loadError")
            message: page.shown === "accessError" ? editor.gateError : editor.errorText
            canRetry: true
            onRetry: page.shown === "accessError" ? editor.retryPermissions() : editor.retry()
        }
        DashRefusedState {
            objectName: "comboEditorNoAccess"
            visible: page.shown === "refused"
            width: parent.width
            icon: "lock"
            title: Tr.lang.t("common.restrictedTitle")
            message: Tr.lang.t("common.restrictedBody", "", { title: editor.isNew ? Tr.lang.t("combos.new") : Tr.lang.t("combos.title") })
        }
        Column {
        visible: page.shown === "editor"
        width: parent.width
        spacing: 16
        // The kind of combo, whether it is on sale, and whether this user may change it.
        Flow {
            objectName: "comboStatusPills"
            width: parent.width
            spacing: 8
            DashStatusPill { label: editor.fixed ? Tr.lang.t("combos.fixedBundle") : Tr.lang.t("combos.mealDeal"); tone: Theme.Info }
            DashStatusPill { visible: !editor.active; label: Tr.lang.t("common.inactive"); tone: Theme.Neutral }
            DashStatusPill { objectName: "comboReadOnly"; visible: !editor.canEdit; label: Tr.lang.t("combos.readOnly"); tone: Theme.Neutral; icon: "lock" }
        }
        Flow {
            id: body
            width: parent.width
            spacing: 24
            readonly property bool wide: width >= 1024
            Column {
                width: body.wide ? body.width - 320 - 24 : body.width
                spacing: 24
                DashCard {
                    width: parent.width
                    insets: 16
                    Column {
                        id: general
                        width: parent.width - 32
                        spacing: 16
                        SectionTitle { width: parent.width; title: Tr.lang.t("combos.sections.general") }
                        Flow {
                        width: parent.width
                        spacing: 24
                        DashImageUploader {
                            id: imageField
                            objectName: "comboImage"
                            width: 200
                            enabled: editor.canEdit
                            imageUrl: editor.imageUrl
                            localUrl: editor.pickedImageUrl
                            maxBytes: 5242880
                            hint: editor.imageName.length > 0 ? editor.imageName : Tr.lang.t("menu.imageHint")
                            error: editor.imageError
                            canRemove: editor.imageName.length > 0
                            onPickRequested: editor.chooseImage()
                            onRemoveRequested: { editor.clearImage(); imageField.removeFinished(true, "") }
                        }
                        // The fields in pairs: side by side from 480 of width, else one under the other.
                        Flow {
                            objectName: "comboFields"
                            width: general.width >= 640 ? general.width - 200 - 24 : general.width
                            spacing: 12
                            readonly property real half: width >= 480 ? (width - 12) / 2 : width
                            DashFormField {
                                width: parent.half
                                label: Tr.lang.t("combos.name")
                                error: editor.nameError
                                DashTextInput { objectName: "comboName"; width: parent.width; enabled: editor.canEdit; value: editor.name; onEdited: (t) => editor.name = t; onSubmitted: editor.save() }
                            }
                            DashFormField {
                                width: parent.half
                                label: Tr.lang.t("combos.nameAr")
                                DashTextInput { objectName: "comboNameAr"; width: parent.width; enabled: editor.canEdit; value: editor.nameAr; textDirection: Kit.RightToLeft; onEdited: (t) => editor.nameAr = t; onSubmitted: editor.save() }
                            }
                            DashFormField {
                                width: parent.half
                                label: Tr.lang.t("combos.price")
                                hint: Tr.lang.t("combos.priceHint")
                                error: editor.priceError
                                DashTextInput { objectName: "comboPrice"; width: parent.width; enabled: editor.canEdit; value: editor.price; mono: true; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; reader: Kit.MoneyIn; onEdited: (t) => editor.price = t; onSubmitted: editor.save() }
                            }
                            DashSelectField {
                                objectName: "comboCategory"
                                width: parent.half
                                label: Tr.lang.t("combos.col.category")
                                hint: Tr.lang.t("combos.categoryHint")
                                enabled: editor.canEdit
                                value: editor.categoryId
                                options: [{ value: "", label: Tr.lang.t("combos.noCategory") }].concat(editor.categoryOptions)
                                onChanged: (v) => editor.categoryId = v
                            }
                            DashFormField {
                                width: parent.half
                                label: Tr.lang.t("combos.description")
                                DashTextInput {
                                    objectName: "comboDescription"
                                    width: parent.width; enabled: editor.canEdit
                                    minLines: 2; maxLines: 0
                                    value: editor.description
                                    onEdited: (t) => editor.description = t
                                }
                            }
                            DashFormField {
                                width: parent.half
                                label: Tr.lang.t("combos.descriptionAr")
                                DashTextInput {
                                    objectName: "comboDescriptionAr"
                                    width: parent.width; enabled: editor.canEdit
                                    minLines: 2; maxLines: 0
                                    textDirection: Kit.RightToLeft
                                    value: editor.descriptionAr
                                    onEdited: (t) => editor.descriptionAr = t
                                }
                            }
                            // Whether the combo is on sale, in a box of its own under the fields.
                            Rectangle {
                                objectName: "comboActiveBox"
                                width: parent.width
                                height: activeSwitch.implicitHeight + 24
                                radius: 16
                                color: Theme.transparent
                                border.width: 1
                                border.color: Theme.divider
                                DashSwitchField {
                                    id: activeSwitch
                                    objectName: "comboActive"
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    enabled: editor.canEdit
                                    title: Tr.lang.t("combos.active")
                                    description: Tr.lang.t("combos.activeHint")
                                    value: editor.active
                                    onChanged: (on) => editor.active = on
                                }
                            }
                        }
                        }
                    }
                }
                DashCard {
                    width: parent.width
                    insets: 16
                    Column {
                        width: parent.width - 32
                        spacing: 8
                        SectionTitle { width: parent.width; title: Tr.lang.t("combos.sections.slots"); description: Tr.lang.t("combos.sections.slotsDesc") }
                        SlotsEditor { objectName: "slotsEditor"; width: parent.width; editor: editor }
                    }
                }
                DashCard {
                    width: parent.width
                    insets: 16
                    Column {
                        width: parent.width - 32
                        spacing: 8
                        SectionTitle { width: parent.width; title: Tr.lang.t("combos.sections.availability"); description: Tr.lang.t("combos.sections.availabilityDesc") }
                        WindowsEditor { objectName: "comboWindows"; width: parent.width; form: editor; canEdit: editor.canEdit }
                    }
                }
                DashCard {
                    width: parent.width
                    insets: 16
                    Column {
                        width: parent.width - 32
                        spacing: 8
                        SectionTitle { width: parent.width; title: Tr.lang.t("combos.sections.branches") }
                        LinkRow { objectName: "comboPricingLink"; width: parent.width; label: Tr.lang.t("combos.branches.pricing"); hint: Tr.lang.t("combos.branches.pricingHint"); path: "/menu/pricing" }
                        LinkRow { objectName: "comboChannelsLink"; width: parent.width; label: Tr.lang.t("combos.branches.channels"); hint: Tr.lang.t("combos.branches.channelsHint"); path: "/settings/combos" }
                    }
                }
            }
            // Beside the sections on a wide page the price check stays in
            // view while they scroll, and scrolls on its own when it is
            // taller than the view; on a narrow page it follows them.
            Item {
                id: econSlot
                width: body.wide ? 320 : body.width
                height: body.wide ? econView.height : econCard.height
                // Where the slot stands in the page's content, read again as the page scrolls.
                readonly property real contentTop: {
                    frame.contentY; frame.contentHeight; body.y; body.parent.y
                    return econSlot.mapToItem(frame.contentItem, 0, 0).y
                }
                Flickable {
                    id: econView
                    objectName: "comboEconomicsView"
                    width: parent.width
                    height: body.wide ? Math.min(econCard.height, Math.max(120, frame.height - 24)) : econCard.height
                    y: body.wide ? Math.max(0, Math.min(frame.contentY + 12 - econSlot.contentTop, body.height - height)) : 0
                    contentWidth: width
                    contentHeight: econCard.height
                    interactive: body.wide && contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: interactive
                    DashCard {
                        id: econCard
                        objectName: "comboEconomics"
                        width: parent.width
                        insets: 16
                        Column {
                            width: parent.width - 32
                            spacing: 8
                            Text { text: Tr.lang.t("combos.econ.title"); font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
                            Text {
                                objectName: "comboEconScope"
                                width: parent.width; wrapMode: Text.Wrap
                                text: Tr.lang.t("combos.econ.pricesAt", "", { scope: editor.econScope })
                                font: Theme.small; color: Theme.textSecondary
                            }
                            Text {
                                visible: editor.econState === "needsInput" || editor.econState === "failed"
                                width: parent.width; wrapMode: Text.Wrap
                                text: editor.econState === "failed" ? Tr.lang.t("combos.econ.failed") : Tr.lang.t("combos.econ.needsInput")
                                font: Theme.body; color: Theme.textSecondary
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: text
                                DashLiveRegion { text: parent.text }
                            }
                            Text {
                                visible: editor.econState === "failed" && editor.econError.length > 0
                                width: parent.width; wrapMode: Text.Wrap
                                text: editor.econError
                                textFormat: Text.PlainText
                                font: Theme.small; color: Theme.textSecondary
                            }
                            Repeater {
                                model: editor.econState === "loading" ? 5 : 0
                                delegate: DashSkeleton { width: parent.width; height: 24 }
                            }
                            Repeater {
                                model: editor.econState === "ready" ? editor.econRows : []
                                delegate: Item {
                                    required property var modelData
                                    width: parent.width
                                    height: Math.max(label.implicitHeight, figure.implicitHeight) + 12
                                    Text { id: label; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: modelData.label; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    Column {
                                        id: figure
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        Text {
                                            anchors.right: parent.right
                                            horizontalAlignment: Text.AlignRight
                                            text: Kit.lang.dashFigure(modelData.value)
                                            textFormat: Text.PlainText
                                            font: Theme.mono
                                            color: modelData.tone === "warning" ? Theme.colors.toneForeground(Theme.Warning)
                                                 : modelData.tone === "success" ? Theme.colors.toneForeground(Theme.Success) : Theme.textPrimary
                                        }
                                        Text { anchors.right: parent.right; visible: modelData.note.length > 0; text: modelData.note; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    }
                                }
                            }
                            Column {
                                objectName: "comboEconWarnings"
                                width: parent.width
                                spacing: 6
                                visible: editor.econState === "ready" && editor.econWarnings.length > 0
                                Accessible.role: Accessible.Grouping
                                Accessible.name: Tr.lang.t("combos.econ.warnings")
                                Repeater {
                                    model: editor.econState === "ready" ? editor.econWarnings : []
                                    delegate: Rectangle {
                                        required property string modelData
                                        width: parent.width
                                        height: warnRow.implicitHeight + 20
                                        radius: 8
                                        color: Theme.colors.toneSoft(Theme.Warning)
                                        Row {
                                            id: warnRow
                                            x: 10; y: 10
                                            width: parent.width - 20
                                            spacing: 8
                                            DashIcon { name: "alert-triangle"; size: 16; color: Theme.colors.toneForeground(Theme.Warning) }
                                            Text { width: parent.width - 24; wrapMode: Text.Wrap; text: modelData; font: Theme.body; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText }
                                        }
                                    }
                                }
                            }
                            Row {
                                visible: editor.econState === "ready" && editor.econWarnings.length === 0
                                spacing: 8
                                DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "check-circle-2"; size: 16; color: Theme.colors.toneForeground(Theme.Success) }
                                Text { text: Tr.lang.t("combos.econ.noWarnings"); font: Theme.body; color: Theme.colors.toneForeground(Theme.Success) }
                            }
                            Row {
                                visible: editor.econState === "ready"
                                width: parent.width
                                spacing: 8
                                DashIcon { name: "info"; size: 14; color: Theme.textSecondary }
                                Text { width: parent.width - 22; wrapMode: Text.Wrap; text: Tr.lang.t("combos.econ.neverBlocks"); font: Theme.small; color: Theme.textSecondary }
                            }
                        }
                    }
                }
            }
        }
        // Room under the last field, so that the save bar never covers it.
        Item { width: 1; height: editor.canEdit ? 96 : 0 }
        }
    }

    // A field of the page given the focus where the floating save bar would
    // cover it is brought up above the bar.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.window ? page.Window.window.activeFocusItem : null
            if (!item || !saveBar.visible) return
            let inPage = false
            for (let i = item; i && !inPage; i = i.parent) inPage = i === frame.contentItem
            if (!inPage) return
            const below = item.mapToItem(page, 0, item.height).y - (saveBar.y - 8)
            if (below > 0) frame.contentY = Math.min(frame.contentY + below, Math.max(0, frame.contentHeight - frame.height))
        }
    }

    // Saving: what the draft's state is, discarding, and the save itself,
    // floating over the page's foot for a user who may change the combo.
    Rectangle {
        id: saveBar
        objectName: "comboSaveBar"
        visible: page.shown === "editor" && editor.canEdit
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, barRow.implicitWidth + 32)
        height: barRow.implicitHeight + 16
        radius: height / 2
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider
        // The popover's shadow, drawn as soft layers under the pill.
        Repeater {
            model: Theme.popoverShadows()
            Rectangle {
                required property var modelData
                z: -1
                x: -modelData.spread - modelData.blur / 4
                y: modelData.dy - modelData.spread - modelData.blur / 4
                width: saveBar.width + 2 * modelData.spread + modelData.blur / 2
                height: saveBar.height + 2 * modelData.spread + modelData.blur / 2
                radius: height / 2
                color: Theme.alpha(modelData.color, modelData.color.a * 0.4)
            }
        }
        Row {
            id: barRow
            anchors.centerIn: parent
            spacing: 12
            Text {
                objectName: "comboSaveState"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, saveBar.parent.width - 320)
                elide: Text.ElideRight
                text: editor.dirty ? Tr.lang.t("combos.unsaved")
                    : editor.isNew ? Tr.lang.t("combos.notSavedYet") : Tr.lang.t("combos.allSaved")
                textFormat: Text.PlainText
                font: Theme.small; color: Theme.textSecondary
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                DashLiveRegion { text: parent.text }
            }
            DashButton {
                objectName: "comboDiscard"
                visible: editor.dirty && !editor.isNew
                enabled: !editor.saving
                variant: Kit.Ghost; size: Kit.Compact
                text: Tr.lang.t("combos.discard")
                onClicked: editor.discard()
            }
            DashButton {
                objectName: "comboSave"
                size: Kit.Compact
                enabled: !editor.saving && (editor.dirty || editor.isNew)
                text: editor.isNew ? Tr.lang.t("combos.create") : Tr.lang.t("common.save")
                loading: editor.saving
                onClicked: editor.save()
            }
        }
    }

    // A section's title, announced as a heading, with its description under it.
    component SectionTitle: Column {
        property string title
        property string description
        spacing: 4
        Text { width: parent.width; text: parent.title; font: Theme.sectionTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text { visible: parent.description.length > 0; width: Math.min(parent.width, 640); text: parent.description; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
    // A card leading to another page: its label, a hint line and the forward arrow.
    component LinkRow: DashCard {
        id: link
        property string label
        property string hint
        property string path
        insets: 12
        tappable: true
        semanticLabel: label + ", " + hint
        onTapped: editor.go(path)
        Item {
            width: link.width - 24
            height: Math.max(texts.implicitHeight, 20)
            Column {
                id: texts
                width: parent.width - 28
                spacing: 2
                Text { width: parent.width; text: link.label; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                Text { width: parent.width; text: link.hint; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
            }
            DashIcon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: Kit.lang.arrowForward(); size: 16; color: Theme.textSecondary }
        }
    }

    DashConfirmDialog {
        id: deleteConfirm
        objectName: "comboDeleteConfirm"
        message: Tr.lang.t("combos.deleteBody")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) editor.remove() }
    }
}
