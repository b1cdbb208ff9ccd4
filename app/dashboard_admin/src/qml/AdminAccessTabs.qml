import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The access section's tabs: users, roles and, for reviewers, the review of
// flagged actions. Choosing one goes to its page keeping only the scope of the
// address (branch and period); an open dialog or a search stays behind.
// Showing intent toward a tab warms its page's data.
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
    onSelect: (value) => {
        if (value === current || !shell) return
        // The keyboard goes on in the next page's tabs, as between one page's own.
        Kit.carryFocus(tabs)
        shell.navigate(AdminUrl.scoped("/access/" + value, shell.location))
    }
    onIntent: (value) => { if (value !== current && shell && shell.prefetch) shell.prefetch("/access/" + value) }
}
