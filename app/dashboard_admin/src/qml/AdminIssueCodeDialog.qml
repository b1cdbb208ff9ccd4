import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Issues a one-time code that pairs a new device with the branch in scope,
// then shows it once, in full, to be read off the screen.
DashDialog {
    id: dialog
    objectName: "adminIssueCodeDialog"
    // The branch the code pairs a device with: the page's.
    property string branchId
    maxWidth: 440
    onAboutToShow: issuing.start()

    IssueCodeModel { id: issuing; branchId: dialog.branchId }

    readonly property bool issued: issuing.issued.length > 0
    // The fields and the button the issue went from are gone once the code
    // shows: the keyboard goes on to Done, the one thing left to press. Also
    // while the dialog is still coming in: a code issued at once from the
    // keyboard came before the opening was over, and the keyboard stayed in
    // the hidden field.
    onIssuedChanged: if (issued) Qt.callLater(() => { if (dialog.issued && dialog.visible) done.forceActiveFocus(Qt.TabFocusReason) })
    property list<Item> buttons: [
        DashButton { objectName: "issue-cancel"; visible: !dialog.issued; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() },
        DashButton { objectName: "issue-submit"; visible: !dialog.issued; text: Tr.lang.t("devices.activation.issue"); loading: issuing.busy; onClicked: issuing.issue() },
        DashButton { id: done; objectName: "issue-done"; visible: dialog.issued; text: Tr.lang.t("common.done"); onClicked: dialog.close() }
    ]

    contentItem: DashSurface {
        title: Tr.lang.t("devices.activation.issueTitle")
        subtitle: Tr.lang.t("devices.activation.issueHint")
        // Before issuing: cancel and issue; afterwards only done. All three
        // stand in the footer from the start, each shown while it applies: a
        // button moved into the footer as it showed was met by a screen
        // reader where it no longer stood, and taken for a dead one.
        actions: dialog.buttons
        // One column: what is hidden takes no room.
        Column {
            width: parent.width
            Column {
                width: parent.width
                spacing: 14
                visible: !dialog.issued
                DashTextField {
                    objectName: "code-label"
                    width: parent.width
                    label: Tr.lang.t("devices.activation.labelField")
                    placeholder: Tr.lang.t("devices.activation.labelPlaceholder")
                    value: issuing.label
                    maxLength: 120
                    autofocus: true
                    onChanged: (t) => issuing.label = t
                    onSubmitted: issuing.issue()
                }
                DashFormField {
                    width: parent.width
                    label: Tr.lang.t("devices.kind")
                    DashSelect {
                        objectName: "code-kind"
                        width: parent.width
                        value: issuing.kind
                        options: ["pos", "kds", "waiter"].map(k => ({ value: k, label: Tr.lang.t("devices.kinds." + k) }))
                        onChanged: (v) => issuing.kind = v
                    }
                }
            }
            Rectangle {
                objectName: "issued-code"
                visible: dialog.issued
                width: parent.width
                height: visible ? issuedText.implicitHeight + 40 : 0
                radius: 12
                color: Theme.surfaceSunken
                border.width: 1
                border.color: Theme.divider
                // Said as soon as it shows: the code is read off the screen once.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: issuing.issued
                DashLiveRegion { text: issuing.issued }
                Text {
                    id: issuedText
                    anchors.centerIn: parent
                    text: issuing.issued
                    font.family: Theme.monoStrong.family
                    font.weight: Theme.monoStrong.weight
                    font.pixelSize: 36
                    font.letterSpacing: 6
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                    LayoutMirroring.enabled: false
                }
            }
        }
    }
}
