import QtQuick
import Palvo.Design
import Palvo.Kit

// "Page n of m" with previous and next buttons; `pageRequested(page)` with
// the zero-based page, `pageIntent(page)` when a button reports intent.
Item {
    id: pager
    property int page: 0
    property int totalPages: 1
    signal pageRequested(int page)
    signal pageIntent(int page)
    implicitHeight: 44
    implicitWidth: 320
    // "Next, Page 3 of 5": an arrow and the zero-based page it shows.
    function goesTo(label, to) {
        return Kit.lang.text("grid.fieldOf", { label: label, name: Kit.lang.text("common.page", { current: to + 1, total: totalPages }) })
    }
    // An arrow with nowhere to go says why: "Previous, Page 1 of 5 is the first".
    function endsAt(label, key) {
        return Kit.lang.text(key, { label: label, page: Kit.lang.text("common.page", { current: page + 1, total: totalPages }) })
    }

    Text {
        objectName: "pageLabel"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: buttons.left
        text: Kit.lang.text("common.page", { current: pager.page + 1, total: pager.totalPages })
        font: Theme.body
        color: Theme.textSecondary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        DashIconButton {
            objectName: "previousPage"
            icon.name: Kit.lang.backwardChevron()
            label: Kit.lang.text("common.previous")
            // Named with the page it goes to, as the month arrows are.
            semanticLabel: enabled ? pager.goesTo(label, pager.page - 1) : pager.endsAt(label, "grid.firstPage")
            variant: Kit.Outline
            enabled: pager.page >= 1
            onActivated: pager.pageRequested(pager.page - 1)
            onIntent: pager.pageIntent(pager.page - 1)
        }
        DashIconButton {
            objectName: "nextPage"
            icon.name: Kit.lang.forwardChevron()
            label: Kit.lang.text("common.next")
            semanticLabel: enabled ? pager.goesTo(label, pager.page + 1) : pager.endsAt(label, "grid.lastPage")
            variant: Kit.Outline
            enabled: pager.page + 1 < pager.totalPages
            onActivated: pager.pageRequested(pager.page + 1)
            onIntent: pager.pageIntent(pager.page + 1)
        }
    }
}
