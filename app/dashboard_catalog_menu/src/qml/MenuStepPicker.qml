import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The step library as tiles, each with its animation playing: a tile adds
// that preset as a step, the footer a custom one; closing adds nothing.
// `picked(slug)` reports the choice ("" for a custom step).
MenuDialogFrame {
    id: picker
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    required property var host
    objectName: "studio-step-picker"
    maxWidth: 768
    signal picked(string slug)
    readonly property bool wideWindow: parent ? parent.width >= 640 : true
    onFinished: (reply) => { if (reply !== undefined) picker.picked(reply) }
    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: parent.width
            padding: 24
            spacing: 16
            readonly property real inner: width - 48
            readonly property int columns: picker.wideWindow ? 3 : 2
            readonly property real tileWidth: (inner - (columns - 1) * 12) / columns
            Column {
                width: body.inner
                spacing: 4
                Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("menu.studio.steps.pickTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("menu.studio.steps.pickDesc"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Flow {
                visible: picker.host.presetsState === "loading"
                width: body.inner
                spacing: 12
                Repeater {
                    model: 6
                    delegate: DashSkeleton { width: body.tileWidth; height: 112; radius: 12 }
                }
            }
            DashErrorState {
                visible: picker.host.presetsState === "failed"
                width: body.inner
                message: picker.host.presetsError
                canRetry: true
                onRetry: picker.host.retryPresets()
            }
            Flow {
                objectName: "stepPresetTiles"
                visible: picker.host.presetsState === "ready" && picker.host.presetTiles.length > 0
                width: body.inner
                spacing: 12
                Repeater {
                    model: picker.opened ? picker.host.presetTiles : []
                    delegate: DashPressable {
                        id: tile
                        // Its face draws its own focus look.
                        focusRing: false
                        required property var modelData
                        objectName: "step-preset-" + modelData.slug
                        width: body.tileWidth
                        height: tileColumn.implicitHeight + 24
                        semanticLabel: modelData.name
                        onActivated: picker.done(tile.modelData.slug)
                        background: Rectangle {
                            radius: 12
                            color: tile.hot || tile.focusShown ? Theme.alpha(Theme.primary, 0.08) : Theme.transparent
                            border.width: 1
                            border.color: tile.hot || tile.focusShown ? Theme.textPrimary : Theme.divider
                        }
                        contentItem: Item {
                            Column {
                                id: tileColumn
                                x: 12; y: 12
                                width: tile.width - 24
                                spacing: 6
                                MenuStepPreview {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    host: picker.host
                                    url: tile.modelData.animationUrl || ""
                                    size: 72
                                    animate: true
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tile.modelData.name
                                    elide: Text.ElideRight
                                    font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                                Text {
                                    visible: (tile.modelData.note || "").length > 0
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tile.modelData.note || ""
                                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
            Text {
                visible: picker.host.presetsState === "ready" && picker.host.presetTiles.length === 0
                width: body.inner
                topPadding: 32; bottomPadding: 32
                horizontalAlignment: Text.AlignHCenter
                text: Tr.lang.t("menu.studio.steps.noPresets")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Item {
                width: body.inner; height: 36
                DashButton {
                    objectName: "stepPickerCustom"
                    anchors.left: parent.left
                    variant: Kit.Ghost
                    icon.name: "pencil"
                    text: Tr.lang.t("menu.studio.steps.addCustom")
                    onClicked: picker.done("")
                }
                DashButton {
                    objectName: "stepPickerClose"
                    anchors.right: parent.right
                    variant: Kit.Outline
                    text: Tr.lang.t("common.close")
                    onClicked: picker.close()
                }
            }
        }
    }
}
