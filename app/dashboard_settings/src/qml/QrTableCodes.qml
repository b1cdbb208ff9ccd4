import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// A code for every table of the branch, shown as tiles and saved as a sheet
// of cut-out tiles to print.
DashCard {
    id: block
    insets: 20
    QrTablesModel { id: tables }
    readonly property real windowWidth: Window.window ? Window.window.width : width
    Column {
        width: parent.width
        spacing: 12
        Row {
            spacing: 10
            width: parent.width
            DashIcon { name: "table-2"; size: 20; color: Theme.primary }
            Column {
                width: parent.width - 30
                spacing: 2
                Text { width: parent.width; text: Tr.lang.t("qr.tables.title"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("qr.tables.description"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
        }
        Text {
            visible: !tables.hasBranch
            text: Tr.lang.t("qr.tables.pickBranch")
            font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
        }
        Grid {
            visible: tables.hasBranch && !tables.tablesLoaded && tables.tablesError.length === 0
            columns: block.windowWidth >= 640 ? 4 : 2
            spacing: 8
            width: parent.width
            Repeater {
                model: 4
                DashSkeleton { width: (parent.width - (parent.columns - 1) * 8) / parent.columns; height: 80; radiusValue: 16 }
            }
        }
        DashErrorState {
            objectName: "qrTablesError"
            visible: tables.hasBranch && tables.tablesError.length > 0
            width: parent.width
            message: tables.tablesError
            canRetry: true
            retrying: tables.readingTables
            retryLabel: Tr.lang.t("common.retry")
            onRetry: tables.retry()
        }
        Text {
            visible: tables.hasBranch && tables.tablesLoaded && tables.tables.length === 0
            text: Tr.lang.t("qr.tables.none")
            font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
        }
        Flow {
            visible: tables.hasBranch && tables.tables.length > 0
            width: parent.width
            spacing: 8
            DashButton {
                objectName: "qrTablesMake"
                icon.name: "qr-code"
                enabled: !tables.making
                loading: tables.making
                text: tables.making ? Tr.lang.t("qr.tables.making", "", {}, tables.tables.length)
                                    : Tr.lang.t("qr.tables.make", "", {}, tables.tables.length)
                onClicked: tables.makeAll()
                // The codes are read ahead while the pointer or the focus rests on it.
                onIntent: tables.warmAll()
            }
            DashButton {
                objectName: "qrTablesPrint"
                visible: tables.codes.length > 0
                variant: Kit.Outline
                icon.name: "printer"
                loading: tables.printing
                enabled: !tables.printing
                text: Tr.lang.t("qr.tables.print")
                onClicked: tables.print()
            }
        }
        Grid {
            id: tiles
            visible: tables.codes.length > 0
            width: parent.width
            columns: block.windowWidth >= 1024 ? 4 : block.windowWidth >= 640 ? 3 : 2
            spacing: 12
            Repeater {
                model: tables.codes
                delegate: DashPressable {
                    id: tile
                    // Its face draws its own focus look.
                    focusRing: false
                    required property var modelData
                    objectName: "qr-table-" + modelData.label
                    width: (tiles.width - (tiles.columns - 1) * 12) / tiles.columns
                    height: tileColumn.implicitHeight + 24
                    semanticLabel: Tr.lang.t("qr.tables.imageAlt", "", { label: modelData.label })
                    holdHint: Tr.lang.t("qr.tables.previewHint")
                    onClicked: tilePreview.open()
                    background: Rectangle {
                        radius: 16
                        color: tile.hot || tile.activeFocus ? Theme.surfaceSunken : Theme.surface
                        border.width: tile.focusShown ? 2 : 1
                        border.color: tile.focusShown ? Theme.ring : Theme.divider
                    }
                    contentItem: Item {
                        Column {
                            id: tileColumn
                            x: 12; y: 12
                            width: tile.width - 24
                            spacing: 8
                            Rectangle {
                                width: parent.width; height: width; radius: 8; color: Theme.plainWhite
                                QrImage { anchors.fill: parent; anchors.margins: 4; source: tile.modelData.image; label: tile.semanticLabel }
                            }
                            Text {
                                width: parent.width
                                text: tile.modelData.label
                                font: Theme.title; color: Theme.textPrimary
                                horizontalAlignment: Text.AlignHCenter; textFormat: Text.PlainText
                            }
                        }
                    }
                    QrPreviewDialog {
                        id: tilePreview
                        code: tile.modelData
                        heading: Tr.lang.t("qr.tables.previewTitle", "", { label: tile.modelData.label })
                    }
                }
            }
        }
    }
}
