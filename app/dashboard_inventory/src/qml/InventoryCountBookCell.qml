import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The book stock, and when stock moved after the count began, what it was at the start.
Column {
    id: cell
    property string book
    property bool moved: false
    property string opening
    width: parent ? parent.width : implicitWidth
    InventoryCountFigure { objectName: "count-book"; text: Kit.lang.dashFigure(cell.book) }
    Text {
        objectName: "count-at-start"
        visible: cell.moved
        width: cell.width
        horizontalAlignment: Text.AlignRight
        text: Tr.lang.t("inventory.stocktakes.atStart", "", { qty: "\u2066" + cell.opening + "\u2069" })
        font: Theme.small
        color: Theme.textMuted
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
}
