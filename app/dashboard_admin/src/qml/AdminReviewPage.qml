import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Actions the tills performed offline that the service flagged: mark them
// reviewed one by one, or many at once with a note.
DashPageScaffold {
    id: page
    objectName: "adminReviewPage"
    property var shell: null
    // The same header as the other access tabs, so the tab strip stays put between them.
    title: Tr.lang.t("access.review.title")
    titleName: "review-title"
    subtitle: Tr.lang.t("access.review.subtitle")
    tabs: Component { AdminAccessTabs { shell: page.shell; current: "review"; showReview: true } }

    ReviewPageModel { id: model }

    function toneOf(t) { return t === "danger" ? Theme.Danger : t === "warning" ? Theme.Warning : t === "info" ? Theme.Info : Theme.Neutral }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Flow {
            width: body.width
            spacing: 16
            Row {
                spacing: 8
                DashSwitch { objectName: "review-show-reviewed"; value: model.showReviewed; label: Tr.lang.t("access.review.showReviewed"); onChanged: (on) => model.showReviewed = on }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("access.review.showReviewed"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                    TapHandler { onTapped: model.showReviewed = !model.showReviewed }
                }
                // The list for the other choice is read ahead.
                HoverHandler { onHoveredChanged: if (hovered) model.warmOther() }
            }
            Row {
                visible: model.canReview && !reviewTable.phone
                spacing: 8
                DashCheckbox {
                    objectName: "review-select-all"
                    enabled: model.rows.count > 0 && model.openCount > 0
                    value: model.allChosen
                    label: Tr.lang.t("access.review.selectAll")
                    onChanged: (on) => model.chooseAll(on)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("access.review.selectAll"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                    TapHandler { onTapped: if (model.openCount > 0) model.chooseAll(!model.allChosen) }
                }
            }
            Row {
                objectName: "review-bulk-bar"
                visible: model.canReview && model.chosenCount > 0
                spacing: 8
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("access.review.selectedCount", "", {}, model.chosenCount); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                DashTextInput { objectName: "review-bulk-note"; width: 224; value: model.note; placeholder: Tr.lang.t("access.review.notePlaceholder"); onEdited: (t) => model.note = t }
                DashButton { objectName: "review-bulk-resolve"; size: Kit.Compact; loading: model.bulkBusy; text: Tr.lang.t("access.review.bulkResolve", "", {}, model.chosenCount); onClicked: model.resolveChosen() }
                DashButton { variant: Kit.Ghost; size: Kit.Compact; text: Tr.lang.t("access.review.clearSelection"); onClicked: model.chooseAll(false) }
            }
        }
        DashDataTable {
            id: reviewTable
            objectName: "review-table"
            width: body.width
            source: model.rows
            rowKeyRole: "id"
            pageSize: 20
            loading: model.awaiting
            error: model.listError
            canRetry: true
            retrying: model.refreshing
            onRetry: model.retry()
            hideColumnsMenu: true
            rowLabel: (r) => r ? r.person : ""
            emptyTitle: Tr.lang.t("access.review.empty")
            emptyMessage: Tr.lang.t("access.review.emptyHint")
            emptyIcon: "shield-check"
            trailing: model.canReview || model.anyReviewed ? reviewAction : null
            trailingWidth: 160
            cellViews: ({ pick: pickCell, what: whatCell, permission: permissionCell, when: whenCell })
            columns: (model.canReview ? [{ id: "pick", role: "id", label: "", semanticLabel: Tr.lang.t("access.review.selectOne"), width: 56, phoneRole: "hidden", searchable: false }] : []).concat([
                { id: "person", label: Tr.lang.t("access.review.person"), flex: 2, minWidth: 160, phoneRole: "title" },
                { id: "what", label: Tr.lang.t("access.review.what"), flex: 2, minWidth: 160 },
                { id: "permission", role: "capability", label: Tr.lang.t("access.review.permission"), flex: 3, minWidth: 200 },
                { id: "when", label: Tr.lang.t("access.review.when"), flex: 1, minWidth: 130, align: "end" }
            ])
        }
    }

    Component {
        id: pickCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashCheckbox {
                visible: !!record && record.reviewed !== true
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                objectName: record ? "review-pick-" + record.id : ""
                value: !!record && record.chosen === true
                label: Tr.lang.t("access.review.selectOne")
                semanticLabel: record ? Tr.lang.t("named.of", "", { label: label, name: record.spoken }) : label
                onChanged: model.toggle(record.id)
            }
        }
    }
    Component {
        id: whatCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; compact: true; label: record ? record.what : ""; tone: page.toneOf(record ? record.tone : "") }
        }
    }
    Component {
        id: permissionCell
        Item {
            id: permission
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // A known capability by its name (the whole text as its hint); else the text as sent.
            Text {
                visible: !!permission.record && permission.record.named
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: permission.record ? permission.record.permission : ""
                elide: Text.ElideRight; maximumLineCount: 1
                font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                PalvoHoldHint { message: permission.record ? permission.record.capability : "" }
            }
            Text {
                // The capability exactly as the flag carries it (a key such as "orders.void").
                objectName: "flagCapabilityAsSent"
                visible: !!permission.record && !permission.record.named
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: permission.record ? permission.record.capability : ""
                wrapMode: Text.WrapAnywhere; maximumLineCount: 2; elide: Text.ElideRight
                font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText
                LayoutMirroring.enabled: false
                horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
            }
        }
    }
    Component {
        id: whenCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: record ? record.when : ""
                font: Theme.mono; color: Theme.textSecondary; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
            }
        }
    }
    Component {
        id: reviewAction
        Item {
            readonly property var record: parent && parent.row !== undefined ? reviewTable.state_.rowAt(parent.row) : null
            width: 160
            height: parent ? parent.height : 0
            DashBadge {
                visible: !!parent.record && parent.record.reviewed === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: Tr.lang.t("access.review.reviewed")
                tone: Theme.Success
            }
            DashButton {
                objectName: parent.record ? "review-mark-" + parent.record.id : ""
                visible: model.canReview && !!parent.record && parent.record.reviewed !== true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Ghost
                size: Kit.Compact
                loading: !!parent.record && parent.record.busy === true
                text: Tr.lang.t("access.review.markReviewed")
                semanticLabel: parent.record ? Tr.lang.t("named.of", "", { label: text, name: parent.record.spoken }) : text
                onClicked: model.markReviewed(parent.record.id)
            }
        }
    }
}
