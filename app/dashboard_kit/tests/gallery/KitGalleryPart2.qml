import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's second part on the gallery page: inputs, pickers, the option
// list and calendar as they look inside their popovers, the data table,
// toasts, charts, the uploader and the editable card grid.
Column {
    id: part
    spacing: 22
    width: 1232

    component Section: Column {
        property string title
        spacing: 10
        width: parent ? parent.width : 600
        DashSectionHeader { width: parent.width; title: parent.title }
    }

    ListModel {
        id: orders
        ListElement { code: "A-1042"; customer: "Mona Salah"; branch: "Zamalek"; total: "1,250.00"; status: "Paid" }
        ListElement { code: "A-1043"; customer: "Karim Adel"; branch: "Maadi"; total: "86.50"; status: "Open" }
        ListElement { code: "A-1044"; customer: "سارة حسن"; branch: "الدقي"; total: "412.00"; status: "Refunded" }
        ListElement { code: "A-1045"; customer: "Omar Nabil"; branch: "Zamalek"; total: "2,030.75"; status: "Paid" }
    }

    Section {
        title: Kit.lang.text("common.search")
        Flow {
            width: parent.width
            spacing: 16
            DashSearchInput { width: 288; value: ""; placeholder: Kit.lang.text("common.searchPlaceholder") }
            DashTextInput { objectName: "galleryFocused"; width: 240; value: "Flat white"; clearable: true }
            DashTextInput { width: 240; value: ""; placeholder: Kit.lang.text("inputs.timePlaceholder"); invalid: true }
            DashTextInput { width: 240; value: "secret"; obscure: true }
            DashTextInput { width: 240; value: "read only"; enabled: false }
            DashNumberInput { width: 240; value: 12.5; step: 0.5; steppers: true; suffix: "kg"; hint: Kit.lang.text("common.optional") }
            DashNumberInput { width: 240; value: 150; min: 0; max: 100; error: Kit.lang.text("inputs.between", { min: "0", max: "100", unit: "" }); presets: [25, 50, 100] }
        }
    }
    Section {
        title: Kit.lang.text("common.select")
        Row {
            spacing: 16
            Column {
                spacing: 12
                DashSelect { width: 240; options: [{ value: "a", label: "Latte" }, { value: "b", label: "Mocha" }]; value: "a" }
                DashSelect { width: 240; options: []; placeholder: Kit.lang.text("common.select"); searchable: true }
                DashFormField { width: 240; label: Kit.lang.text("common.from"); required: true; hint: Kit.lang.text("common.optional"); error: Kit.lang.text("common.requiredField")
                    DashTextInput { width: 240; invalid: true } }
                DashFormField { width: 240; label: Kit.lang.text("common.to"); description: Kit.lang.text("common.optional")
                    DashTextInput { width: 240; value: "Cairo" } }
            }
            Rectangle {
                width: 288; height: options.implicitHeight + 8
                radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
                DashOptionList {
                    id: options
                    width: 288; height: implicitHeight
                    searchable: true
                    query: "m"
                    active: 0
                    selectedValue: "milk"
                    options: [{ value: "milk", label: "Milk", group: "Dairy", hint: "L" }, { value: "cream", label: "Cream", group: "Dairy", hint: "L" },
                              { value: "mocha", label: "Mocha syrup", group: "Syrups", description: "Seasonal" }, { value: "m2", label: "Matcha", enabled: false }]
                }
            }
            Rectangle {
                width: 320; height: 340
                radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
                Column {
                    x: 12; y: 12; spacing: 8
                    DashMonthBar { width: 296; month: "2024-03-01" }
                    DashCalendar { width: 296; month: "2024-03-01"; today: "2024-03-14"; rangeAnchor: "2024-03-05"; rangeOther: "2024-03-12"; disableAfterToday: true }
                }
            }
        }
    }
    Section {
        title: Kit.lang.text("datePicker.pickDate")
        Flow {
            width: parent.width
            spacing: 16
            DashDateField { width: 240; value: "2024-03-05"; today: "2024-03-10"; warnPast: true }
            DashDateField { width: 240; value: "" }
            DashTimeField { width: 200; value: "21:30"; allowClear: true }
            DashTimeField { width: 200; value: ""; unreadable: "9h30"; typed: "9h30" }
            DashDateRangePicker { presetKey: "custom"; from: "2024-03-05"; to: "2024-03-12" }
            DashPagination { width: 360; page: 1; totalPages: 4 }
        }
    }
    Section {
        title: Kit.lang.text("common.details")
        DashPageHeader { width: parent.width; title: "Orders"; subtitle: Kit.lang.text("common.loading"); canGoBack: true; showRefresh: true }
        DashFilterBar {
            width: parent.width
            DashFilterSelect { label: "Branch"; filterOptions: [{ value: "z", label: "Zamalek" }, { value: "m", label: "Maadi" }] }
            DashFilterSelect { label: "Status"; filterOptions: [{ value: "paid", label: "Paid" }]; filterValue: "paid" }
            DashFilterToggle { text: "Refunds only"; value: true }
            DashExportButton { csv: true }
        }
        DashDataTable {
            width: parent.width
            source: orders
            pageSize: 3
            searchHint: Kit.lang.text("common.searchPlaceholder")
            framed: true
            rowsPressable: true
            columns: [{ id: "code", label: "Code", width: 120 }, { id: "customer", label: "Customer", flex: 2, minWidth: 160, hideable: true },
                      { id: "branch", label: "Branch", flex: 1, minWidth: 120, hideable: true }, { id: "total", label: "Total", numeric: true, width: 140 },
                      { id: "status", label: "Status", flex: 1, minWidth: 100 }]
        }
        Row {
            spacing: 16
            DashDataTable { width: 600; loading: true; pageSize: 3; columns: [{ id: "a", label: "A" }, { id: "b", label: "B" }] }
            DashDataTable { width: 600; error: Kit.lang.text("common.loadFailed"); canRetry: true; columns: [{ id: "a", label: "A" }] }
        }
        Row {
            spacing: 16
            // Phone cards: the customer as title, the code left off, row actions on the top line.
            DashDataTable {
                width: 360
                phone: true
                source: orders
                pageSize: 2
                rowKeyRole: "code"
                activeKey: "A-1043"
                rowsPressable: true
                trailing: Component { DashIconButton { icon.name: "ellipsis"; label: Kit.lang.text("common.actions"); showHint: false } }
                trailingWidth: 40
                columns: [{ id: "code", label: "Code", phoneRole: "hidden" }, { id: "customer", label: "Customer", phoneRole: "title" },
                          { id: "branch", label: "Branch" }, { id: "total", label: "Total", numeric: true }, { id: "status", label: "Status" }]
            }
            DashDataTable { width: 360; phone: true; loading: true; columns: [{ id: "a", label: "A" }] }
            DashDataTable {
                width: 480
                loading: true
                pageSize: 2
                columns: [{ id: "a", label: "A", width: 100 }, { id: "b", label: "B", width: 200 }, { id: "c", label: "C", width: 164 }]
            }
        }
    }
    Section {
        title: Kit.lang.text("common.details")
        Row {
            spacing: 16
            DashListCard {
                width: 420
                DashListSkeletonRow { width: 420 }
                DashListSkeletonRow { width: 420 }
            }
            DashListCard {
                width: 420
                DashListRow { title: "Opening float"; subtitle: "Till 2 · 08:02"; variant: DashListRow.Ledger; credit: true; value: "500.00"; figure: true }
                DashListRow { title: "Supplier payment"; subtitle: "Dairy"; variant: DashListRow.Ledger; credit: false; value: "−120.00"; figure: true }
                DashListRow { title: "Branches"; glyph: "store"; variant: DashListRow.Nav; value: "3"; pressable: true; selected: true }
                DashListRow { title: "Archived"; glyph: "archive"; enabled: false }
            }
            Column {
                width: 360
                DashSummaryLine { width: 360; label: "Subtotal"; value: "1,180.00" }
                DashSummaryLine { width: 360; label: "Tax"; value: "165.20" }
                DashSummaryLine { width: 360; label: "Total"; value: "1,345.20"; strong: true }
            }
        }
    }
    Section {
        title: Kit.lang.text("common.all")
        Row {
            spacing: 16
            DashChartCard {
                width: 620
                title: "Revenue"
                subtitle: "This week"
                DashLineChart {
                    width: 580
                    labels: ["Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"]
                    series: [{ name: "This week", values: [1200, 1850, NaN, 2400, 2100, 2900, 3300], color: Theme.accent },
                             { name: "Last week", values: [900, 1400, 1600, 1500, 1900, 2200, 2500], color: Theme.info }]
                    selected: 5
                }
            }
            DashChartCard {
                width: 596
                title: "Payment mix"
                DashDonutChart {
                    width: 556
                    size: 192
                    showLegend: true
                    slices: [{ label: "Cash", value: 5400 }, { label: "Card", value: 3100 }, { label: "Wallet", value: 900 }]
                    centerValue: "9,400"
                    centerLabel: "Total"
                    selected: 1
                }
            }
        }
    }
    Section {
        title: Kit.lang.text("uploader.choose")
        Row {
            spacing: 24
            DashImageUploader { hint: "PNG, JPEG or WebP, up to 5 MB"; square: true }
            DashImageUploader { error: Kit.lang.text("uploader.notAnImage") }
            Item {
                width: 400; height: 260
                Component.onCompleted: {
                    Toasts.show("Saved", Toasts.Success, "", 0, "Undo")
                    Toasts.error("Couldn't save", "The network is down")
                    Toasts.loading("Uploading…")
                }
                DashToastStack { }
            }
        }
    }
    Section {
        title: Kit.lang.text("grid.pasteRows")
        DashEditableCardGrid {
            width: parent.width
            searchHint: Kit.lang.text("common.searchPlaceholder")
            canPasteRows: true
            titleField: ({ key: "name", label: "Name", type: "text" })
            fields: [{ key: "price", label: "Price", type: "money" }, { key: "size", label: "Size", type: "select", options: [{ value: "s", label: "Small" }, { value: "l", label: "Large" }] },
                     { key: "active", label: "On sale", type: "boolean" }]
            items: [{ id: "1", name: "Latte", price: 4500, size: "s", active: true }, { id: "2", name: "Cappuccino", price: 4050, size: "l", active: false },
                    { id: "3", name: "Cold brew", price: 5500, size: "l", active: true }]
            pageCount: 3
            selection: ["2"]
            menuItems: (record) => [{ label: Kit.lang.text("common.edit") }, { label: Kit.lang.text("common.delete"), danger: true }]
            leading: Component { DashIcon { name: "coffee"; size: 20 } }
            footer: Component { Text { text: "SKU " + record.id; font: Theme.small; color: Theme.textSecondary } }
        }
    }
    Section {
        title: Kit.lang.text("common.selectTimezone")
        Flow {
            width: parent.width
            spacing: 16
            DashTextField { width: 288; label: "Name"; value: "Flat white"; description: Kit.lang.text("common.optional") }
            DashTextField { width: 288; label: "Code"; value: ""; placeholder: "A-100"; errorText: Kit.lang.text("common.requiredField"); mono: true }
            DashMoneyField { width: 288; label: "Price"; value: 1999 }
            DashNumberField { width: 288; label: "Stock"; value: 12; steppers: true; hint: Kit.lang.text("common.optional") }
            DashSelectField { width: 288; label: "Size"; options: [{ value: "s", label: "Small" }, { value: "l", label: "Large" }]; value: "l" }
            DashTimezoneSelect { width: 288; label: "Zone"; zones: ["Africa/Cairo", "America/New_York"]; value: "Africa/Cairo" }
            DashDateFormField { width: 288; label: "Opens"; value: "2024-03-05" }
            DashTimeFormField { width: 288; label: "At"; value: "09:30" }
            DashTextAreaField { width: 288; label: "Notes"; value: "Oat milk on request" }
            DashSwitchField { width: 288; title: "Open late"; description: "Until 2 am"; value: true }
            DashCheckboxField { title: "Send receipts"; description: "By email"; value: true }
            DashCheckboxField { title: "Locked"; enabled: false }
            DashSegmentedControl { value: "week"; options: [{ value: "day", label: "Day" }, { value: "week", label: "Week", icon: "calendar" }, { value: "month", label: "Month" }] }
            DashBilingualField { width: 592; windowWidth: 1232; label: "Name"; englishValue: "Latte"; arabicValue: "لاتيه" }
            DashDateRangeField { width: 592; from: "2025-03-10"; to: "2025-03-09"; today: "2025-03-10"; periodStartDay: 25
                                 quickRanges: ["thisWeek", "lastWeek", "thisMonth", "thisPeriod"] }
        }
    }
    Section {
        title: Kit.lang.text("common.close")
        Row {
            spacing: 16
            Rectangle {
                width: 420; height: dialogSurface.height
                radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider
                DashSurface {
                    id: dialogSurface
                    title: "Edit item"; subtitle: "Latte · Zamalek"
                    headerTrailing: Component { DashStatusPill { label: "Paid" } }
                    actions: [ DashButton { text: Kit.lang.text("common.cancel"); variant: Kit.Outline }, DashButton { text: "Save" } ]
                    DashTextField { width: parent.width; label: "Name"; value: "Latte" }
                }
            }
            DashSurfaceScope {
                surfaceScopeMode: "panel"
                width: 360; height: 260
                Rectangle { anchors.fill: parent; color: Theme.background; border.width: 1; border.color: Theme.divider }
                DashSurface {
                    title: "Filters"
                    actions: [ DashButton { text: "Apply" } ]
                    DashSwitchField { width: parent.width; title: "Open only"; value: true }
                }
            }
        }
    }
    Section {
        title: Kit.lang.text("menu.costMissingFix")
        Row {
            spacing: 24
            Column {
                spacing: 12
                Row { spacing: 8; DashFoodCostChip { cost: 2900; price: 10000 } DashFoodCostChip { cost: 3500; price: 10000 } DashFoodCostChip { cost: 4500; price: 10000 } }
                DashItemCostCell { skus: [{ label: "Small", cost: 2900, price: 10000 }, { label: "Large", costMissing: true, price: 12000 }] }
                DashAddonCostCell { cost: 150; price: 500 }
                DashAddonCostCell { price: 500 }
            }
            DashPeopleList {
                width: 700
                searchPlaceholder: Kit.lang.text("common.searchPlaceholder")
                countText: "4"
                filters: [ DashFilterToggle { text: "Members" } ]
                actions: [ DashExportButton { } ]
                DashListCard { width: 700; DashListRow { title: "Mona Salah" } DashListRow { title: "سارة حسن" } }
            }
        }
    }
}
