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

    DashButton {
        id: button
        objectName: "exportButton"
        text: exporter.label
        variant: Kit.Outline
        size: exporter.compact ? Kit.Compact : Kit.Regular
        icon.name: "download"
        trailingIcon: exporter.csv ? "chevron-down" : ""
        loading: exporter.loading
        enabled: exporter.enabled
        onIntent: exporter.intent()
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
