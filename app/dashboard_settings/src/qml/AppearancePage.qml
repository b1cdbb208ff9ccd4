import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Appearance: the theme and the language, the signed-in account and the
// product's legal documents.
SettingsShell {
    id: page
    objectName: "appearancePage"
    pageTitle: Tr.lang.t("settings.appearance")
    pageSubtitle: Tr.lang.t("settings.appearanceDesc")

    AppearanceModel { id: appearance }

    readonly property var themeOptions: [
        { value: "light", label: Tr.lang.t("theme.light"), icon: "sun" },
        { value: "dark", label: Tr.lang.t("theme.dark"), icon: "moon" },
        { value: "system", label: Tr.lang.t("theme.system"), icon: "monitor" }
    ]
    readonly property bool roomy: (Window.window ? Window.window.width : page.width) >= 640

    DashListCard {
        width: parent.width
        DashListRow {
            width: parent.width
            glyph: appearance.theme === "light" ? "sun" : appearance.theme === "dark" ? "moon" : "monitor"
            title: Tr.lang.t("settings.themeHint")
            trailing: Component {
                Item {
                    implicitWidth: page.roomy ? segments.implicitWidth : glyphs.implicitWidth
                    implicitHeight: 44
                    DashSegmentedControl {
                        id: segments
                        objectName: "themeControl"
                        visible: page.roomy
                        anchors.verticalCenter: parent.verticalCenter
                        options: page.themeOptions
                        value: appearance.theme
                        semanticLabel: Tr.lang.t("settings.themeHint")
                        onChanged: (v) => appearance.setTheme(v)
                    }
                    GlyphSegments {
                        id: glyphs
                        objectName: "themeGlyphs"
                        visible: !page.roomy
                        anchors.verticalCenter: parent.verticalCenter
                        options: page.themeOptions
                        value: appearance.theme
                        semanticLabel: Tr.lang.t("settings.themeHint")
                        onChanged: (v) => appearance.setTheme(v)
                    }
                }
            }
        }
        DashListRow {
            width: parent.width
            glyph: "languages"
            title: Tr.lang.t("nav.language")
            trailing: Component {
                DashSegmentedControl {
                    objectName: "languageControl"
                    options: [{ value: "en", label: "English" }, { value: "ar", label: "العربية" }]
                    value: appearance.language
                    semanticLabel: Tr.lang.t("nav.language")
                    onChanged: (v) => appearance.setLanguage(v)
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 12
        visible: appearance.signedIn
        DashSectionHeader { width: parent.width; title: Tr.lang.t("settings.account") }
        DashListCard {
            width: parent.width
            DashListRow {
                objectName: "accountRow"
                width: parent.width
                title: appearance.userName
                subtitle: appearance.userEmail.length > 0 ? appearance.userEmail : "—"
                leading: Component {
                    Rectangle {
                        width: 36; height: 36; radius: 18
                        color: Theme.surfaceSunken
                        Text {
                            anchors.centerIn: parent
                            text: appearance.userInitials
                            font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
                trailing: Component {
                    DashStatusPill {
                        visible: appearance.userRole.length > 0
                        tone: Theme.Neutral
                        label: Tr.lang.t("roles." + appearance.userRole, appearance.userRole)
                    }
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 12
        DashSectionHeader { width: parent.width; title: Tr.lang.t("settings.about") }
        DashListCard {
            width: parent.width
            Repeater {
                model: appearance.documents
                delegate: DashListRow {
                    required property var modelData
                    objectName: "doc-" + modelData.key
                    width: parent ? parent.width : 0
                    glyph: "file-text"
                    title: Tr.lang.t(modelData.key)
                    pressable: true
                    onClicked: appearance.openDocument(modelData.url)
                    trailing: Component { DashIcon { name: "external-link"; size: 16; color: Theme.textMuted } }
                }
            }
            DashListRow {
                width: parent.width
                title: Tr.lang.t("app.name")
                subtitle: Tr.lang.t("settings.legalNotice")
                value: "v1.0.0"
                leading: Component {
                    Rectangle {
                        width: 36; height: 36; radius: 10
                        color: Theme.primary
                        Text {
                            anchors.centerIn: parent
                            text: "P"
                            font: Theme.bodyStrong; color: Theme.onPrimary
                        }
                    }
                }
            }
        }
    }
}
