import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The recipe editor: one section per size with its ingredient lines, the
// size's estimated cost and margin; the base size copied onto the others with
// a factor each; in the save form a footer with the unsaved mark and Save.
Column {
    id: root
    objectName: "recipeBuilder"
    property alias model: builder
    property alias sizes: builder.sizes
    property alias initialRows: builder.initialRows
    property alias prices: builder.prices
    property alias live: builder.live
    // Offers making a missing ingredient on the spot.
    property bool canCreateIngredient: false
    property bool showFooter: !builder.live
    // Phone-sized windows put the picker on a line of its own.
    readonly property bool phone: (Window.window ? Window.window.width : width) < 760
    spacing: 20

    RecipeBuilderModel { id: builder }

    // The toolbar: a new ingredient at the start, scaling from the base size at the end.
    Flow {
        id: toolbar
        readonly property bool showNew: root.canCreateIngredient && builder.caps.canCreateIngredients
        visible: showNew || builder.canScale
        width: root.width
        spacing: 12
        Rectangle {
            id: newBacking
            visible: toolbar.showNew
            width: newButton.implicitWidth + 8; height: newButton.implicitHeight + 8
            radius: 10
            color: Theme.surfaceSunken
            DashButton {
                id: newButton
                objectName: "recipeNewIngredient"
                anchors.centerIn: parent
                variant: Kit.Outline; size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("recipes.newIngredient")
                onHoveredChanged: if (hovered) builder.warmCategories()
                onActiveFocusChanged: if (activeFocus) builder.warmCategories()
                onPressed: builder.warmCategories()
                onClicked: newIngredient.open()
            }
        }
        // Pushes the scale toggle to the end of the line when both share it.
        Item {
            visible: toolbar.showNew && builder.canScale
            width: Math.max(0, toolbar.width - newBacking.width - scaleRow.implicitWidth - 24 - 1)
            height: 1
        }
        Row {
            id: scaleRow
            visible: builder.canScale
            spacing: 8
            height: 36
            DashSwitch {
                objectName: "recipeScale"
                anchors.verticalCenter: parent.verticalCenter
                value: builder.scaling
                label: Tr.lang.t("recipes.builder.scaleFromBase", "", { base: builder.baseSizeText })
                onChanged: (on) => builder.scaling = on
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("recipes.builder.scaleFromBase", "", { base: builder.baseSizeText })
                font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.ignored: true
                TapHandler { onTapped: builder.scaling = !builder.scaling }
            }
        }
    }
    MenuCreateIngredientDialog {
        id: newIngredient
        onMade: (id, name, unit) => builder.appendIngredient(id, name, unit)
    }
    MenuRecipeLoadError {
        objectName: "recipeCatalogFailed"
        visible: builder.catalogFailed
        width: root.width
        title: Tr.lang.t("recipes.builder.catalogFailed")
        message: builder.catalogError
        retrying: builder.catalogRetrying
        onRetry: builder.retryCatalog()
    }
    Rectangle {
        visible: builder.scaling && builder.canScale
        width: root.width
        height: scalePanel.implicitHeight + 24
        radius: 12
        color: Theme.surfaceSunken
        Column {
            id: scalePanel
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            Text {
                width: parent.width
                text: Tr.lang.t("recipes.builder.scaleHint", "", { base: builder.baseSizeText })
                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: 8
                // By count, as the sections below.
                Repeater {
                    model: builder.factorFields.length
                    delegate: Column {
                        required property int index
                        readonly property var modelData: builder.factorFields[index] || ({ label: "", labelText: "", factor: "" })
                        width: 112
                        spacing: 4
                        Text { width: parent.width; text: modelData.labelText; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText; Accessible.ignored: true }
                        DashTextInput {
                            objectName: "recipe-factor-" + modelData.label
                            width: parent.width
                            value: modelData.factor
                            placeholder: "1.5"
                            semanticLabel: modelData.labelText
                            textDirection: Kit.LeftToRight
                            alignEnd: true
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            // Cleaned as it is typed, as the builder keeps a factor.
                            reader: Kit.CleanDecimal
                            leadingItem: Component {
                                Text { text: "\u00D7"; font: Theme.body; color: Theme.textMuted; verticalAlignment: Text.AlignVCenter; textFormat: Text.PlainText }
                            }
                            onEdited: (text) => builder.setFactor(modelData.label, text)
                        }
                    }
                }
                DashButton {
                    variant: Kit.Outline; size: Kit.Compact
                    text: Tr.lang.t("recipes.builder.applyScaling")
                    onClicked: builder.applyScaling()
                }
            }
        }
    }
    // By count, the sections and their rows: a typed quantity changes the
    // values shown, not the rows, so the field typed in (and its focus) stays.
    Repeater {
        model: builder.sections.length
        delegate: Rectangle {
            id: section
            required property int index
            readonly property var modelData: builder.sections[index] || ({ index: 0, label: "", labelText: "", rows: [], incomplete: false })
            objectName: "recipe-size-" + modelData.index
            width: root.width
            height: sectionBody.implicitHeight + 24
            radius: 12
            color: Theme.transparent
            border.width: 1; border.color: Theme.divider
            Column {
                id: sectionBody
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                Item {
                    width: parent.width; height: 40
                    Rectangle {
                        anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                        width: pill.width + 16; height: 24; radius: 12
                        color: Theme.surfaceSunken
                        // One line, cut where a long label would reach the figures.
                        Text { id: pill; anchors.centerIn: parent; width: Math.min(implicitWidth, sectionBody.width / 2); text: section.modelData.labelText; font: Theme.smallStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                    }
                    Row {
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        Column {
                            Text { text: Tr.lang.t("recipes.builder.estimate").toUpperCase(); font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
                            Text {
                                objectName: "recipe-estimate-" + section.modelData.index
                                text: section.modelData.estimate === undefined || section.modelData.estimate === null ? "—" : Kit.lang.money(section.modelData.estimate)
                                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                        }
                        Column {
                            visible: section.modelData.incomplete || (section.modelData.margin !== undefined && section.modelData.margin !== null)
                            Text { text: Tr.lang.t("recipes.builder.margin").toUpperCase(); font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
                            Text {
                                text: section.modelData.incomplete ? Tr.lang.t("menu.studio.recipe.incomplete")
                                                                   : Kit.lang.percent(section.modelData.margin === undefined ? 0 : section.modelData.margin)
                                font: Theme.bodyMedium
                                color: section.modelData.incomplete ? Theme.colors.toneForeground(Theme.Warning)
                                       : section.modelData.tone === "good" ? Theme.colors.toneForeground(Theme.Success)
                                       : section.modelData.tone === "fair" ? Theme.colors.toneForeground(Theme.Warning)
                                       : section.modelData.tone === "poor" ? Theme.colors.toneForeground(Theme.Danger)
                                       : Theme.textPrimary
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: root.phone ? 8 : 4
                    Repeater {
                        model: section.modelData.rows.length
                        delegate: Column {
                            id: line
                            required property int index
                            readonly property var modelData: section.modelData.rows[index] || ({ id: "", quantity: "", name: "", unit: "", ingredientId: "" })
                            objectName: "recipe-row-" + modelData.id
                            readonly property bool hasCost: modelData.cost !== undefined && modelData.cost !== null
                            width: sectionBody.width
                            spacing: 8
                            Loader {
                                active: root.phone
                                visible: active
                                width: parent.width
                                sourceComponent: picker
                            }
                            Row {
                                width: parent.width
                                spacing: root.phone ? 8 : 12
                                Loader {
                                    active: !root.phone
                                    visible: active
                                    width: active ? line.width - 152 - 96 - 36 - 36 : 0
                                    sourceComponent: picker
                                }
                                DashTextInput {
                                    objectName: "recipe-qty-" + line.modelData.id
                                    width: root.phone ? line.width - 96 - 36 - 16 : 152
                                    value: line.modelData.quantity
                                    placeholder: "0.000"
                                    textDirection: Kit.LeftToRight
                                    alignEnd: true
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    // Cleaned as it is typed ("20 g" stands as 20), as the builder keeps it.
                                    reader: Kit.CleanDecimal
                                    semanticLabel: Tr.lang.t("modeling.grid.cellAria", "",
                                                             { ingredient: line.modelData.name.length > 0 ? line.modelData.name : Tr.lang.t("recipes.ingredient"),
                                                               size: section.modelData.labelText })
                                    trailingItem: Component {
                                        Text { width: Math.max(32, implicitWidth); text: Tr.lang.t("units." + line.modelData.unit, line.modelData.unit); font: Theme.small; color: Theme.textMuted; verticalAlignment: Text.AlignVCenter; textFormat: Text.PlainText }
                                    }
                                    onEdited: (text) => builder.setQuantity(line.modelData.id, text)
                                }
                                Text {
                                    width: 96; height: 44
                                    horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter
                                    fontSizeMode: Text.HorizontalFit
                                    text: line.hasCost ? Kit.lang.money(line.modelData.cost) : "\u2014"
                                    font: line.hasCost ? Theme.bodyMedium : Theme.small
                                    color: line.hasCost ? Theme.textPrimary : Theme.textSecondary
                                    textFormat: Text.PlainText
                                }
                                DashIconButton {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon.name: "trash-2"
                                    iconSize: 16
                                    label: Tr.lang.t("recipes.builder.removeIngredient")
                                    onClicked: builder.removeRow(line.modelData.id)
                                }
                            }
                            Component {
                                id: picker
                                DashSelect {
                                    searchable: true
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: builder.pickerEmptyText
                                    placeholder: line.modelData.name.length > 0 ? line.modelData.name : Tr.lang.t("recipes.ingredient")
                                    semanticLabel: Tr.lang.t("recipes.ingredient")
                                    options: builder.ingredientOptions
                                    value: line.modelData.ingredientId
                                    onChanged: (value) => builder.pickIngredient(line.modelData.id, value)
                                }
                            }
                        }
                    }
                }
                MenuRecipeAddRow {
                    objectName: "recipe-add-" + section.modelData.index
                    width: parent.width
                    text: Tr.lang.t("recipes.addIngredient")
                    onActivated: builder.addRow(section.modelData.label)
                }
            }
        }
    }
    Column {
        visible: root.showFooter
        width: root.width
        spacing: 12
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        Row {
            anchors.right: parent.right
            spacing: 8
            Text {
                visible: builder.dirty
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("recipes.builder.unsaved")
                font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText
            }
            DashButton {
                objectName: "recipeSaveAll"
                icon.name: "save"
                text: Tr.lang.t("recipes.builder.saveAll")
                loading: builder.saving
                enabled: builder.dirty
                onClicked: builder.save()
            }
        }
    }
}
