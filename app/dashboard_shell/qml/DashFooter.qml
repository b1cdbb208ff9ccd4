import QtQuick
import Palvo.Design
import Palvo.Shell

// The band under pages: the copyright line taking the free width, the credit
// link when the organisation shows its own brand (it gives way first when
// space is short), and the legal links.
Rectangle {
    id: footer
    objectName: "dashFooter"
    height: 44
    color: Theme.background
    // What the copyright line and the credit share.
    readonly property real free: Math.max(0, width - 32 - legal.width - 12 - (credit.visible ? 12 : 0))
    PublicBrand { id: publicBrand }
    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.divider }
    Text {
        objectName: "footerCopyright"
        anchors { left: parent.left; leftMargin: 16; right: credit.visible ? credit.left : legal.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: ShellServices.copyrightLine
        font: Theme.small
        color: Theme.textMuted
        // At the reading start whatever the line's own script (mirrored in Arabic).
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    PoweredByPalvo {
        id: credit
        objectName: "footerPoweredBy"
        visible: publicBrand.customBranding
        brand: publicBrand
        width: Math.min(implicitWidth, footer.free / 2)
        anchors { right: legal.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
    }
    DashLegalLinks { id: legal; anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter } }
}
