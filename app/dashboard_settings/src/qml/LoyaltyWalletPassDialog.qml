import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// For platform staff: a member's wallet pass as the wallet service holds it,
// and a push of the pass again with the service's report of each call.
DashDialog {
    id: dialog
    objectName: "walletPassDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 672
    readonly property real inner: width - 48

    WalletPassModel { id: pass }
    // Opens the dialog for a member; the stored pass is read each time.
    function show(id, name) {
        pass.open(id, name)
        open()
    }
    readonly property alias model: pass

    // A figure: its label, ": " and the number, all in one colour; a flagged one
    // in the danger colour.
    component Figure: Row {
        property string label
        property var value: 0
        property bool flagged: false
        property color tone: flagged ? Theme.colors.toneForeground(Theme.Danger) : Theme.textPrimary
        Text {
            anchors.baseline: figureNumber.baseline
            text: parent.label + ": "
            font: Theme.body; color: parent.tone; textFormat: Text.PlainText
        }
        Text {
            id: figureNumber
            text: Kit.lang.number(parent.value)
            font.family: Theme.mono.family; font.pixelSize: 14
            font.weight: parent.flagged ? Font.Medium : Font.Bold
            color: parent.tone
            textFormat: Text.PlainText
        }
    }
    component FiguresBox: Rectangle {
        default property alias figures: flow.data
        width: dialog.inner
        height: flow.implicitHeight + 16
        radius: 10
        color: Theme.alpha(Theme.surfaceSunken, 0.7)
        Flow {
            id: flow
            x: 12; y: 8
            width: parent.width - 24
            spacing: 16
        }
    }
    // JSON as the service keeps it: selectable, left to right, scrolling within `maxHeight`.
    component JsonBlock: Rectangle {
        id: block
        property string json
        property real maxHeight: 384
        width: dialog.inner
        height: Math.min(maxHeight, jsonText.implicitHeight + 24)
        radius: 10
        color: Theme.surfaceSunken
        border.width: 1; border.color: Theme.divider
        clip: true
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Flickable {
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: jsonText.implicitWidth
            contentHeight: jsonText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            TextEdit {
                id: jsonText
                text: block.json
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font.family: Theme.mono.family; font.pixelSize: 12
                color: Theme.textPrimary
            }
        }
    }

    contentItem: Flickable {
        implicitHeight: Math.min(body.implicitHeight, (dialog.parent ? dialog.parent.height : 800) - 96)
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: dialog.width
            padding: 24
            spacing: 12
            Row {
                width: dialog.inner
                Column {
                    width: parent.width - 36
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("loyalty.googleObject"); font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    Text { width: parent.width; text: Tr.lang.t("loyalty.googleObjectFor", "", { name: pass.memberName }); font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
                Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            Item {
                width: dialog.inner
                height: Math.max(refreshButton.height, refreshHint.implicitHeight)
                DashButton {
                    id: refreshButton
                    objectName: "walletPassRefresh"
                    anchors.left: parent.left
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "refresh-cw"
                    text: Tr.lang.t("loyalty.refreshFromGoogle")
                    loading: pass.running
                    onClicked: pass.refresh()
                }
                Text {
                    id: refreshHint
                    anchors.left: refreshButton.right; anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("loyalty.refreshHint")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "walletPassRefreshError"
                visible: pass.refreshError.length > 0
                width: dialog.inner
                text: pass.refreshError
                font: Theme.body; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            // The last push's report.
            FiguresBox {
                objectName: "walletPassReport"
                visible: pass.report.steps !== undefined
                Figure { label: Tr.lang.t("loyalty.branchesSent"); value: pass.report.sent || 0 }
                Figure { objectName: "walletPassOnClass"; label: Tr.lang.t("loyalty.branchesOnClass"); value: pass.report.onClass || 0; flagged: pass.report.classFlagged === true }
                Figure { objectName: "walletPassOnObject"; label: Tr.lang.t("loyalty.branchesOnObject"); value: pass.report.onObject || 0; flagged: pass.report.objectFlagged === true }
            }
            Text {
                visible: (pass.report.error || "").length > 0
                width: dialog.inner
                text: pass.report.error || ""
                font: Theme.body; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Repeater {
                model: pass.report.steps || []
                delegate: Rectangle {
                    id: stepCard
                    required property var modelData
                    required property int index
                    objectName: "walletStep-" + index
                    width: dialog.inner
                    height: stepHead.height + stepBody.height
                    radius: 10
                    color: Theme.transparent
                    border.width: 1; border.color: Theme.divider
                    clip: true
                    Item {
                        id: stepHead
                        width: parent.width
                        height: Math.max(stepName.implicitHeight, stepStatus.implicitHeight) + 12
                        Text {
                            id: stepName
                            anchors.left: parent.left; anchors.leftMargin: 12
                            anchors.right: stepStatus.left; anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: stepCard.modelData.step
                            font: Theme.smallMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        Text {
                            id: stepStatus
                            objectName: "walletStepStatus"
                            anchors.right: parent.right; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: stepCard.modelData.status
                            font.family: Theme.mono.family; font.pixelSize: 12
                            font.weight: stepCard.modelData.ok ? Font.Normal : Font.DemiBold
                            color: stepCard.modelData.ok ? Theme.textSecondary : Theme.errorText
                            textFormat: Text.PlainText
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                    Flickable {
                        id: stepBody
                        y: stepHead.height
                        width: parent.width
                        height: Math.min(192, stepText.implicitHeight + 16)
                        contentHeight: stepText.implicitHeight + 16
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        Text {
                            id: stepText
                            x: 12; y: 8
                            width: stepBody.width - 24
                            text: stepCard.modelData.body
                            font.family: Theme.mono.family; font.pixelSize: 11
                            color: Theme.textPrimary
                            wrapMode: Text.WrapAnywhere
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            // The pass class as the push left it, folded away at first.
            Rectangle {
                id: classSection
                objectName: "walletPassClass"
                property bool open: false
                visible: (pass.report.classJson || "").length > 0
                width: dialog.inner
                height: classHeader.height + (open ? classJson.height + 1 : 0)
                radius: 10
                color: Theme.transparent
                border.width: 1; border.color: Theme.divider
                clip: true
                DashPressable {
                    id: classHeader
                    objectName: "walletPassClassToggle"
                    width: parent.width
                    implicitHeight: 44
                    semanticLabel: Tr.lang.t("loyalty.classNow")
                    expandable: true
                    expanded: classSection.open
                    onActivated: classSection.open = !classSection.open
                    background: Item {}
                    contentItem: Item {
                        DashIcon {
                            id: chevron
                            anchors.left: parent.left; anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: classSection.open ? "chevron-down" : (Tr.rightToLeft ? "chevron-left" : "chevron-right")
                            size: 14
                            color: Theme.textSecondary
                        }
                        Text {
                            anchors.left: chevron.right; anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("loyalty.classNow")
                            font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
                Rectangle { visible: classSection.open; y: classHeader.height; width: parent.width; height: 1; color: Theme.divider }
                JsonBlock {
                    id: classJson
                    visible: classSection.open
                    y: classHeader.height + 1
                    width: parent.width
                    radius: 0
                    border.width: 0
                    maxHeight: 288
                    json: pass.report.classJson || ""
                }
            }
            // The pass as it is stored now.
            DashSkeleton {
                objectName: "walletPassLoading"
                visible: pass.storedLoading
                width: dialog.inner
                height: 192
                radiusValue: 8
            }
            Text {
                objectName: "walletPassStoredError"
                visible: !pass.storedLoading && pass.storedError.length > 0
                width: dialog.inner
                text: pass.storedError
                font: Theme.body; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            FiguresBox {
                objectName: "walletPassStored"
                visible: !pass.storedLoading && pass.stored.expected !== undefined
                Figure { label: Tr.lang.t("loyalty.branchesExpected"); value: pass.stored.expected || 0 }
                Figure {
                    objectName: "walletPassStoredCount"
                    label: Tr.lang.t("loyalty.branchesStored")
                    value: pass.stored.stored || 0
                    tone: pass.stored.complete === true ? Theme.colors.toneForeground(Theme.Success) : Theme.colors.toneForeground(Theme.Danger)
                }
            }
            Text {
                visible: !pass.storedLoading && (pass.stored.error || "").length > 0
                width: dialog.inner
                text: pass.stored.error || ""
                font: Theme.body; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            JsonBlock {
                objectName: "walletPassObject"
                visible: !pass.storedLoading && (pass.stored.object || "").length > 0
                json: pass.stored.object || ""
            }
        }
    }
}
