import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The sittings of one table over the period: its takings, average bill and
// stay, turns a day, and every bill with its guest or ticket.
DashSidePanel {
    id: panel
    objectName: "opsTableSheet"
    property bool made: false
    onAboutToShow: made = true
    property string table: ""
    property string section: ""
    panelWidth: 448

    OpsTableSheetModel { id: sheet; objectName: "opsTableSheetModel"; table: panel.table }
    // The guest of a sitting, over this sheet, when the application has no
    // customer sheet of its own: made the first time a guest is opened, then
    // kept (most tables are looked at without one). Over the window as this
    // sheet stands, whether this one is open or not.
    property OpsCustomerSheet customerSheet: null
    Component { id: customerSheetMaker; OpsCustomerSheet {} }

    function openCustomer(customerId) {
        if (sheet.openCustomer(customerId)) return
        if (!customerSheet) customerSheet = customerSheetMaker.createObject(panel, { parent: panel.parent })
        customerSheet.customerId = customerId
        customerSheet.open()
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: panel.made
        sourceComponent: Flickable {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            contentHeight: body.implicitHeight + 48
            clip: true
            Column {
                id: body
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16

                Item {
                    width: body.width
                    implicitHeight: Math.max(titles.implicitHeight, close.implicitHeight)
                    Column {
                        id: titles
                        anchors.left: parent.left
                        anchors.right: close.left; anchors.rightMargin: 12
                        spacing: 4
                        Text {
                            id: dialogTitle
                            width: parent.width
                            text: Tr.lang.t("tablesInsights.historyTitle", "", { label: panel.table })
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: panel; property: "title"; value: dialogTitle.text }
                        Text {
                            width: parent.width
                            visible: panel.section.length > 0
                            text: panel.section
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    Item { id: close; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                Text {
                    objectName: "opsTableSheetNote"
                    visible: ["pickBranch", "gone", "failed", "empty"].indexOf(sheet.state) >= 0
                    width: body.width
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: sheet.state === "pickBranch" ? Tr.lang.t("tablesInsights.pickBranch")
                        : sheet.state === "gone" ? Tr.lang.t("tablesInsights.tableGone")
                        : sheet.state === "failed" ? Tr.lang.t("floor.history.failed")
                        : Tr.lang.t("floor.history.emptyPeriod")
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }

                Column {
                    visible: sheet.state === "loading"
                    width: body.width
                    spacing: 8
                    DashSkeleton { width: parent.width; height: 64; radius: 8 }
                    DashSkeleton { width: parent.width; height: 64; radius: 8 }
                }

                // Two rows of two tiles of equal width.
                Column {
                    objectName: "opsTableSheetFigures"
                    visible: sheet.state === "ready"
                    width: body.width
                    spacing: 8
                    Repeater {
                        model: sheet.figures.length > 0 ? [sheet.figures.slice(0, 2), sheet.figures.slice(2, 4)] : []
                        delegate: OpsEqualRow {
                            id: figureRow
                            required property var modelData
                            width: body.width
                            gap: 8
                            Repeater {
                                model: figureRow.modelData
                                delegate: Rectangle {
                                    required property var modelData
                                    implicitHeight: tile.implicitHeight + 24
                                    radius: 16
                                    color: Theme.surface
                                    border.width: 1; border.color: Theme.divider
                                    Column {
                                        id: tile
                                        x: 12; y: 12
                                        width: parent.width - 24
                                        spacing: 4
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.label; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        Text {
                                            width: parent.width
                                            text: Kit.lang.dashFigure(modelData.value)
                                            horizontalAlignment: Text.AlignLeft
                                            font: Theme.font("monoStrong", 18); color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Column {
                    objectName: "opsTableSheetBills"
                    visible: sheet.state === "ready"
                    width: body.width
                    spacing: 4
                    Text { text: Tr.lang.t("floor.history.bills"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Repeater {
                        model: sheet.sittings
                        delegate: Item {
                            id: bill
                            required property var modelData
                            required property int index
                            width: body.width
                            implicitHeight: texts.implicitHeight + 16
                            Column {
                                id: texts
                                y: 8
                                anchors.left: parent.left
                                anchors.right: end.left; anchors.rightMargin: 12
                                spacing: 2
                                Text {
                                    visible: !guest.visible
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    text: bill.modelData.label
                                    font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                                DashPressable {
                                    id: guest
                                    objectName: "ops-customer-" + bill.modelData.customerId + "-" + bill.modelData.key
                                    visible: bill.modelData.customerId.length > 0 && sheet.canViewCustomers
                                    // At the reading start (a column places it at the left in either direction).
                                    anchors.left: parent.left
                                    width: Math.min(parent.width, guestName.implicitWidth)
                                    implicitHeight: 44
                                    semanticLabel: bill.modelData.label
                                    onActivated: panel.openCustomer(bill.modelData.customerId)
                                    onIntent: sheet.warmCustomer(bill.modelData.customerId)
                                    Text {
                                        id: guestName
                                        width: parent.width
                                        anchors.verticalCenter: parent.verticalCenter
                                        horizontalAlignment: Text.AlignLeft
                                        text: bill.modelData.label
                                        font.family: Theme.body.family
                                        font.pixelSize: Theme.body.pixelSize
                                        font.weight: Theme.body.weight
                                        font.underline: true
                                        color: guest.hot ? Theme.accent : Theme.textPrimary
                                        elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText
                                    }
                                }
                                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: bill.modelData.detail; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                            }
                            Item {
                                id: end
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: bill.modelData.total.length > 0 ? amount.implicitWidth : pill.implicitWidth
                                height: Math.max(amount.implicitHeight, pill.implicitHeight)
                                Text {
                                    id: amount
                                    visible: bill.modelData.total.length > 0
                                    anchors.right: parent.right
                                    text: Kit.lang.dashFigure(bill.modelData.total)
                                    font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                DashStatusPill {
                                    id: pill
                                    visible: bill.modelData.total.length === 0
                                    anchors.right: parent.right
                                    compact: true
                                    label: bill.modelData.pill || ""
                                    tone: bill.modelData.pillTone === "accent" ? Theme.Accent : Theme.Danger
                                }
                            }
                            Rectangle {
                                visible: bill.index < sheet.sittings.length - 1
                                anchors.bottom: parent.bottom
                                width: parent.width; height: 1
                                color: Theme.divider
                            }
                        }
                    }
                }
            }
        }
    }
}
