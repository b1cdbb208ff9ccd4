import QtQuick
import QtQuick.Layouts
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The sign-in page: the brand panel on the start side of wide windows and the
// form (e-mail, password with its show/hide button, sign-in) in the rest.
// The form fades up when the page is first shown.
Rectangle {
    id: page
    objectName: "signInPage"
    required property ShellModel shell
    color: Theme.background
    readonly property bool brandShown: width >= 1024
    // The page itself holds the keyboard as it comes, nothing of its form
    // does, and reads by its title: a screen reader left on the bare window
    // looks for the focused control by itself at each key, and on a busy
    // machine, where the key reaches the page before the reader has echoed
    // it, it took the field the first Tab went to as where it already stood
    // and never said it.
    Accessible.role: Accessible.Pane
    Accessible.name: Tr.lang.t("auth.welcome")
    Component.onCompleted: forceActiveFocus()

    SignInModel {
        id: model
        onSignedIn: function(location) { page.shell.replace(location) }
        onFailed: function(message) { Toasts.error(message) }
    }
    // A refused form puts the keyboard on its first field in error and says
    // the error (which the field also carries as its description).
    function submit() {
        if (model.submit(page.shell.redirect) || model.busy) return
        const wrong = model.emailErrorKey.length > 0 ? emailField : model.passwordErrorKey.length > 0 ? passwordField : null
        if (wrong === null) return
        wrong.input.forceActiveFocus(Qt.TabFocusReason)
        Kit.announce(wrong, wrong === emailField ? emailForm.error : passwordForm.error)
    }

    DashBrandPanel {
        id: brand
        visible: page.brandShown
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
        width: page.brandShown ? Math.round(page.width * (page.width >= 1280 ? 0.55 : 0.5)) : 0
    }

    Item {
        id: formPanel
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right; left: brand.visible ? brand.right : parent.left }

        Flickable {
            anchors.fill: parent
            anchors.topMargin: 40; anchors.bottomMargin: 40
            contentHeight: Math.max(height, form.implicitHeight)
            clip: true
            ColumnLayout {
                id: form
                objectName: "signInForm"
                width: Math.min(384, formPanel.width - 32)
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(0, (parent.height - implicitHeight) / 2)
                spacing: 0
                // It fades in while rising 6 px when first shown.
                opacity: 0
                transform: Translate { id: rise; y: 6 }
                Component.onCompleted: fadeUp.start()
                ParallelAnimation {
                    id: fadeUp
                    readonly property var curve: [0.25, 1.0, 0.5, 1.0, 1, 1]
                    NumberAnimation { target: form; property: "opacity"; to: 1; duration: Theme.motion(160); easing.type: Easing.Bezier; easing.bezierCurve: fadeUp.curve }
                    NumberAnimation { target: rise; property: "y"; to: 0; duration: Theme.motion(160); easing.type: Easing.Bezier; easing.bezierCurve: fadeUp.curve }
                }

                DashWordmark { Layout.alignment: page.brandShown ? Qt.AlignLeft : Qt.AlignHCenter; height: 36 }
                Item { Layout.preferredHeight: 24 }
                // Why the person signs in again although they did not sign
                // out; a reader is told as the page opens.
                NoticeBanner {
                    objectName: "signin-notice"
                    visible: model.noticeKey.length > 0
                    Layout.fillWidth: true
                    Layout.bottomMargin: 24
                    tone: Theme.Warning
                    icon: "shield-alert"
                    message: model.noticeKey.length > 0 ? Tr.lang.t(model.noticeKey) : ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: message
                    DashLiveRegion { text: parent.visible ? parent.message : "" }
                }
                Text {
                    Layout.fillWidth: true
                    text: Tr.lang.t("auth.welcome")
                    font: Theme.pageTitle
                    color: Theme.textPrimary
                    horizontalAlignment: page.brandShown ? Text.AlignLeft : Text.AlignHCenter
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { Layout.preferredHeight: 4 }
                Text {
                    Layout.fillWidth: true
                    text: Tr.lang.t("auth.signInSubtitle")
                    font: Theme.body
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    horizontalAlignment: page.brandShown ? Text.AlignLeft : Text.AlignHCenter
                }
                Item { Layout.preferredHeight: 32 }
                DashFormField {
                    id: emailForm
                    Layout.fillWidth: true
                    label: Tr.lang.t("auth.email")
                    error: model.emailErrorKey.length > 0 ? Tr.lang.t(model.emailErrorKey) : ""
                    DashTextInput {
                        id: emailField
                        objectName: "signin-email"
                        maxLength: 254
                        width: parent ? parent.width : 320
                        value: model.email
                        placeholder: Tr.lang.t("auth.emailPlaceholder")
                        semanticLabel: Tr.lang.t("auth.email")
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        invalid: model.emailErrorKey.length > 0
                        onEdited: function(text) { model.email = text }
                        onSubmitted: page.submit()
                    }
                }
                Item { Layout.preferredHeight: 16 }
                DashFormField {
                    id: passwordForm
                    Layout.fillWidth: true
                    label: Tr.lang.t("auth.password")
                    error: model.passwordErrorKey.length > 0 ? Tr.lang.t(model.passwordErrorKey) : ""
                    DashTextInput {
                        id: passwordField
                        objectName: "signin-password"
                        width: parent ? parent.width : 320
                        value: model.password
                        placeholder: "••••••••"
                        semanticLabel: Tr.lang.t("auth.password")
                        // A refused sign-in is said as it comes, and stays the
                        // field's description for a reader who comes back to it.
                        semanticDescription: model.failure
                        obscure: !model.showPassword
                        invalid: model.passwordErrorKey.length > 0
                        onEdited: function(text) { model.password = text }
                        onSubmitted: page.submit()
                        trailingItem: Component {
                            DashIconButton {
                                objectName: "signin-show-password"
                                icon.name: model.showPassword ? "eye-off" : "eye"
                                iconSize: 16
                                implicitWidth: 32; implicitHeight: 32
                                label: model.showPassword ? Tr.lang.t("auth.hidePassword")
                                                          : Tr.lang.t("auth.showPassword")
                                // A toggle: a reader hears "Show password" and whether it is on.
                                semanticLabel: Tr.lang.t("auth.showPassword")
                                Accessible.checkable: true
                                Accessible.checked: model.showPassword
                                onClicked: model.showPassword = !model.showPassword
                            }
                        }
                    }
                }
                // A refused sign-in says why here, under the fields it is about,
                // until the next attempt; a reader is told as it appears.
                Row {
                    objectName: "signin-failure"
                    visible: model.failure.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 8
                    DashIcon { name: "octagon-x"; size: 16; color: Theme.errorText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: parent.width - 24
                        text: model.failure
                        font: Theme.small
                        color: Theme.errorText
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        DashLiveRegion { text: parent.text }
                    }
                }
                Item { Layout.preferredHeight: 24 }
                DashButton {
                    objectName: "signin-submit"
                    Layout.fillWidth: true
                    text: Tr.lang.t("auth.signIn")
                    icon.name: "log-in"
                    loading: model.busy
                    onClicked: page.submit()
                }
                Item { Layout.preferredHeight: 16 }
                Text {
                    Layout.fillWidth: true
                    text: Tr.lang.t("signup.noAccount")
                    font: Theme.small
                    color: Theme.textMuted
                    horizontalAlignment: Text.AlignHCenter
                }
                Item { Layout.preferredHeight: 4 }
                DashButton {
                    objectName: "signin-sign-up"
                    Layout.alignment: Qt.AlignHCenter
                    variant: Kit.Ghost
                    text: Tr.lang.t("signup.signUpFree")
                    icon.name: "arrow-up-right"
                    onClicked: ShellServices.openSignUp()
                }
                Item { Layout.preferredHeight: page.brandShown ? 32 : 4 }
                Text {
                    visible: !page.brandShown
                    Layout.fillWidth: true
                    text: ShellServices.copyrightLine
                    textFormat: Text.PlainText
                    font: Theme.small
                    color: Theme.textMuted
                    horizontalAlignment: Text.AlignHCenter
                }
                DashLegalLinks { Layout.alignment: Qt.AlignHCenter }
            }
        }

        // After the form in the item order, so the page's first Tab is the
        // e-mail field (the toggles come once the form is behind), and drawn
        // over the form's scroll area, which would take their presses.
        Row {
            anchors { top: parent.top; right: parent.right; margins: 16 }
            spacing: 4
            DashThemeToggle {}
            DashLanguageToggle {}
        }
    }
}
