import QtQuick
import Palvo.Design
import Palvo.Kit

// A purchase order's status as a compact pill in the status's tone.
DashStatusPill {
    property string code
    compact: true
    tone: ({ draft: Theme.Neutral, ordered: Theme.Accent, partially_received: Theme.Warning,
             received: Theme.Success, cancelled: Theme.Danger })[code] ?? Theme.Neutral
}
