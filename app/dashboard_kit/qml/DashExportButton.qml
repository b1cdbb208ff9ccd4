import QtQuick
import Palvo.Design
import Palvo.Kit

// Exports the list: Excel on press, or, when `csv` is offered, a menu of
// Excel and CSV.
Item {
    id: exporter
    property string label: Kit.lang.text("common.export")
    property bool csv: false
    property bool loading: false
    property bool compact: false
    signal excel()
    signal csvRequested()
    // The pointer resting on the button or the keyboard reaching it: what the
    // export needs can be read ahead.
    signal intent()
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    // The keyboard comes back to the button, with its ring, once the run it
    // started has ended: while the file is written a page may disable the
    // button (the keyboard then goes to the control beside it), and the save
    // panel takes the window's keyboard, which comes back without the ring.
    // It stays where the person took it meanwhile.
    property bool _lent: false
    property Item _lentTo: null
    property bool _returnDue: false
    // Disabled as the run began, the button may have lost the keyboard first.
    property bool _lostDisabled: false
    onLoadingChanged: {
        if (loading) {
            _lent = button.activeFocus || _lostDisabled
            _lostDisabled = false
            _lentTo = null
            _returnDue = false
        } else if (_lent) {
            _lent = false
            _returnDue = true
            Qt.callLater(exporter._giveBack)
        }
    }
    function _giveBack() {
        if (!_returnDue) return
        const window = exporter.Window.window
        // The save panel's window gives the keyboard back as it closes.
        if (!window || !window.active) return
        _returnDue = false
        const now = window.activeFocusItem
        if (!button.enabled || !button.visible) return
        if (now && now !== button && now !== _lentTo && now.activeFocusOnTab) return
        const reason = Kit.keyboardHighlight ? Qt.TabFocusReason : Qt.OtherFocusReason
        // Taken anew, so that it shows the ring the window's return took off.
        if (now === button) exporter.forceActiveFocus()
        button.forceActiveFocus(reason)
    }
    Connections {
        target: exporter.Window.window
        enabled: exporter._lent || exporter._returnDue
        function onActiveFocusItemChanged() {
            const now = exporter.Window.window.activeFocusItem
            if (!exporter._lent || !now || now === button || !now.activeFocusOnTab) return
            // The first control given the keyboard stood in for the button;
            // one after it is the person's own choice.
            if (exporter._lentTo === null) exporter._lentTo = now
            else if (now !== exporter._lentTo) exporter._lent = false
        }
        function onActiveChanged() { if (exporter._returnDue) exporter._giveBack() }
    }

    DashButton {
        id: button
        objectName: "exportButton"
        text: exporter.label
        variant: Kit.Outline
        size: exporter.compact ? Kit.Compact : Kit.Regular
        icon.name: "download"
        trailingIcon: exporter.csv ? "chevron-down" : ""
        // With CSV it opens a menu of formats (made the first time): it says so.
        expandable: exporter.csv
        expanded: exporter.menu !== null && exporter.menu.showing
        loading: exporter.loading
        enabled: exporter.enabled
        onIntent: exporter.intent()
        onActiveFocusChanged: {
            if (activeFocus || enabled) return
            exporter._lostDisabled = true
            Qt.callLater(() => { exporter._lostDisabled = false })
        }
        onActivated: {
            if (!exporter.csv) {
                exporter.excel()
                return
            }
            if (!exporter.menu) exporter.menu = menuComponent.createObject(exporter)
            exporter.menu.opened ? exporter.menu.close() : exporter.menu.open()
        }
    }
    // The format menu is made the first time it opens: most export buttons
    // a page shows are never pressed.
    property DashMenu menu: null
    Component {
        id: menuComponent
        DashMenu {
            objectName: "exportMenu"
            anchor: button
            panelWidth: 224
            items: [{ label: Kit.lang.text("common.exportExcel"), icon: "file-spreadsheet" }, { label: Kit.lang.text("common.exportCsv"), icon: "file-text" }]
            onTriggered: (i) => i === 0 ? exporter.excel() : exporter.csvRequested()
        }
    }
}
