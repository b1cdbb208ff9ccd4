import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// One order in full: its header, its lines (combos with their parts, add-ons
// and notes) and the totals; the void action for a completed order.
DashSidePanel {
    id: sheet
    objectName: "orderSheet"
    panelWidth: 560
    signal voidRequested(string id, string ref)

    function show(id) { model.orderId = id; open() }

    OrderSheetModel { id: model }

    contentItem: Flickable {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentHeight: body.implicitHeight + 48
        clip: true
        Column {
            id: body
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Row {
                width: parent.width
                spacing: 8
                Text {
                    text: model.order.ref || ""
                    font: Theme.paneTitle; color: Theme.textPrimary
                }
                DashStatusPill {
                    anchors.verticalCenter: parent.verticalCenter
                    label: model.order.statusLabel || ""
                    tone: model.order.status === "voided" ? Theme.Danger : Theme.Success
                    compact: true
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: [model.order.date, model.order.type, model.order.payment, model.order.teller].filter(s => s && s.length > 0).join("  ·  ")
                font: Theme.small; color: Theme.textMuted
            }
            Text {
                visible: (model.order.customer || "").length > 0
                text: model.order.customer || ""
                font: Theme.body; color: Theme.textPrimary
            }
            Text {
                visible: model.order.status === "voided"
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("sell.orders.voidedBecause", "", { reason: model.order.voidReason || "" }) + ((model.order.voidNote || "").length > 0 ? " — " + model.order.voidNote : "")
                font: Theme.small; color: Theme.danger
            }
            Column {
                objectName: "order-sheet-delivery"
                visible: model.delivery.shown === true
                width: parent.width
                spacing: 8
                Row {
                    width: parent.width
                    spacing: 8
                    Text { text: Tr.lang.t("sell.delivery.title"); font: Theme.bodyStrong; color: Theme.textPrimary }
                    DashBadge { anchors.verticalCenter: parent.verticalCenter; label: model.delivery.channel || "" }
                }
                Repeater {
                    model: model.delivery.rows || []
                    // Words, not figures: a long address wraps under its own column.
                    delegate: Item {
                        required property var modelData
                        objectName: "order-sheet-delivery-row"
                        width: body.width
                        height: Math.max(36, value.implicitHeight + 12)
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.3
                            text: modelData.label
                            font: Theme.body; color: Theme.textSecondary
                            elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        Text {
                            id: value
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.7 - 12
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            text: modelData.value
                            font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
                Text {
                    objectName: "order-sheet-maps"
                    visible: (model.delivery.maps || "").length > 0
                    height: 44
                    verticalAlignment: Text.AlignVCenter
                    text: Tr.lang.t("sell.delivery.openInMaps")
                    font.pixelSize: Theme.small.pixelSize; font.underline: true
                    color: Theme.textSecondary
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Qt.openUrlExternally(model.delivery.maps)
                    }
                }
            }
            Text {
                objectName: "order-sheet-contact-note"
                visible: (model.timeline.contact || "").length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: model.timeline.contact || ""
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            // The delivery's progress, one step a line.
            Column {
                objectName: "order-sheet-timeline"
                visible: model.timeline.shown === true
                width: parent.width
                spacing: 6
                Row {
                    width: parent.width
                    spacing: 6
                    Text { text: Tr.lang.t("sell.timeline.title"); font: Theme.bodyStrong; color: Theme.textPrimary }
                    DashIcon {
                        name: "info"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: Tr.lang.t("sell.timeline.hint")
                    }
                }
                DashStatusPill {
                    visible: (model.timeline.cancelled || "").length > 0
                    tone: Theme.Danger
                    label: model.timeline.cancelled || ""
                }
                Repeater {
                    model: model.timeline.steps || []
                    delegate: Row {
                        required property var modelData
                        width: parent ? parent.width : 0
                        spacing: 10
                        Column {
                            width: 12
                            Rectangle {
                                width: 12; height: 12; radius: 6
                                color: modelData.done ? Theme.brandPrimary : Theme.transparent
                                border.width: 2
                                border.color: modelData.done ? Theme.brandPrimary : Theme.textMuted
                            }
                            Rectangle {
                                visible: !modelData.last
                                x: 5; width: 2; height: 18
                                color: modelData.filled ? Theme.brandPrimary : Theme.alpha(Theme.textMuted, 0.4)
                            }
                        }
                        Column {
                            Text { text: modelData.label; font: modelData.done ? Theme.bodyStrong : Theme.body; color: modelData.done ? Theme.textPrimary : Theme.textMuted }
                            Text { visible: modelData.time.length > 0; text: modelData.time; font: Theme.small; color: Theme.textMuted }
                        }
                    }
                }
            }
            DashSectionHeader { width: parent.width; title: Tr.lang.t("sell.orders.lines") }
            Repeater {
                model: model.lines
                delegate: Column {
                    required property var modelData
                    width: body.width
                    spacing: 2
                    Row {
                        width: parent.width
                        Text {
                            width: parent.width - 120
                            leftPadding: modelData.inCombo ? 16 : 0
                            elide: Text.ElideRight
                            text: (modelData.quantity > 1 ? "\u2066" + modelData.quantity + "\u00d7\u2069 " : "") + modelData.name + (modelData.size.length > 0 ? " (" + modelData.size + ")" : "")
                            font: modelData.combo ? Theme.bodyStrong : Theme.body; color: Theme.textPrimary
                        }
                        Text {
                            width: 120
                            horizontalAlignment: Text.AlignRight
                            text: modelData.total
                            font: Theme.body; color: Theme.textPrimary
                        }
                    }
                    Text {
                        visible: modelData.extras.length > 0 || modelData.notes.length > 0 || modelData.staffDrink || modelData.reward
                        width: parent.width
                        leftPadding: modelData.inCombo ? 16 : 0
                        wrapMode: Text.Wrap
                        text: [modelData.staffDrink ? Tr.lang.t("sell.orders.staffDrink") : "", modelData.reward ? Tr.lang.t("sell.orders.reward") : "", modelData.extras, modelData.notes].filter(s => s.length > 0).join(" · ")
                        font: Theme.small; color: Theme.textMuted
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            Repeater {
                model: model.totals
                delegate: DashSummaryLine {
                    required property var modelData
                    width: body.width
                    label: modelData.label
                    value: modelData.value
                    strong: modelData.strong
                }
            }
            Row {
                spacing: 8
                DashButton {
                    objectName: "order-sheet-void"
                    visible: model.canVoid
                    variant: Kit.OutlineDanger
                    text: Tr.lang.t("sell.orders.void")
                    onClicked: sheet.voidRequested(model.orderId, model.order.plainRef)
                }
                DashButton {
                    variant: Kit.Ghost
                    text: Tr.lang.t("sell.orders.close")
                    onClicked: sheet.close()
                }
            }
        }
    }
}
