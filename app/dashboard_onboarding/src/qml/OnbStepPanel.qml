import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The current step: its title and description, its body, and Back and
// Continue under it (the go-live step finishes from its body instead).
DashCard {
    id: panel
    objectName: "onbStepPanel"
    property OnboardingPageModel model
    readonly property string key: model ? model.currentKey : ""
    insets: 24
    height: content.height + 48

    Column {
        id: content
        width: panel.width - 48
        spacing: 16
        Column {
            width: parent.width
            spacing: 4
            Text {
                objectName: "onbStepTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.steps." + panel.key + ".title")
                textFormat: Text.PlainText
                font: Theme.font("paneTitle", Theme.paneTitle.pixelSize + 2)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.steps." + panel.key + ".desc")
                textFormat: Text.PlainText
                font: Theme.body; color: Theme.textSecondary
            }
        }
        // A fresh body (and its state) for each step.
        Loader {
            id: body
            objectName: "onb-body-" + panel.key
            width: parent.width
            sourceComponent: panel.key === "org_profile" ? identity
                           : panel.key === "go_live" ? goLive
                           : panel.key === "recipes" ? recipes : adder
        }
        Rectangle { visible: panel.key !== "go_live"; width: parent.width; height: 1; color: Theme.divider }
        Item {
            visible: panel.key !== "go_live"
            width: parent.width
            height: continueButton.height
            DashButton {
                objectName: "onbBack"
                anchors.left: parent.left
                variant: Kit.Ghost
                icon.name: Tr.rightToLeft ? "arrow-right" : "arrow-left"
                text: Tr.lang.t("onboarding.back")
                enabled: panel.model && panel.model.currentIndex > 0
                onClicked: panel.model.back()
                onIntent: if (panel.model.currentIndex > 0) panel.model.warm(panel.model.rows[panel.model.currentIndex - 1].key)
            }
            DashButton {
                id: continueButton
                objectName: "onbContinue"
                anchors.right: parent.right
                variant: Kit.Outline
                trailingIcon: Kit.lang.arrowForward()
                text: Tr.lang.t("onboarding.continue")
                onClicked: panel.model.next()
                onIntent: if (panel.model.currentIndex < panel.model.stepCount - 1) panel.model.warm(panel.model.rows[panel.model.currentIndex + 1].key)
            }
        }
    }

    Component {
        id: identity
        OnbOrgIdentity { onSaved: panel.model.next() }
    }
    Component {
        id: adder
        OnbAddBody { model: panel.model; stepKey: panel.key }
    }
    Component {
        id: recipes
        Column {
            id: recipesBody
            spacing: 12
            property string itemId
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.steps.recipes.intro")
                font: Theme.body; color: Theme.textSecondary
            }
            DashSkeleton { visible: !panel.model.itemsLoaded && panel.model.itemsError.length === 0; width: parent.width; height: 48 }
            DashErrorState {
                objectName: "onbItemsFailed"
                visible: !panel.model.itemsLoaded && panel.model.itemsError.length > 0
                width: parent.width
                message: panel.model.itemsError
                canRetry: true
                retrying: panel.model.itemsLoading
                onRetry: panel.model.retryItems()
            }
            OnbDashedNote {
                objectName: "onbNoItems"
                visible: panel.model.itemsLoaded && panel.model.recipeItems.length === 0
                width: parent.width
                text: Tr.lang.t("onboarding.steps.recipes.noItems")
            }
            // The first items of the menu, each with its recipe button.
            Rectangle {
                visible: panel.model.recipeItems.length > 0
                width: parent.width
                height: itemRows.height
                radius: 12
                color: Theme.transparent
                border.width: 1
                border.color: Theme.divider
                Column {
                    id: itemRows
                    width: parent.width
                    Repeater {
                        model: panel.model.recipeItems.length
                        Item {
                            id: itemRow
                            required property int index
                            readonly property var item: panel.model.recipeItems[index]
                            width: itemRows.width
                            height: 52
                            Rectangle { visible: itemRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.right: addFor.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                // From the reading start, whatever the name's own script.
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                text: itemRow.item ? itemRow.item.name : ""
                                textFormat: Text.PlainText
                                font: Theme.body; color: Theme.textPrimary
                            }
                            DashButton {
                                id: addFor
                                objectName: "onbRecipeFor-" + itemRow.index
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                variant: Kit.Outline; size: Kit.Compact
                                text: Tr.lang.t("onboarding.steps.recipes.addFor")
                                // The menu's item dialog, when the program has it.
                                enabled: recipeDialog.status === Loader.Ready
                                onIntent: panel.model.warmItem(itemRow.item.id)
                                onClicked: {
                                    recipeDialog.item.itemId = itemRow.item.id
                                    recipeDialog.item.open()
                                }
                            }
                        }
                    }
                }
            }
            // The item as stored, its recipe per size among the rest: the
            // menu's item dialog.
            Loader {
                id: recipeDialog
                source: panel.model.itemDialog
                onLoaded: {
                    item.priceMessages = panel.model.itemPriceMessages
                    item.followErrors = true
                }
                Connections {
                    target: recipeDialog.item
                    function onFinished() { panel.model.refreshStatus() }
                }
            }
        }
    }
    Component {
        id: goLive
        OnbGoLive { model: panel.model }
    }
}
