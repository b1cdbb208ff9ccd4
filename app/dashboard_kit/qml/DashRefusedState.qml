import QtQuick
import Palvo.Design
import Palvo.Kit

// A page's own refusal of the person: what it shows is not theirs to see (a
// right it needs is missing), said as the kit's empty block under a lock.
// Whatever the page names it, this is what tells it apart from a page with
// nothing to show: the walks take a page standing in one as not reached.
DashEmptyState {
    icon: "lock"
}
