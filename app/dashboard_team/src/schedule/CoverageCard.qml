import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// How many people the branch needs on the floor, by weekday and hour, typed
// cell by cell and saved whole; the point of sale's suggestion shows in empty cells.
Column {
    id: card
    objectName: "coverage"
    property string branchId
    spacing: 0

    CoverageCardModel { id: cover; branchId: card.branchId }

    DashSkeleton { objectName: "coverage-skeleton"; visible: cover.state === "loading"; width: card.width; height: 256; radius: 16 }
    DashErrorState {
        visible: cover.state === "error"
        width: card.width
        title: Tr.lang.t("kelmo.coverageLoadError")
        message: cover.loadError
        canRetry: true
        onRetry: cover.retry()
    }
    Rectangle {
        objectName: "coverage-card"
        visible: cover.state === "ready"
        width: card.width
        height: body.implicitHeight + 32
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        Column {
            id: body
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, saveButton.height)
                Column {
                    id: heading
                    anchors.left: parent.left
                    width: Math.min(640, parent.width - saveButton.width - 16)
                    Text { width: parent.width; text: Tr.lang.t("kelmo.coverageTitle"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                    Text { width: parent.width; wrapMode: Text.Wrap; text: cover.sourceLine; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
                DashButton {
                    id: saveButton
                    objectName: "coverage-save"
                    anchors.right: parent.right
                    icon.name: "save"
                    text: Tr.lang.t("common.save")
                    loading: cover.saving
                    enabled: !cover.saving && cover.dirty && cover.cellsError.length === 0
                    onClicked: cover.save()
                }
            }
            DashFieldError {
                objectName: "coverage-cells-error"
                width: parent.width
                error: cover.cellsError
            }
            Flickable {
                id: flick
                readonly property real column: Math.max(82, (width - 64) / 7)
                width: parent.width
                height: grid.height
                contentWidth: 64 + 7 * column
                contentHeight: grid.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                Column {
                    id: grid
                    width: flick.contentWidth
                    Row {
                        Item { width: 64; height: 28 }
                        Repeater {
                            model: cover.columns
                            delegate: Text { required property var modelData; width: flick.column; height: 28; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; text: modelData.name; font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                        }
                    }
                    Repeater {
                        model: cover.rows.length
                        delegate: Row {
                            id: hourRow
                            required property int index
                            readonly property var row: cover.rows[index]
                            Text { width: 64; height: 36; verticalAlignment: Text.AlignVCenter; text: hourRow.row.label; font: Theme.font("mono", Theme.small.pixelSize); color: Theme.textSecondary; textFormat: Text.PlainText }
                            Repeater {
                                model: 7
                                delegate: Item {
                                    id: cellBox
                                    required property int index
                                    readonly property var cell: hourRow.row.cells[index]
                                    width: flick.column; height: 36
                                    DashTextInput {
                                        objectName: "coverage-" + cellBox.cell.day + "-" + cellBox.cell.hour
                                        anchors.fill: parent
                                        anchors.margins: 2
                                        value: cellBox.cell.text
                                        placeholder: cellBox.cell.hint
                                        semanticLabel: cellBox.cell.label
                                        horizontalAlignment: Text.AlignHCenter
                                        inputMethodHints: Qt.ImhDigitsOnly
                                        reader: Kit.ReadCoverageCell
                                        invalid: cellBox.cell.invalid === true
                                        onEdited: (typed) => cover.setCell(cellBox.cell.day, cellBox.cell.hour, typed)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
