import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Creates a modifier group or edits one: names, what it does to the item's
// recipe, how many options a customer picks, and the options with their
// prices, swap ingredient or ingredient lines (per size when asked).
MenuDialogFrame {
    id: dialog
    objectName: "menuGroupEditor"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string groupId
    // The opener's copy of the group (its record as JSON text), or "".
    property string passedGroup
    property alias form: form
    maxWidth: 768
    signal savedGroup(string groupId)
    // Set by an opener that can show where the group is used.
    property bool canManageItems: false
    signal manageItems(string groupId)

    onAboutToShow: form.start(dialog.groupId, dialog.passedGroup)

    GroupEditorModel {
        id: form
        onSaved: (id) => { dialog.savedGroup(id); dialog.done(id) }
        onReveal: (key) => body.reveal(key)
    }

    // The title and the buttons stay in view; the form between them scrolls.
    contentItem: Column {
        id: frameColumn
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Item {
            id: header
            width: frameColumn.width
            height: headerText.implicitHeight + 40
            Column {
                id: headerText
                x: 24; y: 24
                width: header.width - 48 - closeButton.width - 8
                spacing: 4
                Text {
                    id: dialogTitle
                    width: parent.width
                    text: form.editing ? Tr.lang.t("menu.groups.editor.editTitle") : Tr.lang.t("menu.groups.editor.newTitle")
                    font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: Tr.lang.t("menu.groups.editor.desc")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            Item { id: closeButton; anchors.right: parent.right; anchors.rightMargin: 12; y: 12; width: 32; height: 32 }  // the dialog frame's close mark stands here
        }
        Flickable {
            id: body
            objectName: "groupEditorBody"
            width: frameColumn.width
            height: Math.min(content.implicitHeight,
                             Math.max(120, (dialog.parent ? dialog.parent.height - 32 : 720) - header.height - footer.height - 1))
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            NumberAnimation { id: revealMove; target: body; property: "contentY"; duration: 220; easing.type: Easing.OutCubic }
            // The first error's field, option card or ingredient line, a tenth of
            // the way down the view, once the messages are laid out.
            function reveal(key) { Qt.callLater(body.scrollTo, key) }
            function anchorOf(key) {
                const parts = key.split(".")
                if (parts[0] === "options") {
                    const card = optionCards.itemAt(Number(parts[1]))
                    if (!card) return optionsColumn
                    if (parts.length >= 4 && parts[2] === "lines") return card.lineRow(Number(parts[3])) || card
                    return card
                }
                if (key === "name") return nameField
                if (key === "swap_category_id") return effectColumn
                if (key === "up_to") return pickColumn
                return null
            }
            function scrollTo(key) {
                const target = anchorOf(key)
                if (!target) return
                const y = target.mapToItem(content, 0, 0).y
                const to = Math.max(0, Math.min(y - body.height * 0.1, body.contentHeight - body.height))
                revealMove.stop()
                if (Theme.reducedMotion) { body.contentY = to; return }
                revealMove.from = body.contentY
                revealMove.to = to
                revealMove.start()
            }

            Column {
                id: content
                width: body.width
                leftPadding: 24; rightPadding: 24; bottomPadding: 24
                spacing: 20
                readonly property real bodyWidth: width - 48
                readonly property bool editable: !form.readOnly

                Item {
                    visible: !form.ready && !form.missing && form.status !== ViewModel.Error
                    width: content.bodyWidth; height: 18 + 64
                    PalvoSpinner { objectName: "groupEditorLoading"; anchors.centerIn: parent; size: 18; color: Theme.textMuted }
                }
                DashEmptyState {
                    objectName: "groupEditorMissing"
                    visible: !form.ready && form.missing
                    width: content.bodyWidth
                    icon: "list-x"
                    message: Tr.lang.t("menu.groups.editor.missing")
                }
                DashErrorState {
                    objectName: "groupEditorLoadError"
                    visible: !form.ready && !form.missing && form.status === ViewModel.Error
                    width: content.bodyWidth
                    message: form.errorText
                    canRetry: true
                    retrying: form.loading
                    onRetry: form.retry()
                }

                MenuBilingualField {
                    id: nameField
                    objectName: "groupName"
                    visible: form.ready
                    enabled: content.editable
                    width: content.bodyWidth
                    label: Tr.lang.t("common.name")
                    value: form.name
                    arabicValue: form.nameAr
                    error: form.errors["name"] || ""
                    onEdited: (text) => form.name = text
                    onArabicEdited: (text) => form.nameAr = text
                    onSubmitted: form.save()
                }

                // What the group does to the recipe.
                Column {
                    id: effectColumn
                    visible: form.ready
                    width: content.bodyWidth
                    spacing: 8
                    Text { text: Tr.lang.t("menu.groups.editor.effectLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Repeater {
                        model: ["none", "adds", "swaps"]
                        delegate: Rectangle {
                            id: effectRow
                            required property string modelData
                            readonly property bool chosen: form.effect === modelData
                            objectName: "effect-" + modelData
                            width: content.bodyWidth
                            height: Math.max(40, effectLine.implicitHeight + 16)
                            radius: 8
                            color: chosen ? Theme.surfaceSunken : Theme.transparent
                            border.width: 1
                            border.color: Theme.divider
                            DashPressable {
                                anchors.fill: parent
                                enabled: content.editable
                                semanticLabel: effectRow.modelData === "swaps" ? Tr.lang.t("menu.groups.effect.swapsPrefix") + " " + Tr.lang.t("menu.groups.effect.swapsSuffix") : Tr.lang.t("menu.groups.effect." + effectRow.modelData)
                                onActivated: form.effect = effectRow.modelData
                            }
                            Row {
                                id: effectLine
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                DashRadioDot { selected: effectRow.chosen; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: effectRow.modelData === "swaps" ? Tr.lang.t("menu.groups.effect.swapsPrefix") : Tr.lang.t("menu.groups.effect." + effectRow.modelData)
                                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                DashSelect {
                                    objectName: "swapCategory"
                                    visible: effectRow.modelData === "swaps"
                                    enabled: content.editable
                                    width: 192
                                    searchable: true
                                    options: form.categoryOptions
                                    value: form.swapCategoryId
                                    invalid: (form.errors["swap_category_id"] || "").length > 0
                                    placeholder: Tr.lang.t("menu.groups.editor.swapCategoryPh")
                                    semanticLabel: Tr.lang.t("menu.groups.editor.swapCategoryPh")
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: Tr.lang.t("common.noResults")
                                    onChanged: (value) => form.swapCategoryId = value
                                }
                                Text {
                                    visible: effectRow.modelData === "swaps"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Tr.lang.t("menu.groups.effect.swapsSuffix")
                                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Text {
                        visible: (form.errors["swap_category_id"] || "").length > 0
                        text: form.errors["swap_category_id"] || ""
                        font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                    }
                    Text {
                        visible: form.effect === "none" && form.editing
                        width: content.bodyWidth
                        text: Tr.lang.t("menu.groups.editor.noneClears")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }

                // How many options a customer picks.
                Column {
                    id: pickColumn
                    visible: form.ready
                    width: content.bodyWidth
                    spacing: 8
                    Text { text: Tr.lang.t("menu.groups.editor.pickLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    MenuInfoLine {
                        visible: form.effect === "swaps"
                        width: content.bodyWidth
                        text: Tr.lang.t("menu.groups.editor.swapExactlyOne")
                    }
                    Row {
                        visible: form.effect !== "swaps"
                        spacing: 12
                        DashSegmentedControl {
                            objectName: "pickRule"
                            enabled: content.editable
                            semanticLabel: Tr.lang.t("menu.groups.editor.pickLabel")
                            options: [
                                { value: "exactlyOne", label: Tr.lang.t("menu.groups.pick.exactlyOne") },
                                { value: "upTo", label: Tr.lang.t("menu.groups.pick.upTo") },
                                { value: "any", label: Tr.lang.t("menu.groups.pick.any") }
                            ]
                            value: form.pick
                            onChanged: (value) => form.pick = value
                        }
                        DashTextInput {
                            objectName: "upToCount"
                            visible: form.pick === "upTo"
                            enabled: content.editable
                            width: 80
                            value: form.upTo
                            semanticLabel: Tr.lang.t("menu.groups.editor.upToCount")
                            inputMethodHints: Qt.ImhDigitsOnly
                            reader: Kit.JsNumber
                            invalid: (form.errors["up_to"] || "").length > 0
                            onEdited: (t) => form.upTo = t
                            onSubmitted: form.save()
                        }
                    }
                    Text {
                        visible: (form.errors["up_to"] || "").length > 0
                        text: form.errors["up_to"] || ""
                        font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                    }
                }

                // The options.
                Column {
                    id: optionsColumn
                    visible: form.ready
                    width: content.bodyWidth
                    spacing: 12
                    Text { text: Tr.lang.t("menu.groups.editor.optionsLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    MenuInfoLine {
                        width: content.bodyWidth
                        text: Tr.lang.t(form.effect === "swaps" ? "menu.groups.editor.swapHelp"
                                        : form.effect === "adds" ? "menu.groups.editor.addsHelp" : "menu.groups.editor.noneHelp")
                    }
                    Text {
                        visible: form.swapOptionsNote.length > 0
                        width: content.bodyWidth
                        text: form.swapOptionsNote
                        font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    // By count: a typed character changes the cards' values, not their
                    // number, so the fields (and their focus) stay while the user types.
                    Repeater {
                        id: optionCards
                        model: form.options.length
                        delegate: MenuGroupOptionCard {
                            required property int index
                            width: content.bodyWidth
                            option: form.options[index] || ({})
                            optionIndex: index
                            form: dialog.form
                            editable: content.editable
                        }
                    }
                    DashButton {
                        objectName: "addOption"
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "plus"
                        enabled: content.editable
                        text: Tr.lang.t("menu.groups.editor.addOption")
                        onClicked: form.addOption()
                    }
                }

                // Where the group is used, above a line.
                Column {
                    visible: form.ready && form.usedOn >= 0
                    width: content.bodyWidth
                    spacing: 12
                    Rectangle { width: content.bodyWidth; height: 1; color: Theme.divider }
                    Flow {
                        width: content.bodyWidth
                        spacing: 8
                        Text {
                            height: manage.visible ? manage.height : implicitHeight
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("menu.groups.usedOn", "", { count: form.usedOn }, form.usedOn)
                            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                        }
                        DashButton {
                            id: manage
                            objectName: "groupManageItems"
                            visible: dialog.canManageItems && dialog.groupId.length > 0
                            variant: Kit.Link; size: Kit.Compact
                            text: Tr.lang.t("menu.groups.manage")
                            onIntent: form.warmItems()
                            onClicked: dialog.manageItems(dialog.groupId)
                        }
                    }
                }
            }
        }
        Rectangle { width: frameColumn.width; height: 1; color: Theme.divider }
        Item {
            id: footer
            width: frameColumn.width
            height: 68
            DashActionRow {
                anchors.verticalCenter: parent.verticalCenter
                x: 24
                width: footer.width - 48
                DashButton {
                    variant: Kit.Outline
                    text: form.readOnly ? Tr.lang.t("common.close") : Tr.lang.t("common.cancel")
                    onClicked: dialog.close()
                }
                DashButton {
                    objectName: "groupSave"
                    visible: !form.readOnly
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    enabled: form.ready
                    onClicked: form.save()
                }
            }
        }
    }
}
