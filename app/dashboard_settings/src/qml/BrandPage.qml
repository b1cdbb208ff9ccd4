import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The brand as customers meet it: the logo and the loyalty card picture, the
// shop's public addresses, the social links, and the loyalty card drawn from
// the brand colours.
SettingsShell {
    id: page
    objectName: "brandPage"
    pageTitle: Tr.lang.t("settings.brand")
    pageSubtitle: Tr.lang.t("settings.brandDesc")

    DashDrawn { id: drawn }
    BrandPageModel { id: brand; cardTitle: Tr.lang.t("nav.loyalty") }
    // For the card's preview made later, whose own `brand` would hide the id.
    readonly property alias brandModel: brand

    // The first answer has not come yet.
    Column {
        objectName: "brandLoading"
        visible: brand.hasOrg && brand.loading && !brand.hasBrand
        width: parent.width
        spacing: 12
        Accessible.name: Tr.lang.t("common.loading")
        DashSkeleton { width: 192; height: 32; radiusValue: 8 }
        DashSkeleton { width: parent.width; height: 160; radiusValue: 16 }
        DashSkeleton { width: parent.width; height: 160; radiusValue: 16 }
    }

    // The brand could not be read: no editor is offered over blanks, whose
    // save would put them in place of the stored brand.
    DashErrorState {
        objectName: "brandLoadFailed"
        visible: brand.hasOrg && brand.status === ViewModel.Error && !brand.hasBrand
        width: parent.width
        message: brand.errorText
        canRetry: true
        onRetry: brand.retry()
    }

    Column {
        visible: !(brand.hasOrg && brand.loading && !brand.hasBrand) && !(brand.hasOrg && brand.status === ViewModel.Error && !brand.hasBrand)
        width: parent.width
        spacing: 32

        Column {
            width: parent.width
            spacing: 12
            DashSectionHeader { width: parent.width; title: Tr.lang.t("settings.logo") }
            DashCard {
                width: parent.width
                insets: 20
                DashImageUploader {
                    id: logo
                    anchors.left: parent.left
                    objectName: "logoUploader"
                    width: 200
                    square: true
                    imageUrl: brand.logoUrl
                    hint: Tr.lang.t("settings.logoHint")
                    chooseLabel: Tr.lang.t("named.of", "", { label: Kit.lang.text("uploader.choose"), name: Tr.lang.t("settings.logo") })
                    enabled: brand.hasOrg && brand.canEdit
                    refusal: brand.editRefusal
                    uploading: brand.uploading === "logo"
                    error: brand.logoError.startsWith("uploader.") ? Kit.lang.text(brand.logoError) : brand.logoError
                    onPickRequested: brand.choosePicture("logo")
                }
            }
        }

        Column {
            width: parent.width
            spacing: 12
            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("settings.cardImage")
                subtitle: Tr.lang.t("settings.cardImageHint")
            }
            DashCard {
                width: parent.width
                insets: 20
                DashImageUploader {
                    anchors.left: parent.left
                    objectName: "cardImageUploader"
                    width: 200
                    square: true
                    imageUrl: brand.cardImageUrl
                    chooseLabel: Tr.lang.t("named.of", "", { label: Kit.lang.text("uploader.choose"), name: Tr.lang.t("settings.cardImage") })
                    enabled: brand.hasOrg && brand.canEdit
                    refusal: brand.editRefusal
                    uploading: brand.uploading === "image"
                    error: brand.cardImageError.startsWith("uploader.") ? Kit.lang.text(brand.cardImageError) : brand.cardImageError
                    onPickRequested: brand.choosePicture("image")
                }
            }
        }

        ShopAddressCard {
            visible: brand.hasBrand && brand.addresses.length > 0
            width: parent.width
            model: brand
        }

        // The social links and the card's preview, under the first screen:
        // made between the frames after the page's first, or at once when
        // the view shows them. Where they stand is their place in this
        // column and, at the least, the page's title above it.
        DashLater {
            id: lowerLater
            width: parent.width
            view: page
            viewTop: y > 0 ? y + 150 : 1e9
            restingHeight: 1000
            ahead: drawn.done
            sourceComponent: Column {
                width: lowerLater.width
                spacing: 32
                Column {
                    visible: brand.hasBrand
                    width: parent.width
                    spacing: 12
                    DashSectionHeader { width: parent.width; title: Tr.lang.t("settings.links") }
                    DashCard {
                        width: parent.width
                        insets: 20
                        Column {
                            width: parent.width
                            spacing: 16
                            SocialLinksFields {
                                width: parent.width
                                fields: brand.socialFields
                                enabled: !brand.busy && brand.canEdit
                                onEdited: (key, text) => brand.setSocial(key, text)
                                onSubmitted: brand.saveSocial()
                            }
                            DashButton {
                                anchors.left: parent.left
                                objectName: "saveSocial"
                                text: Tr.lang.t("common.save")
                                enabled: brand.canEdit && brand.socialEdited
                                loading: brand.busy
                                Accessible.description: brand.editRefusal
                                onClicked: brand.saveSocial()
                            }
                            Text {
                                objectName: "socialNoRight"
                                visible: brand.editRefusal.length > 0
                                width: parent.width
                                text: brand.editRefusal
                                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            }
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 12
                    DashSectionHeader { width: parent.width; title: Tr.lang.t("settings.cardPreview") }
                    BrandCardFace {
                        anchors.left: parent.left
                        objectName: "brandCard"
                        width: Math.min(parent.width, 360)
                        brand: page.brandModel.card
                        memberName: Tr.lang.t("settings.previewMember")
                    }
                    Text {
                        width: parent.width
                        text: Tr.lang.t("settings.brandDerived")
                        font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
