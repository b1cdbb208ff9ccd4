import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// One order of a guest, read only: its status and channel, its lines with
// their add-ons, the totals, the payment and the teller.
DashSidePanel {
    id: panel
    objectName: "opsOrderSheet"
    property bool made: false
    onAboutToShow: made = true
    property string orderId: ""
    readonly property var model: order
    panelWidth: 672

    OpsOrderSheetModel { id: order; objectName: "opsOrderSheetModel"; orderId: panel.orderId }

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
                            objectName: "opsOrderTitle"
                            width: parent.width
                            text: Kit.lang.dashFigure(order.title)
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: panel; property: "title"; value: dialogTitle.text }
                        Text {
                            width: parent.width
                            text: order.subtitle
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    Item { id: close; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                DashSkeleton { visible: order.state === "loading" && !order.retrying; width: body.width; height: 192; radius: 8 }
                DashErrorState {
                    objectName: "opsOrderFailed"
                    visible: order.state === "failed"
                    width: body.width
                    message: order.failure
                    canRetry: true
                    retrying: order.retrying
                    onRetry: order.retry()
                }

                Flow {
                    visible: order.state === "ready"
                    width: body.width
                    spacing: 8
                    DashStatusPill {
                        objectName: "opsOrderStatus"
                        label: order.statusText
                        tone: Kit.statusTone(order.status, Theme.Neutral)
                    }
                    DashBadge { objectName: "opsOrderChannel"; label: order.channel; tone: Theme.Neutral }
                }

                Rectangle {
                    objectName: "opsOrderLines"
                    visible: order.state === "ready" && order.lines.length > 0
                    width: body.width
                    height: lines.implicitHeight
                    radius: 12
                    color: "transparent"
                    border.width: 1; border.color: Theme.divider
                    Column {
                        id: lines
                        width: parent.width
                        Repeater {
                            model: order.lines
                            delegate: Item {
                                id: line
                                required property var modelData
                                required property int index
                                width: lines.width
                                height: Math.max(middle.implicitHeight, qty.implicitHeight) + 24
                                Text {
                                    id: qty
                                    anchors.left: parent.left; anchors.leftMargin: 12
                                    y: 12
                                    text: Kit.lang.dashFigure(line.modelData.quantity)
                                    font: Theme.mono; color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                                Column {
                                    id: middle
                                    y: 12
                                    anchors.left: qty.right; anchors.leftMargin: 12
                                    anchors.right: amount.left; anchors.rightMargin: 12
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignLeft
                                        wrapMode: Text.Wrap
                                        text: line.modelData.name
                                        font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                    Repeater {
                                        model: line.modelData.addons
                                        delegate: Text {
                                            required property var modelData
                                            width: middle.width
                                            horizontalAlignment: Text.AlignLeft
                                            text: modelData
                                            font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                    }
                                }
                                Text {
                                    id: amount
                                    y: 12
                                    anchors.right: parent.right; anchors.rightMargin: 12
                                    text: Kit.lang.dashFigure(line.modelData.total)
                                    font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                Rectangle {
                                    visible: line.index < order.lines.length - 1
                                    anchors.bottom: parent.bottom
                                    width: parent.width; height: 1
                                    color: Theme.divider
                                }
                            }
                        }
                    }
                }

                Column {
                    objectName: "opsOrderSummary"
                    visible: order.state === "ready"
                    width: body.width
                    spacing: 4
                    Repeater {
                        model: order.summary
                        delegate: DashSummaryLine {
                            required property var modelData
                            width: body.width
                            label: modelData.label
                            value: modelData.value
                            strong: modelData.strong
                        }
                    }
                }
            }
        }
    }
}
