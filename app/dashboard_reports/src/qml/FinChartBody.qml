import QtQuick
import Palvo.Design
import Palvo.Kit

// The body of a financial chart card: the placeholder until the first answer
// (even while a failure is retried), then the failure with its retry, the
// empty state, or the chart. Only the one that shows is made: a tab holds
// several charts, and each made all four to show one.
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

    // The placeholder fills the body; the failure and the empty state stand in its middle.
    Loader {
        active: body.state_ !== "chart"
        visible: active
        width: body.width
        y: body.state_ === "loading" ? 0 : (288 - height) / 2
        sourceComponent: body.state_ === "loading" ? skeleton : body.state_ === "failed" ? failure : nothing
    }
    Component {
        id: skeleton
        DashSkeleton {
            objectName: "finChartSkeleton"
            width: body.width
            height: 288
            radiusValue: 8
        }
    }
    Component {
        id: failure
        DashErrorState {
            objectName: "finChartError"
            width: body.width
            canRetry: true
            retrying: body.retrying
            retryLabel: body.retryLabel
            onRetry: body.retry()
        }
    }
    Component {
        id: nothing
        DashEmptyState {
            objectName: "finChartEmpty"
            width: body.width
            title: body.emptyTitle
        }
    }
    Loader {
        id: loader
        width: body.width
        active: body.state_ === "chart"
        sourceComponent: body.chart
    }
}
