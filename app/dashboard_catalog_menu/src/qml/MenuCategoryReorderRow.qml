import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// One row of the category reorder list: the drag handle, the picture, the
// name and the move buttons. It holds no order of its own: a drop reports the
// row's index and the index it is to end at, a button the neighbour's.
Rectangle {
    id: row
    required property int index
    property int count: 1
    property string categoryId
    property string name
    property string imageUrl
    // Distance from one row's top to the next one's: turns a drag into places.
    property real stride: height + 8
    signal move(int from, int to)

    objectName: "category-reorder-row-" + categoryId
    implicitHeight: line.implicitHeight + 20
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.divider
    // While dragged the row follows the pointer, lifted over its neighbours.
    opacity: drag.active ? 0.7 : 1
    z: drag.active ? 2 : 0
    transform: Translate { y: drag.active ? drag.translation.y : 0 }

    Row {
        id: line
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 20
        spacing: 12
        Item {
            id: handle
            objectName: "dragHandle"
            width: 44; height: 44
            Accessible.role: Accessible.Button
            Accessible.name: Tr.lang.t("menu.categoriesDragToReorder", "", { name: row.name })
            DashIcon { anchors.centerIn: parent; name: "grip-vertical"; size: 18; color: Theme.textMuted }
            HoverHandler { cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: false
                onActiveChanged: {
                    if (active) return
                    const to = Math.max(0, Math.min(row.count - 1,
                                                    row.index + Math.round(drag.translation.y / row.stride)))
                    if (to !== row.index) row.move(row.index, to)
                }
            }
        }
        MenuImageTile { url: row.imageUrl; icon: "tag"; size: 36; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "categoryName"
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - 44 - 36 - up.width - down.width - 4 * line.spacing
            text: row.name
            font: Theme.bodyStrong; color: Theme.textPrimary
            elide: Text.ElideRight; maximumLineCount: 1; clip: true
            textFormat: Text.PlainText
        }
        DashIconButton {
            id: up
            objectName: "moveUp-" + row.categoryId
            anchors.verticalCenter: parent.verticalCenter
            icon.name: "arrow-up"
            label: Tr.lang.t("menu.studio.steps.moveUp")
            enabled: row.index > 0
            onClicked: row.move(row.index, row.index - 1)
        }
        DashIconButton {
            id: down
            objectName: "moveDown-" + row.categoryId
            anchors.verticalCenter: parent.verticalCenter
            icon.name: "arrow-down"
            label: Tr.lang.t("menu.studio.steps.moveDown")
            enabled: row.index < row.count - 1
            onClicked: row.move(row.index, row.index + 1)
        }
    }
}
