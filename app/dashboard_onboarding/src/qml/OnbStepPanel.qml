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
                font: Theme.font("paneTitle", Theme.paneTitle.pixelSize + 2)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.steps." + panel.key + ".desc")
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
            }
            DashButton {
                id: continueButton
                objectName: "onbContinue"
                anchors.right: parent.right
                variant: Kit.Outline
                trailingIcon: Kit.lang.arrowForward()
                text: Tr.lang.t("onboarding.continue")
                onClicked: panel.model.next()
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
            spacing: 12
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.steps.recipes.intro")
                font: Theme.body; color: Theme.textSecondary
            }
            OnbCountLine {
                width: parent.width
                count: panel.model.currentCount
                stepKey: "recipes"
            }
        }
    }
    Component {
        id: goLive
        OnbGoLive { model: panel.model }
    }
}
