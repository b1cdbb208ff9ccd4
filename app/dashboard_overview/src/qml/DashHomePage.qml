import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Overview

// The home overview: the greeting and the scope line, the setup nudge, the
// key figures with the branch's open tills, the revenue trend beside the
// payment mix, the branch ranking, the margin watch and the delivery
// figures; each card with its own loading, failure and empty states.
DashPageScaffold {
    id: page
    objectName: "homePage"
    property var shell: null
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1024
    // The page's title: what a reader says as the page opens.
    title: page.shell && page.shell.userName.length > 0
           ? Tr.lang.t("dashboard.greetingName", "", { name: page.shell.userName })
           : Tr.lang.t("dashboard.greeting")
    titleName: "homeGreeting"
    subtitleItem: scopeView
    HomeModel { id: homeModel }
    DashDrawn { id: drawn }
    property bool complete: false
    Component.onCompleted: complete = true

    // One part of the scope line: an icon before a clipped line that wraps
    // only as a whole (its spaces do not break).
    component ScopePart: Row {
        id: part
        property string icon
        property string text
        property real lineWidth
        spacing: 6
        // Read as its words (the "·" between parts is not).
        Accessible.role: Accessible.StaticText
        Accessible.name: part.text
        DashIcon { visible: part.icon.length > 0; name: part.icon; anchors.verticalCenter: parent.verticalCenter }
        PalvoClippedText {
            width: Math.min(implicitWidth, part.lineWidth - 22)
            text: part.text.replace(/ /g, "\u00a0")
            font: Theme.body; color: Theme.textSecondary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    Component {
        id: scopeView
        // Which branch, period and time zone the figures cover; each part
        // wraps only as a whole (its spaces do not break).
        Flow {
            id: scopeLine
            objectName: "homeScopeLine"
            spacing: 8
            ScopePart {
                lineWidth: scopeLine.width
                icon: "store"
                text: !homeModel.branchScope ? Tr.lang.t("scope.allBranches")
                      : homeModel.branchName.length > 0 ? homeModel.branchName : Tr.lang.t("scope.branch")
            }
            Text { text: "·"; font: Theme.body; color: Theme.border; Accessible.ignored: true }
            ScopePart { lineWidth: scopeLine.width; icon: "calendar-range"; text: Tr.lang.t(homeModel.presetKey) }
            Text { text: "·"; font: Theme.body; color: Theme.border; Accessible.ignored: true }
            ScopePart {
                lineWidth: scopeLine.width
                objectName: "homeZone"
                text: Tr.lang.t(homeModel.zoneKey, "", { city: homeModel.zoneCity })
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        HomeKeepBuildingCard {
            id: nudge
            width: body.width
            home: homeModel
            shell: page.shell
        }

        HomeReveal {
            id: figures
            width: body.width
            height: implicitHeight
            Column {
                width: parent.width
                spacing: 16
                DashLedgerStrip {
                    objectName: "homeKpis"
                    width: parent.width
                    compact: true
                    // Read once the page is complete, when figures at hand are in: the
                    // strip makes its cards again when their count changes (the tips
                    // card comes with the figures), so cards made before would go at once.
                    items: {
                        if (!page.complete)
                            return []
                        const list = [
                            { id: "revenue", label: Tr.lang.t("dashboard.revenue"), value: homeModel.revenue, format: Kit.Money, icon: "coins", hint: Tr.lang.t("dashboard.revenueCounts"), loading: homeModel.kpiLoading, failed: homeModel.kpiFailed },
                            { id: "orders", label: Tr.lang.t("nav.orders"), value: homeModel.orders, format: Kit.Number, icon: "receipt", loading: homeModel.kpiLoading, failed: homeModel.kpiFailed },
                            { id: "avg", label: Tr.lang.t("dashboard.avgTicket"), value: homeModel.avgTicket, format: Kit.Money, icon: "trending-up", loading: homeModel.kpiLoading, failed: homeModel.kpiFailed },
                            { id: "voided", label: Tr.lang.t("dashboard.voided"), value: homeModel.voided, format: Kit.Number, icon: "ban", tone: homeModel.voided >= 1 ? Theme.Warning : Theme.Neutral, loading: homeModel.kpiLoading, failed: homeModel.kpiFailed }
                        ]
                        if (homeModel.tips !== 0)
                            list.push({ id: "tips", label: Tr.lang.t("dashboard.tips"), value: homeModel.tips, format: Kit.Money, icon: "hand-coins", loading: homeModel.kpiLoading, failed: homeModel.kpiFailed })
                        return list
                    }
                }
                HomeOpenTillsCard {
                    visible: homeModel.branchScope
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    home: homeModel
                    shell: page.shell
                }
            }
        }

        // Side by side from 1024 px of window width (2 : 1, level), else one below the other.
        Loader {
            id: trend
            width: body.width
            height: item ? item.implicitHeight : 0
            sourceComponent: page.wide ? sideBySide : stacked
        }
        Component {
            id: sideBySide
            HomeEqualRow {
                objectName: "homeTrendRow"
                width: body.width
                flex: [2, 1]
                gap: 16
                rightToLeft: Tr.lang.rightToLeft
                HomeReveal { index: 0; HomeRevenueTrendCard { width: parent.width; height: parent.height; home: homeModel } }
                HomeReveal { index: 1; HomePaymentMixCard { width: parent.width; height: parent.height; home: homeModel } }
            }
        }
        Component {
            id: stacked
            Column {
                width: body.width
                spacing: 16
                HomeReveal { index: 0; width: parent.width; height: implicitHeight; HomeRevenueTrendCard { width: parent.width; home: homeModel } }
                HomeReveal { index: 1; width: parent.width; height: implicitHeight; HomePaymentMixCard { width: parent.width; home: homeModel } }
            }
        }

        // The ranking, the margin watch and the delivery figures stand at
        // the first screen's foot and below it: each is made at once when it
        // stands in sight, else between the frames after the page's first.
        // Where each stands is counted from the heights above it once those
        // are made (the column places them only later, before the frame).
        DashLater {
            id: ranking
            width: body.width
            view: page
            viewTop: figures.height > 0 && trend.item && page.bodyTop > 0
                     ? page.bodyTop + (nudge.visible ? nudge.height + body.spacing : 0) + figures.height
                       + trend.height + 2 * body.spacing
                     : 1e9
            ahead: drawn.done
            restingHeight: 240
            sourceComponent: HomeBranchPerformanceCard { home: homeModel }
        }
        DashLater {
            id: margins
            width: body.width
            view: page
            viewTop: ranking.item ? ranking.viewTop + ranking.height + body.spacing : 1e9
            ahead: drawn.done
            restingHeight: 320
            sourceComponent: HomeMarginWatchCard { home: homeModel; shell: page.shell }
        }
        DashLater {
            width: body.width
            view: page
            viewTop: margins.item ? margins.viewTop + margins.height + body.spacing : 1e9
            ahead: drawn.done
            restingHeight: 400
            sourceComponent: HomeDeliverySection { home: homeModel }
        }
    }
}
