import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The margin target form: the organisation's default and, with a branch in
// scope, the branch's own target. Made anew at each opening, it fills itself
// from the organisation's targets; fields the user typed in keep their text.
Column {
    id: form
    objectName: "finTargetForm"
    property string orgId
    property string branchId
    signal closeRequested()
    spacing: 12
    // The window's overlay sits outside the mirrored root: mirror here.
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    FinTargetFormModel {
        id: targets
        objectName: "finTargetFormModel"
        orgId: form.orgId
        branchId: form.branchId
        onSaved: form.closeRequested()
    }

    Column {
        width: parent.width
        spacing: 4
        Text {
            width: parent.width
            text: Tr.lang.t("insights.target.title")
            font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: Tr.lang.t("insights.target.hint")
            font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
    }

    Repeater {
        model: targets.awaiting ? (targets.hasBranch ? 2 : 1) : 0
        DashSkeleton { width: form.width; height: 44; radius: 8 }
    }

    Column {
        width: parent.width
        spacing: 12
        visible: !targets.awaiting
        FinTargetField {
            width: parent.width
            label: Tr.lang.t("insights.target.orgDefault")
            key: "fin-target-org"
            value: targets.orgText
            placeholder: targets.builtinText
            invalid: !targets.orgValid
            error: targets.orgError
            onEdited: (text) => targets.orgText = text
        }
        FinTargetField {
            width: parent.width
            visible: targets.hasBranch
            label: Tr.lang.t("insights.target.branchOverride")
            key: "fin-target-branch"
            value: targets.branchText
            placeholder: targets.branchPlaceholder
            invalid: !targets.branchValid
            error: targets.branchError
            onEdited: (text) => targets.branchText = text
        }
    }

    Item {
        width: parent.width
        implicitHeight: save.implicitHeight
        DashButton {
            id: save
            objectName: "fin-target-save"
            anchors.right: parent.right
            variant: Kit.Primary
            size: Kit.Compact
            text: Tr.lang.t("common.save")
            loading: targets.saving
            enabled: targets.canSave
            onClicked: targets.save()
        }
    }
}
