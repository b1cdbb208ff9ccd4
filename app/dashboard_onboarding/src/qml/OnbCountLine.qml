import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// How many things a step holds: a success line with the count, or the
// step's dashed empty note.
Item {
    id: line
    property string stepKey
    property int count: 0
    implicitHeight: count >= 1 ? added.height : empty.height
    height: implicitHeight

    Rectangle {
        id: added
        objectName: "onbCountAdded"
        visible: line.count >= 1
        width: parent.width
        height: addedText.implicitHeight + 20
        radius: 12
        color: Theme.successSoft
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 8
            DashIcon { name: "check"; size: 16; color: Theme.success; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: addedText
                text: Tr.lang.t("onboarding.steps." + line.stepKey + ".added", "", { countText: Kit.lang.number(line.count) }, line.count)
                textFormat: Text.PlainText
                font: Theme.bodyMedium; color: Theme.colors.toneForeground(Theme.Success)
            }
        }
    }
    OnbDashedNote {
        id: empty
        objectName: "onbCountEmpty"
        visible: line.count < 1
        width: parent.width
        height: implicitHeight
        text: Tr.lang.t("onboarding.steps." + line.stepKey + ".empty")
    }
}
