import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The access section's tabs: users, roles and, for reviewers, the review of
// flagged actions. Choosing one goes to its page through the shell.
DashTabStrip {
    id: tabs
    property var shell: null
    property string current: "users"
    property bool showReview: false
    objectName: "adminAccessTabs"
    selected: current
    tabs: {
        const list = [{ value: "users", label: Tr.lang.t("nav.users") },
                      { value: "roles", label: Tr.lang.t("nav.rolesPermissions") }]
        if (showReview) list.push({ value: "review", label: Tr.lang.t("access.review.title") })
        return list
    }
    onSelect: (value) => { if (value !== current && shell) shell.navigate("/access/" + value) }
}
