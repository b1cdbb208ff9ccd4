import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The order a staff drink was rung up in, read only: its details, its lines
// with each staff line's breakdown, and its totals with the cost of goods and
// the gross profit.
DashSidePanel {
    id: panel
    objectName: "staffDrinkOrderSheet"
    property bool made: false
    onAboutToShow: made = true
    property string orderId: ""
    readonly property var model: sheet
    panelWidth: 448

    StaffDrinkOrderModel { id: sheet; objectName: "staffDrinkOrderModel"; orderId: panel.orderId }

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
                        anchors.right: pill.left; anchors.rightMargin: 12
                        spacing: 4
                        Text {
                            id: dialogTitle
                            objectName: "staffDrinkOrderTitle"
                            width: parent.width
                            text: sheet.state === "ready" ? sheet.title : Tr.lang.t("orders.order")
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: panel; property: "title"; value: dialogTitle.text }
                        Text {
                            width: parent.width
                            visible: sheet.state !== "failed"
                            text: sheet.state === "ready" ? sheet.subtitle : Tr.lang.t("common.loading")
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    DashStatusPill {
                        id: pill
                        objectName: "staffDrinkOrderStatus"
                        visible: sheet.state === "ready"
                        width: visible ? implicitWidth : 0
                        anchors.right: close.left; anchors.rightMargin: visible ? 8 : 0
                        anchors.verticalCenter: close.verticalCenter
                        label: sheet.statusText
                        tone: Kit.statusTone(sheet.status, Theme.Success)
                    }
                    Item { id: close; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                Column {
                    visible: sheet.state === "loading"
                    spacing: 8
                    Repeater { model: 4; delegate: DashSkeleton { width: 80; height: 12; radius: 6 } }
                }
                DashErrorState {
                    objectName: "staffDrinkOrderFailed"
                    visible: sheet.state === "failed"
                    width: body.width
                    message: sheet.failure
                    canRetry: true
                    retrying: sheet.retrying
                    onRetry: sheet.retry()
                }

                // Void card.
                DashCard {
                    objectName: "staffDrinkOrderVoid"
                    visible: sheet.state === "ready" && sheet.voidReason.length > 0
                    width: body.width
                    Column {
                        width: body.width - 32
                        spacing: 4
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("orderStatus.voided"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: sheet.voidReason; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    }
                }

                // Details card.
                DashCard {
                    objectName: "staffDrinkOrderDetails"
                    visible: sheet.state === "ready"
                    width: body.width
                    Column {
                        width: body.width - 32
                        spacing: 8
                        Repeater {
                            model: sheet.details
                            delegate: Item {
                                required property var modelData
                                width: parent.width
                                implicitHeight: Math.max(dl.implicitHeight, dv.implicitHeight)
                                Text { id: dl; anchors.left: parent.left; text: parent.modelData.label; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text {
                                    id: dv
                                    anchors.left: dl.right; anchors.leftMargin: 12; anchors.right: parent.right
                                    horizontalAlignment: Text.AlignRight
                                    text: parent.modelData.value; font: Theme.body; color: Theme.textPrimary
                                    elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                            }
                        }
                        Item {
                            width: parent.width
                            implicitHeight: Math.max(pl.implicitHeight, badges.implicitHeight)
                            Text { id: pl; anchors.left: parent.left; text: Tr.lang.t("orders.payment"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            Flow {
                                id: badges
                                objectName: "staffDrinkOrderPayments"
                                anchors.left: pl.right; anchors.leftMargin: 12; anchors.right: parent.right
                                // From the end: the sheet mirrors this in Arabic.
                                layoutDirection: Qt.RightToLeft
                                spacing: 4
                                Repeater { model: sheet.payments; delegate: DashBadge { required property var modelData; label: modelData } }
                            }
                        }
                    }
                }

                // Lines card.
                DashCard {
                    objectName: "staffDrinkOrderLines"
                    visible: sheet.state === "ready" && sheet.lines.length > 0
                    width: body.width
                    Column {
                        width: body.width - 32
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("menu.items"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Repeater {
                            model: sheet.lines
                            delegate: Column {
                                id: line
                                required property var modelData
                                width: parent.width
                                topPadding: 8
                                bottomPadding: 8
                                spacing: 8
                                Item {
                                    width: line.width
                                    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight)
                                    Column {
                                        id: left
                                        anchors.left: parent.left
                                        anchors.right: right.left; anchors.rightMargin: 12
                                        spacing: 2
                                        Flow {
                                            width: parent.width
                                            spacing: 6
                                            Text { text: line.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                            Text { visible: line.modelData.size.length > 0; text: line.modelData.size; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                            DashStatusPill { visible: line.modelData.staff === true; compact: true; tone: Theme.Info; icon: "cup-soda"; label: Tr.lang.t("orders.staffDrink") }
                                        }
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Kit.lang.dashFigure(line.modelData.quantity); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                        Repeater {
                                            model: line.modelData.addons
                                            delegate: Text {
                                                required property var modelData
                                                width: left.width
                                                horizontalAlignment: Text.AlignLeft
                                                wrapMode: Text.Wrap
                                                textFormat: Text.PlainText
                                                font: Theme.small
                                                color: Theme.textPrimary
                                                text: modelData.name + Kit.lang.dashFigure(modelData.money)
                                            }
                                        }
                                        Text {
                                            visible: line.modelData.notes.length > 0
                                            width: parent.width
                                            horizontalAlignment: Text.AlignLeft
                                            text: line.modelData.notes
                                            font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.italic: true
                                            color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                        }
                                    }
                                    Column {
                                        id: right
                                        anchors.right: parent.right
                                        spacing: 2
                                        Text { anchors.right: parent.right; text: Kit.lang.dashFigure(line.modelData.total); font: Theme.monoStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text { anchors.right: parent.right; text: Kit.lang.dashFigure(line.modelData.cost); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    }
                                }
                                Rectangle {
                                    objectName: "staffDrinkOrderBox"
                                    visible: line.modelData.box === true
                                    width: line.width
                                    height: visible ? boxRows.implicitHeight + 16 : 0
                                    radius: 8
                                    color: Theme.colors.toneSoft(Theme.Info)
                                    Column {
                                        id: boxRows
                                        x: 8; y: 8
                                        width: parent.width - 16
                                        spacing: 2
                                        Repeater {
                                            model: [
                                                { label: Tr.lang.t("orders.staffLineNormal"), value: line.modelData.normal, strong: false },
                                                { label: Tr.lang.t("orders.staffLineComp"), value: line.modelData.comp, strong: false },
                                                { label: Tr.lang.t("orders.staffLineCharged"), value: line.modelData.charged, strong: true }
                                            ]
                                            delegate: Item {
                                                required property var modelData
                                                width: boxRows.width
                                                implicitHeight: bl.implicitHeight
                                                Text { id: bl; anchors.left: parent.left; text: parent.modelData.label; font: parent.modelData.strong ? Theme.smallStrong : Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                                                Text { anchors.right: parent.right; text: Kit.lang.dashFigure(parent.modelData.value); font: parent.modelData.strong ? Theme.smallStrong : Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                                            }
                                        }
                                    }
                                }
                                Rectangle { visible: line.modelData.last !== true; width: line.width; height: 1; color: Theme.divider }
                            }
                        }
                    }
                }

                // Totals card.
                DashCard {
                    objectName: "staffDrinkOrderTotals"
                    visible: sheet.state === "ready"
                    width: body.width
                    Column {
                        width: body.width - 32
                        spacing: 6
                        Repeater {
                            model: sheet.totals
                            delegate: Column {
                                required property var modelData
                                width: parent.width
                                spacing: 6
                                Rectangle { visible: parent.modelData.divider === true; width: parent.width; height: 1; color: Theme.divider }
                                Item {
                                    width: parent.width
                                    implicitHeight: Math.max(tl.implicitHeight, tv.implicitHeight)
                                    Text {
                                        id: tl
                                        anchors.left: parent.left
                                        text: parent.parent.modelData.label
                                        font: Theme.body
                                        color: parent.parent.modelData.strong ? Theme.textPrimary : Theme.textSecondary
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        id: tv
                                        anchors.right: parent.right
                                        text: Kit.lang.dashFigure(parent.parent.modelData.value)
                                        font: parent.parent.modelData.strong ? Theme.monoStrong : Theme.mono
                                        color: parent.parent.modelData.struck ? Theme.textSecondary : Theme.textPrimary
                                        textFormat: Text.PlainText
                                    }
                                    // A voided order's total is struck through.
                                    Rectangle {
                                        objectName: "staffDrinkOrderStruck"
                                        visible: parent.parent.modelData.struck === true
                                        x: tv.x; width: tv.width; height: 1
                                        anchors.verticalCenter: tv.verticalCenter
                                        color: Theme.textSecondary
                                    }
                                }
                            }
                        }
                        Rectangle { visible: sheet.cogsText.length > 0; width: parent.width; height: 1; color: Theme.divider }
                        Flow {
                            objectName: "staffDrinkOrderProfit"
                            visible: sheet.cogsText.length > 0
                            width: parent.width
                            spacing: 12
                            Text { text: Kit.lang.dashFigure(sheet.cogsText); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            Text { text: Kit.lang.dashFigure(sheet.profitText); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }
    }
}
