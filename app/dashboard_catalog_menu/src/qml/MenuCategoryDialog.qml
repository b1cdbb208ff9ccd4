import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Creates a category, or edits the name, Arabic name and active flag of one.
MenuDialogFrame {
    id: dialog
    objectName: "menuCategoryDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string categoryId
    maxWidth: 512

    onAboutToShow: form.categoryId = dialog.categoryId

    CategoryDialogModel {
        id: form
        onSaved: (id, name) => dialog.done({ id: id, name: name })
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Column {
            width: parent.width - 48
            spacing: 4
            Text {
                id: dialogTitle
                width: parent.width
                text: form.editing ? Tr.lang.t("menu.editCategory") : Tr.lang.t("menu.newCategory")
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("menu.categoryDesc"); font: Theme.small; color: Theme.textMuted }
        }
        Row {
            width: parent.width - 48
            spacing: 12
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("common.name")
                error: form.nameError.length > 0 ? Tr.lang.t(form.nameError) : ""
                DashTextInput {
                    objectName: "categoryName"
                    width: parent.width
                    value: form.name
                    // The English name reads left to right whatever the page's direction.
                    textDirection: Kit.LeftToRight
                    onEdited: (text) => form.name = text
                    onSubmitted: form.save()
                }
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: Kit.lang.text("bilingualField.arabicLabel", { label: Tr.lang.t("common.name") })
                DashTextInput {
                    width: parent.width
                    value: form.nameAr
                    textDirection: Kit.RightToLeft
                    onEdited: (text) => form.nameAr = text
                    onSubmitted: form.save()
                }
            }
        }
        Row {
            width: parent.width - 48
            spacing: 8
            DashSwitch { value: form.active; label: Tr.lang.t("common.active"); onChanged: (on) => form.active = on }
            Text { text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
        }
        DashActionRow {
            width: parent.width - 48
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton { objectName: "categorySave"; text: Tr.lang.t("common.save"); loading: form.saving; onClicked: form.save() }
        }
    }
}
