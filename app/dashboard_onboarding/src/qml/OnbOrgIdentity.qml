import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The organisation's identity: its logo (sent as soon as it is picked), its
// name and its currency (saved together; the page then moves on).
Column {
    id: step
    signal saved()
    spacing: 16

    OrgIdentityModel {
        id: org
        onSaved: step.saved()
    }

    // The organisation could not be read: said in place of the form, which
    // would else offer blanks to save over what is stored.
    readonly property bool failed: org.status === ViewModel.Error
                                   || (org.status === ViewModel.Loading && org.errorText.length > 0)
    DashErrorState {
        objectName: "onbOrgLoadError"
        visible: step.failed
        width: parent.width
        message: org.errorText
        canRetry: true
        retrying: org.status === ViewModel.Loading
        onRetry: org.retry()
    }
    DashSkeleton {
        objectName: "onbOrgLoading"
        visible: org.status === ViewModel.Loading && !step.failed
        width: parent.width
        height: 280
        radiusValue: 12
    }
    Row {
        visible: org.status === ViewModel.Ready
        width: parent.width
        spacing: 16
        DashImageUploader {
            id: logo
            objectName: "onb-logo"
            // The kit's picture box is 200 wide.
            width: 200
            square: true
            imageUrl: org.logoUrl
            hint: Tr.lang.t("onboarding.steps.org_profile.logoHint")
            maxBytes: 5242880
            uploading: org.uploading
            error: org.uploadError
            onPickRequested: org.pickLogo()
        }
        Text {
            width: parent.width - logo.width - 16
            wrapMode: Text.Wrap
            text: Tr.lang.t("onboarding.steps.org_profile.logoCopy")
            font: Theme.body; color: Theme.textSecondary
        }
    }
    Grid {
        visible: org.status === ViewModel.Ready
        width: parent.width
        columns: Window.width >= 640 ? 2 : 1
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cell: columns === 2 ? (width - 12) / 2 : width
        DashTextField {
            objectName: "onb-org-name"
            width: parent.cell
            label: Tr.lang.t("onboarding.steps.org_profile.name")
            placeholder: Tr.lang.t("onboarding.steps.org_profile.namePh")
            value: org.name
            errorText: org.nameError
            onChanged: (text) => org.name = text
            onSubmitted: org.save()
        }
        DashSelectField {
            objectName: "onb-org-currency"
            width: parent.cell
            label: Tr.lang.t("onboarding.steps.org_profile.currency")
            options: org.currencies.map(function (c) { return { value: c, label: c } })
            value: org.currency
            onChanged: (v) => org.currency = v
        }
    }
    DashButton {
        objectName: "onbOrgSave"
        // A column places by x alone: the anchor keeps the button at the reading start.
        anchors.left: parent.left
        visible: org.status === ViewModel.Ready
        text: Tr.lang.t("onboarding.steps.org_profile.save")
        loading: org.saving
        onClicked: org.save()
    }
}
