import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Reports

// The period a report page covers: a calendar and the name of the scope's
// preset, in the secondary colour.
Row {
    id: subtitle
    objectName: "reportPeriodSubtitle"
    spacing: 4
    // As tall as its text from the start: a row leaves out a text not given its
    // width yet, and what stands below would move once the page is laid out.
    height: period.label.length > 0 ? Math.max(14, label.implicitHeight) : 14
    ReportPeriodModel { id: period }
    DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "calendar-range"; size: 14 }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, subtitle.width - 18))
        text: period.label
        font: Theme.body; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
    }
}
