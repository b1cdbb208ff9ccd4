import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The value of the stock on hand: its total, the ingredients that have no cost,
// and the value by ingredient category as bars against the largest category.
Column {
    id: tab
    objectName: "finValuationTab"
    property StockCostsModel model
    spacing: 24
    // The categories, read once per change for every reader: each read of the
    // model's list makes all of it into script values again.
    readonly property var categories: tab.model.categories

    DashErrorState {
        objectName: "finValuationError"
        visible: tab.model.status === ViewModel.Error
        width: tab.width
        title: Tr.lang.t("inventory.reports.valuationFailed")
        message: tab.model.errorText
        canRetry: true
        retrying: tab.model.awaiting
        onRetry: tab.model.retry()
    }

    DashLedgerStrip {
        objectName: "finValuationStrip"
        // At the start edge when narrower than the tab (a column places it at the left).
        anchors.left: parent.left
        visible: tab.model.status !== ViewModel.Error
        width: Window.window && Window.window.width >= 1024 ? Math.min(672, tab.width) : tab.width
        items: tab.model.strip.map(s => ({ id: s.id, label: s.label, text: s.value, icon: s.icon,
                                           tone: s.tone === "warning" ? Theme.Warning : Theme.Neutral,
                                           loading: s.loading }))
    }

    Column {
        visible: tab.model.status !== ViewModel.Error
        width: tab.width
        spacing: 12
        DashSectionHeader {
            width: parent.width
            title: Tr.lang.t("inventory.reports.byCategory")
        }
        // The placeholders, made only while the categories are on their way.
        Loader {
            active: tab.model.awaiting || tab.model.categoriesAwaiting
            visible: active
            width: parent.width
            sourceComponent: DashCard {
                objectName: "finByCategoryLoading"
                width: parent.width
                insets: 20
                Column {
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: 4
                        delegate: Column {
                            width: parent.width
                            spacing: 8
                            Item {
                                width: parent.width; height: 16
                                DashSkeleton { width: 112; height: 16; radius: 8; anchors.left: parent.left }
                                DashSkeleton { width: 80; height: 16; radius: 8; anchors.right: parent.right }
                            }
                            DashSkeleton { width: parent.width; height: 8; radius: 8 }
                        }
                    }
                }
            }
        }
        DashCard {
            objectName: "finByCategory"
            visible: !tab.model.awaiting && !tab.model.categoriesAwaiting && tab.categories.length > 0
            width: parent.width
            insets: 20
            Column {
                width: parent.width
                spacing: 16
                Repeater {
                    model: tab.categories
                    delegate: Column {
                        id: group
                        required property var modelData
                        width: parent.width
                        spacing: 6
                        Item {
                            width: parent.width
                            implicitHeight: Math.max(name.implicitHeight, figure.implicitHeight)
                            Text {
                                id: name
                                anchors.left: parent.left
                                anchors.right: figure.left; anchors.rightMargin: 16
                                text: group.modelData.name
                                // At the reading start whatever the script of the name.
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                id: figure
                                anchors.right: parent.right
                                text: Kit.lang.dashFigure(group.modelData.total)
                                font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                        }
                        DashProgressBar {
                            width: parent.width
                            value: group.modelData.share
                            max: 1
                            label: group.modelData.name
                            tone: Theme.Accent
                        }
                    }
                }
            }
        }
        DashEmptyState {
            objectName: "finNoValuation"
            visible: !tab.model.awaiting && !tab.model.categoriesAwaiting && tab.categories.length === 0
            width: parent.width
            title: Tr.lang.t("inventory.reports.noValuation")
            message: tab.model.keepsNoStock ? Tr.lang.t("inventory.reports.keepsNoStock") : ""
            icon: "bar-chart-3"
        }
    }
}
