import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The limits of one granted capability, typed in display units and handed to
// the page, which writes them.
DashButton {
    id: button
    property string capability
    property bool limited: false
    property bool locked: false
    property var roles
    property var draft: ({})
    objectName: "limits-" + capability
    variant: Kit.Ghost
    size: Kit.Compact
    text: limited ? Tr.lang.t("access.limited") : Tr.lang.t("access.limit")
    onClicked: {
        if (locked) return
        draft = roles.limitsDraft(capability)
        pop.open()
    }

    DashPopover {
        id: pop
        anchor: button
        align: 2
        panelWidth: 280
        Column {
            width: 256
            spacing: 10
            Row {
                visible: button.draft.offersOwn === true
                spacing: 8
                DashSwitch {
                    objectName: "limits-own"
                    value: button.draft.own === true
                    label: Tr.lang.t("access.ownOnly")
                    onChanged: (on) => { let d = Object.assign({}, button.draft); d.own = on; button.draft = d }
                }
                Text { text: Tr.lang.t("access.ownOnly"); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            }
            Repeater {
                model: button.draft.kinds || []
                delegate: Column {
                    width: 256
                    spacing: 4
                    Text { text: modelData.label; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    DashTextInput {
                        id: limitBox
                        objectName: "limit-" + modelData.kind
                        width: parent.width
                        value: button.draft[modelData.kind] || ""
                        placeholder: Tr.lang.t("access.noLimit")
                        semanticLabel: modelData.label
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        // Only digits and the point get in; anything else typed is taken back.
                        onEdited: (text) => {
                            const kept = text.replace(/[^0-9.]/g, "")
                            let d = Object.assign({}, button.draft)
                            d[modelData.kind] = kept
                            button.draft = d
                            if (kept !== text) limitBox.refuseEdit()
                        }
                    }
                }
            }
            Text { width: 256; text: button.draft.hint || ""; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            DashButton {
                objectName: "limits-save"
                size: Kit.Compact
                text: Tr.lang.t("common.save")
                onClicked: { button.roles.saveLimits(button.capability, button.draft); pop.close() }
            }
        }
    }
}
