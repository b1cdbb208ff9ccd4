import QtQuick
import Palvo.Design
import Palvo.Kit

// A figure before and after: the earlier in the secondary colour, an arrow in
// the reading direction, the later in the medium weight, green when it rose,
// red when it fell (a rise always reads as good), plain when unchanged or unknown.
Row {
    id: pair
    // Texts already formatted ("—" for an unknown side); change: 1 rose, -1 fell, 0 none.
    property string before: "—"
    property string after: "—"
    property int change: 0
    spacing: 4
    Text {
        objectName: "finBefore"
        anchors.verticalCenter: parent.verticalCenter
        text: Kit.lang.dashFigure(pair.before)
        font: Theme.mono; color: Theme.textSecondary; textFormat: Text.PlainText
    }
    DashIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: Kit.rightToLeft ? "arrow-left" : "arrow-right"
        rightToLeft: false
        size: 12
    }
    Text {
        objectName: "finAfter"
        anchors.verticalCenter: parent.verticalCenter
        text: Kit.lang.dashFigure(pair.after)
        font: Theme.monoMedium
        color: pair.change > 0 ? Theme.colors.toneForeground(Theme.Success)
             : pair.change < 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.textSecondary
        textFormat: Text.PlainText
    }
}
