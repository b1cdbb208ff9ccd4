import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// A new organisation with its first branch and owner, in one request, typed
// in three steps: the business, the branch, the owner.
DashDialog {
    id: dialog
    objectName: "adminProvisionDialog"
    signal provisioned(string orgId)
    maxWidth: 600
    onAboutToShow: form.start()

    ProvisionModel { id: form; onSaved: (id) => { dialog.close(); dialog.provisioned(id) } }

    readonly property var stepTitles: [Tr.lang.t("orgs.wizard.stepBusiness"), Tr.lang.t("orgs.wizard.stepBranch"), Tr.lang.t("orgs.wizard.stepOwner")]

    component Field: DashTextField {
        id: field
        property string key
        property bool leftToRight: false
        objectName: "wizard-" + key
        width: parent ? parent.width : 0
        value: form.values[key] || ""
        errorText: form.errors[key] || ""
        textDirection: leftToRight ? Kit.LeftToRight : Kit.NoDirection
        // A field that keeps only some characters (the tax rate) takes back a refused keystroke.
        onChanged: (t) => {
            form.set(field.key, t)
            if ((form.values[field.key] || "") !== t) field.control.refuseEdit()
        }
        // Enter goes on to the next step, or creates on the last one.
        onSubmitted: form.step < 2 ? form.next() : form.save()
    }

    // A step shown anew starts with the keyboard on its first field: the
    // button that moved to it (Next, Back) is no longer in the footer.
    readonly property int shownStep: form.step
    onShownStepChanged: if (visible) stepShown.restart()
    // Held in a property: an object declared in a dialog goes into its content.
    readonly property Timer stepShown: Timer {
        interval: 0
        onTriggered: {
            const first = dialog.visible ? KitLogic.firstStop(dialog.contentItem) : null
            if (first) first.forceActiveFocus(DashOverlays.keyboardLast(dialog.parent) || Kit.keyboardHighlight ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }

    // Cancel or Back, then Next or Create: the footer holds the two of the step shown.
    property list<Item> buttons: [
        DashButton { objectName: "wizard-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.busy; onClicked: dialog.close() },
        DashButton { objectName: "wizard-back"; variant: Kit.Outline; text: Tr.lang.t("common.back"); enabled: !form.busy; onClicked: form.back() },
        DashButton { objectName: "wizard-next"; text: Tr.lang.t("common.next"); onClicked: form.next() },
        DashButton { objectName: "wizard-create"; text: Tr.lang.t("common.create"); loading: form.busy; onClicked: form.save() }
    ]

    contentItem: DashSurface {
        title: Tr.lang.t("orgs.newTitle")
        subtitle: Tr.lang.t("orgs.wizard.stepOf", "", { current: form.step + 1, total: 3 }) + " · " + dialog.stepTitles[form.step]
        actions: [form.step === 0 ? dialog.buttons[0] : dialog.buttons[1], form.step < 2 ? dialog.buttons[2] : dialog.buttons[3]]

        Column {
            width: parent.width
            spacing: 14

            // The steps: done ones ticked, the current one highlighted.
            Row {
                objectName: "wizard-progress"
                // From the reading start (mirrored in Arabic).
                anchors.left: parent.left
                spacing: 16
                Accessible.role: Accessible.List
                Accessible.name: Tr.lang.t("orgs.wizard.progress")
                Repeater {
                    model: 3
                    delegate: Row {
                        required property int index
                        readonly property bool done: index < form.step
                        readonly property bool current: index === form.step
                        spacing: 6
                        Accessible.role: Accessible.ListItem
                        Accessible.name: dialog.stepTitles[index]
                        Accessible.selected: current
                        Rectangle {
                            width: 22; height: 22; radius: 11
                            anchors.verticalCenter: parent.verticalCenter
                            color: parent.done || parent.current ? Theme.primary : Theme.transparent
                            border.width: parent.done || parent.current ? 0 : 1
                            border.color: Theme.divider
                            DashIcon { visible: parent.parent.done; anchors.centerIn: parent; name: "check"; size: 14; color: Theme.onPrimary }
                            Text {
                                visible: !parent.parent.done
                                anchors.centerIn: parent
                                text: Kit.lang.number(parent.parent.index + 1)
                                textFormat: Text.PlainText
                                font: Theme.smallStrong
                                color: parent.parent.current ? Theme.onPrimary : Theme.textSecondary
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.stepTitles[parent.index]
                            font: parent.current ? Theme.smallStrong : Theme.small
                            color: parent.current ? Theme.textPrimary : Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            // Step 0: the business.
            Column {
                visible: form.step === 0
                width: parent.width
                spacing: 12
                // The logo is held until the organisation exists, then sent.
                Column {
                    width: parent.width
                    spacing: 6
                    Text { width: parent.width; text: Tr.lang.t("orgs.logo"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                    DashImageUploader {
                        objectName: "wizard-logo"
                        // At the reading start, as the label above it (mirrored in Arabic).
                        anchors.left: parent.left
                        width: 200
                        square: true
                        imageUrl: form.logoPreview
                        hint: Tr.lang.t("orgs.logoHint")
                        chooseLabel: Tr.lang.t("orgs.logo")
                        maxBytes: 5242880
                        canRemove: form.logoPreview.length > 0
                        error: form.logoError.startsWith("uploader.") ? Kit.lang.text(form.logoError) : form.logoError
                        onPickRequested: form.pickLogo()
                        onRemoveRequested: form.forgetLogo()
                    }
                }
                Field { key: "name"; label: Tr.lang.t("orgs.orgName") }
                Field { key: "slug"; label: Tr.lang.t("orgs.slug"); leftToRight: true }
                Column {
                    width: parent.width
                    spacing: 6
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t("orgs.wizard.template")
                        font: Theme.bodyMedium
                        color: form.errors.template ? Theme.errorText : Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Accessible.role: Accessible.RadioButton
                        Repeater {
                            model: form.templates
                            delegate: DashPressable {
                                id: card
                                required property var modelData
                                readonly property bool chosen: form.values.template === modelData.key
                                objectName: "wizard-template-" + modelData.key
                                width: (parent.width - 8) / 2
                                height: cardText.implicitHeight
                                semanticLabel: modelData.name
                                announceChecked: true
                                selected: chosen
                                onActivated: form.set("template", modelData.key)
                                background: Rectangle {
                                    radius: 10
                                    color: card.chosen ? Theme.primaryShade2 : (card.hot ? Theme.surfaceSunken : Theme.transparent)
                                    border.width: card.chosen ? 2 : 1
                                    border.color: card.chosen ? Theme.primary : Theme.divider
                                }
                                contentItem: Column {
                                    id: cardText
                                    padding: 12
                                    spacing: 2
                                    Text { width: card.width - 24; text: card.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    Text { visible: card.modelData.hint.length > 0; width: card.width - 24; text: card.modelData.hint; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                }
                            }
                        }
                    }
                    Text { visible: form.templatesError.length > 0; width: parent.width; text: form.templatesError; font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    Text {
                        objectName: "wizard-template-error"
                        visible: !!form.errors.template
                        width: parent.width
                        text: form.errors.template || ""
                        font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Field { width: (parent.width - 12) / 2; key: "currency"; label: Tr.lang.t("orgs.currency"); leftToRight: true }
                    Field { width: (parent.width - 12) / 2; key: "taxRate"; label: Tr.lang.t("orgs.taxRate"); leftToRight: true; inputMethodHints: Qt.ImhFormattedNumbersOnly; reader: Kit.ParsePercentInput }
                }
                DashTimezoneSelect {
                    objectName: "wizard-timezone"
                    width: parent.width
                    label: Tr.lang.t("orgs.timezone")
                    zones: form.timezones.map(z => z.value)
                    value: form.values.timezone || ""
                    errorText: form.errors.timezone || ""
                    onChanged: (v) => form.set("timezone", v)
                }
            }

            // Step 1: the first branch.
            Column {
                visible: form.step === 1
                width: parent.width
                spacing: 12
                Field { key: "branchName"; label: Tr.lang.t("orgs.wizard.branchName") }
                Field { key: "address"; label: Tr.lang.t("orgs.wizard.address") }
                Field { key: "phone"; label: Tr.lang.t("orgs.wizard.phone"); leftToRight: true }
            }

            // Step 2: the owner.
            Column {
                visible: form.step === 2
                width: parent.width
                spacing: 12
                Field { key: "ownerName"; label: Tr.lang.t("orgs.wizard.ownerName") }
                Field { key: "email"; label: Tr.lang.t("orgs.wizard.email"); leftToRight: true; inputMethodHints: Qt.ImhEmailCharactersOnly }
                Field { key: "password"; label: Tr.lang.t("orgs.wizard.password"); obscure: true }
                Field { key: "pin"; label: Tr.lang.t("orgs.wizard.pin"); leftToRight: true; maxLength: 6; inputMethodHints: Qt.ImhDigitsOnly }
                Rectangle {
                    width: parent.width
                    height: summary.implicitHeight + 24
                    radius: 10
                    color: Theme.surfaceSunken
                    Column {
                        id: summary
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 4
                        Text { width: parent.width; text: Tr.lang.t("orgs.wizard.summaryTitle"); font: Theme.smallStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Repeater {
                            model: [Tr.lang.t("orgs.wizard.summaryVoid"), Tr.lang.t("orgs.wizard.summaryRefund"), Tr.lang.t("orgs.wizard.summaryWaiter"),
                                    Tr.lang.t("orgs.wizard.summaryTax", "", { rate: form.summaryRate })]
                            delegate: Text {
                                required property string modelData
                                width: summary.width
                                text: "• " + modelData
                                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }
}
