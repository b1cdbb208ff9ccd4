import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The guest of a sitting, read only: counts, contact details and recent
// orders; a recent order opens its bill in place of this sheet.
DashSidePanel {
    id: panel
    objectName: "opsCustomerSheet"
    property bool made: false
    onAboutToShow: made = true
    property string customerId: ""
    readonly property var model: customer
    panelWidth: 672

    OpsCustomerSheetModel { id: customer; objectName: "opsCustomerSheetModel"; customerId: panel.customerId }
    // A bill of the guest's, made the first time one is opened, then kept;
    // over the window as this sheet stands.
    property OpsOrderSheet orderSheet: null
    Component { id: orderSheetMaker; OpsOrderSheet {} }

    function openOrder(orderId) {
        panel.close()
        if (!orderSheet) orderSheet = orderSheetMaker.createObject(panel, { parent: panel.parent })
        orderSheet.orderId = orderId
        orderSheet.open()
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
                spacing: 24

                Item {
                    width: body.width
                    implicitHeight: Math.max(titles.implicitHeight, close.implicitHeight)
                    Column {
                        id: titles
                        anchors.left: parent.left
                        anchors.right: close.left; anchors.rightMargin: 12
                        spacing: 4
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                id: dialogTitle
                                objectName: "opsCustomerTitle"
                                width: Math.min(implicitWidth, parent.width - (memberPill.visible ? memberPill.width + 8 : 0))
                                text: customer.title
                                font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                            }
                            // The dialog is named by this heading for a screen reader.
                            Binding { target: panel; property: "title"; value: dialogTitle.text }
                            DashStatusPill {
                                id: memberPill
                                objectName: "opsCustomerMember"
                                visible: customer.member
                                anchors.verticalCenter: parent.verticalCenter
                                compact: true
                                tone: Theme.Accent
                                icon: "star"
                                label: Tr.lang.t("customers.member")
                            }
                        }
                        Text {
                            width: parent.width
                            visible: customer.subtitle.length > 0
                            text: Kit.lang.dashFigure(customer.subtitle)
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    Item { id: close; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                DashSkeleton { visible: customer.state === "loading" && !customer.retrying; width: body.width; height: 256; radius: 8 }
                DashErrorState {
                    objectName: "opsCustomerFailed"
                    visible: customer.state === "failed"
                    width: body.width
                    title: Tr.lang.t("customers.loadFailed")
                    message: customer.failure
                    canRetry: true
                    retrying: customer.retrying
                    onRetry: customer.retry()
                }

                Text {
                    visible: customer.state === "ready" && customer.resolved
                    width: body.width
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: Tr.lang.t("customers.resolvedFrom")
                    font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                }

                Flow {
                    id: tiles
                    objectName: "opsCustomerTiles"
                    visible: customer.state === "ready"
                    width: body.width
                    spacing: 8
                    readonly property int perLine: body.width >= 640 ? 4 : 2
                    Repeater {
                        model: customer.tiles
                        delegate: Rectangle {
                            required property var modelData
                            width: (tiles.width - (tiles.perLine - 1) * 8) / tiles.perLine
                            height: tileText.implicitHeight + 24
                            radius: 12
                            color: "transparent"
                            border.width: 1; border.color: Theme.divider
                            Column {
                                id: tileText
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 4
                                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.label; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    text: Kit.lang.dashFigure(modelData.value)
                                    font: Theme.font("monoStrong", 18); color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }

                Column {
                    visible: customer.state === "ready"
                    width: body.width
                    spacing: 12
                    Text { text: Tr.lang.t("customers.details"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Rectangle {
                        objectName: "opsCustomerDetails"
                        width: body.width
                        height: detailLines.implicitHeight
                        radius: 12
                        color: "transparent"
                        border.width: 1; border.color: Theme.divider
                        Column {
                            id: detailLines
                            width: parent.width
                            Repeater {
                                model: customer.details
                                delegate: Item {
                                    required property var modelData
                                    width: detailLines.width
                                    height: Math.max(label.implicitHeight, value.implicitHeight) + 16
                                    Text {
                                        id: label
                                        anchors.left: parent.left; anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.label
                                        font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                                    }
                                    Text {
                                        id: value
                                        anchors.right: parent.right; anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, parent.width - label.implicitWidth - 40)
                                        elide: Text.ElideRight
                                        text: modelData.mono ? Kit.lang.dashFigure(modelData.value) : modelData.value
                                        font: modelData.mono ? Theme.mono : Theme.body
                                        color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        width: body.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t("customers.marketingNote")
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                    Text {
                        visible: customer.notes.length > 0
                        width: body.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: customer.notes
                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    Text {
                        visible: customer.mergedNote.length > 0
                        width: body.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: customer.mergedNote
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                }

                DashEmptyState {
                    visible: customer.state === "ready" && customer.orders.length === 0
                    width: body.width
                    icon: "receipt"
                    title: Tr.lang.t("customers.noOrders")
                }
                Column {
                    visible: customer.state === "ready" && customer.orders.length > 0
                    width: body.width
                    spacing: 12
                    Text { text: Tr.lang.t("customers.recentOrders"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    DashDataTable {
                        objectName: "opsCustomerOrders"
                        width: body.width
                        source: customer.orderRows
                        rowKeyRole: "id"
                        pageSize: 10
                        hideColumnsMenu: true
                        cellViews: ({ order: orderCell })
                        Component.onCompleted: columns = [
                            { id: "order", label: Tr.lang.t("customers.order"), flex: 1, minWidth: 120, phoneRole: "title" },
                            { id: "branch", label: Tr.lang.t("customers.branch"), flex: 1, minWidth: 120 },
                            { id: "status", label: Tr.lang.t("common.status"), flex: 1, minWidth: 120 },
                            { id: "total", label: Tr.lang.t("common.total"), numeric: true, flex: 1, minWidth: 120 },
                            { id: "date", label: Tr.lang.t("common.date"), numeric: true, flex: 1, minWidth: 120 }
                        ]
                    }
                }
            }
        }
    }

    Component {
        id: orderCell
        Item {
            id: cell
            readonly property var record: parent && parent.record ? parent.record : ({})
            DashButton {
                objectName: "opsCustomerOrder-" + (cell.record.id || "")
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Link; size: Kit.Compact
                text: cell.record.order || ""
                onClicked: panel.openOrder(cell.record.id)
                onIntent: customer.warmOrder(cell.record.id)
            }
        }
    }
}
