import QtQuick
import Palvo.Design
import Palvo.Kit

// A chart card's body: a placeholder while loading, the load failure with a
// retry, the empty state, or the chart; only the one that shows is made. With
// a `boxHeight` the failure and the empty state are centred in a box of that
// height (the placeholder takes it too, 288 without one).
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
                  : !showsChart ? (boxHeight > 0 ? boxHeight : stateLoader.implicitHeight)
                  : boxHeight > 0 ? boxHeight : (chartLoader.item ? chartLoader.item.implicitHeight : 0)

    Loader {
        id: stateLoader
        active: !body.showsChart
        visible: active
        // The placeholder fills the body; the failure and the empty state stand in its middle.
        x: body.loading ? 0 : (body.width - width) / 2
        y: body.loading ? 0 : (body.height - height) / 2
        sourceComponent: body.loading ? skeleton : body.failed ? failure : emptyState
    }
    Component {
        id: skeleton
        DashSkeleton { width: body.width; height: body.height; radius: 8 }
    }
    Component {
        id: failure
        DashErrorState {
            canRetry: true
            onRetry: body.retry()
        }
    }
    Component {
        id: emptyState
        DashEmptyState { title: body.emptyTitle }
    }
    Loader {
        id: chartLoader
        active: body.showsChart
        width: body.width
        height: body.boxHeight > 0 ? body.boxHeight : (item ? item.implicitHeight : 0)
        sourceComponent: body.chart
    }
}
