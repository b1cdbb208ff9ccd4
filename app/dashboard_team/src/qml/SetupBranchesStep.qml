import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Every branch gets a pin and a check-in radius: one branch open at a time,
// the pin pasted as a map link or as coordinates.
Column {
    id: pinStep
    property var wizard
    spacing: 12

    DashEmptyState {
        objectName: "setupNoBranches"
        visible: pinStep.wizard.branches.length === 0
        width: parent.width
        icon: "map-pin"
        title: Tr.lang.t("kelmo.setupNoBranches")
        message: Tr.lang.t("kelmo.setupNoBranchesHint")
        DashIntent {
            onIntent: pinStep.wizard.warm("/branches")
            DashButton { objectName: "setupAddBranch"; text: Tr.lang.t("kelmo.setupAddBranch"); onClicked: pinStep.wizard.go("/branches?edit=new") }
        }
    }

    Row {
        objectName: "setupPinNoAccess"
        visible: pinStep.wizard.branches.length > 0 && !pinStep.wizard.canEditBranches
        width: parent.width
        spacing: 8
        DashIcon { name: "triangle-alert"; size: 16; color: Theme.warning }
        Text {
            width: parent.width - 24
            wrapMode: Text.Wrap
            text: Tr.lang.t("kelmo.setupPinNoAccess")
            font: Theme.body
            color: Theme.warning
            textFormat: Text.PlainText
        }
    }

    // By count: a pasted link or a typed radius changes the branches'
    // values, not the branches, so the field typed in (and its focus) stays.
    Repeater {
        model: pinStep.wizard.branches.length
        delegate: Rectangle {
            id: card
            required property int index
            readonly property var modelData: pinStep.wizard.branches[index] || ({ id: "", name: "", pinned: false, radius: "" })
            readonly property bool open: pinStep.wizard.openBranch === modelData.id
            objectName: "setup-pin-" + modelData.id
            width: pinStep.width
            height: body.implicitHeight + 24
            radius: 10
            color: Theme.transparent
            border.width: 1
            border.color: Theme.border
            Column {
                id: body
                x: 12; y: 12
                width: parent.width - 24
                spacing: 12
                DashPressable {
                    objectName: "setup-pin-toggle-" + card.modelData.id
                    width: parent.width
                    height: 44
                    // The name, the pin's state and what a press does, as the row shows them.
                    Accessible.name: card.modelData.name + ", " + summary.text + ", " + action.text
                    expandable: true
                    expanded: card.open
                    onClicked: pinStep.wizard.toggleBranch(card.modelData.id)
                    Row {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        DashIcon { name: card.modelData.pinned ? "circle-check" : "map-pin"; size: 18; color: card.modelData.pinned ? Theme.success : Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            Text { anchors.left: parent.left; text: card.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text {
                                id: summary
                                anchors.left: parent.left
                                text: card.modelData.pinned ? Tr.lang.t("kelmo.pinnedSummary", "", { radius: card.modelData.radius }) : Tr.lang.t("kelmo.notPinned")
                                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                            }
                        }
                    }
                    Text {
                        id: action
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.open ? Tr.lang.t("common.close") : card.modelData.pinned ? Tr.lang.t("common.edit") : Tr.lang.t("kelmo.pinIt")
                        font: Theme.bodyMedium; color: Theme.accent; textFormat: Text.PlainText
                    }
                }
                Column {
                    visible: card.open
                    width: parent.width
                    spacing: 12
                    // Locating and pasting side by side; one above the other on a phone.
                    Grid {
                        id: pinWays
                        readonly property bool stacked: Theme.isPhone(Window.window ? Window.window.width : width)
                        readonly property real cell: stacked ? width : (width - 16) / 2
                        width: parent.width
                        columns: stacked ? 1 : 2
                        columnSpacing: 16
                        rowSpacing: 12
                        Flow {
                            width: pinWays.cell
                            spacing: 8
                            Text {
                                height: 36
                                verticalAlignment: Text.AlignVCenter
                                text: Tr.lang.t("kelmo.pinHere")
                                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                            DashButton {
                                objectName: "setup-locate-" + card.modelData.id
                                variant: Kit.Outline
                                icon.name: "locate-fixed"
                                text: Tr.lang.t("kelmo.useMyLocation")
                                enabled: pinStep.wizard.canEditBranches
                                loading: pinStep.wizard.locating
                                onClicked: pinStep.wizard.locate()
                            }
                        }
                        DashTextField {
                            objectName: "setup-paste-" + card.modelData.id
                            width: pinWays.cell
                            label: Tr.lang.t("kelmo.pastePin")
                            value: pinStep.wizard.pasted
                            enabled: pinStep.wizard.canEditBranches
                            textDirection: Kit.LeftToRight
                            placeholder: pinStep.wizard.pastePlaceholder
                            errorText: pinStep.wizard.pasteError.length > 0 ? Tr.lang.t(pinStep.wizard.pasteError) : ""
                            onChanged: (t) => pinStep.wizard.paste(t)
                        }
                    }
                    Text {
                        objectName: "setupLocateFailure"
                        visible: pinStep.wizard.locateFailure.length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: pinStep.wizard.locateFailure.length > 0 ? Tr.lang.t(pinStep.wizard.locateFailure) : ""
                        font: Theme.small; color: Theme.warning; textFormat: Text.PlainText
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                        DashLiveRegion { text: parent.Accessible.name }
                    }
                    // Both on the reading start side (the layout mirrors the anchors in Arabic).
                    Text { anchors.left: parent.left; text: Tr.lang.t("kelmo.radius"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                    DashNumberInput {
                        anchors.left: parent.left
                        objectName: "setup-radius-" + card.modelData.id
                        width: Math.min(parent.width, 320)
                        value: pinStep.wizard.radius
                        min: 10; max: 5000; step: 50; decimals: 0
                        suffix: Tr.lang.t("kelmo.metres")
                        hint: Tr.lang.t("kelmo.radiusHint")
                        semanticLabel: Tr.lang.t("kelmo.radius")
                        presets: [100, 200, 300, 500]
                        enabled: pinStep.wizard.canEditBranches
                        onEdited: (v) => pinStep.wizard.setRadius(v === undefined || v === null ? NaN : v)
                    }
                    Rectangle {
                        width: parent.width
                        height: pinRow.implicitHeight + 24
                        radius: 8
                        color: Theme.surfaceSunken
                        Row {
                            id: pinRow
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 12
                            Column {
                                width: pinRow.width - save.width - 12
                                anchors.verticalCenter: parent.verticalCenter
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    Text {
                                        objectName: "setupPinNone"
                                        visible: pinStep.wizard.pinText.length === 0
                                        text: Tr.lang.t("kelmo.pinNone2")
                                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                    Text {
                                        visible: pinStep.wizard.pinText.length > 0
                                        text: Tr.lang.t("kelmo.pinAt")
                                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                    // The pin in the figures' face, left to right.
                                    Text {
                                        objectName: "setupPinAt"
                                        visible: pinStep.wizard.pinText.length > 0
                                        text: "\u2066" + pinStep.wizard.pinText + "\u2069"
                                        font: Theme.font("mono", Theme.body.pixelSize); color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                    Text { visible: pinStep.wizard.pinText.length > 0; text: "\u00B7"; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
                                    DashButton {
                                        objectName: "setupCheckMaps"
                                        visible: pinStep.wizard.pinText.length > 0
                                        variant: Kit.Ghost
                                        size: Kit.Compact
                                        icon.name: "external-link"
                                        text: Tr.lang.t("kelmo.checkOnMaps")
                                        onClicked: pinStep.wizard.openMaps()
                                    }
                                }
                                Text {
                                    objectName: "setupPinNotEgypt"
                                    anchors.left: parent.left
                                    visible: pinStep.wizard.notHome
                                    text: Tr.lang.t("kelmo.pinNotEgypt")
                                    font: Theme.small; color: Theme.warning; textFormat: Text.PlainText
                                    // Announced when a pasted pin lands outside the country.
                                    Accessible.role: Accessible.AlertMessage
                                    Accessible.name: text
                                    DashLiveRegion { text: parent.Accessible.name }
                                }
                            }
                            DashButton {
                                id: save
                                objectName: "setup-save-pin-" + card.modelData.id
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: pinStep.wizard.canSavePin
                                text: card.modelData.pinned ? Tr.lang.t("kelmo.savePin") : Tr.lang.t("kelmo.pinBranch", "", { name: card.modelData.name })
                                onClicked: pinStep.wizard.savePin()
                            }
                        }
                    }
                }
            }
        }
    }
}
