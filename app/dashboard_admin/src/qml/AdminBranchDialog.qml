import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Creates or edits a branch or a warehouse: where it is, its tills' settings,
// its receipt printer and, for the platform, its own tax terms.
DashDialog {
    id: dialog
    objectName: "adminBranchDialog"
    property var subject: ({})
    maxWidth: 600
    onAboutToShow: form.start(dialog.subject)

    BranchDialogModel {
        id: form
        onSaved: dialog.close()
        // Deleted elsewhere while open.
        onVanished: dialog.close()
    }
    readonly property bool branch: form.kind === "branch"

    component Field: DashTextField {
        property string key
        property bool leftToRight: false
        objectName: "branch-" + key
        width: parent ? parent.width : 0
        // Read through the map, so the words follow every check.
        errorText: form.errors[key] !== undefined ? form.fieldError(key) : ""
        textDirection: leftToRight ? Kit.LeftToRight : Kit.NoDirection
        onSubmitted: form.save()
    }
    // The kit's number box over one of the form's texts: it reads Latin and
    // Arabic-Indic digits by the kit's rule and hands over a number; an empty
    // box is "" and text it refuses "NaN", which the form's checks refuse too.
    // While the box says why it refuses what was typed, its words stand alone.
    component NumberField: DashNumberField {
        property string key
        property string text
        objectName: "branch-" + key
        width: parent ? parent.width : 0
        error: control.error.length > 0 ? "" : form.errors[key] !== undefined ? form.fieldError(key) : ""
        value: text.length > 0 ? Number(text) : undefined
        signal typed(string text)
        onChanged: (v) => typed(v === undefined ? "" : String(v))
        onSubmitted: form.save()
    }
    component Half: Row {
        width: parent ? parent.width : 0
        spacing: 12
        readonly property real half: (width - 12) / 2
    }
    component BoxTitle: Row {
        property string icon
        property string text
        // At the reading start in both languages.
        anchors.left: parent ? parent.left : undefined
        spacing: 6
        DashIcon { anchors.verticalCenter: parent.verticalCenter; name: parent.icon; size: 14; color: Theme.textSecondary }
        Text { anchors.verticalCenter: parent.verticalCenter; text: parent.text; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
    }

    contentItem: DashSurface {
        title: form.editing ? (dialog.branch ? Tr.lang.t("branches.editTitle") : Tr.lang.t("branches.editWarehouseTitle"))
                            : (dialog.branch ? Tr.lang.t("branches.newTitle") : Tr.lang.t("branches.newWarehouseTitle"))
        subtitle: Tr.lang.t("branches.subtitle")
        actions: [
            DashButton { objectName: "branch-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.saving; onClicked: dialog.close() },
            DashButton { objectName: "branch-submit"; text: form.editing ? Tr.lang.t("common.save") : Tr.lang.t("common.create"); loading: form.saving; onClicked: form.save() }
        ]

        Column {
            width: parent.width
            spacing: 14

            Column {
                width: parent.width
                spacing: 6
                Text { width: parent.width; text: Tr.lang.t("branches.kind"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashSegmentedControl {
                    objectName: "branch-kind"
                    anchors.left: parent.left
                    value: form.kind
                    options: [{ value: "branch", label: Tr.lang.t("branches.kindBranch"), icon: "store" },
                              { value: "warehouse", label: Tr.lang.t("branches.kindWarehouse"), icon: "warehouse" }]
                    onChanged: (v) => form.kind = v
                }
                Text { width: parent.width; text: dialog.branch ? Tr.lang.t("branches.kindBranchHint") : Tr.lang.t("branches.kindWarehouseHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Text {
                    objectName: "branch-kind-change"
                    visible: form.editing && form.storedKind !== form.kind
                    width: parent.width
                    text: dialog.branch ? Tr.lang.t("branches.toBranchHint") : Tr.lang.t("branches.toWarehouseHint")
                    font: Theme.small; color: Theme.warning; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            Field { key: "name"; label: dialog.branch ? Tr.lang.t("branches.branchName") : Tr.lang.t("branches.warehouseName"); value: form.name; onChanged: (t) => form.name = t }
            Half {
                Field { width: parent.half; key: "phone"; label: Tr.lang.t("branches.phone"); leftToRight: true; value: form.phone; onChanged: (t) => form.phone = t }
                DashTimezoneSelect {
                    objectName: "branch-timezone"
                    width: parent.half
                    label: Tr.lang.t("branches.timezone")
                    zones: form.timezones.map(z => z.value)
                    value: form.timezone
                    onChanged: (v) => form.timezone = v
                }
            }
            Half {
                visible: dialog.branch
                // Whole hours: a fraction typed there is rounded as it is read.
                NumberField {
                    key: "oldBillHours"; objectName: "branch-old-bill-hours"; width: parent.half
                    label: Tr.lang.t("branches.oldBillHours")
                    text: form.oldBillHours
                    min: 1; max: 168; step: 1; decimals: 0; allowEmpty: false
                    onTyped: (t) => form.oldBillHours = t
                }
                // Currency units to the piastre; empty is no standard float.
                NumberField {
                    key: "standardFloat"; objectName: "branch-standard-float"; width: parent.half
                    label: Tr.lang.t("branches.standardFloat")
                    text: form.standardFloat
                    min: 0; step: 0.01; decimals: 2; allowEmpty: true
                    onTyped: (t) => form.standardFloat = t
                }
            }
            Field { key: "address"; label: Tr.lang.t("branches.address"); value: form.address; onChanged: (t) => form.address = t }

            // The receipt printer of a branch.
            Column {
                visible: dialog.branch
                width: parent.width
                spacing: 10
                BoxTitle { icon: "printer"; text: Tr.lang.t("branches.printerConfig") }
                DashFormField {
                    width: parent.width
                    label: Tr.lang.t("branches.printerBrand")
                    DashSelect {
                        objectName: "branch-printer-model"
                        width: parent.width
                        value: form.printer
                        options: [{ value: "none", label: Tr.lang.t("branches.brands.none") },
                                  { value: "star", label: Tr.lang.t("branches.brands.star") },
                                  { value: "epson", label: Tr.lang.t("branches.brands.epson") }]
                        onChanged: (v) => form.printer = v
                    }
                }
                Half {
                    visible: form.printer !== "none"
                    Field { width: parent.half; key: "printerIp"; objectName: "branch-printer-ip"; label: Tr.lang.t("branches.printerIp"); placeholder: "192.168.1.100"; leftToRight: true; value: form.printerIp; onChanged: (t) => form.printerIp = t }
                    Field {
                        width: parent.half; key: "printerPort"; objectName: "branch-printer-port"; label: Tr.lang.t("branches.printerPort"); leftToRight: true
                        inputMethodHints: Qt.ImhDigitsOnly
                        reader: Kit.DashParseNumber
                        value: form.printerPort
                        // Digits only: anything else typed is taken back.
                        onChanged: (t) => form.printerPort = t
                    }
                }
            }

            // Where the branch is: staff clock in only near it.
            Column {
                width: parent.width
                spacing: 10
                BoxTitle { icon: "map-pin"; text: Tr.lang.t("branches.location") }
                Text { width: parent.width; text: Tr.lang.t("branches.geoHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Half {
                    NumberField { width: parent.half; key: "latitude"; label: Tr.lang.t("branches.latitude"); text: form.latitude; min: -90; max: 90; step: 1; decimals: 7; allowEmpty: true; onTyped: (t) => form.latitude = t }
                    NumberField { width: parent.half; key: "longitude"; label: Tr.lang.t("branches.longitude"); text: form.longitude; min: -180; max: 180; step: 1; decimals: 7; allowEmpty: true; onTyped: (t) => form.longitude = t }
                }
                NumberField { key: "radius"; label: Tr.lang.t("branches.geoRadius"); text: form.radius; min: 0; step: 1; decimals: 0; allowEmpty: false; onTyped: (t) => form.radius = t }
            }

            // A branch's own tax terms, for the platform only.
            Column {
                visible: dialog.branch && form.platform
                width: parent.width
                spacing: 10
                DashSwitchField { objectName: "branch-tax-override"; width: parent.width; title: Tr.lang.t("branches.taxOverride"); description: Tr.lang.t("branches.taxOverrideHint"); value: form.taxOverride; onChanged: (on) => form.taxOverride = on }
                Half {
                    visible: form.taxOverride
                    NumberField { width: parent.half; key: "taxRate"; objectName: "branch-tax-rate"; label: Tr.lang.t("orgs.taxRate"); text: form.taxRate; min: 0; max: 100; step: 0.1; decimals: 4; allowEmpty: true; onTyped: (t) => form.taxRate = t }
                    NumberField { width: parent.half; key: "serviceCharge"; objectName: "branch-service-charge"; label: Tr.lang.t("orgs.serviceCharge"); text: form.serviceCharge; min: 0; max: 100; step: 0.1; decimals: 4; allowEmpty: true; onTyped: (t) => form.serviceCharge = t }
                }
                DashSwitchField { visible: form.taxOverride; objectName: "branch-tax-inclusive"; width: parent.width; title: Tr.lang.t("orgs.taxInclusive"); value: form.taxInclusive; onChanged: (on) => form.taxInclusive = on }
                DashSwitchField { visible: form.taxOverride; objectName: "branch-service-taxable"; width: parent.width; title: Tr.lang.t("orgs.serviceChargeTaxable"); value: form.serviceChargeTaxable; onChanged: (on) => form.serviceChargeTaxable = on }
            }

            DashSwitchField { visible: form.editing; objectName: "branch-active"; width: parent.width; title: Tr.lang.t("common.active"); description: Tr.lang.t("branches.activeHint"); value: form.active; onChanged: (on) => form.active = on }
        }
    }
}
