import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// One owner's allow list: unrestricted (it takes what it inherits) or only
// the chosen methods, saved on its own.
Rectangle {
    id: card
    property var editor: ({})
    property var model: null
    readonly property bool restricted: editor.restricted === true
    readonly property bool twoColumns: (Window.window ? Window.window.width : width) >= 640
    // Every owner's list has the same controls: a reader hears whose each is.
    readonly property string restrictName: Tr.lang.t("named.of", "", { label: Tr.lang.t("paymentMethods.availability.restrict"), name: editor.title || "" })
    height: content.implicitHeight + 32
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.divider

    Column {
        id: content
        x: 16; y: 16
        width: parent.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, controls.implicitHeight)
            Column {
                id: heading
                anchors.left: parent.left
                width: parent.width - controls.width - 12
                Text {
                    width: parent.width
                    text: card.editor.title || ""
                    elide: Text.ElideRight
                    font: card.editor.mono ? Theme.font("monoMedium", 14) : Theme.bodyMedium
                    color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: card.editor.summary || ""
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                }
            }
            Row {
                id: controls
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    objectName: "allow-restrict"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.restricted ? Tr.lang.t("paymentMethods.availability.onlySelected") : Tr.lang.t("paymentMethods.availability.allMethods")
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: card.restrictName
                    Accessible.checked: card.restricted
                    TapHandler { onTapped: card.model.setRestricted(card.editor.key, !card.restricted) }
                }
                DashSwitch {
                    anchors.verticalCenter: parent.verticalCenter
                    value: card.restricted
                    label: card.restrictName
                    onChanged: (on) => card.model.setRestricted(card.editor.key, on)
                }
            }
        }
        Rectangle { visible: card.restricted; width: parent.width; height: 1; color: Theme.divider }
        Grid {
            id: choices
            visible: card.restricted
            width: parent.width
            columns: card.twoColumns ? 2 : 1
            columnSpacing: 8
            rowSpacing: 4
            Repeater {
                model: card.editor.choices || []
                delegate: Rectangle {
                    id: choice
                    required property var modelData
                    objectName: "allow-choice-" + modelData.id
                    width: (choices.width - choices.columnSpacing * (choices.columns - 1)) / choices.columns
                    height: 36
                    radius: 8
                    color: modelData.chosen || hover.hovered ? Theme.surfaceSunken : Theme.transparent
                    HoverHandler { id: hover }
                    TapHandler { onTapped: card.model.toggleChoice(card.editor.key, choice.modelData.id) }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        width: parent.width - 16
                        spacing: 8
                        DashCheckbox {
                            anchors.verticalCenter: parent.verticalCenter
                            value: choice.modelData.chosen
                            label: Tr.lang.t("named.of", "", { label: choice.modelData.name, name: card.editor.title || "" })
                            onChanged: card.model.toggleChoice(card.editor.key, choice.modelData.id)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32
                            text: choice.modelData.name
                            elide: Text.ElideRight
                            font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
        DashFieldError {
            width: parent.width
            error: card.editor.invalid === true ? Tr.lang.t("paymentMethods.availability.emptyList") : ""
        }
        Item {
            width: parent.width
            height: save.implicitHeight
            DashButton {
                id: save
                objectName: "allow-save-" + (card.editor.key || "")
                anchors.right: parent.right
                size: Kit.Compact
                text: Tr.lang.t("common.save")
                semanticLabel: Tr.lang.t("named.of", "", { label: text, name: card.editor.title || "" })
                enabled: card.editor.dirty === true
                loading: card.model !== null && card.model.saving
                onClicked: card.model.save(card.editor.key)
            }
        }
    }
}
