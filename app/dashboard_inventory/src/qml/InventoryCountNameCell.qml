import QtQuick
import Palvo.Design
import Palvo.Kit

// An ingredient's name with its badges (wrapping when narrow) and its category under it.
Column {
    id: cell
    property string name
    property string category
    // {label, tone, icon}
    property var badges: []
    width: parent ? parent.width : implicitWidth
    spacing: 2
    // Its height laid out now rather than at the next frame: a long count
    // tells the height of rows it has not made from a hidden copy of this cell.
    function laidOutHeight() {
        names.forceLayout()
        cell.forceLayout()
        return cell.height
    }
    Flow {
        id: names
        width: cell.width
        spacing: 6
        Text {
            width: Math.min(implicitWidth, cell.width)
            horizontalAlignment: Text.AlignLeft
            text: cell.name
            font: Theme.bodyMedium
            color: Theme.textPrimary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Repeater {
            model: cell.badges
            delegate: DashStatusPill {
                required property var modelData
                compact: true
                label: modelData.label
                tone: modelData.tone
                icon: modelData.icon || ""
            }
        }
    }
    Text {
        visible: cell.category.length > 0
        width: cell.width
        // Set, so that it follows the page's reading direction rather than the name's.
        horizontalAlignment: Text.AlignLeft
        text: cell.category
        font: Theme.small
        color: Theme.textMuted
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
