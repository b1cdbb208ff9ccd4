import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The attendance and pay rules of the business or of one branch: the late
// arrival ladder with its preview, the pay basis, the policies and the
// attendance rules, saved together after the changes are confirmed.
DashPageScaffold {
    id: page
    objectName: "rulesPage"
    property var shell: null
    // The page's own breakpoints, on the window's width: the cards' grids
    // reflow from one column to several as the window widens.
    readonly property real windowWidth: page.Window.window ? page.Window.window.width : width
    readonly property bool sm: windowWidth >= 640
    readonly property bool md: windowWidth >= 768
    readonly property bool lg: windowWidth >= 1024
    // The cards' inner margin: a little tighter on a phone-sized window.
    readonly property real cardInset: Theme.isPhone(windowWidth) ? 12 : 16
    title: Tr.lang.t("staff.rules")
    subtitle: rules.phase === "form" ? Tr.lang.t("staff.rulesSubtitle") : ""

    DashDrawn { id: drawn }

    // The form's parts, read from the model once per change: each read of a
    // model's list or map makes it anew for the script, and the ladder's
    // rungs and the example read them many times over.
    readonly property var formTiers: rules.tiers
    readonly property var formPreview: rules.preview
    readonly property var formErrors: rules.errors
    readonly property var formBasis: rules.basis
    // What a rung can take off, the same list for every rung.
    readonly property var tierKinds: [{ value: "minutes", label: Tr.lang.t("staff.kindMinutes") },
                                      { value: "day_fraction", label: Tr.lang.t("staff.kindDayFraction") },
                                      { value: "piastres", label: Tr.lang.t("staff.kindFixed") }]
    // The fonts of the rungs' lines, measured by one pair for every rung.
    FontMetrics { id: tierLineFont; font: Theme.small }
    FontMetrics { id: tierExampleFont; font: Theme.font("mono", Theme.small.pixelSize) }

    RulesPageModel {
        id: rules
        onConfirmRequested: confirm.open()
    }

    actions: Component {
        TeamRefreshButton {
            objectName: "rules-refresh"
            busy: rules.fetching
            onRefreshRequested: rules.refetch()
        }
    }
    // Whose rules: the business's or one branch's, at the start under the title.
    toolbar: Component {
        Item {
            implicitHeight: scopeSelect.height
            DashSelect {
                id: scopeSelect
                objectName: "rules-scope"
                anchors.left: parent.left
                width: 256
                semanticLabel: Tr.lang.t("staff.rulesFor")
                options: rules.scopeOptions
                value: rules.scope
                onChanged: (v) => rules.setScope(v)
                // Hovering a scope starts reading its rules, so choosing it shows them at once.
                onIntent: (v) => rules.warmScope(v)
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.rules.edit", "hr.rules.view"]
            titleKey: "staff.rules"
            bodyKey: "staff.rulesNoAccess"
        }

        // The placeholder and the failure are made only while they show.
        Loader {
            active: gate.open && rules.phase === "loading"
            visible: active
            sourceComponent: Column {
                objectName: "rules-skeleton"
                spacing: 16
                DashSkeleton { width: 256; height: 12 }
                DashSkeleton { width: 192; height: 12 }
            }
        }

        Loader {
            active: gate.open && rules.phase === "failed"
            visible: active
            width: parent.width
            sourceComponent: DashErrorState {
                title: Tr.lang.t("staff.rulesLoadError")
                message: rules.loadError
                canRetry: true
                // Busy while the rules are read again.
                retrying: rules.fetching
                retryLabel: Tr.lang.t("common.retry")
                onRetry: rules.retry()
            }
        }

        Column {
            id: form
            objectName: "rulesForm"
            visible: gate.open && rules.phase === "form"
            width: parent.width
            spacing: 16

            // The notes are made only while they show.
            Loader {
                active: !rules.canEdit
                visible: active
                width: parent.width
                sourceComponent: RulesNote {
                    objectName: "rules-read-only"
                    icon: "eye"
                    text: Tr.lang.t("staff.rulesReadOnly")
                }
            }
            Loader {
                active: rules.firstTime
                visible: active
                width: parent.width
                sourceComponent: RulesNote {
                    objectName: "rules-first-time"
                    warning: true
                    text: Tr.lang.t("kelmo.rulesFirstTitle")
                    detail: rules.suggested ? Tr.lang.t("staff.rulesSuggested") : ""
                }
            }

            // A branch's own rules, each one can go back to the business's (made
            // only for a branch: the business's own rules hold none).
            Loader {
                active: rules.scope !== "__business__"
                visible: active
                width: parent.width
                sourceComponent: DashCard {
                    insets: page.cardInset
                    Column {
                        width: parent.width
                        spacing: 12
                        RulesHead { title: Tr.lang.t("staff.rulesBranchTitle"); hint: Tr.lang.t("staff.rulesBranchHint") }
                        Text {
                            visible: rules.chips.length === 0
                            width: parent.width; wrapMode: Text.Wrap
                            text: Tr.lang.t("staff.rulesBranchNone"); font: Theme.body; color: Theme.textMuted
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: rules.chips
                                RuleChip {
                                    required property var modelData
                                    objectName: "rules-chip-" + modelData.key
                                    label: modelData.label
                                    following: modelData.following
                                    actionText: modelData.action
                                    onToggled: rules.toggleInherit(modelData.key)
                                }
                            }
                        }
                        DashButton {
                            objectName: "rules-follow-business"
                            visible: rules.canEdit && rules.chips.length > 0
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: "rotate-ccw"
                            text: Tr.lang.t("staff.rulesFollowBusiness")
                            onClicked: follow.open()
                        }
                    }
                }
            }

            // The late arrival ladder.
            DashCard {
                insets: page.cardInset
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 8
                    RulesHead { title: Tr.lang.t("staff.lateLadder"); hint: Tr.lang.t("staff.lateLadderHint") }
                    Text {
                        anchors.left: parent.left
                        visible: page.formTiers.length === 0
                        text: Tr.lang.t("staff.noTiers"); font: Theme.body; color: Theme.textMuted
                    }
                    Repeater {
                        // By count: a typed value changes the tiers, which must
                        // not rebuild the rows (the field being typed in would go).
                        model: page.formTiers.length
                        Rectangle {
                            id: rung
                            required property int index
                            readonly property var modelData: page.formTiers[index] || ({})
                            // Every tier has the same fields: a reader hears which tier each is of.
                            readonly property string tierName: Tr.lang.t("staff.tierNumber", "", { n: Kit.lang.figure(index + 1, 0, 0) })
                            objectName: "rules-tier-" + modelData.index
                            width: form.width - 2 * page.cardInset
                            height: rungBody.height + 24
                            radius: 8
                            color: Theme.transparent
                            border.color: Theme.border
                            // Wide: the row's number, its inputs and line, and the remove
                            // button side by side; narrower the button goes under the inputs.
                            Item {
                                id: rungBody
                                x: 12; y: 12
                                width: parent.width - 24
                                height: page.md ? Math.max(rungColumn.implicitHeight, removeTier.visible ? removeTier.height : 0, 24)
                                                : rungColumn.implicitHeight + (removeTier.visible ? 8 + removeTier.height : 0)
                                Rectangle {
                                    id: rungBadge
                                    visible: page.md
                                    anchors.left: parent.left
                                    width: 24; height: 24; radius: 12
                                    color: Theme.surfaceSunken
                                    Accessible.ignored: true
                                    Text { anchors.centerIn: parent; text: Kit.lang.figure(rung.index + 1, 0, 0); font: Theme.font("monoMedium", Theme.small.pixelSize); color: Theme.textSecondary; textFormat: Text.PlainText }
                                }
                                Column {
                                    id: rungColumn
                                    anchors.left: page.md ? rungBadge.right : parent.left
                                    anchors.leftMargin: page.md ? 12 : 0
                                    width: parent.width - (page.md ? 36 + (removeTier.visible ? removeTier.width + 8 : 0) : 0)
                                    spacing: 12
                                    RulesGrid {
                                        cols: page.lg ? 4 : page.sm ? 2 : 1
                                        spacing: 8
                                        RulesField {
                                            width: parent.cell
                                            small: true
                                            label: Tr.lang.t("staff.fromMinutes")
                                            DashNumberInput {
                                                objectName: "rules-tier-" + rung.modelData.index + "-from"
                                                width: parent.width
                                                semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("staff.fromMinutes"), name: rung.tierName })
                                                value: rung.modelData.from
                                                decimals: 0
                                                unit: Tr.lang.t("inputs.unitMin")
                                                suffix: unit
                                                invalid: rung.modelData.bad === true
                                                enabled: rules.canEdit
                                                onEdited: (v) => rules.setTier(rung.modelData.index, "from", v)
                                            }
                                        }
                                        RulesField {
                                            width: parent.cell
                                            small: true
                                            label: Tr.lang.t("staff.toMinutes")
                                            DashNumberInput {
                                                objectName: "rules-tier-" + rung.modelData.index + "-to"
                                                width: parent.width
                                                semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("staff.toMinutes"), name: rung.tierName })
                                                value: rung.modelData.to
                                                decimals: 0
                                                allowEmpty: true
                                                placeholder: Tr.lang.t("staff.noLimit")
                                                unit: Tr.lang.t("inputs.unitMin")
                                                suffix: unit
                                                invalid: rung.modelData.bad === true
                                                enabled: rules.canEdit
                                                onEdited: (v) => rules.setTier(rung.modelData.index, "to", v)
                                            }
                                        }
                                        RulesField {
                                            width: parent.cell
                                            small: true
                                            label: Tr.lang.t("staff.deduct")
                                            DashSelect {
                                                objectName: "rules-tier-" + rung.modelData.index + "-kind"
                                                width: parent.width
                                                semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("staff.deduct"), name: rung.tierName })
                                                options: page.tierKinds
                                                value: rung.modelData.kind
                                                enabled: rules.canEdit
                                                onChanged: (v) => rules.setTier(rung.modelData.index, "kind", v)
                                            }
                                        }
                                        RulesField {
                                            width: parent.cell
                                            small: true
                                            label: Tr.lang.t("staff.amount")
                                            DashNumberInput {
                                                objectName: "rules-tier-" + rung.modelData.index + "-amount"
                                                width: parent.width
                                                semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("staff.amount"), name: rung.tierName })
                                                value: rung.modelData.amount
                                                step: rung.modelData.kind === "minutes" ? 5 : rung.modelData.kind === "piastres" ? 50 : 0.25
                                                decimals: rung.modelData.kind === "minutes" ? 0 : 2
                                                minDecimals: rung.modelData.kind === "piastres" ? 2 : 0
                                                unit: rung.modelData.kind === "minutes" ? Tr.lang.t("inputs.unitMin")
                                                      : rung.modelData.kind === "day_fraction" ? Tr.lang.t("staff.ofADay") : Kit.lang.currencyLabel()
                                                suffix: unit
                                                enabled: rules.canEdit
                                                onEdited: (v) => rules.setTier(rung.modelData.index, "amount", v)
                                            }
                                        }
                                    }
                                    // What the tier costs, then its worked example in tabular figures.
                                    Flow {
                                        objectName: "rules-tier-" + rung.modelData.index + "-line"
                                        width: parent.width
                                        spacing: 4
                                        // Widths from the texts' own advance: a wrapping text's width read
                                        // from its implicit width loops (it lays out again at each width).
                                        Text { objectName: "rules-tier-" + rung.modelData.index + "-described"; width: Math.min(Math.ceil(tierLineFont.advanceWidth(text)), parent.width); wrapMode: Text.Wrap; text: rung.modelData.described || ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                        Text { visible: (rung.modelData.example || "").length > 0; text: "\u00b7"; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                        Text { width: Math.min(Math.ceil(tierExampleFont.advanceWidth(text)), parent.width); wrapMode: Text.Wrap; text: rung.modelData.example || ""; font: tierExampleFont.font; color: Theme.textMuted; textFormat: Text.PlainText }
                                    }
                                }
                                DashIconButton {
                                    id: removeTier
                                    objectName: "rules-tier-" + rung.modelData.index + "-remove"
                                    visible: rules.canEdit
                                    anchors.right: page.md ? parent.right : undefined
                                    anchors.left: page.md ? undefined : parent.left
                                    y: page.md ? 0 : rungColumn.implicitHeight + 8
                                    icon.name: "trash-2"
                                    iconSize: 16
                                    color: Theme.errorText
                                    label: Tr.lang.t("staff.removeTier")
                                    semanticLabel: Tr.lang.t("named.remove", "", { name: rung.tierName })
                                    variant: Kit.Ghost
                                    onClicked: rules.removeTier(rung.modelData.index)
                                }
                            }
                        }
                    }
                    // Made when the ladder has a problem to tell.
                    Loader {
                        active: page.formErrors.tiers !== undefined
                        visible: active
                        width: parent.width
                        sourceComponent: Text {
                            objectName: "rules-tier-error"
                            wrapMode: Text.Wrap
                            text: page.formErrors.tiers !== undefined ? page.formErrors.tiers : ""
                            textFormat: Text.PlainText
                            font: Theme.body; color: Theme.errorText
                            // Read out when it appears or changes.
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                            DashLiveRegion { text: parent.Accessible.name }
                        }
                    }
                    DashButton {
                        objectName: "rules-add-tier"
                        visible: rules.canEdit
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("staff.addTier")
                        onClicked: rules.addTier()
                    }
                }
            }

            // The cards under the ladder, the worked example first: made once
            // they come near the view, or between frames after the page shows;
            // until then they stand at about their height.
            DashLater {
                width: parent.width
                view: page
                // Where it stands in the page: no lower than the truth. The
                // ladder's rows come in the same change as the form, before the
                // form is laid out again, so its place is counted at the least
                // from them too: the ladder's card at its least height, each
                // rung at its own. The header above counts once the page is
                // laid out; until then, and until the form is shown, it counts
                // as far below.
                viewTop: rules.phase !== "form" || page.bodyTop <= 0 ? 1e9
                         : Math.max(y, 76 + page.formTiers.length * 104) + form.y + page.bodyTop
                ahead: drawn.done
                restingHeight: 1400
                sourceComponent: Column {
                    spacing: 16

                    // Trying the ladder on a worked example.
                    DashCard {
                        insets: page.cardInset
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 16
                            RulesHead { title: Tr.lang.t("staff.ladderPreviewTitle"); hint: Tr.lang.t("staff.ladderPreviewHint"); icon: "flask-conical" }
                            RulesGrid {
                                cols: page.sm ? 3 : 1
                                RulesField {
                                    width: parent.cell
                                    label: Tr.lang.t("staff.previewLate")
                                    DashNumberInput {
                                        objectName: "rules-preview-late"
                                        width: parent.width
                                        semanticLabel: Tr.lang.t("staff.previewLate")
                                        value: page.formPreview.late
                                        max: 1440; step: 5; decimals: 0; steppers: true; centered: true
                                        presets: page.formPreview.presets
                                        presetLabels: page.formPreview.presetLabels
                                        unit: Tr.lang.t("inputs.unitMin")
                                        suffix: unit
                                        hint: page.formPreview.lateHint
                                        onEdited: (v) => rules.setPreview("late", v)
                                    }
                                }
                                RulesField {
                                    width: parent.cell
                                    label: Tr.lang.t("staff.previewSalary")
                                    DashNumberInput {
                                        objectName: "rules-preview-salary"
                                        width: parent.width
                                        semanticLabel: Tr.lang.t("staff.previewSalary")
                                        value: page.formPreview.salary
                                        step: 500; decimals: 2; minDecimals: 2
                                        unit: Kit.lang.currencyLabel()
                                        suffix: unit
                                        onEdited: (v) => rules.setPreview("salary", v)
                                    }
                                }
                                RulesField {
                                    width: parent.cell
                                    label: Tr.lang.t("staff.previewShift")
                                    DashNumberInput {
                                        objectName: "rules-preview-shift"
                                        width: parent.width
                                        semanticLabel: Tr.lang.t("staff.previewShift")
                                        value: page.formPreview.shift
                                        min: 1; max: 24; step: 0.5; decimals: 2; steppers: true; centered: true
                                        unit: Tr.lang.t("inputs.unitHour")
                                        suffix: unit
                                        onEdited: (v) => rules.setPreview("shift", v)
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "rules-preview-result"
                                width: parent.width
                                height: result.implicitHeight + 24
                                radius: 8
                                color: Theme.surfaceSunken
                                // Read out again as the lateness or the ladder changes what it says.
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: page.formPreview.lateText + " " + page.formPreview.outcome + page.formPreview.docks
                                DashLiveRegion { text: parent.Accessible.name }
                                // The lateness, an arrow in the reading direction, then what it costs.
                                Flow {
                                    id: result
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    spacing: 8
                                    // Tabular figures, so the line keeps its place while the lateness is typed.
                                    Text { objectName: "rules-preview-late-text"; text: page.formPreview.lateText; font: Theme.font("monoMedium", Theme.bodyMedium.pixelSize); color: Theme.textPrimary; textFormat: Text.PlainText }
                                    DashIcon { name: Tr.rightToLeft ? "arrow-left" : "arrow-right"; size: 16; color: Theme.textMuted; y: 2 }
                                    PalvoFitText {
                                        objectName: "rules-preview-outcome"
                                        width: Math.min(naturalWidth, result.width)
                                        wrapMode: Text.Wrap
                                        textFormat: Text.StyledText
                                        measuredText: page.formPreview.outcome + (page.formPreview.docks || "")
                                        measuredFont: Qt.font({ family: Theme.body.family, pixelSize: Theme.body.pixelSize, weight: Font.Bold })
                                        text: page.formPreview.outcome.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                              + (page.formPreview.docks ? "<b>" + page.formPreview.docks.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>" : "")
                                        font: Theme.body; color: Theme.textPrimary
                                    }
                                }
                            }
                            Rectangle {
                                visible: page.formTiers.length > 0
                                width: parent.width
                                height: samples.implicitHeight
                                radius: 8
                                color: Theme.transparent
                                border.color: Theme.border
                                Column {
                                    id: samples
                                    width: parent.width
                                    Repeater {
                                        model: page.formPreview.samples
                                        Rectangle {
                                            required property var modelData
                                            required property int index
                                            objectName: "rules-preview-sample-" + index
                                            Accessible.role: Accessible.ListItem
                                            Accessible.name: modelData.label + " " + modelData.value
                                            Accessible.selected: modelData.selected === true
                                            width: samples.width
                                            height: 36
                                            color: modelData.selected ? Theme.alpha(Theme.primary, 0.05) : Theme.transparent
                                            Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.border }
                                            Text {
                                                objectName: "rules-preview-sample-" + index + "-label"
                                                x: 12; anchors.verticalCenter: parent.verticalCenter
                                                width: parent.width / 2
                                                text: modelData.label; font: Theme.font("mono", Theme.small.pixelSize); color: Theme.textMuted
                                                textFormat: Text.PlainText
                                            }
                                            Text {
                                                anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                                                text: modelData.value; font: Theme.font("monoMedium", Theme.bodyMedium.pixelSize); color: Theme.textPrimary
                                                textFormat: Text.PlainText
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // What a day's pay and an absence are worked out from.
                    DashCard {
                        insets: page.cardInset
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 12
                            RulesHead { title: Tr.lang.t("staff.payBasis"); hint: Tr.lang.t("staff.payBasisHint") }
                            RulesGrid {
                                cols: page.sm ? 2 : 1
                                Repeater {
                                    model: [{ key: "workingDays", label: "staff.workingDays", step: 0.5, decimals: 2, unit: "staff.daysUnit", obj: "rules-working-days" },
                                            { key: "absenceDays", label: "staff.absenceDays", step: 0.25, decimals: 2, unit: "staff.daysUnit", obj: "rules-absence-days" },
                                            { key: "autoBuffer", label: "staff.autoBuffer", step: 15, decimals: 0, unit: "inputs.unitMin", obj: "rules-auto-buffer" }]
                                    RulesLabeled {
                                        required property var modelData
                                        width: parent.cell
                                        label: Tr.lang.t(modelData.label)
                                        error: page.formErrors[modelData.key] !== undefined ? page.formErrors[modelData.key] : ""
                                        DashNumberInput {
                                            objectName: modelData.obj
                                            width: parent.width
                                            semanticLabel: Tr.lang.t(modelData.label)
                                            value: page.formBasis[modelData.key]
                                            step: modelData.step; decimals: modelData.decimals
                                            unit: Tr.lang.t(modelData.unit)
                                            suffix: unit
                                            hint: modelData.key === "absenceDays" ? page.formBasis.absenceExample : ""
                                            invalid: page.formErrors[modelData.key] !== undefined
                                            enabled: rules.canEdit
                                            onEdited: (v) => rules.setBasis(modelData.key, v)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Policies.
                    DashCard {
                        insets: page.cardInset
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 16
                            RulesHead { title: Tr.lang.t("staff.policies") }
                            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.fenceAlwaysOn"); font: Theme.small; color: Theme.textMuted }
                            Item {
                                width: parent.width
                                height: Math.max(policyText.implicitHeight, excused.implicitHeight)
                                Column {
                                    id: policyText
                                    width: parent.width - excused.width - 12
                                    Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.excusedPaid"); font: Theme.bodyMedium; color: Theme.textPrimary }
                                    Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.excusedPaidHint"); font: Theme.small; color: Theme.textMuted }
                                }
                                DashSwitch {
                                    id: excused
                                    objectName: "rules-excused"
                                    anchors.right: parent.right
                                    label: Tr.lang.t("staff.excusedPaid")
                                    value: page.formBasis.excusedPaid === true
                                    changeable: rules.canEdit
                                    enabled: rules.canEdit
                                    onChanged: (on) => rules.setBasis("excusedPaid", on)
                                }
                            }
                        }
                    }

                    RulesAttendanceCard { width: parent.width; model: rules; insets: page.cardInset }
                }
            }

            Loader {
                active: page.formErrors.kelmo !== undefined
                visible: active
                width: parent.width
                sourceComponent: Text {
                    objectName: "rules-kelmo-error"
                    wrapMode: Text.Wrap
                    text: page.formErrors.kelmo !== undefined ? page.formErrors.kelmo : ""
                    textFormat: Text.PlainText
                    font: Theme.body; color: Theme.errorText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    DashLiveRegion { text: parent.Accessible.name }
                }
            }

            // Room under the form for the save bar pinned over the page's bottom.
            Item { visible: rules.canEdit; width: 1; height: saveBar.height }

            // The save bar: pinned to the bottom at the start side, over the
            // scrolling page (a child of the page itself, not of its content).
            // Where the status and the buttons do not fit side by side, the
            // buttons go under the status.
            Rectangle {
                id: saveBar
                objectName: "rules-save-bar"
                parent: page
                visible: gate.open && rules.phase === "form" && rules.canEdit
                readonly property real sideInset: page.width >= 1024 ? 32 : page.width >= 640 ? 24 : 16
                readonly property bool stacked: statusMetrics.advanceWidth + buttons.width + 48 > width
                width: Math.min(page.width - 2 * sideInset, 880)
                height: stacked ? statusText.implicitHeight + buttons.height + 40 : 64
                y: page.height - height
                x: Tr.rightToLeft ? page.width - sideInset - width : sideInset
                z: 2
                radius: 12
                color: Theme.surface
                border.color: Theme.border
                TextMetrics { id: statusMetrics; font: statusText.font; text: statusText.text }
                Text {
                    id: statusText
                    objectName: "rules-save-status"
                    anchors.left: parent.left; anchors.leftMargin: 16
                    // Placed by y, not by switching anchors: a top and a centre
                    // anchor held together for a moment would fix its height.
                    y: saveBar.stacked ? 12 : (parent.height - height) / 2
                    width: saveBar.stacked ? parent.width - 32 : parent.width - buttons.width - 48
                    wrapMode: saveBar.stacked ? Text.Wrap : Text.NoWrap
                    elide: saveBar.stacked ? Text.ElideNone : Text.ElideRight
                    text: rules.status
                    textFormat: Text.PlainText
                    // Read out as it changes (unsaved, fix first, all saved).
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    DashLiveRegion { text: parent.Accessible.name }
                    font: rules.statusTone === "muted" ? Theme.body : Theme.bodyMedium
                    color: rules.statusTone === "error" ? Theme.errorText : rules.statusTone === "muted" ? Theme.textMuted : Theme.textPrimary
                }
                Row {
                    id: buttons
                    anchors.right: parent.right; anchors.rightMargin: 16
                    y: saveBar.stacked ? parent.height - height - 12 : (parent.height - height) / 2
                    spacing: 8
                    DashButton {
                        objectName: "rules-discard"
                        visible: rules.dirty
                        variant: Kit.Ghost
                        text: Tr.lang.t("staff.rulesDiscard")
                        onClicked: rules.discard()
                    }
                    DashButton {
                        objectName: "rules-save"
                        icon.name: "save"
                        text: Tr.lang.t("common.save")
                        loading: rules.saving
                        enabled: !rules.saving && page.formErrors.tiers === undefined
                        onClicked: rules.save()
                    }
                }
            }
        }
    }

    // The two dialogs are made when first opened, then kept: these stand in
    // for them until then.
    QtObject {
        id: confirm
        function open() { confirmLater.make().dialog.open() }
    }
    QtObject {
        id: follow
        function open() { followLater.make().dialog.open() }
    }
    DashLater {
        id: confirmLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: confirmDialog
            // What the save will change: one line per rule, its label over its
            // "before → after", then the rules a branch gives back to the business.
            DashDialog {
                id: confirmDialog
                objectName: "rulesConfirm"
                maxWidth: 512
                title: rules.confirmTitle
                onClosedWith: (r) => { if (r === true) rules.confirmSave() }
                contentItem: Column {
                    LayoutMirroring.enabled: Tr.rightToLeft
                    LayoutMirroring.childrenInherit: true
                    padding: 24
                    spacing: 16
                    Text { width: (parent.width - 48) - 32; text: rules.confirmTitle; font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Accessible.role: Accessible.Heading; Accessible.name: text }
                    Flickable {
                        width: parent.width - 48
                        height: Math.min(confirmLines.implicitHeight, 360)
                        contentHeight: confirmLines.implicitHeight
                        clip: true
                        Column {
                            id: confirmLines
                            width: parent.width
                            spacing: 10
                            Text { width: parent.width; text: Tr.lang.t("staff.rulesConfirmHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                            Repeater {
                                model: rules.confirmRows
                                delegate: Column {
                                    required property var modelData
                                    objectName: "rulesConfirmRow"
                                    width: confirmLines.width
                                    spacing: 2
                                    Text { width: parent.width; text: modelData.label; font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                                    // A right-to-left mark first: "before ← after" of bare figures reads from the right in Arabic.
                                    // Tabular figures, as the ladder's, so the two sides' digits line up.
                                    Text { visible: !!modelData.change; width: parent.width; text: (Tr.rightToLeft ? "\u200F" : "") + (modelData.change || ""); font: Theme.font("mono", Theme.body.pixelSize); color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                                }
                            }
                        }
                    }
                    // Side by side at the end when there is room, else stacked with the confirm button on top.
                    Item {
                        id: confirmButtons
                        readonly property bool narrow: (page.Window.window ? page.Window.window.width : page.width) < 640
                        width: parent.width - 48
                        height: narrow ? stacked.implicitHeight : sideBySide.implicitHeight
                        DashActionRow {
                            id: sideBySide
                            visible: !confirmButtons.narrow
                            width: parent.width
                            // Mirrored in Arabic with the rest of the card: the buttons stay at the end.
                            DashButton { objectName: "rulesConfirmCancel"; text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onActivated: confirmDialog.finish(false) }
                            DashButton { objectName: "rulesConfirmSave"; text: Tr.lang.t("staff.rulesConfirmSave"); onActivated: confirmDialog.finish(true) }
                        }
                        Column {
                            id: stacked
                            visible: confirmButtons.narrow
                            width: parent.width
                            spacing: 8
                            DashButton { width: parent.width; text: Tr.lang.t("staff.rulesConfirmSave"); onActivated: confirmDialog.finish(true) }
                            DashButton { width: parent.width; text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onActivated: confirmDialog.finish(false) }
                        }
                    }
                }
            }
        }
    }
    DashLater {
        id: followLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: followDialog
            DashConfirmDialog {
                id: followDialog
                objectName: "rulesFollowBusiness"
                title: Tr.lang.t("staff.rulesFollowBusinessTitle", "", { name: rules.branchName })
                message: Tr.lang.t("staff.rulesFollowBusinessHint")
                confirmLabel: Tr.lang.t("staff.rulesFollowBusiness")
                destructive: true
                onAnswered: (yes) => { if (yes) rules.followBusiness() }
            }
        }
    }

    component RulesHead: Column {
        id: head
        property string title
        property string hint
        property string icon
        width: parent ? parent.width : 0
        spacing: 4
        Row {
            width: parent.width
            spacing: 8
            DashIcon { visible: head.icon !== ""; name: head.icon; size: 18; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            Text { width: parent.width - (head.icon !== "" ? 26 : 0); wrapMode: Text.Wrap; text: head.title; font: Theme.sectionTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text; textFormat: Text.PlainText }
        }
        Text { visible: head.hint !== ""; width: parent.width; wrapMode: Text.Wrap; text: head.hint; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
    }

    // Cells cut into rows of `cols`, each an equal share of the width (a short
    // last row keeps the same cell width); one column simply stacks them.
    component RulesGrid: Grid {
        property int cols: 1
        columns: Math.max(1, cols)
        width: parent ? parent.width : 0
        spacing: 12
        verticalItemAlignment: Grid.AlignTop
        readonly property real cell: (width - (columns - 1) * spacing) / columns
    }

    // A rule the branch overrides: kept (filled), or set to follow the
    // business (struck through). Editable, it ends with the icon of what a tap
    // does, which is also its spoken label and hover hint.
    component RuleChip: DashPressable {
        id: ruleChip
        // Its face draws its own focus look.
        focusRing: false
        property string label
        property bool following: false
        property string actionText
        signal toggled()
        interactive: actionText.length > 0
        semanticLabel: actionText.length > 0 ? actionText : label
        holdHint: actionText
        announceAsButton: actionText.length > 0
        implicitHeight: 32
        implicitWidth: chipRow.implicitWidth + 24
        onActivated: ruleChip.toggled()
        background: Rectangle {
            radius: 16
            color: ruleChip.following ? Theme.transparent : Theme.surfaceSunken
            border.width: 1
            border.color: Theme.border
            DashFocusRing { shown: ruleChip.focusShown; cornerRadius: 16 }
        }
        contentItem: Item {
            implicitWidth: chipRow.implicitWidth
            Row {
                id: chipRow
                x: 12
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Text { text: ruleChip.label; font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.weight: Theme.smallStrong.weight; font.strikeout: ruleChip.following; color: ruleChip.following ? Theme.textMuted : Theme.textPrimary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                DashIcon {
                    visible: ruleChip.actionText.length > 0
                    objectName: "ruleChipIcon"
                    name: ruleChip.following ? "rotate-ccw" : "x"
                    size: 14
                    color: ruleChip.hovered ? Theme.primary : Theme.textMuted
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    // A note over the form: an optional small icon at the reading start, the
    // text, and an optional second line in the muted colour.
    component RulesNote: Rectangle {
        id: note
        property string text
        property string detail
        property string icon
        property bool warning: false
        width: parent ? parent.width : 0
        height: noteBody.implicitHeight + 24
        radius: 8
        color: warning ? Theme.warningSoft : Theme.surfaceSunken
        border.color: warning ? Theme.warning : Theme.border
        // A note that shows up (read only, first setup) is read out.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: detail.length > 0 ? text + " " + detail : text
        DashLiveRegion { text: parent.Accessible.name }
        Row {
            id: noteBody
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            DashIcon { id: noteIcon; visible: note.icon.length > 0; name: note.icon; size: 14; color: Theme.textSecondary; y: 3; Accessible.ignored: true }
            Column {
                width: parent.width - (noteIcon.visible ? noteIcon.width + parent.spacing : 0)
                spacing: 4
                Text { objectName: "rulesNoteText"; width: parent.width; wrapMode: Text.Wrap; text: note.text; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { objectName: "rulesNoteDetail"; visible: note.detail.length > 0; width: parent.width; wrapMode: Text.Wrap; text: note.detail; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
            }
        }
    }

    // A control under its label, with no message of its own: the control
    // declared in it follows the label (the ladder's rows, small-medium
    // type; the example's fields, body-medium).
    component RulesField: Column {
        property string label
        property bool small: false
        spacing: 4
        Text { width: parent.width; text: parent.label; font: parent.small ? Theme.smallStrong : Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
    }

    // A control under its label and its message, body-medium (the pay basis
    // card's fields).
    component RulesLabeled: Column {
        property string label
        property string error
        default property alias control: slot.data
        spacing: 4
        Text { width: parent.width; text: parent.label; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
        Item { id: slot; width: parent.width; height: childrenRect.height }
        Text { visible: parent.error !== ""; width: parent.width; wrapMode: Text.Wrap; text: parent.error; font: Theme.small; color: Theme.errorText; Accessible.role: Accessible.AlertMessage; Accessible.name: text; textFormat: Text.PlainText }
    }
}
