import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Beside the canvas: the chosen piece's fields (device, printer or section),
// or, with nothing chosen, the branch summary and the plan's findings.
Rectangle {
    id: panel
    objectName: "bb-inspector"
    property var builder: null
    readonly property var piece: builder ? builder.selected : ({})
    readonly property bool hasPiece: piece.key !== undefined
    readonly property bool editable: builder && builder.editing
    radius: 12
    color: Theme.background
    border.width: 1; border.color: Theme.divider
    clip: true

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 32
        Column {
            id: body
            x: 16; y: 16
            width: panel.width - 32
            spacing: 12

            // ---- the branch summary ----
            Column {
                visible: !panel.hasPiece
                objectName: "bb-summary"
                width: parent.width
                spacing: 8
                Text { text: Tr.lang.t("builder.summary.title"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text {
                    visible: builder && builder.summary.setup !== undefined && builder.summary.setup.length > 0
                    width: parent.width
                    text: builder && builder.summary.setup ? builder.summary.setup : ""
                    font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; wrapMode: Text.Wrap
                }
                Repeater {
                    model: [["tills", "builder.summary.tills"], ["handhelds", "builder.summary.handhelds"],
                            ["screens", "builder.summary.screens"], ["printers", "builder.summary.printers"],
                            ["sections", "builder.summary.sections"]]
                    delegate: Item {
                        required property var modelData
                        width: body.width; height: 22
                        Text { anchors.left: parent.left; text: Tr.lang.t(modelData[1]); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                        Text { anchors.right: parent.right; text: builder && builder.summary[modelData[0]] !== undefined ? String(builder.summary[modelData[0]]) : "0"; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                }
                Item {
                    width: body.width; height: 22
                    Text { anchors.left: parent.left; text: Tr.lang.t("builder.summary.routing"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { anchors.right: parent.right; text: builder && builder.summary.routing ? builder.summary.routing : ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
                Item {
                    width: body.width
                    height: Math.max(tillText.implicitHeight, tillSwitch.implicitHeight)
                    Text { id: tillText; anchors.left: parent.left; anchors.right: tillSwitch.left; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("builder.tillPrintsKitchen"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    DashSwitch {
                        id: tillSwitch
                        objectName: "bb-till-prints-kitchen"
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        label: Tr.lang.t("builder.tillPrintsKitchen")
                        value: builder ? builder.summary.tillPrintsKitchen === true : false
                        changeable: panel.editable
                        onChanged: (v) => builder.setTillPrintsKitchen(v)
                    }
                }
                Rectangle { width: body.width; height: 1; color: Theme.divider }
                Text {
                    text: builder && builder.problems.length === 0 ? Tr.lang.t("builder.noProblems") : Tr.lang.t("builder.problems")
                    font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Repeater {
                    model: builder ? builder.problems : []
                    delegate: Row {
                        required property var modelData
                        objectName: "bb-problem"
                        width: body.width
                        spacing: 8
                        DashIcon { name: modelData.blocking ? "circle-alert" : "triangle-alert"; color: modelData.blocking ? Theme.danger : Theme.warning }
                        Text {
                            width: parent.width - 24
                            text: modelData.text; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            MouseArea { anchors.fill: parent; enabled: modelData.key.length > 0; onClicked: builder.select(modelData.key, false) }
                        }
                    }
                }
            }

            // ---- the chosen piece ----
            Column {
                visible: panel.hasPiece
                objectName: "bb-piece-inspector"
                width: parent.width
                spacing: 10
                Text { width: parent.width; text: panel.piece.subtitle !== undefined ? panel.piece.subtitle : ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                DashTextField {
                    id: nameField
                    objectName: "bb-name"
                    width: parent.width
                    label: Tr.lang.t("builder.field.name")
                    value: panel.piece.name !== undefined ? panel.piece.name : ""
                    enabled: panel.editable
                    onChanged: (t) => { nameField.pending = t; nameTimer.restart() }
                    onSubmitted: (t) => { nameTimer.stop(); builder.setName(t) }
                    property string pending
                    Timer { id: nameTimer; interval: 600; onTriggered: builder.setName(nameField.pending) }
                }
                Repeater {
                    model: panel.piece.findings !== undefined ? panel.piece.findings : []
                    delegate: Text {
                        required property var modelData
                        width: body.width
                        text: modelData.text; font: Theme.small; color: modelData.blocking ? Theme.danger : Theme.warning; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }

                // Device slot.
                Column {
                    visible: panel.piece.kind === "device"
                    objectName: "bb-device-inspector"
                    width: parent.width
                    spacing: 8
                    Row {
                        spacing: 8
                        DashBadge {
                            label: panel.piece.presenceText !== undefined ? panel.piece.presenceText : ""
                            tone: panel.piece.presence === "online" ? Theme.Success : Theme.Neutral
                        }
                    }
                    Text {
                        visible: panel.piece.deviceKind !== "kitchen"
                        width: parent.width
                        text: Tr.lang.t("builder.inspector.receiptPrinter") + ": " + (panel.piece.receiptPrinter ? panel.piece.receiptPrinter : Tr.lang.t("builder.inspector.none"))
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    Text {
                        visible: panel.piece.deviceKind === "kitchen"
                        width: parent.width
                        text: Tr.lang.t("builder.inspector.shows") + ": " + (panel.piece.sections ? panel.piece.sections : Tr.lang.t("builder.inspector.none"))
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    // Setup codes pair a physical device with a saved slot; shown in full only when issued.
                    Column {
                        visible: builder && builder.canIssueCodes
                        objectName: "bb-code-" + (panel.piece.key !== undefined ? panel.piece.key : "")
                        width: parent.width
                        spacing: 6
                        Text {
                            visible: panel.piece.savedSlot !== true
                            width: parent.width
                            text: Tr.lang.t("builder.codes.saveFirst"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                        DashButton {
                            objectName: "bb-get-code"
                            visible: panel.piece.savedSlot === true && builder.issuedCode.length === 0
                            width: parent.width
                            variant: Kit.Outline
                            icon.name: "key-round"
                            text: Tr.lang.t("builder.codes.issue")
                            loading: builder.busy
                            enabled: !builder.busy
                            onClicked: builder.issueSetupCode()
                        }
                        Rectangle {
                            objectName: "bb-slot-code"
                            visible: builder && builder.issuedCode.length > 0
                            width: parent.width
                            height: visible ? codeColumn.implicitHeight + 20 : 0
                            radius: 8
                            color: Theme.surfaceSunken
                            Column {
                                id: codeColumn
                                x: 10; y: 10
                                width: parent.width - 20
                                spacing: 4
                                Text { width: parent.width; text: Tr.lang.t("builder.codes.hint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                Text { text: builder ? builder.issuedCode : ""; font: Theme.display; color: Theme.textPrimary; textFormat: Text.PlainText; LayoutMirroring.enabled: false }
                                Text { width: parent.width; text: builder ? Tr.lang.t("builder.codes.expires", "", { when: builder.issuedExpiry }) : ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            }
                        }
                    }
                }

                // Printer.
                Column {
                    visible: panel.piece.kind === "printer"
                    objectName: "bb-printer-inspector"
                    width: parent.width
                    spacing: 8
                    DashFormField {
                        width: parent.width
                        label: Tr.lang.t("builder.field.connection")
                        DashSelect {
                            objectName: "bb-connection"
                            width: parent.width
                            enabled: panel.editable
                            value: panel.piece.connection
                            options: [{ value: "network", label: Tr.lang.t("builder.connection.network") },
                                      { value: "usb", label: Tr.lang.t("builder.connection.usb") },
                                      { value: "bluetooth", label: Tr.lang.t("builder.connection.bluetooth") }]
                            onChanged: (v) => builder.setPrinterField("connection", v)
                        }
                    }
                    DashTextField {
                        objectName: "bb-ip"
                        visible: panel.piece.connection === "network"
                        width: parent.width
                        label: Tr.lang.t("builder.field.ip")
                        mono: true
                        textDirection: Kit.LeftToRight
                        value: panel.piece.ip !== undefined ? panel.piece.ip : ""
                        enabled: panel.editable
                        onSubmitted: (t) => builder.setPrinterField("ip", t)
                        onChanged: (t) => { ipTimer.pending = t; ipTimer.restart() }
                        Timer { id: ipTimer; property string pending; interval: 600; onTriggered: builder.setPrinterField("ip", pending) }
                    }
                    DashTextField {
                        objectName: "bb-port"
                        visible: panel.piece.connection === "network"
                        width: parent.width
                        label: Tr.lang.t("builder.field.port")
                        mono: true
                        textDirection: Kit.LeftToRight
                        value: panel.piece.port !== undefined ? panel.piece.port : ""
                        enabled: panel.editable
                        onSubmitted: (t) => builder.setPrinterField("port", t)
                    }
                    DashFormField {
                        width: parent.width
                        label: Tr.lang.t("builder.field.paper")
                        DashSegmentedControl {
                            objectName: "bb-paper"
                            enabled: panel.editable
                            options: [{ value: "58", label: Tr.lang.t("builder.field.paper58") }, { value: "80", label: Tr.lang.t("builder.field.paper80") }]
                            value: panel.piece.paper
                            onChanged: (v) => builder.setPrinterField("paper", v)
                        }
                    }
                    Text {
                        visible: panel.piece.connection !== "network"
                        width: parent.width
                        text: Tr.lang.t("builder.inspector.host") + ": " + (panel.piece.host ? panel.piece.host : Tr.lang.t("builder.inspector.none"))
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }

                // Kitchen section.
                Column {
                    visible: panel.piece.kind === "section"
                    objectName: "bb-section-inspector"
                    width: parent.width
                    spacing: 8
                    Item {
                        width: parent.width
                        height: Math.max(defaultText.implicitHeight, defaultSwitch.implicitHeight)
                        Text { id: defaultText; anchors.left: parent.left; anchors.right: defaultSwitch.left; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("builder.field.default"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        DashSwitch {
                            id: defaultSwitch
                            objectName: "bb-default"
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            label: Tr.lang.t("builder.field.default")
                            value: panel.piece.isDefault === true
                            changeable: panel.editable && panel.piece.isDefault !== true
                            onChanged: (v) => { if (v) builder.setDefaultSection() }
                        }
                    }
                    Text { text: Tr.lang.t("builder.field.categories"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Repeater {
                        model: panel.piece.categories !== undefined ? panel.piece.categories : []
                        delegate: DashCheckboxField {
                            required property var modelData
                            objectName: "bb-category-" + modelData.id
                            width: body.width
                            title: modelData.name
                            description: modelData.elsewhere
                            value: modelData.here
                            enabled: panel.editable
                            onChanged: (v) => builder.routeCategory(modelData.id, v)
                        }
                    }
                }
            }
        }
    }
}
