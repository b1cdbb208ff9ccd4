import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The organisation's public links page: its address, about texts and cover,
// its buttons in order, its social links and branches, saved in one go, with
// the page as customers see it beside (or under) the form.
SettingsShell {
    id: page
    objectName: "linksPage"
    pageTitle: Tr.lang.t("links.editor.title")
    pageSubtitle: Tr.lang.t("links.editor.desc")

    DashDrawn { id: drawn }
    LinksPageModel {
        id: links
        darkPage: Theme.dark
        onQrReady: qrLater.make().dialog.open()
    }
    // Made between the frames after the page's first, or at once when first asked for; then kept.
    DashLater {
        id: qrLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: qrDialog
            QrPreviewDialog { id: qrDialog; code: links.qrCode; heading: Tr.lang.t("links.editor.qrTitle") }
        }
    }

    pageActions: DashButton {
        objectName: "saveLinks"
        visible: links.loaded
        text: Tr.lang.t("common.save")
        icon.name: "check"
        enabled: !links.saving
        loading: links.saving
        onClicked: links.save()
    }

    readonly property bool beside: (Window.window ? Window.window.width : page.width) >= 1280

    DashEmptyState {
        visible: !links.hasOrg
        width: parent.width
        title: Tr.lang.t("branches.pickOrg")
        icon: "link-2"
    }

    Column {
        objectName: "linksLoading"
        visible: links.hasOrg && !links.loaded && links.status !== ViewModel.Error
        width: parent.width
        spacing: 12
        Accessible.name: Tr.lang.t("common.loading")
        DashSkeleton { width: 192; height: 32; radiusValue: 8 }
        DashSkeleton { width: parent.width; height: 160; radiusValue: 16 }
        DashSkeleton { width: parent.width; height: 256; radiusValue: 16 }
    }

    DashErrorState {
        visible: links.hasOrg && !links.loaded && links.status === ViewModel.Error
        width: parent.width
        message: links.errorText
        canRetry: true
        retrying: links.loading
        onRetry: links.retry()
    }

    Item {
        visible: links.loaded
        width: parent.width
        height: page.beside ? Math.max(form.height, previewBox.height) : form.height + 24 + previewBox.height

        Column {
            id: form
            // Children placed by x are not mirrored: the form takes the start side itself.
            x: page.beside && links.rightToLeft ? parent.width - width : 0
            width: page.beside ? parent.width - 400 - 24 : parent.width
            spacing: 24

            // The address of the public page.
            DashCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 12
                    LinksCardTitle { width: parent.width; title: Tr.lang.t("links.editor.address"); hint: Tr.lang.t("links.editor.addressHint") }
                    Text {
                        visible: links.publicUrl === ""
                        width: parent.width
                        text: Tr.lang.t("links.editor.noAddress")
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    Rectangle {
                        visible: links.publicUrl !== ""
                        width: parent.width; height: 40; radius: 8
                        color: Theme.surfaceSunken; border.color: Theme.border
                        Text {
                            objectName: "publicUrl"
                            anchors.fill: parent; anchors.margins: 10
                            text: links.publicUrl
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.mono; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                    }
                    Flow {
                        visible: links.publicUrl !== ""
                        width: parent.width
                        spacing: 8
                        DashButton { variant: Kit.Outline; text: Tr.lang.t("links.editor.copy"); icon.name: "copy"; onClicked: links.copyAddress() }
                        DashButton {
                            objectName: "linksQr"
                            variant: Kit.Outline; text: Tr.lang.t("links.editor.qr"); icon.name: "qr-code"
                            enabled: !links.qrBusy; loading: links.qrBusy
                            onIntent: links.warmQr()
                            onClicked: links.showQr()
                        }
                        DashButton { variant: Kit.Outline; text: Tr.lang.t("links.editor.open"); icon.name: "external-link"; onClicked: links.openAddress(links.publicUrl) }
                    }
                }
            }

            // About texts and the cover.
            DashCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 16
                    LinksCardTitle { width: parent.width; title: Tr.lang.t("links.editor.about"); hint: Tr.lang.t("links.editor.aboutHint") }
                    DashTextField {
                        objectName: "taglineEn"
                        width: parent.width
                        label: Tr.lang.t("links.editor.taglineEn")
                        value: links.taglineEn
                        textDirection: Kit.LeftToRight
                        onChanged: (t) => links.setTaglineEn(t)
                        onSubmitted: links.save()
                    }
                    DashTextField {
                        objectName: "taglineAr"
                        width: parent.width
                        label: Tr.lang.t("links.editor.taglineAr")
                        value: links.taglineAr
                        textDirection: Kit.RightToLeft
                        onChanged: (t) => links.setTaglineAr(t)
                        onSubmitted: links.save()
                    }
                    LinksSwitchRow {
                        width: parent.width
                        framed: true
                        title: Tr.lang.t("links.editor.cover")
                        description: Tr.lang.t(links.hasCoverImage ? "links.editor.coverHint" : "links.editor.coverNone")
                        value: links.showCover
                        onChanged: (v) => links.setShowCover(v)
                    }
                }
            }

            // The buttons, in page order.
            DashCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 12
                    LinksCardTitle { width: parent.width; title: Tr.lang.t("links.editor.buttons"); hint: Tr.lang.t("links.editor.buttonsHint") }
                    Rectangle {
                        width: parent.width
                        height: rows.height
                        radius: 8; color: Theme.transparent; border.color: Theme.border; clip: true
                        Column {
                            id: rows
                            width: parent.width
                            // By count: typing an own link's title or address
                            // changes its row's values, not the rows.
                            Repeater {
                                model: links.items.length
                                delegate: LinksItemRow {
                                    required property int index
                                    width: rows.width
                                    item: links.items[index] || ({ key: "", kind: "", custom: false, title: "", subtitle: "", on: false, blocked: false,
                                                                   titleEn: "", titleAr: "", url: "", urlInvalid: false, first: true, last: true })
                                    row: index
                                    model: links
                                    divider: index > 0
                                }
                            }
                        }
                    }
                    DashButton {
                        objectName: "addLink"
                        variant: Kit.Outline
                        text: Tr.lang.t("links.editor.addLink")
                        icon.name: "plus"
                        onClicked: links.addLink()
                    }
                }
            }

            // Under the buttons: made between the frames after the page's
            // first, or at once when the view shows it. Where it stands is
            // counted at the least: the title, the address card without an
            // address, the about card and the buttons card at their least
            // height, and every button's row at its least (36 and its
            // margins); below the view until the rows are told.
            DashLater {
                id: lowerLater
                width: parent.width
                view: page
                viewTop: links.loaded ? 760 + links.items.length * 60 : 1e9
                ahead: drawn.done
                restingHeight: 640
                sourceComponent: Column {
                    width: lowerLater.width
                    spacing: 24
                    DashCard {
                        width: lowerLater.width
                        SocialLinksFields {
                            width: parent.width
                            fields: links.socialFields
                            onEdited: (key, text) => links.setSocial(key, text)
                            onSubmitted: links.save()
                        }
                    }

                    // The branches block.
                    DashCard {
                        width: lowerLater.width
                        Column {
                            width: parent.width
                            spacing: 12
                            LinksSwitchRow {
                                width: parent.width
                                title: Tr.lang.t("links.editor.visit")
                                description: Tr.lang.t("links.editor.visitHint")
                                value: links.showBranches
                                onChanged: (v) => links.setShowBranches(v)
                            }
                            Rectangle {
                                visible: links.showBranches && links.branches.length > 0
                                width: parent.width
                                height: branchRows.height
                                radius: 8; color: Theme.transparent; border.color: Theme.border; clip: true
                                Column {
                                    id: branchRows
                                    width: parent.width
                                    // By count, as the buttons above: a typed maps link
                                    // changes its branch's values, not the rows.
                                    Repeater {
                                        model: links.branches.length
                                        delegate: Column {
                                            required property int index
                                            readonly property var modelData: links.branches[index]
                                                || ({ id: "", name: "", address: "", visible: false, mapsUrl: "", mapsInvalid: false })
                                            width: branchRows.width
                                            Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.border }
                                            Item {
                                                width: parent.width
                                                height: branchCol.height + 24
                                                Column {
                                                    id: branchCol
                                                    x: 12; y: 12
                                                    width: parent.width - 24
                                                    spacing: 8
                                                    Item {
                                                        width: parent.width
                                                        height: Math.max(branchText.height, branchSwitch.height)
                                                        Column {
                                                            id: branchText
                                                            anchors.left: parent.left
                                                            anchors.right: branchSwitch.left; anchors.rightMargin: 12
                                                            Text { width: parent.width; text: modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                                            Text { visible: modelData.address !== ""; width: parent.width; text: modelData.address; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                                        }
                                                        DashSwitch {
                                                            id: branchSwitch
                                                            anchors.right: parent.right
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            value: modelData.visible
                                                            label: Tr.lang.t("links.editor.show", "", { name: modelData.name })
                                                            onChanged: (v) => links.setBranchVisible(index, v)
                                                        }
                                                    }
                                                    DashTextField {
                                                        objectName: "maps-" + index
                                                        width: parent.width
                                                        placeholder: Tr.lang.t("links.editor.maps")
                                                        value: modelData.mapsUrl
                                                        textDirection: Kit.LeftToRight
                                                        inputMethodHints: Qt.ImhUrlCharactersOnly
                                                        enabled: modelData.visible
                                                        errorText: modelData.mapsInvalid ? Tr.lang.t("settings.linkHttps") : ""
                                                        onChanged: (t) => links.setBranchMaps(index, t)
                                                        onSubmitted: links.save()
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // The page as the service serves it after the last save.
        Column {
            id: previewBox
            x: page.beside ? (links.rightToLeft ? 0 : parent.width - 400) : 0
            y: page.beside ? 0 : form.height + 24
            width: page.beside ? 400 : parent.width
            spacing: 8
            Text {
                anchors.left: parent.left
                text: Tr.lang.t("links.editor.preview").toUpperCase()
                font: Theme.withLetterSpacing(Theme.small, 0.6); color: Theme.textMuted; textFormat: Text.PlainText
            }
            Rectangle {
                width: parent.width
                height: 720
                radius: 28
                color: Theme.background
                border.width: 6
                border.color: Theme.alpha(Theme.textPrimary, 0.1)
                clip: true
                Flickable {
                    id: previewView
                    anchors.fill: parent; anchors.margins: 6
                    contentHeight: preview.height
                    clip: true
                    LinksPublicPreview {
                        id: preview
                        objectName: "linksPreview"
                        width: parent.width
                        page: links.preview
                        model: links
                        scroller: previewView
                        makeAhead: drawn.done
                    }
                }
            }
        }
    }
}
