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
    readonly property bool editable: builder !== null && builder.editing
    readonly property int count: builder ? builder.selectionCount : 0
    function sumOf(name) { return builder ? builder.summary[name] : undefined }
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
                        Accessible.role: Accessible.Button
                        Accessible.name: Tr.lang.t("builder.tillPrintsKitchen")
                        Accessible.description: hint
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
                            Text { width: parent.width; text: Tr.lang.t("builder.tillPrintsKitchen"); font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            Text { width: parent.width; text: chitsRow.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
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
                                x: 4; y: 6
                                name: "triangle-alert"
                                color: problemRow.modelData.blocking ? Theme.danger : Theme.warning
                            }
                            Text {
                                id: problemText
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
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: unroutedGroup.cats
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "bb-unrouted-" + modelData.id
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
            Column {
                visible: panel.hasPiece
                objectName: "bb-piece-inspector"
                width: parent.width
                spacing: 10
                Text { width: parent.width; text: panel.piece.subtitle !== undefined ? panel.piece.subtitle : ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                CommitField {
                    objectName: "bb-name"
                    width: parent.width
                    pieceKey: panel.piece.key !== undefined ? panel.piece.key : ""
                    label: Tr.lang.t("builder.field.name")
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
                    CommitField {
                        objectName: "bb-ip"
                        visible: panel.piece.connection === "network"
                        width: parent.width
                        pieceKey: panel.piece.key !== undefined ? panel.piece.key : ""
                        label: Tr.lang.t("builder.field.ip")
                        mono: true
                        textDirection: Kit.LeftToRight
                        value: panel.piece.ip !== undefined ? panel.piece.ip : ""
                        enabled: panel.editable
                        onCommit: (t) => builder.setPrinterField("ip", t)
                    }
                    CommitField {
                        objectName: "bb-port"
                        visible: panel.piece.connection === "network"
                        width: parent.width
                        pieceKey: panel.piece.key !== undefined ? panel.piece.key : ""
                        label: Tr.lang.t("builder.field.port")
                        mono: true
                        textDirection: Kit.LeftToRight
                        value: panel.piece.port !== undefined ? String(panel.piece.port) : ""
                        enabled: panel.editable
                        onCommit: (t) => builder.setPrinterField("port", t)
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

    // A small kicker above a one-line title (a dash when the title is empty).
    component Heading: Column {
        property string kicker
        property string title
        width: parent ? parent.width : 0
        spacing: 2
        Text { width: parent.width; text: parent.kicker; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text {
            width: parent.width
            text: parent.title.length > 0 ? parent.title : "\u2014"
            font: Theme.paneTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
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
        Text { width: parent.width; text: group.title.toUpperCase(); font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text { visible: group.hint.length > 0; width: parent.width; text: group.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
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
        property string _text: value === undefined || value === null ? "" : String(value)
        property var _committed: null
        readonly property alias editor: cfBox
        signal commit(string text)
        function _reset() { _text = value === undefined || value === null ? "" : String(value); _committed = null }
        function _commit() {
            const current = value === undefined || value === null ? "" : String(value)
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
            maxLines: 1
            onEdited: (t) => { cf._text = t }
            onSubmitted: cf._commit()
            onFocusShown: (f) => { if (!f) cf._commit() }
        }
    }
}
