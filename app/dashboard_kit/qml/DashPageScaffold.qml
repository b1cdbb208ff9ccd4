import QtQuick
import Palvo.Design
import Palvo.Kit

// The frame of a routed page: the header, 24 px, then the body, inset by the
// window width (16 on phones, 24 below 1024, 32 above), the content capped at
// `maxContentWidth` (1600 full, 880 reading, 560 narrow) and centred;
// scrolling with the page unless `fill`.
Flickable {
    id: page
    property alias title: header.title
    property alias subtitle: header.subtitle
    property alias actions: header.actions
    property alias tabs: header.tabs
    property alias toolbar: header.toolbar
    property alias canGoBack: header.canGoBack
    property alias showRefresh: header.showRefresh
    property alias refreshing: header.refreshing
    property real maxContentWidth: 1600
    property bool fill: false
    default property alias body: bodyHolder.data
    readonly property real inset: Theme.isPhone(width) ? 16 : width < 1024 ? 24 : 32
    signal back()
    signal refresh()

    contentWidth: width
    contentHeight: fill ? height : column.implicitHeight + 2 * inset
    interactive: !fill
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        y: page.inset
        width: Math.min(page.width - 2 * page.inset, page.maxContentWidth)
        x: (page.width - width) / 2
        spacing: 24
        DashPageHeader {
            id: header
            width: parent.width
            onBack: page.back()
            onRefresh: page.refresh()
        }
        Item {
            id: bodyHolder
            width: parent.width
            height: page.fill ? page.height - 2 * page.inset - header.height - 24 : childrenRect.height
        }
    }
}
