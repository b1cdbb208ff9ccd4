import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The item's meal pairing: a combo and the slot of it the item fills, the
// meal's price above the item's own, saved (or cleared) with its own button.
Column {
    id: section
    property alias itemId: meal.itemId
    property alias categoryId: meal.categoryId
    property alias model: meal
    spacing: 12

    StudioMealModel { id: meal }

    // The item is itself a combo, or there is no combo to pair it with.
    Rectangle {
        objectName: "mealNote"
        visible: meal.mode !== "form"
        width: section.width
        height: note.implicitHeight + 24
        radius: 12
        color: Theme.surfaceSunken
        border.width: 1; border.color: Theme.divider
        Item {
            id: note
            x: 12; y: 12
            width: parent.width - 24
            implicitHeight: 32
            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, note.width - noteLink.width - 12)
                spacing: 8
                DashIcon { visible: meal.mode === "noCombos"; name: "utensils-crossed"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, note.width - noteLink.width - 40)
                    text: Tr.lang.t(meal.mode === "combo" ? "combos.meal.isCombo" : "combos.meal.noCombos")
                    font: Theme.body; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
                }
            }
            DashButton {
                id: noteLink
                objectName: "mealNoteLink"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Ghost; size: Kit.Compact
                trailingIcon: Tr.rightToLeft ? "arrow-left" : "arrow-right"
                text: Tr.lang.t(meal.mode === "combo" ? "combos.meal.openEditor" : "combos.title")
                onHoveredChanged: if (hovered) meal.warmLink()
                onPressed: meal.warmLink()
                onClicked: meal.openLink()
            }
        }
    }

    Grid {
        id: fields
        visible: meal.mode === "form"
        width: section.width
        readonly property bool wide: section.width >= 640
        columns: wide ? 2 : 1
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cell: wide ? (width - 12) / 2 : width
        DashFormField {
            width: fields.cell
            label: Tr.lang.t("combos.meal.combo")
            DashSelect {
                objectName: "mealCombo"
                width: parent.width
                options: meal.comboOptions
                value: meal.comboValue
                semanticLabel: Tr.lang.t("combos.meal.combo")
                enabled: meal.canEdit && !meal.applying
                onChanged: (value) => meal.pickCombo(value)
                onIntent: (value) => meal.warmCombo(value)
            }
        }
        DashFormField {
            visible: meal.showSlot
            width: fields.cell
            label: Tr.lang.t("combos.meal.slot")
            Column {
                width: parent.width
                spacing: 4
                DashSelect {
                    objectName: "mealSlot"
                    width: parent.width
                    options: meal.slotOptions
                    value: meal.slotValue.length > 0 ? meal.slotValue : undefined
                    placeholder: meal.slotPlaceholder
                    semanticLabel: Tr.lang.t("combos.meal.slot")
                    enabled: meal.slotEnabled
                    onChanged: (value) => meal.pickSlot(value)
                }
                Text {
                    objectName: "mealSlotError"
                    visible: meal.slotError.length > 0
                    width: parent.width
                    text: meal.slotError
                    font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
    }
    Rectangle {
        objectName: "mealDelta"
        visible: meal.mode === "form" && meal.deltaText.length > 0
        width: section.width
        height: deltaLine.implicitHeight + 20
        radius: 10
        color: Theme.surfaceSunken
        Text {
            id: deltaLine
            x: 12; y: 10
            width: parent.width - 24
            text: meal.deltaText
            font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
    }
    Row {
        visible: meal.mode === "form" && meal.canEdit
        spacing: 8
        DashButton {
            objectName: "mealApply"
            size: Kit.Compact
            text: meal.applyLabel
            loading: meal.applying
            enabled: meal.canApply
            onClicked: meal.apply()
        }
        DashButton {
            objectName: "mealDiscard"
            visible: meal.dirty
            variant: Kit.Ghost; size: Kit.Compact
            text: Tr.lang.t("combos.discard")
            enabled: !meal.applying
            onClicked: meal.discard()
        }
    }
}
