import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// One customer offered by the merge picker: a tick when chosen, the name (a
// star for a member) and the phone in its display form. Spoken as the name, with
// "member" for a member.
DashPressable {
    id: row
    property string name
    property string phone
    property bool member: false
    selected: false
    announceChecked: true
    checked: selected
    semanticLabel: member ? name + ", " + Tr.lang.t("customers.member") : name
    implicitHeight: Math.max(44, face.implicitHeight + 8)
    background: Rectangle {
        radius: 8
        color: row.enabled && (row.hovered || row.activeFocus || row.pressed) ? Theme.alpha(Theme.primary, 0.06) : Theme.transparent
    }
    contentItem: Item {
        Row {
            id: face
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 8
            Item {
                width: 16; height: 16
                anchors.verticalCenter: parent.verticalCenter
                DashIcon { visible: row.selected; name: "check"; size: 16; color: Theme.textPrimary }
            }
            Text {
                id: nameText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, face.width - 24 - (star.visible ? 22 : 0) - (phoneText.visible ? phoneText.implicitWidth + 8 : 0))
                text: row.name
                font: Theme.body
                color: Theme.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            DashIcon {
                id: star
                visible: row.member
                anchors.verticalCenter: parent.verticalCenter
                name: "star"; size: 14; color: Theme.textMuted
            }
            PhoneText {
                id: phoneText
                visible: row.phone.length > 0
                anchors.verticalCenter: parent.verticalCenter
                phone: row.phone
                font.pixelSize: 12
                color: Theme.textMuted
            }
        }
    }
}
