import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// A step that adds things one at a time: what it holds, and the button that
// opens its small form. The status is read again whenever the form closes.
Column {
    id: body
    property OnboardingPageModel model
    property string stepKey
    readonly property int count: model ? model.currentCount : 0
    // The menu items step needs a category first.
    readonly property bool needsCategory: stepKey === "menu_items"
    // The branch, menu items and team steps open the other areas' own dialogs:
    // without them in the program, those steps offer no form.
    readonly property bool formThere: stepKey === "branch" ? model.branchDialog.length > 0
                                    : stepKey === "menu_items" ? model.itemDialog.length > 0
                                    : stepKey === "team" ? model.userDialog.length > 0 : true
    readonly property bool hasForm: formThere
                                    && ["branch", "payment_methods", "ingredients", "categories", "menu_items", "addons", "team"].indexOf(stepKey) >= 0
    spacing: 12

    OnbDashedNote {
        objectName: "onbNeedCategory"
        visible: body.needsCategory && body.model.categoriesLoaded && body.model.categoryCount === 0
        width: parent.width
        warn: true
        text: Tr.lang.t("onboarding.steps.menu_items.needCategory")
    }
    // The categories could not be read: the failure, with a retry.
    DashErrorState {
        objectName: "onbCategoriesFailed"
        visible: body.needsCategory && body.model.categoriesFailed
        width: parent.width
        message: body.model.categoriesError
        canRetry: true
        retrying: body.model.categoriesLoading
        onRetry: body.model.retryCategories()
    }
    DashSkeleton {
        visible: body.needsCategory && !body.model.categoriesLoaded && !body.model.categoriesFailed
        width: parent.width
        height: 48
    }
    OnbCountLine {
        visible: !body.needsCategory || (body.model.categoriesLoaded && body.model.categoryCount > 0)
        width: parent.width
        stepKey: body.stepKey
        count: body.count
    }
    OnbDashedNote {
        visible: !body.hasForm
        width: parent.width
        text: Tr.lang.t("onboarding.laterNote")
    }
    DashButton {
        objectName: "onbAdd"
        // A column places by x alone: the anchor keeps the button at the reading start.
        anchors.left: parent.left
        visible: body.hasForm
        variant: body.count < 1 ? Kit.Primary : Kit.Outline
        icon.name: "plus"
        text: Tr.lang.t("onboarding.steps." + body.stepKey + (body.count < 1 ? ".cta" : ".addAnother"))
        enabled: !body.needsCategory || (body.model.categoriesLoaded && body.model.categoryCount > 0)
        onIntent: body.model.warm(body.stepKey, true)
        onClicked: body.stepKey === "addons" ? addonDialog.open() : body.stepKey === "team" ? userDialog.item.open()
                 : body.stepKey === "branch" ? branchDialog.item.open()
                 : body.stepKey === "menu_items" ? itemDialog.item.open() : dialog.open()
    }

    OnbQuickAddDialog {
        id: dialog
        kind: body.stepKey
        onFinished: body.model.refreshStatus()
    }
    // The menu items step: the menu's own item dialog (sizes, a recipe per
    // size, image and add-ons), the same form the menu page creates items with
    // (made on the menu items step only: its form reads the menu's lists).
    Loader {
        id: itemDialog
        objectName: "onbItemDialog"
        active: body.stepKey === "menu_items"
        source: body.model.itemDialog
        onLoaded: {
            item.priceMessages = body.model.itemPriceMessages
            item.followErrors = true
        }
        Connections {
            target: itemDialog.item
            function onFinished() { body.model.refreshStatus() }
        }
    }
    OnbAddonDialog {
        id: addonDialog
        onClosedWith: body.model.refreshStatus()
    }
    // The branch step: a new branch in the administration's own dialog (its
    // time zone, phone, till settings, printer and location).
    Loader {
        id: branchDialog
        source: body.model.branchDialog
        onLoaded: item.subject = { kind: "branch" }
        Connections {
            target: branchDialog.item
            function onClosed() { body.model.refreshStatus() }
        }
    }
    // The team step: a new account, in the administration's own dialog.
    Loader {
        id: userDialog
        source: body.model.userDialog
        onLoaded: item.subject = {}
        Connections {
            target: userDialog.item
            function onClosed() { body.model.refreshStatus() }
        }
    }
}
