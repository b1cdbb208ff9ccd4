import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The staff drinks of the period, 10 a page, searchable: time, item, note
// (with the till's differing comp), comp, extras, cost and the over mark.
Column {
    id: drinks
    property StaffPoolReportModel model
    spacing: 8

    DashDataTable {
        id: table
        objectName: "staffDrinksTable"
        width: drinks.width
        source: drinks.model.drinks
        rowKeyRole: "id"
        pageSize: 10
        framed: true
        loading: drinks.model.drinksAwaiting
        error: drinks.model.drinksFailure
        canRetry: true
        retrying: drinks.model.drinksRetrying
        onRetry: drinks.model.retryDrinks()
        searchHint: Tr.lang.t("staffPool.search")
        emptyTitle: Tr.lang.t("staffPool.drinksEmpty")
        emptyIcon: ""
        cellViews: ({ item: itemCell, note: noteCell, comp: compCell, extras: extrasCell, overspent: overCell })
        Component.onCompleted: columns = [
            { id: "time", label: Tr.lang.t("staffPool.colTime"), numeric: true, align: "start", flex: 1,
              minWidth: drinks.model.severalDays ? 208 : 104 },
            { id: "item", label: Tr.lang.t("staffPool.colItem"), flex: 2, minWidth: 176, phoneRole: "title" },
            { id: "note", label: Tr.lang.t("staffPool.colNote"), flex: 3, minWidth: 176 },
            { id: "comp", label: Tr.lang.t("staffPool.colComp"), numeric: true, flex: 1, minWidth: 120 },
            { id: "extras", label: Tr.lang.t("staffPool.colExtras"), numeric: true, flex: 1, minWidth: 136 },
            { id: "cost", label: Tr.lang.t("staffPool.colCost"), numeric: true, flex: 1, minWidth: 104 },
            { id: "overspent", label: Tr.lang.t("staffPool.colOver"), align: "end", flex: 1, minWidth: 152, searchable: false }
        ]
    }
    Text {
        visible: drinks.model.anyUnpriced
        width: drinks.width
        text: Tr.lang.t("staffPool.unpricedNote")
        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    // The report's own sheet, for when the sales area has not installed its order sheet.
    StaffDrinkOrderSheet { id: orderSheet }
    function openOrder(orderId) {
        if (drinks.model.openOrder(orderId)) return
        orderSheet.orderId = orderId
        orderSheet.open()
    }

    Component {
        id: itemCell
        Item {
            id: item
            readonly property var record: parent && parent.record ? parent.record : ({})
            readonly property bool linked: drinks.model.canOpenOrders && (item.record.orderId || "").length > 0
            Item {
                width: item.width
                height: name.implicitHeight + (item.linked ? linkText.implicitHeight : 0)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: name
                    width: item.width
                    horizontalAlignment: Text.AlignLeft
                    text: item.record.item || ""
                    font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                // The link's press area is 44 tall, centred on its line.
                DashPressable {
                    id: link
                    objectName: "staffDrinkOrderLink"
                    visible: item.linked
                    anchors.left: parent.left
                    y: name.implicitHeight + linkText.implicitHeight / 2 - 22
                    implicitWidth: linkText.implicitWidth
                    implicitHeight: 44
                    // Which drink's order: its item and when it was poured.
                    semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("staffPool.viewOrder"),
                        name: Tr.lang.t("named.of", "", { label: item.record.item || "", name: item.record.time || "" }) })
                    onActivated: drinks.openOrder(item.record.orderId)
                    onIntent: drinks.model.warmOrder(item.record.orderId)
                    Text {
                        id: linkText
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.lang.t("staffPool.viewOrder")
                        font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.underline: true
                        color: link.hot ? Theme.textPrimary : Theme.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
    Component {
        id: extrasCell
        Item {
            id: extras
            readonly property var record: parent && parent.record ? parent.record : ({})
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.lang.dashFigure(extras.record.extras || "")
                font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.name: extras.record.compUnpriced ? Tr.lang.t("staffPool.unpricedHint") : text
                PalvoHoldHint { message: extras.record.compUnpriced === true ? Tr.lang.t("staffPool.unpricedHint") : "" }
            }
        }
    }
    Component {
        id: noteCell
        Item {
          id: note
          readonly property var record: parent && parent.record ? parent.record : ({})
          Column {
            width: note.width
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: note.width
                text: note.record.note || ""
                font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Text {
                visible: (note.record.mismatch || "").length > 0
                width: note.width
                text: note.record.mismatch || ""
                font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText
                elide: Text.ElideRight
            }
          }
        }
    }
    Component {
        id: compCell
        Item {
            id: comp
            readonly property var record: parent && parent.record ? parent.record : ({})
            Column {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    anchors.right: parent.right
                    text: Kit.lang.dashFigure(comp.record.comp || "")
                    font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.name: comp.record.compUnpriced ? Tr.lang.t("staffPool.unpricedHint") : text
                    PalvoHoldHint { message: comp.record.compUnpriced === true ? Tr.lang.t("staffPool.unpricedHint") : "" }
                }
                DashStatusPill {
                    anchors.right: parent.right
                    visible: comp.record.compMismatch === true
                    compact: true
                    tone: Theme.Warning
                    label: Tr.lang.t("staffPool.compMismatchBadge")
                }
            }
        }
    }
    Component {
        id: overCell
        Item {
            id: over
            readonly property var record: parent && parent.record ? parent.record : ({})
            PalvoHoldHint { message: over.record.replay === true ? Tr.lang.t("staffPool.overOnReplayHint") : "" }
            Column {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: over.record.overText === true
                spacing: 2
                Rectangle {
                    anchors.right: parent.right
                    width: badge.implicitWidth + 16; height: badge.implicitHeight + 4
                    radius: height / 2
                    color: Theme.colors.toneSoft(Theme.Danger)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: Tr.lang.t("staffPool.overBadge")
                        font: Theme.smallStrong; color: Theme.colors.toneForeground(Theme.Danger); textFormat: Text.PlainText
                    }
                }
                Text {
                    anchors.right: parent.right
                    visible: over.record.replay === true
                    text: Tr.lang.t("staffPool.overOnReplay")
                    font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); opacity: 0.72; textFormat: Text.PlainText
                }
            }
        }
    }
}
