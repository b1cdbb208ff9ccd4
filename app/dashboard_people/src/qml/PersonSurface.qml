import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// The frame of a person's side sheet: the name (a heading, in its own
// direction), the member pill after it, the phone under it, and a close
// button; below, the sheet's own content, scrolling. Full screen the close
// button leads and the edges are 16; elsewhere it trails and they are 20.
Item {
    id: surface
    property string name
    property bool member: false
    property string phone
    // How the nearest surface shows this one: "dialog", "panel" or "fullScreen".
    property string mode: "panel"
    // In the kit's side panel its own close mark serves: this one keeps its room.
    property bool frameMarks: false
    default property alias body: bodyColumn.data
    property alias bodySpacing: bodyColumn.spacing
    readonly property bool fullScreen: mode === "fullScreen"
    readonly property real edge: fullScreen ? 16 : 20
    signal closeRequested()

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    Item {
        id: header
        x: surface.edge
        y: surface.edge
        width: surface.width - 2 * surface.edge
        height: Math.max(head.implicitHeight, closeButton.height)
        DashIconButton {
            id: closeButton
            objectName: "personClose"
            visible: !surface.frameMarks
            anchors.left: surface.fullScreen ? parent.left : undefined
            anchors.right: surface.fullScreen ? undefined : parent.right
            icon.name: "x"
            // Full screen in the button's own colour; in a panel muted.
            color: surface.fullScreen ? Theme.transparent : Theme.textMuted
            iconSize: surface.fullScreen ? 18 : 16
            variant: Kit.Ghost
            label: Tr.lang.t("common.close")
            onClicked: surface.closeRequested()
        }
        Column {
            id: head
            anchors.left: surface.fullScreen ? closeButton.right : parent.left
            anchors.right: surface.fullScreen ? parent.right : closeButton.left
            anchors.leftMargin: surface.fullScreen ? 8 : 0
            anchors.rightMargin: surface.fullScreen ? 0 : 8
            spacing: 4
            Flow {
                width: parent.width
                spacing: 8
                PalvoFitText {
                    id: nameText
                    objectName: "personName"
                    width: Math.min(naturalWidth, head.width)
                    text: surface.name
                    font: Theme.sectionTitle
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    // No alignment is set: the name takes the side of its own first strong letter.
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                MemberPill { visible: surface.member }
            }
            PhoneText {
                objectName: "personPhone"
                visible: surface.phone.length > 0
                width: parent.width
                phone: surface.phone
                color: Theme.textMuted
                Accessible.role: Accessible.StaticText
                Accessible.name: Kit.lang.text("grid.fieldOf", { label: Tr.lang.t("customers.phone"), name: surface.phone })
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "personBody"
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: surface.width
        contentHeight: bodyColumn.implicitHeight + surface.edge
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: bodyColumn
            x: surface.edge
            width: surface.width - 2 * surface.edge
            spacing: 24
        }
    }
}
