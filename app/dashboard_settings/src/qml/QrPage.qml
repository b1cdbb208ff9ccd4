import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The QR codes that lead guests to ordering and booking: the organisation's,
// the branch's (also for a branch inside a mall) and one per table.
SettingsShell {
    id: page
    objectName: "qrPage"
    pageTitle: Tr.lang.t("qr.title")
    pageSubtitle: qr.hasOrg ? Tr.lang.t("qr.subtitle") : ""

    QrPageModel { id: qr }
    readonly property bool wideWindow: (Window.window ? Window.window.width : page.width) >= 1024
    readonly property bool roomy: (Window.window ? Window.window.width : page.width) >= 640

    DashEmptyState {
        visible: !qr.hasOrg
        width: parent.width
        icon: "qr-code"
        title: Tr.lang.t("branches.pickOrg")
    }

    // The options every code is made with.
    Rectangle {
        visible: qr.hasOrg
        width: parent.width
        height: options.implicitHeight + 24
        radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
        Flow {
            id: options
            x: 12; y: 12
            width: parent.width - 24
            spacing: 12
            DashSwitch {
                objectName: "qrBrandedCard"
                value: qr.card
                label: Tr.lang.t("qr.opts.brandedCard")
                onChanged: (on) => qr.card = on
            }
            Text {
                height: 32; verticalAlignment: Text.AlignVCenter
                text: Tr.lang.t("qr.opts.brandedCard")
                font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                TapHandler { onTapped: qr.card = !qr.card }
            }
            Text {
                visible: qr.card
                height: 32; verticalAlignment: Text.AlignVCenter
                text: Tr.lang.t("qr.opts.dpiLabel")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            DashSelect {
                visible: qr.card
                width: 80
                semanticLabel: Tr.lang.t("qr.opts.dpiLabel")
                options: [{ value: 150, label: Kit.lang.number(150) }, { value: 300, label: Kit.lang.number(300) },
                          { value: 600, label: Kit.lang.number(600) }]
                value: qr.dpi
                onChanged: (v) => qr.dpi = v
            }
            Text {
                width: options.width
                text: Tr.lang.t("qr.opts.hint")
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
    }

    Repeater {
        model: qr.hasOrg ? ["qr.section.org", "qr.section.branch"] : []
        delegate: Column {
            id: section
            required property var modelData
            required property int index
            width: page.width > 0 ? parent.width : 0
            spacing: 12
            DashSectionHeader { width: parent.width; title: Tr.lang.t(section.modelData) }
            Repeater {
                model: qr.kinds.filter(k => k.orgLevel === (section.index === 0))
                delegate: DashCard {
                    id: kindCard
                    required property var modelData
                    objectName: "qr-kind-" + modelData.kind
                    width: section.width
                    insets: 20
                    opacity: modelData.available ? 1 : 0.7
                    readonly property bool hasResult: modelData.result !== undefined && modelData.result !== null
                    Item {
                        width: parent.width
                        height: Math.max(body.implicitHeight, page.wideWindow && kindCard.hasResult ? result.resultHeight : 0)
                                + (!page.wideWindow && kindCard.hasResult ? result.resultHeight + 16 : 0)
                        Column {
                            id: body
                            // At the reading start, beside the result at the end.
                            anchors.left: parent.left
                            width: page.wideWindow && kindCard.hasResult ? parent.width - 256 - 16 : parent.width
                            spacing: 12
                            Row {
                                spacing: 10
                                width: parent.width
                                DashIcon { name: kindCard.modelData.icon; size: 20; color: Theme.primary }
                                Column {
                                    width: parent.width - 30
                                    spacing: 2
                                    // The card's words are read whether or not it offers a button
                                    // (a code only the owner makes offers none).
                                    Text {
                                        objectName: "qr-title-" + kindCard.modelData.kind
                                        width: parent.width; text: Tr.lang.t(kindCard.modelData.titleKey); font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                    }
                                    Text {
                                        objectName: "qr-description-" + kindCard.modelData.kind
                                        width: parent.width; text: Tr.lang.t(kindCard.modelData.descriptionKey); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                            }
                            Text {
                                visible: !kindCard.modelData.available
                                width: parent.width
                                objectName: "qr-note-" + kindCard.modelData.kind
                                text: Tr.lang.t(kindCard.modelData.noteKey)
                                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            // The place inside the mall, asked only by that kind.
                            Loader {
                                id: mallPlace
                                active: kindCard.modelData.kind === "branchOrderInMall"
                                visible: active
                                width: parent.width
                                sourceComponent: Flow {
                                    width: mallPlace.width
                                    spacing: 12
                                    readonly property real fieldWidth: page.roomy ? (width - 24) / 3 : width
                                    DashTextField {
                                        objectName: "qrPlaceName"
                                        width: parent.fieldWidth
                                        label: Tr.lang.t("qr.inMall.placeName")
                                        value: qr.placeName
                                        enabled: !qr.allBranches
                                        errorText: qr.placeErrors.placeName ? Tr.lang.t(qr.placeErrors.placeName.key, "", { n: Kit.lang.number(qr.placeErrors.placeName.n) }) : ""
                                        onChanged: (t) => qr.placeName = t
                                        onSubmitted: qr.submitPlace()
                                    }
                                    DashTextField {
                                        objectName: "qrFloor"
                                        width: parent.fieldWidth
                                        label: Tr.lang.t("qr.inMall.floor")
                                        value: qr.floor
                                        enabled: !qr.allBranches
                                        errorText: qr.placeErrors.floor ? Tr.lang.t(qr.placeErrors.floor.key, "", { n: Kit.lang.number(qr.placeErrors.floor.n) }) : ""
                                        onChanged: (t) => qr.floor = t
                                        onSubmitted: qr.submitPlace()
                                    }
                                    DashTextField {
                                        objectName: "qrUnitNumber"
                                        width: parent.fieldWidth
                                        label: Tr.lang.t("qr.inMall.unitNumber")
                                        value: qr.unitNumber
                                        enabled: !qr.allBranches
                                        errorText: qr.placeErrors.unitNumber ? Tr.lang.t(qr.placeErrors.unitNumber.key, "", { n: Kit.lang.number(qr.placeErrors.unitNumber.n) }) : ""
                                        onChanged: (t) => qr.unitNumber = t
                                        onSubmitted: qr.submitPlace()
                                    }
                                }
                            }
                            DashButton {
                                anchors.left: parent.left
                                objectName: "qr-generate-" + kindCard.modelData.kind
                                visible: kindCard.modelData.offered
                                icon.name: "qr-code"
                                text: Tr.lang.t("qr.generate")
                                semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t(kindCard.modelData.titleKey) })
                                enabled: kindCard.modelData.available && !kindCard.modelData.generating
                                loading: kindCard.modelData.generating
                                onClicked: kindCard.modelData.kind === "branchOrderInMall" ? qr.submitPlace() : qr.generate(kindCard.modelData.kind)
                                onIntent: qr.warm(kindCard.modelData.kind)
                            }
                            DashFieldError {
                                width: parent.width
                                error: kindCard.modelData.error
                                font: Theme.body
                            }
                        }
                        // Made once the kind has a code to show.
                        Loader {
                            id: result
                            readonly property real resultHeight: item ? item.implicitHeight : 0
                            active: kindCard.hasResult
                            visible: active
                            width: page.wideWindow ? 256 : Math.min(parent.width, 320)
                            anchors.right: page.wideWindow ? parent.right : undefined
                            anchors.left: page.wideWindow ? undefined : parent.left
                            y: page.wideWindow ? 0 : body.implicitHeight + 16
                            sourceComponent: QrResultCard {
                                objectName: "qr-result-" + kindCard.modelData.kind
                                width: result.width
                                code: kindCard.hasResult ? kindCard.modelData.result : ({})
                                title: Tr.lang.t(kindCard.modelData.titleKey)
                            }
                        }
                    }
                }
            }
        }
    }

    // Under every kind's card: made between the frames after the page's
    // first, or at once when the view shows it. Where it stands is counted
    // at the least: the title and options, each section's header and each
    // kind's card at its least height.
    DashLater {
        id: tablesLater
        visible: qr.hasOrg
        width: parent.width
        view: page
        viewTop: 200 + qr.kinds.length * 120
        restingHeight: 260
        sourceComponent: Column {
            width: tablesLater.width
            spacing: 12
            DashSectionHeader { width: parent.width; title: Tr.lang.t("qr.section.tables") }
            QrTableCodes { width: parent.width }
        }
    }
}
