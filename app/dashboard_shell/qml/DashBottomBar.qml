import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The phone's bottom bar: up to three shortcuts (home, orders, reports) as
// the user may see them, then "More", which opens the drawer. The first
// shortcut whose page is shown is selected; "More" when none is. A shortcut
// warms its page when the user shows the intent to open it.
Rectangle {
    id: bar
    objectName: "bottomBar"
    required property ShellModel shell
    signal moreRequested()
    readonly property var shortcuts: shell.bottomShortcuts
    readonly property int activeIndex: shortcuts.findIndex(s => s.active)
    height: 56
    color: Theme.chromeBackground
    Accessible.role: Accessible.Pane
    Accessible.name: Tr.lang.t("shell.navigation")
    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.alpha(Theme.chromeText, 0.08) }

    component BottomItem: DashPressable {
        id: item
        property string glyph
        property string label
        property bool chosen: false
        width: bar.width / (bar.shortcuts.length + 1)
        height: bar.height
        semanticLabel: label
        selected: chosen
        background: Rectangle { color: item.hot ? Theme.chromeRaised : Theme.transparent }
        contentItem: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 2
                DashIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: item.glyph
                    size: 20
                    color: item.chosen ? Theme.accent : Theme.chromeMuted
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: item.label
                    font: item.chosen ? Theme.font("small", -1, Font.DemiBold) : Theme.smallMedium
                    color: item.chosen ? Theme.chromeText : Theme.chromeMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Row {
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left; right: parent.right }
        Repeater {
            model: bar.shortcuts
            delegate: BottomItem {
                required property var modelData
                required property int index
                objectName: "bottom-" + modelData.id
                glyph: modelData.icon
                label: Tr.lang.t(modelData.labelKey)
                chosen: index === bar.activeIndex
                onActivated: bar.shell.navigate(modelData.path)
                onIntent: ShellServices.prefetchRoute(modelData.path)
            }
        }
        BottomItem {
            objectName: "bottom-more"
            glyph: "layout-grid"
            label: Tr.lang.t("common.more")
            chosen: bar.activeIndex < 0
            onActivated: bar.moreRequested()
        }
    }
}
