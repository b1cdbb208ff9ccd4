import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The monthly salary with its daily and hourly rates: typing a rate works the
// monthly salary out (the rate box keeps what was typed), typing the monthly
// salary shows the rates again. Under them, the basis of the figures and a
// new hire's first pay.
Column {
    id: calc
    property string label
    property string value
    property string hireDate
    property string placeholder
    property bool hideEndedFirstPay: false
    property string error
    property string note
    // Said at the monthly box: its amount is one someone else saved meanwhile.
    property string notice
    signal changed(string text)
    spacing: 8

    // A rate typed in a box goes: the boxes show the monthly salary's rates again.
    function discardDraft() { model.typeMonthly(calc.value) }

    SalaryCalculatorModel {
        id: model
        monthly: calc.value
        hireDate: calc.hireDate
        hideEndedFirstPay: calc.hideEndedFirstPay
    }

    Grid {
        id: boxes
        // Side by side on windows at least 640 wide, else stacked.
        readonly property bool wide: (Window.window ? Window.window.width : calc.width) >= 640
        width: calc.width
        columns: wide ? 3 : 1
        columnSpacing: 12
        rowSpacing: 12
        verticalItemAlignment: Grid.AlignBottom
        readonly property real cell: wide ? (width - 24) / 3 : width
        DashTextField {
            objectName: "salaryMonthly"
            width: boxes.cell
            label: calc.label
            value: calc.value
            placeholder: calc.placeholder
            // Marked here, worded under the three boxes: a message under the
            // monthly box alone is cut to its third and lifts the rates' boxes out of line.
            errorText: calc.error.length > 0 ? " " : ""
            notice: calc.notice
            textDirection: Kit.LeftToRight
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            reader: Kit.ReadPounds
            onChanged: (text) => { model.typeMonthly(text); calc.changed(text) }
        }
        DashTextField {
            objectName: "salaryDaily"
            width: boxes.cell
            label: Tr.lang.t("kelmo.dailyRateEgp")
            value: model.daily
            textDirection: Kit.LeftToRight
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            reader: Kit.ReadPounds
            onChanged: (text) => calc.changed(model.typeRate("daily", text))
        }
        DashTextField {
            objectName: "salaryHourly"
            width: boxes.cell
            label: Tr.lang.t("kelmo.hourlyRateEgp")
            value: model.hourly
            textDirection: Kit.LeftToRight
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            reader: Kit.ReadPounds
            onChanged: (text) => calc.changed(model.typeRate("hourly", text))
        }
    }
    Text {
        objectName: "salaryError"
        visible: calc.error.length > 0
        width: calc.width
        wrapMode: Text.Wrap
        text: calc.error
        font: Theme.body; color: Theme.errorText; textFormat: Text.PlainText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        DashLiveRegion { text: parent.Accessible.name }
    }
    Text { objectName: "salaryBasis"; width: calc.width; wrapMode: Text.Wrap; text: model.basisText; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
    Text {
        objectName: "salaryFirstPay"
        visible: model.firstPayText.length > 0
        width: calc.width
        wrapMode: Text.Wrap
        text: model.firstPayText
        font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText
    }
    Text { visible: calc.note.length > 0; width: calc.width; wrapMode: Text.Wrap; text: calc.note; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
}
