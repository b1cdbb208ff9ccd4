import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The start side of the wide sign-in page, on the chrome colour: the brand
// tile with the name and tagline, the welcome, the slowly turning orbit of
// the product's parts, and the copyright line (with the credit to the
// product when the organisation in scope shows its own brand).
Rectangle {
    id: panel
    objectName: "brandPanel"
    color: Theme.chromeBackground
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property real windowHeight: Window.window ? Window.window.height : height
    readonly property bool large: windowWidth >= 1280
    readonly property real pad: large ? 64 : 48
    readonly property color sidebarBorder: Theme.alpha(Theme.chromeText, 0.08)

    // One body of the orbit: a pill with its icon (or the partner mark) and label.
    component OrbitPill: Rectangle {
        id: pill
        property string key
        property string label
        property string icon
        implicitWidth: pillRow.implicitWidth + 8 + 12
        implicitHeight: pillRow.implicitHeight + 12
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        color: Theme.chromeRaised
        border.width: 1
        border.color: panel.sidebarBorder
        Row {
            id: pillRow
            anchors.left: parent.left; anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DashIcon { visible: pill.icon.length > 0; name: pill.icon; size: 14; color: Theme.chromeMuted; anchors.verticalCenter: parent.verticalCenter }
            KelmoSymbol { visible: pill.icon.length === 0; size: 14; anchors.verticalCenter: parent.verticalCenter }
            Text { text: pill.label; font: Theme.smallMedium; color: Theme.chromeText; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    // The orbit: three rings and a dot turning once every 160 s, the bodies
    // riding their rings upright, the brand symbol at the centre. Decoration
    // only; it stands still when the platform asks for reduced motion. Its
    // outer pills move some 8 px a second, so it turns on the slow motion
    // clock rather than at the display's rate.
    component BrandOrbit: Item {
        id: orbit
        readonly property real turn: spin.phase
        readonly property real side: Math.max(0, Math.min(width, panel.windowHeight / 2, 448, height))
        readonly property var bodies: [
            { key: "till", label: "Till", orbit: 25, angle: -70, icon: "receipt" },
            { key: "kitchen", label: "Kitchen", orbit: 25, angle: 110, icon: "chef-hat" },
            { key: "dashboard", label: "Dashboard", orbit: 37, angle: -160, icon: "layout-dashboard" },
            { key: "ordering", label: "Ordering", orbit: 37, angle: 20, icon: "shopping-bag" },
            { key: "rewards", label: "Rewards", orbit: 48, angle: -25, icon: "gift" },
            { key: "kelmo", label: "Kelmo", orbit: 48, angle: 155, icon: "" }
        ]
        Accessible.ignored: true
        MotionClock {
            id: spin
            objectName: "orbitTurn"
            period: 160000
            running: !Theme.reducedMotion && orbit.visible
        }
        Item {
            id: square
            objectName: "orbitSquare"
            width: orbit.side; height: orbit.side
            anchors.centerIn: parent
            Item {
                id: rings
                anchors.fill: parent
                rotation: orbit.turn * 360
                Repeater {
                    model: [0.25, 0.37, 0.48]
                    delegate: Rectangle {
                        required property real modelData
                        width: 2 * modelData * orbit.side; height: width
                        radius: width / 2
                        x: (orbit.side - width) / 2; y: x
                        color: Theme.transparent
                        border.width: Math.max(1, orbit.side / 400)
                        border.color: Theme.alpha(Theme.chromeText, 0.1)
                    }
                }
                Rectangle {
                    objectName: "orbitDot"
                    width: 0.022 * orbit.side; height: width
                    radius: width / 2
                    x: orbit.side / 2 - width / 2
                    y: 0.02 * orbit.side - height / 2
                    color: Theme.accent
                }
            }
            Repeater {
                model: orbit.bodies
                delegate: OrbitPill {
                    required property var modelData
                    readonly property real theta: modelData.angle * Math.PI / 180 + orbit.turn * 2 * Math.PI
                    objectName: "orbit-" + modelData.key
                    key: modelData.key
                    label: Tr.lang.t("auth.orbit." + modelData.key, modelData.label)
                    icon: modelData.icon
                    // Positions are not mirrored in right-to-left layouts.
                    x: orbit.side / 2 + Math.cos(theta) * orbit.side * modelData.orbit / 100 - width / 2
                    y: orbit.side / 2 + Math.sin(theta) * orbit.side * modelData.orbit / 100 - height / 2
                }
            }
            PalvoSymbol { size: 64; reversed: true; anchors.centerIn: parent }
        }
    }

    PublicBrand { id: publicBrand }

    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 1
        color: panel.sidebarBorder
    }

    Item {
        id: inner
        anchors { fill: parent; margins: panel.pad }
        readonly property real fixed: head.height + welcome.height + 32 + 32 + foot.height
        readonly property real free: Math.max(0, height - fixed)

        Column {
            anchors.fill: parent
            Row {
                id: head
                anchors.left: parent.left
                spacing: 12
                Rectangle {
                    width: 44; height: 44; radius: 12
                    color: Theme.chromeRaised
                    border.width: 1
                    border.color: panel.sidebarBorder
                    PalvoSymbol { anchors.centerIn: parent; size: 32; reversed: true }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: Tr.lang.t("app.name"); font: Theme.font("h3"); color: Theme.chromeText; textFormat: Text.PlainText }
                    Text { text: Tr.lang.t("app.tagline"); font: Theme.body; color: Theme.chromeMuted; textFormat: Text.PlainText }
                }
            }
            Item { width: 1; height: inner.free / 7 }
            Column {
                id: welcome
                anchors.left: parent.left
                width: Math.min(448, parent.width)
                spacing: 16
                Text {
                    objectName: "brandWelcome"
                    width: parent.width
                    text: Tr.lang.t("auth.welcome")
                    font: Theme.font("display", panel.large ? 48 : 36)
                    lineHeight: 1.15
                    color: Theme.chromeText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: Tr.lang.t("auth.signInSubtitle")
                    font: Theme.font("title", -1, 400)
                    color: Theme.chromeMuted
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Item { width: 1; height: 32 }
            BrandOrbit {
                objectName: "brandOrbit"
                width: parent.width
                height: inner.free * 6 / 7
            }
            Item { width: 1; height: 32 }
            Column {
                id: foot
                anchors.left: parent.left
                Text {
                    objectName: "brandCopyright"
                    anchors.left: parent.left
                    text: ShellServices.copyrightLine
                    textFormat: Text.PlainText
                    font: Theme.small
                    color: Theme.chromeMuted
                }
                PoweredByPalvo {
                    visible: publicBrand.customBranding
                    anchors.left: parent.left
                    height: visible ? implicitHeight : 0
                    brand: publicBrand
                    textColor: Theme.chromeMuted
                    hoverColor: Theme.chromeText
                }
            }
        }
    }
}
