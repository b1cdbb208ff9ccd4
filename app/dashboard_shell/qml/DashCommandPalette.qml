import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The command palette: a search over the pages the user may open; Enter opens
// the first hit, arrows move the highlight.
T.Popup {
    id: palette
    objectName: "commandPalette"
    required property ShellModel shell
    modal: true
    focus: true
    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: 80
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(440, box.implicitHeight + 24)
    padding: 12
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    PaletteModel { id: model; shell: palette.shell }
    onOpened: { model.query = ""; search.input.forceActiveFocus() }
    background: Rectangle { radius: 12; color: Theme.surface; border.color: Theme.border }
    contentItem: Column {
        id: box
        spacing: 8
        DashTextInput {
            id: search
            objectName: "palette-search"
            width: parent.width
            value: model.query
            leadingIcon: "search"
            placeholder: Tr.lang.t("common.searchPlaceholder")
            semanticLabel: Tr.lang.t("common.search")
            onEdited: (t) => { model.query = t; list.currentIndex = 0 }
            onSubmitted: palette.openAt(list.currentIndex)
            Keys.onDownPressed: list.currentIndex = Math.min(list.count - 1, list.currentIndex + 1)
            Keys.onUpPressed: list.currentIndex = Math.max(0, list.currentIndex - 1)
        }
        ListView {
            id: list
            objectName: "palette-results"
            width: parent.width
            height: Math.min(contentHeight, 360)
            clip: true
            model: model.results
            delegate: DashPressable {
                required property var modelData
                required property int index
                objectName: "palette-entry-" + modelData.path
                width: list.width
                implicitHeight: 40
                semanticLabel: label.text
                background: Rectangle { radius: 8; color: index === list.currentIndex || parent.hovered ? Theme.surfaceSunken : Theme.transparent }
                contentItem: Row {
                    spacing: 12
                    leftPadding: 12
                    DashIcon { name: modelData.icon; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        font: Theme.body
                        color: Theme.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.group
                        font: Theme.small
                        color: Theme.textMuted
                    }
                }
                onClicked: palette.openAt(index)
                // Resting on or pressing an entry warms its page.
                onIntent: ShellServices.prefetchRoute(modelData.path)
            }
        }
    }
    function openAt(i) {
        const r = model.results
        if (i < 0 || i >= r.length) return
        close()
        shell.replace(r[i].path)
    }
}
