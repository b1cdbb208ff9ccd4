import QtQuick
import Palvo.Design
import Palvo.Kit

// What a platform user sees on an organisation's page before picking one.
DashEmptyState {
    property string heading
    property string description
    title: heading
    message: description
}
