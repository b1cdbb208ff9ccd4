import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Actions the tills performed offline that the service flagged: mark them
// reviewed one by one, or many at once with a note.
Flickable {
    id: page
    objectName: "adminReviewPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    ReviewPageModel { id: model }

    function toneOf(t) { return t === "danger" ? Theme.Danger : t === "warning" ? Theme.Warning : t === "info" ? Theme.Info : Theme.Neutral }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16
        Column {
            width: body.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("access.review.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("access.review.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        AdminAccessTabs { width: body.width; shell: page.shell; current: "review"; showReview: true }
        Flow {
            width: body.width
            spacing: 16
            Row {
                spacing: 8
                DashSwitch { objectName: "review-show-reviewed"; value: model.showReviewed; label: Tr.lang.t("access.review.showReviewed"); onChanged: (on) => model.showReviewed = on }
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("access.review.showReviewed"); font: Theme.body; color: Theme.textPrimary }
            }
            Row {
                visible: model.canReview
                spacing: 8
                DashCheckbox { objectName: "review-select-all"; value: model.allChosen; label: Tr.lang.t("access.review.selectAll"); onChanged: (on) => model.chooseAll(on) }
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("access.review.selectAll"); font: Theme.body; color: Theme.textPrimary }
            }
            Row {
                objectName: "review-bulk-bar"
                visible: model.canReview && model.chosenCount > 0
                spacing: 8
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("access.review.selectedCount", "", {}, model.chosenCount); font: Theme.small; color: Theme.textMuted }
                DashTextInput { objectName: "review-bulk-note"; width: 224; value: model.note; placeholder: Tr.lang.t("access.review.notePlaceholder"); onEdited: (t) => model.note = t }
                DashButton { objectName: "review-bulk-resolve"; size: Kit.Compact; loading: model.busy; text: Tr.lang.t("access.review.bulkResolve", "", {}, model.chosenCount); onClicked: model.resolveChosen() }
                DashButton { variant: Kit.Ghost; size: Kit.Compact; text: Tr.lang.t("access.review.clearSelection"); onClicked: model.chooseAll(false) }
            }
        }
        DashCard {
            width: body.width
            Column {
                width: parent.width
                DashEmptyState {
                    visible: model.status === ViewModel.Ready && model.rows.count === 0
                    width: parent.width
                    icon: "shield-check"
                    title: Tr.lang.t("access.review.empty")
                    message: Tr.lang.t("access.review.emptyHint")
                }
                Repeater {
                    model: model.rows
                    delegate: Rectangle {
                        id: flag
                        required property int index
                        required property int id
                        required property string person
                        required property string what
                        required property string tone
                        required property string permission
                        required property string when
                        required property bool reviewed
                        required property bool chosen
                        required property bool busy
                        width: parent.width
                        height: 56
                        color: Theme.transparent
                        Rectangle { visible: flag.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        Row {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            DashCheckbox {
                                objectName: "review-pick-" + flag.id
                                visible: model.canReview && !flag.reviewed
                                anchors.verticalCenter: parent.verticalCenter
                                value: flag.chosen
                                label: Tr.lang.t("access.review.selectOne")
                                onChanged: model.toggle(flag.id)
                            }
                            Item { visible: model.canReview && flag.reviewed; width: 20; height: 1 }
                            Text { width: 160; anchors.verticalCenter: parent.verticalCenter; text: flag.person; elide: Text.ElideRight; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            DashStatusPill { anchors.verticalCenter: parent.verticalCenter; label: flag.what; tone: page.toneOf(flag.tone) }
                            Text { width: 260; anchors.verticalCenter: parent.verticalCenter; text: flag.permission; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Text { anchors.verticalCenter: parent.verticalCenter; text: flag.when; font: Theme.mono; color: Theme.textSecondary; LayoutMirroring.enabled: false }
                            DashBadge { visible: flag.reviewed; anchors.verticalCenter: parent.verticalCenter; label: Tr.lang.t("access.review.reviewed"); tone: Theme.Success }
                            DashButton {
                                objectName: "review-mark-" + flag.id
                                visible: model.canReview && !flag.reviewed
                                variant: Kit.Ghost
                                size: Kit.Compact
                                loading: flag.busy
                                text: Tr.lang.t("access.review.markReviewed")
                                onClicked: model.markReviewed(flag.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
