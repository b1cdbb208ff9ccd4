import QtQuick
import Palvo.Design
import Palvo.Kit

// A chart card's body: a placeholder while loading, the load failure with a
// retry, the empty state, or the chart. With a `boxHeight` the failure and the
// empty state are centred in a box of that height (the placeholder takes it
// too, 288 without one).
Item {
    id: body
    property bool loading: false
    property bool failed: false
    property bool empty: false
    property string emptyTitle
    property real boxHeight: 288        // 0: no box of its own
    property Component chart: null
    readonly property alias chartItem: chartLoader.item
    signal retry()
    readonly property bool showsChart: !loading && !failed && !empty
    implicitHeight: loading ? (boxHeight > 0 ? boxHeight : 288)
                  : !showsChart ? (boxHeight > 0 ? boxHeight : (failed ? failure.implicitHeight : emptyState.implicitHeight))
                  : boxHeight > 0 ? boxHeight : (chartLoader.item ? chartLoader.item.implicitHeight : 0)

    DashSkeleton { visible: body.loading; anchors.fill: parent; radius: 8 }
    DashErrorState {
        id: failure
        visible: !body.loading && body.failed
        anchors.centerIn: parent
        canRetry: true
        onRetry: body.retry()
    }
    DashEmptyState {
        id: emptyState
        visible: !body.loading && !body.failed && body.empty
        anchors.centerIn: parent
        title: body.emptyTitle
    }
    Loader {
        id: chartLoader
        active: body.showsChart
        width: body.width
        height: body.boxHeight > 0 ? body.boxHeight : (item ? item.implicitHeight : 0)
        sourceComponent: body.chart
    }
}
