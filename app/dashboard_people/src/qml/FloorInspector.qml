import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The selection: one table's label, seats, shape, place and rotation, who sits
// there now and its recent sittings; several tables' count, seats and rotation;
// or a hint. Label and seats are sent when a field is left or submitted.
Column {
    id: inspector
    objectName: "floor-inspector"
    property FloorPageModel floor
    property var shell: null
    readonly property var info: floor ? floor.inspector : ({})
    readonly property var hist: floor ? floor.history : ({})
    readonly property bool one: info.kind === "one"
    // A customer's name opens their sheet (read only) for users who may view customers.
    signal openCustomer(string id)
    readonly property bool customersLinked: floor ? floor.canViewCustomers : false
    spacing: 12

    Text {
        objectName: "floor-inspector-hint"
        visible: info.kind === "none"
        width: parent.width
        wrapMode: Text.Wrap
        text: info.hint || ""
        textFormat: Text.PlainText
        font: Theme.meta; color: Theme.textMuted
    }

    // What a selection shows: made the first time a table is selected, then kept.
    DashLater {
        visible: inspector.info.kind !== "none"
        width: parent.width
        ahead: false
        now: inspector.info.kind !== "none"
        sourceComponent: Column {
            spacing: 12

            Row {
                visible: inspector.info.kind !== "none"
                width: parent.width
                Text {
                    objectName: "floor-inspector-title"
                    width: parent.width - seatsTotal.width
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: inspector.info.title || ""
                    font: Theme.bodyStrong; color: Theme.textPrimary
                }
                Text { id: seatsTotal; text: inspector.info.seatsTotal || ""; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            Text {
                visible: inspector.info.kind === "many"
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("floor.multiHint")
                font: Theme.meta; color: Theme.textMuted
            }

            // Label and seats, committed on leaving the field or Enter.
            Row {
                visible: inspector.one
                width: parent.width
                spacing: 8
                // Each table starts afresh: nothing typed for another, no mark.
                readonly property string tableId: inspector.info.id || ""
                onTableIdChanged: {
                    for (const box of [labelInput, seatsInput]) { box.committed = ""; box.discardDraft() }
                    seatsInput.invalid = false
                }
                Column {
                    width: parent.width - 80
                    spacing: 4
                    Text { text: Tr.lang.t("floor.tableLabel"); font: Theme.meta; color: Theme.textMuted }
                    DashTextInput {
                        id: labelInput
                        objectName: "floor-label-" + (inspector.info.id || "")
                        width: parent.width
                        property string committed: ""
                        value: inspector.info.label || ""
                        placeholder: Tr.lang.t("floor.tableLabel")
                        function commit() {
                            const v = labelInput.input.text
                            if (v === (inspector.info.label || "") || v === committed) return
                            committed = v
                            inspector.floor.patchLabel(inspector.info.id, v)
                        }
                        onSubmitted: commit()
                        onFocusShown: (f) => { if (f) committed = ""; else commit() }
                    }
                }
                Column {
                    width: 72
                    spacing: 4
                    Text { text: Tr.lang.t("floor.seats"); font: Theme.meta; color: Theme.textMuted }
                    DashTextInput {
                        id: seatsInput
                        objectName: "floor-seats-" + (inspector.info.id || "")
                        width: parent.width
                        property string committed: ""
                        property bool invalid: false
                        value: inspector.info.seats || ""
                        textDirection: Kit.LeftToRight
                        inputMethodHints: Qt.ImhDigitsOnly
                        reader: Kit.ParseSeats
                        placeholder: Tr.lang.t("floor.seats")
                        function commit() {
                            const v = seatsInput.input.text
                            if (v === (inspector.info.seats || "") || v === committed) return
                            committed = v
                            invalid = !inspector.floor.patchSeats(inspector.info.id, v)
                        }
                        onSubmitted: commit()
                        onFocusShown: (f) => { if (f) committed = ""; else commit() }
                        // Any change of the text clears the mark, also one
                        // back to the table's own count (which the box does
                        // not report as an edit).
                        Connections {
                            target: seatsInput.input
                            function onTextChanged() { seatsInput.invalid = false }
                        }
                    }
                }
            }
            DashFieldError {
                objectName: "floor-seats-error"
                error: inspector.one && seatsInput.invalid ? Tr.lang.t("floor.errSeats") : ""
                field: seatsInput
                font: Theme.meta
            }

            Column {
                visible: inspector.one
                width: parent.width
                spacing: 4
                Text { text: Tr.lang.t("floor.shape"); font: Theme.meta; color: Theme.textMuted }
                DashSegmentedControl {
                    objectName: "floor-shape"
                    width: parent.width
                    expand: true
                    enabled: inspector.floor ? inspector.floor.editing : false
                    semanticLabel: Tr.lang.t("floor.shape")
                    options: [{ value: "rect", label: Tr.lang.t("floor.shapeRect") },
                              { value: "circle", label: Tr.lang.t("floor.shapeCircle") }]
                    value: inspector.info.shape || "rect"
                    onChanged: (v) => inspector.floor.patchShape(inspector.info.id, v)
                }
            }
            Text {
                objectName: "floor-geometry"
                visible: inspector.one
                text: inspector.info.geometry || ""
                textFormat: Text.PlainText
                font: Theme.mono; color: Theme.textSecondary
                LayoutMirroring.enabled: false
            }
            // At the start edge, on the right in Arabic, also for a section named in Latin letters.
            Text { objectName: "floor-section-name"; visible: inspector.one; width: parent.width; horizontalAlignment: Text.AlignLeft; text: inspector.info.section || ""; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }

            // Rotation, for one or several tables.
            Row {
                visible: inspector.info.kind !== "none"
                width: parent.width
                spacing: 8
                Text {
                    width: parent.width - 2 * 44 - angle.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("floor.rotation")
                    font: Theme.body; color: Theme.textPrimary
                }
                DashIconButton {
                    objectName: "floor-rotate-ccw"
                    icon.name: "rotate-ccw"
                    label: Tr.lang.t("floor.rotateCcw")
                    enabled: inspector.floor ? inspector.floor.editing : false
                    onClicked: inspector.floor.rotate(-15)
                }
                Text {
                    id: angle
                    objectName: "floor-angle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: inspector.info.rotation || ""
                    textFormat: Text.PlainText
                    font: Theme.mono; color: Theme.textPrimary
                    LayoutMirroring.enabled: false
                }
                DashIconButton {
                    objectName: "floor-rotate-cw"
                    icon.name: "rotate-cw"
                    label: Tr.lang.t("floor.rotateCw")
                    enabled: inspector.floor ? inspector.floor.editing : false
                    onClicked: inspector.floor.rotate(15)
                }
            }

            Row {
                visible: inspector.one && (inspector.info.sittingNow || "").length > 0
                width: parent.width
                Text { width: parent.width - sitting.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("floor.sittingNow"); font: Theme.body; color: Theme.textMuted }
                Text {
                    id: sitting
                    objectName: "floor-sitting-now"
                    readonly property bool linked: inspector.customersLinked && (inspector.info.sittingCustomerId || "").length > 0
                    textFormat: Text.PlainText
                    text: inspector.info.sittingNow || ""
                    font: Theme.bodyMedium
                    color: linked ? Theme.accent : Theme.textPrimary
                    // Only where it opens a sheet: a name that opens nothing reads as its text.
                    DashPressable {
                        objectName: "floor-sitting-now-link"
                        anchors.fill: parent
                        visible: sitting.linked
                        enabled: sitting.linked
                        semanticLabel: sitting.text
                        onClicked: inspector.openCustomer(inspector.info.sittingCustomerId)
                    }
                }
            }

            // The table's recent sittings.
            Column {
                visible: inspector.one
                width: parent.width
                spacing: 8
                Text { text: Tr.lang.t("floor.history.title"); font: Theme.bodyStrong; color: Theme.textPrimary }
                DashSkeleton { visible: inspector.hist.state === "loading"; width: parent.width; height: 40 }
                Text {
                    objectName: "floor-history-note"
                    visible: inspector.hist.state === "failed" || inspector.hist.state === "empty"
                    text: Tr.lang.t(inspector.hist.state === "failed" ? "floor.history.failed" : "floor.history.empty")
                    font: Theme.meta; color: Theme.textMuted
                }
                Grid {
                    visible: inspector.hist.state === "ready"
                    columns: 2
                    spacing: 8
                    Repeater {
                        model: inspector.hist.state === "ready" ? inspector.hist.figures : []
                        delegate: Rectangle {
                            required property var modelData
                            width: (inspector.width - 8) / 2
                            height: 56
                            radius: 8
                            color: Theme.transparent
                            border.color: Theme.border
                            Column {
                                x: 8; y: 6
                                width: parent.width - 16
                                Text { text: modelData.label; font: Theme.meta; color: Theme.textMuted; elide: Text.ElideRight; width: parent.width; textFormat: Text.PlainText }
                                Text { text: modelData.value; font: Theme.monoStrong; color: Theme.textPrimary; fontSizeMode: Text.HorizontalFit; width: parent.width; textFormat: Text.PlainText }
                            }
                        }
                    }
                }
                Text { visible: inspector.hist.state === "ready"; text: Tr.lang.t("floor.history.bills"); font: Theme.bodyStrong; color: Theme.textPrimary }
                Repeater {
                    model: inspector.hist.state === "ready" ? inspector.hist.rows : []
                    delegate: Item {
                        required property var modelData
                        width: inspector.width
                        height: 44
                        Column {
                            anchors.left: parent.left
                            width: parent.width - endSlot.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            // The name and its stay start the row: on the right in Arabic.
                            Text {
                                id: sittingName
                                objectName: "floor-sitting-name"
                                anchors.left: parent.left
                                readonly property bool opens: modelData.linked && inspector.customersLinked && (modelData.customerId || "").length > 0
                                width: Math.min(implicitWidth, parent.width)
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.PlainText
                                text: modelData.name
                                font: modelData.linked ? Theme.bodyMedium : Theme.body
                                color: opens ? Theme.accent : Theme.textPrimary
                                DashPressable {
                                    anchors.fill: parent
                                    visible: sittingName.opens
                                    enabled: sittingName.opens
                                    semanticLabel: sittingName.text
                                    onClicked: inspector.openCustomer(modelData.customerId)
                                }
                            }
                            Text { anchors.left: parent.left; text: modelData.meta; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                        Item {
                            id: endSlot
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: modelData.amount !== undefined ? amount.implicitWidth : pill.width
                            height: 24
                            Text { id: amount; visible: modelData.amount !== undefined; anchors.verticalCenter: parent.verticalCenter; text: modelData.amount || ""; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                            DashStatusPill { id: pill; visible: modelData.amount === undefined; compact: true; label: modelData.pill || ""; tone: modelData.pillTone || 0 }
                        }
                    }
                }
            }
        }
    }
}
