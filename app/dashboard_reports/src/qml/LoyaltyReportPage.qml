import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The loyalty report of the branch and period in scope: the members'
// behaviour, the campaigns' return rates and the outstanding balance week by
// week. The open tab is remembered and starts over in another organisation.
DashPageScaffold {
    id: page
    objectName: "loyaltyReportPage"
    property var shell: null
    property alias tab: remembered.tab
    readonly property var model: loyalty
    title: Tr.lang.t("reports.loyalty.title")
    // The preset's name, as on every report page (not its dates).
    subtitleItem: Component { ReportPeriodSubtitle {} }
    tabs: Component {
        DashTabStrip {
            objectName: "loyaltyTabs"
            selected: remembered.tab
            tabs: [{ value: "overview", label: Tr.lang.t("reports.loyalty.tabs.overview") },
                   { value: "campaigns", label: Tr.lang.t("reports.loyalty.tabs.campaigns") },
                   { value: "liability", label: Tr.lang.t("reports.loyalty.tabs.liability") }]
            onSelect: (value) => remembered.tab = value
            onIntent: (value) => loyalty.warm(value)
        }
    }

    TabState { id: remembered; memoryKey: "reports.loyalty"; tabs: ["overview", "campaigns", "liability"] }
    LoyaltyReportModel { id: loyalty; objectName: "loyaltyReportModel"; tab: remembered.tab }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: loyalty; title: Tr.lang.t("reports.loyalty.title") }

    function toneOf(name) {
        return name === "accent" ? Theme.Accent : name === "info" ? Theme.Info : name === "warning" ? Theme.Warning : Theme.Neutral
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        DashErrorState {
            objectName: "loyaltyError"
            visible: loyalty.failed && remembered.tab !== "liability"
            width: body.width
            canRetry: true
            retrying: loyalty.reloading
            onRetry: loyalty.retry()
        }

        // Overview: five rates.
        DashLedgerStrip {
            objectName: "loyaltyCards"
            visible: remembered.tab === "overview" && !loyalty.failed
            width: body.width
            items: loyalty.cards.map(c => ({ id: c.id, label: c.label, text: c.text, icon: c.icon, hint: c.hint,
                                             tone: page.toneOf(c.tone), loading: c.loading }))
        }

        // Campaigns: each campaign's return rate.
        DashCard {
            objectName: "loyaltyCampaignsLoading"
            visible: remembered.tab === "campaigns" && loyalty.awaitingFirst
            width: body.width
            insets: 20
            Column {
                width: parent.width
                spacing: 16
                DashSkeleton { width: parent.width; height: 64; radius: 8 }
                DashSkeleton { width: parent.width; height: 64; radius: 8 }
            }
        }
        DashEmptyState {
            objectName: "loyaltyNoCampaigns"
            visible: remembered.tab === "campaigns" && !loyalty.awaitingFirst && !loyalty.failed && loyalty.campaigns.length === 0
            width: body.width
            title: Tr.lang.t("reports.loyalty.noCampaigns")
        }
        DashCard {
            objectName: "loyaltyCampaigns"
            visible: remembered.tab === "campaigns" && !loyalty.awaitingFirst && !loyalty.failed && loyalty.campaigns.length > 0
            width: body.width
            insets: 20
            Column {
                width: parent.width
                spacing: 20
                Repeater {
                    model: loyalty.campaigns
                    delegate: Column {
                        id: campaign
                        required property var modelData
                        objectName: modelData.key
                        width: parent.width
                        spacing: 6
                        Item {
                            width: parent.width
                            implicitHeight: Math.max(campaignName.implicitHeight, campaignRate.implicitHeight)
                            Text {
                                id: campaignName
                                anchors.left: parent.left
                                anchors.right: campaignRate.left; anchors.rightMargin: 12
                                text: campaign.modelData.name
                                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                                elide: Text.ElideRight; maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                id: campaignRate
                                anchors.right: parent.right
                                text: campaign.modelData.rate
                                font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                        }
                        DashProgressBar {
                            width: parent.width
                            value: campaign.modelData.fill
                            max: 1
                            label: campaign.modelData.name
                            tone: Theme.Accent
                        }
                        Text {
                            width: parent.width
                            objectName: "loyaltyCampaignHint"
                            text: campaign.modelData.hint
                            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }

        // Liability: the balance week by week.
        DashChartCard {
            id: liabilityCard
            objectName: "loyaltyLiability"
            visible: remembered.tab === "liability"
            width: body.width
            title: Tr.lang.t("reports.loyalty.liabilityTrend")
            subtitle: loyalty.liabilityHint
            Item {
                width: parent.width
                implicitHeight: 288
                DashSkeleton { anchors.fill: parent; radius: 8; visible: loyalty.awaitingFirst }
                DashErrorState {
                    anchors.centerIn: parent
                    visible: !loyalty.awaitingFirst && loyalty.failed
                    canRetry: true
                    retrying: loyalty.reloading
                    onRetry: loyalty.retry()
                }
                DashEmptyState {
                    objectName: "loyaltyNoLiability"
                    anchors.centerIn: parent
                    visible: !loyalty.awaitingFirst && !loyalty.failed && loyalty.bars.length === 0
                    title: Tr.lang.t("reports.loyalty.noLiability")
                }
                LoyaltyLiabilityChart {
                    objectName: "loyaltyLiabilityChart"
                    anchors.fill: parent
                    visible: !loyalty.awaitingFirst && !loyalty.failed && loyalty.bars.length > 0
                    label: liabilityCard.title
                    bars: loyalty.bars
                    ticks: loyalty.ticks
                    axisMin: loyalty.axisMin
                    axisMax: loyalty.axisMax
                }
            }
        }
    }
}
