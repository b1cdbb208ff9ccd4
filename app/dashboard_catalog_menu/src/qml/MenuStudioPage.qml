import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The item studio: the whole menu item on one page (basics and picture, sizes
// with a recipe grid, preparation steps, modifier groups, the item's own
// options) and a preview of an order of it. Each changed section is saved by
// the bar at the bottom; leaving or moving branch with unsaved edits asks.
MenuUnsavedBarHost {
    id: host
    objectName: "menuStudioPage"
    property var shell: null
    property alias model: studio
    onShellChanged: if (shell) {
        const at = String(shell.location)
        studio.itemId = at.startsWith("/menu/items/") ? at.substring(12) : ""
    }

    StudioModel {
        id: studio
        onScrollTo: (section) => Qt.callLater(host.scrollTo, section)
    }
    function scrollTo(section) {
        const target = { item: basics, sizes: sizesSection, steps: stepsSection, modifiers: modsSection, options: optionsSection }[section]
        if (!target) return
        const y = target.mapToItem(frame.contentItem, 0, 0).y
        frame.contentY = Math.max(0, Math.min(y, frame.contentHeight - frame.height))
    }

    bar: studio.dirtyCount > 0 ? unsaved : null
    MenuUnsavedBar {
        id: unsaved
        objectName: "studio-save-bar"
        visible: false
        message: Tr.lang.t("menu.studio.unsavedN", "", { count: studio.dirtyCount }, studio.dirtyCount)
        discardLabel: Tr.lang.t("menu.studio.discard")
        saveLabel: Tr.lang.t("common.save")
        saving: studio.saving
        onDiscard: studio.discard()
        onSave: studio.save()
    }

    // Unsaved edits are never dropped unasked: leaving the page and moving the
    // header's branch both ask first.
    DashLeaveGuard {
        id: leaveGuard
        dirty: studio.dirtyCount > 0
        onConfirmRequested: leaveConfirm.ask(true)
    }
    Connections {
        target: studio
        function onScopeLeaveAsked() { leaveConfirm.ask(false) }
    }
    DashConfirmDialog {
        id: leaveConfirm
        objectName: "studio-leave-confirm"
        property bool forRoute: false
        function ask(route) { forRoute = route; open() }
        title: Tr.lang.t("menu.studio.leaveTitle")
        message: Tr.lang.t("menu.studio.leaveBody")
        confirmLabel: Tr.lang.t("menu.studio.leave")
        cancelLabel: Tr.lang.t("common.cancel")
        destructive: true
        onAnswered: (yes) => { if (forRoute) leaveGuard.answer(yes); else studio.answerScopeChange(yes) }
    }
    DashConfirmDialog {
        id: duplicateConfirm
        objectName: "studio-duplicate-confirm"
        title: Tr.lang.t("menu.studio.duplicateTitle")
        message: Tr.lang.t("menu.studio.duplicateDesc")
        confirmLabel: Tr.lang.t("menu.grid.duplicate")
        cancelLabel: Tr.lang.t("common.cancel")
        onAnswered: (yes) => { if (yes) studio.duplicate() }
    }
    DashConfirmDialog {
        id: unlinkConfirm
        objectName: "studio-unlink-confirm"
        function ask(name) { message = Tr.lang.t("modeling.linked.unlinkDesc", "", { name: name }); open() }
        title: Tr.lang.t("modeling.linked.unlinkTitle")
        confirmLabel: Tr.lang.t("modeling.linked.unlink")
        cancelLabel: Tr.lang.t("common.cancel")
        onAnswered: (yes) => { if (yes) studio.unlinkRecipe() }
    }
    MenuGroupEditor {
        id: groupEditor
        onSavedGroup: (id) => studio.attachCreatedGroup(id)
    }

    page: DashPageScaffold {
        id: frame
        objectName: "studioFrame"
        title: studio.state === "ready" ? studio.title : studio.state === "failed" ? Tr.lang.t("menu.studio.itemTitle") : ""
        canGoBack: true
        onBack: studio.goBack()
        onBackIntent: studio.warmBack()
        maxContentWidth: 1040
        actions: Component {
            Row {
                spacing: 8
                visible: studio.state === "ready"
                // The price matrix is opened only by those who may change prices.
                DashButton {
                    objectName: "studioPricingLink"
                    visible: studio.caps.canEditItems
                    variant: Kit.Ghost; size: Kit.Compact
                    trailingIcon: Tr.rightToLeft ? "arrow-left" : "arrow-right"
                    text: Tr.lang.t("menu.studio.pricingLink")
                    onIntent: studio.warmPricing()
                    onClicked: studio.openPricing()
                }
                DashButton {
                    objectName: "studioDuplicate"
                    visible: studio.caps.canCreateItems
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "copy"
                    text: Tr.lang.t("menu.grid.duplicate")
                    onClicked: duplicateConfirm.open()
                }
            }
        }

        Column {
            objectName: "studioSkeleton"
            visible: studio.state === "loading"
            width: parent.width
            spacing: 32
            // The title's place (the frame's title is empty until the item's name is known).
            DashSkeleton { objectName: "studio-title-skeleton"; width: 224; height: 28; radius: 8 }
            // Roughly the first three sections' shapes, so the page does not jump when they arrive.
            DashSkeleton { width: parent.width; height: 176; radius: 16 }
            DashSkeleton { width: parent.width; height: 288; radius: 16 }
            DashSkeleton { width: parent.width; height: 160; radius: 16 }
        }
        DashErrorState {
            objectName: "studioLoadError"
            visible: studio.state === "failed"
            width: parent.width
            title: Tr.lang.t("menu.studio.loadError")
            message: studio.loadError
            canRetry: true
            onRetry: studio.retry()
        }

        Column {
            id: sections
            visible: studio.state === "ready"
            width: parent.width
            spacing: 24
            readonly property bool wide: width >= 640

            DashStatusPill {
                visible: studio.storedInactive
                label: Tr.lang.t("common.inactive")
                tone: Theme.Neutral
            }

            // --- Basics ---------------------------------------------------
            MenuStudioSection {
                id: basics
                objectName: "studio-section-item"
                width: sections.width
                title: Tr.lang.t("menu.studio.basics.title")
                description: Tr.lang.t("menu.studio.basics.desc")
                dirty: studio.itemDirty
                Flow {
                    width: basics.inner
                    spacing: 24
                    DashImageUploader {
                        id: imageField
                        objectName: "studioImage"
                        width: 200
                        square: true
                        enabled: studio.caps.canEditItems
                        imageUrl: studio.imageUrl
                        localUrl: studio.pickedImageUrl
                        uploading: studio.imageProcessing && studio.pickedImageUrl.length === 0
                        maxBytes: 5242880
                        hint: Tr.lang.t("menu.imageHint")
                        error: studio.imageError
                        canRemove: studio.canRemoveImage
                        onPickRequested: studio.chooseImage()
                        onRemoveRequested: { studio.removeImage(); imageField.removeFinished(true, "") }
                    }
                    Column {
                        width: sections.wide ? basics.inner - imageField.width - 24 : basics.inner
                        spacing: 16
                        MenuBilingualField {
                            objectName: "studioName"
                            width: parent.width
                            enabled: studio.caps.canEditItems
                            label: Tr.lang.t("common.name")
                            value: studio.name
                            arabicValue: studio.nameAr
                            onEdited: (t) => studio.name = t
                            onArabicEdited: (t) => studio.nameAr = t
                        }
                        MenuBilingualField {
                            objectName: "studioDescription"
                            width: parent.width
                            enabled: studio.caps.canEditItems
                            multiline: true
                            label: Tr.lang.t("common.description")
                            value: studio.description
                            arabicValue: studio.descriptionAr
                            onEdited: (t) => studio.description = t
                            onArabicEdited: (t) => studio.descriptionAr = t
                        }
                        Flow {
                            width: parent.width
                            spacing: 16
                            DashFormField {
                                width: sections.wide ? (parent.width - 16) / 2 : parent.width
                                label: Tr.lang.t("common.category")
                                Row {
                                width: parent.width
                                spacing: 8
                                DashSelect {
                                    objectName: "studioCategory"
                                    width: parent.width - (newCategoryButton.visible ? newCategoryButton.width + 8 : 0)
                                    enabled: studio.caps.canEditItems
                                    searchable: true
                                    options: studio.categoryOptions
                                    value: studio.categoryId.length > 0 ? studio.categoryId : undefined
                                    placeholder: Tr.lang.t("menu.selectCategory")
                                    semanticLabel: Tr.lang.t("common.category")
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: Tr.lang.t("common.noResults")
                                    onChanged: (v) => studio.categoryId = v
                                }
                                // A missing category is made on the spot and becomes the item's.
                                DashIconButton {
                                    id: newCategoryButton
                                    objectName: "studioNewCategory"
                                    visible: studio.caps.canEditItems
                                    anchors.verticalCenter: parent.verticalCenter
                                    variant: Kit.Outline
                                    icon.name: "plus"; iconSize: 16
                                    label: Tr.lang.t("menu.newCategory")
                                    enabled: studio.orgId.length > 0 && studio.caps.canCreateCategories
                                    onClicked: newCategory.open()
                                }
                                }
                                MenuCategoryDialog {
                                    id: newCategory
                                    categoryId: ""
                                    onFinished: (reply) => { if (reply && reply.id) studio.categoryId = reply.id }
                                }
                            }
                            Row {
                                spacing: 8
                                topPadding: sections.wide ? 24 : 0
                                DashSwitch {
                                    objectName: "studioActive"
                                    value: studio.active
                                    changeable: studio.caps.canEditItems
                                    label: Tr.lang.t("common.active")
                                    onChanged: (on) => studio.active = on
                                }
                                Column {
                                    spacing: 2
                                    Text { text: Tr.lang.t("common.active"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    MenuStudioHint { text: Tr.lang.t("menu.studio.basics.activeHint") }
                                }
                            }
                        }
                    }
                }
            }

            // --- Sizes and recipes -----------------------------------------
            MenuStudioSection {
                id: sizesSection
                objectName: "studio-section-sizes"
                width: sections.width
                title: Tr.lang.t("menu.studio.sections.sizesTitle")
                description: Tr.lang.t("menu.studio.sections.sizesDesc")
                dirty: studio.sizesDirty
                // The recipe base every saved size takes its base lines from. An item following
                // another item's recipe takes its base from there, so it has no picker of its own.
                Flow {
                    objectName: "studioBaseRow"
                    visible: studio.recipeSourceName.length === 0
                    width: sizesSection.inner
                    spacing: 8
                    Text { height: 36; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("modeling.base.label"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    DashSelect {
                        objectName: "studio-base-picker"
                        width: 240
                        enabled: studio.caps.canEditItems && !studio.sizesDirty && !studio.baseBusy && studio.sizes.length > 0
                        options: studio.baseOptions
                        value: studio.baseValue
                        semanticLabel: Tr.lang.t("modeling.base.label")
                        onChanged: (v) => studio.applyBase(v)
                    }
                    DashButton {
                        variant: Kit.Ghost; size: Kit.Compact
                        text: Tr.lang.t("modeling.base.manage")
                        onClicked: studio.openBases()
                    }
                    MenuStudioHint {
                        visible: studio.sizesDirty
                        height: 36; verticalAlignment: Text.AlignVCenter
                        text: Tr.lang.t("modeling.base.saveFirst")
                    }
                }
                // The recipe link: the item this one follows, or the items following it.
                Flow {
                    objectName: "studioRecipeLink"
                    readonly property var link: studio.recipeLink
                    visible: link.follows !== undefined
                    width: sizesSection.inner
                    spacing: 8
                    Item {
                        width: 16; height: 36
                        DashIcon { anchors.centerIn: parent; name: "link-2"; size: 16; color: Theme.textMuted }
                    }
                    Text {
                        height: 36; verticalAlignment: Text.AlignVCenter
                        text: parent.link.follows ? Tr.lang.t("modeling.linked.follows") : Tr.lang.t("modeling.linked.copies")
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                    DashButton {
                        visible: parent.link.follows === true
                        variant: Kit.Ghost; size: Kit.Compact
                        text: parent.link.sourceName || ""
                        onClicked: studio.openItem(parent.link.sourceId)
                    }
                    Item {
                        visible: parent.link.outOfSync === true
                        width: outOfSync.width; height: 36
                        MenuStudioOutlineBadge { id: outOfSync; anchors.verticalCenter: parent.verticalCenter; label: Tr.lang.t("modeling.linked.outOfSync") }
                    }
                    DashButton {
                        objectName: "studioUnlink"
                        visible: parent.link.follows === true && studio.caps.canEditItems
                        variant: Kit.Ghost; size: Kit.Compact
                        icon.name: "unlink"
                        text: Tr.lang.t("modeling.linked.unlink")
                        onClicked: unlinkConfirm.ask(parent.link.sourceName || "")
                    }
                    Repeater {
                        model: parent.link.follows === false ? parent.link.copies : []
                        delegate: DashButton {
                            required property var modelData
                            variant: Kit.Ghost; size: Kit.Compact
                            text: modelData.name
                            onClicked: studio.openItem(modelData.id)
                        }
                    }
                }
                // While the recipe follows another item's, it is read here and edited there.
                Rectangle {
                    objectName: "studioFollowsNotice"
                    visible: studio.followsName.length > 0
                    width: sizesSection.inner
                    height: followsText.implicitHeight + 16
                    radius: 10
                    color: Theme.surfaceSunken
                    border.width: 1; border.color: Theme.divider
                    Text {
                        id: followsText
                        x: 12; y: 8; width: parent.width - 24
                        text: Tr.lang.t("modeling.grid.followsReadOnly", "", { name: studio.followsName })
                        font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                MenuStudioRecipeGrid {
                    objectName: "studioRecipeGrid"
                    width: sizesSection.inner
                    host: studio
                    onColumnMenu: (key, button) => columnMenu.ask(key, button)
                }
                // Every size removed: the service keeps one, so the save would fail here.
                Text {
                    objectName: "studioNoSizes"
                    visible: studio.sizes.length === 0 && studio.sizesDirty
                    width: sizesSection.inner
                    text: Tr.lang.t("menu.studio.validate.sizeRequired")
                    font: Theme.body; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                // A size's column: move it, copy or scale its lines, or remove it.
                DashMenu {
                    id: columnMenu
                    objectName: "studio-column-menu"
                    panelWidth: 224
                    property string key
                    property Item button
                    readonly property int index: studio.sizes.findIndex(s => s.key === columnMenu.key)
                    // Copy and scale change the recipe, which an item following another's cannot.
                    readonly property bool recipeLocked: !studio.caps.canEditItems || studio.recipeSourceName.length > 0
                    function ask(k, b) {
                        key = k
                        button = b
                        anchor = b
                        open()
                    }
                    items: recipeLocked ? [
                        { label: Tr.lang.t("modeling.grid.moveLeft"), icon: Tr.rightToLeft ? "arrow-right" : "arrow-left", enabled: columnMenu.index > 0 },
                        { label: Tr.lang.t("modeling.grid.moveRight"), icon: Tr.rightToLeft ? "arrow-left" : "arrow-right", enabled: columnMenu.index >= 0 && columnMenu.index < studio.sizes.length - 1 },
                        { divider: true },
                        { label: Tr.lang.t("menu.removeSize"), icon: "trash-2", danger: true }
                    ] : [
                        { label: Tr.lang.t("modeling.grid.moveLeft"), icon: Tr.rightToLeft ? "arrow-right" : "arrow-left", enabled: columnMenu.index > 0 },
                        { label: Tr.lang.t("modeling.grid.moveRight"), icon: Tr.rightToLeft ? "arrow-left" : "arrow-right", enabled: columnMenu.index >= 0 && columnMenu.index < studio.sizes.length - 1 },
                        { divider: true },
                        { label: Tr.lang.t("modeling.grid.copyFrom"), icon: "copy", hint: "\u203a", enabled: studio.sizes.length > 1 },
                        { label: Tr.lang.t("modeling.grid.scale"), icon: "scaling" },
                        { divider: true },
                        { label: Tr.lang.t("menu.removeSize"), icon: "trash-2", danger: true }
                    ]
                    onTriggered: (i) => {
                        const action = recipeLocked ? ["left", "right", "", "remove"][i] : ["left", "right", "", "copy", "scale", "", "remove"][i]
                        if (action === "left") studio.moveSize(columnMenu.index, -1)
                        else if (action === "right") studio.moveSize(columnMenu.index, 1)
                        else if (action === "copy") Qt.callLater(() => copyMenu.ask(columnMenu.key, columnMenu.button))
                        else if (action === "scale") Qt.callLater(() => scaleDialog.ask(columnMenu.key))
                        else if (action === "remove") studio.removeSize(columnMenu.index)
                    }
                }
                // The other sizes to copy a column's own lines from, as they are.
                DashMenu {
                    id: copyMenu
                    objectName: "studio-copy-menu"
                    panelWidth: 224
                    property string key
                    property var sources: []
                    function ask(k, b) {
                        key = k
                        sources = studio.gridSources().filter(o => o.value !== k)
                        anchor = b
                        open()
                    }
                    items: sources.map(o => ({ label: o.label }))
                    onTriggered: (i) => studio.gridScale(copyMenu.key, copyMenu.sources[i].value, "1")
                }
                // Copies another size's lines into a column, or scales the column, by a factor.
                MenuDialogFrame {
                    id: scaleDialog
                    objectName: "studio-scale-dialog"
                    maxWidth: 448
                    property string target
                    property string from
                    property string factor: "1"
                    property string error
                    property var sources: []
                    function ask(key) {
                        target = key; from = key; factor = "1"; error = ""
                        sources = studio.gridSources()
                        open()
                    }
                    function apply() {
                        error = studio.gridScale(target, from, factor)
                        if (error.length === 0) done(true)
                    }
                    contentItem: Column {
                        LayoutMirroring.enabled: Tr.rightToLeft
                        LayoutMirroring.childrenInherit: true
                        padding: 24
                        spacing: 16
                        readonly property real bodyWidth: width - 48
                        Column {
                            width: parent.bodyWidth
                            spacing: 4
                            Text {
                                width: parent.width
                                text: Tr.lang.t("modeling.grid.scaleTitle", "", { size: (scaleDialog.sources.find(o => o.value === scaleDialog.target) || { label: "" }).label })
                                font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                            Text { width: parent.width; text: Tr.lang.t("modeling.grid.scaleDesc"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        }
                        DashFormField {
                            width: parent.bodyWidth
                            label: Tr.lang.t("modeling.grid.scaleFrom")
                            DashSelect {
                                objectName: "scaleFrom"
                                width: parent.width
                                options: scaleDialog.sources
                                value: scaleDialog.from
                                semanticLabel: Tr.lang.t("modeling.grid.scaleFrom")
                                onChanged: (v) => scaleDialog.from = v
                            }
                        }
                        DashFormField {
                            width: parent.bodyWidth
                            label: Tr.lang.t("modeling.grid.factor")
                            error: scaleDialog.error
                            DashTextInput {
                                objectName: "scaleFactor"
                                width: parent.width
                                value: scaleDialog.factor
                                semanticLabel: Tr.lang.t("modeling.grid.factor")
                                textDirection: Kit.LeftToRight
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                reader: Kit.JsNumber
                                onEdited: (t) => { scaleDialog.factor = t; scaleDialog.error = "" }
                                onSubmitted: scaleDialog.apply()
                            }
                        }
                        DashActionRow {
                            width: parent.bodyWidth
                            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: scaleDialog.close() }
                            DashButton { objectName: "scaleApply"; text: Tr.lang.t("modeling.grid.apply"); onClicked: scaleDialog.apply() }
                        }
                    }
                }
                MenuStudioHint {
                    objectName: "studioGridHint"
                    width: sizesSection.inner
                    text: Tr.lang.t("modeling.grid.hint")
                }
            }

            // --- Preparation steps -----------------------------------------
            MenuStudioSection {
                id: stepsSection
                objectName: "studio-section-steps"
                width: sections.width
                title: Tr.lang.t("menu.studio.sections.stepsTitle")
                description: Tr.lang.t("menu.studio.sections.stepsDesc")
                dirty: studio.stepsDirty
                MenuStudioDashedBox {
                    objectName: "studioStepsEmpty"
                    visible: studio.steps.length === 0
                    width: stepsSection.inner
                    Text {
                        width: parent.width
                        text: Tr.lang.t("menu.studio.steps.empty")
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                }
                Repeater {
                    model: studio.steps.length
                    delegate: Rectangle {
                        id: stepCard
                        required property int index
                        readonly property var step: studio.steps[index] || ({})
                        readonly property bool editable: studio.canEditRecipes
                        objectName: "studioStep-" + index
                        width: stepsSection.inner
                        height: stepColumn.implicitHeight + 24
                        radius: 12
                        color: Theme.transparent
                        border.width: 1
                        border.color: Theme.divider
                        Column {
                            id: stepColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 8
                            Row {
                                width: parent.width
                                spacing: 8
                                // A mark only: steps move with the arrows.
                                DashIcon { name: "grip-vertical"; size: 16; color: Theme.textMuted; opacity: 0.5; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    width: 20
                                    anchors.verticalCenter: parent.verticalCenter
                                    horizontalAlignment: Text.AlignHCenter
                                    text: Kit.lang.number(stepCard.index + 1)
                                    font: Theme.font("monoStrong", Theme.body.pixelSize); color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                                MenuStepPreview {
                                    objectName: "studioStepPreview-" + stepCard.index
                                    host: studio
                                    url: stepCard.step.animationUrl || ""
                                    size: 44
                                }
                                Column {
                                    // Beside the grip, number, preview and the three buttons (44 each) with the gaps between them.
                                    width: parent.width - (stepCard.editable ? 3 * 44 : 0) - 16 - 20 - 44 - 6 * 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: stepCard.step.kind === "preset" ? (stepCard.step.presetName || "") : Tr.lang.t("menu.studio.steps.custom")
                                        font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                    }
                                    // A library step says where it comes from, or that the library no longer has it.
                                    Text {
                                        objectName: "studioStepSource-" + stepCard.index
                                        visible: stepCard.step.kind === "preset"
                                        width: parent.width
                                        text: stepCard.step.retired === true ? Tr.lang.t("menu.studio.steps.retired")
                                              : (stepCard.step.presetNote || "").length > 0 ? stepCard.step.presetNote
                                              : Tr.lang.t("menu.studio.steps.fromLibrary")
                                        font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                                    }
                                }
                                DashIconButton {
                                    visible: stepCard.editable
                                    enabled: stepCard.index > 0
                                    icon.name: "arrow-up"; iconSize: 16
                                    label: Tr.lang.t("menu.studio.steps.moveUp")
                                    onClicked: studio.moveStep(stepCard.index, stepCard.index - 1)
                                }
                                DashIconButton {
                                    visible: stepCard.editable
                                    enabled: stepCard.index < studio.steps.length - 1
                                    icon.name: "arrow-down"; iconSize: 16
                                    label: Tr.lang.t("menu.studio.steps.moveDown")
                                    onClicked: studio.moveStep(stepCard.index, stepCard.index + 1)
                                }
                                DashIconButton {
                                    visible: stepCard.editable
                                    icon.name: "trash-2"; iconSize: 16
                                    color: Theme.danger
                                    label: Tr.lang.t("common.remove")
                                    onClicked: studio.removeStep(stepCard.index)
                                }
                            }
                            MenuBilingualField {
                                visible: stepCard.step.kind !== "preset"
                                width: parent.width
                                enabled: stepCard.editable
                                placeholder: Tr.lang.t("menu.studio.steps.titlePlaceholder")
                                arabicPlaceholder: Tr.lang.t("menu.studio.steps.titlePlaceholderAr")
                                label: Tr.lang.t("menu.studio.steps.title")
                                englishName: Tr.lang.t("menu.studio.steps.titleEn")
                                arabicName: Tr.lang.t("menu.studio.steps.titleAr")
                                value: stepCard.step.title || ""
                                arabicValue: stepCard.step.titleAr || ""
                                onEdited: (t) => studio.setStepField(stepCard.index, "title", t)
                                onArabicEdited: (t) => studio.setStepField(stepCard.index, "titleAr", t)
                            }
                            MenuBilingualField {
                                objectName: "studioStepNote-" + stepCard.index
                                width: parent.width
                                enabled: stepCard.editable
                                // A library step's own note stands in the empty field.
                                placeholder: (stepCard.step.presetNoteEn || "").length > 0 ? stepCard.step.presetNoteEn : Tr.lang.t("menu.studio.steps.notePlaceholder")
                                arabicPlaceholder: (stepCard.step.presetNoteAr || "").length > 0 ? stepCard.step.presetNoteAr : Tr.lang.t("menu.studio.steps.notePlaceholderAr")
                                maxLength: 280
                                label: Tr.lang.t("menu.studio.steps.note")
                                englishName: Tr.lang.t("menu.studio.steps.noteEn")
                                arabicName: Tr.lang.t("menu.studio.steps.noteAr")
                                value: stepCard.step.note || ""
                                arabicValue: stepCard.step.noteAr || ""
                                onEdited: (t) => studio.setStepField(stepCard.index, "note", t)
                                onArabicEdited: (t) => studio.setStepField(stepCard.index, "noteAr", t)
                            }
                        }
                    }
                }
                Flow {
                    visible: studio.canEditRecipes
                    width: stepsSection.inner
                    spacing: 8
                    DashButton {
                        objectName: "studioAddPreset"
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("menu.studio.steps.addFromLibrary")
                        onClicked: stepPicker.open()
                        onIntent: studio.warmStepLibrary()
                    }
                    DashButton {
                        objectName: "studioAddCustomStep"
                        variant: Kit.Ghost; size: Kit.Compact
                        icon.name: "type"
                        text: Tr.lang.t("menu.studio.steps.addCustom")
                        onClicked: studio.addStep("")
                    }
                }
                MenuStepPicker {
                    id: stepPicker
                    host: studio
                    onPicked: (slug) => studio.addStep(slug)
                }
            }

            // --- Modifier groups -------------------------------------------
            MenuStudioSection {
                id: modsSection
                objectName: "studio-section-modifiers"
                width: sections.width
                title: Tr.lang.t("menu.studio.tabs.modifiers")
                description: Tr.lang.t("menu.studio.modifiers.desc")
                dirty: studio.modifiersDirty
                DashEmptyState {
                    visible: studio.attachments.length === 0
                    width: modsSection.inner
                    icon: "layers"
                    title: Tr.lang.t("menu.studio.modifiers.empty")
                }
                Repeater {
                    model: studio.attachments.length
                    delegate: Rectangle {
                        id: groupCard
                        required property int index
                        readonly property var group: studio.attachments[index] || ({})
                        objectName: "studioGroup-" + index
                        width: modsSection.inner
                        height: groupColumn.implicitHeight + 24
                        radius: 12
                        color: Theme.transparent
                        border.width: 1
                        border.color: Theme.divider
                        Column {
                            id: groupColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 12
                            Row {
                                width: parent.width
                                spacing: 8
                                // The name, the group's legacy add-on type and its single or multiple pick.
                                Flow {
                                    width: parent.width - 8 - (editGroup.visible ? editGroup.width + 8 : 0) - detach.width
                                    spacing: 8
                                    Text {
                                        width: Math.min(implicitWidth, parent.width)
                                        text: groupCard.group.name || ""
                                        font: Theme.bodyMedium; color: Theme.textPrimary
                                        elide: Text.ElideRight; textFormat: Text.PlainText
                                    }
                                    DashBadge {
                                        objectName: "studioGroupType-" + groupCard.index
                                        visible: (groupCard.group.legacyType || "").length > 0
                                        label: groupCard.group.legacyType || ""
                                    }
                                    MenuStudioOutlineBadge {
                                        objectName: "studioGroupKind-" + groupCard.index
                                        label: groupCard.group.kind || ""
                                    }
                                }
                                DashButton {
                                    id: editGroup
                                    visible: studio.caps.canEditItems
                                    variant: Kit.Ghost; size: Kit.Compact
                                    icon.name: "pencil"
                                    text: Tr.lang.t("menu.groups.editGroup")
                                    onClicked: studio.openGroup(groupCard.group.groupId)
                                    onIntent: studio.warmGroupEditor(groupCard.group.groupId)
                                }
                                DashIconButton {
                                    id: detach
                                    icon.name: "trash-2"; iconSize: 16
                                    color: Theme.danger
                                    label: Tr.lang.t("menu.studio.modifiers.detach")
                                    onClicked: studio.detachGroup(groupCard.index)
                                }
                            }
                            MenuStudioHint {
                                visible: (groupCard.group.options || []).length === 0
                                text: Tr.lang.t("menu.studio.modifiers.noOptions")
                            }
                            Flow {
                                width: parent.width
                                spacing: 6
                                Repeater {
                                    model: groupCard.group.options || []
                                    delegate: MenuStudioOptionChip {
                                        required property var modelData
                                        objectName: "chip-" + groupCard.group.groupId + "-" + modelData.id
                                        label: modelData.name
                                        suffix: modelData.price >= 1 ? Kit.lang.moneySigned(modelData.price) : ""
                                        selected: modelData.selected === true
                                        onActivated: studio.toggleGroupOption(groupCard.index, modelData.id)
                                    }
                                }
                            }
                            Repeater {
                                model: groupCard.group.details || []
                                delegate: Text {
                                    required property var modelData
                                    width: groupColumn.width
                                    text: modelData.name + "  +" + Kit.lang.money(modelData.price) + "  ·  " + modelData.stock
                                          + (modelData.cost === undefined ? "" : "  ·  " + Tr.lang.t("menu.groups.studio.cost") + " " + Kit.lang.money(modelData.cost) + (modelData.costIncomplete ? "+" : ""))
                                    font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: Theme.divider }
                            Flow {
                                width: parent.width
                                spacing: 24
                                Row {
                                    spacing: 4
                                    DashSwitch {
                                        objectName: "studioGroupRequired-" + groupCard.index
                                        value: groupCard.group.required === true
                                        label: Tr.lang.t("menu.studio.modifiers.required")
                                        onChanged: (on) => studio.setGroupRequired(groupCard.index, on)
                                    }
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("menu.studio.modifiers.required"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                                }
                                MenuStudioCountField {
                                    objectName: "studioGroupMin-" + groupCard.index
                                    label: Tr.lang.t("menu.studio.modifiers.min")
                                    value: groupCard.group.min || "0"
                                    onChanged: (t) => studio.setGroupMin(groupCard.index, t)
                                }
                                MenuStudioCountField {
                                    objectName: "studioGroupMax-" + groupCard.index
                                    label: Tr.lang.t("menu.studio.modifiers.max")
                                    placeholder: Tr.lang.t("menu.studio.modifiers.unlimited")
                                    value: groupCard.group.max || ""
                                    onChanged: (t) => studio.setGroupMax(groupCard.index, t)
                                }
                            }
                        }
                    }
                }
                // Attaching, detaching and the pick rules are offered to everyone (the
                // service refuses what the user may not change, in its words); making
                // or editing a group needs the edit right.
                Flow {
                    width: modsSection.inner
                    spacing: 8
                    DashSelect {
                        objectName: "studio-attach-group"
                        width: 256
                        searchable: true
                        enabled: studio.attachableGroups.length > 0
                        options: studio.attachableGroups
                        placeholder: Tr.lang.t("menu.studio.modifiers.attach")
                        semanticLabel: Tr.lang.t("menu.studio.modifiers.attach")
                        searchHint: Tr.lang.t("common.search")
                        emptyText: Tr.lang.t("common.noResults")
                        onChanged: (v) => { studio.attachGroup(v); value = undefined }
                    }
                    DashButton {
                        objectName: "studioNewGroup"
                        visible: studio.caps.canEditItems
                        enabled: studio.orgId.length > 0
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("menu.groups.new")
                        onClicked: { groupEditor.groupId = ""; groupEditor.open() }
                        onIntent: studio.warmNewGroup()
                    }
                }
            }

            // --- The item's own options ------------------------------------
            MenuStudioSection {
                id: optionsSection
                objectName: "studio-section-options"
                width: sections.width
                title: Tr.lang.t("menu.studio.tabs.options")
                description: Tr.lang.t("menu.studio.options.desc")
                dirty: studio.optionsDirty
                Text {
                    visible: !studio.caps.canEditItems && studio.options.length === 0
                    text: Tr.lang.t("menu.studio.options.empty")
                    font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                }
                Repeater {
                    model: studio.options.length
                    delegate: Rectangle {
                        id: optionCard
                        required property int index
                        readonly property var option: studio.options[index] || ({})
                        readonly property bool editable: studio.caps.canEditItems
                        objectName: "studio-option-" + index
                        width: optionsSection.inner
                        height: optionColumn.implicitHeight + 24
                        radius: 12
                        color: Theme.transparent
                        border.width: 1
                        border.color: Theme.divider
                        Column {
                            id: optionColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 12
                            Flow {
                                width: parent.width
                                spacing: 12
                                readonly property bool oneRow: width >= 464
                                DashTextField {
                                    objectName: "studioOptionName-" + optionCard.index
                                    width: parent.oneRow ? parent.width - 128 - 120 - 36 - 36 : parent.width - 128 - 12
                                    enabled: optionCard.editable
                                    label: Tr.lang.t("common.name")
                                    placeholder: Tr.lang.t("menu.studio.options.namePh")
                                    value: optionCard.option.name || ""
                                    onChanged: (t) => studio.setOptionField(optionCard.index, "name", t)
                                }
                                DashTextField {
                                    objectName: "studioOptionPrice-" + optionCard.index
                                    width: 128
                                    enabled: optionCard.editable
                                    label: Tr.lang.t("common.price")
                                    mono: true
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    reader: Kit.JsParseFloat
                                    value: optionCard.option.price || ""
                                    onChanged: (t) => studio.setOptionField(optionCard.index, "price", t)
                                }
                                Row {
                                    spacing: 4
                                    height: 64
                                    DashSwitch {
                                        anchors.bottom: parent.bottom; anchors.bottomMargin: 8
                                        value: optionCard.option.active === true
                                        changeable: optionCard.editable
                                        label: Tr.lang.t("common.active")
                                        onChanged: (on) => studio.setOptionActive(optionCard.index, on)
                                    }
                                    Text { anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                }
                                DashIconButton {
                                    visible: optionCard.editable
                                    y: 28
                                    icon.name: "trash-2"; iconSize: 16
                                    color: Theme.danger
                                    label: Tr.lang.t("common.remove")
                                    onClicked: studio.removeOption(optionCard.index)
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: Theme.divider }
                            Flow {
                                width: parent.width
                                spacing: 12
                                Text { height: 36; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("menu.studio.options.deducts"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                                DashSelect {
                                    width: 224
                                    enabled: optionCard.editable
                                    searchable: true
                                    options: studio.ingredientOptions
                                    value: (optionCard.option.ingredientId || "").length > 0 ? optionCard.option.ingredientId : undefined
                                    placeholder: Tr.lang.t("menu.studio.options.noDeduction")
                                    semanticLabel: Tr.lang.t("menu.studio.options.deducts")
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: Tr.lang.t("common.noResults")
                                    onChanged: (v) => studio.setOptionIngredient(optionCard.index, v)
                                }
                                DashTextField {
                                    visible: (optionCard.option.ingredientId || "").length > 0
                                    width: 144
                                    enabled: optionCard.editable
                                    objectName: "studioOptionQuantity-" + optionCard.index
                                    placeholder: "0.000"
                                    label: Tr.lang.t("common.quantity")
                                    mono: true
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    // Read as the save reads it: the number it starts with ("15 g" is 15).
                                    reader: Kit.JsParseFloat
                                    value: optionCard.option.quantity || ""
                                    onChanged: (t) => studio.setOptionField(optionCard.index, "quantity", t)
                                }
                                Text {
                                    visible: (optionCard.option.ingredientId || "").length > 0
                                    height: 36; verticalAlignment: Text.AlignVCenter
                                    text: optionCard.option.unit || ""
                                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                }
                                Text {
                                    visible: optionCard.option.cost !== undefined
                                    height: 36; verticalAlignment: Text.AlignVCenter
                                    text: Tr.lang.t("menu.studio.options.cost", "", { cost: Kit.lang.money(optionCard.option.cost || 0) })
                                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                }
                                DashButton {
                                    visible: optionCard.editable && (optionCard.option.ingredientId || "").length > 0
                                    variant: Kit.Ghost; size: Kit.Compact
                                    text: Tr.lang.t("menu.studio.options.clear")
                                    onClicked: studio.setOptionIngredient(optionCard.index, "")
                                }
                            }
                        }
                    }
                }
                MenuStudioDashedAdd {
                    objectName: "studioAddOption"
                    visible: studio.caps.canEditItems
                    width: optionsSection.inner
                    label: Tr.lang.t("menu.studio.options.add")
                    onActivated: studio.addOption()
                }
            }

            // --- Meal ----------------------------------------------------------
            MenuStudioSection {
                id: mealSection
                objectName: "studio-section-meal"
                width: sections.width
                title: Tr.lang.t("combos.meal.title")
                description: Tr.lang.t("combos.meal.desc")
                MenuStudioMealSection {
                    width: mealSection.inner
                    itemId: studio.itemId
                    categoryId: studio.storedCategoryId
                }
            }

            // --- Preview -----------------------------------------------------
            MenuStudioSection {
                id: previewSection
                objectName: "studio-section-preview"
                visible: studio.canReadMenu
                width: sections.width
                title: Tr.lang.t("modeling.preview.title")
                description: Tr.lang.t("modeling.preview.desc")
                readonly property var pv: studio.preview
                readonly property bool wide: sections.wide
                readonly property var answer: pv.priceLine !== undefined
                // The order, as a customer would make it.
                MenuPreviewRow {
                    objectName: "previewSizes"
                    visible: (previewSection.pv.sizes || []).length > 0
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.size")
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: previewSection.pv.sizes || []
                            delegate: DashChoiceChip {
                                required property var modelData
                                objectName: "previewSize-" + modelData.label
                                text: modelData.label
                                isSelected: modelData.selected
                                onChosen: studio.previewSize(modelData.label)
                            }
                        }
                    }
                }
                Repeater {
                    model: previewSection.pv.groups || []
                    delegate: MenuPreviewRow {
                        id: pvGroup
                        required property var modelData
                        width: previewSection.inner
                        wide: previewSection.wide
                        label: modelData.name
                        required: modelData.required
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: pvGroup.modelData.options
                                delegate: DashChoiceChip {
                                    required property var modelData
                                    objectName: "previewOption-" + modelData.id
                                    text: modelData.label
                                    isSelected: modelData.selected
                                    onChosen: studio.previewToggle(pvGroup.modelData.groupId, modelData.id)
                                }
                            }
                        }
                    }
                }
                MenuPreviewRow {
                    visible: (previewSection.pv.optionals || []).length > 0
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.itemOptions")
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: previewSection.pv.optionals || []
                            delegate: DashChoiceChip {
                                required property var modelData
                                text: modelData.label
                                isSelected: modelData.selected
                                onChosen: studio.previewToggleOptional(modelData.id)
                            }
                        }
                    }
                }
                MenuPreviewRow {
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.service")
                    Flow {
                        width: parent.width
                        spacing: 6
                        DashChoiceChip {
                            objectName: "previewTakeaway"
                            text: Tr.lang.t("modeling.preview.takeaway")
                            isSelected: previewSection.pv.service !== "dine_in"
                            onChosen: studio.previewService("takeaway")
                        }
                        DashChoiceChip {
                            objectName: "previewDineIn"
                            text: Tr.lang.t("modeling.preview.dineIn")
                            isSelected: previewSection.pv.service === "dine_in"
                            onChosen: studio.previewService("dine_in")
                        }
                    }
                }
                MenuPreviewRow {
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.quantity")
                    Row {
                        width: parent.width
                        spacing: 8
                        DashIconButton {
                            objectName: "previewDecrease"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: Kit.Outline
                            icon.name: "minus"
                            label: Tr.lang.t("modeling.preview.decrease")
                            enabled: (previewSection.pv.quantity || 1) > 1
                            onClicked: studio.previewQuantity((previewSection.pv.quantity || 1) - 1)
                        }
                        Text {
                            objectName: "previewQuantity"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            horizontalAlignment: Text.AlignHCenter
                            text: String(previewSection.pv.quantity || 1)
                            font: Theme.font("mono", 14); color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                        DashIconButton {
                            objectName: "previewIncrease"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: Kit.Outline
                            icon.name: "plus"
                            label: Tr.lang.t("modeling.preview.increase")
                            onClicked: studio.previewQuantity((previewSection.pv.quantity || 1) + 1)
                        }
                    }
                }
                Rectangle { width: previewSection.inner; height: 1; color: Theme.divider }
                // What the service makes of it: the last answer stays while a newer one loads.
                Text {
                    objectName: "previewError"
                    visible: previewSection.pv.failedFirst === true
                    width: previewSection.inner
                    text: Tr.lang.t("modeling.preview.error", "", { error: previewSection.pv.error || "" })
                    font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Column {
                    objectName: "previewSkeleton"
                    visible: previewSection.pv.awaiting === true
                    width: previewSection.inner
                    spacing: 8
                    DashSkeleton { width: parent.width * 0.6; height: 16 }
                    DashSkeleton { width: parent.width * 0.4; height: 16 }
                }
                MenuPreviewRow {
                    visible: previewSection.answer
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.price")
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            objectName: "preview-price-line"
                            anchors.verticalCenter: parent.verticalCenter
                            text: previewSection.pv.priceLine || ""
                            font: Theme.monoMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                        PalvoSpinner {
                            objectName: "previewLoading"
                            visible: previewSection.pv.loading === true
                            anchors.verticalCenter: parent.verticalCenter
                            size: 14; color: Theme.textMuted
                        }
                    }
                }
                MenuPreviewRow {
                    visible: previewSection.answer
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.deducts")
                    Text {
                        objectName: "previewNoDeductions"
                        visible: (previewSection.pv.deductions || []).length === 0
                        width: parent.width
                        text: Tr.lang.t("modeling.preview.noDeductions")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    Repeater {
                        model: previewSection.pv.deductions || []
                        delegate: Column {
                            required property var modelData
                            required property int index
                            objectName: "previewDeduction-" + index
                            width: parent.width
                            spacing: 0
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: modelData.line
                                font.family: Theme.body.family
                                font.pixelSize: Theme.body.pixelSize
                                font.strikeout: modelData.skipped
                                color: modelData.skipped ? Theme.textMuted : Theme.textPrimary
                                wrapMode: Text.Wrap; textFormat: Text.PlainText
                            }
                            Text {
                                visible: text.length > 0
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: modelData.detail
                                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            }
                        }
                    }
                }
                MenuPreviewRow {
                    visible: previewSection.answer
                    width: previewSection.inner
                    wide: previewSection.wide
                    label: Tr.lang.t("modeling.preview.cost")
                    Text {
                        objectName: "previewCost"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: previewSection.pv.costLine || ""
                        font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                Repeater {
                    model: previewSection.answer ? (previewSection.pv.warnings || []) : []
                    delegate: Row {
                        required property var modelData
                        required property int index
                        objectName: "previewWarning-" + index
                        width: previewSection.inner
                        spacing: 8
                        DashIcon { name: "alert-triangle"; size: 14; color: Theme.colors.toneForeground(Theme.Warning); anchors.verticalCenter: parent.verticalCenter }
                        DashStatusPill { compact: true; tone: Theme.Warning; label: modelData.rule; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 14 - 16 - x
                            text: modelData.message
                            font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                }
                MenuStudioHint {
                    objectName: "previewNoIssues"
                    visible: previewSection.answer && (previewSection.pv.warnings || []).length === 0
                    width: previewSection.inner
                    text: Tr.lang.t("modeling.preview.noIssues")
                }
            }
            // Room so that the save bar never covers the last section.
            Item { width: 1; height: 64 }
        }
    }
}
