import QtQuick
import Palvo.Design
import Palvo.Kit

// A searchable select of IANA zone names. A stored zone missing from `zones`
// is still offered (first), and "new york" finds America/New_York.
DashSelectField {
    id: zoneSelect
    property var zones: []

    value: ""
    options: KitLogic.timezoneOptions(zones, value === undefined || value === null ? "" : value)
    placeholder: Kit.lang.text("common.selectTimezone")
    searchable: true
    searchPlaceholder: Kit.lang.text("common.searchTimezone")
}
