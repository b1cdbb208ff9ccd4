import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Changes an organisation's profile, business terms and links. The logo is
// written as soon as it is picked or removed; everything else on Save.
DashDialog {
    id: dialog
    objectName: "adminOrgDialog"
    property var subject: ({})
    maxWidth: 600
    onAboutToShow: form.start(dialog.subject)

    OrgDialogModel { id: form; onSaved: dialog.close() }

    component Field: DashTextField {
        id: field
        property string key
        property bool leftToRight: false
        objectName: "org-" + key
        width: parent ? parent.width : 0
        errorText: form.errors[key] || ""
        textDirection: leftToRight ? Kit.LeftToRight : Kit.NoDirection
        onSubmitted: form.save()
    }
    // Each switch sits on its own muted box, apart from the typed fields.
    component Toggle: Rectangle {
        id: box
        property alias title: field.title
        property alias description: field.description
        property alias value: field.value
        signal changed(bool on)
        width: parent ? parent.width : 0
        height: field.implicitHeight + 20
        radius: 10
        color: Theme.surfaceSunken
        DashSwitchField {
            id: field
            x: 12
            y: 10
            width: box.width - 24
            onChanged: (on) => box.changed(on)
        }
    }

    contentItem: DashSurface {
        title: Tr.lang.t("orgs.editTitle")
        subtitle: Tr.lang.t("orgs.editDescription")
        actions: [
            DashButton { objectName: "org-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.saving; onClicked: dialog.close() },
            DashButton { objectName: "org-submit"; text: Tr.lang.t("common.save"); loading: form.saving; onClicked: form.save() }
        ]

        Column {
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 6
                Text { width: parent.width; text: Tr.lang.t("orgs.logo"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                DashImageUploader {
                    objectName: "org-logo"
                    // At the reading start, as the label above it (mirrored in Arabic).
                    anchors.left: parent.left
                    width: 200
                    square: true
                    imageUrl: form.logoUrl
                    hint: Tr.lang.t("orgs.logoHint")
                    chooseLabel: Tr.lang.t("orgs.logo")
                    maxBytes: 5242880
                    canRemove: form.logoUrl.length > 0
                    uploading: form.logoBusy
                    error: form.logoError.startsWith("uploader.") ? Kit.lang.text(form.logoError) : form.logoError
                    onPickRequested: form.pickLogo()
                    onRemoveRequested: form.removeLogo()
                }
            }
            Field { key: "name"; label: Tr.lang.t("orgs.orgName"); value: form.name; onChanged: (t) => form.name = t }
            Field { key: "slug"; label: Tr.lang.t("orgs.slug"); leftToRight: true; value: form.slug; onChanged: (t) => form.slug = t }
            Row {
                width: parent.width
                spacing: 12
                Field { key: "currency"; width: (parent.width - 12) / 2; label: Tr.lang.t("orgs.currency"); leftToRight: true; value: form.currency; onChanged: (t) => form.currency = t }
                Field {
                    key: "taxRate"; width: (parent.width - 12) / 2; label: Tr.lang.t("orgs.taxRate"); leftToRight: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    reader: Kit.ParsePercentInput
                    value: form.taxRate
                    onChanged: (t) => form.taxRate = t
                }
            }
            Toggle { objectName: "org-taxInclusive"; title: Tr.lang.t("orgs.taxInclusive"); description: Tr.lang.t("orgs.taxInclusiveHint"); value: form.taxInclusive; onChanged: (on) => form.taxInclusive = on }
            Field {
                key: "serviceCharge"; label: Tr.lang.t("orgs.serviceCharge"); description: Tr.lang.t("orgs.serviceChargeHint"); leftToRight: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                reader: Kit.ParsePercentInput
                value: form.serviceCharge
                onChanged: (t) => form.serviceCharge = t
            }
            Toggle { objectName: "org-serviceChargeTaxable"; title: Tr.lang.t("orgs.serviceChargeTaxable"); value: form.serviceChargeTaxable; onChanged: (on) => form.serviceChargeTaxable = on }
            Column {
                width: parent.width
                spacing: 4
                DashTimezoneSelect {
                    objectName: "org-timezone"
                    width: parent.width
                    label: Tr.lang.t("orgs.timezone")
                    zones: form.timezones.map(z => z.value)
                    value: form.timezone
                    errorText: form.errors.timezone || ""
                    onChanged: (v) => form.timezone = v
                }
                Text { width: parent.width; text: Tr.lang.t("orgs.timezoneHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Field { key: "receiptFooter"; label: Tr.lang.t("orgs.receiptFooter"); value: form.receiptFooter; onChanged: (t) => form.receiptFooter = t }
            Toggle { objectName: "org-active"; title: Tr.lang.t("common.active"); value: form.active; onChanged: (on) => form.active = on }
            Toggle { objectName: "org-requireTable"; title: Tr.lang.t("orgs.requireTable"); description: Tr.lang.t("orgs.requireTableHint"); value: form.requireTable; onChanged: (on) => form.requireTable = on }
            Toggle { objectName: "org-customBranding"; title: Tr.lang.t("orgs.customBranding"); description: Tr.lang.t("orgs.customBrandingHint"); value: form.customBranding; onChanged: (on) => form.customBranding = on }

            // The social links: one https address per platform.
            Column {
                width: parent.width
                spacing: 12
                Column {
                    width: parent.width
                    spacing: 2
                    Text { width: parent.width; text: Tr.lang.t("orgs.socialLinks"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { width: parent.width; text: Tr.lang.t("orgs.socialLinksHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
                Repeater {
                    model: form.socialPlatforms
                    delegate: Column {
                        id: link
                        required property var modelData
                        readonly property string err: form.errors["social." + modelData.key] || ""
                        width: parent.width
                        spacing: 6
                        Row {
                            spacing: 6
                            DashIcon { anchors.verticalCenter: parent.verticalCenter; name: link.modelData.icon; size: 14; color: link.err.length > 0 ? Theme.errorText : Theme.textSecondary }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("orgs.social." + link.modelData.key); font: Theme.bodyMedium; color: link.err.length > 0 ? Theme.errorText : Theme.textPrimary; textFormat: Text.PlainText }
                        }
                        DashTextField {
                            objectName: "org-social-" + link.modelData.key
                            width: parent.width
                            // Read by the platform's name, as its label line says it.
                            control.semanticLabel: Tr.lang.t("orgs.social." + link.modelData.key)
                            value: form.socialValues[link.modelData.key] || ""
                            placeholder: link.modelData.placeholder
                            errorText: link.err
                            textDirection: Kit.LeftToRight
                            inputMethodHints: Qt.ImhUrlCharactersOnly
                            onChanged: (t) => form.setSocial(link.modelData.key, t)
                            onSubmitted: form.save()
                        }
                    }
                }
            }
        }
    }
}
