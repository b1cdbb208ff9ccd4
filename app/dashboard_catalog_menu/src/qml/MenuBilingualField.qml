import QtQuick
import Palvo.Design
import Palvo.Kit

// A name in English and Arabic: two one-line fields side by side when there
// are 512 units or more, else the Arabic one under the English one; the
// multi-line form is the kit's bilingual field.
Item {
    id: field
    property string label
    property string value
    property string arabicValue
    property string error
    // The one-line form keeps its error line's room (the fields after it stay still).
    property bool reserveMessage: false
    property bool multiline: false
    // One-line form: hints inside the empty fields and the longest text each takes.
    property string placeholder
    property string arabicPlaceholder
    property int maxLength: 32767
    // The two inputs' own accessible names, when they differ from their captions.
    property string englishName
    property string arabicName
    readonly property bool sideBySide: width >= 512
    readonly property real halfWidth: sideBySide ? (width - 12) / 2 : width
    signal edited(string text)
    signal arabicEdited(string text)
    signal submitted()

    implicitHeight: multiline ? kit.implicitHeight
                              : (sideBySide ? Math.max(english.implicitHeight, arabic.implicitHeight)
                                            : english.implicitHeight + 12 + arabic.implicitHeight)

    DashBilingualField {
        id: kit
        visible: field.multiline
        width: field.width
        multiline: true
        label: field.label
        englishValue: field.value
        arabicValue: field.arabicValue
        englishErrorText: field.error
        onEnglishChanged: (text) => field.edited(text)
        onArabicChanged: (text) => field.arabicEdited(text)
    }
    DashFormField {
        id: english
        visible: !field.multiline
        width: field.halfWidth
        x: field.sideBySide && field.LayoutMirroring.enabled ? field.width - width : 0
        label: field.label
        error: field.error
        reserveMessage: field.reserveMessage
        DashTextInput {
            width: parent.width
            value: field.value
            placeholder: field.placeholder
            maxLength: field.maxLength
            semanticLabel: field.englishName.length > 0 ? field.englishName : english.label
            textDirection: Kit.LeftToRight
            onEdited: (text) => field.edited(text)
            onSubmitted: field.submitted()
        }
    }
    DashFormField {
        id: arabic
        visible: !field.multiline
        width: field.halfWidth
        x: field.sideBySide ? (field.LayoutMirroring.enabled ? 0 : field.width - width) : 0
        y: field.sideBySide ? 0 : english.implicitHeight + 12
        label: Kit.lang.text("bilingualField.arabicLabel", { label: field.label })
        DashTextInput {
            width: parent.width
            value: field.arabicValue
            placeholder: field.arabicPlaceholder
            maxLength: field.maxLength
            semanticLabel: field.arabicName.length > 0 ? field.arabicName : arabic.label
            textDirection: Kit.RightToLeft
            onEdited: (text) => field.arabicEdited(text)
            onSubmitted: field.submitted()
        }
    }
}
