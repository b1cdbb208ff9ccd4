import QtQuick
import Palvo.Design
import Palvo.Kit

// The body of a financial chart card: the placeholder until the first answer
// (even while a failure is retried), then the failure with its retry, the
// empty state, or the chart.
Item {
    id: body
    property bool awaitingFirst: false
    property bool failed: false
    property bool retrying: false
    property bool empty: false
    property string emptyTitle
    property string retryLabel: Kit.lang.text("common.retry")
    property Component chart
    signal retry()
    readonly property string state_: awaitingFirst ? "loading" : failed ? "failed" : empty ? "empty" : "chart"
    width: parent ? parent.width : 0
    implicitHeight: state_ === "chart" && loader.item ? loader.item.implicitHeight : 288

    DashSkeleton {
        objectName: "finChartSkeleton"
        visible: body.state_ === "loading"
        width: body.width
        height: 288
        radiusValue: 8
    }
    DashErrorState {
        objectName: "finChartError"
        visible: body.state_ === "failed"
        anchors.centerIn: parent
        width: body.width
        canRetry: true
        retrying: body.retrying
        retryLabel: body.retryLabel
        onRetry: body.retry()
    }
    DashEmptyState {
        objectName: "finChartEmpty"
        visible: body.state_ === "empty"
        anchors.centerIn: parent
        width: body.width
        title: body.emptyTitle
    }
    Loader {
        id: loader
        width: body.width
        active: body.state_ === "chart"
        sourceComponent: body.chart
    }
}
