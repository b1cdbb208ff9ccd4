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

    Row {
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
        text: Tr.lang.t("onboarding.steps.org_profile.save")
        loading: org.saving
        onClicked: org.save()
    }
}
