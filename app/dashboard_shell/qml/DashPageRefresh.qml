import QtQuick

// The page refresh controller that a frame hands to its pages (a page finds
// it as `dashPageRefresh` on an item above it). One refetch at a time: the
// owner's `action` starts it and `busy` mirrors it; a request while busy
// joins the running one. Pull indicators register themselves, and a refresh
// started elsewhere (keyboard, header button) shows the most recent one.
QtObject {
    id: controller
    property var action: null
    property bool busy: false
    property var indicators: []

    function register(indicator) {
        if (indicators.indexOf(indicator) < 0) indicators = indicators.concat([indicator])
    }
    function unregister(indicator) {
        indicators = indicators.filter(i => i !== indicator)
    }
    // Starts or joins the refetch without showing an indicator.
    function go() {
        if (!busy && action) action()
    }
    function refresh() {
        const indicator = indicators.length > 0 ? indicators[indicators.length - 1] : null
        if (busy || !indicator || !indicator.mounted) go()
        else indicator.show()
    }
}
