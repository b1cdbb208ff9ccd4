import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// Creates one choice group with its options: its name, what it does to the
// recipe, how many options a customer picks, and the options with their
// prices, the ingredient each swaps in or the lines each deducts (per size
// label when asked). `closedWith(groupId)` when saved; undefined otherwise.
DashDialog {
    id: dialog
    objectName: "onbGroupEditor"
    maxWidth: 768

    contentItem: Loader {
        // A fresh draft each time the dialog opens.
        active: dialog.visible
        sourceComponent: Flickable {
            id: body
            // The overlay is outside the page: the dialog mirrors itself in Arabic.
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            implicitHeight: content.implicitHeight
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            OnbGroupEditorModel {
                id: editor
                onSaved: (id) => dialog.finish(id)
            }

            Column {
                id: content
                width: body.width
                padding: 24
                spacing: 20
                readonly property real inner: width - 48

                Column {
                    width: content.inner
                    spacing: 4
                    Text {
                        id: dialogTitle
                        wrapMode: Text.Wrap
                        width: parent.width - 32
                        text: Tr.lang.t("menu.groups.editor.newTitle")
                        font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text {
                        width: parent.width
                        text: Tr.lang.t("menu.groups.editor.desc")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }

                DashBilingualField {
                    objectName: "grp-name"
                    width: content.inner
                    label: Tr.lang.t("common.name")
                    englishValue: editor.name
                    arabicValue: editor.nameAr
                    englishErrorText: editor.errors["name"] || ""
                    onEnglishChanged: (text) => editor.name = text
                    onArabicChanged: (text) => editor.nameAr = text
                }

                // What the group does to the recipe.
                // Its three rows are one choice: radio buttons in a group named
                // by the caption, the chosen one the group's only Tab stop; the
                // arrows move to the others (forward in the reading direction)
                // and choose as they go.
                Column {
                    id: effectGroup
                    width: content.inner
                    spacing: 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("menu.groups.editor.effectLabel")
                    readonly property var effects: ["none", "adds", "swaps"]
                    Text { text: Tr.lang.t("menu.groups.editor.effectLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.ignored: true }
                    Repeater {
                        id: effectRows
                        model: effectGroup.effects
                        delegate: Rectangle {
                            id: effectRow
                            required property string modelData
                            required property int index
                            readonly property bool chosen: editor.effect === modelData
                            // The Tab stop: the chosen row, else the first.
                            readonly property bool stop: chosen || (index === 0 && effectGroup.effects.indexOf(editor.effect) < 0)
                            readonly property Item press: effectPress
                            objectName: "grp-effect-" + modelData
                            width: content.inner
                            height: Math.max(44, effectLine.height + 16)
                            radius: 8
                            color: chosen ? Theme.surfaceSunken : Theme.transparent
                            border.width: 1
                            border.color: chosen ? Theme.accent : Theme.divider
                            DashPressable {
                                id: effectPress
                                objectName: "grp-effect-choice-" + effectRow.modelData
                                anchors.fill: parent
                                semanticLabel: effectRow.modelData === "swaps" ? Tr.lang.t("menu.groups.effect.swapsPrefix") + " " + Tr.lang.t("menu.groups.effect.swapsSuffix") : Tr.lang.t("menu.groups.effect." + effectRow.modelData)
                                readerRole: Accessible.RadioButton
                                announceChecked: true
                                checked: effectRow.chosen
                                focusPolicy: !interactive && !activeFocus ? Qt.NoFocus : effectRow.stop || activeFocus ? Qt.StrongFocus : Qt.ClickFocus
                                onActivated: editor.effect = effectRow.modelData
                                Keys.onPressed: (event) => {
                                    const n = effectGroup.effects.length
                                    const forward = event.key === (Tr.rightToLeft ? Qt.Key_Left : Qt.Key_Right) || event.key === Qt.Key_Down
                                    const back = event.key === (Tr.rightToLeft ? Qt.Key_Right : Qt.Key_Left) || event.key === Qt.Key_Up
                                    const to = forward ? (effectRow.index + 1) % n : back ? (effectRow.index + n - 1) % n : -1
                                    if (to < 0 || event.modifiers & ~Qt.KeypadModifier) return
                                    event.accepted = true
                                    const next = effectRows.itemAt(to)
                                    if (!next) return
                                    editor.effect = next.modelData
                                    next.press.forceActiveFocus(Qt.TabFocusReason)
                                }
                            }
                            Flow {
                                id: effectLine
                                x: 12
                                width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                DashRadioDot { selected: effectRow.chosen; y: (36 - height) / 2 }
                                Text {
                                    height: 36
                                    verticalAlignment: Text.AlignVCenter
                                    text: effectRow.modelData === "swaps" ? Tr.lang.t("menu.groups.effect.swapsPrefix") : Tr.lang.t("menu.groups.effect." + effectRow.modelData)
                                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                DashSelect {
                                    objectName: "grp-swap-category"
                                    visible: effectRow.modelData === "swaps"
                                    width: 192
                                    searchable: true
                                    options: editor.categoryOptions
                                    value: editor.swapCategoryId
                                    invalid: (editor.errors["swap_category_id"] || "").length > 0
                                    placeholder: Tr.lang.t("menu.groups.editor.swapCategoryPh")
                                    semanticLabel: Tr.lang.t("menu.groups.editor.swapCategoryPh")
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: Tr.lang.t("common.noResults")
                                    onChanged: (value) => editor.swapCategoryId = value
                                }
                                Text {
                                    visible: effectRow.modelData === "swaps"
                                    height: 36
                                    verticalAlignment: Text.AlignVCenter
                                    text: Tr.lang.t("menu.groups.effect.swapsSuffix")
                                    font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Text {
                        visible: text.length > 0
                        text: editor.errors["swap_category_id"] || ""
                        font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                    }
                }

                // How many options a customer picks.
                Column {
                    width: content.inner
                    spacing: 8
                    Text { text: Tr.lang.t("menu.groups.editor.pickLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Row {
                        visible: editor.effect === "swaps"
                        spacing: 6
                        DashIcon { name: "info"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: Tr.lang.t("menu.groups.editor.swapExactlyOne"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                    Row {
                        visible: editor.effect !== "swaps"
                        spacing: 12
                        DashSegmentedControl {
                            objectName: "grp-pick"
                            semanticLabel: Tr.lang.t("menu.groups.editor.pickLabel")
                            options: [
                                { value: "exactlyOne", label: Tr.lang.t("menu.groups.pick.exactlyOne") },
                                { value: "upTo", label: Tr.lang.t("menu.groups.pick.upTo") },
                                { value: "any", label: Tr.lang.t("menu.groups.pick.any") }
                            ]
                            value: editor.pick
                            onChanged: (value) => editor.pick = value
                        }
                        DashTextInput {
                            objectName: "grp-up-to"
                            visible: editor.pick === "upTo"
                            width: 80
                            value: editor.upTo
                            textDirection: Kit.LeftToRight
                            semanticLabel: Tr.lang.t("menu.groups.editor.upToCount")
                            inputMethodHints: Qt.ImhDigitsOnly
                            reader: Kit.JsNumber
                            invalid: (editor.errors["up_to"] || "").length > 0
                            onEdited: (t) => editor.upTo = t
                        }
                        Text {
                            visible: editor.pick === "upTo" && text.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: editor.errors["up_to"] || ""
                            font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                        }
                    }
                }

                // The options.
                Column {
                    width: content.inner
                    spacing: 12
                    Text { text: Tr.lang.t("menu.groups.editor.optionsLabel"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Row {
                        width: content.inner
                        spacing: 6
                        DashIcon { name: "info"; size: 14; color: Theme.textMuted; y: 2 }
                        Text {
                            width: parent.width - 20
                            text: Tr.lang.t(editor.effect === "swaps" ? "menu.groups.editor.swapHelp"
                                            : editor.effect === "adds" ? "menu.groups.editor.addsHelp" : "menu.groups.editor.noneHelp")
                            font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                    Text {
                        objectName: "grp-swap-note"
                        visible: editor.swapOptionsNote.length > 0
                        width: content.inner
                        text: editor.swapOptionsNote
                        font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    // By count: a typed character changes the cards' values, not
                    // their number, so the fields (and their focus) stay while the
                    // user types.
                    Repeater {
                        model: editor.options.length
                        delegate: OnbGroupOptionCard {
                            required property int index
                            width: content.inner
                            option: editor.options[index] || ({})
                            optionIndex: index
                            form: editor
                        }
                    }
                    DashButton {
                        objectName: "grp-add-option"
                        // A column places by x alone: the anchor follows the reading start.
                        anchors.left: parent.left
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("menu.groups.editor.addOption")
                        onClicked: editor.addOption()
                    }
                }

                DashActionRow {
                    width: content.inner
                    DashButton {
                        variant: Kit.Outline
                        text: Tr.lang.t("common.cancel")
                        onClicked: dialog.close()
                    }
                    DashButton {
                        objectName: "grp-save"
                        text: Tr.lang.t("common.save")
                        loading: editor.saving
                        onClicked: editor.save()
                    }
                }
            }
        }
    }
}
