import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// Creates or edits a deal: its names, its kind and numbers with the rule as
// the till reads it, its pools, its limit per order, its branches and whether
// it is active. A user who may not edit deals sees it read-only.
DashDialog {
    id: dialog
    objectName: "dealDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property alias dealId: form.dealId
    property alias form: form
    maxWidth: 672

    DealDialogModel {
        id: form
        onSaved: dialog.finish(true)
    }

    readonly property bool hasErrors: Object.keys(form.fieldErrors).length > 0 || form.poolError.length > 0
                                      || form.rewardError.length > 0

    // Brings the first marked field into view after a refused save.
    function showFirstError() {
        let best = null
        const walk = (item) => {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (!c.visible) continue
                if (c.invalid === true || (c.objectName === "dealPoolError" || c.objectName === "dealRewardError")) {
                    const y = c.mapToItem(body, 0, 0).y
                    if (best === null || y < best) best = y
                    continue
                }
                walk(c)
            }
        }
        walk(body)
        if (best !== null)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, best - 24))
    }

    contentItem: Flickable {
        id: flick
        objectName: "dealDialogBody"
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: flick.width
            padding: 24
            spacing: 20
            readonly property real inner: width - 48
            readonly property bool wide: Window.window && Window.window.width >= 640
            readonly property real half: wide ? (inner - 12) / 2 : inner
            readonly property real third: wide ? (inner - 24) / 3 : inner

            Column {
                width: body.inner
                spacing: 4
                Text {
                    id: dialogTitle
                    wrapMode: Text.Wrap
                    width: parent.width - 32
                    text: form.isNew ? Tr.lang.t("deals.new") : Tr.lang.t("deals.edit")
                    font: Theme.paneTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("deals.dialogHint"); font: Theme.small; color: Theme.textMuted }
            }
            Flow {
                width: body.inner
                spacing: 12
                DashFormField {
                    width: body.half
                    label: Tr.lang.t("deals.fields.name")
                    error: form.fieldErrors.name || ""
                    reserveMessage: true
                    DashTextInput {
                        objectName: "dealName"
                        width: parent.width
                        enabled: form.canEdit
                        value: form.name
                        placeholder: Tr.lang.t("deals.namePlaceholder")
                        semanticLabel: Tr.lang.t("deals.fields.name")
                        onEdited: (text) => form.name = text
                        onSubmitted: form.save()
                    }
                }
                DashFormField {
                    width: body.half
                    label: Tr.lang.t("deals.fields.nameAr")
                    DashTextInput {
                        objectName: "dealNameAr"
                        width: parent.width
                        enabled: form.canEdit
                        value: form.nameAr
                        textDirection: Kit.RightToLeft
                        semanticLabel: Tr.lang.t("deals.fields.nameAr")
                        onEdited: (text) => form.nameAr = text
                        onSubmitted: form.save()
                    }
                }
            }
            DashFormField {
                width: body.inner
                label: Tr.lang.t("deals.fields.kind")
                DashSegmentedControl {
                    objectName: "dealKind"
                    enabled: form.canEdit
                    value: form.kind
                    semanticLabel: Tr.lang.t("deals.fields.kind")
                    options: [{ value: "n_for_price", label: Tr.lang.t("deals.kind.nForPrice") },
                              { value: "buy_get", label: Tr.lang.t("deals.kind.buyGet") }]
                    onChanged: (v) => form.kind = v
                }
            }
            Column {
                width: body.inner
                spacing: 12
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: form.kind === "n_for_price"
                               ? [{ f: "qty", label: "deals.fields.qtyN" }, { f: "price", label: "deals.fields.price" }]
                               : [{ f: "qty", label: "deals.fields.qtyBuy" }, { f: "getQty", label: "deals.fields.get" },
                                  { f: "getPercent", label: "deals.fields.getPercent", hint: "deals.fields.percentHint" }]
                        delegate: DashFormField {
                            required property var modelData
                            width: body.third
                            label: Tr.lang.t(modelData.label)
                            // Under the field, not beside the label: a third of the row
                            // leaves no room for both on one line.
                            description: modelData.hint ? Tr.lang.t(modelData.hint) : ""
                            error: form.fieldErrors[modelData.f] || ""
                            reserveMessage: true
                            DashTextInput {
                                objectName: "deal_" + modelData.f
                                width: parent.width
                                enabled: form.canEdit
                                mono: true
                                textDirection: Kit.LeftToRight
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                // Read as the deal's rule reads it: counts by whole_number, the price by money_in.
                                reader: modelData.f === "price" ? Kit.MoneyIn : Kit.WholeNumber
                                // The price is money: once left it shows what it saves, and says what it refuses.
                                money: modelData.f === "price"
                                value: form[modelData.f]
                                onEdited: (text) => form[modelData.f] = text
                                onSubmitted: form.save()
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: preview.implicitHeight + 20
                    radius: 8
                    color: Theme.surfaceSunken
                    Text {
                        id: preview
                        objectName: "dealPreview"
                        x: 12; y: 10
                        width: parent.width - 24
                        text: form.rulePreview
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Column {
                width: body.inner
                spacing: 8
                DashSectionHeader { width: parent.width; title: Tr.lang.t("deals.fields.pool") }
                PoolEditor { width: parent.width; form: form; label: Tr.lang.t("deals.fields.pool") }
                Text {
                    objectName: "dealPoolError"
                    textFormat: Text.PlainText
                    visible: form.poolError.length > 0
                    width: parent.width; text: form.poolError
                    font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap
                }
                Text { width: parent.width; text: Tr.lang.t("deals.pool.hint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
            }
            Column {
                visible: form.kind !== "n_for_price"
                width: body.inner
                spacing: 8
                DashSwitchField {
                    objectName: "dealUseReward"
                    width: parent.width
                    enabled: form.canEdit
                    title: Tr.lang.t("deals.fields.rewardPool")
                    description: Tr.lang.t("deals.reward.hint")
                    value: form.useRewardPool
                    onChanged: (on) => form.useRewardPool = on
                }
                PoolEditor {
                    visible: form.useRewardPool
                    width: parent.width; form: form; reward: true; label: Tr.lang.t("deals.fields.rewardPool")
                }
                Text {
                    objectName: "dealRewardError"
                    textFormat: Text.PlainText
                    visible: form.rewardError.length > 0
                    width: parent.width; text: form.rewardError
                    font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap
                }
            }
            DashFormField {
                anchors.left: parent.left; anchors.leftMargin: 24
                width: body.wide ? Math.min(192, body.inner) : body.inner
                label: Tr.lang.t("deals.fields.maxPerOrder")
                description: Tr.lang.t("deals.fields.maxHint")
                error: form.fieldErrors.maxPerOrder || ""
                reserveMessage: true
                DashTextInput {
                    objectName: "deal_maxPerOrder"
                    width: parent.width
                    enabled: form.canEdit
                    mono: true
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhDigitsOnly
                    reader: Kit.WholeNumber
                    value: form.maxPerOrder
                    onEdited: (text) => form.maxPerOrder = text
                    onSubmitted: form.save()
                }
            }
            Column {
                width: body.inner
                spacing: 4
                DashSectionHeader { width: parent.width; title: Tr.lang.t("combos.sections.availability") }
                WindowsEditor { objectName: "dealWindows"; width: parent.width; form: form; canEdit: form.canEdit }
            }
            Column {
                visible: form.branches.length > 0
                width: body.inner
                spacing: 8
                DashSectionHeader { width: parent.width; title: Tr.lang.t("deals.fields.branches") }
                Text { width: parent.width; text: Tr.lang.t("deals.branchesHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
                Rectangle {
                    width: parent.width
                    height: branchColumn.implicitHeight
                    radius: 8; color: Theme.transparent; border.width: 1; border.color: Theme.divider
                    Column {
                        id: branchColumn
                        width: parent.width
                        Repeater {
                            model: form.branches
                            delegate: Item {
                                required property var modelData
                                required property int index
                                width: branchColumn.width
                                height: 52
                                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.left: parent.left; anchors.leftMargin: 12
                                    width: parent.width - 196
                                    horizontalAlignment: Text.AlignLeft
                                    text: modelData.name; elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font: Theme.body; color: Theme.textPrimary
                                }
                                DashSelect {
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.right: parent.right; anchors.rightMargin: 12
                                    width: 160
                                    enabled: form.canEdit
                                    semanticLabel: modelData.name
                                    value: modelData.state
                                    options: [{ value: "inherit", label: Tr.lang.t("deals.branch.follow") },
                                              { value: "on", label: Tr.lang.t("combos.settings.on") },
                                              { value: "off", label: Tr.lang.t("combos.settings.off") }]
                                    onChanged: (v) => form.setBranch(modelData.id, v)
                                }
                            }
                        }
                    }
                }
            }
            DashSwitchField {
                objectName: "dealActive"
                width: body.inner
                enabled: form.canEdit
                title: Tr.lang.t("deals.fields.active")
                value: form.active
                onChanged: (on) => form.active = on
            }
            Item {
                width: body.inner
                height: Math.max(dealActions.height, dealFixErrors.visible ? dealFixErrors.height : 0)
                // A refused save says so beside its button; the marked fields may be out of sight.
                Text {
                    id: dealFixErrors
                    objectName: "dealFixErrors"
                    visible: form.canEdit && dialog.hasErrors
                    width: Math.max(0, body.inner - 16 - dealActions.implicitWidth)
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: Tr.lang.t("deals.fixErrors")
                    font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                }
                DashActionRow {
                    id: dealActions
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    DashButton {
                        id: dealCancel
                        objectName: "dealCancel"
                        variant: Kit.Outline
                        text: form.canEdit ? Tr.lang.t("common.cancel") : Kit.lang.text("common.close")
                        onClicked: dialog.finish(false)
                    }
                    DashButton {
                        id: dealSave
                        objectName: "dealSave"
                        visible: form.canEdit
                        text: form.isNew ? Tr.lang.t("deals.create") : Tr.lang.t("common.save")
                        loading: form.saving
                        onClicked: {
                            form.save()
                            Qt.callLater(dialog.showFirstError)
                        }
                    }
                }
            }
        }
    }
}
