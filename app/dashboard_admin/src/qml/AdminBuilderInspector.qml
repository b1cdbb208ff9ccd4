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
    property var shell: null
    readonly property var piece: builder ? builder.selected : ({})
    readonly property bool hasPiece: piece.key !== undefined
    readonly property bool editable: builder !== null && builder.editing
    readonly property int count: builder ? builder.selectionCount : 0
    function sumOf(name) { return builder ? builder.summary[name] : undefined }
    // Whether it scrolls its own fields (beside the canvas), or is as tall as
    // them and scrolls with the page (under the canvas).
    property bool scrolls: true
    readonly property real bodyHeight: body.implicitHeight + 32
    radius: 12
    color: Theme.background
    border.width: 1; border.color: Theme.divider
    clip: true
    // What is made ahead of need waits for the page's first frame.
    DashDrawn { id: drawn }

    onScrollsChanged: if (!scrolls) fields.contentY = 0
    Flickable {
        id: fields
        anchors.fill: parent
        contentHeight: panel.bodyHeight
        interactive: panel.scrolls
        Column {
            id: body
            x: 16; y: 16
            width: panel.width - 32
            spacing: 12

            // ---- the branch summary (nothing selected) ----
            Column {
                visible: !panel.hasPiece && panel.count === 0
                objectName: "bb-summary"
                width: parent.width
                spacing: 14
                readonly property var sum: builder ? builder.summary : ({})

                Heading {
                    objectName: "bb-summary-heading"
                    kicker: Tr.lang.t("builder.thisBranch")
                    title: parent.sum.setupTitle ? parent.sum.setupTitle : Tr.lang.t("builder.noSetup")
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: parent.sum.setupBody ? parent.sum.setupBody : ""
                    font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }

                // Kitchen chits: only a plan with a till can print them there.
                Group {
                    objectName: "bb-kitchen-chits"
                    visible: parent.sum.hasPos === true
                    title: Tr.lang.t("builder.kitchenChits")
                    Rectangle {
                        id: chitsRow
                        objectName: "bb-till-chits-row"
                        readonly property bool on: panel.sumOf("tillPrintsKitchen") === true
                        readonly property string hint: Tr.lang.t(panel.sumOf("hasSections") === true ? "builder.tillPrintsKitchenHintSections"
                                                                                                      : "builder.tillPrintsKitchenHint")
                        width: parent.width
                        height: Math.max(chitsText.implicitHeight, chitsSwitch.implicitHeight) + 12
                        radius: 8
                        color: chitsMouse.containsMouse && panel.editable ? Theme.surfaceSunken : Theme.transparent
                        // A reader meets the switch alone, with the row's hint: the row
                        // around it is only a larger place to press it.
                        MouseArea {
                            id: chitsMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            enabled: panel.editable
                            onClicked: builder.setTillPrintsKitchen(!chitsRow.on)
                        }
                        DashSwitch {
                            id: chitsSwitch
                            objectName: "bb-till-chits"
                            anchors.left: parent.left; anchors.leftMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            label: Tr.lang.t("builder.tillPrintsKitchen")
                            Accessible.description: chitsRow.hint
                            value: chitsRow.on
                            changeable: panel.editable
                            onChanged: (v) => builder.setTillPrintsKitchen(v)
                        }
                        Column {
                            id: chitsText
                            anchors.left: chitsSwitch.right; anchors.leftMargin: 10
                            anchors.right: parent.right; anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text { width: parent.width; text: Tr.lang.t("builder.tillPrintsKitchen"); font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                            Text { width: parent.width; text: chitsRow.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                        }
                    }
                }

                // The plan's checks, must-fix first; one with a piece picks it.
                Group {
                    objectName: "bb-checks"
                    title: Tr.lang.t("builder.checks")
                    Repeater {
                        model: builder ? builder.problems : []
                        delegate: Rectangle {
                            id: problemRow
                            required property var modelData
                            required property int index
                            readonly property bool pressable: modelData.key.length > 0
                            objectName: "bb-problem-" + index
                            width: body.width
                            height: problemText.implicitHeight + 10
                            radius: 6
                            color: problemMouse.containsMouse && pressable ? Theme.surfaceSunken : Theme.transparent
                            Accessible.role: Accessible.Button
                            Accessible.name: Tr.lang.t(modelData.blocking ? "builder.mustFix" : "builder.worthChecking") + " " + modelData.text
                            MouseArea {
                                id: problemMouse
                                anchors.fill: parent
                                hoverEnabled: problemRow.pressable
                                enabled: problemRow.pressable
                                cursorShape: problemRow.pressable ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: builder.select(problemRow.modelData.key, false)
                            }
                            DashIcon {
                                id: problemIcon
                                // Anchored, not placed: at the reading start in both directions.
                                anchors.left: parent.left; anchors.leftMargin: 4
                                y: 6
                                name: "triangle-alert"
                                color: problemRow.modelData.blocking ? Theme.danger : Theme.warning
                            }
                            Text {
                                id: problemText
                                objectName: "bb-problem-text-" + problemRow.index
                                anchors.left: problemIcon.right; anchors.leftMargin: 8
                                anchors.right: parent.right; anchors.rightMargin: 4
                                y: 5
                                text: problemRow.modelData.text; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            }
                        }
                    }
                    Row {
                        objectName: "bb-all-good"
                        visible: builder && builder.problems.length === 0
                        // As wide as the column, so that it starts at the reading start.
                        width: parent.width
                        spacing: 8
                        DashIcon { name: "circle-check"; color: Theme.success }
                        Text { text: Tr.lang.t("builder.allGood"); font: Theme.body; color: Theme.success; textFormat: Text.PlainText }
                    }
                }

                // Menu categories no section takes.
                Group {
                    id: unroutedGroup
                    objectName: "bb-unrouted"
                    readonly property var cats: panel.sumOf("unroutedCategories") || []
                    visible: panel.sumOf("hasSections") === true && cats.length > 0
                    title: Tr.lang.t("builder.unrouted")
                    hint: Tr.lang.t("builder.unroutedHint", "", { name: panel.sumOf("defaultSection") || "" })
                    Flow {
                        objectName: "bbUnroutedList"
                        width: parent.width
                        spacing: 6
                        // A list of the categories to a screen reader, named as the group is.
                        Accessible.role: Accessible.List
                        Accessible.name: unroutedGroup.title
                        Repeater {
                            model: unroutedGroup.cats
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "bb-unrouted-" + modelData.id
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.name
                                width: chipText.implicitWidth + 16; height: chipText.implicitHeight + 8
                                radius: height / 2
                                color: Theme.surfaceSunken
                                border.width: 1; border.color: Theme.divider
                                Text { id: chipText; anchors.centerIn: parent; text: parent.modelData.name; font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                        }
                    }
                }

                Text {
                    objectName: "bb-locked-hint"
                    visible: !panel.editable
                    width: parent.width
                    text: Tr.lang.t("builder.lockedHint")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }

            // ---- two or more pieces selected ----
            Column {
                objectName: "bb-many"
                visible: panel.count >= 2
                width: parent.width
                spacing: 12
                Heading {
                    kicker: Tr.lang.t("builder.selection")
                    title: Tr.lang.t("builder.piecesSelected", "", {}, panel.count)
                }
                Text {
                    width: parent.width
                    text: Tr.lang.t("builder.manyHint")
                    font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
                DashButton {
                    objectName: "bb-remove"
                    visible: panel.editable
                    width: parent.width
                    variant: Kit.OutlineDanger
                    icon.name: "trash-2"
                    text: Tr.lang.t("builder.removePieces")
                    onClicked: builder.removeSelection()
                }
            }

            // ---- the chosen piece ----
            // Made when a piece is first chosen, or between the frames after
            // the page's first; then kept.
            DashLater {
                visible: panel.hasPiece
                width: parent.width
                ahead: drawn.done
                now: panel.hasPiece
                sourceComponent: Column {
                    id: pieceBody
                    objectName: "bb-piece-inspector"
                    width: parent.width
                    spacing: 14
                    readonly property string self: panel.piece.key !== undefined ? panel.piece.key : ""

                    Heading {
                        objectName: "bb-piece-heading"
                        kicker: panel.piece.kicker !== undefined ? panel.piece.kicker : ""
                        title: panel.piece.name !== undefined ? panel.piece.name : ""
                    }
                    CommitField {
                        objectName: "bb-name"
                        width: parent.width
                        pieceKey: pieceBody.self
                        label: Tr.lang.t("builder.name")
                        value: panel.piece.name !== undefined ? panel.piece.name : ""
                        enabled: panel.editable
                        onCommit: (t) => builder.setName(t)
                    }
                    Repeater {
                        model: panel.piece.findings !== undefined ? panel.piece.findings : []
                        delegate: Text {
                            required property var modelData
                            width: body.width
                            text: modelData.text; font: Theme.small; color: modelData.blocking ? Theme.danger : Theme.warning; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }

                    // ---- device slot ----
                    Column {
                        id: deviceBody
                        visible: panel.piece.kind === "device"
                        objectName: "bb-device-inspector"
                        width: parent.width
                        spacing: 14
                        readonly property var receipts: panel.piece.receiptOptions !== undefined ? panel.piece.receiptOptions : []
                        readonly property var devices: panel.piece.deviceOptions !== undefined ? panel.piece.deviceOptions : []

                        Group {
                            objectName: "bb-receipts"
                            visible: panel.piece.deviceKind === "pos" || panel.piece.deviceKind === "waiter"
                            title: Tr.lang.t("builder.receipts")
                            Note { visible: deviceBody.receipts.length === 0; text: Tr.lang.t("builder.noReceiptPrinters") }
                            DashSelect {
                                objectName: "bb-receipt-select"
                                visible: deviceBody.receipts.length > 0
                                width: parent.width
                                enabled: panel.editable
                                semanticLabel: Tr.lang.t("builder.receipts")
                                options: deviceBody.receipts
                                value: panel.piece.receiptValue
                                onChanged: (v) => builder.setReceiptPrinter(v)
                            }
                        }
                        Group {
                            objectName: "bb-shows-sections"
                            visible: panel.piece.deviceKind === "kitchen"
                            title: Tr.lang.t("builder.showsSections")
                            Note { visible: linkRows.count === 0; text: Tr.lang.t("builder.noSections") }
                            Repeater {
                                id: linkRows
                                model: panel.piece.sectionRows !== undefined ? panel.piece.sectionRows.length : 0
                                delegate: CheckRow {
                                    required property int index
                                    readonly property var row: panel.piece.sectionRows[index]
                                    objectName: "bb-shows-" + index
                                    label: row ? row.label : ""
                                    value: row ? row.checked : false
                                    enabled: panel.editable
                                    onToggled: (v) => builder.toggleLink(row.from, row.to, v)
                                }
                            }
                        }
                        Group {
                            objectName: "bb-the-device"
                            title: Tr.lang.t("builder.theDevice")
                            hint: Tr.lang.t("builder.theDeviceHint")
                            Row {
                                objectName: "bb-presence"
                                width: parent.width
                                spacing: 8
                                // Online filled green, offline faded, not set up a dashed ring.
                                Item {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8; height: 8
                                    Rectangle {
                                        anchors.fill: parent; radius: 4
                                        visible: panel.piece.presence !== "unclaimed"
                                        color: panel.piece.presence === "online" ? Theme.success : Theme.alpha(Theme.textMuted, 0.6)
                                    }
                                    Canvas {
                                        id: dashedDot
                                        anchors.fill: parent
                                        visible: panel.piece.presence === "unclaimed"
                                        readonly property color stroke: Theme.textMuted
                                        onStrokeChanged: requestPaint()
                                        onPaint: {
                                            const g = getContext("2d")
                                            g.reset()
                                            g.strokeStyle = stroke
                                            g.lineWidth = 1
                                            g.setLineDash([2, 2])
                                            g.beginPath()
                                            g.arc(4, 4, 3.5, 0, 2 * Math.PI)
                                            g.stroke()
                                        }
                                    }
                                }
                                Text {
                                    objectName: "bb-presence-text"
                                    width: parent.width - 18
                                    text: panel.piece.presenceText !== undefined ? panel.piece.presenceText : ""
                                    horizontalAlignment: Text.AlignLeft
                                    font: Theme.small; color: panel.piece.presence === "online" ? Theme.success : Theme.textSecondary
                                    wrapMode: Text.Wrap; textFormat: Text.PlainText
                                }
                            }
                            Column {
                                visible: deviceBody.devices.length > 0
                                width: parent.width
                                spacing: 4
                                FieldLabel { text: Tr.lang.t("builder.assignDevice") }
                                DashSelect {
                                    objectName: "bb-device-select"
                                    width: parent.width
                                    enabled: panel.editable
                                    semanticLabel: Tr.lang.t("builder.assignDevice")
                                    placeholder: ""
                                    options: deviceBody.devices
                                    value: panel.piece.deviceValue
                                    onChanged: (v) => builder.bindDevice(v)
                                }
                            }
                            // A setup code pairs a device with a saved slot; shown in full only when issued.
                            Column {
                                objectName: "bb-code-" + pieceBody.self
                                width: parent.width
                                spacing: 6
                                Note {
                                    objectName: "bb-save-for-code"
                                    visible: panel.piece.savedSlot !== true
                                    text: Tr.lang.t("builder.saveForCode")
                                }
                                DashButton {
                                    objectName: "bb-get-code"
                                    visible: panel.piece.savedSlot === true && builder.issuedCode.length === 0
                                    width: parent.width
                                    variant: Kit.Outline
                                    icon.name: "key-round"
                                    text: Tr.lang.t("builder.getCode")
                                    loading: builder !== null && builder.busy
                                    enabled: builder !== null && !builder.busy
                                    onClicked: builder.issueSetupCode()
                                }
                                Rectangle {
                                    objectName: "bb-slot-code"
                                    visible: builder !== null && builder.issuedCode.length > 0 && panel.piece.savedSlot === true
                                    width: parent.width
                                    height: visible ? codeColumn.implicitHeight + 20 : 0
                                    radius: 8
                                    color: Theme.surfaceSunken
                                    Column {
                                        id: codeColumn
                                        x: 10; y: 10
                                        width: parent.width - 20
                                        spacing: 4
                                        Text { width: parent.width; text: Tr.lang.t("builder.codeFor"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                                        Text {
                                            objectName: "bb-code-text"
                                            text: builder ? builder.issuedCode : ""
                                            font: Theme.font("monoStrong", 28)
                                            color: Theme.textPrimary; textFormat: Text.PlainText
                                            LayoutMirroring.enabled: false
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        Text { width: parent.width; text: builder ? Tr.lang.t("builder.codeExpires", "", { when: builder.issuedExpiry }) : ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }

                    // ---- printer ----
                    Column {
                        id: printerBody
                        visible: panel.piece.kind === "printer"
                        objectName: "bb-printer-inspector"
                        width: parent.width
                        spacing: 14
                        readonly property bool network: panel.piece.connection === "network"

                        Group {
                            title: Tr.lang.t("builder.connectsBy")
                            DashSegmentedControl {
                                objectName: "bb-connection"
                                width: parent.width
                                expand: true
                                enabled: panel.editable
                                semanticLabel: Tr.lang.t("builder.connectsBy")
                                options: [{ value: "network", label: Tr.lang.t("builder.connection.network") },
                                          { value: "usb", label: Tr.lang.t("builder.connection.usb") },
                                          { value: "bluetooth", label: Tr.lang.t("builder.connection.bluetooth") }]
                                value: panel.piece.connection
                                onChanged: (v) => builder.setPrinterField("connection", v)
                            }
                            Item {
                                visible: printerBody.network
                                width: parent.width
                                height: visible ? Math.max(ipField.implicitHeight, portField.implicitHeight) : 0
                                CommitField {
                                    id: ipField
                                    objectName: "bb-ip"
                                    anchors.left: parent.left
                                    anchors.right: portField.left; anchors.rightMargin: 8
                                    pieceKey: pieceBody.self
                                    label: Tr.lang.t("builder.ip")
                                    placeholder: "192.168.1.40"
                                    mono: true
                                    textDirection: Kit.LeftToRight
                                    value: panel.piece.ip !== undefined ? panel.piece.ip : ""
                                    enabled: panel.editable
                                    onCommit: (t) => builder.setPrinterField("ip", t)
                                }
                                CommitField {
                                    id: portField
                                    objectName: "bb-port"
                                    anchors.right: parent.right
                                    width: 88
                                    pieceKey: pieceBody.self
                                    label: Tr.lang.t("builder.port")
                                    mono: true
                                    textDirection: Kit.LeftToRight
                                    inputMethodHints: Qt.ImhDigitsOnly
                                    reader: Kit.ParsePort
                                    value: panel.piece.port !== undefined ? String(panel.piece.port) : ""
                                    enabled: panel.editable
                                    onCommit: (t) => builder.setPrinterField("port", t)
                                }
                            }
                            Column {
                                visible: !printerBody.network
                                width: parent.width
                                spacing: 4
                                FieldLabel { text: Tr.lang.t("builder.pluggedInto") }
                                DashSelect {
                                    objectName: "bb-host-select"
                                    width: parent.width
                                    enabled: panel.editable
                                    semanticLabel: Tr.lang.t("builder.pluggedInto")
                                    options: panel.piece.hostOptions !== undefined ? panel.piece.hostOptions : []
                                    value: panel.piece.hostValue
                                    onChanged: (v) => builder.setPrinterField("host", v)
                                }
                            }
                        }
                        Row {
                            id: brandPaper
                            width: parent.width
                            spacing: 12
                            Column {
                                width: (brandPaper.width - brandPaper.spacing) / 2
                                spacing: 4
                                FieldLabel { text: Tr.lang.t("builder.brand") }
                                DashSelect {
                                    objectName: "bb-brand"
                                    width: parent.width
                                    enabled: panel.editable
                                    semanticLabel: Tr.lang.t("builder.brand")
                                    options: [{ value: "__none__", label: Tr.lang.t("builder.brandOther") },
                                              { value: "epson", label: "Epson" },
                                              { value: "star", label: "Star" }]
                                    value: panel.piece.brand
                                    onChanged: (v) => builder.setPrinterField("brand", v)
                                }
                            }
                            Column {
                                width: (brandPaper.width - brandPaper.spacing) / 2
                                spacing: 4
                                FieldLabel { text: Tr.lang.t("builder.paper") }
                                DashSegmentedControl {
                                    objectName: "bb-paper"
                                    width: parent.width
                                    expand: true
                                    enabled: panel.editable
                                    semanticLabel: Tr.lang.t("builder.paper")
                                    options: [{ value: 58, label: Tr.lang.t("builder.mm", "", { n: Kit.lang.number(58) }) },
                                              { value: 80, label: Tr.lang.t("builder.mm", "", { n: Kit.lang.number(80) }) }]
                                    value: panel.piece.paper
                                    onChanged: (v) => builder.setPrinterField("paper", String(v))
                                }
                            }
                        }
                        Group {
                            objectName: "bb-serves"
                            title: Tr.lang.t(panel.piece.role === "kitchen" ? "builder.printsSections" : "builder.printsFor")
                            Note {
                                visible: panel.piece.role === "kitchen" && serveRows.count === 0
                                text: Tr.lang.t("builder.noSections")
                            }
                            Repeater {
                                id: serveRows
                                model: panel.piece.serveRows !== undefined ? panel.piece.serveRows.length : 0
                                delegate: CheckRow {
                                    required property int index
                                    readonly property var row: panel.piece.serveRows[index]
                                    objectName: "bb-serves-" + index
                                    label: row ? row.label : ""
                                    value: row ? row.checked : false
                                    enabled: panel.editable
                                    onToggled: (v) => builder.toggleLink(row.from, row.to, v)
                                }
                            }
                        }
                    }

                    // ---- kitchen section ----
                    Column {
                        id: sectionBody
                        visible: panel.piece.kind === "section"
                        objectName: "bb-section-inspector"
                        width: parent.width
                        spacing: 14
                        readonly property var cats: panel.piece.categories !== undefined ? panel.piece.categories : []

                        Rectangle {
                            objectName: "bb-cooking"
                            visible: panel.piece.cooking !== undefined && panel.piece.cooking.length > 0
                            width: parent.width
                            height: visible ? cookingRow.implicitHeight + 16 : 0
                            radius: 8
                            color: Theme.warningSoft
                            Row {
                                id: cookingRow
                                x: 10; y: 8
                                width: parent.width - 20
                                spacing: 8
                                DashIcon { name: "triangle-alert"; color: Theme.warning }
                                Text { width: parent.width - 28; text: panel.piece.cooking !== undefined ? panel.piece.cooking : ""; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                            }
                        }
                        Column {
                            objectName: "bb-default-box"
                            width: parent.width
                            spacing: 6
                            DashButton {
                                objectName: "bb-make-default"
                                visible: panel.piece.isDefault !== true && panel.editable
                                variant: Kit.Outline; size: Kit.Compact
                                // At the reading start, as the rows under it.
                                anchors.left: parent.left
                                text: Tr.lang.t("builder.makeDefault")
                                onClicked: builder.setDefaultSection()
                            }
                            Row {
                                objectName: "bb-is-default"
                                visible: panel.piece.isDefault === true
                                // As wide as the column, so that it starts at the reading start.
                                width: parent.width
                                spacing: 6
                                DashIcon { name: "circle-check"; color: Theme.success }
                                Text { objectName: "bb-is-default-text"; text: Tr.lang.t("builder.default"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                            Text { width: parent.width; text: Tr.lang.t("builder.defaultHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                        }
                        Group {
                            objectName: "bb-outputs"
                            title: Tr.lang.t("builder.outputs")
                            Note { visible: outputRows.count === 0; text: Tr.lang.t("builder.noOutputs") }
                            Repeater {
                                id: outputRows
                                model: panel.piece.outputRows !== undefined ? panel.piece.outputRows.length : 0
                                delegate: CheckRow {
                                    required property int index
                                    readonly property var row: panel.piece.outputRows[index]
                                    objectName: "bb-output-" + index
                                    label: row ? row.label : ""
                                    detail: row ? row.detail : ""
                                    value: row ? row.checked : false
                                    enabled: panel.editable
                                    onToggled: (v) => builder.toggleLink(row.from, row.to, v)
                                }
                            }
                        }
                        Group {
                            objectName: "bb-categories"
                            title: Tr.lang.t("builder.categories")
                            hint: Tr.lang.t("builder.categoriesHint")
                            Note { visible: sectionBody.cats.length === 0; text: Tr.lang.t("builder.noCategories") }
                            Flickable {
                                visible: sectionBody.cats.length > 0
                                width: parent.width
                                height: Math.min(288, catColumn.implicitHeight)
                                contentHeight: catColumn.implicitHeight
                                clip: true
                                interactive: contentHeight > height
                                Column {
                                    id: catColumn
                                    width: parent.width
                                    CheckRow {
                                        objectName: "bb-select-all"
                                        strong: true
                                        label: Tr.lang.t("builder.selectAll")
                                        detail: panel.piece.allDetail !== undefined ? panel.piece.allDetail : ""
                                        value: panel.piece.allState === "checked" ? true : panel.piece.allState === "mixed" ? null : false
                                        enabled: panel.editable
                                        onToggled: builder.routeAllCategories()
                                    }
                                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                                    Repeater {
                                        model: sectionBody.cats.length
                                        delegate: CheckRow {
                                            required property int index
                                            readonly property var row: sectionBody.cats[index]
                                            objectName: "bb-category-" + (row ? row.id : "")
                                            label: row ? row.name : ""
                                            detail: row ? row.detail : ""
                                            value: row ? row.here : false
                                            enabled: panel.editable
                                            onToggled: (v) => builder.routeCategory(row.id, v)
                                        }
                                    }
                                }
                            }
                            Flow {
                                objectName: "bb-item-overrides"
                                visible: panel.piece.itemOverrides !== undefined && panel.piece.itemOverrides.length > 0
                                width: parent.width
                                spacing: 6
                                Text { text: panel.piece.itemOverrides !== undefined ? panel.piece.itemOverrides : ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                DashButton {
                                    objectName: "bb-item-routing"
                                    variant: Kit.Link; size: Kit.Compact
                                    text: Tr.lang.t("builder.itemOverridesLink")
                                    onIntent: { if (panel.shell && panel.shell.prefetch) panel.shell.prefetch("/settings/kitchen-routing") }
                                    onClicked: builder.openItemRouting()
                                }
                            }
                        }
                    }

                    DashButton {
                        objectName: "bb-remove-piece"
                        visible: panel.editable
                        width: parent.width
                        variant: Kit.OutlineDanger
                        icon.name: "trash-2"
                        text: Tr.lang.t("builder.removePiece")
                        onClicked: builder.removeSelection()
                    }
                }
            }
        }
    }

    // A small kicker above a one-line title (a dash when the title is empty).
    component Heading: Column {
        property string kicker
        property string title
        width: parent ? parent.width : 0
        spacing: 2
        Text { width: parent.width; text: parent.kicker; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        Text {
            width: parent.width
            text: parent.title.length > 0 ? parent.title : "\u2014"
            horizontalAlignment: Text.AlignLeft
            font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    // The label above a select or a segmented control.
    component FieldLabel: Text {
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
    }

    // A small note framed by a dashed outline (4 on, 4 off).
    component Note: Item {
        id: note
        property string text
        width: parent ? parent.width : 0
        height: visible ? noteText.implicitHeight + 20 : 0
        Canvas {
            id: dashes
            anchors.fill: parent
            readonly property color stroke: Theme.divider
            onStrokeChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const g = getContext("2d")
                g.reset()
                g.strokeStyle = stroke
                g.lineWidth = 1
                g.setLineDash([4, 4])
                g.beginPath()
                g.roundedRect(0.5, 0.5, width - 1, height - 1, 8, 8)
                g.stroke()
            }
        }
        Text {
            id: noteText
            x: 12; y: 10
            width: note.width - 24
            text: note.text
            horizontalAlignment: Text.AlignLeft
            font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
    }

    // A pressable row with a checkbox (checked, unchecked or mixed), its label
    // and an optional detail at the end; a mixed row asks for checked.
    component CheckRow: Rectangle {
        id: checkRow
        property var value: false
        property string label
        property string detail
        property bool strong: false
        signal toggled(bool on)
        width: parent ? parent.width : 0
        height: Math.max(36, rowLabel.implicitHeight + 12)
        radius: 6
        opacity: enabled ? 1 : 0.55
        color: rowMouse.containsMouse && enabled ? Theme.surfaceSunken : Theme.transparent
        Accessible.role: Accessible.CheckBox
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: value === true
        MouseArea {
            id: rowMouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: checkRow.enabled
            onClicked: checkRow.toggled(!(checkRow.value === true))
        }
        DashCheckbox {
            id: rowBox
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 32; height: 32
            value: checkRow.value
            enabled: checkRow.enabled
            Accessible.ignored: true
            onChanged: (v) => checkRow.toggled(v)
        }
        Text {
            id: rowLabel
            anchors.left: rowBox.right; anchors.leftMargin: 4
            anchors.right: rowDetail.left; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: checkRow.label
            horizontalAlignment: Text.AlignLeft
            font: checkRow.strong ? Theme.bodyStrong : Theme.body
            color: Theme.textPrimary; elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText
        }
        Text {
            id: rowDetail
            anchors.right: parent.right; anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: checkRow.detail.length > 0 ? Math.min(implicitWidth, checkRow.width * 0.45) : 0
            text: checkRow.detail
            font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
        }
    }

    // A titled block: the title in capitals, an optional hint, then its rows.
    component Group: Column {
        id: group
        property string title
        property string hint
        default property alias rows: rowsColumn.data
        width: parent ? parent.width : 0
        spacing: 6
        Accessible.role: Accessible.Grouping
        Accessible.name: title
        Text { width: parent.width; text: group.title.toUpperCase(); font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        Text { visible: group.hint.length > 0; width: parent.width; text: group.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        Column { id: rowsColumn; width: parent.width; spacing: 4 }
    }

    // A one-line input that hands its text on only when committed (Enter or
    // leaving the field) and different from both the plan's value and the
    // last text it handed on. A new value from the plan (undo, another
    // control) or another piece replaces the typed text.
    component CommitField: DashFormField {
        id: cf
        property string pieceKey
        property string placeholder
        property int textDirection: Kit.NoDirection
        property bool mono: false
        property int inputMethodHints: Qt.ImhNone
        // How the box reads a number typed in it: the reader its commit is read with.
        property int reader: Kit.DashParseNumber
        // A number goes into the box as its exact digits (JavaScript would write 1e-7).
        function _textOf(v) { return v === undefined || v === null ? "" : typeof v === "number" ? KitLogic.numberText(v) : String(v) }
        property string _text: _textOf(value)
        property var _committed: null
        readonly property alias editor: cfBox
        signal commit(string text)
        function _reset() { _text = _textOf(value); _committed = null }
        function _commit() {
            const current = _textOf(value)
            if (_text === current) return
            if (_committed !== null && _text === _committed) return
            _committed = _text
            commit(_text)
        }
        onValueChanged: _reset()
        onPieceKeyChanged: _reset()
        DashTextInput {
            id: cfBox
            width: cf.width
            value: cf._text
            placeholder: cf.placeholder
            semanticLabel: cf.label
            enabled: cf.enabled
            textDirection: cf.textDirection
            mono: cf.mono
            inputMethodHints: cf.inputMethodHints
            reader: cf.reader
            maxLines: 1
            onEdited: (t) => { cf._text = t }
            onSubmitted: cf._commit()
            onFocusShown: (f) => { if (!f) cf._commit() }
        }
    }
}
