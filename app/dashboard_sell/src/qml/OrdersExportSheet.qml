import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// The orders export: a preset (or the sheets ticked one by one), the filters
// that will apply, a file name, and the export. The page hands over its
// filters when it opens the panel.
DashSidePanel {
    id: panel
    objectName: "ordersExportSheet"
    panelWidth: 512
    barrierDismissible: !exporter.busy
    closeEnabled: !exporter.busy

    property alias model: exporter
    // Every opening is a new panel: the first preset, its sheets, no typed
    // name, the sheets' box closed.
    // The page gives its table's read first (model.setListQuery), whose total is the estimate.
    function ask(filters) {
        customizeOpen = false
        exporter.preset = "accountant_daily"
        exporter.fileName = ""
        exporter.setFilters(filters)
        open()
    }
    property bool customizeOpen: false
    // Two to a row on a wide window; one on a phone or a window under 640.
    readonly property bool wide: !Theme.isPhone(Window.window ? Window.window.width : 1024)
                                 && (Window.window ? Window.window.width >= 640 : true)
    readonly property int perRow: wide ? 2 : 1

    OrdersExportModel {
        id: exporter
        onFinished: panel.close()
        // The workbook is being written: a progress toast until the outcome shows.
        onGenerating: if (panel.progressToast < 0) panel.progressToast = Toasts.loading(Tr.lang.t("excel.generating"))
        onChanged: {
            if (exporter.busy || panel.progressToast < 0) return
            Toasts.dismiss(panel.progressToast)
            panel.progressToast = -1
        }
    }
    property int progressToast: -1

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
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
                    width: parent.width
                    height: Math.max(heading.implicitHeight, closeButton.height)
                    Column {
                        id: heading
                        anchors.left: parent.left
                        width: parent.width - closeButton.width - 8
                        spacing: 4
                        Text { id: dialogTitle; width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("ordersExport.title"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: panel; property: "title"; value: dialogTitle.text }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("ordersExport.subtitle"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                    // Like cancel, held while the workbook is being written.
                    Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                Text { text: Tr.lang.t("ordersExport.presets.title").toUpperCase(); font: Theme.meta; color: Theme.textSecondary; textFormat: Text.PlainText }
                Grid {
                    width: parent.width
                    columns: panel.perRow
                    columnSpacing: 8; rowSpacing: 8
                    Repeater {
                        model: exporter.presets
                        delegate: DashCard {
                            id: presetCard
                            required property var modelData
                            objectName: "preset-" + modelData.id
                            width: (body.width - 8 * (panel.perRow - 1)) / panel.perRow
                            tappable: true
                            choice: true
                            selected: modelData.selected
                            semanticLabel: modelData.label
                            onTapped: exporter.preset = modelData.id
                            Row {
                                width: parent.width
                                spacing: 10
                                Rectangle {
                                    width: 36; height: 36; radius: 8
                                    color: Theme.alpha(Theme.brandPrimary, presetCard.modelData.selected ? 0.18 : 0.08)
                                    DashIcon { anchors.centerIn: parent; name: presetCard.modelData.icon }
                                }
                                Column {
                                    width: parent.width - 46
                                    Text { width: parent.width; text: presetCard.modelData.label; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                    Text { width: parent.width; text: presetCard.modelData.desc; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                }
                            }
                        }
                    }
                }

                DashButton {
                    objectName: "export-customize"
                    variant: Kit.Ghost
                    icon.name: panel.customizeOpen ? "chevron-up" : "chevron-down"
                    text: Tr.lang.t("ordersExport.customizeBtn")
                    // It shows or hides the sheets to choose.
                    expandable: true
                    expanded: panel.customizeOpen
                    onClicked: panel.customizeOpen = !panel.customizeOpen
                }
                Column {
                    objectName: "export-grains"
                    visible: panel.customizeOpen
                    width: parent.width
                    spacing: 6
                    Grid {
                        width: parent.width
                        columns: panel.perRow
                        columnSpacing: 8
                        opacity: exporter.grainsLocked ? 0.7 : 1
                        Repeater {
                            model: exporter.grains
                            delegate: DashCheckboxField {
                                required property var modelData
                                objectName: "grain-" + modelData.id
                                width: (body.width - 8 * (panel.perRow - 1)) / panel.perRow
                                enabled: !exporter.grainsLocked
                                title: modelData.label
                                value: modelData.ticked
                                onChanged: exporter.toggleGrain(modelData.id)
                            }
                        }
                    }
                    Row {
                        visible: exporter.grainsLocked
                        spacing: 6
                        DashIcon { name: "alert-triangle"; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: Tr.lang.t("ordersExport.lockedGrainsHint"); font: Theme.small; color: Theme.textMuted }
                    }
                }

                Column {
                    objectName: "export-snapshot"
                    width: parent.width
                    spacing: 8
                    Text { text: Tr.lang.t("ordersExport.filtersSummary").toUpperCase(); font: Theme.meta; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Grid {
                        width: parent.width
                        columns: 2
                        columnSpacing: 16; rowSpacing: 8
                        Repeater {
                            model: exporter.summary
                            delegate: Column {
                                required property var modelData
                                width: (body.width - 16) / 2
                                // Both start on the page's reading side, whatever the
                                // direction of their own words (a branch's Latin name
                                // in Arabic): the caption stands over its value.
                                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.label; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.value; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                            }
                        }
                    }
                }

                DashTextField {
                    objectName: "export-filename"
                    width: parent.width
                    label: Tr.lang.t("ordersExport.filename")
                    description: Tr.lang.t("ordersExport.filenameHint")
                    placeholder: exporter.suggestedName
                    value: exporter.fileName
                    enabled: !exporter.busy
                    onChanged: (text) => exporter.fileName = text
                }

                // The footer: one row on a window of 640 or more; else the estimate
                // above the two buttons, which share the row.
                Grid {
                    objectName: "export-footer"
                    readonly property bool roomy: Window.window ? Window.window.width >= 640 : true
                    width: parent.width
                    columns: roomy ? 2 : 1
                    rowSpacing: 8
                    verticalItemAlignment: Grid.AlignVCenter
                    // What keeps the export from running, said where its button is;
                    // else how many rows it will hold.
                    Text {
                        objectName: "export-footnote"
                        width: parent.roomy ? parent.width - buttons.width : parent.width
                        wrapMode: Text.Wrap
                        text: exporter.blockedReason.length > 0 ? exporter.blockedReason
                              : Tr.lang.t("ordersExport.rowEstimate", "", { countText: Kit.lang.number(exporter.rowEstimate) }, exporter.rowEstimate)
                        textFormat: Text.PlainText
                        font: Theme.small; color: exporter.blockedReason.length > 0 ? Theme.colors.toneForeground(Theme.Warning) : Theme.textMuted
                    }
                    Row {
                        id: buttons
                        readonly property real share: parent.roomy ? -1 : (parent.width - spacing) / 2
                        spacing: 8
                        DashButton {
                            objectName: "export-cancel"
                            width: buttons.share > 0 ? buttons.share : implicitWidth
                            variant: Kit.Outline
                            enabled: !exporter.busy
                            text: Tr.lang.t("common.cancel")
                            onClicked: panel.close()
                        }
                        DashButton {
                            id: run
                            objectName: "export-run"
                            width: buttons.share > 0 ? buttons.share : implicitWidth
                            enabled: exporter.canRun
                            loading: exporter.busy
                            text: Tr.lang.t("ordersExport.exportButton")
                            onClicked: exporter.run()
                        }
                    }
                }
            }
        }
    }
}
