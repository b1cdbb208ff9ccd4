import QtQuick
import Palvo.Kit
import Palvo.Scaffold

// What a branch-bound sales page (bookings, floor) shows while no branch is
// chosen: the kit's empty state asking for one.
DashEmptyState {
    property string titleKey
    title: Tr.lang.t(titleKey)
}
