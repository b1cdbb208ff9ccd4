import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// Every step under its stage, with its state: done, current, locked (go-live
// until the service allows it), optional, and how many things were added.
Column {
    id: nav
    objectName: "onbNavigator"
    property OnboardingPageModel model
    spacing: 2
    Accessible.role: Accessible.List
    Accessible.name: Tr.lang.t("onboarding.navLabel")

    Repeater {
        model: nav.model ? nav.model.rows.length : 0
        Column {
            id: entry
            readonly property var row: nav.model.rows[index]
            width: nav.width
            spacing: 2
            Text {
                visible: entry.row.stageFirst
                topPadding: index === 0 ? 0 : 12
                bottomPadding: 4
                leftPadding: 8
                text: Tr.lang.t("onboarding.stages." + entry.row.stage).toUpperCase()
                textFormat: Text.PlainText
                font: Theme.meta; color: Theme.textMuted
            }
            DashPressable {
                id: press
                objectName: "onb-nav-" + entry.row.key
                width: parent.width
                // 48 high; a title that needs two lines makes it taller.
                height: Math.max(48, words.implicitHeight + 16)
                interactive: !entry.row.locked
                selected: entry.row.current
                semanticLabel: [Tr.lang.t("onboarding.steps." + entry.row.key + ".title"),
                                entry.row.optional ? Tr.lang.t("onboarding.optional") : "",
                                entry.row.countLine ? Tr.lang.t("onboarding.countAdded", "", { countText: Kit.lang.number(entry.row.count) }, entry.row.count) : ""]
                               .filter(function (s) { return s.length > 0 }).join(", ")
                opacity: entry.row.locked ? 0.5 : 1
                onActivated: nav.model.select(entry.row.index)
                onIntent: if (!entry.row.locked) nav.model.warm(entry.row.key)
                contentItem: Rectangle {
                    radius: 10
                    color: entry.row.current ? Theme.alpha(Theme.accent, 0.10)
                                             : (press.hot ? Theme.alpha(Theme.textPrimary, 0.04) : Theme.transparent)
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 10
                        Rectangle {
                            width: 28; height: 28; radius: 14
                            anchors.verticalCenter: parent.verticalCenter
                            color: entry.row.tone === "success" ? Theme.successSoft
                                 : entry.row.tone === "accent" ? Theme.alpha(Theme.accent, 0.15) : Theme.surfaceSunken
                            border.width: entry.row.outline ? 1.5 : 0
                            border.color: Theme.accent
                            DashIcon {
                                anchors.centerIn: parent
                                name: entry.row.glyph
                                size: 14
                                color: entry.row.tone === "success" ? Theme.success
                                     : entry.row.tone === "accent" ? Theme.accent : Theme.textMuted
                            }
                        }
                        Column {
                            id: words
                            width: parent.width - 38
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            // The title keeps its words whole: the "Optional" chip goes
                            // under it when both do not fit on one line, and a title
                            // longer than the line wraps.
                            Flow {
                                width: parent.width
                                spacing: 6
                                PalvoFitText {
                                    id: title
                                    objectName: "onb-nav-title-" + entry.row.key
                                    width: Math.min(naturalWidth, parent.width)
                                    wrapMode: Text.Wrap
                                    text: Tr.lang.t("onboarding.steps." + entry.row.key + ".title")
                                    textFormat: Text.PlainText
                                    font: entry.row.current || entry.row.done ? Theme.bodyMedium : Theme.body
                                    color: entry.row.current || entry.row.done ? Theme.textPrimary : Theme.textSecondary
                                }
                                // Centred on a line of the title, on its line or under it.
                                Item {
                                    visible: entry.row.optional
                                    width: chip.width
                                    height: Math.max(chip.height, title.implicitHeight / Math.max(1, title.lineCount))
                                    Rectangle {
                                        id: chip
                                        objectName: "onb-nav-optional-" + entry.row.key
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: chipText.implicitWidth + 10; height: chipText.implicitHeight + 2
                                        radius: height / 2
                                        color: Theme.surfaceSunken
                                        Text { id: chipText; anchors.centerIn: parent; text: Tr.lang.t("onboarding.optional"); font: Theme.meta; color: Theme.textMuted }
                                    }
                                }
                            }
                            Text {
                                visible: entry.row.countLine
                                text: Tr.lang.t("onboarding.countAdded", "", { countText: Kit.lang.number(entry.row.count) }, entry.row.count)
                                textFormat: Text.PlainText
                                font: Theme.meta; color: Theme.textMuted
                            }
                        }
                    }
                }
            }
        }
    }
}
