import QtQuick
import Palvo.Design
import Palvo.Kit

// Every control of the kit's first part on one page, for people to look at
// in both themes and both languages (rendered to PNG by the gallery test).
Rectangle {
    id: gallery
    width: 1280
    height: content.implicitHeight + 48
    color: Theme.background
    LayoutMirroring.enabled: Kit.rightToLeft
    LayoutMirroring.childrenInherit: true

    component Section: Column {
        property string title
        spacing: 10
        width: parent ? parent.width : 600
        DashSectionHeader { width: parent.width; title: parent.title }
    }

    Column {
        id: content
        x: 24; y: 24
        width: gallery.width - 48
        spacing: 22

        Section {
            title: Kit.lang.text("common.actions")
            Flow {
                width: parent.width
                spacing: 10
                DashButton { text: Kit.lang.text("common.save"); variant: Kit.Primary }
                DashButton { text: Kit.lang.text("common.delete"); variant: Kit.Destructive; icon.name: "trash-2" }
                DashButton { text: Kit.lang.text("common.export"); variant: Kit.Outline; icon.name: "download" }
                DashButton { text: Kit.lang.text("common.delete"); variant: Kit.OutlineDanger }
                DashButton { text: Kit.lang.text("common.filters"); variant: Kit.Secondary; trailingIcon: "chevron-down" }
                DashButton { text: Kit.lang.text("common.edit"); variant: Kit.Ghost; icon.name: "pencil" }
                DashButton { text: Kit.lang.text("common.details"); variant: Kit.Link }
                DashButton { text: Kit.lang.text("common.save"); enabled: false }
                DashButton { text: Kit.lang.text("common.loading"); loading: true }
                DashButton { text: Kit.lang.text("common.add"); size: Kit.Compact; variant: Kit.Outline; icon.name: "plus" }
                DashIconButton { icon.name: "more-horizontal"; label: Kit.lang.text("common.moreActions") }
                DashIconButton { icon.name: "x"; label: Kit.lang.text("common.close"); variant: Kit.Outline }
                DashButton { objectName: "galleryFocused"; text: Kit.lang.text("common.confirm"); variant: Kit.Outline }
                DashButton { width: 120; text: "A very long label that does not fit"; variant: Kit.Outline }
            }
        }

        Section {
            title: "Tabs"
            DashPageTabs {
                width: 600
                tabs: [{ value: "day", label: Kit.lang.text("datePicker.today") },
                       { value: "week", label: Kit.lang.text("inputs.thisWeek") },
                       { value: "month", label: Kit.lang.text("inputs.thisMonth") }]
                selected: "week"
            }
            DashSectionTabs {
                width: 600
                sections: [{ path: "/settings", label: Kit.lang.text("common.all") },
                           { path: "/settings/brand", label: Kit.lang.text("common.details") }]
                location: "/settings/brand/logo"
            }
        }

        Section {
            title: "Cards & states"
            Row {
                spacing: 12
                DashCard { width: 220; height: 90; DashStateText { title: Kit.lang.text("common.details"); message: Kit.lang.text("common.none") } }
                DashCard { width: 220; height: 90; selected: true; DashStateText { title: Kit.lang.text("common.all"); message: "selected" } }
                DashCard { width: 220; height: 90; tappable: true; semanticLabel: "tap"; DashStateText { title: Kit.lang.text("common.edit"); message: "tappable" } }
            }
            Row {
                spacing: 12
                DashEmptyState { width: 400; framed: true; icon: "inbox"; title: Kit.lang.text("common.noResults"); message: Kit.lang.text("common.searchPlaceholder") }
                DashErrorState { width: 400; framed: true; message: "HTTP 503"; canRetry: true }
                DashErrorState { width: 300; framed: true; message: "offline"; canRetry: true; retrying: true }
            }
        }

        Section {
            title: "Pills, badges, progress"
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["draft", "open", "paid", "pending", "voided", "shipped"]
                    DashStatusPill { label: modelData; tone: Kit.statusTone(modelData, Theme.Info) }
                }
                DashStatusPill { label: "compact"; tone: Theme.Success; compact: true }
                DashStatusPill { width: 140; label: "A long status label that wraps onto lines"; tone: Theme.Warning; wrap: true }
                DashBadge { label: "12"; figure: true }
                DashBadge { label: "VIP"; tone: Theme.Accent }
                DashBadge { label: "outlined"; outlined: true }
                DashBadge { label: "-3"; tone: Theme.Danger; figure: true }
            }
            DashSectionHeader { width: 600; title: Kit.lang.text("common.columns"); subtitle: Kit.lang.text("grid.pasteHint"); icon: "layers"; count: 0 }
            DashProgressBar { width: 400; value: 0.625; max: 1; label: "progress" }
        }

        Section {
            title: "Toggles & chips"
            Row {
                spacing: 8
                DashCheckbox { value: false; label: "off" }
                DashCheckbox { value: true; label: "on" }
                DashCheckbox { value: null; label: "mixed" }
                DashCheckbox { value: true; invalid: true; label: "invalid" }
                DashCheckbox { value: true; changeable: false; label: "inactive" }
                DashSwitch { value: true; label: "on" }
                DashSwitch { value: false; label: "off" }
                DashSwitch { value: true; changeable: false; label: "inactive" }
                Item { width: 44; height: 44; DashRadioDot { anchors.centerIn: parent; selected: true } }
                Item { width: 44; height: 44; DashRadioDot { anchors.centerIn: parent; selected: true; dotEnabled: false } }
                Item { width: 44; height: 44; DashRadioDot { anchors.centerIn: parent; focused: true } }
                DashCheckChip { text: Kit.lang.text("common.selectAll"); value: true }
                DashChoiceChip { text: Kit.lang.text("inputs.thisMonth"); isSelected: true }
                DashChoiceChip { text: Kit.lang.text("inputs.lastMonth") }
                DashChoiceChip { text: Kit.lang.text("inputs.lastWeek"); enabled: false }
            }
        }

        Section {
            title: "Figures"
            Row {
                spacing: 12
                DashStatCard { width: 240; label: "Revenue"; value: 12345678; format: Kit.Money; icon: "banknote"; delta: 0.125; hint: "vs last week" }
                DashStatCard { objectName: "narrowStat"; width: 150; label: "Gross sales"; value: 123456789; format: Kit.Money; tone: Theme.Danger; icon: "trending-down"; delta: -0.125 }
                DashStatCard { width: 200; label: "Margin"; value: 0.318; format: Kit.Percent; icon: "percent"; tone: Theme.Success }
                DashStatCard { width: 200; label: "Orders"; loading: true; icon: "receipt"; reserveFooter: true }
                DashStatCard { width: 200; label: "Open tills"; hint: "no figure yet" }
            }
            DashLedgerStrip {
                width: parent.width
                windowWidth: 1280
                items: [{ id: "a", label: "Orders", value: 1280 },
                        { id: "b", label: "Items sold", value: 12345, delta: 0.04 },
                        { id: "c", label: "Average ticket", value: 13550, format: Kit.Money },
                        { id: "d", label: "Refunds", value: -1234, tone: Theme.Danger, icon: "rotate-ccw" },
                        { id: "e", label: "Waste", value: 0.021, format: Kit.Percent, hint: "of cost" }]
            }
            Row {
                spacing: 24
                DashConciseValue { fullText: "Cairo Festival City, ground floor"; shortText: "Cairo FC"; windowWidth: 700 }
                DashConciseValue { fullText: "Cairo Festival City, ground floor"; shortText: "Cairo FC"; windowWidth: 1280 }
                DashAnimatedFigure { text: Kit.lang.money(4550) }
            }
        }

        Section {
            title: "Field shell"
            Row {
                spacing: 16
                DashFieldShell { width: 200; Text { text: "Latte"; font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter } }
                DashFieldShell { width: 200; focused: true; leading: Component { DashIcon { name: "search" } } Text { text: Kit.lang.text("common.search"); font: Theme.body; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter } }
                DashFieldShell { width: 200; invalid: true; focused: true; Text { text: "abc"; font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter } }
                DashFieldShell { width: 200; warning: true; trailing: Component { DashIcon { name: "chevron-down" } } }
                DashFieldShell { width: 200; enabled: false }
            }
        }

        Section {
            title: "Glyphs & icons"
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: ["chevronBack", "chevronForward", "arrowUpEnd", "arrowDownStart", "undo", "signOut", "backspace", "chevronUp", "chevronDown",
                            "arrowUp", "arrowDown", "move", "close", "check", "plus", "minus", "search", "more", "refresh", "edit", "trash", "printer", "camera", "scan",
                            "split", "percent", "bag", "grid", "inbox", "wallet", "receipt", "user", "users", "table", "flame", "bike", "bookmark", "settings", "globe",
                            "bell", "tag", "star", "sparkle", "clock", "calendar", "list", "menu", "note", "phone", "lock", "banknote", "card", "wifi", "wifiOff", "pause",
                            "chef", "half", "quarter", "hollow", "full", "ring", "checkCircle", "xCircle", "alertCircle", "alertTriangle", "squareCheck", "square",
                            "radio", "mark"]
                    Rectangle {
                        width: 36; height: 36; radius: 8
                        color: Theme.surface
                        PalvoIcon { anchors.centerIn: parent; glyph: modelData; size: 22; color: Theme.textPrimary; knockoutColor: Theme.surface; rightToLeft: LayoutMirroring.enabled }
                    }
                }
                Repeater {
                    model: ["coffee", "utensils-crossed", "truck", "warehouse", "qr-code", "calendar-days", "chevron.right", "arrow.left.circle", "octagon-x", "info"]
                    Rectangle {
                        width: 36; height: 36; radius: 8
                        color: Theme.surfaceSunken
                        DashIcon { anchors.centerIn: parent; name: modelData; size: 22; color: Theme.textPrimary }
                    }
                }
            }
        }

        Section {
            title: "Brand & states"
            Row {
                spacing: 16
                AnimatedBrandMark { size: 64; color: Theme.textPrimary }
                PalvoSymbol { size: 64 }
                Rectangle { width: 64; height: 64; color: Theme.chromeBackground; PalvoSymbol { anchors.centerIn: parent; size: 48; reversed: true } }
                PalvoWordmark { width: 211 }
                Rectangle { width: 64; height: 64; radius: 12; color: Theme.chromeBackground
                    AnimatedBrandMark { anchors.centerIn: parent; size: 40; color: Theme.chromeText }
                    KelmoSymbol { x: 4; y: 4; size: 14 } }
                PalvoSpinner { size: 20 }
                PalvoSpinner { size: 16; color: Theme.primary }
                SkeletonBlock { width: 120; height: 16; radiusValue: 8 }
                Column {
                    spacing: 8
                    width: 320
                    NoticeBanner { width: 320; message: Kit.lang.text("common.loadFailed"); icon: "wifi.slash" }
                    PalvoHairline { width: 320 }
                    PalvoHairline { width: 320; subtle: true }
                    PalvoClippedText { width: 160; text: "A clipped name that does not fit in its box" }
                }
            }
            Row {
                spacing: 16
                EmptyState { width: 380; height: 260; icon: "lock"; title: Kit.lang.text("common.none"); message: Kit.lang.text("common.noResults") }
                ErrorState { width: 380; height: 300; message: Kit.lang.text("common.loadFailed"); retryLabel: Kit.lang.text("common.retry") }
            }
        }
    }
}
