import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Overview

// The home overview: the greeting and the scope line, the key figures, the
// payment mix and the branch ranking, each with its loading, failure and
// empty states.
Flickable {
    id: page
    objectName: "homePage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true
    HomeModel { id: home }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Column {
            spacing: 4
            Text {
                objectName: "homeGreeting"
                text: page.shell && page.shell.userName.length > 0
                      ? Tr.lang.t("dashboard.greetingName", "Welcome, {{name}}", { name: page.shell.userName })
                      : Tr.lang.t("dashboard.greeting", "Welcome")
                font: Theme.pageTitle
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Row {
                objectName: "homeScopeLine"
                spacing: 8
                DashIcon { name: "store"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: !home.branchScope ? Tr.lang.t("scope.allBranches", "All branches")
                          : home.branchName.length > 0 ? home.branchName : Tr.lang.t("scope.branch", "Branch")
                    font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }

        DashLedgerStrip {
            objectName: "homeKpis"
            width: body.width
            items: {
                const list = [
                    { id: "revenue", label: Tr.lang.t("dashboard.revenue", "Revenue"), value: home.revenue, format: Kit.Money, icon: "coins", loading: home.kpiLoading },
                    { id: "orders", label: Tr.lang.t("nav.orders", "Orders"), value: home.orders, format: Kit.Number, icon: "receipt", loading: home.kpiLoading },
                    { id: "avg", label: Tr.lang.t("dashboard.avgTicket", "Average ticket"), value: home.avgTicket, format: Kit.Money, icon: "trending-up", loading: home.kpiLoading },
                    { id: "voided", label: Tr.lang.t("dashboard.voided", "Voided"), value: home.voided, format: Kit.Number, icon: "ban", tone: home.voided >= 1 ? Theme.Warning : Theme.Neutral, loading: home.kpiLoading }
                ]
                if (home.tips !== 0)
                    list.push({ id: "tips", label: Tr.lang.t("dashboard.tips", "Tips"), value: home.tips, format: Kit.Money, icon: "hand-coins", loading: home.kpiLoading })
                return list
            }
        }

        Row {
            width: body.width
            spacing: 16
            DashCard {
                objectName: "homePaymentMix"
                width: (body.width - 16) / 2
                Column {
                    width: parent.width
                    spacing: 12
                    Text { text: Tr.lang.t("dashboard.paymentMix", "Payment mix"); font: Theme.sectionTitle; color: Theme.textPrimary }
                    Text {
                        visible: home.paymentsFailed
                        text: Tr.lang.t("errors.unknown", "An unexpected error occurred.")
                        font: Theme.small; color: Theme.errorText
                    }
                    Text {
                        visible: !home.paymentsFailed && !home.kpiLoading && home.payments.length === 0
                        text: Tr.lang.t("dashboard.noPayments", "No payments in this period")
                        font: Theme.small; color: Theme.textMuted
                    }
                    Repeater {
                        model: home.payments
                        delegate: Column {
                            required property var modelData
                            width: parent.width
                            spacing: 4
                            Item {
                                width: parent.width; height: 20
                                Text { anchors.left: parent.left; text: Tr.lang.t("payment." + modelData.method, modelData.method); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { anchors.right: parent.right; text: Kit.money(modelData.value); font: Theme.bodyStrong; color: Theme.textPrimary }
                            }
                            Rectangle {
                                width: parent.width; height: 6; radius: 3; color: Theme.surfaceSunken
                                Rectangle { anchors.left: parent.left; height: parent.height; radius: 3; color: Theme.accent; width: parent.width * modelData.value / Math.max(1, home.revenue) }
                            }
                        }
                    }
                }
            }
            DashCard {
                objectName: "homeBranchPerformance"
                width: (body.width - 16) / 2
                Column {
                    width: parent.width
                    spacing: 12
                    Text { text: Tr.lang.t("dashboard.branchPerformance", "Branch performance"); font: Theme.sectionTitle; color: Theme.textPrimary }
                    Text {
                        visible: home.comparisonFailed
                        text: Tr.lang.t("errors.unknown", "An unexpected error occurred.")
                        font: Theme.small; color: Theme.errorText
                    }
                    DashButton {
                        visible: home.comparisonFailed || home.paymentsFailed
                        objectName: "homeRetry"
                        variant: Kit.Outline
                        text: Tr.lang.t("common.retry", "Retry")
                        onClicked: home.retry()
                    }
                    Text {
                        visible: !home.comparisonFailed && home.rankedBranches.length === 0
                        text: Tr.lang.t("dashboard.noBranches", "No branch sales in this period")
                        font: Theme.small; color: Theme.textMuted
                    }
                    Repeater {
                        model: home.rankedBranches
                        delegate: Column {
                            required property var modelData
                            required property int index
                            width: parent.width
                            spacing: 4
                            Item {
                                width: parent.width; height: 20
                                Text { anchors.left: parent.left; text: (index + 1) + ". " + modelData.name; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { anchors.right: parent.right; text: Kit.money(modelData.revenue); font: Theme.bodyStrong; color: Theme.textPrimary }
                            }
                            Rectangle {
                                width: parent.width; height: 6; radius: 3; color: Theme.surfaceSunken
                                Rectangle { anchors.left: parent.left; height: parent.height; radius: 3; color: Theme.primary; width: parent.width * Math.max(0, modelData.pct) }
                            }
                        }
                    }
                }
            }
        }
    }
}
