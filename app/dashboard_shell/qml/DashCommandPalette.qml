import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The command palette: a search over the pages the user may open, under the
// headings of their sidebar groups; Enter opens the selected entry, the arrows
// move the selection, Escape, the close button or Ctrl+K again close it.
T.Popup {
    id: commandPalette
    objectName: "commandPalette"
    required property ShellModel shell
    readonly property bool phone: parent ? Theme.isPhone(parent.width) : false
    readonly property int count: model.results.length
    modal: true
    focus: true
    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: phone ? 16 : 80
    width: Math.min(512, parent ? parent.width - 32 : 512)
    height: phone && parent ? parent.height - 32 : box.implicitHeight + topPadding + bottomPadding
    padding: 12
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    PaletteModel { id: model; shell: commandPalette.shell }
    // Each opening starts afresh: no query, the first entry selected.
    onAboutToShow: {
        model.query = ""; list.currentIndex = 0; list.positionViewAtBeginning()
        // One dialog for a screen reader, named as the search it is.
        Kit.nameReading(contentItem.parent, Tr.lang.t("common.search"), Tr.lang.t("commandPalette.hint"))
    }
    // While it is open a screen reader meets it alone (the page under it is
    // out of reach, as for the pointer); closed, the page again.
    onOpened: { search.input.forceActiveFocus(); DashOverlays.modalChanged(parent) }
    // The selected page and the number found, said as they change.
    function say() { Kit.announce(search, model.spoken(list.currentIndex)) }
    background: Rectangle { radius: 12; color: Theme.surface; border.color: Theme.border }

    // The same keys that opened it close it.
    Shortcut { sequences: ["Ctrl+K", "Meta+K"]; enabled: commandPalette.opened; onActivated: commandPalette.close() }

    contentItem: Column {
        id: box
        spacing: 8
        Item {
            width: box.width
            height: search.height
            DashTextInput {
                id: search
                objectName: "palette-search"
                anchors.left: parent.left
                width: parent.width - close.width - 8
                value: model.query
                leadingIcon: "search"
                placeholder: Tr.lang.t("common.searchPlaceholder")
                semanticLabel: Tr.lang.t("common.search")
                onEdited: (t) => { model.query = t; list.currentIndex = 0; commandPalette.say() }
                onSubmitted: commandPalette.openAt(list.currentIndex)
                Keys.onDownPressed: commandPalette.move(1)
                Keys.onUpPressed: commandPalette.move(-1)
            }
            DashIconButton {
                id: close
                objectName: "palette-close"
                anchors.right: parent.right
                anchors.verticalCenter: search.verticalCenter
                icon.name: "x"
                variant: Kit.Ghost
                label: Kit.lang.text("common.close")
                onClicked: commandPalette.close()
            }
        }
        Text {
            objectName: "palette-empty"
            visible: commandPalette.count === 0
            width: box.width
            topPadding: 24
            bottomPadding: 24
            horizontalAlignment: Text.AlignHCenter
            text: Tr.lang.t("common.noResults")
            font: Theme.body
            color: Theme.textMuted
            textFormat: Text.PlainText
        }
        ListView {
            id: list
            objectName: "palette-results"
            visible: commandPalette.count > 0
            width: box.width
            height: commandPalette.phone ? Math.max(0, commandPalette.height - commandPalette.topPadding - commandPalette.bottomPadding - search.height - box.spacing)
                                  : Math.min(contentHeight, 360)
            clip: true
            // The pages found, one selected: a list of options, as the branch picker's.
            Accessible.role: Accessible.List
            Accessible.name: Tr.lang.t("commandPalette.hint")
            model: model.results
            highlightFollowsCurrentItem: false
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: list.width
                // An entry made beyond what the list shows (made ahead for
                // scrolling) is clipped away: no part of what a reader reads either.
                visible: y + height > list.contentY + 0.5 && y < list.contentY + list.height - 0.5
                Text {
                    objectName: "palette-group-" + entry.modelData.group
                    visible: entry.modelData.groupStart
                    width: parent.width
                    leftPadding: 12; rightPadding: 12
                    topPadding: entry.index === 0 ? 4 : 12
                    bottomPadding: 4
                    horizontalAlignment: Text.AlignLeft
                    text: entry.modelData.group
                    font: Theme.smallStrong
                    color: Theme.textMuted
                    textFormat: Text.PlainText
                }
                DashPressable {
                    objectName: "palette-entry-" + entry.modelData.path
                    width: parent.width
                    implicitHeight: 44
                    semanticLabel: entry.modelData.spoken
                    // One of the list's options, the selected one marked (no button of its own:
                    // the keyboard stays in the search, the arrows moving the selection).
                    readerRole: Accessible.ListItem
                    selected: entry.index === list.currentIndex
                    Accessible.selected: entry.index === list.currentIndex
                    background: Rectangle { radius: 8; color: entry.index === list.currentIndex || parent.hovered || parent.pressed ? Theme.surfaceSunken : Theme.transparent }
                    contentItem: Row {
                        spacing: 8
                        leftPadding: 12
                        rightPadding: 12
                        DashIcon { name: entry.modelData.icon; size: 16; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: list.width - 24 - 24
                            horizontalAlignment: Text.AlignLeft
                            text: entry.modelData.label
                            font: Theme.body
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                    }
                    onClicked: commandPalette.openAt(entry.index)
                    // Resting on or pressing an entry warms its page.
                    onIntent: ShellServices.prefetchRoute(entry.modelData.path)
                }
            }
        }
    }
    // No wrap-around: the selection stops at either end.
    function move(step) {
        if (count === 0) return
        const before = list.currentIndex
        list.currentIndex = Math.max(0, Math.min(count - 1, list.currentIndex + step))
        if (list.currentIndex !== before) say()
        // Scrolled only as far as needed to show it at the edge it moves towards.
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
    }
    // The page is asked for before the palette closes: whoever opens it
    // takes the keyboard from the palette first, so that closing gives it
    // back to no control of the page left (a reader would say that control
    // before the new page's title).
    function openAt(i) {
        const r = model.results
        if (i < 0 || i >= r.length) return
        commandPalette.chosen(r[i].path)
        commandPalette.close()
    }
    onClosed: DashOverlays.modalChanged(parent)
    signal chosen(string path)
}
