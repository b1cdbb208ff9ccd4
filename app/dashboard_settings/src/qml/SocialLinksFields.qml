import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The eight social links under their heading and hint: each an https address
// or empty. A field says what it needs once a Save has checked it (`valid`
// false), not while it is typed.
Column {
    id: fields
    property var fields: []
    signal edited(string key, string text)
    signal submitted()
    spacing: 12
    Column {
        width: fields.width
        spacing: 4
        Text {
            objectName: "socialLinksHeading"
            width: parent.width
            text: Tr.lang.t("orgs.socialLinks")
            font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: Tr.lang.t("orgs.socialLinksHint")
            font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // By count: a typed character changes a field's value, not the number of
    // fields, so the field typed in (and its focus) stays.
    Repeater {
        model: fields.fields.length
        delegate: DashTextField {
            required property int index
            readonly property var modelData: fields.fields[index] || ({ key: "", label: "", value: "", example: "", valid: true })
            objectName: "social-" + modelData.key
            width: fields.width
            label: Tr.lang.t("orgs.social." + modelData.key, modelData.label)
            value: modelData.value
            placeholder: modelData.example
            textDirection: Kit.LeftToRight
            enabled: fields.enabled
            errorText: modelData.valid ? "" : Tr.lang.t("orgs.socialInvalid")
            onChanged: (t) => fields.edited(modelData.key, t)
            onSubmitted: fields.submitted()
        }
    }
}
