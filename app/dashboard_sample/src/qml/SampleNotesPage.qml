import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sample

// The sample area's page: the organisation's notes with a search, and the
// dialog that makes one.
Flickable {
    id: page
    objectName: "sampleNotesPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    NotesListModel { id: notes }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16
        Text { text: Tr.lang.t("sample.title"); font: Theme.pageTitle; color: Theme.textPrimary }
        Row {
            spacing: 8
            DashSearchInput {
                objectName: "sampleSearch"
                width: 280
                value: notes.search
                onSearched: (text) => notes.search = text
            }
            DashButton { objectName: "sampleNew"; text: Tr.lang.t("sample.newNote"); onClicked: dialog.open() }
        }
        Text { visible: notes.empty; text: Tr.lang.t("sample.empty"); font: Theme.body; color: Theme.textMuted }
        Repeater {
            model: notes.rows
            delegate: Text {
                required property string shownName
                text: shownName
                font: Theme.body; color: Theme.textPrimary
            }
        }
    }
    SampleNoteDialog { id: dialog }
}
