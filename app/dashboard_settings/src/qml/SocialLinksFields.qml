import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The eight social links: each an https address or empty.
Column {
    id: fields
    property var fields: []
    signal edited(string key, string text)
    signal submitted()
    spacing: 12
    // By count: a typed character changes a field's value, not the number of
    // fields, so the field typed in (and its focus) stays.
    Repeater {
        model: fields.fields.length
        delegate: DashTextField {
            required property int index
            readonly property var modelData: fields.fields[index] || ({ key: "", label: "", value: "", example: "", valid: true })
            objectName: "social-" + modelData.key
            width: fields.width
            label: modelData.label
            value: modelData.value
            placeholder: modelData.example
            textDirection: Kit.LeftToRight
            enabled: fields.enabled
            errorText: modelData.valid ? "" : Tr.lang.t("settings.linkHttps")
            onChanged: (t) => fields.edited(modelData.key, t)
            onSubmitted: fields.submitted()
        }
    }
}
