import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The account menu: an avatar with the user's initials opens who is signed
// in, the language switch, the three theme choices and sign-out. The popover
// closes before each action runs.
DashPressable {
    id: trigger
    // Its face draws its own focus look.
    focusRing: false
    objectName: "user-menu"
    required property ShellModel shell
    // The avatar's outline on keyboard focus: the chrome's strong text.
    property color ringColor: Theme.chromeText
    readonly property string pref: ShellServices.themePref
    implicitWidth: 44; implicitHeight: 44
    tactile: true
    semanticLabel: Tr.lang.t("common.account")
    // It opens the account menu: a reader hears it open or shut.
    expandable: true
    expanded: menu.showing
    onActivated: menu.opened ? menu.close() : menu.open()
    function act(what) { menu.close(); what() }

    contentItem: Item {
        Rectangle {
            objectName: "user-avatar"
            anchors.centerIn: parent
            width: 32; height: 32; radius: 16
            color: Theme.accent
            border.width: trigger.focusShown ? 2 : 0
            border.color: trigger.ringColor
            Text {
                objectName: "user-initials"
                visible: trigger.shell.userInitials.length > 0
                anchors.centerIn: parent
                text: trigger.shell.userInitials
                font: Theme.smallStrong
                color: Theme.onAccent
                textFormat: Text.PlainText
            }
            DashIcon {
                visible: trigger.shell.userInitials.length === 0
                anchors.centerIn: parent
                name: "user-round"
                size: 16
                color: Theme.onAccent
            }
        }
    }

    // One row of the menu: icon, label, a tick when chosen, a trailing value.
    // A menu item to a screen reader; one of a set of choices (`choice`)
    // carries its mark, on or off.
    component MenuRow: DashPressable {
        id: row
        property string glyph
        property string label
        property string value
        property bool ticked: false
        property bool choice: false
        property bool destructive: false
        property string hint
        width: parent ? parent.width : 248
        implicitHeight: 40
        semanticLabel: hint.length > 0 ? hint : label
        readerRole: Accessible.MenuItem
        announceChecked: choice
        checked: ticked
        background: Rectangle { radius: 8; color: row.hot || row.activeFocus ? Theme.primaryShade2 : Theme.transparent }
        contentItem: Item {
            DashIcon {
                id: rowIcon
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                name: row.glyph
                size: 16
                color: row.destructive ? Theme.errorText : Theme.textMuted
            }
            Text {
                anchors { left: rowIcon.right; leftMargin: 8; right: trail.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: row.label
                font: Theme.body
                color: row.destructive ? Theme.errorText : Theme.textPrimary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Row {
                id: trail
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 8
                DashIcon { visible: row.ticked; name: "check"; size: 16; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    visible: row.value.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.value
                    font: Theme.small
                    color: Theme.textMuted
                    textFormat: Text.PlainText
                }
            }
        }
    }
    component Divider: Item {
        width: parent ? parent.width : 248
        implicitHeight: 9
        Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Theme.divider }
    }

    DashPopover {
        id: menu
        objectName: "user-menu-popover"
        anchor: trigger
        panelWidth: 256
        maxHeight: 360
        align: 2
        readerRole: Accessible.PopupMenu
        readerName: trigger.semanticLabel
        contentItem: Flickable {
            // The arrows go through the rows as Tab does.
            function step(forward) {
                const at = trigger.Window.activeFocusItem
                const next = at ? at.nextItemInFocusChain(forward) : null
                if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            }
            Keys.onDownPressed: step(true)
            Keys.onUpPressed: step(false)
            // The keyboard on the first entry as the menu opens.
            onActiveFocusChanged: if (activeFocus) step(true)
            // The window's overlay sits outside the mirrored root: mirror here.
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            implicitHeight: body.implicitHeight + 8
            contentHeight: body.implicitHeight + 8
            clip: true
            Column {
                id: body
                x: 4; y: 4
                width: parent.width - 8
                Column {
                    objectName: "user-identity"
                    width: parent.width
                    padding: 8
                    spacing: 2
                    Text {
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignLeft
                        text: trigger.shell.userName
                        font: Theme.bodyStrong
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        visible: trigger.shell.userEmail.length > 0
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignLeft
                        text: trigger.shell.userEmail
                        font: Theme.small
                        color: Theme.textMuted
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "user-role"
                        visible: trigger.shell.userRole.length > 0
                        topPadding: 4
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t("roles." + trigger.shell.userRole, trigger.shell.userRole)
                        font: Theme.small
                        color: Theme.textMuted
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                Divider {}
                MenuRow {
                    objectName: "user-menu-language"
                    glyph: "languages"
                    label: Tr.lang.t("nav.language")
                    value: Tr.rightToLeft ? "English" : "العربية"
                    hint: Tr.lang.t("language.switch")
                    onActivated: trigger.act(() => ShellServices.toggleLanguage())
                }
                Divider {}
                Repeater {
                    model: [{ pref: "light", icon: "sun", label: "Light" },
                            { pref: "dark", icon: "moon", label: "Dark" },
                            { pref: "system", icon: "monitor", label: "System" }]
                    delegate: MenuRow {
                        required property var modelData
                        objectName: "user-menu-theme-" + modelData.pref
                        glyph: modelData.icon
                        label: Tr.lang.t("theme." + modelData.pref)
                        choice: true
                        ticked: trigger.pref === modelData.pref
                        onActivated: trigger.act(() => ShellServices.setThemePref(modelData.pref))
                    }
                }
                Divider {}
                MenuRow {
                    objectName: "user-menu-sign-out"
                    glyph: "log-out"
                    label: Tr.lang.t("nav.signOut")
                    destructive: true
                    onActivated: trigger.act(() => trigger.shell.signOut())
                }
            }
        }
    }
}
