import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The public links page as customers see it: cover, the shop's tile, name and
// about text, its buttons, social links and branches, drawn from what the
// service serves (never from the unsaved draft).
Item {
    id: view
    property var page: ({})
    property var model: null
    // The view it scrolls in, and whether what lies below that view's first
    // screen may be made ahead of need (once the page has been drawn).
    property Flickable scroller: null
    property bool makeAhead: true
    readonly property bool hasPage: page && page.name !== undefined
    readonly property bool wide: width >= 768
    readonly property real side: wide ? 32 : 20
    readonly property real contentWidth: Math.min(width - 2 * side, wide ? 1040 : 480)
    readonly property bool hasCover: hasPage && page.cover !== ""
    // The business's colours, the brand's own where it has set none.
    readonly property color accent: hasPage && page.accent ? Theme.hex(page.accent) : Theme.brandPrimary
    readonly property color tileColor: hasPage && page.background ? Theme.hex(page.background) : Theme.brandPrimary
    height: hasPage ? footer.y + footer.height + 40 : (skeleton.visible ? skeleton.height + 48 : failed.height + 48)

    Rectangle { anchors.fill: parent; color: Theme.background }

    Column {
        id: skeleton
        visible: !view.hasPage && !(view.model && view.model.previewFailed)
        x: 24; y: 24
        width: view.width - 48
        spacing: 12
        Accessible.name: Tr.lang.t("common.loading")
        DashSkeleton { width: 96; height: 96; radiusValue: 28 }
        DashSkeleton { width: 192; height: 32; radiusValue: 8 }
        Repeater { model: 3; DashSkeleton { width: skeleton.width; height: 72; radiusValue: 16 } }
    }
    DashErrorState {
        id: failed
        visible: !view.hasPage && view.model !== null && view.model.previewFailed
        x: 24; y: 24
        width: view.width - 48
        title: Tr.lang.t("links.error.title")
        message: Tr.lang.t("links.error.body")
        canRetry: true
        onRetry: view.model.retryPreview()
    }

    // The cover band.
    Rectangle {
        id: band
        visible: view.hasCover
        width: view.width
        height: view.hasCover ? (view.wide ? 240 : 176) : 0
        color: Theme.surfaceSunken
        clip: true
        // Pictures are read at twice the size they are shown, however large.
        Image { anchors.fill: parent; source: view.hasCover ? view.page.cover : ""; sourceSize: Qt.size(width * 2, height * 2); fillMode: Image.PreserveAspectCrop; asynchronous: true }
        Rectangle {
            width: parent.width; height: 96
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.plainBlack, 0.35) }
                GradientStop { position: 1; color: Theme.transparent }
            }
        }
    }

    Row {
        id: controls
        visible: view.hasPage
        layoutDirection: Qt.RightToLeft
        anchors.right: parent.right
        anchors.rightMargin: view.hasCover ? (view.wide ? 32 : 16) : view.side
        y: view.hasCover ? (view.wide ? 20 : 14) : (view.wide ? 24 : 16)
        spacing: 8
        Accessible.ignored: true
        Repeater {
            model: ["languages", Theme.dark ? "sun" : "moon", "share-2"]
            delegate: Rectangle {
                required property string modelData
                width: 36; height: 36; radius: 18
                color: Theme.surface; border.color: Theme.border
                DashIcon { anchors.centerIn: parent; name: modelData; size: 14; color: Theme.textPrimary }
            }
        }
    }

    Column {
        id: body
        visible: view.hasPage
        x: (view.width - view.contentWidth) / 2
        y: view.hasCover ? band.height - (view.wide ? 64 : 48) : controls.y + controls.height + (view.wide ? 16 : 8)
        width: view.contentWidth
        spacing: view.wide ? 40 : 28

        // The tile, the name and the about text.
        Column {
            width: parent.width
            spacing: 14
            Rectangle {
                id: tile
                anchors.left: parent.left
                width: view.wide ? 128 : 96; height: width
                radius: view.wide ? 34 : 28
                color: view.hasPage && view.page.logo !== "" ? Theme.plainWhite : view.tileColor
                border.width: 4; border.color: Theme.background
                Image {
                    visible: view.hasPage && view.page.logo !== ""
                    anchors.fill: parent; anchors.margins: view.wide ? 16 : 12
                    source: view.hasPage ? view.page.logo : ""
                    sourceSize: Qt.size(width * 2, height * 2)
                    fillMode: Image.PreserveAspectFit; asynchronous: true
                }
                Text {
                    visible: !(view.hasPage && view.page.logo !== "")
                    anchors.centerIn: parent
                    text: view.page.monogram || ""
                    font: Theme.font("h1", 36); color: view.page.textOnBrand ? Theme.hex(view.page.textOnBrand) : Theme.plainWhite; textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "previewName"
                width: parent.width
                text: view.page.name || ""
                horizontalAlignment: Text.AlignLeft
                font: Theme.font("h1", view.wide ? 40 : 30); color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Text {
                visible: text !== ""
                width: parent.width
                text: view.page.about || ""
                horizontalAlignment: Text.AlignLeft
                font: Theme.font("body", 16); lineHeight: 1.4; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }

        // The buttons.
        Column {
            visible: (view.page.items || []).length > 0
            width: parent.width
            spacing: 12
            Accessible.name: Tr.lang.t("links.navLabel", "", { name: view.page.name || "" })
            Repeater {
                model: view.page.items || []
                delegate: DashCard {
                    required property var modelData
                    objectName: "previewLink-" + modelData.kind
                    width: parent.width
                    tappable: true
                    semanticLabel: modelData.title + (modelData.hint ? ", " + modelData.hint : "")
                    onTapped: if (view.model) view.model.openAddress(modelData.href)
                    Item {
                        width: parent.width
                        height: Math.max(44, texts.height)
                        Rectangle {
                            id: box
                            anchors.left: parent.left
                            width: 44; height: 44; radius: 12
                            anchors.verticalCenter: parent.verticalCenter
                            color: modelData.custom ? Theme.transparent : Theme.alpha(view.accent, 0.15)
                            DashIcon {
                                anchors.centerIn: parent; name: modelData.icon; size: 20
                                color: modelData.custom ? Theme.textMuted : view.accent
                            }
                        }
                        Column {
                            id: texts
                            anchors.left: box.right; anchors.leftMargin: 14
                            anchors.right: trail.left; anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Text { width: parent.width; text: modelData.title; font: Theme.title; color: Theme.textPrimary; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                            Text { visible: text !== ""; width: parent.width; text: modelData.hint; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                        }
                        DashIcon {
                            id: trail
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.custom ? "external-link" : (view.LayoutMirroring.enabled ? "chevron-left" : "chevron-right")
                            size: 20; color: Theme.textMuted
                        }
                    }
                }
            }
        }

        // Social links and the branches, below the preview's first screen:
        // made between the frames after the page's first, or at once when the
        // preview is scrolled to them.
        DashLater {
            id: lowerPart
            visible: (view.page.socials || []).length > 0 || (view.page.branches || []).length > 0
            width: parent.width
            view: scroller
            viewTop: y > 0 ? body.y + y : 1e9
            restingHeight: 320
            ahead: makeAhead
            sourceComponent: Column {
                width: lowerPart.width
                spacing: body.spacing
                // Social links.
                Column {
                    visible: (view.page.socials || []).length > 0
                    width: parent.width
                    spacing: 12
                    Text { anchors.left: parent.left; text: Tr.lang.t("loyalty.findUs"); font: Theme.title; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: view.page.socials || []
                            // A pill pressable by pointer, keyboard and assistive technology alike.
                            delegate: DashPressable {
                                id: social
                                required property var modelData
                                objectName: "preview-social-" + (modelData.key || "")
                                height: 44
                                width: pill.width + 28
                                padding: 0
                                semanticLabel: modelData.label
                                focusRingRadius: 22
                                onActivated: if (view.model) view.model.openAddress(modelData.url)
                                background: Rectangle {
                                    radius: 22
                                    color: social.hot || social.focusShown ? Theme.surfaceSunken : Theme.surface
                                    border.color: Theme.border
                                }
                                contentItem: Item {
                                    Row {
                                        id: pill
                                        x: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        DashIcon { name: social.modelData.icon; size: 18; color: view.accent }
                                        Text { text: social.modelData.label; font: Theme.bodyMedium; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }
                }

                // Visit us.
                Rectangle {
                    visible: (view.page.branches || []).length > 0
                    width: parent.width
                    height: visit.height
                    radius: 20; color: Theme.surface; border.color: Theme.border; clip: true
                    Column {
                        id: visit
                        width: parent.width
                        Item {
                            width: parent.width; height: visitTitle.height + 20
                            Text { id: visitTitle; x: 20; y: 16; text: Tr.lang.t("links.visit.title"); font: Theme.title; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                            Text {
                                visible: (view.page.branches || []).length > 1
                                anchors.left: visitTitle.right; anchors.leftMargin: 8; anchors.baseline: visitTitle.baseline
                                text: Tr.lang.t("links.visit.count", "", { count: (view.page.branches || []).length })
                                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                        }
                        Repeater {
                            model: view.page.branches || []
                            delegate: Column {
                                required property var modelData
                                required property int index
                                width: visit.width
                                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.border }
                                Column {
                                    x: 20
                                    width: parent.width - 40
                                    topPadding: 16; bottomPadding: 16
                                    spacing: 12
                                    Row {
                                        anchors.left: parent.left
                                        spacing: 10
                                        DashIcon { name: "map-pin"; size: 20; color: view.accent }
                                        Column {
                                            spacing: 2
                                            Text { text: modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                            Text { visible: modelData.address !== ""; text: modelData.address; font: Theme.small; color: Theme.textSecondary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                        }
                                    }
                                    Row {
                                        visible: modelData.directions !== "" || modelData.tel !== ""
                                        width: parent.width
                                        spacing: 8
                                        readonly property int count: (modelData.directions !== "" ? 1 : 0) + (modelData.tel !== "" ? 1 : 0)
                                        Repeater {
                                            model: [
                                                { show: modelData.directions !== "", icon: "navigation", key: "links.visit.directions", url: modelData.directions },
                                                { show: modelData.tel !== "", icon: "phone", key: "links.visit.call", url: modelData.tel }
                                            ].filter(a => a.show)
                                            delegate: DashPressable {
                                                id: visitAction
                                                required property var modelData
                                                width: (parent.width - 8 * (parent.count - 1)) / Math.max(1, parent.count)
                                                objectName: "visit-" + modelData.icon
                                                height: 44
                                                padding: 0
                                                semanticLabel: Tr.lang.t(modelData.key)
                                                focusRingRadius: 12
                                                function run() {
                                                    if (!view.model) return
                                                    if (modelData.url.startsWith("tel:")) view.model.copyNumber(modelData.url)
                                                    else view.model.openAddress(modelData.url)
                                                }
                                                onActivated: run()
                                                background: Rectangle {
                                                    radius: 12
                                                    color: visitAction.hot || visitAction.focusShown ? Theme.divider : Theme.surfaceSunken
                                                }
                                                contentItem: Item {
                                                    Row {
                                                        anchors.centerIn: parent
                                                        spacing: 8
                                                        DashIcon { name: visitAction.modelData.icon; size: 18; color: Theme.textPrimary }
                                                        Text { text: Tr.lang.t(visitAction.modelData.key); font: Theme.bodyStrong; color: Theme.textPrimary; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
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
    }

    // The footer: the maker's signature, then the copyright line and the legal pages.
    Column {
        id: footer
        objectName: "linksFooter"
        visible: view.hasPage
        x: (view.width - view.contentWidth) / 2
        y: body.y + body.height + 48
        width: view.contentWidth
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        Item { width: 1; height: 32 }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            DashPressable {
                id: signature
                objectName: "linksSignature"
                anchors.horizontalCenter: parent.horizontalCenter
                implicitHeight: 48
                implicitWidth: signatureRow.implicitWidth + 14 + 16
                semanticLabel: Tr.lang.t("publicShell.signature.by.generic") + " " + Tr.lang.t("publicShell.signature.name")
                               + " " + Tr.lang.t("common.opensInNewTab")
                onActivated: if (view.model) view.model.openAddress(view.model.signatureUrl)
                background: Rectangle {
                    radius: 11
                    color: Theme.chromeBackground
                    border.width: Theme.dark ? 1 : 0
                    border.color: Theme.alpha(Theme.chromeText, 0.12)
                }
                contentItem: Item {
                    Row {
                        id: signatureRow
                        anchors.left: parent.left; anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        PalvoSymbol { size: 26; reversed: true; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                anchors.left: parent.left
                                text: Tr.lang.t("publicShell.signature.by.generic")
                                font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.weight: Font.Medium
                                color: Theme.chromeMuted; textFormat: Text.PlainText
                            }
                            Text {
                                anchors.left: parent.left
                                text: Tr.lang.t("publicShell.signature.name")
                                font: Theme.font("display", 16, 700)
                                color: Theme.chromeText; textFormat: Text.PlainText
                            }
                        }
                        DashIcon {
                            name: "arrow-up-right"
                            size: 16
                            color: Theme.chromeText
                            anchors.verticalCenter: parent.verticalCenter
                            transform: Scale { origin.x: 8; xScale: Tr.rightToLeft ? -1 : 1 }
                        }
                    }
                }
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Text {
                    objectName: "linksCopyright"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: view.model ? view.model.copyrightLine : ""
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("legal.label")
                    Repeater {
                        model: [{ key: "legal.privacy", url: view.model ? view.model.privacyUrl : "", name: "privacy" },
                                { key: "legal.terms", url: view.model ? view.model.termsUrl : "", name: "terms" }]
                        delegate: Row {
                            id: legalEntry
                            required property var modelData
                            required property int index
                            spacing: 8
                            Text { visible: legalEntry.index > 0; text: "·"; font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                            DashPressable {
                                id: legalLink
                                objectName: "linksLegal-" + legalEntry.modelData.name
                                implicitHeight: 44
                                implicitWidth: legalText.implicitWidth
                                semanticLabel: Tr.lang.t(legalEntry.modelData.key)
                                onActivated: if (view.model) view.model.openAddress(legalEntry.modelData.url)
                                background: Item {}
                                contentItem: Text {
                                    id: legalText
                                    text: Tr.lang.t(legalEntry.modelData.key)
                                    font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize
                                    font.underline: legalLink.hovered || legalLink.pressed
                                    color: Theme.textMuted
                                    verticalAlignment: Text.AlignVCenter
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
