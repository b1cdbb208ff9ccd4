import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The organisation's stock settings: the variance threshold of stock counts
// and the ingredient categories (add, rename, mark as packaging, delete with
// their ingredients moved elsewhere).
Item {
    id: page
    objectName: "inventorySettingsPage"
    property var shell: null
    readonly property bool scoped: settings.orgId.length > 0
    // The category the delete dialog asks about.
    property var deleting: ({})

    InventorySettingsModel {
        id: settings
        onCategoryDeleted: deleteDialog.close()
        onCategoryAdded: newName.value = ""
    }

    // Made only without an organisation in scope (the page's rare state).
    Loader {
        active: !page.scoped
        visible: active
        anchors.fill: parent
        sourceComponent: InventoryNoOrgPage {
            maxContentWidth: 880
            icon: "settings-2"
            title: Tr.lang.t("inventory.settings.title")
        }
    }

    DashPageScaffold {
        visible: page.scoped
        anchors.fill: parent
        maxContentWidth: 880
        title: Tr.lang.t("inventory.settings.title")
        subtitle: page.scoped ? Tr.lang.t("inventory.settings.subtitle") : ""

        Column {
            id: body
            width: parent.width
            spacing: 24

            DashCard {
                objectName: "inv-settings-tolerance"
                visible: page.scoped
                width: body.width
                height: tolerance.implicitHeight + 32
                Column {
                    id: tolerance
                    width: parent.width
                    spacing: 12
                    DashSectionHeader {
                        width: parent.width
                        title: Tr.lang.t("inventory.settings.varianceThreshold")
                        subtitle: Tr.lang.t("inventory.settings.varianceThresholdHint")
                    }
                    Row {
                        // Full width, so right to left it starts at the right edge.
                        width: parent.width
                        spacing: 12
                        DashFormField {
                            width: 192
                            label: Tr.lang.t("inventory.settings.percent")
                            error: settings.thresholdError
                            DashTextInput {
                                objectName: "inv-settings-pct"
                                semanticLabel: Tr.lang.t("inventory.settings.percent")
                                width: 192
                                mono: true
                                textDirection: Kit.LeftToRight
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                reader: Kit.DashParseNumber
                                enabled: !settings.settingsPending
                                invalid: settings.thresholdError.length > 0
                                value: settings.threshold
                                trailingItem: Component {
                                    Text {
                                        text: "%"
                                        font: Theme.small
                                        color: Theme.textSecondary
                                        textFormat: Text.PlainText
                                    }
                                }
                                onEdited: (text) => settings.threshold = text
                            }
                        }
                        DashButton {
                            objectName: "inv-settings-save"
                            anchors.bottom: parent.bottom
                            enabled: !settings.settingsPending && settings.threshold.length > 0
                            loading: settings.busy
                            text: Kit.lang.text("common.save")
                            onClicked: settings.saveThreshold()
                        }
                    }
                }
            }

            DashCard {
                objectName: "inv-settings-categories"
                visible: page.scoped
                width: body.width
                height: cats.implicitHeight + 32
                Column {
                    id: cats
                    width: parent.width
                    spacing: 12
                    DashSectionHeader {
                        width: parent.width
                        icon: "tags"
                        title: Tr.lang.t("inventory.settings.categories")
                        subtitle: Tr.lang.t("inventory.settings.categoriesHint")
                    }
                    DashErrorState {
                        objectName: "inv-settings-categories-error"
                        visible: settings.categoriesFailed
                        width: parent.width
                        message: Tr.lang.t("inventory.settings.categoriesFailed")
                        canRetry: true
                        retrying: settings.categoriesLoading
                        onRetry: settings.retryCategories()
                    }
                    Rectangle {
                        objectName: settings.categoriesAwaiting ? "inv-settings-categories-loading" : "inv-settings-category-list"
                        visible: !settings.categoriesFailed
                        width: parent.width
                        height: list.implicitHeight + 2
                        radius: 10
                        color: Theme.transparent
                        border.width: 1
                        border.color: Theme.divider
                        Column {
                            id: list
                            y: 1
                            width: parent.width
                            // Four placeholder rows while the first answer is awaited.
                            Repeater {
                                model: settings.categoriesAwaiting ? 4 : 0
                                Item {
                                    width: list.width
                                    height: 60
                                    Column {
                                        x: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        DashSkeleton { width: 128; height: 16 }
                                        DashSkeleton { width: 96; height: 12 }
                                    }
                                    DashSkeleton { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; width: 32; height: 32 }
                                }
                            }
                            Text {
                                visible: !settings.categoriesAwaiting && settings.categories.count === 0
                                width: list.width
                                topPadding: 20; bottomPadding: 20
                                horizontalAlignment: Text.AlignHCenter
                                text: Tr.lang.t("inventory.settings.noCategoriesHint")
                                font: Theme.body
                                color: Theme.textMuted
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                            }
                            Repeater {
                                model: settings.categoriesAwaiting ? null : settings.categories
                                delegate: Item {
                                    id: cat
                                    required property int index
                                    required property string id
                                    required property string name
                                    required property int count
                                    required property bool packaging
                                    required property bool general
                                    required property string detail
                                    readonly property bool editing: settings.renameId === cat.id
                                    objectName: "inv-category-" + cat.id
                                    width: list.width
                                    height: 60
                                    Rectangle { visible: cat.index > 0; width: parent.width; height: 1; color: Theme.divider }

                                    // The name with its slug and count, or the rename editor.
                                    Column {
                                        visible: !cat.editing
                                        anchors.left: parent.left
                                        anchors.leftMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 32 - ends.width - 12
                                        spacing: 2
                                        PalvoClippedText {
                                            width: parent.width
                                            horizontalAlignment: Text.AlignLeft
                                            text: cat.name
                                            font: Theme.bodyStrong
                                            color: Theme.textPrimary
                                        }
                                        Text {
                                            width: parent.width
                                            horizontalAlignment: Text.AlignLeft
                                            text: "\u2066" + cat.detail + "\u2069 \u00b7 " + Tr.lang.t("inventory.settings.ingredientCount", "", { count: cat.count }, cat.count)
                                            font: Theme.small
                                            color: Theme.textMuted
                                            elide: Text.ElideRight
                                            textFormat: Text.PlainText
                                        }
                                    }
                                    // Made while the row is renamed, and gone with it: a list of
                                    // categories holds one editor at most.
                                    Loader {
                                        active: cat.editing
                                        anchors.left: parent.left
                                        anchors.leftMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        sourceComponent: Row {
                                            spacing: 8
                                            DashTextInput {
                                                objectName: "inv-category-rename"
                                                width: Math.max(160, cat.width - 32 - 2 * 44 - 16)
                                                semanticLabel: Tr.lang.t("inventory.catalog.newCategoryName")
                                                value: settings.renameName
                                                onEdited: (text) => settings.renameName = text
                                                Component.onCompleted: forceActiveFocus()
                                                onSubmitted: settings.saveRename()
                                                Keys.onEscapePressed: settings.startRename("")
                                            }
                                            DashIconButton { objectName: "inv-category-rename-save"; icon.name: "check"; label: Kit.lang.text("common.save"); enabled: !settings.renaming; onClicked: settings.saveRename() }
                                            DashIconButton { objectName: "inv-category-rename-cancel"; icon.name: "x"; label: Kit.lang.text("common.cancel"); onClicked: settings.startRename("") }
                                        }
                                    }

                                    Row {
                                        id: ends
                                        visible: !cat.editing
                                        anchors.right: parent.right
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        DashBadge { visible: cat.general; anchors.verticalCenter: parent.verticalCenter; label: Tr.lang.t("inventory.settings.defaultCategory") }
                                        Text {
                                            objectName: "inv-category-packaging-label-" + cat.id
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: Tr.lang.t("modeling.packaging.isPackaging")
                                            font: Theme.small
                                            color: Theme.textMuted
                                            textFormat: Text.PlainText
                                            TapHandler { enabled: settings.canAdjust; onTapped: settings.setPackaging(cat.id, !cat.packaging) }
                                        }
                                        Item {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: packaging.implicitWidth
                                            height: packaging.implicitHeight
                                            DashSwitch {
                                                id: packaging
                                                objectName: "inv-category-packaging-" + cat.id
                                                label: Tr.lang.t("modeling.packaging.isPackagingAria", "", { name: cat.name })
                                                value: cat.packaging
                                                enabled: settings.canAdjust
                                                onChanged: (newValue) => settings.setPackaging(cat.id, newValue)
                                            }
                                            // Over the disabled switch: why it does not move (only
                                            // made when there is a reason to give).
                                            Loader {
                                                anchors.fill: parent
                                                active: !settings.canAdjust
                                                sourceComponent: PalvoHoldHint {
                                                    objectName: "inv-category-packaging-hint-" + cat.id
                                                    message: Tr.lang.t("inventory.settings.packagingNoRight")
                                                }
                                            }
                                        }
                                        DashIconButton {
                                            objectName: "inv-category-edit-" + cat.id
                                            anchors.verticalCenter: parent.verticalCenter
                                            icon.name: "pencil"
                                            label: Kit.lang.text("common.edit")
                                            semanticLabel: Tr.lang.t("named.edit", "", { name: cat.name })
                                            onClicked: settings.startRename(cat.id)
                                        }
                                        Item {
                                            visible: !cat.general
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: deleteButton.implicitWidth
                                            height: deleteButton.implicitHeight
                                            DashIconButton {
                                                id: deleteButton
                                                objectName: "inv-category-delete-" + cat.id
                                                icon.name: "trash-2"
                                                label: Kit.lang.text("common.delete")
                                                semanticLabel: Tr.lang.t("named.delete", "", { name: cat.name })
                                                color: Theme.textMuted
                                                enabled: settings.canDelete
                                                onClicked: {
                                                    page.deleting = { id: cat.id, name: cat.name, count: cat.count }
                                                    deleteDialog.target = ""
                                                    deleteDialog.open()
                                                }
                                            }
                                            // Over the disabled button: why it does not delete (only
                                            // made when there is a reason to give).
                                            Loader {
                                                anchors.fill: parent
                                                active: !settings.canDelete
                                                sourceComponent: PalvoHoldHint {
                                                    objectName: "inv-category-delete-hint-" + cat.id
                                                    message: Tr.lang.t("inventory.settings.deleteNoRight")
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        DashTextInput {
                            id: newName
                            objectName: "inv-settings-new-name"
                            width: Math.min(320, cats.width - addButton.width - 12)
                            placeholder: Tr.lang.t("inventory.catalog.newCategoryName")
                            semanticLabel: Tr.lang.t("inventory.settings.newCategory")
                            onEdited: (text) => newName.value = text
                            onSubmitted: addButton.add()
                        }
                        DashButton {
                            id: addButton
                            objectName: "inv-settings-add"
                            icon.name: "plus"
                            text: Kit.lang.text("common.add")
                            enabled: newName.value.trim().length > 0
                            loading: settings.adding
                            function add() { settings.addCategory(newName.value) }
                            onClicked: add()
                        }
                    }
                }
            }
        }
    }

    // Deleting a category: one in use moves its ingredients to another first.
    DashDialog {
        id: deleteDialog
        objectName: "inv-delete-category-dialog"
        property string target: ""
        // The list's fresh copy of the category while it holds it: its count
        // may change while the dialog is open.
        readonly property var category: {
            void settings.targets  // re-read whenever the list is
            const i = settings.categories.indexOfId(page.deleting.id || "")
            return i >= 0 ? settings.categories.get(i) : page.deleting
        }
        readonly property bool inUse: (category.count || 0) > 0
        // Made on the first opening and kept.
        property bool made: false
        onAboutToShow: made = true
        contentItem: Loader {
            active: deleteDialog.made
            sourceComponent: DashSurface {
                title: Tr.lang.t("inventory.settings.deleteCategory", "", { name: deleteDialog.category.name || "" })
                subtitle: (deleteDialog.inUse ? Tr.lang.t("inventory.settings.deleteCategoryReassign", "", { count: deleteDialog.category.count }, deleteDialog.category.count)
                                              : Tr.lang.t("inventory.settings.deleteCategoryEmpty"))
                          + " " + Tr.lang.t("inventory.settings.deleteCategoryConsequence")
                actions: [
                    DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: deleteDialog.close() },
                    DashButton {
                        objectName: "inv-delete-category-confirm"
                        variant: Kit.Destructive
                        text: Kit.lang.text("common.delete")
                        loading: settings.busy
                        enabled: !deleteDialog.inUse || deleteDialog.target.length > 0
                        onClicked: settings.deleteCategory(page.deleting.id, deleteDialog.target)
                    }
                ]
                // No room kept for the choice while it is hidden: the surface
                // measures its body by every child, shown or not.
                Column {
                    width: parent.width
                    visible: deleteDialog.inUse
                    height: visible ? implicitHeight : 0
                    DashFormField {
                        width: parent.width
                        label: Tr.lang.t("inventory.settings.moveTo")
                        DashSelect {
                            objectName: "inv-delete-category-target"
                            width: parent.width
                            options: settings.targets.filter(t => t.value !== page.deleting.id)
                            value: deleteDialog.target
                            placeholder: Tr.lang.t("inventory.catalog.category")
                            onChanged: (value) => deleteDialog.target = value
                        }
                    }
                }
            }
        }
    }
}
