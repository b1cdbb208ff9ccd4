import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The programme's sign-up code: whom it is for (the branch in scope, else the
// whole organisation) and a button that fetches the code and shows it large.
DashCard {
    id: card
    objectName: "loyaltySignUp"
    insets: 16
    LoyaltySignUpModel {
        id: signUp
        objectName: "loyaltySignUpModel"
        onReady: { preview.active = true; preview.item.open() }
    }
    // Made when first shown, so the page's first frame does not wait for it.
    Loader {
        id: preview
        active: false
        visible: false
        sourceComponent: QrPreviewDialog { code: signUp.code; heading: Tr.lang.t("loyalty.joinQr") }
    }

    readonly property bool wide: (Window.window ? Window.window.width : width) >= 640
    readonly property bool named: signUp.branchName.length > 0

    Item {
        id: body
        width: parent.width
        // A start-edge offset placed for the reading direction.
        function at(offset, w) { return Tr.rightToLeft ? width - offset - w : offset }
        height: card.wide ? Math.max(chip.height, button.height, caption.implicitHeight)
                          : chip.height + caption.implicitHeight + button.height + 24

        Rectangle {
            id: chip
            objectName: "loyaltySignUpScope"
            width: card.wide ? Math.min(256, Math.max(0, body.width - button.implicitWidth - 24 - 120)) : body.width
            height: 44
            x: body.at(0, width)
            y: card.wide ? (body.height - height) / 2 : 0
            radius: 10
            color: Theme.transparent
            border.width: 1; border.color: Theme.divider
            Row {
                LayoutMirroring.enabled: Tr.rightToLeft
                anchors.verticalCenter: parent.verticalCenter
                x: Tr.rightToLeft ? chip.width - 12 - width : 12
                spacing: 8
                DashIcon { name: "lock"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    width: chip.width - 24 - 22
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.named ? signUp.branchName : Tr.lang.t("loyalty.wholeOrg")
                    font: Theme.body; color: Theme.textPrimary
                    elide: Text.ElideRight; textFormat: Text.PlainText
                }
            }
            PalvoHoldHint { message: Tr.lang.t("loyalty.scopeLocked") }
        }
        Text {
            id: caption
            objectName: "loyaltySignUpCaption"
            x: body.at(card.wide ? chip.width + 12 : 0, width)
            y: card.wide ? (body.height - height) / 2 : chip.height + 12
            width: card.wide ? Math.max(0, body.width - chip.width - button.implicitWidth - 24) : body.width
            text: Tr.lang.t(card.named ? "loyalty.qrPerBranch" : "loyalty.qrOrgTip")
            horizontalAlignment: Text.AlignLeft  // mirrored with the page in Arabic
            font: Theme.small; color: Theme.textMuted
            wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        DashButton {
            id: button
            objectName: "loyaltySignUpShow"
            x: body.at(card.wide ? body.width - width : 0, width)
            y: card.wide ? (body.height - height) / 2 : caption.y + caption.implicitHeight + 12
            variant: Kit.Outline
            icon.name: "qr-code"
            text: Tr.lang.t(signUp.hasBranch ? "loyalty.counterQr" : "loyalty.orgQr")
            loading: signUp.loading
            enabled: signUp.hasOrganisation
            onClicked: signUp.show()
            onActiveFocusChanged: if (activeFocus) signUp.warm()
            HoverHandler { onHoveredChanged: if (hovered) signUp.warm() }
        }
    }
}
