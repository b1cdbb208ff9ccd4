import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The delivery and collection channels of the branch in scope (in-mall,
// outside, umbrella, pickup), each with its hours, fee and discount, and the
// branch's one-time code rule and preparation time.
SettingsShell {
    id: page
    objectName: "deliverySettingsPage"
    pageTitle: Tr.lang.t("delivery.settingsTitle")
    pageSubtitle: Tr.lang.t("delivery.settingsSubtitle")

    DeliverySettingsModel { id: form }
    // A save held back by a marked field brings that field into view.
    function save() {
        form.save()
        if (Object.keys(form.errors).length > 0) page.scrollToFirstInvalid()
    }
    readonly property bool wideForm: (Window.window ? Window.window.width : width) >= 640

    DashEmptyState {
        objectName: "deliveryPickBranch"
        visible: !form.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("delivery.pickBranch")
    }

    DashErrorState {
        objectName: "deliveryLoadFailed"
        visible: form.hasBranch && !form.loaded && form.status === ViewModel.Error
        width: parent.width
        title: Tr.lang.t("delivery.settingsLoadFailed")
        message: form.errorText
        canRetry: true
        retrying: form.status === ViewModel.Loading
        onRetry: form.retry()
    }

    Column {
        visible: form.hasBranch && !form.loaded && form.status !== ViewModel.Error
        width: parent.width
        spacing: 12
        Accessible.name: Tr.lang.t("common.loading")
        Repeater {
            model: 4
            DashSkeleton { width: parent.width; height: 72; radius: 16 }
        }
    }

    Column {
        id: body
        objectName: "deliveryForm"
        visible: form.hasBranch && form.loaded
        width: Math.min(parent.width, 880)
        spacing: 12
        readonly property real half: page.wideForm ? (width - 32 - 12) / 2 : width - 32

        // By count: the cards stay (and their fields keep focus) while values change.
        Repeater {
            model: form.channels.length
            DashCard {
                id: card
                objectName: "deliveryChannel-" + row.key
                readonly property var row: form.channels[index]
                readonly property int channel: index
                width: body.width
                Column {
                    width: parent.width
                    spacing: 16
                    Row {
                        width: parent.width
                        spacing: 12
                        DashIcon { name: card.row.icon; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        LinksSwitchRow {
                            width: parent.width - 28
                            title: Tr.lang.t("delivery." + card.row.key)
                            description: Tr.lang.t("delivery." + card.row.key + "Hint")
                            value: card.row.enabled
                            onChanged: (on) => form.setEnabled(card.channel, on)
                        }
                    }
                    Flow {
                        // Every channel has these fields: a reader hears whose each is.
                        readonly property string channelName: Tr.lang.t("delivery." + card.row.key)
                        visible: card.row.enabled
                        width: parent.width
                        spacing: 12
                        DashTimeFormField {
                            objectName: "deliveryOpen-" + card.row.key
                            width: body.half
                            label: Tr.lang.t("delivery.openTime")
                            field.label: Tr.lang.t("named.of", "", { label: label, name: parent.channelName })
                            value: card.row.open
                            onChanged: (t) => form.setOpenTime(card.channel, t)
                        }
                        DashTimeFormField {
                            objectName: "deliveryClose-" + card.row.key
                            width: body.half
                            label: Tr.lang.t("delivery.closeTime")
                            field.label: Tr.lang.t("named.of", "", { label: label, name: parent.channelName })
                            value: card.row.close
                            onChanged: (t) => form.setCloseTime(card.channel, t)
                        }
                        DashNumberField {
                            objectName: "deliveryFee-" + card.row.key
                            visible: card.row.hasFee
                            width: body.half
                            label: card.row.hasFee ? Tr.lang.t("delivery." + card.row.key + "Fee") : ""
                            description: card.row.key === "pickup" ? Tr.lang.t("delivery.pickupFeeHint") : ""
                            error: control.error.length > 0 ? "" : card.row.feeError
                            value: card.row.fee
                            min: 0; step: 1; decimals: 2
                            onChanged: (v) => form.setFee(card.channel, v)
                            onSubmitted: page.save()
                        }
                        DashNumberField {
                            objectName: "deliveryDistance"
                            visible: !card.row.hasFee
                            width: body.half
                            label: Tr.lang.t("delivery.maxRoadDistance")
                            error: control.error.length > 0 ? "" : (form.errors["distance"] || "")
                            value: form.distance
                            min: 0; step: 1; decimals: 0
                            onChanged: (v) => form.setDistance(v)
                            onSubmitted: page.save()
                        }
                        DashSelectField {
                            objectName: "deliveryDiscount-" + card.row.key
                            width: card.row.hasFee ? body.half : body.width - 32
                            label: Tr.lang.t("delivery.channelDiscount")
                            select.semanticLabel: Tr.lang.t("named.of", "", { label: label, name: parent.channelName })
                            description: Tr.lang.t("delivery.channelDiscountHint")
                            value: card.row.discount
                            options: form.discountOptions
                            onChanged: (v) => form.setDiscount(card.channel, v)
                        }
                        Rectangle {
                            visible: card.row.key === "inMall"
                            width: body.width - 32
                            height: locationRow.height + 24
                            radius: 12
                            color: Theme.alpha(Theme.surfaceSunken, 0.6)
                            Row {
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 12
                                DashIcon { name: "map-pin"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                                LinksSwitchRow {
                                    id: locationRow
                                    objectName: "deliveryRequireLocation"
                                    width: parent.width - 28
                                    title: Tr.lang.t("delivery.inMallRequireLocation")
                                    description: Tr.lang.t("delivery.inMallRequireLocationHint")
                                    value: form.requireLocation
                                    onChanged: (on) => form.setRequireLocation(on)
                                }
                            }
                        }
                    }
                    // Own delivery is priced by distance on the zones page.
                    Row {
                        visible: !card.row.hasFee
                        width: parent.width
                        spacing: 12
                        Text {
                            width: parent.width - zonesLink.width - 12
                            anchors.verticalCenter: parent.verticalCenter
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("delivery.zonesNote")
                            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                        }
                        DashButton {
                            id: zonesLink
                            objectName: "deliveryZonesLink"
                            variant: Kit.Outline
                            icon.name: "map-pin"
                            text: Tr.lang.t("delivery.zonesTitle")
                            onIntent: page.warm("/settings/delivery-zones")
                            onClicked: page.go("/settings/delivery-zones")
                        }
                    }
                }
            }
        }

        DashCard {
            width: body.width
            Row {
                width: parent.width
                spacing: 12
                DashIcon { name: "shield-check"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                LinksSwitchRow {
                    objectName: "deliveryOtp"
                    width: parent.width - 28
                    title: Tr.lang.t("delivery.otpRequired")
                    description: Tr.lang.t("delivery.otpRequiredHint")
                    value: form.otpRequired
                    onChanged: (on) => form.setOtpRequired(on)
                }
            }
        }

        DashCard {
            width: body.width
            DashNumberField {
                objectName: "deliveryPrep"
                // At the reading start in either language, its input 160 wide
                // under the label and over the description.
                anchors.left: parent.left
                width: Math.min(parent.width, 320)
                control.width: Math.min(width, 160)
                control.anchors.left: control.parent ? control.parent.left : undefined
                label: Tr.lang.t("delivery.prepTime")
                description: Tr.lang.t("delivery.prepTimeHint")
                error: control.error.length > 0 ? "" : (form.errors["prep"] || "")
                value: form.prepTime
                min: 0; step: 1; decimals: 0
                onChanged: (v) => form.setPrepTime(v)
                onSubmitted: page.save()
            }
        }

        Item {
            width: body.width
            height: saveButton.implicitHeight
            DashButton {
                id: saveButton
                objectName: "deliverySave"
                anchors.right: parent.right
                text: Tr.lang.t("common.save")
                loading: form.saving
                onClicked: page.save()
            }
        }
    }
}
