import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The privacy and terms links, a middle dot between them; each opens its
// address through the application's link opener.
Row {
    id: links
    property color textColor: Theme.textMuted
    // The ring of a focused link: the page's, or the chrome's muted text in the drawer.
    property color ringColor: Theme.ring
    spacing: 8
    Accessible.role: Accessible.Grouping
    Accessible.name: Tr.lang.t("legal.label")
    component LegalLink: DashPressable {
        id: link
        property string label
        implicitHeight: 44
        implicitWidth: linkText.implicitWidth
        semanticLabel: label
        focusRingRadius: 4
        focusRingColor: links.ringColor
        contentItem: Text {
            id: linkText
            text: link.label
            textFormat: Text.PlainText
            font.family: Theme.small.family
            font.pixelSize: Theme.small.pixelSize
            font.weight: Theme.small.weight
            font.underline: link.hovered || link.pressed
            color: links.textColor
            verticalAlignment: Text.AlignVCenter
        }
    }
    LegalLink { objectName: "legal-privacy"; label: Tr.lang.t("legal.privacy"); onClicked: ShellServices.openPrivacy() }
    Text { text: "·"; font: Theme.small; color: links.textColor; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    LegalLink { objectName: "legal-terms"; label: Tr.lang.t("legal.terms"); onClicked: ShellServices.openTerms() }
}
