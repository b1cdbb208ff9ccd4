import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The limits of one granted capability, typed in display units and handed to
// the page (`roles`: limitsDraft(key) and saveLimits(key, typed)), which writes
// them. One per page: it stays open while the page's rows are built anew, and
// until something is typed it follows the page's fresh limits.
DashPopover {
    id: pop
    objectName: "limits-popover"
    property var roles
    property string capability
    property var draft: ({})
    property bool dirty: false
    // By kind, why a typed limit is none: shown under its box; a save waits for none.
    readonly property var words: roles && capability.length > 0 ? roles.limitsWords(capability, draft) : ({})
    // Where the pressed button was: the rows under it may be built anew while the panel is open.
    property Item spot: Item {}
    anchor: spot
    panelWidth: 280
    align: 2
    padding: 12

    function openFor(button, key) {
        // In the window's overlay layer, where the panel itself is, while the
        // panel is open: the overlay takes every press of the window while it
        // holds any item, so the spot leaves it as the panel closes.
        spot.parent = pop.parent
        const p = button.mapToItem(spot.parent, 0, 0)
        spot.x = p.x; spot.y = p.y; spot.width = button.width; spot.height = button.height
        capability = key
        draft = roles.limitsDraft(key)
        dirty = false
        open()
    }
    function refill() { if (opened && !dirty && capability.length > 0) draft = roles.limitsDraft(capability) }
    function edit(kind, value) {
        let d = Object.assign({}, draft)
        d[kind] = value
        draft = d
        dirty = true
    }
    Connections {
        target: pop
        function onClosed() { pop.spot.parent = null }
    }
    Connections {
        target: pop.roles
        ignoreUnknownSignals: true
        function onCapabilitiesChanged() { pop.refill() }
        function onAccessChanged() { pop.refill() }
    }

    contentItem: Column {
        spacing: 10
        Row {
            visible: pop.draft.offersOwn === true
            spacing: 8
            DashSwitch {
                objectName: "limits-own"
                value: pop.draft.own === true
                label: Tr.lang.t("access.ownOnly")
                onChanged: (on) => pop.edit("own", on)
            }
            Text { text: Tr.lang.t("access.ownOnly"); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
        }
        Repeater {
            model: pop.draft.kinds || []
            delegate: Column {
                required property var modelData
                width: 256
                spacing: 4
                Text { text: parent.modelData.label; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                DashTextInput {
                    id: limitBox
                    objectName: "limit-" + parent.modelData.kind
                    width: parent.width
                    value: pop.draft[parent.modelData.kind] || ""
                    placeholder: Tr.lang.t("access.noLimit")
                    semanticLabel: parent.modelData.label
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    reader: Kit.DashParseNumber
                    // Kept as typed: what is no limit is said under the box.
                    onEdited: (text) => pop.edit(parent.modelData.kind, text)
                }
                DashFieldError {
                    objectName: "limit-error-" + parent.modelData.kind
                    width: parent.width
                    error: pop.words[parent.modelData.kind] || ""
                    field: limitBox
                }
            }
        }
        Text { width: 256; text: pop.draft.hint || ""; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        DashButton {
            objectName: "limits-save"
            size: Kit.Compact
            text: Tr.lang.t("common.save")
            enabled: Object.keys(pop.words).length === 0
            onClicked: { pop.roles.saveLimits(pop.capability, pop.draft); pop.close() }
        }
    }
}
