import QtQuick
import QtQuick.Controls
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sample

// Makes a note with its Arabic name.
Popup {
    id: dialog
    objectName: "sampleNoteDialog"
    modal: true
    width: 420
    padding: 24
    background: Rectangle { color: Theme.surface; radius: 12 }

    NoteDialogModel { id: form; onSaved: dialog.close() }

    contentItem: Column {
        spacing: 12
        DashFormField {
            width: parent.width
            label: Tr.lang.t("sample.name")
            error: form.errors["name"] || ""
            DashTextInput { objectName: "sampleName"; width: parent.width; value: form.name; onEdited: (text) => form.name = text }
        }
        DashFormField {
            width: parent.width
            label: Tr.lang.t("sample.arabicName")
            DashTextInput { width: parent.width; value: form.nameAr; textDirection: Kit.RightToLeft; onEdited: (text) => form.nameAr = text }
        }
        DashButton { objectName: "sampleSave"; text: Tr.lang.t("common.save"); loading: form.saving; onClicked: form.save() }
    }
}
