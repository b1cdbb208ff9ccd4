import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// What the matrix's marks mean: a changed cell's fill, an inherited price's
// arrow and a hidden size's eye.
Row {
    id: legend
    objectName: "pricingLegend"
    spacing: 16
    Row {
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 14; radius: 4
            color: Theme.alpha(Theme.accent, 0.12)
            border.width: 1
            border.color: Theme.alpha(Theme.accent, 0.45)
        }
        Text { text: Tr.lang.t("menu.pricing.legendDirty"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
    }
    Row {
        spacing: 6
        DashIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "corner-down-right"
            transform: Scale { xScale: Tr.rightToLeft ? -1 : 1; origin.x: 7 }
            size: 14
            color: Theme.textSecondary
        }
        Text { text: Tr.lang.t("menu.pricing.legendInherited"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
    }
    Row {
        spacing: 6
        DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "eye-off"; size: 14; color: Theme.danger }
        Text { text: Tr.lang.t("menu.pricing.legendHidden"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
    }
}
